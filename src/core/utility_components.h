// Small components templates may carry: a timed self-destruction, the frame-rate display's
// settings, the map's load-mode switch, and the widget record of the party window's stage view.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

// Destroys its own object destroyTime seconds after it starts.
class destroyTimed : public engine::Component {
 public:
  float destroyTime = 5;
  void Start() override;
  std::string_view TypeName() const override { return "destroyTimed"; }
};

class ShowFPS : public engine::Component {
 public:
  float f_UpdateInterval = 0.5f;
  std::string_view TypeName() const override { return "ShowFPS"; }
};

// The map's load mode, read from the preference "LOAD_MODE" ("True" unless stored) when the
// component starts; a stored value that is no boolean text throws std::invalid_argument.
class DebugUtil : public engine::Component {
 public:
  static constexpr const char* kLoadModeKey = "LOAD_MODE";
  static inline bool IsLoadAll = false;
  static std::string GetLoadModeName() { return IsLoadAll ? "LoadAll" : "MoveLoad"; }
  void Start() override;
  std::string_view TypeName() const override { return "DebugUtil"; }
};

// The party window's current-stage view: its widgets are set by the window's template; the two
// maps from a key to an object start empty.
struct CurrentStagePanel {
  engine::Ref<engine::Object> scrollView;
  engine::Ref<engine::Object> inviteScrollView;
  engine::Ref<engine::Object> gridTemplate;
  std::map<std::int32_t, engine::Ref<engine::Object>> dicCurrentStage;
  std::map<std::int32_t, engine::Ref<engine::Object>> dicInviteFriends;
};
