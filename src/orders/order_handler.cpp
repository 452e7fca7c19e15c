/*
 * Takes an order from the window's events to the collected reward: it consumes the goods, sends
 * the requests, runs the countdowns and books what the server grants. handler turns broadcasts
 * into calls, and answers come back through FlushOrderBack and OnOrderGetReward, which update the
 * state shared in OrderProxy and tell the window and the truck. The track timer and the reward
 * list decide what a tap on the truck does: timer running means on the road, rewards without a
 * timer can be collected, and neither means the truck is free. Slot cooldowns run on timers of
 * their own, one name per slot. Several steps change local state before the server has answered,
 * and the answer then corrects it or, for a skipped cooldown, may undo it.
 */
#include "src/orders/order_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/core/feature_events.h"
#include "src/core/game_mode.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/track.h"
#include "src/buildings/buy_material.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

OrderHandler* OrderHandler::I = nullptr;

namespace {
std::int64_t HandlerNow() { return ServerTime::Instance().ServerSecond(); }

// Null when the argument is missing or has another type. any_cast needs the exact type, so an
// event must be broadcast with the very type its branch in handler asks for.
template <class T>
const T* Arg(const Values& p, std::size_t i = 0) {
  return p.size() > i ? std::any_cast<T>(&p[i]) : nullptr;
}

// A loaded window takes the call while closed too: the delivery closes it before it starts the
// truck, whose start the window's call sounds.
void CallPanel(const std::string& name, const Values& args = {}) {
  if (UIModule::Instance().IsLoad("OrderPanel")) UIModule::Instance().CallInterface("OrderPanel", name, args);
}
}  // namespace

// The login event is not part of OrderEvent, so it is subscribed separately with the same
// listener.
OrderHandler::OrderHandler() {
  I = this;
  RegistEvent<OrderEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

OrderHandler::~OrderHandler() {
  if (I == this) I = nullptr;
}

// Together with TrackIdle this splits three cases. While the track timer runs both are false, so a
// tap on the truck neither collects nor opens the board.
bool OrderHandler::CanHarvestReward() const {
  return !TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName) && !reward.empty();
}

bool OrderHandler::TrackIdle() const {
  return !TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName) && reward.empty();
}

void OrderHandler::handler(const std::string& e, const Values& p) {
  if (e == OrderEvent::ClearReward) {
    reward.clear();
  } else if (e == OrderEvent::sOpenOrderPanel) {
    BuildingInfo* const* info = Arg<BuildingInfo*>(p);
    if (info) ClickNormalOrderBoard(*info);
  } else if (e == OrderEvent::ClickTrack) {
    // ClickTrack reads BoardIds without checking it, so a tap before the order data has arrived
    // stops here.
    if (DataManager::Available() && BoardIds) ClickTrack();
  } else if (e == OrderEvent::sOrderDataParseEnd) {
    if (const auto* ids = Arg<std::vector<int>>(p)) OrderDataParseEnd(*ids);
  } else if (e == OrderEvent::sTearOrder) {
    if (const auto* o = Arg<NormalOrderPtr>(p)) TearOrder(*o);
  } else if (e == OrderEvent::sFinishOrder) {
    if (const auto* o = Arg<NormalOrderPtr>(p)) FinishOrder(*o);
  } else if (e == OrderEvent::sSkipCoolDown) {
    if (const auto* o = Arg<NormalOrderPtr>(p)) SkipOrderCooldown(*o);
  } else if (e == OrderEvent::sOrderSelect) {
    if (const auto* o = Arg<NormalOrderPtr>(p)) {
      torder = *o;
      CallPanel("SelectOrder", {*o});
    }
  } else if (e == GameEnterEvent::LoginSuccess) {
    auto& users = UserDataManager::Automatic();
    const auto listener = Delegate<const UserExpChangedData&>::Bind(this, &OrderHandler::OnExpChanged);
    // Removed before it may be added, so a second login does not leave the listener attached
    // twice. A login into a mode other than Self leaves it detached; a missing mode counts as
    // Self.
    users.OnUserExpChangedCallback.Remove(listener);
    const GameMode* mode = Arg<GameMode>(p);
    if (!mode || *mode == GameMode::Self) users.OnUserExpChangedCallback.Add(listener);
  } else if (e == OrderEvent::InitGameHaveReward) {
    if (const auto* r = Arg<Vo::OrderBoardReward>(p)) {
      m_bInitReward = true;
      m_initOrderBoardReward = *r;
      // The event may come once per waiting record. initRewards keeps the records in order for
      // collecting them one by one, while reward gathers the contents of all of them.
      initRewards.push_back(*r);
      for (const auto& [id, n] : r->reward) reward.emplace_back(id, n);
      OrderProxy::Instance().IsInitGameWaitClickReward = true;
    }
  } else if (e == OrderEvent::ORDER_COMPLETE) {
    OrderComplete();
  }
}

