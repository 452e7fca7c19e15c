// The depot fill pop-up of the main screen: when goods or flowers go into a depot with an
// animation, a panel slides in with that depot's icon, fill bar and "count/capacity", receives
// the flying icons, counts up as they land, stays a few seconds after the last gain and slides
// out. The list owns the panels and hands each gain to the panel showing that depot, else to
// the first free one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/curve.h"
#include "src/data/user_data_manager.h"

namespace engine::ui {
class ProgressBar;
class Sprite;
class Label;
}  // namespace engine::ui

enum class UserDepotInfoMainUIState : int { Showing = 0, Show = 1, Hiding = 2, Hide = 3 };

class UserDepotInfoMainUI : public engine::Component {
 public:
  struct IDMap {
    int id = -1;
    std::string res;
  };

  bool m_IsTest = false;
  engine::Ref<engine::Object> m_TweenRoot;
  std::optional<engine::Curve> m_TweenCurve;
  engine::Vec3 m_TweenBeginPos{}, m_TweenEndPos{};
  float m_TweenDuration = 1;
  float m_ShowDuration = 3;
  engine::Ref<engine::ui::ProgressBar> m_PBProgress;
  engine::Ref<engine::ui::Sprite> m_SpriteProgress;
  engine::Ref<engine::Object> m_TweenAddRoot;
  engine::Ref<engine::Object> m_SpriteDepotIcon;
  engine::Ref<engine::ui::Label> m_LBDepotCount;
  std::vector<IDMap> m_ListIDMap;

  UserDepotInfoMainUI();
  int depotId() const { return m_DepotId; }
  bool isValid() const { return State() == UserDepotInfoMainUIState::Hide; }
  UserDepotInfoMainUIState State() const;
  int currCount() const { return m_CurrCount; }
  int maxCount() const { return m_MaxCount; }

  void SetDepotInfo(int depotId, int currCount);
  void Show();
  void Hide();
  void OnItemChanged(const UserItemChangedData& notice);
  void Update() override;
  // The state as the console's screen shows it: sliding in, shown, sliding out, hidden.
  std::string Describe() const override;
  std::string_view TypeName() const override { return "UserDepotInfoMainUI"; }

 private:
  void RefreshDisplay(int buildingDefId, int count, int capacity);
  void SlideStep();
  void Prepare();
  void OnTweenFinished();

  int m_DepotId = 0;
  float m_StateEndTime = 0;
  bool m_IsShowing = false, m_IsTweenFinished = true;
  int m_CurrBuildingDefId = -1;
  bool m_HasCached = false;
  std::vector<engine::Ref<engine::Object>> m_ListWidgetCache;
  std::function<void()> m_StateFinishCallback;
  int m_CurrCount = 0, m_MaxCount = 0;
};

class UserDepotInfoMainUIList : public engine::Component {
 public:
  std::vector<engine::Ref<UserDepotInfoMainUI>> m_ListDepot;

  void OnEnable() override;
  void OnDisable() override;
  void OnNotice(const UserItemChangedData& notice);
  // The last visible panel bound to the depot, else the first free one; null when none.
  UserDepotInfoMainUI* Choose(int depotId) const;
  std::string_view TypeName() const override { return "UserDepotInfoMainUIList"; }
};

void InstallDepotInfoMainUI();
