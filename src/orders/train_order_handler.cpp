/*
 * Carries out the train events: new orders, loading, trips, skips, reward claims and requests for
 * help. An action checks the order's state, changes the local model, sends its request and
 * refreshes the window; the answer then corrects or completes the model. CheckTrainTimers starts
 * the countdown that fits the state, its end starts an arrival or departure, and the end of that
 * run returns through ArrivalEnded or DepartureEnded, which start the next countdown or ask for a
 * new order. Flush flags in the proxy and the started_ and flushed_ keys stop an order from being
 * requested or started twice.
 */
#include "src/orders/train_order_handler.h"

#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/orders/train/train_requests.h"
#include "src/buildings/buy_material.h"
#include "src/core/timer_wrap.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/train/train_ctrller.h"
#include "engine/ui/markup.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"

TrainOrderHandler* TrainOrderHandler::I = nullptr;

namespace {
std::int64_t TrainHandlerNow() { return ServerTime::Instance().ServerSecond(); }
constexpr int kBoards[] = {16020002, 16020003};

bool TrainVisiting() { return DataManager::Mode() == GameMode::Other; }

// A message box with only a confirm button: no close button, no closing on the blank area.
void ShowDialog(const std::string& text) {
  GlobalBubble* bubble = GlobalBubble::I.get();
  // Without a bubble to show it, the text goes to the log instead.
  if (!bubble) return engine::Log::Info("train: " + text);
  DialogParam p;
  p.msg = text;
  p.hasTopRightCloseBtn = false;
  p.canCloseWhenClickBlankArea = false;
  bubble->ShowDialog(p);
}

// The station window re-chooses the train's page and redraws the carriages of both trains.
void Refresh(int boardId = 0) {
  // A closed window needs no redraw, since OnOpen fetches the current models.
  if (UIModule::Instance().IsOpen("TrainStationPanel")) {
    auto& proxy = TrainOrderProxy::Automatic();
    for (int b : kBoards)
      if (boardId == 0 || b == boardId)
        if (auto t = proxy.GetTrainOrderInfoByBoardId(b, true)) UIModule::Instance().CallInterface("TrainStationPanel", "Fresh", {t});
    const int other = boardId == 16020002 ? 16020003 : 16020002;
    // Fresh touched just the named train; this call also brings the other train's cells up to
    // date, because both draw on the same stock of goods. With 16020003 as the board, 16020002 is
    // the other.
    UIModule::Instance().CallInterface("TrainStationPanel", "UpdateCarbin",
                                       {proxy.GetTrainOrderInfoByBoardId(boardId ? boardId : 16020002, true),
                                        proxy.GetTrainOrderInfoByBoardId(other, true)});
  }
  // Sent with the window closed as well, as the hint is on a button outside it.
  Messenger::Broadcast(TrainOrderEvent::TrainButtonRedHint);
}

// The board and carriage of an event: (carriage, ...) or (board id, carriage id).
std::pair<int, int> CarbinOf(const Values& p) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a first value
  // that is no carriage falls through to the two ids. A null carriage or one without an order
  // gives {0, 0}.
  if (!p.empty())
    if (auto* const* c = std::any_cast<TrainCarbinInfo*>(&p[0]))
      return *c && (*c)->orderInfo ? std::pair{(*c)->orderInfo->boardId(), (*c)->CarbinId} : std::pair{0, 0};
  const int* b = p.size() > 0 ? std::any_cast<int>(&p[0]) : nullptr;
  const int* c = p.size() > 1 ? std::any_cast<int>(&p[1]) : nullptr;
  return {b ? *b : 0, c ? *c : 0};
}

// Accepts a train's model or a plain board id, as the senders use both; 0 stands for neither.
int BoardOf(const Values& p) {
  if (p.empty()) return 0;
  if (const auto* t = std::any_cast<TrainOrderPtr>(&p[0])) return *t ? (*t)->boardId() : 0;
  if (const int* b = std::any_cast<int>(&p[0])) return *b;
  return 0;
}

// The mission condition FinishTrainOrder, reported once per answered trip start or claim.
void ReportTrainMission(const std::any&) {
  if (auto& report = DataHooks::Get().reportCondition) report(1400, 1, 2.0f);
}

// Costs and rewards both pass through here. The entity id says whether an entry takes or gives,
// which is why a refund needs ids of its own.
void TrainApply(const std::vector<EntityData>& list) {
  if (list.empty()) return;
  EntityParam p;
  p.WithoutAnim();
  EntityManager::Instance().Do(list, p);
}

