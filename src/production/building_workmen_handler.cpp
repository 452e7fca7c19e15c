/*
 * Runs production in buildings: opening the panel, starting, speeding up, finishing and harvesting
 * products, and unlocking slots. Events enter through handler(), whose methods check the state and
 * then call the workshop or flower workbench handler that WorkmenHandlerFactory returns. Those
 * handlers talk to the server and the panels, while BuildingWorkmenProxy holds the records.
 * openWorkmenInfo and openBuildingInfo carry the opened building from one event to the next.
 * Records can be replaced while a window, timer or request is pending, so pointers kept over such
 * a wait are compared with the live lists before use.
 */
#include "src/production/building_workmen_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "src/buildings/building_info.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"

using engine::json::Json;

namespace {
// Not owning: the constructor stores the newest handler here and the destructor clears it, so
// ProductionHandler() can return null.
BuildingWorkmenHandler* gHandler = nullptr;

void Play(Sound s) {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s);
}

void Report(int condition, float delay) {
  // The amount is fixed at 1, and without an installed hook the report is dropped.
  if (auto& r = DataHooks::Get().reportCondition) r(condition, 1, delay);
}

// Gives null when the argument is missing or has another type. The cast needs the exact pointer
// type: a BuildingInfo* asked for as BuildingProduce* yields null, so callers test the result
// before using it.
template <class T>
T* Arg(const Values& p, std::size_t i) {
  if (i >= p.size()) return nullptr;
  if (auto* v = std::any_cast<T*>(&p[i])) return *v;
  return nullptr;
}

// The ground record's own id wins; an id derived from the start cell is used when there is no
// ground record or its id is empty. Proxy lookups and requests both take the id from here, so they
// name the same building.
std::string GridIdOf(const BuildingInfo& b) {
  return b.ground && !b.ground->gridId.empty() ? b.ground->gridId : ServerGridId(b.startGrid);
}

Sound ClickSound(int buildingDefId) {
  // The division drops the last four digits, so variants of one kind share a sound: 25070003 /
  // 10000 = 2507 gives the workshop sound.
  switch (buildingDefId / 10000) {
    case 2502:
      return Sound::Sound_ClickApiary;
    case 2507:
      return Sound::UI_ClickWorkShop;
    case 2509:
      return Sound::UI_ClickFurnace;
    case 2517:
      return Sound::UI_ClickChapel;
    case 2701:
      return Sound::UI_MakeWood;
    case 2702:
      return Sound::UI_MakeBamboo;
    case 2703:
      return Sound::UI_MakeMetal;
    case 2704:
      return Sound::UI_MakeCeramic;
    case 2705:
      return Sound::UI_MakeGlass;
    default:
      return Sound::Sound_ClickMachine;
  }
}

void Toast(const std::string& textId) {
  const std::string text = UIText::GetTextByConfigId(textId);
  engine::Log::Info("production toast: " + text);
  // The log line and the notice go out even without a GlobalBubble; only the message on screen
  // needs one.
  engine::Notices::Publish("Toast." + textId);
  if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowMessage(text);
}

// One immediate request whose refusal is logged; `onSuccess` is its success step.
void Send(const std::string& api, Json params, bool wait, ServiceSuccess onSuccess) {
  auto req = MakeRequest<Request>(api, std::move(params));
  req->SetImmediate(true).SetNeedLoading(wait);
  req->Do(std::move(onSuccess),
          [api](int code, const std::string& msg) { engine::Log::Warning(api + " refused: " + std::to_string(code) + " " + msg); });
}

// A speed-up: the purse follows the diamonds the server kept.
void SendSpeedUp(const std::string& api, Json params) {
  Send(api, std::move(params), true, [](const std::any& ack) {
    if (const Json* answer = std::any_cast<Json>(&ack)) TakeServerMoney(*answer);
  });
}

void SendPlain(const std::string& api, Json params, bool wait) {
  // The answer's content is ignored, so callers have to update their local state themselves.
  Send(api, std::move(params), wait, [](const std::any&) {});
}

