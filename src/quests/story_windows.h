// The story windows: the travel centre "StoryPanel" (trip list with the ticket counter, the
// ticket picker and the trip info card as sub-panels), the trip's detail window
// "StoryDetailPanel" (its path of stops) and the mission window "StoryMissionPanel" (one row per
// condition, finish).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/quests/story_proxy.h"
#include "src/quests/story_rules.h"
#include "src/ui/window/ui_base_panel.h"

// The trip info card: destination, length in days, tickets used; go starts the trip.
class StoryInfoUI {
 public:
  void Bind(engine::Object* card);
  void OnOpen();
  void OnClose();
  void OnGoBtnClick();
  engine::Object* card() const { return card_.get(); }
  int storyState = 0;
  bool isCanClose = true;

 private:
  engine::Ref<engine::Object> card_;
};

// The ticket picker: n tickets within the limit, priced at n x the truncated price.
class BuyTicketUI {
 public:
  void Bind(engine::Object* picker);
  void OnOpen();
  void OnClose();
  void Refresh();
  StoryRules::Picker picker;

 private:
  engine::Ref<engine::Object> root_;
};

// The special rewards: a block per trip on record, made anew on each opening and named after the
// trip, with its name and an icon per reward it puts on show (named after the item).
class SpecialRewardsUI {
 public:
  void Bind(engine::Object* panel);
  void OnOpen();
  void OnClose();
  void OnRewardItemPress(engine::Object* icon, int itemDefId, bool pressed);

 private:
  void DestroyBlocks();
  engine::Ref<engine::Object> root_;
};

// The trip list: a row per trip row of the table, in a scroll view, made from the row template and
// named after its trip; the ticket counter and the recharge countdown.
class TouristCenterUI {
 public:
  void Bind(engine::Object* list, StoryInfoUI* info, BuyTicketUI* buy, SpecialRewardsUI* rewards = nullptr);
  void Open();
  void Close();
  void FillRows();
  // "UpdateStoryPanel": a trip started or moved on elsewhere; the rows are filled again.
  void UpdateContent(const std::string&, const Values&) { FillRows(); }
  // The countdown of an underway trip's row, named after the trip.
  static std::string RowTimerName(int storyId) { return "StoryDetailUITimer" + std::to_string(storyId); }
  void OnMissionItemClick(int storyId);
  void OnAirTicketChange();
  void SetBuyBtnState();
  // A trip taken again: the info card with a ticket held, else the offer to buy one.
  void ToTravel();
  void BuyTicket();

 private:
  engine::Ref<engine::Object> root_;
  StoryInfoUI* info_ = nullptr;
  BuyTicketUI* buy_ = nullptr;
  SpecialRewardsUI* rewards_ = nullptr;
  bool listening_ = false;
};

class StoryPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "StoryPanel"; }
  TouristCenterUI touristCenterUI;
  BuyTicketUI buyTicketUI;
  StoryInfoUI storyInfoUI;
  SpecialRewardsUI specialRewardsUI;
};

class StoryDetailPanel : public UIBasePanel {
 public:
  static constexpr int MISSION_COUNT = 8;
  static constexpr const char* timerName = "StoryDetailUITimer";
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void RefreshMissionItems();
  void OnStopTap(int i);
  void SendReward();
  // The path's paging, one step a frame while open.
  void Update() override;
  void OnCalcDepth(int baseDepth) override;
  std::string_view TypeName() const override { return "StoryDetailPanel"; }
  StoryRules::Pager pager;
  int currentStoryID = 0;
  bool isTimeOut = false;
  bool canClose = true;
  // The celebration of a finished trip: its object shows, with a sound, the scale tween of its
  // child "Effect" and, a second later, a shine; after three seconds it hides and the final
  // reward is applied. The level-up window's pop-up hides it at once.
  static constexpr float kShineAfter = 1, kRewardAfter = 3;

 private:
  void Refresh(const std::string&, const Values&) { RefreshMissionItems(); }
  void SetCanClose(bool on);
  void Celebrate();
  void SetPage(float value);
  void ShowPageButtons();
  bool listening_ = false;
  bool pages_ = false;
};

class StoryMissionPanel : public UIBasePanel {
 public:
  // One condition row on its slot of the window.
  struct ConditionItemUI {
    engine::Ref<engine::Object> slot;
    int conditionID = 0, conditionCount = 0;
    bool isComplete = false;
    Bellmeadow::Config::Bm_task_conditionConfig tcConfig;
    void InitUI();
  };
  static constexpr int wcCount = 5;
  // The jump links (a room above this one): guide id and item id; without it no go button shows.
  static inline std::function<void(int guideId, int itemId)> jump;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void SetFinishBtnState();
  void OnFinish();
  void OnSkip(std::size_t row);
  std::string_view TypeName() const override { return "StoryMissionPanel"; }
  std::vector<ConditionItemUI> conditionItemUIList;
  bool isCanClose = true;
};

void RegisterStoryWindows();