// Sends a change whose answer carries the player's purse, which is taken as the server has it.
// A refusal charged nothing: the diamonds paid beforehand (paidGems) go back.
void SendTakingMoney(const std::string& command, Json params, int paidGems = 0) {
  auto r = MakeRequest<Request>(command, std::move(params));
  r->Do(
      [](const std::any& ack) {
        // An answer of another type is passed over and leaves the purse as it stands.
        if (const Json* answer = std::any_cast<Json>(&ack)) TakeServerMoney(*answer);
      },
      [command, paidGems](int code, const std::string& msg) {
        engine::Log::Warning(command + " refused: " + std::to_string(code) + " " + msg);
        // A call that cost nothing, such as asking for help, leaves paidGems at 0 and gets nothing
        // back.
        if (paidGems > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, paidGems, false);
      });
}
}  // namespace

TrainOrderHandler::TrainOrderHandler() {
  I = this;
  RegistEvent<TrainOrderEvent>();
  // LoginSuccess belongs to another event group, so registering TrainOrderEvent does not cover it.
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

TrainOrderHandler::~TrainOrderHandler() {
  // If a newer handler has taken over I, it must stay reachable when the older one goes.
  if (I == this) I = nullptr;
}

void TrainOrderHandler::handler(const std::string& e, const Values& p) {
  // A missing value or one of another type reads as 0.
  auto intArg = [&p](std::size_t i) {
    const int* v = p.size() > i ? std::any_cast<int>(&p[i]) : nullptr;
    return v ? *v : 0;
  };
  if (e == TrainOrderEvent::TrainOrderInitEnd) {
    // Orders are requested for the own trains only, so nothing is asked during a visit.
    if (!TrainVisiting()) FlushIdleTrains();
  } else if (e == TrainOrderEvent::OpenTrainStation) {
    auto& trains = TrainOrderProxy::Automatic();
    // The window opens at once with the mirrored orders; the server's answer is merged in later.
    UIModule::Instance().OpenWindow("TrainStationPanel", {trains.GetTrainOrderInfoByBoardId(16020002, true),
                                                          trains.GetTrainOrderInfoByBoardId(16020003, true)});
    // In the own town the window asks for the server's current trains.
    if (!TrainVisiting() && DataManager::Available()) {
      auto r = MakeRequest<GetTrainOrderVoReq>(AppData::USER_ID, AppData::USER_ID);
      r->Do(
          [](const std::any& ack) {
            const auto* trains = std::any_cast<std::map<std::string, Vo::OrderTrain>>(&ack);
            // The player may have left for a friend's town before the answer came. Refreshing then
            // would act on the wrong town's trains, so the answer is dropped.
            if (!trains || TrainVisiting()) return;
            // What friends did meanwhile: their helpers and loads join the mirror; the own marks stay.
            auto& proxy = TrainOrderProxy::Instance();
            for (const auto& [key, t] : *trains) {
              // The server names a train by its order type, the client by its board; a type
              // without a board row is skipped.
              const auto* row = OrderProxy::BoardRowOfPosition(t.orderType);
              auto model = row ? proxy.GetTrainOrderInfoByBoardId(row->orderBoardId, false) : nullptr;
              if (!model || !model->data) continue;
              // The order id alone does not identify an order here. The arrival time belongs to
              // it, as in the keys of started_ and flushed_.
              if (model->data->orderId != t.orderId || model->data->arriveTime != t.arriveTime) {
                // Another order than the mirrored one: the server's replaces it.
                proxy.ParseOrderInfo(t);
                continue;
              }
              // The helpers are replaced as a whole, whereas the loaded marks are merged: emplace
              // leaves an existing key alone. Local {"1": 1} with the server's {"1": 2, "2": 2}
              // becomes {"1": 1, "2": 2}.
              model->data->helperInfo = t.helperInfo;
              for (const auto& [cabin, v] : t.completedCabin) model->data->completedCabin.emplace(cabin, v);
              // Loads by friends may have completed the train, or its stay may be over. The event
              // leads to DepartureEnded, which starts the trip or asks for the next order. A
              // moving train is left alone, since its own run will report there.
              const TrainState s = model->trainState();
              if ((s == TrainState::ArrivingLoadComplete || s == TrainState::Leave) && !model->IsMove)
                Messenger::Broadcast(TrainOrderEvent::TrainLeavingFlushTrainOrder, {model->boardId()});
            }
            Refresh();
          },
          ServiceFail{});
    }
  } else if (e == TrainOrderEvent::TrainLeavingFlushTrainOrder) {
    DepartureEnded(intArg(0));
  } else if (e == TrainOrderEvent::TrainArrivingFlushTrainOrder) {
    ArrivalEnded(intArg(0));
  } else if (e == TrainOrderEvent::TrainInitFrush) {
    // Only the countdown is started here; no run is played and the carriages are not redrawn.
    CheckTrainTimers(TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(intArg(0), true));
    Messenger::Broadcast(TrainOrderEvent::TrainButtonRedHint);
  } else if (e == GameEnterEvent::LoginSuccess) {
    auto& users = UserDataManager::Automatic();
    const auto listener = Delegate<const UserExpChangedData&>::Bind(this, &TrainOrderHandler::OnExpChanged);
    // Removing before adding keeps a single listener however often a login is reported. Entering a
    // friend's town leaves it removed.
    users.OnUserExpChangedCallback.Remove(listener);
    const GameMode* mode = p.empty() ? nullptr : std::any_cast<GameMode>(&p[0]);
    // An event without a mode counts as entering the own town.
    if (!mode || *mode == GameMode::Self) users.OnUserExpChangedCallback.Add(listener);
  } else if (e == TrainOrderEvent::FullFillOneBox) {
    const auto [board, carbin] = CarbinOf(p);
    // The third value tells whether the goods were bought for this load; without it the load
    // counts as unbought.
    const int* bought = p.size() > 2 ? std::any_cast<int>(&p[2]) : nullptr;
    LoadCarbin(board, carbin, bought ? *bought : 0);
  } else if (e == TrainOrderEvent::FinishOrderInfo) {
    const int board = BoardOf(p);
    // The trip is started first, so the departure that follows already finds the return time set.
    StartTrain(board);
    TrainLeavingEvent(board);
  } else if (e == TrainOrderEvent::BuyBoxMaterial) {
    const auto [board, carbin] = CarbinOf(p);
    BuyBoxMaterial(board, carbin);
  } else if (e == TrainOrderEvent::SkipTrainCoolDown) {
    Skip(BoardOf(p));
  } else if (e == TrainOrderEvent::ClaimTrainReward) {
    const auto [board, carbin] = CarbinOf(p);
    Claim(board, carbin);
  } else if (e == TrainOrderEvent::AskFriendHelp) {
    const auto [board, carbin] = CarbinOf(p);
    AskHelp(board, carbin);
  }
}

// Experience gained within a level does nothing: from 4 to 4 is ignored, from 4 to 5 asks for
// orders.
void TrainOrderHandler::OnExpChanged(const UserExpChangedData& d) {
  // A level that unlocks a train brings its first order.
  if (d.oldLevel < d.newLevel && !TrainVisiting()) FlushIdleTrains();
}

void TrainOrderHandler::FlushIdleTrains() {
  auto& proxy = TrainOrderProxy::Instance();
  for (int id : kBoards) {
    auto t = proxy.GetTrainOrderInfoByBoardId(id, true);
    if (!t) continue;
    // A train whose item the level has not unlocked gets no order.
    if (t->trainItemInfo && t->trainItemInfo->itemDef && UserDataManager::Instance().user &&
        UserDataManager::Instance().user->level < t->trainItemInfo->itemDef->unlockLv)
      continue;
    // These are the states without a running order. In the others a flush would ask for a second
    // order while the first still counts.
    const TrainState s = t->trainState();
    if (s == TrainState::UnLock || s == TrainState::Leave || s == TrainState::RewardComplete) FlushTrain(id);
  }
}

// Asks the server for the train's next order. Like the other actions that return text, it gives an
// empty string once the request is sent and otherwise the reason why nothing was done.
std::string TrainOrderHandler::FlushTrain(int boardId) {
  auto& proxy = TrainOrderProxy::Instance();
  // A train whose feature the level has not unlocked gets no order.
  if (!FeatureProxy::Instance().IsAvailable(boardId == 16020003 ? FeatureCategory::SYS_ID_17000015
                                                                 : FeatureCategory::SYS_ID_17000014))
    return "the train is locked";
  // A reference to the flag of this very train, so a request for one train does not hold up the
  // other.
  bool& can = boardId == 16020003 ? proxy.CanLuxuryFlush : proxy.CanNormalFlush;
  if (!can) return "a flush is under way";
  auto t = proxy.GetTrainOrderInfoByBoardId(boardId, true);
  if (!t) return "no such train";
  // Cleared only after the last early return, because the flag is set again by the answer or the
  // failure, and without a request neither would come.
  can = false;
  const int user = UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : AppData::USER_ID;
  auto r = MakeRequest<Request>("order.flushTrainOrder", Json::array({user, t->slot(), static_cast<long long>(TrainHandlerNow())}));
  r->SetImmediate(true);
  r->Do([this, boardId](const std::any& ack) {
        if (const Json* j = std::any_cast<Json>(&ack)) OnFlushed(boardId, *j);
      },
      [boardId](int, const std::string&) {
        // A failed request frees the train for another try.
        auto& px = TrainOrderProxy::Instance();
        (boardId == 16020003 ? px.CanLuxuryFlush : px.CanNormalFlush) = true;
      });
  return "";
}

void TrainOrderHandler::OnFlushed(int boardId, const Json& answer) {
  auto& proxy = TrainOrderProxy::Instance();
  (boardId == 16020003 ? proxy.CanLuxuryFlush : proxy.CanNormalFlush) = true;
  std::string why;
  auto t = ReadOrderTrain(answer, &why);
  // An unreadable answer leaves the mirrored order as it was. The flag is free again by now, so a
  // later flush can still be sent.
  if (!t) {
    engine::Log::Warning("order.flushTrainOrder: answer left out: " + why);
    return;
  }
  if (t->orderId == 0) return;  // no order for this board yet
  auto made = proxy.ParseOrderInfo(*t);
  Messenger::Broadcast(TrainOrderEvent::FlushTrainOrderInfoSuccess, {boardId});
  if (!made) return;
  // A train already due stands at the station at once, without its run.
  if (made->trainState() == TrainState::ArrivingWaitingLoad) {
    Messenger::Broadcast(TrainOrderEvent::TrainArrivingAnimationUI, {boardId});
    // Without the run the arrival still has to end in ArrivalEnded, which starts the countdown of
    // the stay.
    TrainArriving(boardId, false);
  } else {
    // An order still under way gets the countdown to its arrival.
    CheckTrainTimers(made);
  }
  Refresh(boardId);
}

// Loads one carriage ahead of the server: the goods leave the stock and the carriage counts as
// loaded at once, while the reward waits for the answer. The same code serves the own train and a
// friend's; they differ in the mark, the request and in who may start the trip.
std::string TrainOrderHandler::LoadCarbin(int boardId, int carbinId, int bought) {
  const bool visiting = TrainVisiting();
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c) return "no such carriage";
  // Only a train standing for loading takes goods. This also stops a purchase that finished after
  // the train left.
  if (t->trainState() != TrainState::ArrivingWaitingLoad) return std::string("the train is ") + TrainStateName(t->trainState());
  if (c->isComplete()) return "the carriage is loaded";
  if (visiting && !c->isAskedFriend()) return "no help was asked for this carriage";
  if (!c->isOk()) {
    MapFeedback::Toast("order_goods_missing");
    return "missing goods";
  }
  TrainApply(c->costEntity);
  // 1 is an own load, 2 a helper's. The key must exist before t->isOk() is asked below, as that
  // decides about the departure.
  t->data->completedCabin[c->key()] = visiting ? 2 : 1;
  // The carriage's reward comes with the answer: a refused load gives none. A refused load took
  // nothing on the server either: its goods go back into the stock and the mark is taken back.
  const std::vector<EntityData> reward = c->rewardEntity;
  std::vector<EntityData> taken;
  // For each cost a matching gain is built, with the same module, item and count, so that giving
  // back 5 of an item undoes taking 5. It is built now because the carriage may be gone when the
  // answer comes.
  for (const EntityData& e : c->costEntity)
    taken.emplace_back(EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Gain, e.moduleType, e.itemDefId), e.count());
  // Captures ids and copies, no carriage pointer: the order may have been replaced in the meantime
  // and is looked up again.
  const auto refused = [boardId, carbinId, taken] {
    EntityParam p;
    p.WithoutAnim().AddAnyWay();
    if (!taken.empty()) EntityManager::Instance().Do(taken, p);
    if (auto old = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false); old && old->data)
      old->data->completedCabin.erase(std::to_string(carbinId));  // a carriage listed counts as loaded
  };
  const auto done = [this, boardId, visiting, reward, refused](const std::any& ack) {
    const auto* a = std::any_cast<CommitOrderTrainAck>(&ack);
    if (!a) return;
    auto& proxy = TrainOrderProxy::Automatic();
    // The request succeeded, but state "2" says the load itself was not accepted.
    if (a->orderTrainVo.state == "2") {
      // Refused (loaded meanwhile): the server's order replaces the mirror.
      ShowDialog(UIText::GetTextByConfigId("trainOrders_hint_complete"));
      // Undone before the server's order is read in, so that order has the last word on the loaded
      // marks.
      refused();
      proxy.ParseOrderInfo(a->orderTrainVo.orderTrain);
    } else {
      TrainApply(reward);
      // Order id 0 means the answer carries no order; the local one then stays.
      if (a->orderTrainVo.orderTrain.orderId != 0) proxy.ParseOrderInfo(a->orderTrainVo.orderTrain);
      MapFeedback::Play(Sound::UI_LoadingDown);
    }
    // Called after every own load, but StartTrain returns without effect unless all carriages are
    // loaded. It runs after the parse, which may have reset the return time of a trip already
    // started.
    if (!visiting) StartTrain(boardId);
    Refresh(boardId);
  };
  if (visiting) {
    // In a visit Automatic gives the owner of the town, while AppData::USER_ID is the helper.
    const int owner = UserDataManager::Automatic().user ? UserDataManager::Automatic().user->userId : 0;
    auto r = MakeRequest<HelpCommitOrderTrainReq>(c, t, AppData::USER_ID, owner, t->slot(), t->config->orderId,
                                                  carbinId, TrainHandlerNow());
    // This form hands over the failure itself, so the handled codes can be marked with f.handle
    // and get their own dialog here.
    r->DoWithFailHandle(done, [this, boardId, refused](FailResponse& f) {
      refused();
      Refresh(boardId);
      if (f.code == 20358 || f.code == 20366) {
        // The visited train has gone: the server says why, and the train leaves the station.
        f.handle = true;
        // The text comes from the server and is escaped, so that brackets in it are shown and not
        // read as markup.
        ShowDialog(engine::ui::EscapeMarkup(f.msg));
        if (auto gone = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false); gone && gone->data) {
          // The stay ends now, so the station window no longer shows time left for this train.
          gone->data->leftTime = 0;
          gone->carbinInfo.reset();
        }
        // The countdown of the stay would otherwise run out later and send the train off a second
        // time.
        StopTrainTimers(boardId);
        if (UIModule::Instance().IsOpen("TrainStationPanel")) UIModule::Instance().CloseWindow("TrainStationPanel");
        TrainCtrllerProxy::TrainStateLeavingAnimation(boardId);
      } else if (f.code == 20360) {
        // Someone else was faster with this carriage. The train is still there, so the window
        // stays open and the refresh above has already redrawn it.
        f.handle = true;
        ShowDialog(UIText::GetTextByConfigId("trainOrders_hint_complete"));
      }
    });
  } else {
    auto r = MakeRequest<CommitOrderTrainReq>(c, t, AppData::USER_ID, t->slot(), t->config->orderId, carbinId, TrainHandlerNow(), bought);
    r->Do(done, [boardId, refused](int, const std::string&) {
      refused();
      Refresh(boardId);
    });
  }
  // The carriage on the map is filled without waiting for the answer; there may be no train object
  // to fill.
  if (TrainCtrller* train = TrainCtrllerProxy::GetTrain(boardId)) train->Fill(carbinId);
  Refresh(boardId);
  // The last carriage sends the own train off at once; a visitor's load only ends its countdowns.
  if (t->isOk()) {
    if (visiting) StopTrainTimers(boardId);
    else TrainLeavingEvent(boardId);
  }
  return "";
}