void OrderHandler::OnExpChanged(const UserExpChangedData& d) { UserLevelUp(d.oldLevel, d.newLevel); }

void OrderHandler::OpenPanel(int boardId) {
  openBoardId = boardId;
  if (boardId <= 0) return;
  OrderBoardInfo* board = OrderProxy::Automatic().GetBoardById(boardId, true);
  if (!board) return;
  UIModule::Instance().OpenWindow("OrderPanel", {board});
}

// A reward ready to collect goes before the window, so that tap collects and opens nothing. Unlike
// a tap on the truck, a tap on the board still opens it while the truck is on the road.
void OrderHandler::ClickNormalOrderBoard(BuildingInfo* info) {
  if (!info) return;
  openInfo = info;
  if (CanHarvestReward()) {
    HarvestOrderReward();
    return;
  }
  OpenPanel(OrderProxy::Automatic().BuildingDefId2BoardId(info->defId()));
}

// A locked feature only shows the level it needs. BoardIds must be set, which handler has checked,
// and the first board in it is the one opened.
void OrderHandler::ClickTrack() {
  auto& features = FeatureProxy::Instance();
  if (!features.IsAvailable(FeatureCategory::SYS_ID_17000013)) {
    MapFeedback::Toast("extensions_unlockLevel", std::to_string(features.GetAvailableLevel(FeatureCategory::SYS_ID_17000013)));
    return;
  }
  if (CanHarvestReward()) HarvestOrderReward();
  else if (TrackIdle() && !BoardIds->empty()) OpenPanel(BoardIds->front());
}

// Takes a remaining time, not an end time, and starts nothing for 0 or less. The timer is named
// after the slot, and the order is captured so that CoolTimerEnd can find that slot again.
void OrderHandler::StartCoolTimer(const NormalOrderPtr& order, int seconds) {
  if (!order || seconds <= 0) return;
  NormalOrderPtr kept = order;
  TimerWrap::Instance()
      .ListenToTimer(GetOrderTimerName(order->serverOrderType), nullptr,
                     TimerWrap::EndDelegate([this, kept](const Values*) { CoolTimerEnd(kept); }), seconds, false, 0);
}

void OrderHandler::OrderDataParseEnd(const std::vector<int>& ids) {
  BoardIds = ids;
  auto& proxy = OrderProxy::Automatic();
  for (int id : ids)
    if (OrderBoardInfo* b = proxy.GetBoardById(id, false))
      for (const auto& o : b->orders)
        if (o->isCoolDown()) StartCoolTimer(o, static_cast<int>(o->coolDown - HandlerNow()));
  const auto& user = UserDataManager::Automatic().user;
  // An old level of -1 is below any real level, so the unlock check runs once after loading even
  // for level 0.
  UserLevelUp(-1, user ? user->level : 0);
}

// Uses a plain Request, so the order is parsed here from the raw Json. An answer that does not
// read as an order changes nothing on the board.
void OrderHandler::SendFlush(int boardId, int position, int type) {
  auto r = MakeRequest<Request>(
      "order.flush", Json::array({OrdersUserId(), boardId, position, type, static_cast<long long>(HandlerNow())}));
  r->Do([this](const std::any& ack) {
        const Json* j = std::any_cast<Json>(&ack);
        Vo::Order o;
        if (j && engine::json::FromJson(*j, o)) FlushOrderBack(o);
      },
      ServiceFail{});
}

