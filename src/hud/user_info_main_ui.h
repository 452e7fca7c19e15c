// The player info bar at the top of the main screen: level and experience, coins and diamonds,
// head icon, user id, town name and likes. It mirrors the local profile through its change
// notices (never asking the server), is the landing point of the gain flights aimed at the top
// of the screen, and starts the level-up sequence when an experience gain raises the level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "src/core/game_events.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/data/user_data_manager.h"
#include "src/ui/fx/ui_animation_helper.h"


class UserInfoMainUI : public engine::Component {
 public:
  // A gain flight: item and count, from and to screen points, the landing step, the group.
  // By default the animation helper's currency flight; tests replace it to land flights by hand.
  using Flight = std::function<void(int itemDefId, int count, engine::Vec2 from, engine::Vec2 to,
                                    std::function<void()> landed, UIAnimationGroup group)>;
  static Flight& flight();

  std::int32_t m_CountSpace = 20;
  std::int32_t m_CurrLevel = -1;
  std::int64_t m_CurrExp = -1, m_CurrToken = -1, m_CurrDiamond = -1;

  void RefreshUser(GameMode mode);
  void SetLevel(int level);
  void SetExp(std::int64_t currExp, std::int64_t maxExp, std::int64_t prevMaxExp, bool stopAnim, bool withAnim,
              std::int64_t oldExp);
  void SetTokenCount(std::int64_t count, bool stopAnim, bool withAnim);
  void SetGemCount(std::int64_t count, bool stopAnim, bool withAnim);
  void SetCurrency(int type, std::int64_t count, bool stopAnim, bool withAnim);
  void SetCurrencyWithDiff(int type, std::int64_t diff, bool stopAnim, bool withAnim);
  void SetCocCount(std::int64_t, bool) {}

  // The profile's notices.
  void OnExpChanged(const UserExpChangedData& data);
  void OnCurrencyChanged(const UserCurrencyChangedData& data);
  void OnItemChanged(const UserItemChangedData& data);
  // Level button: the next level's preview, or "Highest Level" at the maximum.
  void LevelButtonClick();
  // A sync-check event colours its number white (same as the server) or red (different).
  void OnSync(const std::string& eventName);
  void RefreshHeadIcon();
  void RefreshName();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "UserInfoMainUI"; }

 private:
  engine::Object* Child(const char* name) const;
  void SetLabel(const char* name, const std::string& text) const;
  void Replay(const char* tweenName, bool pulse) const;
  engine::Vec2 ScreenOf(const char* name) const;
  void Fly(int itemDefId, int count, engine::Vec2 from, const char* target, std::function<void()> landed,
           UIAnimationGroup group);
  void OnHandbookAnim(const std::string&, const Values& args);
  void OnMessage(const std::string& name, const Values& args);

  Delegate<const UserExpChangedData&> expHandler_;
  Delegate<const UserCurrencyChangedData&> currencyHandler_;
  Delegate<const UserItemChangedData&> itemHandler_;
  CallbackDelegate handbookListener_, messageListener_;
  bool started_ = false;
};
