/*
 * Runs one flower stand through its cycle: Idle, goods on display, goods on sale, coins to
 * collect, and Idle again. A tap goes through OnClicked to Dispatch, which opens a window or sends
 * a request according to the state, and the answers move the stand on through ChangeState, where
 * bubble, countdown and pictures are brought into line. Update announces sales to shoppers and
 * ends the sale by server time. requestOut_ lets one request of a stand be on its way at a time,
 * and ms_CurrShowCDFS, shared by the stands, names the one whose countdown is open.
 */
#include "src/shop/stands/flower_stand_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "src/buildings/building_info.h"
#include "src/buildings/depot_proxy.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_bubble_tip.h"
#include "src/shop/building/money_check_account.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/shop/stands/flower_stand_proxy.h"
#include "src/shop/stands/goods_requests.h"
#include "engine/world/mixed_sprite.h"
#include "src/buildings/speed_up_ui.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/data/item_ids.h"
#include "src/map/map_feedback.h"
#include "src/ui/window/ui_module.h"

namespace {
// The sale times are whole seconds on this clock, so they must be compared with it and not with
// the device's time.
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
// The key under which SetReward stores the coins and rewardCoins reads them; both must use the
// same one.
constexpr const char* kCoinsEntity = "0721111000001";
constexpr int kStandCoins = 11000001;

const char* StateText(FlowerStandController::FlowerStandState s) {
  switch (s) {
    case FlowerStandController::FlowerStandState::Idle: return "Idle";
    case FlowerStandController::FlowerStandState::GoodsOnStand: return "GoodsOnStand";
    case FlowerStandController::FlowerStandState::GoodsOnSell: return "GoodsOnSell";
    case FlowerStandController::FlowerStandState::RewardsToGet: return "RewardsToGet";
  }
  return "?";
}
}  // namespace

// Gives the next moment at which one piece is due, counting back from the end in whole intervals.
// With final 100, interval 10, count 5 and now 75, k is min(4, 25 / 10) = 2 and the result is 80.
std::int64_t FlowerStandController::CalcNextHarvestTime(std::int64_t final, std::int64_t now, int interval, int count) {
  if (final - now < 1 || interval == 0) return final;
  // The limit of count - 1 keeps the first sale one interval after the start: with final 100,
  // interval 10 and count 5, now 45 would give k = 5 and time 50, but k = 4 gives 60.
  const std::int64_t k = std::min<std::int64_t>(count - 1, (final - now) / interval);
  return final - k * interval;
}

std::string FlowerStandController::gridId() const { return ServerGridId(Item.startGrid()); }

int FlowerStandController::rewardCoins() const {
  auto it = m_RewardToGet.find(kCoinsEntity);
  return it == m_RewardToGet.end() ? 0 : it->second;
}

bool FlowerStandController::Visiting() const { return DataManager::Mode() == GameMode::Other; }

// Holds the price of the whole lot from the moment goods are put out, so a filled map does not yet
// mean earned coins; the state has to be RewardsToGet as well. Three pieces at 20 give 60.
void FlowerStandController::SetReward() {
  m_RewardToGet.clear();
  if (m_SelItemCount > 0) m_RewardToGet[kCoinsEntity] = m_SellSinglePrice * m_SelItemCount;
}

