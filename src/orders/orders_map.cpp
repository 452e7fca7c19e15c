/*
 * Puts orders on the map: three building controllers, picked by item sub type, turn board, train
 * and special order data into things the player sees, and turn taps into events or windows. The
 * data stays in shared proxies; messenger events and regular updates make the controllers read it
 * again. The station makes its trains once it stands finished and passes train events on to them.
 * The special building holds a view of its order and replaces it through flush requests.
 * InstallOrdersMap adds the factory that attaches the controllers, so it has to run before such
 * buildings are created.
 */
#include "src/orders/orders_map.h"

#include <algorithm>


#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/map/map_bubble_tip.h"
#include "src/ui/window/ui_assets.h"
#include "src/core/date_time_extend.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/track.h"
#include "src/orders/board/order_requests.h"
#include "src/orders/order_handler.h"
#include "src/orders/train/train_ctrller.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

namespace {
std::int64_t MapNow() { return ServerTime::Instance().ServerSecond(); }
}  // namespace

// The running timer is tested before the reward, so the countdown wins while both hold. With an
// arrival at second 1000 and the clock at 940 the text is "truck away 60s"; an arrival already
// passed is held at 0s.
std::string TruckText() {
  OrderHandler* h = OrderHandler::I;
  if (!h) return "truck idle";
  OrderBoardInfo* b = OrderProxy::Instance().GetBoardById(OrderBoardType::normal_order_board_id, false);
  if (TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName) && b && b->TrackArriveTime > 0)
    return "truck away " + std::to_string(std::max<std::int64_t>(0, b->TrackArriveTime - MapNow())) + "s";
  if (h->CanHarvestReward()) return "truck back with reward";
  return "truck idle";
}

// Seconds are added only for a state with a deadline still ahead: Preview with arriveTime 500 at
// second 470 ends in " 30s", at second 500 it ends with the state name.
std::string TrainText(int boardId) {
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data) return "train " + std::to_string(boardId) + " UnLock";
  const TrainState s = t->trainState();
  std::string text = "train " + std::to_string(boardId) + " " + TrainStateName(s);
  // Stays 0 for the states not named below, which then fail the test against the clock and get no
  // seconds.
  std::int64_t until = 0;
  if (s == TrainState::Preview) until = t->data->arriveTime;
  else if (s == TrainState::ArrivingWaitingLoad) until = t->data->leftTime;
  else if (s == TrainState::ArrivingWaitingReward) until = t->data->rewardBackTime;
  if (until > MapNow()) text += " " + std::to_string(until - MapNow()) + "s";
  return text;
}

namespace {
// Depot changes decide which orders have their materials, so they redraw the board. OnEnable and
// OnDisable walk the same list, which keeps adding and removing in step.
const char* const kBoardEvents[] = {"DepotEvent::AddItem", "DepotEvent::DelItem"};
}  // namespace

namespace {
// Without a user the level counts as 0.
bool OrdersUnlocked() {
  const auto& user = UserDataManager::Automatic().user;
  return FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000013, user ? user->level : 0);
}
}  // namespace

// The closing UpdateBoard catches up with changes that happened while the board was disabled and
// had no listeners.
void OrderCtrller::OnEnable() {
  // The truck stands at the board it delivers for; it is a map thing of its own.
  TrackProxy::Instance().TrackInitGrid = Item.startGrid();
  TrackProxy::Instance().GenerateTruck(OrdersUnlocked());
  const auto listener = CallbackDelegate::Bind(this, &OrderCtrller::UpdateBoard);
  for (const char* e : kBoardEvents) Messenger::AddListener(e, listener);
  Messenger::AddListener(OrderEvent::FlushOrder, listener);
  UpdateBoard({}, {});
}

void OrderCtrller::Update() {
  // The truck's home follows the board (placed, or moved by the player).
  TrackProxy::Instance().TrackInitGrid = Item.startGrid();
  TrackCtrller* t = TrackProxy::Instance().truck.get();
  if (!t) return;
  const bool unlocked = OrdersUnlocked();
  // Switches the truck only when its state differs, as this runs on every update.
  if (t->object().activeSelf() != unlocked) t->object().SetActive(unlocked);
}