// Starts the reward trip of a fully loaded train. The load answer and the end of the departure
// both call this, in either order, and started_ lets just the first of them send the request.
std::string TrainOrderHandler::StartTrain(int boardId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  if (t->trainState() != TrainState::ArrivingLoadComplete) return std::string("the train is ") + TrainStateName(t->trainState());
  // Board, order and arrival make the key, for example "16020002/7/1000". The next order on the
  // same board gets another key and can start its own trip.
  const std::string key = std::to_string(boardId) + "/" + std::to_string(t->data->orderId) + "/" +
                          std::to_string(t->data->arriveTime);
  if (auto it = started_.find(key); it != started_.end()) {
    // The load answer parsed after the departure brings the order as the server held it before
    // the start: the trip keeps its return time, or the train would wait for ever.
    t->data->rewardBackTime = it->second;
    Refresh(boardId);
    return "the trip is started";
  }
  // The order holds a point in time, the config a duration: started at second 1000 with 3600 to
  // go, the train is back at 4600.
  t->data->rewardBackTime = static_cast<std::int32_t>(TrainHandlerNow() + t->config->rewardBackTime);
  // The return time is kept beside the order because a later parse can overwrite it there.
  started_.emplace(key, t->data->rewardBackTime);
  const int user = UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : AppData::USER_ID;
  auto r = MakeRequest<Request>("order.startTrain", Json::array({user, t->config->orderType, t->config->orderId,
                                                                      static_cast<long long>(TrainHandlerNow())}));
  r->SetImmediate(true);
  r->Do(
      [this, boardId, key](const std::any& ack) {
        AdoptServersReturn(boardId, key, ack);
        ReportTrainMission(ack);
      },
      ServiceFail{});
  // No countdown is started here. That happens in DepartureEnded, once the train has driven off.
  Refresh(boardId);
  return "";
}

