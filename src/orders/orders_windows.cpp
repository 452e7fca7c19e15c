#include "src/orders/orders_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/order_handler.h"
#include "src/orders/orders_map.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train_order_handler.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

namespace {
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
std::string T(const std::string& id) { return UIText::GetTextByConfigId(id); }

std::string ItemName(const EntityData& e) {
  if (e.itemDefId == 11000001) return T("currency_coins");
  if (e.itemDefId == 10000001) return T("currency_diamonds");
  if (e.itemDefId == 14000001) return T("currency_exp");
  if (e.itemInfo && e.itemInfo->itemDef) return T(e.itemInfo->itemDef->name);
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(e.itemDefId);
  if (info && info->itemDef) return T(info->itemDef->name);
  return T("item_" + std::to_string(e.itemDefId) + "_name");
}
}  // namespace

std::string EntitiesText(const std::vector<EntityData>& list) {
  std::string out;
  for (const EntityData& e : list) {
    if (!out.empty()) out += ", ";
    out += ItemName(e) + " x" + std::to_string(e.count());
  }
  return out;
}

// ---- OrderPanel ----
void OrderPanel::InitPanel() {
  UIBasePanel::InitPanel();
  for (int i = 0; i < kRows; ++i) {
    const std::string row = "Bkgnd/Slot" + std::to_string(i);
    OnClick(this, object().Find(row + "/DeliverBtn"), [i](OrderPanel* w) { w->Deliver(i); });
    OnClick(this, object().Find(row + "/TearBtn"), [i](OrderPanel* w) { w->Tear(i); });
    OnClick(this, object().Find(row + "/SkipBtn"), [i](OrderPanel* w) { w->Skip(i); });
    SetLabelText(&object(), row + "/DeliverBtn/Label", T("order_button_deliver"));
    SetLabelText(&object(), row + "/TearBtn/Label", T("order_button_tear"));
  }
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](OrderPanel*) { UIModule::Instance().CloseWindow("OrderPanel"); });
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", T("common_button_close"));
  RegisterInterface("SelectOrder", [this](const Values&) { Refresh(); });
  RegisterInterface("FlashPositionOrder", [this](const Values&) { Refresh(); });
  RegisterInterface("SuccessFinishOrder", [this](const Values&) { Refresh(); });
}

void OrderPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  board = nullptr;
  if (!param.empty())
    if (auto* const* b = std::any_cast<OrderBoardInfo*>(&param[0])) board = *b;
  Refresh();
}

void OrderPanel::Update() {
  if (Now() != shownSecond_) Refresh();
}

void OrderPanel::Refresh() {
  shownSecond_ = Now();
  engine::Object* root = &object();
  SetLabelText(root, "Bkgnd/Title", board ? T(board->boardConfig.orderBorderTitle) : "");
  SetLabelText(root, "Bkgnd/Truck", TruckText() == "truck idle" ? T("order_truck_idle")
                               : OrderHandler::I && OrderHandler::I->CanHarvestReward() ? T("order_truck_back")
                                                                                         : T("order_truck_away"));
  const bool bonus = board && !board->orders.empty() && board->orders.front()->isBonusNow();
  SetLabelText(root, "Bkgnd/Bonus", bonus ? T("order_bonus_now") : "");
  const bool truckBusy = board && board->TrackArriveTime > 0;
  for (int i = 0; i < kRows; ++i) {
    const std::string row = "Bkgnd/Slot" + std::to_string(i);
    NormalOrderPtr o = board && i < static_cast<int>(board->orders.size()) ? board->orders[static_cast<std::size_t>(i)] : nullptr;
    SetPathActive(root, row, o != nullptr);
    if (!o) continue;
    SetLabelText(root, row + "/Title", o->orderConfig ? T(o->orderConfig->title) : "");
    SetLabelText(root, row + "/Needs", T("order_needs") + " " + EntitiesText(o->needMaterialEntitys));
    SetLabelText(root, row + "/Rewards", T("order_rewards") + " " + EntitiesText(o->clientCompleteRewardEntitys()));
    const bool cooling = o->isCoolDown();
    SetLabelText(root, row + "/State",
            cooling ? engine::Format(T("order_cooling"), std::to_string(o->coolSecondsLeft()))
                    : (o->isMaterialFull() ? T("order_ready") : T("order_missing")));
    SetPathActive(root, row + "/DeliverBtn", !cooling && !truckBusy && !o->isInSendingMsg);
    SetPathActive(root, row + "/TearBtn", !cooling && !o->isInSendingMsg);
    SetPathActive(root, row + "/SkipBtn", cooling);
    SetLabelText(root, row + "/SkipBtn/Label", engine::Format(T("order_button_skip"), std::to_string(o->coolCost())));
  }
}

