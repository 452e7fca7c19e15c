#include "src/orders/train_order_handler.h"

#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/orders/train/train_requests.h"
#include "src/ui/window/ui_module.h"

TrainOrderHandler* TrainOrderHandler::I = nullptr;

namespace {
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
constexpr int kBoards[] = {16020002, 16020003};

bool Visiting() { return DataManager::Mode() == GameMode::Other; }

void Refresh() {
  Messenger::Broadcast(TrainOrderEvent::TrainSetDatas);
  if (UIModule::Instance().IsOpen("TrainStationPanel")) UIModule::Instance().CallInterface("TrainStationPanel", "Refresh");
}

// The mission condition FinishTrainOrder, reported once per answered trip start or claim.
void ReportTrainMission(const std::any&) {
  if (auto& report = DataHooks::Get().reportCondition) report(1400, 1, 2.0f);
}

void Apply(const std::vector<EntityData>& list) {
  if (list.empty()) return;
  EntityParam p;
  p.WithoutAnim();
  EntityManager::Instance().Do(list, p);
}

// Sends a change whose answer carries the player's purse, which is taken as the server has it.
void SendTakingMoney(const std::string& command, Json params) {
  auto r = std::make_shared<Request>(command, std::move(params));
  r->Do(
      [](const std::any& ack) {
        if (const Json* answer = std::any_cast<Json>(&ack)) TakeServerMoney(*answer);
      },
      ServiceFail{});
}
}  // namespace

TrainOrderHandler::TrainOrderHandler() {
  I = this;
  RegistEvent<TrainOrderEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

TrainOrderHandler::~TrainOrderHandler() {
  if (I == this) I = nullptr;
}

void TrainOrderHandler::handler(const std::string& e, const Values& p) {
  auto intArg = [&p](std::size_t i) {
    const int* v = p.size() > i ? std::any_cast<int>(&p[i]) : nullptr;
    return v ? *v : 0;
  };
  if (e == TrainOrderEvent::TrainOrderInitEnd) {
    if (!Visiting()) FlushIdleTrains();
  } else if (e == TrainOrderEvent::OpenTrainStation) {
    UIModule::Instance().OpenWindow("TrainStationPanel");
    // In the own town the window asks for the server's current trains.
    if (!Visiting() && DataManager::Available()) {
      auto r = std::make_shared<GetTrainOrderVoReq>(AppData::USER_ID, AppData::USER_ID);
      r->Do(
          [](const std::any& ack) {
            const auto* trains = std::any_cast<std::map<std::string, Vo::OrderTrain>>(&ack);
            if (!trains || Visiting()) return;
            for (const auto& [key, t] : *trains) TrainOrderProxy::Instance().ParseOrderInfo(t);
            Refresh();
          },
          ServiceFail{});
    }
  } else if (e == TrainOrderEvent::TrainLeavingFlushTrainOrder) {
    // One flush per order that ended: a refused one is not repeated every frame.
    auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(intArg(0), false);
    if (!Visiting() && t && t->data) {
      const std::string key = std::to_string(intArg(0)) + "/" + std::to_string(t->data->orderId) + "/" +
                              std::to_string(t->data->arriveTime);
      if (flushed_.insert(key).second) FlushTrain(intArg(0));
    }
  } else if (e == GameEnterEvent::LoginSuccess) {
    auto& users = UserDataManager::Automatic();
    const auto listener = Delegate<const UserExpChangedData&>::Bind(this, &TrainOrderHandler::OnExpChanged);
    users.OnUserExpChangedCallback.Remove(listener);
    const GameMode* mode = p.empty() ? nullptr : std::any_cast<GameMode>(&p[0]);
    if (!mode || *mode == GameMode::Self) users.OnUserExpChangedCallback.Add(listener);
  } else if (e == TrainOrderEvent::FullFillOneBox) {
    LoadCarbin(intArg(0), intArg(1));
  } else if (e == TrainOrderEvent::SkipTrainCoolDown) {
    Skip(intArg(0));
  } else if (e == TrainOrderEvent::ClaimTrainReward) {
    Claim(intArg(0), intArg(1));
  } else if (e == TrainOrderEvent::AskFriendHelp) {
    AskHelp(intArg(0), intArg(1));
  }
}

void TrainOrderHandler::OnExpChanged(const UserExpChangedData& d) {
  // A level that unlocks a train brings its first order.
  if (d.oldLevel < d.newLevel && !Visiting()) FlushIdleTrains();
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
    const TrainState s = t->trainState();
    if (s == TrainState::UnLock || s == TrainState::Leave || s == TrainState::RewardComplete) FlushTrain(id);
  }
}