void OrderCtrller::OnDestroy() {
  // The truck goes with the board's map (a clear, a visit, a new login).
  TrackProxy::Instance().DestroyTrack();
  ConstructionCtrller2::OnDestroy();
}

void OrderCtrller::OnDisable() {
  // This delegate is a new one; removal relies on it matching the one from OnEnable by object and
  // method.
  const auto listener = CallbackDelegate::Bind(this, &OrderCtrller::UpdateBoard);
  for (const char* e : kBoardEvents) Messenger::RemoveListener(e, listener);
  Messenger::RemoveListener(OrderEvent::FlushOrder, listener);
}

void OrderCtrller::RefreshState() {
  ConstructionCtrller2::RefreshState();
  UpdateBoard({}, {});
}

// Serves as event listener and as direct call. Both parameters are ignored: the rows are redrawn
// from the proxy's current data, whatever the event was.
void OrderCtrller::UpdateBoard(const std::string&, const Values&) {
  auto& proxy = OrderProxy::Automatic();
  const int boardId = proxy.BuildingDefId2BoardId(Item.itemDefId);
  // A building that belongs to no board stops here.
  if (boardId < 1) return;
  OrderBoardInfo* board = proxy.GetBoardById(boardId, true);
  if (!board) return;
  // The compact rows on the building: row i shows order i with a tick when it can be delivered
  // (drawn mirrored); rows beyond the orders hide. A locked board keeps its rows.
  if (board->bUnlock)
    if (engine::Object* list = object().Find("OrderList"))
      for (int i = 0;; ++i) {
        // Row names count from 1 and orders from 0, so i = 0 looks up children_1. The first
        // missing name ends the loop; rows after a gap in the names would not be reached.
        engine::Object* row = list->Find("children_" + std::to_string(i + 1));
        if (!row) break;
        const NormalOrderPtr o = i < static_cast<int>(board->orders.size()) ? board->orders[static_cast<std::size_t>(i)] : nullptr;
        row->SetActive(o != nullptr);
        if (engine::Object* ok = o ? row->Find("OK") : nullptr) {
          ok->SetActive(o->isMaterialFull() && !o->isCoolDown());
          const engine::Vec3 sc = ok->transform().localScale();
          // The sign test makes the mirroring happen once: x scale 1 becomes -1 and is left alone
          // by later redraws. Without it each redraw would flip the tick back.
          if (sc.x > 0) ok->transform().SetLocalScale({-sc.x, sc.y, sc.z});
        }
      }
  // The hint asks only for full materials, while the tick on a row also needs the cooldown to be
  // over.
  bool hint = std::any_of(board->orders.begin(), board->orders.end(), [](const NormalOrderPtr& o) { return o->isMaterialFull(); });
  const auto& own = OrderProxy::Instance();
  // The reward flags are read from Instance, the orders above from Automatic. Both flags must be
  // set for the truck alone to raise the hint.
  hint = hint || (own.IsTrackRewardArrive && own.IsGamingGetOrderReward);
  Messenger::Broadcast(OrderEvent::ButtonRedHint, {hint});
}

// The tap opens no window itself; it broadcasts the building info and leaves the opening to the
// listener. An unfinished building keeps its construction tap.
std::string OrderCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish || !Item.buidlingInfo) return ConstructionCtrller2::OnClicked();
  Messenger::Broadcast(OrderEvent::sOpenOrderPanel, {Item.buidlingInfo});
  return "order board";
}


std::string OrderCtrller::Describe() const { return ConstructionCtrller2::Describe() + CellNote(); }

std::string OrderCtrller::CellNote() const { return ", " + TruckText(); }