void TrainOrderHandler::AdoptServersReturn(int boardId, const std::string& key, const std::any& ack) {
  // The server started the trip by its own clock: when its return time is later than the one
  // counted here (this client's second ran behind the server's), the train waits for it, since
  // a claim before it is refused.
  const Json* answer = std::any_cast<Json>(&ack);
  // Answers without an order or without a whole-number time leave the local return time in force.
  if (!answer || !answer->is_object() || !answer->contains("orderTrain")) return;
  const Json& back = (*answer)["orderTrain"]["rewardBackTime"];
  if (!back.is_number_integer()) return;
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  auto started = started_.find(key);
  // By now the order may have been replaced, or the trip skipped, which changes its return time.
  // Only a trip that still has the time noted at its start is adjusted.
  if (!t || !t->data || started == started_.end() || started->second != t->data->rewardBackTime) return;
  const auto serverBack = back.get<std::int64_t>();
  // Only a later time is taken. Counted 4600 against the server's 4603 becomes 4603, while 4598
  // changes nothing.
  if (serverBack <= t->data->rewardBackTime || t->trainState() != TrainState::ArrivingWaitingReward) return;
  t->data->rewardBackTime = static_cast<std::int32_t>(serverBack);
  // The note must match the order again, or StartTrain would later restore the earlier time.
  started->second = t->data->rewardBackTime;
  // CheckTrainTimers leaves a running countdown as it is, so the old one has to be stopped before
  // the new end can count.
  StopTrainTimers(boardId);
  CheckTrainTimers(t);
  Refresh(boardId);
}