// Rebuilds the stand from the stored goods record: what is on it, its price and times, and from
// these the state it must be in.
void FlowerStandController::RefreshState() {
  // Only the first placement rebuilds: afterwards the stand keeps its own live state.
  if (refreshed_) return;
  // Set before the checks below, so a stand without a record is not looked up again until
  // OnDisable clears the flag.
  refreshed_ = true;
  const BuildingInfo* info = Item.buidlingInfo;
  if (!info || !info->building) return;
  GoodsInfo g;
  if (!FlowerStandProxy::Automatic().GetFlowerGoodsInfoByDecroId(info->building->decorId, g) || g.decorId == 0) return;
  m_SelItemDefId = g.itemDefId;
  m_SelPackageDefId = g.packageDefId;
  m_SelItemCount = g.count;
  m_ListSelGiftDefId = g.giftDefId;
  // When neither a selling time nor a base price is known for the item, the interval and price the
  // stand already has are kept.
  if (GoodsSellTime(g.itemDefId) > 0 || GoodsUnitPrice(g.itemDefId, -1, {}) > 0) {
    m_SellIntervalTime = GoodsSellTime(g.itemDefId);
    m_SellSinglePrice = GoodsUnitPrice(g.itemDefId, g.packageDefId, g.giftDefId);
  }
  m_FinalHarvestTime = g.harvestTime;
  // Needs the interval, the count and the final time, so it comes after all three are filled in.
  m_NextHarvestTime = CalcNextHarvestTime(m_FinalHarvestTime, Now(), m_SellIntervalTime, m_SelItemCount);
  SetReward();
  // Goods that are not on sale wait on display whatever their harvest time says; the time decides
  // between the remaining states.
  if (g.isSell == 0 && g.count >= 1) {
    ChangeState(FlowerStandState::GoodsOnStand);
  } else if (m_FinalHarvestTime < Now()) {
    // The sale ended while the stand was not running, so its coins are waiting at once; a count of
    // 0 left no reward and the stand is empty.
    ChangeState(m_RewardToGet.empty() ? FlowerStandState::Idle : FlowerStandState::RewardsToGet);
  } else {
    ChangeState(FlowerStandState::GoodsOnSell);
    m_IsSelling = true;
  }
}

// Each change of state goes through here. It may be called with the current state to redraw the
// stand, and it leaves m_IsSelling, the times and the reward to its callers.
void FlowerStandController::ChangeState(FlowerStandState s) {
  // Set first, because SetGoodsSprite below picks the pictures by the new state.
  m_CurrState = s;
  ShowBubble(false);
  // The countdown may belong to another stand, so it is closed only when this one owns it.
  if (s != FlowerStandState::GoodsOnSell && ms_CurrShowCDFS == this) HideCountDown(true);
  if (s == FlowerStandState::RewardsToGet) ShowBubble(true);
  SetGoodsSprite();
}

// Finds a picture under GoodsRoot or creates it at first use, so later calls reuse the same
// object. A stand without GoodsRoot gets none.
engine::Object* FlowerStandController::Picture(const std::string& name) {
  engine::Object* root = object().Find("GoodsRoot");
  if (!root) return nullptr;
  engine::Object* p = root->Find(name);
  if (!p) {
    p = engine::Object::Create(name, root);
    p->AddComponent<engine::world::SpriteRenderer>();
    p->AddComponent<engine::world::MixedSprite>();
  }
  return p;
}

void FlowerStandController::SetGoodsSprite() {
  const bool shown = m_CurrState == FlowerStandState::GoodsOnStand || m_CurrState == FlowerStandState::GoodsOnSell;
  // Only flowers (kept in the flower depot) are shown wrapped; no wrapping shows the default one.
  auto* cm = Bellmeadow::Config::ConfigManager::Instance();
  const int item = m_SelItemDefId;
  const auto* def = cm && item > 0 ? cm->Find<Bellmeadow::Config::Module_item_defConfig>(
                                         [item](const auto& r) { return r.itemDefId == item; })
                                   : nullptr;
  const bool flower = def && def->warehouseId == DepotInfo::FLOWER_DEPOT;
  // A wrapping id of -1 means none was chosen. Id 12 gives the pictures wrap_12_back and
  // wrap_12_front, with the goods drawn between them.
  const std::string wrap = m_SelPackageDefId == -1 ? std::string("default_wrapping") : "wrap_" + std::to_string(m_SelPackageDefId);
  struct Part {
    const char* name;
    bool on;
    std::string sprite;
    float z;
  } parts[] = {{"PackageBack", shown && flower, wrap + "_back", -0.001f},
               {"Goods", shown, "goods_" + std::to_string(m_SelItemDefId), -0.002f},
               {"PackageFront", shown && flower, wrap + "_front", -0.003f}};
  for (const Part& part : parts) {
    engine::Object* p = Picture(part.name);
    if (!p) continue;
    if (part.on)
      if (auto* ms = p->GetComponent<engine::world::MixedSprite>()) ms->SetSprite(part.sprite);
    // Kept for ViewNote, which reports names from here; a hidden part is stored as an empty
    // string.
    pictures_[part.name] = part.on ? part.sprite : std::string();
    p->SetActive(part.on);
  }
  // The marker shows that goods are on display but not yet selling.
  if (engine::Object* sell = object().Find("Sell")) sell->SetActive(m_CurrState == FlowerStandState::GoodsOnStand);
  // A stand in the map's depth order keeps the z the order gave it (at its cell's plain depth it
  // would draw behind the walls, shoppers and stands around it); only its pictures are placed.
  if (UseNewDepth()) PlacePictures();
  else ReDepth(Item.startGrid());
}