// Reads the ticks back from the scene and not from the orders, so the note tells what is drawn.
// Rows 1 and 3 ticked give "rows ready 1,3", followed after "; " by the truck when it is visible.
std::string OrderCtrller::MapNote() const {
  std::string out;
  // The rows whose order can be delivered now.
  if (engine::Object* list = object().Find("OrderList")) {
    std::string ticks;
    for (int i = 0;; ++i) {
      engine::Object* row = list->Find("children_" + std::to_string(i + 1));
      if (!row) break;
      engine::Object* ok = row->Find("OK");
      // UpdateBoard hides a row without touching its tick, so a hidden row can still hold an
      // active tick; the row's own state has to be tested too.
      if (row->activeSelf() && ok && ok->activeSelf()) ticks += (ticks.empty() ? "" : ",") + std::to_string(i + 1);
    }
    if (!ticks.empty()) out = "rows ready " + ticks;
  }
  const TrackCtrller* t = TrackProxy::Instance().truck.get();
  if (t && t->object().IsActiveInHierarchy())
    out += (out.empty() ? "" : "; ") + t->Describe();
  return out;
}

std::string TrainStationCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  // A robot player's station opens nothing.
  if (UserDataManager::Automatic().IsRobot()) return "train station of a robot";
  Messenger::Broadcast(TrainOrderEvent::OpenTrainStation);
  return "train station";
}

namespace {
// The position counts: MakeTrain takes isNormal and the stop's offset from the index, so swapping
// the entries would swap the trains' places.
const int kTrainBoards[] = {OrderBoardType::normal_train_board_id, OrderBoardType::luxury_train_board_id};
}  // namespace

namespace {
// Holds addresses and not copies, so filling the table reads no string during static
// initialisation, whose order across source files is not fixed.
const std::string* const kTrainEvents[] = {&TrainOrderEvent::TrainArrivingAnimation, &TrainOrderEvent::TrainLeavingAnimation,
                                           &TrainOrderEvent::TrainIdleAnimation, &TrainOrderEvent::FlushTrainOrderInfoSuccess,
                                           &TrainOrderEvent::FullFillOneBox, &TrainOrderEvent::TrainSetDatas,
                                           &TrainOrderEvent::ClaimOrderRewardNotifyTrain};

// Events name their train by board id, by TrainCarbinInfo or by order, so each form is tried in
// turn. The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
// match exactly: a 64-bit id would fall through to 0, as do an empty list and null pointers.
int BoardArg(const Values& p) {
  if (p.empty()) return 0;
  if (const int* id = std::any_cast<int>(&p[0])) return *id;
  if (auto* const* c = std::any_cast<TrainCarbinInfo*>(&p[0])) return *c && (*c)->orderInfo ? (*c)->orderInfo->boardId() : 0;
  if (const auto* t = std::any_cast<TrainOrderPtr>(&p[0])) return *t ? (*t)->boardId() : 0;
  return 0;
}

// A TrainCarbinInfo in the first value wins; otherwise an int in the second is used, so {board, 3}
// gives 3. A null TrainCarbinInfo gives 0 at once, without a look at the second value.
int CarbinArg(const Values& p) {
  if (!p.empty())
    if (auto* const* c = std::any_cast<TrainCarbinInfo*>(&p[0])) return *c ? (*c)->CarbinId : 0;
  if (p.size() > 1)
    if (const int* id = std::any_cast<int>(&p[1])) return *id;
  return 0;
}
}  // namespace

// Repeated calls with true reuse the bubble in tip_ and take no second one from the manager.
// Switching off, or finding no marker object, hands the bubble back and clears tip_, which must
// not go on pointing at a recycled bubble.
void TrainStationCtrller::SetHelp(bool on) {
  help_ = on;
  SetPathActive(&object(), "help", on);
  // The bubble over the marker shows exactly while the marker does.
  engine::Object* marker = object().Find("help");
  if (on && marker) {
    MapBubbleTipUI* tip = tip_.get();
    if (!tip) tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Sprite);
    tip_ = engine::Ref<MapBubbleTipUI>(tip);
    if (tip) {
      MapBubbleTipUI::ShowParam param;
      param.count = 1;
      param.posRange = {0, 0};
      param.mapTarget = marker;
      tip->Show(param);
    }
  } else if (MapBubbleTipUI* tip = tip_.get()) {
    MapBubbleTipUIManager::Instance().RecycleUI(tip);
    tip_.reset();
  }
}

void TrainStationCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  // With several stations the one enabled last is the current one.
  Current = engine::Ref<TrainStationCtrller>(this);
  object().SetTag("TrainStation");
  const auto listener = CallbackDelegate::Bind(this, &TrainStationCtrller::OnTrainEvent);
  for (const std::string* e : kTrainEvents) Messenger::AddListener(*e, listener);
}

void TrainStationCtrller::OnDisable() {
  const auto listener = CallbackDelegate::Bind(this, &TrainStationCtrller::OnTrainEvent);
  for (const std::string* e : kTrainEvents) Messenger::RemoveListener(*e, listener);
  // A cleared map keeps its things for the next town: the trains go now and are made again,
  // with their countdowns, when the station is next shown.
  TrainCtrllerProxy::DestroyTrains();
  trainsMade_ = false;
  ConstructionCtrller2::OnDisable();
}

// One listener for the whole table: the event name picks the action and the payload picks the
// train. The steps are ordered: the flush comes first because it concerns both trains and needs no
// board, then the model's move flag is set, and only after that does a missing train object end
// the call.
void TrainStationCtrller::OnTrainEvent(const std::string& e, const Values& p) {
  const int board = BoardArg(p);
  if (e == TrainOrderEvent::FlushTrainOrderInfoSuccess) {
    for (int b : kTrainBoards)
      if (TrainCtrller* t = TrainCtrllerProxy::GetTrain(b)) t->UpdateTrainOrder();
    return;
  }
  // The model counts as moving from the animation event on, also without a train object.
  if (e == TrainOrderEvent::TrainArrivingAnimation || e == TrainOrderEvent::TrainLeavingAnimation)
    if (auto m = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(board, true)) m->IsMove = true;
  TrainCtrller* t = TrainCtrllerProxy::GetTrain(board);
  if (!t) return;
  if (e == TrainOrderEvent::TrainArrivingAnimation) {
    // The flag is optional: a missing second value, or one that is not a bool, animates the
    // arrival; only an explicit false turns that off.
    const bool* animate = p.size() > 1 ? std::any_cast<bool>(&p[1]) : nullptr;
    t->TrainAnimationArriving(!animate || *animate);
  } else if (e == TrainOrderEvent::TrainLeavingAnimation) {
    t->TrainAnimationLeaving();
  } else if (e == TrainOrderEvent::TrainIdleAnimation) {
    t->TrainAnimationIdle();
  } else if (e == TrainOrderEvent::FullFillOneBox) {
    t->Fill(CarbinArg(p));
  } else if (e == TrainOrderEvent::TrainSetDatas) {
    t->UpdateTrainOrder();
  } else if (e == TrainOrderEvent::ClaimOrderRewardNotifyTrain) {
    t->ClaimReward(CarbinArg(p));
  }
}