// Ends the running wait for diamonds, either the arrival or the return trip. It changes the times
// first and then brings the train in as if its countdown had run out.
std::string TrainOrderHandler::Skip(int boardId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  const TrainState s = t->trainState();
  int kind = 0;
  std::int64_t left = 0;
  const SpeedupConfigInfo* tiers = nullptr;
  if (s == TrainState::Preview) {
    kind = 1;
    left = t->data->arriveTime - TrainHandlerNow();
    tiers = t->skipTrainArrive;
  } else if (s == TrainState::ArrivingWaitingReward) {
    kind = 2;
    left = t->data->rewardBackTime - TrainHandlerNow();
    tiers = t->skipTrainAward;
  } else {
    return std::string("nothing to skip: the train is ") + TrainStateName(s);
  }
  const int cost = tiers ? tiers->GetCost(left) : 0;
  // A negative cost means there is no price for this wait, so it cannot be skipped. A cost of 0 is
  // a free skip and goes on without the stock check.
  if (cost < 0) return "no price";
  EntityData gem("0741010000001", cost);
  EntityParam check;
  check.WithoutAnim();
  if (cost > 0 && !EntityManager::Instance().Check(gem, check)) {
    DataHooks::OpenDiamondStore();
    return "not enough diamonds";
  }
  if (cost > 0) TrainApply({gem});
  if (kind == 1) {
    // Both times move by the same amount, so the stay keeps its length. At second 440, arrival 500
    // and departure 900 become 440 and 840, still 400 seconds apart.
    t->data->arriveTime -= static_cast<std::int32_t>(left);
    t->data->leftTime -= static_cast<std::int32_t>(left);
  } else {
    t->data->rewardBackTime = static_cast<std::int32_t>(TrainHandlerNow());
  }
  // The cost is passed a second time as paidGems, so a refusal returns exactly what was taken
  // above.
  SendTakingMoney("order.skipTrainCooldown", Json::array({AppData::USER_ID, t->slot(), kind, t->config->orderId, cost,
                                                         static_cast<long long>(TrainHandlerNow())}), cost);
  // Otherwise the countdown to the old time would end later and bring the train in again.
  StopTrainTimers(boardId);
  Refresh(boardId);
  Messenger::Broadcast(TrainOrderEvent::TrainArrivingAnimationUI, {boardId});
  TrainArriving(boardId);
  MapFeedback::Play(Sound::Sound_SpeedUp);
  return "";
}