// A missing or null member gives a null pointer, while a member that is present but does not
// convert throws with its name. Callers can so tell "not sent" from "unreadable".
template <class T>
std::shared_ptr<T> ReadMember(const Json& message, const char* name) {
  auto it = message.find(name);
  if (it == message.end() || it->is_null()) return nullptr;
  auto out = std::make_shared<T>();
  if (auto r = engine::json::FromJson(*it, *out); !r) throw AckConversionError(std::string(name) + ": " + r.error);
  return out;
}

}  // namespace

void BuyMissingMaterials(const std::vector<std::pair<int, int>>& pairs, std::function<void()> ok, std::function<void()> fail) {
  std::vector<int> flat;
  // The buying window takes one flat list of id and count in turn: (101, 2) and (205, 1) become
  // 101, 2, 205, 1.
  for (const auto& [id, n] : pairs) flat.insert(flat.end(), {id, n});
  auto buy = std::make_shared<BuyMaterial>();
  buy->SetCallBacks([ok = std::move(ok)](const Values&) { if (ok) ok(); },
                    [fail = std::move(fail)](const Values&) { if (fail) fail(); });
  buy->OpenBuyMaterialWindow(flat, 0);
}

BuildingWorkmenHandler* ProductionHandler() { return gHandler; }

// Searches the own and the visited town by address. The pointer is compared and not dereferenced,
// so a slot remembered from before a refill can be passed in; callers must ask before they read
// from it.
bool IsLiveSlot(const BuildingWorkmenSlotInfo* s) {
  if (!s) return false;
  for (GameMode m : {GameMode::Self, GameMode::Other})
    for (BuildingWorkmenInfo* w : BuildingWorkmenProxy::Same(m).workmenList())
      for (const auto& slot : w->slotQueue->slots)
        if (slot.get() == s) return true;
  return false;
}

// The same address test for one produce within one building. A null building or produce gives
// null, which lets HarvestProduct pass on a failed lookup unchecked.
BuildingWorkmenSlotProduceInfo* FindLiveProduce(BuildingWorkmenInfo* w, const BuildingWorkmenSlotProduceInfo* p) {
  if (!w || !p) return nullptr;
  for (const auto& s : w->slotQueue->slots)
    for (const auto& q : s->produceList)
      if (q.get() == p) return q.get();
  return nullptr;
}

// Counts finished products plus one for each slot at work, against three per unlocked slot. With 2
// slots unlocked the limit is 6: 5 finished and 1 in work reach it, 4 finished and 1 in work do
// not. A null building counts as full, so nothing is added to it.
bool ProductionCeilingReached(BuildingWorkmenInfo* w) {
  if (!w) return true;
  int count = 0;
  for (auto& s : w->slotQueue->slots) {
    count += static_cast<int>(s->doneProduces().size());
    if (s->slotState() == SlotState::Working) ++count;
  }
  return count >= w->slotQueue->unLockSlotNum() * 3;
}

std::vector<std::pair<int, int>> MissingMaterials(const std::vector<EntityData>& needMaterial) {
  std::vector<std::pair<int, int>> out;
  for (const auto& m : needMaterial) {
    // Only the shortfall is listed: 5 needed with 3 in stock gives 2, and a covered material is
    // left out. An empty result therefore means production can start without buying.
    const int have = ItemProxy::Automatic().GetItemCount(m.itemDefId);
    if (have < m.count()) out.push_back({m.itemDefId, m.count() - have});
  }
  return out;
}

AddProductToSlotAck ReadAddProductToSlotAck(const Json& message) {
  AddProductToSlotAck ack;
  // An answer that is not an object leaves the ack empty, and AddSlotProductCallback then stops at
  // the missing produceInfo.
  if (!message.is_object()) return ack;
  ack.produceInfo = ReadMember<Vo::BuildingProduceInfo>(message, "produceInfo");
  ack.produceQueue = ReadMember<Vo::BuildingProduceArr>(message, "produceQueue");
  return ack;
}