// The template's callback can run later, when station or layer may be gone, so both are held as
// Refs and checked again there. It also stops if the board has a train by then, which prevents a
// duplicate after a quick disable and enable. A failed load is logged and not repeated until
// OnDisable has cleared trainsMade_.
void TrainStationCtrller::MakeTrain(int i, engine::Object* layer) {
  const int board = kTrainBoards[i];
  const std::string path = "Thing/" + TrainCtrller::TemplateId(board) + ".prefab" + UIAssets::BundleExt();
  engine::Ref<TrainStationCtrller> self(this);
  UIAssets::Load(path, [self, i, board, path, layer = engine::Ref<engine::Object>(layer)](UITemplateResult r) {
    TrainStationCtrller* station = self.get();
    engine::Object* root = layer.get();
    if (!station || !root || TrainCtrllerProxy::GetTrain(board)) return;
    if (!r || !*r) {
      engine::Log::Warning("Orders: train " + path + " not loaded");
      return;
    }
    auto made = engine::assets::Instantiate(**r, root, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("Orders: train not made: " + made.error());
      return;
    }
    engine::Object* train = *made;
    auto* t = train->GetComponent<TrainCtrller>();
    if (!t) t = train->AddComponent<TrainCtrller>();
    // The window's train picture slides with an invisible object beside the train.
    engine::Object* ani = engine::Object::Create(std::to_string(board) + "Ani", root);
    auto* a = ani->AddComponent<TrainUIAniCtrller>();
    a->isNormal = i == 0;
    a->orderBoardId = board;
    // Registered before the broadcast below, so a listener that asks GetTrain for this board finds
    // the train.
    TrainCtrllerProxy::SetTrain(board, t, ani);
    // The normal train stops at the station's cell, the luxury train two cells further along x.
    const Grid at = station->Item.startGrid();
    // For a station at (10, 4) the normal train gets (10, 4) and the luxury train (12, 4).
    t->Setup(board, Grid(at.x + 2 * i, at.y), Grid(0, 0));
    t->TrainOrderSetActive();
    Messenger::Broadcast(TrainOrderEvent::TrainInitFrush, {board});
  });
}

void TrainStationCtrller::OnDestroy() {
  // The trains go with the station's map (a clear, a visit, a new login).
  TrainCtrllerProxy::DestroyTrains();
  // The bubble comes from the manager and not from this object, so it has to be handed back here.
  if (MapBubbleTipUI* tip = tip_.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  tip_.reset();
  ConstructionCtrller2::OnDestroy();
}

// The body runs once per enabling: the flag set here ends later calls at the top until OnDisable
// clears it.
void TrainStationCtrller::Update() {
  if (trainsMade_ || CurrentState() != ConstructionState::Finish) return;
  // Once the station stands finished its trains take their places on the Building layer.
  trainsMade_ = true;
  engine::Object* layer = MapCtrller::I ? MapCtrller::I->object().Find("layer_Building") : nullptr;
  // Without a map or a building layer the trains go under the station's parent, and without a
  // parent under the station itself.
  if (!layer) layer = object().transform().parent() ? &object().transform().parent()->object() : &object();
  for (int i = 0; i < 2; ++i) MakeTrain(i, layer);
  // The marker shows while a train at the station waits for friends' help.
  bool wait = false;
  for (int b : kTrainBoards)
    if (auto m = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(b, false))
      wait = wait || (m->data && m->isNeedAskFriendByTrain() && m->trainState() == TrainState::ArrivingWaitingLoad);
  SetHelp(wait);
}

std::string TrainStationCtrller::MapNote() const {
  std::string out;
  for (int b : kTrainBoards)
    if (TrainCtrller* t = TrainCtrllerProxy::GetTrain(b))
      if (const std::string d = t->Describe(); !d.empty()) out += (out.empty() ? "" : "; ") + d;
  return out;
}

std::string TrainStationCtrller::Describe() const { return ConstructionCtrller2::Describe() + CellNote(); }

std::string TrainStationCtrller::CellNote() const {
  std::string text;
  for (int b : kTrainBoards) text += ", " + TrainText(b);
  // The two notes are separate: help_ holds what was asked for, the bubble is named only if one
  // was obtained.
  return text + (help_ ? ", help asked" : "") + (tip_.get() ? " (bubble)" : "");
}

namespace {
const char* SpecialStateName(FunctionalBuildingCtrller2::FunctionalBuildingState s) {
  using S = FunctionalBuildingCtrller2::FunctionalBuildingState;
  switch (s) {
    case S::Idle: return "Idle";
    case S::Order: return "Order";
    case S::OrderUpperLimit: return "OrderUpperLimit";
    case S::OrderRewards: return "OrderRewards";
    case S::FriendlyRewards: return "FriendlyRewards";
    default: return "none";
  }
}

// The result lies after `now` even at midnight itself: at 00:00:00 it is the start of the
// following day, so a refresh that is due moves on by a full day.
std::int64_t NextMidnight(std::int64_t now) {
  return DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(now, false), false) + 86400;
}
}  // namespace