// Runs on a level gain and once after the order data is loaded. It sets each board's unlock state
// and asks the server for an order for every slot newly open.
void OrderHandler::UserLevelUp(int oldLevel, int newLevel) {
  if (!(oldLevel < newLevel) || DataManager::Mode() != GameMode::Self || !BoardIds) return;
  auto& proxy = OrderProxy::Instance();
  for (int id : *BoardIds) {
    OrderBoardInfo* board = proxy.GetBoardById(id, true);
    if (!board) continue;
    const auto& limits = board->boardConfig.orderSlotLimits;
    const Bellmeadow::Config::Bm_order_boardConfig::orderSlotLimit_* found = nullptr;
    for (const auto& l : limits) {
      int lv = 0;
      try {
        lv = std::stoi(l.slot);
      } catch (...) {
        continue;
      }
      // The last row that fits wins, which relies on rows sorted by rising level. With rows 1, 5
      // and 10 a player of level 7 gets the limit of row 5. Rows whose level is not a number are
      // skipped above.
      if (lv <= newLevel) found = &l;
    }
    const bool before = board->bUnlock;
    board->bUnlock = found != nullptr;
    // With 3 orders and a limit of 5, slots[3] and slots[4] are requested. Without a fitting row
    // the limit equals the number of orders, so nothing is sent.
    const int open = found ? found->limit : static_cast<int>(board->orders.size());
    const auto& slots = board->boardConfig.slotIdss;
    for (int k = static_cast<int>(board->orders.size()); k < open && k < static_cast<int>(slots.size()); ++k)
      SendFlush(id, slots[k], OrderFlushRequest::FlushType::GetOrder);
    if (before != board->bUnlock) Messenger::Broadcast(OrderEvent::FlushOrder);
  }
}

void OrderHandler::TearOrder(const NormalOrderPtr& order) {
  if (!order || !order->orderConfig || !order->boardInfo) return;
  torder = order;
  // Cools the slot at once from the config: at second 1000 with a tearCd of 600 it ends at 1600.
  // FlushOrderBack later replaces the timer if the answer brings a cooldown of its own.
  order->coolDown = static_cast<int>(HandlerNow() + order->orderConfig->tearCd);
  order->isInSendingMsg = true;
  StartCoolTimer(order, order->orderConfig->tearCd);
  SendFlush(order->boardInfo->boardId(), order->serverOrderType, OrderFlushRequest::FlushType::TearOff);
  lastNote = "torn up slot " + std::to_string(order->serverOrderType);
}

// A reward still waiting is collected first, and that call delivers nothing. Otherwise the order
// is kept twice: torder for the delivery, which may follow a purchase, and lastFinishedOrder for
// the later collecting, which needs its board and slot.
void OrderHandler::FinishOrder(const NormalOrderPtr& order) {
  if (CanHarvestReward()) {
    HarvestOrderReward();
    return;
  }
  if (!order || !order->orderConfig) return;
  lastFinishedOrder = torder = order;
  const std::vector<int> missing = MissingMaterialPairs(order->needMaterialEntitys);
  if (missing.empty()) {
    SuccesFinishOrder(false);
    return;
  }
  // The missing goods are offered for diamonds; once bought the delivery goes out.
  lastNote = "missing goods";
  auto buy = std::make_shared<BuyMaterial>();
  buy->SetCallBacks([this](const Values&) { SuccesFinishOrder(true); }, nullptr);
  buy->OpenBuyMaterialWindow(missing, order->orderConfig->orderId);
}

void OrderHandler::SuccesFinishOrder(bool bought) {
  UIModule::Instance().CloseWindow("OrderPanel");
  if (!torder) return;
  // Copied because torder may point to another order by the time EntityManager calls back.
  NormalOrderPtr order = torder;
  if (order->needMaterialEntitys.empty()) {
    DeliverOrderImp(order);
    return;
  }
  // The delivery is the callback of consuming the goods, so the truck does not start before that
  // step has reported back. An order that needs no goods skips it.
  EntityParam param([this, order] { DeliverOrderImp(order); });
  param.WithoutAnim();
  if (bought) param.ConsumeAnyWay();
  EntityManager::Instance().Do(order->needMaterialEntitys, param);
}