AddFlowerMakeAck ReadAddFlowerMakeAck(const Json& message) {
  AddFlowerMakeAck ack;
  if (!message.is_object()) return ack;
  // An absent queue list stays an empty map instead of becoming a null pointer, unlike the
  // workshop's produceQueue.
  if (auto q = ReadMember<std::map<std::string, Vo::FlowerQueue>>(message, "flowerQueueList")) ack.flowerQueueList = *q;
  ack.flowerProduceInfo = ReadMember<Vo::FlowerProduceInfo>(message, "flowerProduceInfo");
  return ack;
}

// ---- the event handler ----
BuildingWorkmenHandler::BuildingWorkmenHandler() {
  RegistEvent<BuildingWorkmenEvent>();
  // The login event belongs to another event class than the one registered above, so it needs its
  // own listener; both end up in handler().
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
  gHandler = this;
}

BuildingWorkmenHandler::~BuildingWorkmenHandler() {
  // A handler created later may already have taken the place, and it must not be cleared by the
  // older one's end.
  if (gHandler == this) gHandler = nullptr;
}

void BuildingWorkmenHandler::DropStale() {
  // Every entry refills the proxies: records opened before are gone then.
  bool live = false;
  for (GameMode m : {GameMode::Self, GameMode::Other})
    for (BuildingWorkmenInfo* w : BuildingWorkmenProxy::Same(m).workmenList()) live = live || w == openWorkmenInfo;
  if (!live) openWorkmenInfo = nullptr;
  // The building has no test of its own; it is forgotten together with its workmen record.
  if (!openWorkmenInfo) openBuildingInfo = nullptr;
}

void BuildingWorkmenHandler::handler(const std::string& e, const Values& param) {
  // A login drops both pointers outright, without looking the records up.
  if (e == GameEnterEvent::LoginSuccess) {
    openWorkmenInfo = nullptr;
    openBuildingInfo = nullptr;
    return;
  }
  // OpenPanel sets both pointers from its argument, and HarvestProduct finds its records through
  // the grid cell it is given. The other events may rely on what was opened earlier, so that is
  // checked first.
  if (e != BuildingWorkmenEvent::OpenPanel && e != BuildingWorkmenEvent::HarvestProduct) DropStale();
  if (e == BuildingWorkmenEvent::OpenPanel) OpenPanel(param);
  else if (e == BuildingWorkmenEvent::AddProduceToSlot) AddProduceToSlot(param);
  else if (e == BuildingWorkmenEvent::UnlockSlot) UnlockSlot(param);
  else if (e == BuildingWorkmenEvent::SkipProduceTime) SkipProduceTime(param);
  else if (e == BuildingWorkmenEvent::CompleteOneProduct) CompleteOneProduct(param);
  else if (e == BuildingWorkmenEvent::FlushSlotTimer) FlushSlotTimer(param);
  else if (e == BuildingWorkmenEvent::HarvestProduct) HarvestProduct(param);
  else if (e == BuildingWorkmenEvent::SelectProduct) {
    if (auto* h = WorkmenHandlerFactory::GetHandler(openWorkmenInfo)) h->SelectProduct(Arg<BuildingProduce>(param, 0));
  } else if (e == BuildingWorkmenEvent::AddProductToSlotServerBack) {
    if (param.empty()) return;
    // The argument must be exactly the pair that the AddSlotProductCallback methods broadcast. A
    // null building ends the step; a null slot still refreshes the panel, only without the effect
    // mark.
    auto* pair = std::any_cast<std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*>>(&param[0]);
    if (!pair || !pair->first) return;
    // Set before UpdateSlots, so the mark is already there when the panel is told to refresh.
    if (pair->second) pair->second->needAddEFX = true;
    if (auto* h = WorkmenHandlerFactory::GetHandler(pair->first)) h->UpdateSlots(pair->first, pair->second);
  }
}

void BuildingWorkmenHandler::OpenPanel(const Values& param) {
  BuildingInfo* b = Arg<BuildingInfo>(param, 0);
  if (!b) return;
  openBuildingInfo = b;
  openWorkmenInfo = BuildingWorkmenProxy::Automatic().GetBuildingWorkmenInfo(GridIdOf(*b), false);
  // A building without a workmen record is still remembered as opened, but gets no sound and no
  // panel.
  if (!openWorkmenInfo) return;
  Play(ClickSound(b->defId()));
  if (auto* h = WorkmenHandlerFactory::GetHandler(openWorkmenInfo)) h->OpenWorkmenPanel(openWorkmenInfo);
}