// Gate for the code that uses m_Info: true promises a finished building and a view, but orderInfo
// may still be null. The view is made on the first successful call and again when the proxy or its
// generation has changed.
bool FunctionalBuildingCtrller2::Ready() {
  if (CurrentState() != ConstructionState::Finish || !Item.buidlingInfo) return false;
  // A pooled controller can outlive the login or visit its view was made in.
  FunctionalBuildingProxy& proxy = FunctionalBuildingProxy::Automatic();
  if (m_Info && (m_Info->source != &proxy || m_Info->generation != proxy.Generation())) m_Info.reset();
  if (!m_Info) {
    m_Info = FunctionalBuildingProxy::Automatic().GetFunctionalBuildingInfo(Item.itemDefId);
    m_NextRefreshTimeByDay = NextMidnight(MapNow());
    // A new view asks for its own order: the ask of an earlier login's view does not count.
    asked_ = false;
    // This can leave orderInfo null; Update then asks the server for an order.
    if (!m_Info->orderInfo) m_Info->InitOrder(m_Info->GetOrderType(-1));
  }
  return true;
}

// The order of the tests is the priority. Friendship rewards come before the order's own states,
// cooling hides a reached limit, and the limit hides order rewards: an order that is cooling with
// rewards ready reads Idle. Without an order the state is None, even if friendship rewards are
// waiting.
FunctionalBuildingCtrller2::FunctionalBuildingState FunctionalBuildingCtrller2::SpecialState() const {
  using S = FunctionalBuildingState;
  if (!m_Info || !m_Info->orderInfo) return S::None;
  const auto& o = *m_Info->orderInfo;
  if (m_Info->CanGetRewards()) return S::FriendlyRewards;
  if (o.isCooling()) return S::Idle;
  if (o.isReachCountUpperLimit()) return S::OrderUpperLimit;
  if (o.CanGetRewards()) return S::OrderRewards;
  return S::Order;
}

void FunctionalBuildingCtrller2::Update() {
  if (!Ready()) {
    ShowStateTip(FunctionalBuildingState::None);
    return;
  }
  ShowStateTip(DataManager::Available() ? SpecialState() : FunctionalBuildingState::None);
  // A building without an order asks for one once; the answer or a later tap moves it on.
  if (!m_Info->orderInfo && !asked_) {
    // Set before sending, so a slow answer does not lead to a new request on each update.
    asked_ = true;
    SendGetNewOrder(false);
  }
  // A negative time means no refresh is planned. The next time is set before the request leaves,
  // so a pending answer cannot start a second one.
  if (m_NextRefreshTimeByDay >= 0 && MapNow() >= m_NextRefreshTimeByDay) {
    // The day's counters start again once the midnight flush is answered: a refused flush
    // leaves them as the server still counts them.
    m_NextRefreshTimeByDay = NextMidnight(MapNow());
    SendGetNewOrder(false, [this] {
      if (!m_Info) return;
      const int type = m_Info->GetOrderType(-1);
      auto& proxy = FunctionalBuildingProxy::Automatic();
      proxy.ResetOrderFinishedCount(type);
      proxy.ResetOrderFinishedResetCount(type);
      // The second argument limits this to a window that is already open; midnight does not pop
      // one up.
      OpenOrderWindow(SpecialState() == FunctionalBuildingState::FriendlyRewards, true);
    });
  }
}

