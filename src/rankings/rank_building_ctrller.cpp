/*
 * Leads a tap on the finished building to the rankings window and keeps its reward bubble current.
 * Start hides the bubble and asks for a refresh, and OnTimerOver asks again each time its
 * countdown ends. The answer comes back as an UpdateRewardState broadcast carrying a bool, which
 * UpdateBoard puts on the child. The building listens for it from Awake to OnDestroy.
 */
#include "src/rankings/rank_building_ctrller.h"

#include <any>

#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/timer_wrap.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"

void RankBuildingCtrller::Awake() {
  ConstructionCtrller2::Awake();
  Messenger::AddListener(RankBuildingEvent::UpdateRewardState, Board());
  m_Listening = true;
}

void RankBuildingCtrller::Start() {
  rewardPulse.Watch(object(), "Reward");
  // The bubble starts hidden and shows when the handler's first answer says so.
  UpdateBoard("", {false});
  // Called directly to ask for the first refresh at once and to start the countdown. The hiding
  // above has to come first, or it could wipe an answer that arrives during this broadcast.
  OnTimerOver(nullptr);
}

void RankBuildingCtrller::OnDestroy() {
  if (m_Listening) Messenger::RemoveListener(RankBuildingEvent::UpdateRewardState, Board());
  m_Listening = false;
  ConstructionCtrller2::OnDestroy();
}

void RankBuildingCtrller::OnTimerOver(const Values*) {
  TimerWrap& timers = TimerWrap::Instance();
  if (timers.HaveTimer(kTimerName)) timers.DestroyTimer(kTimerName);
  timers.ListenToTimer(kTimerName, nullptr, TimerWrap::EndDelegate(&RankBuildingCtrller::OnTimerOver), kBubbleSeconds,
                       true, 0);
  Messenger::Broadcast(RankBuildingEvent::UpdateBubble);
}

void RankBuildingCtrller::UpdateBoard(const std::string&, const Values& param) {
  bool show = false;
  if (!param.empty())
    if (const bool* b = std::any_cast<bool>(&param[0])) show = *b;
  if (engine::Transform* reward = transform().Find("Reward")) reward->object().SetActive(show);
}

bool RankBuildingCtrller::rewardShown() const {
  const engine::Transform* reward = transform().Find("Reward");
  return reward && reward->object().IsActiveSelf();
}

std::string RankBuildingCtrller::OnClicked() {
  // Until construction is finished the tap belongs to the base class, so neither the camera move
  // nor the rankings window follows.
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (engine::world::CameraFocus* focus = Focus::I())
    focus->MoveCameraContainsTransform(Focus::MoveMode::Sin, &transform(), m_NormalSourceSize, false);
  Messenger::Broadcast(RankBuildingEvent::OpenRankPanel);
  return "ranking building";
}

std::string RankBuildingCtrller::CellNote() const { return rewardShown() ? ", ranking reward" : ""; }

void RegisterRankingCtrllers() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // A null return declines the item.
        if (item.isFlowerShop || item.subtype() != RankBuildingCtrller::kSubType) return nullptr;
        return o.AddComponent<RankBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