void FlowerStandController::ReDepth(const Grid& grid) {
  // The pictures are placed after the base class has dealt with the stand's own depth.
  ThingCtrller::ReDepth(grid);
  PlacePictures();
}

void FlowerStandController::PlacePictures() {
  // The pictures keep fixed depths before the stand: back wrapping, goods, front wrapping, marker.
  auto at = [](engine::Object* o, float z) {
    if (!o) return;
    // x and y are left as they are, so only the order in depth changes.
    engine::Vec3 p = o->transform().localPosition();
    o->transform().SetLocalPosition({p.x, p.y, z});
  };
  if (engine::Object* root = object().Find("GoodsRoot")) {
    at(root->Find("PackageBack"), -0.001f);
    at(root->Find("Goods"), -0.002f);
    at(root->Find("PackageFront"), -0.003f);
  }
  at(object().Find("Sell"), -0.004f);
}

// Describes what the stand shows, each piece with a leading space so that it can be appended to
// other text. Goods 7 on display in wrapping 3 give " picture wrap_3_back picture goods_7 picture
// wrap_3_front marker".
std::string FlowerStandController::ViewNote() const {
  std::string out;
  const engine::Object* root = object().Find("GoodsRoot");
  for (const char* name : {"PackageBack", "Goods", "PackageFront"}) {
    const engine::Object* p = root ? root->Find(name) : nullptr;
    auto it = pictures_.find(name);
    if (p && p->IsActiveSelf() && it != pictures_.end() && !it->second.empty()) out += " picture " + it->second;
  }
  if (const engine::Object* sell = object().Find("Sell"); sell && sell->IsActiveSelf()) out += " marker";
  if (ms_CurrShowCDFS == this) out += " countdown";
  return out;
}

// Gives up the countdown if this stand owns it. With close set, the window is closed whichever
// stand it was opened for, so ChangeState tests the owner before calling.
void FlowerStandController::HideCountDown(bool close) {
  if (ms_CurrShowCDFS == this) ms_CurrShowCDFS = nullptr;
  if (close && UIModule::Instance().IsOpen("SpeedUpWindowUI")) UIModule::Instance().CloseWindow("SpeedUpWindowUI");
}

void FlowerStandController::ShowCountDown() {
  // A sale that is over, or final time -1 after StopSelling, has nothing to count down.
  if (Now() >= m_FinalHarvestTime) return;
  if (UIModule::Instance().IsOpen("SpeedUpWindowUI")) UIModule::Instance().CloseWindow("SpeedUpWindowUI");
  SpeedUpWindowUI::OpenParam p;
  p.goTarget = &object();
  p.speedUpName = ID::ItemName(m_SelItemDefId);
  p.endTime = m_FinalHarvestTime;
  p.speedUpId = m_SpeedUpId;
  p.isShowSpeedBtn = true;
  p.openedFS = &object();
  // The window can outlive the stand, so its callbacks look the stand up again instead of using
  // this.
  engine::Ref<FlowerStandController> self(this);
  p.maskClickCallback = [self](engine::Object*, int, int, int) {
    // Ownership is given up only if it is still this stand's; another stand may have opened its
    // countdown since.
    if (FlowerStandController* s = self.get(); s && ms_CurrShowCDFS == s) ms_CurrShowCDFS = nullptr;
  };
  p.speedUpClickCallback = [self](int, int, int) {
    if (FlowerStandController* s = self.get()) s->SpeedUp();
  };
  p.endTimeCallback = [self] {
    if (FlowerStandController* s = self.get()) s->HideCountDown(true);
  };
  UIModule::Instance().GetWindow("SpeedUpWindowUI").SetPanelMode(PanelMode::Cover, false, true).Open({p});
  ms_CurrShowCDFS = this;
}