// IsValid is false while the request runs. An accepted answer goes to OnReceivedGetNewOrder, which
// runs the callback; a refusal skips the callback, and the midnight reset depends on that. No
// request is sent when board or slot is -1.
void FunctionalBuildingCtrller2::SendGetNewOrder(bool isTearOff, std::function<void()> callback) {
  if (!m_Info) return;
  m_Info->IsValid = false;
  const int board = m_Info->GetBoarderId(), slot = m_Info->GetOrderType(-1);
  if (board == -1 || slot == -1 || !DataManager::Available()) return;
  auto r = MakeRequest<OrderFlushRequest>(board, slot, isTearOff ? OrderFlushRequest::FlushType::TearOff
                                                                      : OrderFlushRequest::FlushType::GetOrder);
  // The answer can come after the building is gone, so the callbacks hold a Ref and check it
  // instead of capturing this.
  engine::Ref<FunctionalBuildingCtrller2> self(this);
  r->Do(
      [self, callback](const std::any& ack) {
        if (auto* c = self.get())
          if (const auto* a = std::any_cast<OrderFlushAck>(&ack)) c->OnReceivedGetNewOrder(*a, callback);
      },
      [self](int, const std::string&) {
        // A refused flush leaves the current order in place and usable.
        if (auto* c = self.get())
          if (c->m_Info) c->m_Info->IsValid = c->m_Info->orderInfo != nullptr;
      });
}

// The steps build on each other: the proxy takes the order first, InitOrder then fills the view
// for that slot, the callback sees the new state, and an open window is refreshed last.
void FunctionalBuildingCtrller2::OnReceivedGetNewOrder(const Vo::Order& order, const std::function<void()>& callback) {
  if (!m_Info) return;
  FunctionalBuildingProxy::Automatic().RefreshOrderInfo(order);
  m_Info->InitOrder(order.position);
  if (callback) callback();
  if (UIModule::Instance().IsOpen("ConstructionOrderUI"))
    UIModule::Instance().CallInterface("ConstructionOrderUI", "Refresh");
}

// After a delivery, a next order for the current slot is used directly. With type 2, a next order
// at position 2 is taken, while one at position 3 leads to InitOrder(2) and, if that slot is
// empty, to a request. A tear-off sends a request in either case.
void FunctionalBuildingCtrller2::OrderDone(bool isTearOff, const Vo::Order* next) {
  if (!m_Info) return;
  if (isTearOff) MapFeedback::Toast("Construction_Order_NewComeAfter");
  const int type = m_Info->GetOrderType(-1);
  if (!isTearOff && next && next->position == type) {
    OnReceivedGetNewOrder(*next, {});
  } else {
    // A tear-off, or the points moved the NPC to a level whose slot holds no order yet.
    m_Info->InitOrder(type);
    if (isTearOff || !m_Info->orderInfo) SendGetNewOrder(isTearOff);
  }
  // Points that raised the friendship level show its rewards.
  auto progress = m_Info->GetCurrentProgress();
  // levelAtOpen_ is -1 when there was no progress at the last OpenOrderWindow, so a level of 0
  // then already counts as raised.
  const bool raised = progress && progress->currLevel > levelAtOpen_;
  if (raised) MapFeedback::Play(Sound::Sound_Button_Success);
  // Has to follow the comparison above, because this call overwrites levelAtOpen_.
  OpenOrderWindow(raised || SpecialState() == FunctionalBuildingState::FriendlyRewards, true);
}

// The level is noted even when the call then stops at a closed window, so the next OrderDone
// measures from this moment.
void FunctionalBuildingCtrller2::OpenOrderWindow(bool showFriendlyRewards, bool checkWindowOpen) {
  auto progress = m_Info ? m_Info->GetCurrentProgress() : std::nullopt;
  levelAtOpen_ = progress ? progress->currLevel : -1;
  if (checkWindowOpen && !UIModule::Instance().IsOpen("ConstructionOrderUI")) return;
  engine::Ref<FunctionalBuildingCtrller2> self(this);
  UIModule::Instance().OpenWindow("ConstructionOrderUI", {m_Info, self, showFriendlyRewards});
}

// Also the click action of the bubble, so both taps end the same way. Passing false opens the
// window even if it was closed.
std::string FunctionalBuildingCtrller2::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (!Ready()) return {};
  if (!m_Info->orderInfo) {
    MapFeedback::Toast("common_hint_serverLoading");
    return "special building: no order yet";
  }
  OpenOrderWindow(SpecialState() == FunctionalBuildingState::FriendlyRewards, false);
  return "special building";
}