void BuildingWorkmenHandler::AddProduceToSlot(const Values& param) {
  BuildingProduce* info = Arg<BuildingProduce>(param, 0);
  if (!info || !openWorkmenInfo || !openWorkmenInfo->slotQueue->CanAddProduct()) return;
  if (!DataManager::Available()) return;  // a visitor spends nothing
  // The ceiling is tested before the materials, so a player is not led into buying materials for a
  // product that has no room.
  if (ProductionCeilingReached(openWorkmenInfo)) {
    Toast(kCeilingText);
    return;
  }
  const auto missing = MissingMaterials(info->needMaterial);
  if (missing.empty()) {
    AddSlotProductSucess(info, false);
    return;
  }
  // The window may stay open across a new login: the recipe is used only while its record lives.
  BuyMissingMaterials(
      missing,
      [this, info] {
        // This runs from the buying window and not through handler(), so the stale check has to be
        // made here.
        DropStale();
        if (!openWorkmenInfo) return;
        for (const auto& p : openWorkmenInfo->produces)
          if (p.get() == info) return AddSlotProductSucess(info, true);
      },
      [this] {
        DropStale();
        AddSlotProductFail();
      });
}

// Spends the materials and starts the product. `consumeAnyWay` is true only after the buying
// window and is kept on the recipe as well as passed to the spending.
void BuildingWorkmenHandler::AddSlotProductSucess(BuildingProduce* info, bool consumeAnyWay) {
  info->bConsumeAnyWay = consumeAnyWay;
  // The start is the callback of the spending, so it reads the opened building when it runs. A
  // recipe without materials has nothing to spend and starts directly.
  EntityParam p([this, info] { AddSlotProductSucessImp(info); });
  p.WithoutAnim();
  if (consumeAnyWay) p.ConsumeAnyWay();
  if (info->needMaterial.empty())
    AddSlotProductSucessImp(info);
  else
    EntityManager::Instance().Do(info->needMaterial, p);
}

void BuildingWorkmenHandler::AddSlotProductSucessImp(BuildingProduce* info) {
  if (auto* h = WorkmenHandlerFactory::GetHandler(openWorkmenInfo))
    h->AddSlotProduct(openWorkmenInfo, info, openBuildingInfo, nullptr);
}

void BuildingWorkmenHandler::AddSlotProductFail() {
  // Giving up the purchase also closes the production panel, provided its record is still live.
  if (auto* h = WorkmenHandlerFactory::GetHandler(openWorkmenInfo)) h->CloseWorkmenPanel();
}

void BuildingWorkmenHandler::UnlockSlot(const Values& param) {
  BuildingWorkmenSlotInfo* s = Arg<BuildingWorkmenSlotInfo>(param, 0);
  if (!s || !openWorkmenInfo || !DataManager::Available()) return;
  auto* h = WorkmenHandlerFactory::GetHandler(openWorkmenInfo);
  if (!h) return;
  // The request goes out first, then the local count rises by one without waiting for the answer,
  // and the refresh comes last so that the panel sees the new count.
  h->UnlockSlot(openBuildingInfo, s);
  openWorkmenInfo->slotQueue->set_unLockSlotNum(openWorkmenInfo->slotQueue->unLockSlotNum() + 1);
  h->UpdateSlots(openWorkmenInfo, nullptr);
}

void BuildingWorkmenHandler::SkipProduceTime(const Values& param) {
  BuildingWorkmenSlotInfo* s = Arg<BuildingWorkmenSlotInfo>(param, 0);
  // The slot comes from outside and may be outdated, so it has to be found among the live ones
  // before anything is read from it.
  if (!s || !IsLiveSlot(s) || !DataManager::Available()) return;
  BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
  if (!w || !w->produceInfo()) return;
  Play(Sound::Sound_SpeedUp);
  BuildingInfo* building = s->workmenInfo->myBuidlingInfo;
  // Must come before endTime changes: the handler prices the speed-up by the time left, and after
  // the next line nothing would be left to price.
  if (auto* h = WorkmenHandlerFactory::GetHandler(s->workmenInfo)) h->SkipProductTime(building, s);
  w->endTime = static_cast<int>(WorkmenNow());
  // Goes through the same event as a timer that ran out, so a paid finish and a natural one
  // refresh the slots alike.
  Messenger::Broadcast(BuildingWorkmenEvent::CompleteOneProduct, {s});
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTimeSuccess, {building});
}