// Shows or takes back the bubble that collects the coins when clicked, the same action as a tap on
// the stand in that state.
void FlowerStandController::ShowBubble(bool show) {
  if (!show) {
    if (MapBubbleTipUI* tip = m_Bubble.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
    // Forgotten once recycled, because the manager may give the same bubble to something else.
    m_Bubble.reset();
    return;
  }
  // A bubble already held is used again, so repeated calls do not take a second one.
  if (!m_Bubble) m_Bubble = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::FlowerStand);
  MapBubbleTipUI* tip = m_Bubble.get();
  if (!tip) return;
  MapBubbleTipUI::ShowParam p;
  p.count = 1;
  p.mapTarget = &object();
  p.posRange = {0, 0};
  engine::Ref<FlowerStandController> self(this);
  p.clickCallback = [self](engine::Object*, ItemInfo*) {
    if (FlowerStandController* s = self.get()) s->CollectRewards();
  };
  tip->Show(p);
}

// Ends a sale, either when its time has run out in Update or when a paid speed-up is confirmed.
// The reward was set when the goods were put out, so nothing is added up here.
void FlowerStandController::StopSelling() {
  m_IsSelling = false;
  m_FinalHarvestTime = m_NextHarvestTime = -1;
  // The times are already -1 and m_IsSelling is false, so the state change sees a finished sale.
  ChangeState(m_RewardToGet.empty() ? FlowerStandState::Idle : FlowerStandState::RewardsToGet);
  NPCManager2::Instance()->ClearBuyInfo(Item.itemDefId, Item.startGrid());
}

void FlowerStandController::Update() {
  if (!m_IsSelling) return;
  const std::int64_t now = Now();
  // Tested before the next sale, so the last piece is not announced: with interval 10, count 3 and
  // start 0, sales are announced at 10 and 20 and the stand stops at 30. The coins do not depend
  // on the announcements.
  if (now >= m_FinalHarvestTime) {
    StopSelling();
    return;
  }
  if (now >= m_NextHarvestTime) {
    FlowerReadyBuyData d;
    d.flowerStandDefId = Item.itemDefId;
    d.grid = Item.startGrid();
    d.selItemDefId = m_SelItemDefId;
    d.selPackageDefId = m_SelPackageDefId;
    d.priceDefId = kStandCoins;
    d.price = m_SellSinglePrice;
    d.count = 1;
    Messenger::Broadcast(FlowerFinished, {d});
    // Moves on by one interval per call, so after a long pause the missed sales are announced one
    // by one in the following updates.
    m_NextHarvestTime += m_SellIntervalTime;
  }
}

void FlowerStandController::OnDisable() {
  // Lets the next placement rebuild the stand from its stored record, since time may have passed
  // while it was disabled.
  refreshed_ = false;
  ShowBubble(false);
  HideCountDown(true);
  ThingCtrller::OnDisable();
}

// Is 0 outside a sale, and is held at 0 between the end time and the update that notices it.
long long FlowerStandController::SecondsLeft() const {
  return m_CurrState == FlowerStandState::GoodsOnSell ? std::max<long long>(0, m_FinalHarvestTime - Now()) : 0;
}

// Gives a short text of the state, such as "stand GoodsOnSell goods 7 x3" or "stand RewardsToGet
// goods 7 x3 coins 60".
std::string FlowerStandController::MapNote() const {
  std::string s = std::string("stand ") + StateText(m_CurrState);
  if (m_CurrState != FlowerStandState::Idle)
    s += " goods " + std::to_string(m_SelItemDefId) + " x" + std::to_string(m_SelItemCount);
  if (m_CurrState == FlowerStandState::RewardsToGet) s += " coins " + std::to_string(rewardCoins());
  return s;
}

void FlowerStandController::ManipulateInShop(bool active) {
  // Entering the current state again brings back the bubble and the pictures.
  if (active) ChangeState(m_CurrState);
  else ShowBubble(false);
}