void OrderHandler::DeliverOrderImp(const NormalOrderPtr& order) {
  if (!order || !order->boardInfo || !order->orderConfig) return;
  OrderBoardInfo* board = order->boardInfo;
  Messenger::Broadcast(OrderEvent::TrackDeliverOrder);
  order->isInSendingMsg = true;
  // The countdown runs before the rewards are listed, so CanHarvestReward stays false for them
  // until the trip has ended.
  StartTrackTimer(board, HandlerNow() + OrderEvent::TrackTime);
  // These entries stand for what the truck carries. What the player receives is booked from the
  // server's answer in OnOrderGetReward.
  const auto rewards = order->clientCompleteRewardEntitys();
  reward.insert(reward.end(), rewards.begin(), rewards.end());
  auto& proxy = OrderProxy::Instance();
  proxy.IsGamingGetOrderReward = true;
  proxy.GamingOrderReward = order;
  board->FinishedOrderNum += 1;
  CallPanel("SuccessFinishOrder");
  auto r = MakeRequest<Request>("order.complete",
                                Json::array({OrdersUserId(), board->boardId(), order->serverOrderType,
                                                  order->orderConfig->orderId, static_cast<long long>(HandlerNow())}));
  r->SetNeedLoading(true);
  r->Do([this, board](const std::any& ack) {
        // The answer's second is the server's second of the delivery, whose trip ends 45 s after
        // it: when this client's second ran behind the server's, the truck waits for that end.
        const std::int64_t serversEnd = HandlerNow() + OrderEvent::TrackTime;
        // A delivery at second 1000 ends at 1045. If the clock reads 1003 when the answer comes,
        // the end moves to 1048; if it still reads 1000, the timer is left alone. An end is only
        // ever moved later here.
        if (TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName) && serversEnd > board->TrackArriveTime)
          StartTrackTimer(board, serversEnd);
        const Json* j = std::any_cast<Json>(&ack);
        Vo::Order o;
        if (j && engine::json::FromJson(*j, o)) FlushOrderBack(o);
      },
      ServiceFail{});
  if (auto& report = DataHooks::Get().reportCondition) report(1300, 1, 2.0f);  // FinishOrder
  lastNote = "delivered slot " + std::to_string(order->serverOrderType);
}

// Ends the cooldown locally before asking the server, so the slot is free at once; undo restores
// it if the server does not agree.
void OrderHandler::SkipOrderCooldown(const NormalOrderPtr& order) {
  if (!order || !order->orderConfig) return;
  torder = order;
  // Cost and end are read before CoolTimerEnd, which sets coolDown to 0 and would leave undo
  // nothing to restore.
  const int cost = order->coolCost();
  const int slot = order->serverOrderType;
  const int until = order->coolDown;
  CoolTimerEnd(order);
  TimerWrap::Instance().DestroyTimer(GetOrderTimerName(slot));
  MapFeedback::Play(Sound::Sound_SpeedUp);
  // The window took the price: a refusal or a false answer gives it back, and the slot's order
  // cools again for the time left unless that has run out meanwhile (the server refuses a
  // cooldown ended by its clock) or the slot holds another order or state by now.
  const auto undo = [this, order, slot, until, cost] {
    if (cost > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, cost, false);
    NormalOrderPtr now = OrderProxy::Automatic().GetNormalOrderDataByPosition(0, slot);
    // With an end of 1600, a refusal at second 1400 lets the slot cool for another 200 s, while
    // one at 1600 or later only returns the gems.
    if (now != order || now->coolDown != 0 || until <= HandlerNow()) return;
    now->coolDown = until;
    StartCoolTimer(now, static_cast<int>(until - HandlerNow()));
    Messenger::Broadcast(OrderEvent::FlushOrder);
  };
  auto r = MakeRequest<OrderSkipCooldownRequest>(slot, order->orderConfig->orderId, cost);
  r->Do(
      [undo](const std::any& ack) {
        const bool* ok = std::any_cast<bool>(&ack);
        // An answer that carries no bool is treated like a refusal.
        if (!ok || !*ok) undo();
      },
      [undo](int code, const std::string& msg) {
        engine::Log::Warning("order.skipOrderCooldown refused: " + std::to_string(code) + " " + msg);
        undo();
      });
  lastNote = "skipped slot " + std::to_string(order->serverOrderType) + " for " + std::to_string(cost);
}