// Only refreshes the slots. UpdateSlots broadcasts FlushSlotTimer, which times the next product,
// and that timer's end comes back here; the chain stops once the first shown slot is no longer
// working.
void BuildingWorkmenHandler::CompleteOneProduct(const Values& param) {
  if (!DataManager::Available()) return;
  BuildingWorkmenSlotInfo* s = Arg<BuildingWorkmenSlotInfo>(param, 0);
  // A timer can deliver a slot that was replaced while it ran, hence the search before the first
  // read.
  if (!s || !IsLiveSlot(s)) return;
  if (auto* h = WorkmenHandlerFactory::GetHandler(s->workmenInfo)) h->UpdateSlots(s->workmenInfo, nullptr);
}

void BuildingWorkmenHandler::FlushSlotTimer(const Values& param) {
  if (!DataManager::Available()) return;
  BuildingWorkmenInfo* w = Arg<BuildingWorkmenInfo>(param, 0);
  if (!w) return;
  auto shown = w->slotQueue->CanShowSlots();
  // Only the first shown slot gets a timer, and only while it is working.
  if (shown.empty() || shown.front()->slotState() != SlotState::Working) return;
  BuildingWorkmenSlotInfo* first = shown.front();
  const BuildingWorkmenSlotProduceInfo* p = first->workingProduce();
  const std::string name = GetWorkmenSlotTimerName(first);
  TimerWrap& timers = TimerWrap::Instance();
  // The name belongs to the slot, so the running timer is removed first and a repeated flush
  // counts from the current end time.
  timers.DestroyTimer(name);
  // An end time of 1000 at time 940 leaves 60; at 1010 the negative result becomes 0. The upper
  // cap applied below keeps the conversion to int in range.
  const std::int64_t left = p ? std::max<std::int64_t>(0, p->endTime - WorkmenNow()) : 0;
  timers
      .ListenToTimer(name, nullptr,
                     TimerWrap::EndDelegate([](const Values* args) {
                       if (!args || args->empty()) return;
                       Messenger::Broadcast(BuildingWorkmenEvent::CompleteOneProduct, {(*args)[0]});
                     }),
                     static_cast<int>(std::min<std::int64_t>(left, 1 << 30)), true, 0)
      .SetCallBackParam({first});
}

// Takes the produce and the grid cell of its building, and works without an opened panel.
void BuildingWorkmenHandler::HarvestProduct(const Values& param) {
  if (!DataManager::Available()) return;
  // The experience flies from where the player touched.
  engine::Vec3 touch{};
  if (const auto& at = DataHooks::Get().pointerPosition) touch = at();
  touch.z = 0;
  auto* produce = Arg<BuildingWorkmenSlotProduceInfo>(param, 0);
  if (!produce || param.size() < 2) return;
  const Grid* cell = std::any_cast<Grid>(&param[1]);
  if (!cell) return;
  BuildingInfo* b = BuildingProxy::Automatic().GetBuidlingByGrid(*cell, 0);
  if (!b) return;
  openBuildingInfo = b;
  BuildingWorkmenInfo* w = BuildingWorkmenProxy::Automatic().GetBuildingWorkmenInfo(GridIdOf(*b), false);
  // The pointer from the event is replaced by the live record, or by null when it is gone; nothing
  // is read from it before this.
  produce = FindLiveProduce(w, produce);
  auto* h = WorkmenHandlerFactory::GetHandler(w);
  if (!produce || !h) return;
  // Only the server's end makes a produce harvestable; the record's id goes with the request.
  if (!produce->produceInfo() || produce->endTime > WorkmenNow()) return;
  // The panel closes here, so it is also closed when the check on the next line refuses the
  // harvest.
  h->CloseWorkmenPanel();
  // All products are checked together before the request, so a refusal sends nothing and adds
  // nothing.
  if (!EntityManager::Instance().Checks(produce->produces, EntityParam())) return;
  Play(Sound::Sound_CollectProduct);
  // The goods and the experience below are added without waiting for the answer to this request.
  h->HarvestProduct(b, produce);
  for (const auto& e : produce->produces) {
    EntityParam p;
    EntityManager::Instance().Do(e, p);
  }
  // A produce without a recipe still yields its goods, but no experience.
  if (produce->produceConfig) {
    EntityParam p;
    p.AddAnyWay().SpecifyPos(touch.x, touch.y, touch.z);
    EntityManager::Instance().ChangeExp(produce->produceConfig->config->exp(), p);
  }
  BuildingWorkmenSlotInfo* slot = produce->slotInfo;
  slot->doneProduces();
  // The produce goes back to its slot last, after its products, recipe and slot have been read.
  slot->HarvestProduct(produce);
  Messenger::Broadcast(BuildingWorkmenEvent::HarvestProductSuccess, {w});
}