// Only the two reward states have a bubble; other states hide it but keep it for reuse. tipState_
// is stored before a bubble is fetched, so a failed fetch is not tried again until the state
// changes.
void FunctionalBuildingCtrller2::ShowStateTip(FunctionalBuildingState state) {
  using S = FunctionalBuildingState;
  if (state == tipState_) return;
  tipState_ = state;
  const bool shown = state == S::FriendlyRewards || state == S::OrderRewards;
  MapBubbleTipUI* tip = m_Bubble.get();
  if (!shown) {
    if (tip) tip->Hide();
    return;
  }
  if (!tip) {
    tip = dynamic_cast<MapBubbleSpriteTipUI*>(MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::FunctionalBuilding));
    if (!tip) return;  // no sprite bubble: the states work without one
    // Loads the prefab only for a bubble that has neither a prefab nor bubbles built from one; a
    // reused bubble skips this.
    if (!tip->m_PrefabBubble && tip->m_ListBubble.empty())
      if (auto bubble = UIAssets::LoadNow("widgets/FunctionalBuildingBubble.prefab" + UIAssets::BundleExt()); bubble)
        tip->m_PrefabBubble = *bubble;
    m_Bubble = tip;
  }
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = 1;
  p.posRange = {0, 0};
  p.spriteName = state == S::FriendlyRewards ? "specialBuilt_icon_intimacy_120x120" : "specialBuilt_icon_bubble_newQuest120";
  engine::Ref<FunctionalBuildingCtrller2> self(this);
  p.clickCallback = [self](engine::Object*, ItemInfo*) {
    if (FunctionalBuildingCtrller2* c = self.get()) c->OnClicked();
  };
  ShowOverPicture(*tip, p, object());
  // Set on each showing because one bubble serves both reward states: the tick is on for
  // OrderRewards and must go off again for FriendlyRewards.
  if (!tip->m_ListBubble.empty())
    if (engine::Object* first = tip->m_ListBubble.front().get())
      if (engine::Object* tick = first->Find("sprite_tick")) tick->SetActive(state == S::OrderRewards);
}

void FunctionalBuildingCtrller2::OnDisable() {
  // A building taken off the map (stored, the town cleared) takes its bubble with it.
  if (MapBubbleTipUI* tip = m_Bubble.get()) tip->Hide();
  // Makes the next Update see a change of state. Without it a building put back in the same reward
  // state would meet the early return in ShowStateTip and its bubble would stay hidden.
  tipState_ = FunctionalBuildingState::None;
  ConstructionCtrller2::OnDisable();
}

// OnDisable only hides the bubble; here it goes back to the manager, and the pointer is cleared
// because the bubble may serve another building next.
void FunctionalBuildingCtrller2::OnDestroy() {
  if (MapBubbleTipUI* tip = m_Bubble.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  m_Bubble = nullptr;
  ConstructionCtrller2::OnDestroy();
}

std::string FunctionalBuildingCtrller2::Describe() const { return ConstructionCtrller2::Describe() + CellNote(); }

// SpecialState does not create the view, so a building whose Ready has not yet succeeded reads
// "none".
std::string FunctionalBuildingCtrller2::CellNote() const { return std::string(", special ") + SpecialStateName(SpecialState()); }

// The static flag makes repeated calls return early, so the factory is added once.
void InstallOrdersMap() {
  // The board, the station and the special buildings by their item sub types.
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // Tested before the sub type, so a flower shop gets no controller from this factory even
        // with a sub type listed below.
        if (item.isFlowerShop) return nullptr;
        switch (item.subtype()) {
          case 2803: return o.AddComponent<OrderCtrller>();
          case 2804: return o.AddComponent<TrainStationCtrller>();
          case 2805: return o.AddComponent<FunctionalBuildingCtrller2>();
          default: return nullptr;
        }
      },
      MapCtrller::FactoryTurn::BySubType);
}