// Hands out the reward of one carriage of a returned train. Here the reward is given before the
// server answers, unlike in LoadCarbin.
std::string TrainOrderHandler::Claim(int boardId, int carbinId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  if (t->trainState() != TrainState::Reward) return std::string("the train is ") + TrainStateName(t->trainState());
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c) return "no such carriage";
  if (c->isClaimedReward()) return "claimed already";
  // The returned reward of carriage k is entry k - 1; the depot must have room for it.
  if (!t->allRewards || carbinId < 1 || carbinId - 1 >= static_cast<int>(t->allRewards->size()))
    return "no reward for this carriage";
  const EntityData& reward = (*t->allRewards)[static_cast<std::size_t>(carbinId - 1)];
  if (!EntityManager::Instance().Check(reward, EntityParam{})) return "the depot is full";
  TrainApply({reward});
  // The mark is set before the refresh and before the state is read at the end, where the last
  // claim turns the train to RewardComplete.
  t->data->claimedReward[c->key()] = static_cast<std::int32_t>(TrainHandlerNow());
  auto r = MakeRequest<Request>("order.claimTrainReward", Json::array({AppData::USER_ID, t->slot(), t->config->orderId,
                                                                            carbinId, static_cast<long long>(TrainHandlerNow())}));
  r->SetImmediate(true);
  // The mission counts once the server has answered, not with the tap.
  r->Do(ReportTrainMission, ServiceFail{});
  Messenger::Broadcast(TrainOrderEvent::ClaimOrderRewardNotifyTrain, {c});
  Refresh(boardId);
  // The emptied train leaves; the end of its departure asks for the next order.
  if (t->trainState() == TrainState::RewardComplete) TrainLeavingEvent(boardId);
  return "";
}