std::string FlowerStandController::OnClicked() {
  if (!MapStatus::Instance().IsClickable() || !DataManager::Available()) return {};
  // Runs before the sound is chosen, because the test below looks at the state the tap has led to.
  const std::string did = Dispatch();
  // A stand sounds its tap, unless the tap left coins waiting to be collected.
  if (m_CurrState != FlowerStandState::RewardsToGet) MapFeedback::Play(Sound::UI_ClickFlowerStands);
  return did;
}

// Does what a tap means in the current state and returns a short text of what happened, or the
// reason nothing did.
std::string FlowerStandController::Dispatch() {
  switch (m_CurrState) {
    case FlowerStandState::Idle: {
      FlowerStandSellParam p;
      p.gridId = gridId();
      p.flowerStandDefId = Item.itemDefId;
      p.gridLayer = Item.layer();
      engine::Ref<FlowerStandController> self(this);
      p.onShelfCallback = [self](bool sell, int id, int n, int pkg, const std::vector<int>& gifts) {
        // The window calls back later, when the stand may no longer exist; the choice is then
        // dropped.
        if (FlowerStandController* s = self.get()) s->OnShelf(sell, id, n, pkg, gifts);
      };
      UIModule::Instance().OpenWindow("FlowerStandSellUI", {p});
      return "sell window";
    }
    case FlowerStandState::GoodsOnStand: {
      engine::Ref<FlowerStandController> self(this);
      std::function<void(int)> result = [self](int r) {
        FlowerStandController* s = self.get();
        // The window is closed even if the stand has gone, so this comes before the test of s.
        if (UIModule::Instance().IsOpen("FlowerStandOffShelfUI")) UIModule::Instance().CloseWindow("FlowerStandOffShelfUI");
        if (!s) return;
        // A result of 0 starts the sale; any other value takes the goods down.
        if (r == 0) s->StartSell();
        else s->OffShelf();
      };
      UIModule::Instance().OpenWindow("FlowerStandOffShelfUI", {m_SelItemDefId, m_SelItemCount, m_SelPackageDefId, result});
      return "take-down window";
    }
    case FlowerStandState::GoodsOnSell:
      // A second tap on the stand whose countdown is open closes it again.
      if (ms_CurrShowCDFS == this) {
        HideCountDown(true);
        return "countdown closed";
      }
      // Drops the previous owner, since ShowCountDown may return early without naming a new one.
      ms_CurrShowCDFS = nullptr;
      ShowCountDown();
      return "left " + std::to_string(SecondsLeft()) + "s, finish for " + std::to_string(SpeedUpCost()) + " diamonds";
    case FlowerStandState::RewardsToGet: {
      const std::string why = CollectRewards();
      // CollectRewards returns an empty text when its request was sent, and otherwise the reason
      // it was not.
      return why.empty() ? "collecting" : why;
    }
  }
  return {};
}

// Takes over the choice made in the sell window. It sends no request itself, only brings the
// stand's own fields and state up to date.
void FlowerStandController::OnShelf(bool isSell, int itemDefId, int count, int packageDefId, const std::vector<int>& gifts) {
  m_SelItemDefId = itemDefId;
  m_SelItemCount = count;
  m_SelPackageDefId = packageDefId;
  m_ListSelGiftDefId = gifts;
  if (GoodsSellTime(itemDefId) > 0 || GoodsUnitPrice(itemDefId, -1, {}) > 0) {
    m_SellSinglePrice = GoodsUnitPrice(itemDefId, packageDefId, gifts);
    m_SellIntervalTime = GoodsSellTime(itemDefId);
    m_FinalHarvestTime = m_NextHarvestTime = -1;
  }
  // Comes after the price and count are stored, as the reward is their product.
  SetReward();
  MapFeedback::Play(Sound::Sound_Button_Success_1);
  if (isSell) {
    // Widened before multiplying, so a long interval times a large count does not overflow int.
    // Five pieces at 60 seconds end 300 seconds from now, the first being due after 60.
    m_FinalHarvestTime = Now() + static_cast<std::int64_t>(m_SellIntervalTime) * count;
    m_NextHarvestTime = CalcNextHarvestTime(m_FinalHarvestTime, Now(), m_SellIntervalTime, m_SelItemCount);
    ChangeState(FlowerStandState::GoodsOnSell);
    m_IsSelling = true;
  } else {
    ChangeState(FlowerStandState::GoodsOnStand);
  }
}