// ---- workshops ----
void BuildingHandler::OpenWorkmenPanel(BuildingWorkmenInfo* w) {
  UIModule::Instance().GetWindow("BuildingWorkmenPanel").SetPanelMode(PanelMode::PopUp, false, true).Open({w});
}

void BuildingHandler::CloseWorkmenPanel() { UIModule::Instance().CloseWindow("BuildingWorkmenPanel"); }

void BuildingHandler::UpdateSlots(BuildingWorkmenInfo* w, BuildingWorkmenSlotInfo* s) {
  // Both handlers restart the timer before the panel is told, and both do so by event, which leads
  // back to FlushSlotTimer.
  Messenger::Broadcast(BuildingWorkmenEvent::FlushSlotTimer, {w});
  UIModule::Instance().CallInterface("BuildingWorkmenPanel", "UpdateSlots", {w, s});
}

void BuildingHandler::AddSlotProduct(BuildingWorkmenInfo* w, BuildingProduce* info, BuildingInfo* b,
                                     BuildingWorkmenSlotInfo*) {
  if (!w || !info || !b) return;
  const std::string grid = GridIdOf(*b);
  // The product is placed in a local slot before the request is sent, so the panel need not wait
  // for the server.
  BuildingWorkmenSlotInfo* kept = BuildingWorkmenProxy::Automatic().AddProduceToSlot(grid, info->config->produceId(), -1);
  // The recipe is named by its index within this building, whereas the proxy above takes its
  // produce id.
  auto req = MakeRequest<Request>(
      "building.produce", Json::array({AppData::USER_ID, w->ProduceIndex(info), grid, b->layer(), WorkmenNow()}));
  req->SetImmediate(true).SetNeedLoading(true);
  // Only the slot's number goes into the callback, since the slot object may be gone when the
  // answer arrives; -1 means no slot was taken.
  const int keptId = kept ? kept->slotId : -1;
  req->Do(
      [w, keptId](const std::any& v) {
        // The proxies may have been refilled since: only a live record is told.
        const bool live = [&] {
          for (auto* x : BuildingWorkmenProxy::Instance().workmenList())
            if (x == w) return true;
          return false;
        }();
        // Only this event needs a live building. The answer is read in either case, because
        // AddSlotProductCallback works through the proxy and not through `w`.
        if (live) Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlotSuccess, {w});
        const Json* message = std::any_cast<Json>(&v);
        if (!message) return;
        AddProductToSlotAck ack;
        try {
          ack = ReadAddProductToSlotAck(*message);
        } catch (const std::exception& ex) {
          engine::Log::Warning(std::string("building.produce answer unreadable: ") + ex.what());
          return;
        }
        // The locally chosen slot overrides the one in the answer, so the product stays where it
        // was placed. With -1 the server's slot id is kept.
        if (ack.produceInfo && keptId >= 0) ack.produceInfo->slotid = keptId;
        AddSlotProductCallback(std::move(ack));
      },
      [](int code, const std::string& msg) {
        engine::Log::Warning("building.produce refused: " + std::to_string(code) + " " + msg);
      });
}