std::string TrainOrderHandler::AskHelp(int boardId, int carbinId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c || c->isComplete() || t->trainState() != TrainState::ArrivingWaitingLoad) return "no help to ask";
  // Marked locally first, so the refresh below already shows the carriage as waiting for friends.
  t->data->needHelpCabin[c->key()] = carbinId;
  SendTakingMoney("order.setNeedHelpOrder", Json::array({AppData::USER_ID, t->config->orderType, t->config->orderId,
                                                         carbinId, static_cast<long long>(TrainHandlerNow())}));
  Refresh(boardId);
  return "";
}

void TrainOrderHandler::BuyBoxMaterial(int boardId, int carbinId) {
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
  TrainCarbinInfo* c = t ? t->Carbin(carbinId) : nullptr;
  if (!c || t->trainState() == TrainState::Leave) return;
  const std::vector<int> missing = MissingMaterialPairs(c->costEntity);
  if (missing.empty()) {
    // Goods may have come in since the tip was drawn; nothing has to be bought then and the
    // carriage is loaded directly.
    LoadCarbin(boardId, carbinId, 0);
    return;
  }
  auto buy = std::make_shared<BuyMaterial>();
  // The purchase can take a while, so ids are captured and no carriage pointer. LoadCarbin finds
  // the order again and repeats all its checks; the 1 tells the server that goods were bought.
  buy->SetCallBacks([this, boardId, carbinId](const Values&) { LoadCarbin(boardId, carbinId, 1); }, nullptr);
  buy->OpenBuyMaterialWindow(missing, 0);
}

namespace {
// The names must be the same wherever a timer is started, looked for or destroyed: 16020003 with
// "TrainOrderTimer" gives "LuxuryTrainOrderTimer".
std::string TimerName(int boardId, const char* what) {
  return std::string(boardId == 16020002 ? "Normal" : "Luxury") + what;
}
}  // namespace

std::string TrainOrderHandler::TrainArriveTimer(int boardId) { return TimerName(boardId, "TrainArriveTimer"); }
std::string TrainOrderHandler::TrainOrderTimer(int boardId) { return TimerName(boardId, "TrainOrderTimer"); }
std::string TrainOrderHandler::TrainRewardArriveTimer(int boardId) { return TimerName(boardId, "TrainRewardArriveTimer"); }