std::string TrainOrderHandler::FlushTrain(int boardId) {
  auto& proxy = TrainOrderProxy::Instance();
  bool& can = boardId == 16020003 ? proxy.CanLuxuryFlush : proxy.CanNormalFlush;
  if (!can) return "a flush is under way";
  auto t = proxy.GetTrainOrderInfoByBoardId(boardId, true);
  if (!t) return "no such train";
  can = false;
  const int user = UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : AppData::USER_ID;
  auto r = std::make_shared<Request>("order.flushTrainOrder", Json::array({user, t->slot(), static_cast<long long>(Now())}));
  r->SetImmediate(true);
  r->Do([this, boardId](const std::any& ack) {
        if (const Json* j = std::any_cast<Json>(&ack)) OnFlushed(boardId, *j);
      },
      [boardId](int, const std::string&) {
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
  if (!t) {
    engine::Log::Warning("order.flushTrainOrder: answer left out: " + why);
    return;
  }
  if (t->orderId == 0) return;  // no order for this board yet
  proxy.ParseOrderInfo(*t);
  Messenger::Broadcast(TrainOrderEvent::FlushTrainOrderInfoSuccess, {boardId});
  Refresh();
}

std::string TrainOrderHandler::LoadCarbin(int boardId, int carbinId) {
  const bool visiting = Visiting();
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c) return "no such carriage";
  if (t->trainState() != TrainState::ArrivingWaitingLoad) return std::string("the train is ") + TrainStateName(t->trainState());
  if (c->isComplete()) return "the carriage is loaded";
  if (visiting && !c->isAskedFriend()) return "no help was asked for this carriage";
  if (!c->isOk()) {
    MapFeedback::Toast("order_goods_missing");
    return "missing goods";
  }
  Apply(c->costEntity);
  Apply(c->rewardEntity);
  t->data->completedCabin[c->key()] = visiting ? 2 : 1;
  const auto done = [this, boardId, visiting](const std::any& ack) {
    const auto* a = std::any_cast<CommitOrderTrainAck>(&ack);
    if (!a) return;
    if (a->orderTrainVo.state == "2") {
      // Refused: the server's order replaces the mirror.
      TrainOrderProxy::Automatic().ParseOrderInfo(a->orderTrainVo.orderTrain);
    } else if (a->orderTrainVo.orderTrain.orderId != 0) {
      TrainOrderProxy::Automatic().ParseOrderInfo(a->orderTrainVo.orderTrain);
    }
    if (!visiting) StartTrain(boardId);
    Refresh();
  };
  if (visiting) {
    const int owner = UserDataManager::Automatic().user ? UserDataManager::Automatic().user->userId : 0;
    auto r = std::make_shared<HelpCommitOrderTrainReq>(c, t, AppData::USER_ID, owner, t->slot(), t->config->orderId,
                                                       carbinId, Now());
    r->DoWithFailHandle(done, [](FailResponse& f) {
      if (f.code == 20358 || f.code == 20360 || f.code == 20366) {
        f.handle = true;
        MapFeedback::Toast("error_" + std::to_string(f.code));
      }
    });
  } else {
    auto r = std::make_shared<CommitOrderTrainReq>(c, t, AppData::USER_ID, t->slot(), t->config->orderId, carbinId, Now(), 0);
    r->Do(done, ServiceFail{});
  }
  Refresh();
  return "";
}

std::string TrainOrderHandler::StartTrain(int boardId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  if (t->trainState() != TrainState::ArrivingLoadComplete) return std::string("the train is ") + TrainStateName(t->trainState());
  const std::string key = std::to_string(boardId) + "/" + std::to_string(t->data->orderId) + "/" +
                          std::to_string(t->data->arriveTime);
  if (!started_.insert(key).second) return "the trip is started";
  t->data->rewardBackTime = static_cast<std::int32_t>(Now() + t->config->rewardBackTime);
  const int user = UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : AppData::USER_ID;
  auto r = std::make_shared<Request>("order.startTrain", Json::array({user, t->config->orderType, t->config->orderId,
                                                                      static_cast<long long>(Now())}));
  r->SetImmediate(true);
  r->Do(ReportTrainMission, ServiceFail{});
  Messenger::Broadcast(TrainOrderEvent::TrainLeavingAnimation, {boardId});
  Refresh();
  return "";
}

std::string TrainOrderHandler::Skip(int boardId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  const TrainState s = t->trainState();
  int kind = 0;
  std::int64_t left = 0;
  const SpeedupConfigInfo* tiers = nullptr;
  if (s == TrainState::Preview) {
    kind = 1;
    left = t->data->arriveTime - Now();
    tiers = t->skipTrainArrive;
  } else if (s == TrainState::ArrivingWaitingReward) {
    kind = 2;
    left = t->data->rewardBackTime - Now();
    tiers = t->skipTrainAward;
  } else {
    return std::string("nothing to skip: the train is ") + TrainStateName(s);
  }
  const int cost = tiers ? tiers->GetCost(left) : 0;
  if (cost < 0) return "no price";
  EntityData gem("0741010000001", cost);
  EntityParam check;
  check.WithoutAnim();
  if (cost > 0 && !EntityManager::Instance().Check(gem, check)) {
    MapFeedback::Toast("common_hint_noDiamond");
    return "not enough diamonds";
  }
  if (cost > 0) Apply({gem});
  if (kind == 1) {
    t->data->arriveTime -= static_cast<std::int32_t>(left);
    t->data->leftTime -= static_cast<std::int32_t>(left);
  } else {
    t->data->rewardBackTime = static_cast<std::int32_t>(Now());
  }
  SendTakingMoney("order.skipTrainCooldown", Json::array({AppData::USER_ID, t->slot(), kind, t->config->orderId, cost,
                                                         static_cast<long long>(Now())}));
  Refresh();
  return "";
}

std::string TrainOrderHandler::Claim(int boardId, int carbinId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  if (t->trainState() != TrainState::Reward) return std::string("the train is ") + TrainStateName(t->trainState());
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c) return "no such carriage";
  if (c->isClaimedReward()) return "claimed already";
  // The returned reward of carriage k is entry k - 1.
  if (t->allRewards && carbinId >= 1 && carbinId - 1 < static_cast<int>(t->allRewards->size()))
    Apply({(*t->allRewards)[static_cast<std::size_t>(carbinId - 1)]});
  t->data->claimedReward[c->key()] = static_cast<std::int32_t>(Now());
  auto r = std::make_shared<Request>("order.claimTrainReward", Json::array({AppData::USER_ID, t->slot(), t->config->orderId,
                                                                            carbinId, static_cast<long long>(Now())}));
  r->SetImmediate(true);
  r->Do(ReportTrainMission, ServiceFail{});
  if (t->trainState() == TrainState::RewardComplete) FlushTrain(boardId);
  Refresh();
  return "";
}

std::string TrainOrderHandler::AskHelp(int boardId, int carbinId) {
  auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(boardId, false);
  if (!t || !t->data || !t->config) return "no train order";
  TrainCarbinInfo* c = t->Carbin(carbinId);
  if (!c || c->isComplete() || t->trainState() != TrainState::ArrivingWaitingLoad) return "no help to ask";
  t->data->needHelpCabin[c->key()] = carbinId;
  SendTakingMoney("order.setNeedHelpOrder", Json::array({AppData::USER_ID, t->config->orderType, t->config->orderId,
                                                         carbinId, static_cast<long long>(Now())}));
  Refresh();
  return "";
}