void BuildingHandler::AddSlotProductCallback(AddProductToSlotAck ack) {
  if (!ack.produceInfo) return;
  BuildingWorkmenProxy& proxy = BuildingWorkmenProxy::Instance();
  proxy.SaveProduceInfo(ack);
  auto pair = proxy.ParseServerProduceInfo(std::any(ack.produceInfo));
  // The queue is optional and is merged before the broadcast, so listeners find both parts in
  // place. Condition 501 is reported even if no building was matched.
  if (ack.produceQueue) proxy.ParseServerProduceArr(std::any(*ack.produceQueue));
  if (pair.first) Messenger::Broadcast(BuildingWorkmenEvent::AddProductToSlotServerBack, {pair});
  Report(501, 2.0f);
}

void BuildingHandler::SkipProductTime(BuildingInfo* b, BuildingWorkmenSlotInfo* s) {
  if (!b || !s) return;
  BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
  if (!w || !w->produceInfo()) return;
  // The price comes from the time still left and is sent along; the purse itself changes only with
  // the server's answer.
  const int cost = s->workmenInfo->speedProduce->GetCost(w->endTime - WorkmenNow());
  SendSpeedUp("building.produceUpSpeed",
              Json::array({AppData::USER_ID, GridIdOf(*b), b->layer(), w->produceInfo()->prodId(), cost, WorkmenNow()}));
}

void BuildingHandler::UnlockSlot(BuildingInfo* b, BuildingWorkmenSlotInfo*) {
  if (!b) return;
  SendPlain("building.queueUnlock", Json::array({AppData::USER_ID, GridIdOf(*b), b->layer()}), false);
}

void BuildingHandler::HarvestProduct(BuildingInfo* b, BuildingWorkmenSlotProduceInfo* p) {
  // The request names the product by the id in its server record, so a produce without that record
  // sends nothing. Condition 601 is reported only on success.
  if (!b || !p || !p->produceInfo()) return;
  auto req = MakeRequest<Request>(
      "building.acceptProduce",
      Json::array({AppData::USER_ID, GridIdOf(*b), b->layer(), p->produceInfo()->prodId(), WorkmenNow()}));
  req->SetImmediate(true);
  req->Do([](const std::any&) { Report(601, 2.0f); },
          [](int code, const std::string& msg) {
            engine::Log::Warning("building.acceptProduce refused: " + std::to_string(code) + " " + msg);
          });
}

// ---- the flower workbench ----
void FlowerTableHandler::OpenWorkmenPanel(BuildingWorkmenInfo* w) {
  UIModule::Instance().GetWindow("FlowerMakeTablePanel").SetPanelMode(PanelMode::PopUp, false, true).Open({w});
}

void FlowerTableHandler::CloseWorkmenPanel() { UIModule::Instance().CloseWindow("FlowerMakeTablePanel"); }

void FlowerTableHandler::UpdateSlots(BuildingWorkmenInfo* w, BuildingWorkmenSlotInfo* s) {
  Messenger::Broadcast(BuildingWorkmenEvent::FlushSlotTimer, {w});
  UIModule::Instance().CallInterface("FlowerMakeTablePanel", "UpdateSlots", {w, s});
}