// Starts the one countdown that the train's state calls for. It can be called at any time: a state
// without a wait or a countdown already running changes nothing.
void TrainOrderHandler::CheckTrainTimers(const TrainOrderPtr& info) {
  if (!info || !info->data) return;
  const int board = info->boardId();
  std::string name;
  std::int64_t until = 0;
  std::function<void()> end;
  // The train arrives at the station, from its preview or back with its reward.
  const std::function<void()> arrives = [this, board] {
    StopTrainTimers(board);
    Refresh(board);
    Messenger::Broadcast(TrainOrderEvent::TrainArrivingAnimationUI, {board});
    TrainArriving(board);
  };
  switch (info->trainState()) {
    case TrainState::Preview:
      name = TrainArriveTimer(board);
      until = info->data->arriveTime;
      end = arrives;
      break;
    case TrainState::ArrivingWaitingLoad:
      name = TrainOrderTimer(board);
      until = info->data->leftTime;
      // The stay is over, loaded or not. What becomes of the order is decided in DepartureEnded.
      end = [this, board] { TrainLeavingEvent(board); };
      break;
    case TrainState::ArrivingWaitingReward:
      name = TrainRewardArriveTimer(board);
      until = info->data->rewardBackTime;
      end = arrives;
      break;
    default:
      return;
  }
  // A running countdown of the name keeps its seconds and its one end step.
  if (TimerWrap::Instance().HaveTimer(name)) return;
  // A moment already past counts as 0 seconds, so an end at 900 seen at 905 gives no negative
  // duration.
  TimerWrap::Instance()
      .ListenToTimer(name, nullptr, TimerWrap::EndDelegate([end](const Values*) { end(); }),
                     static_cast<int>(std::max<std::int64_t>(0, until - TrainHandlerNow())), false, 0)
      .SetCallBackParam({info});
}

// All three names are cleared, because the state may have changed since the countdown began and no
// longer tells which one is running.
void TrainOrderHandler::StopTrainTimers(int boardId) {
  for (const std::string& name : {TrainArriveTimer(boardId), TrainOrderTimer(boardId), TrainRewardArriveTimer(boardId)})
    TimerWrap::Instance().DestroyTimer(name);
}

// With a train on the map, the end of its run comes back as TrainArrivingFlushTrainOrder, which
// leads to ArrivalEnded.
void TrainOrderHandler::TrainArriving(int boardId, bool animate) {
  if (animate) Messenger::Broadcast(TrainOrderEvent::TrainArrivingAnimation, {boardId});
  else Messenger::Broadcast(TrainOrderEvent::TrainArrivingAnimation, {boardId, false});
  // Without a train on the map (no finished station) nothing runs: the arrival ends at once.
  if (!TrainCtrllerProxy::GetTrain(boardId)) ArrivalEnded(boardId);
}

// The counterpart of TrainArriving: a train on the map reports its end through
// TrainLeavingFlushTrainOrder, and without one DepartureEnded follows directly.
void TrainOrderHandler::TrainLeavingEvent(int boardId) {
  StopTrainTimers(boardId);
  Messenger::Broadcast(TrainOrderEvent::TrainLeavingAnimation, {boardId});
  Messenger::Broadcast(TrainOrderEvent::TrainLeavingAnimationUI, {boardId});
  if (!TrainCtrllerProxy::GetTrain(boardId)) DepartureEnded(boardId);
}

void TrainOrderHandler::ArrivalEnded(int boardId) {
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, true);
  if (!t) return;
  // This must come before the refresh, since the window does not redraw a train that is still
  // marked as moving.
  t->IsMove = false;
  Messenger::Broadcast(TrainOrderEvent::TrainSetDatas, {t});
  CheckTrainTimers(t);
  Refresh(boardId);
}

// Decides what follows a departure: an ended order asks for the next one, a loaded train starts
// its trip, and any other state just gets its countdown.
void TrainOrderHandler::DepartureEnded(int boardId) {
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, true);
  if (!t) return;
  t->IsMove = false;
  const TrainState s = t->trainState();
  if (s == TrainState::Leave || s == TrainState::RewardComplete) {
    // One flush per order that ended: a refused one is not repeated at every report.
    if (!TrainVisiting() && t->data) {
      const std::string key = std::to_string(boardId) + "/" + std::to_string(t->data->orderId) + "/" +
                              std::to_string(t->data->arriveTime);
      // insert reports true only for a key not seen before, so a second report of the same
      // departure sends no further request.
      if (flushed_.insert(key).second) FlushTrain(boardId);
    }
    Refresh(boardId);
    return;
  }
  // A loaded train whose load answer has not come yet starts its trip now (once either way).
  if (s == TrainState::ArrivingLoadComplete && !TrainVisiting()) {
    // If the load answer was quicker, the trip is already under way, the state is no longer
    // ArrivingLoadComplete and this branch is skipped.
    StartTrain(boardId);
    // A train still standing at the station (loaded by friends meanwhile) leaves now.
    TrainCtrller* train = TrainCtrllerProxy::GetTrain(boardId);
    // Visible but not running means the train has not driven off yet. When its run ends, this
    // method is entered again with the trip started and goes on to the countdown below.
    if (train && train->object().IsActiveInHierarchy() && !train->running()) {
      TrainLeavingEvent(boardId);
      return;
    }
  }
  // After a started trip this is the countdown to the return; the state is read anew, not taken
  // from s.
  CheckTrainTimers(t);
  Refresh(boardId);
}