void OrderHandler::CoolTimerEnd(const NormalOrderPtr& order) {
  if (!order) return;
  // Works on the order the slot holds now, which may no longer be the one the timer was started
  // with.
  NormalOrderPtr now = OrderProxy::Automatic().GetNormalOrderDataByPosition(0, order->serverOrderType);
  if (!now) return;
  now->coolDown = 0;
  if (now->boardInfo) CallPanel("FlashPositionOrder", {now->boardInfo});
  Messenger::Broadcast(OrderEvent::FlushOrder);
}

// board must not be null. The old countdown is ended first, so one name stands for one trip. An
// end already past still gets a one-second timer, so the trip is closed through TrackTimerEnd like
// any other.
void OrderHandler::StartTrackTimer(OrderBoardInfo* board, std::int64_t end) {
  board->TrackArriveTime = end;
  TimerWrap::Instance().DestroyTimer(OrderEvent::TrackTimerName);
  TimerWrap::Instance().ListenToTimer(OrderEvent::TrackTimerName, nullptr,
                                      TimerWrap::EndDelegate([this, board](const Values*) { TrackTimerEnd(board); }),
                                      static_cast<int>(std::max<std::int64_t>(1, end - HandlerNow())), false, 0);
}

void OrderHandler::TrackTimerEnd(OrderBoardInfo* board) {
  // The countdown counts its own seconds: until the server's second has reached the trip's end
  // the reward is not back, and a collect would be refused.
  if (board && board->TrackArriveTime > HandlerNow()) {
    // If the timer fires when the server clock reads 1043 and the end is 1045, it is started again
    // for the remaining 2 seconds.
    StartTrackTimer(board, board->TrackArriveTime);
    return;
  }
  if (board) board->TrackArriveTime = 0;
  // Brings a truck still on the road home through TrackCtrller::DeliverTimerEnd. The track timer
  // is what kept the reward locked, so taps can collect it from now on.
  Messenger::Broadcast(OrderEvent::DeliverTimerEnd);
  OrderProxy::Instance().IsTrackRewardArrive = true;
}

// The shared end of flush and complete answers: stores the server's order through OrderProxy, then
// refreshes the window and the other listeners. An order that cannot be parsed into a slot is
// ignored.
void OrderHandler::FlushOrderBack(const Vo::Order& order) {
  if (TrackCtrller* truck = TrackProxy::Instance().truck.get()) truck->CanTrackTipTalk();
  auto parsed = OrderProxy::Automatic().ParseServerNormalOrder(order);
  if (!parsed) return;
  const NormalOrderPtr& made = parsed->second;
  if (made->isCoolDown()) {
    // Replaces a countdown estimated on this side, such as the one from TearOrder, with the
    // server's end time.
    TimerWrap::Instance().DestroyTimer(GetOrderTimerName(made->serverOrderType));
    StartCoolTimer(made, static_cast<int>(made->coolDown - HandlerNow()));
  }
  CallPanel("FlashPositionOrder", {parsed->first});
  Messenger::Broadcast(OrderEvent::FlushOrder);
}