// Asks the server to start selling the displayed goods. The stand stays in GoodsOnStand until the
// answer comes, and requestOut_ makes further taps do nothing meanwhile.
void FlowerStandController::StartSell() {
  if (m_CurrState != FlowerStandState::GoodsOnStand || requestOut_) return;
  requestOut_ = true;
  auto req = MakeRequest<GoodsOnSellReq>(gridId(), m_FlowerStandGridLayer);
  req->SetNeedLoading(true);
  engine::Ref<FlowerStandController> self(this);
  req->DoWithFailHandle(
      [self](const std::any&) {
        FlowerStandController* s = self.get();
        if (!s) return;
        s->requestOut_ = false;
        // Counted from the arrival of the answer, not from the tap.
        s->m_FinalHarvestTime = Now() + static_cast<std::int64_t>(s->m_SellIntervalTime) * s->m_SelItemCount;
        s->m_NextHarvestTime = CalcNextHarvestTime(s->m_FinalHarvestTime, Now(), s->m_SellIntervalTime, s->m_SelItemCount);
        s->ChangeState(FlowerStandState::GoodsOnSell);
        s->m_IsSelling = true;
      },
      [self](FailResponse& r) {
        // This code is marked as handled here; as after other failures, the goods stay on display
        // and can be tried again.
        if (r.code == 20405) r.handle = true;
        if (FlowerStandController* s = self.get()) s->requestOut_ = false;
      });
}

// Takes the displayed goods back into the player's stock. An empty result means the request was
// sent; any other text says why it was not.
std::string FlowerStandController::OffShelf() {
  if (m_CurrState != FlowerStandState::GoodsOnStand) return "no goods are displayed";
  if (requestOut_) return "a request is on its way";
  // The same list serves the check now and the gain when the answer comes, so both deal with the
  // same goods even if the stand has changed.
  std::vector<EntityData> gains{EntityManager::GenerateEntity(m_SelItemCount, EntityBehaviourType::Gain,
                                                              EntityBehaviourModuleType::Item, m_SelItemDefId)};
  // A wrapping is given back only if one was chosen and it is of the kind held by count, one for
  // each piece.
  if (m_SelPackageDefId != -1 && FlowerStandProxy::Instance().GetWrapperGiftBuyState(m_SelPackageDefId) ==
                                     FlowerStandProxy::WrapperGiftBuyState::Count)
    gains.push_back(EntityManager::GenerateEntity(m_SelItemCount, EntityBehaviourType::Gain,
                                                  EntityBehaviourModuleType::GoodsPackaging, m_SelPackageDefId));
  EntityParam check;
  // Room is checked before the server is asked, so a full depot leaves the goods on the stand.
  if (!EntityManager::Instance().Checks(gains, check)) {
    DepotInfo* depot = DepotProxy::Automatic().GetDepotByContainingItemDefId(m_SelItemDefId);
    Messenger::Broadcast(DepotEvent::ShowDepotFullTip, {depot});
    return "the depot is full";
  }
  requestOut_ = true;
  auto req = MakeRequest<GoodsOffShelfRequest>(gridId(), Item.layer());
  req->SetNeedLoading(true);
  engine::Ref<FlowerStandController> self(this);
  req->Do(
      [self, gains](const std::any&) {
        FlowerStandController* s = self.get();
        EntityParam p;
        // Done before the test of s: the server has taken the goods down, so the player gets them
        // even if the stand is gone.
        EntityManager::Instance().Do(gains, p);
        if (!s) return;
        s->requestOut_ = false;
        s->m_SelItemCount = 0;
        // The reward was set for goods that were never sold, so it has to go along with them.
        s->m_RewardToGet.clear();
        s->ChangeState(FlowerStandState::Idle);
      },
      [self](int, const std::string&) {
        if (FlowerStandController* s = self.get()) s->requestOut_ = false;
      });
  return {};
}

// The quote follows the seconds left and so changes with time; SpeedUp reads it once and uses that
// number for both the check and the request.
int FlowerStandController::SpeedUpCost() const {
  if (m_CurrState != FlowerStandState::GoodsOnSell) return 0;
  return GemSpeedupProxy::Instance().GetGemSpeedupInfo(m_SpeedUpId)->GetCost(SecondsLeft());
}