void OrderPanel::Deliver(int row) {
  if (!board || row >= static_cast<int>(board->orders.size())) return;
  Messenger::Broadcast(OrderEvent::sFinishOrder, {board->orders[static_cast<std::size_t>(row)]});
  if (UIModule::Instance().IsOpen("OrderPanel")) Refresh();
}

void OrderPanel::Tear(int row) {
  if (!board || row >= static_cast<int>(board->orders.size())) return;
  Messenger::Broadcast(OrderEvent::sTearOrder, {board->orders[static_cast<std::size_t>(row)]});
  Refresh();
}

void OrderPanel::Skip(int row) {
  if (!board || row >= static_cast<int>(board->orders.size())) return;
  NormalOrderPtr o = board->orders[static_cast<std::size_t>(row)];
  if (!o->isCoolDown()) return;
  const int cost = o->coolCost();
  // Without a speed-up row there is no price to pay.
  if (cost < 0) return;
  EntityData gem("0741010000001", cost);
  EntityParam check;
  check.WithoutAnim();
  if (cost > 0 && !EntityManager::Instance().Check(gem, check)) {
    MapFeedback::Toast("common_hint_noDiamond");
    return;
  }
  if (cost > 0) EntityManager::Instance().Do(gem, check);
  Messenger::Broadcast(OrderEvent::sSkipCoolDown, {o});
  Refresh();
}

// ---- FirstOrderCompletePanel ----
void FirstOrderCompletePanel::InitPanel() {
  UIBasePanel::InitPanel();
  SetLabelText(&object(), "Bkgnd/Title", T("order_first_title"));
  SetLabelText(&object(), "Bkgnd/Text", T("order_first_text"));
  SetLabelText(&object(), "Bkgnd/OkBtn/Label", T("common_button_ok"));
  OnClick(this, object().Find("Bkgnd/OkBtn"), [](FirstOrderCompletePanel*) {
    OrderProxy::Instance().SetFirstCompletion(true);
    auto r = std::make_shared<Request>("order.doneFirst", Json::array({AppData::USER_ID, static_cast<long long>(Now())}));
    r->Do(ServiceSuccess{}, ServiceFail{});
    UIModule::Instance().CloseWindow("FirstOrderCompletePanel");
  });
}

void FirstOrderCompletePanel::OnOpen(const Values& param) { UIBasePanel::OnOpen(param); }

// ---- TrainStationPanel ----
namespace {
const char* const kTrains[] = {"NormalTrain", "LuxuryTrain"};
const int kBoards[] = {16020002, 16020003};
}  // namespace

void TrainStationPanel::InitPanel() {
  UIBasePanel::InitPanel();
  SetLabelText(&object(), "Bkgnd/Title", T("train_station_title"));
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](TrainStationPanel*) { UIModule::Instance().CloseWindow("TrainStationPanel"); });
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", T("common_button_close"));
  for (int t = 0; t < 2; ++t) {
    const std::string base = std::string("Bkgnd/") + kTrains[t];
    const int board = kBoards[t];
    SetLabelText(&object(), base + "/Name", T(t == 0 ? "train_normal_name" : "train_luxury_name"));
    OnClick(this, object().Find(base + "/SkipBtn"), [board](TrainStationPanel* w) {
      if (TrainOrderHandler::I) TrainOrderHandler::I->Skip(board);
      w->Refresh();
    });
    for (int c = 1; c <= 3; ++c) {
      const std::string cell = base + "/Cell" + std::to_string(c);
      OnClick(this, object().Find(cell + "/LoadBtn"), [board, c](TrainStationPanel* w) {
        if (TrainOrderHandler::I) {
          const std::string why = TrainOrderHandler::I->LoadCarbin(board, c);
          if (!why.empty()) engine::Log::Info("TrainStationPanel: load refused: " + why);
        }
        w->Refresh();
      });
      OnClick(this, object().Find(cell + "/ClaimBtn"), [board, c](TrainStationPanel* w) {
        if (TrainOrderHandler::I) TrainOrderHandler::I->Claim(board, c);
        w->Refresh();
      });
      OnClick(this, object().Find(cell + "/HelpBtn"), [board, c](TrainStationPanel* w) {
        if (TrainOrderHandler::I) TrainOrderHandler::I->AskHelp(board, c);
        w->Refresh();
      });
      SetLabelText(&object(), cell + "/LoadBtn/Label", T("train_button_load"));
      SetLabelText(&object(), cell + "/ClaimBtn/Label", T("train_button_claim"));
      SetLabelText(&object(), cell + "/HelpBtn/Label", T("train_button_help"));
    }
  }
  RegisterInterface("Refresh", [this](const Values&) { Refresh(); });
}

void TrainStationPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  Refresh();
}

void TrainStationPanel::Update() {
  if (Now() != shownSecond_) Refresh();
}

void TrainStationPanel::Refresh() {
  shownSecond_ = Now();
  engine::Object* root = &object();
  for (int t = 0; t < 2; ++t) {
    const std::string base = std::string("Bkgnd/") + kTrains[t];
    auto info = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(kBoards[t], false);
    const TrainState s = info ? info->trainState() : TrainState::UnLock;
    std::string left;
    if (info && info->data) {
      std::int64_t until = 0;
      if (s == TrainState::Preview) until = info->data->arriveTime;
      else if (s == TrainState::ArrivingWaitingLoad) until = info->data->leftTime;
      else if (s == TrainState::ArrivingWaitingReward) until = info->data->rewardBackTime;
      if (until > Now()) left = std::to_string(until - Now()) + "s";
    }
    SetLabelText(root, base + "/State", T(std::string("train_state_") + TrainStateName(s)));
    SetLabelText(root, base + "/Time", left);
    const bool skippable = DataManager::Mode() != GameMode::Other &&
                           (s == TrainState::Preview || s == TrainState::ArrivingWaitingReward);
    SetPathActive(root, base + "/SkipBtn", skippable);
    if (skippable && info) {
      const std::int64_t left = s == TrainState::Preview ? info->data->arriveTime - Now() : info->data->rewardBackTime - Now();
      const SpeedupConfigInfo* tiers = s == TrainState::Preview ? info->skipTrainArrive : info->skipTrainAward;
      SetLabelText(root, base + "/SkipBtn/Label",
              engine::Format(T("order_button_skip"), std::to_string(tiers ? tiers->GetCost(left) : 0)));
    }
    for (int c = 1; c <= 3; ++c) {
      const std::string cell = base + "/Cell" + std::to_string(c);
      TrainCarbinInfo* carbin = info ? info->Carbin(c) : nullptr;
      SetPathActive(root, cell, carbin != nullptr);
      if (!carbin) continue;
      SetLabelText(root, cell + "/Needs", carbin->costEntity.empty() ? "" : T("order_needs") + " " + EntitiesText(carbin->costEntity));
      // The returned reward of carriage k is entry k - 1.
      std::vector<EntityData> back;
      if (info->allRewards && c - 1 < static_cast<int>(info->allRewards->size()))
        back.push_back((*info->allRewards)[static_cast<std::size_t>(c - 1)]);
      const bool returned = s == TrainState::Reward || s == TrainState::RewardComplete;
      SetLabelText(root, cell + "/Reward", T("order_rewards") + " " + EntitiesText(returned ? back : carbin->rewardEntity));
      std::string cs = carbin->isClaimedReward() ? T("train_cell_claimed")
                       : carbin->isComplete()    ? T("train_cell_loaded")
                       : carbin->isOk()          ? T("order_ready")
                                                 : T("order_missing");
      SetLabelText(root, cell + "/State", cs);
      const Vo::CarbinHelpInfo* helper = carbin->helpInfo();
      SetLabelRawText(root, cell + "/Helper", helper ? helper->userName : "");
      // A visitor loads only the carriages the owner asked help for, and claims and asks nothing.
      const bool visiting = DataManager::Mode() == GameMode::Other;
      const bool open = s == TrainState::ArrivingWaitingLoad && !carbin->isComplete();
      SetPathActive(root, cell + "/LoadBtn", open && (!visiting || carbin->isAskedFriend()));
      SetPathActive(root, cell + "/ClaimBtn", !visiting && s == TrainState::Reward && !carbin->isClaimedReward());
      SetPathActive(root, cell + "/HelpBtn", !visiting && open && !carbin->isAskedFriend());
    }
  }
}

void InstallOrdersWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("OrderPanel")) return;
  r.Register<OrderPanel>("OrderPanel").Member("CloseListeners", &OrderPanel::CloseListeners);
  r.Register<FirstOrderCompletePanel>("FirstOrderCompletePanel")
      .Member("CloseListeners", &FirstOrderCompletePanel::CloseListeners);
  r.Register<TrainStationPanel>("TrainStationPanel").Member("CloseListeners", &TrainStationPanel::CloseListeners);
}
