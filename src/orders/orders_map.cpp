#include "src/orders/orders_map.h"

#include "engine/assets/component_registry.h"
#include "src/buildings/building_info.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/order_handler.h"
#include "src/orders/train/train_order_proxy.h"

namespace {
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }

// Shows one child of a template path ("TheFWord/anmi_go") and hides its siblings.
void ShowOnly(engine::Object& root, const std::string& parent, const std::string& child) {
  engine::Object* p = root.Find(parent);
  if (!p) return;
  for (const auto& c : p->children()) c->SetActive(c->name() == child);
}
}  // namespace

std::string TruckText() {
  OrderHandler* h = OrderHandler::I;
  if (!h) return "truck idle";
  OrderBoardInfo* b = OrderProxy::Instance().GetBoardById(OrderBoardType::normal_order_board_id, false);
  if (TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName) && b && b->TrackArriveTime > 0)
    return "truck away " + std::to_string(std::max<std::int64_t>(0, b->TrackArriveTime - Now())) + "s";
  if (h->CanHarvestReward()) return "truck back with reward";
  return "truck idle";
}

std::string TrainText(int boardId) {
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data) return "train " + std::to_string(boardId) + " UnLock";
  const TrainState s = t->trainState();
  std::string text = "train " + std::to_string(boardId) + " " + TrainStateName(s);
  std::int64_t until = 0;
  if (s == TrainState::Preview) until = t->data->arriveTime;
  else if (s == TrainState::ArrivingWaitingLoad) until = t->data->leftTime;
  else if (s == TrainState::ArrivingWaitingReward) until = t->data->rewardBackTime;
  if (until > Now()) text += " " + std::to_string(until - Now()) + "s";
  return text;
}

std::string OrderCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish || !Item.buidlingInfo) return ConstructionCtrller2::OnClicked();
  Messenger::Broadcast(OrderEvent::sOpenOrderPanel, {Item.buidlingInfo});
  return "order board";
}

void OrderCtrller::Update() {
  const bool away = TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName);
  ShowOnly(object(), "Truck/TheFWord", away ? "anmi_go" : "anmi_back");
}

std::string OrderCtrller::Describe() const { return ConstructionCtrller2::Describe() + " " + TruckText(); }

std::string TrainStationCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  Messenger::Broadcast(TrainOrderEvent::OpenTrainStation);
  return "train station";
}

namespace {
const char* const kTrainNames[] = {"NormalTrain", "LuxuryTrain"};
const int kTrainBoards[] = {OrderBoardType::normal_train_board_id, OrderBoardType::luxury_train_board_id};
}  // namespace

void TrainStationCtrller::Update() {
  for (int i = 0; i < 2; ++i) {
    auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(kTrainBoards[i], false);
    const TrainState s = t ? t->trainState() : TrainState::UnLock;
    const bool here = s == TrainState::ArrivingWaitingLoad || s == TrainState::ArrivingLoadComplete;
    engine::Object* train = object().Find(kTrainNames[i]);
    if (!train) continue;
    train->SetActive(here || s == TrainState::Preview);
    // Coming in it faces right; loaded and leaving it faces left.
    const bool right = s == TrainState::Preview || s == TrainState::ArrivingWaitingLoad;
    if (engine::Object* r = train->Find("FaceRight")) r->SetActive(right);
    if (engine::Object* l = train->Find("FaceLeft")) l->SetActive(!right);
  }
}

std::string TrainStationCtrller::Describe() const {
  std::string text = ConstructionCtrller2::Describe();
  for (int b : kTrainBoards) text += "; " + TrainText(b);
  return text;
}

std::string FunctionalBuildingCtrller2::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  MapFeedback::Toast("order_special_closed");
  return "special building";
}

std::string FunctionalBuildingCtrller2::Describe() const { return ConstructionCtrller2::Describe() + " special orders"; }

void InstallOrdersMap() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("OrderCtrller")) return;
  r.Register<OrderCtrller>("OrderCtrller");
  r.Register<TrainStationCtrller>("TrainStationCtrller");
  r.Register<FunctionalBuildingCtrller2>("FunctionalBuildingCtrller2");
}