// Asks the server for the reward of one slot. Rewards known from the login come first and carry
// only a position, from which the board is looked up; otherwise the last finished order names
// both.
void OrderHandler::HarvestOrderReward() {
  if (!CanHarvestReward()) return;
  auto& proxy = OrderProxy::Instance();
  if (!proxy.canTrackRewardRequest) return;
  int boardId = 0, position = 0;
  const bool login = m_bInitReward && !initRewards.empty();
  if (login) {
    position = initRewards.front().position;
    const auto* row = OrderProxy::BoardRowOfPosition(position);
    boardId = row ? row->orderBoardId : 0;
  } else if (lastFinishedOrder && lastFinishedOrder->boardInfo) {
    boardId = lastFinishedOrder->boardInfo->boardId();
    position = lastFinishedOrder->serverOrderType;
  }
  if (boardId == 0) return;
  // Blocks further taps until the answer or a failure sets it back. It is set only after the check
  // for a board, because returning there with the flag down would block collecting for good.
  proxy.canTrackRewardRequest = false;
  auto r = MakeRequest<OrderGetRewardRequest>(boardId, position);
  r->Do(
      [this, login](const std::any& ack) {
        if (login && !initRewards.empty()) {
          initRewards.erase(initRewards.begin());
          // Each login record is collected with its own slot; the truck keeps the rest.
          if (!initRewards.empty()) {
            if (const auto* a = std::any_cast<OrderGetRewardAck>(&ack)) {
              // With two login records the first answer books its own goods, rebuilds reward from
              // the second record and returns, so the next tap can collect that one. Only the last
              // record goes on to OnOrderGetReward, which plays the collecting and clears the
              // login state.
              OrderProxy::Instance().canTrackRewardRequest = true;
              EntityParam param;
              param.WithoutAnim();
              std::vector<EntityData> got;
              for (const auto& [id, n] : a->reward) got.emplace_back(id, n);
              EntityManager::Instance().Do(got, param);
              reward.clear();
              for (const auto& rest : initRewards)
                for (const auto& [id, n] : rest.reward) reward.emplace_back(id, n);
              return;
            }
          }
          m_bInitReward = false;
        }
        if (const auto* a = std::any_cast<OrderGetRewardAck>(&ack)) OnOrderGetReward(*a);
      },
      [](int, const std::string&) { OrderProxy::Instance().canTrackRewardRequest = true; });
  lastNote = "collecting";
}

// Books the counts of the server's answer, where a bonus is already doubled, and then resets the
// shared state so that the truck is free for the next delivery. An answer without goods skips the
// sound and the animation but still resets everything.
void OrderHandler::OnOrderGetReward(const OrderGetRewardAck& ack) {
  auto& proxy = OrderProxy::Instance();
  proxy.IsInitGameWaitClickReward = false;
  proxy.canTrackRewardRequest = true;
  std::vector<EntityData> got;
  for (const auto& [id, n] : ack.reward) got.emplace_back(id, n);
  if (!got.empty()) {
    EntityParam param;
    param.WithoutAnim();
    EntityManager::Instance().Do(got, param);
    MapFeedback::Play(Sound::Sound_Gift_Click);
    Messenger::Broadcast(OrderEvent::PlayHarvestAnim);
  }
  reward.clear();
  proxy.IsGamingGetOrderReward = false;
  proxy.GamingOrderReward = nullptr;
  // The hint was switched on when the truck arrived. It now stays on only if some order of the
  // normal board already has all its goods.
  bool full = false;
  if (OrderBoardInfo* b = proxy.GetBoardById(OrderBoardType::normal_order_board_id, false))
    full = std::any_of(b->orders.begin(), b->orders.end(), [](const NormalOrderPtr& o) { return o->isMaterialFull(); });
  Messenger::Broadcast(OrderEvent::ButtonRedHint, {full});
  proxy.IsTrackRewardArrive = false;
}

// Opens the panel only while IsFirstCompletion is false; the flag is read here and not changed.
void OrderHandler::OrderComplete() {
  if (OrderProxy::Automatic().IsFirstCompletion) return;
  if (!UIModule::Instance().IsOpen("UserLevelUpRewardUI")) {
    if (UIModule::Instance().IsOpen("ConsumeMaterialPanel")) UIModule::Instance().CloseWindow("ConsumeMaterialPanel");
    UIModule::Instance().OpenWindow("FirstOrderCompletePanel");
  } else {
    // Behind the level-up rewards it waits its turn in the pop-up queue.
    PopupProxy::Instance().AddPopUpPanel("FirstOrderCompletePanel", static_cast<int>(PopupPriority::UserLevelUp));
  }
}