std::string FlowerStandController::SpeedUp() {
  if (m_CurrState != FlowerStandState::GoodsOnSell || Now() >= m_FinalHarvestTime) return "nothing is selling";
  if (requestOut_) return "a request is on its way";
  const int cost = SpeedUpCost();
  const auto& pay = UserDataManager::Instance().userPayment;
  // Without known funds or with too few, the diamond store is opened and no request goes out.
  if (!pay || pay->money < cost) {
    DataHooks::OpenDiamondStore();
    return "not enough diamonds";
  }
  requestOut_ = true;
  auto req = MakeRequest<GoodsSellUpSpeedReq>(gridId(), m_FlowerStandGridLayer, cost);
  req->SetNeedLoading(true);
  engine::Ref<FlowerStandController> self(this);
  req->Do(
      [self, cost](const std::any& a) {
        // The diamonds the server charged for its own seconds left, else the quoted cost.
        const auto* ack = std::any_cast<GoodsSellUpSpeedAck>(&a);
        // The charge is booked even when the stand no longer exists, because the server has
        // already made it.
        UserDataManager::Instance().AddCurrency(ItemType::Gem, -(ack && ack->cost ? *ack->cost : cost), false);
        FlowerStandController* s = self.get();
        if (!s) return;
        s->requestOut_ = false;
        MapFeedback::Play(Sound::Sound_SpeedUp);
        s->HideCountDown(true);
        // Ends the sale as if its time had run out, which leaves the coins waiting to be
        // collected.
        s->StopSelling();
      },
      [self](int, const std::string&) {
        if (FlowerStandController* s = self.get()) s->requestOut_ = false;
      });
  return {};
}

// Asks the server for the coins of a finished sale; reached from the bubble and from a tap on the
// stand. An empty result means the request was sent.
std::string FlowerStandController::CollectRewards() {
  if (!mainScreenUp || !DataManager::Available()) return "not now";
  if (m_RewardToGet.empty() || m_CurrState != FlowerStandState::RewardsToGet) return "no coins wait";
  if (requestOut_) return "a request is on its way";
  requestOut_ = true;
  MapFeedback::Play(Sound::Sound_Building_ClickDefault);
  // Copied into the answer's handler, so the amount is still known if the stand is gone by then.
  const int coins = rewardCoins();
  auto req = MakeRequest<GoodsGetExpReq>(gridId(), Item.layer());
  req->SetNeedLoading(true);
  engine::Ref<FlowerStandController> self(this);
  req->DoWithFailHandle(
      [self, coins](const std::any&) {
        EntityParam p;
        // The player gets the coins before the stand is looked up, so a vanished stand does not
        // lose them.
        EntityManager::Instance().Do(
            EntityManager::GenerateEntity(coins, EntityBehaviourType::Gain, EntityBehaviourModuleType::Token, kStandCoins), p);
        if (auto& report = DataHooks::Get().reportCondition) report(1001, 1, 2.0f);  // SellFlower
        FlowerStandController* s = self.get();
        if (!s) return;
        s->requestOut_ = false;
        // Cleared before the change to Idle, so the same coins cannot be collected twice.
        s->m_RewardToGet.clear();
        s->m_SelItemCount = 0;
        s->ChangeState(FlowerStandState::Idle);
        MapFeedback::Play(Sound::UI_ClickCion);
      },
      [self](FailResponse& r) {
        // This code is marked as handled here. The reward and the state are untouched by a
        // failure, so the coins can be asked for again.
        if (r.code == 20411) r.handle = true;
        if (FlowerStandController* s = self.get()) s->requestOut_ = false;
      });
  return {};
}

// Passes the money on to each money account standing on the map, and does nothing when there is no
// map.
void FlowerStandController::SellNotiMoneyReceive(int sellMoney) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return;
  for (ThingOnMap* e : map->All())
    if (e->DefID == accountDefId && e->ctrl)
      if (auto* m = dynamic_cast<MoneyCheckAccount*>(e->ctrl)) m->AddMoney(sellMoney);
}