void FlowerTableHandler::AddSlotProduct(BuildingWorkmenInfo* w, BuildingProduce* info, BuildingInfo* b,
                                        BuildingWorkmenSlotInfo*) {
  if (!w || !info || !b) return;
  auto* cfg = dynamic_cast<FlowerTableProductConfig*>(info->config.get());
  // A recipe of another kind stops here, before a slot is taken or a sound is played.
  if (!cfg) return;
  Json parts = Json::array();
  // The request lists the part ids in recipe order, next to the produce id.
  for (const auto& p : cfg->needParts()) parts.push_back(p.flowerArrangementPartId);
  const std::string grid = GridIdOf(*b);
  // As in the workshop, the slot is taken locally first, and its number later overrides the one in
  // the answer.
  BuildingWorkmenSlotInfo* kept = BuildingWorkmenProxy::Automatic().AddProduceToSlot(grid, cfg->produceId(), -1);
  Play(Sound::Sound_MakeFlower);
  auto req = MakeRequest<Request>(
      "flower.make", Json::array({AppData::USER_ID, grid, b->layer(), cfg->produceId(), parts, WorkmenNow()}));
  req->SetImmediate(true).SetNeedLoading(true);
  const int keptId = kept ? kept->slotId : -1;
  req->Do(
      [w, keptId](const std::any& v) {
        bool live = false;
        for (auto* x : BuildingWorkmenProxy::Instance().workmenList()) live = live || x == w;
        // The flower panel gets a direct call besides the event, and both are skipped if the
        // building was replaced meanwhile.
        if (live) {
          Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlotSuccess, {w});
          UIModule::Instance().CallInterface("FlowerMakeTablePanel", "AddProductToSlot", {w});
        }
        const Json* message = std::any_cast<Json>(&v);
        if (!message) return;
        AddFlowerMakeAck ack;
        try {
          ack = ReadAddFlowerMakeAck(*message);
        } catch (const std::exception& ex) {
          engine::Log::Warning(std::string("flower.make answer unreadable: ") + ex.what());
          return;
        }
        if (ack.flowerProduceInfo && keptId >= 0) ack.flowerProduceInfo->slotid = keptId;
        AddSlotProductCallback(std::move(ack));
      },
      [](int code, const std::string& msg) { engine::Log::Warning("flower.make refused: " + std::to_string(code) + " " + msg); });
}

void FlowerTableHandler::AddSlotProductCallback(AddFlowerMakeAck ack) {
  if (!ack.flowerProduceInfo) return;
  BuildingWorkmenProxy& proxy = BuildingWorkmenProxy::Instance();
  proxy.SaveProduceInfo(ack);
  auto pair = proxy.ParseServerProduceInfo(std::any(ack.flowerProduceInfo));
  // Unlike the workshop's queue, this list is passed on even when the answer had none; it is then
  // empty.
  proxy.ParseServerProduceArr(std::any(ack.flowerQueueList));
  if (pair.first) Messenger::Broadcast(BuildingWorkmenEvent::AddProductToSlotServerBack, {pair});
  Report(701, 2.0f);
}

void FlowerTableHandler::SkipProductTime(BuildingInfo* b, BuildingWorkmenSlotInfo* s) {
  if (!b || !s) return;
  BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
  if (!w || !w->produceInfo()) return;
  // Reads endTime, so it has to run before SkipProduceTime sets that to the current time.
  const int cost = s->workmenInfo->speedProduce->GetCost(w->endTime - WorkmenNow());
  SendSpeedUp("flower.payForSpeedUp",
              Json::array({AppData::USER_ID, GridIdOf(*b), b->layer(), w->produceInfo()->prodId(), cost, WorkmenNow()}));
}

void FlowerTableHandler::UnlockSlot(BuildingInfo* b, BuildingWorkmenSlotInfo*) {
  if (!b) return;
  // Differs from the workshop's unlock: the current time is sent too, and the request asks for the
  // loading display.
  SendPlain("flower.unlockQueue", Json::array({AppData::USER_ID, GridIdOf(*b), b->layer(), WorkmenNow()}), true);
}

void FlowerTableHandler::HarvestProduct(BuildingInfo* b, BuildingWorkmenSlotProduceInfo* p) {
  if (!b || !p || !p->produceInfo()) return;
  auto req = MakeRequest<Request>(
      "flower.finish", Json::array({AppData::USER_ID, GridIdOf(*b), b->layer(), p->produceInfo()->prodId(), WorkmenNow()}));
  req->SetImmediate(true);
  // Only an accepted harvest reports condition 801; a refusal is just logged.
  req->Do([](const std::any&) { Report(801, 2.0f); },
          [](int code, const std::string& msg) { engine::Log::Warning("flower.finish refused: " + std::to_string(code) + " " + msg); });
}

void FlowerTableHandler::SelectProduct(BuildingProduce* info) {
  // Choosing a recipe only informs the panel; nothing is spent or sent until AddProduceToSlot.
  UIModule::Instance().CallInterface("FlowerMakeTablePanel", "SelectProduct", {info});
}
