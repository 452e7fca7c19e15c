/*
 * Spawns the town's shoppers, hands them the stands' sales and takes them back when they leave.
 * Init reads the limits and must succeed before Update does anything; Update then creates a
 * shopper when the timer is due, sets the next time and assigns one queued sale. A sale enters
 * through OnSellFlower, waits in m_ListBuyInfo and moves to a shopper's buyInfo. GetValidNPC and
 * RecycleNPC are the two ends of a shopper's stay: they keep m_ListNPCInTown, m_TotalNPCCount and
 * the parked_ pool in step, so shoppers should come and go only through them.
 */
#include "src/shop/shoppers/npc_manager2.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/core/guide_hooks.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_npcConfig.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"
#include "src/shop/shoppers/npc_ctrller2.h"
#include "src/shop/shoppers/npc_talk_ui.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "src/ui/window/ui_assets.h"

using Bellmeadow::Config::Bm_game_npcConfig;
using Bellmeadow::Config::Bm_gameConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
float ManagerRealNow() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }
bool ManagerSameGrid(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
// Turns a table list into (min, max): an empty list gives (0, 0), {5} gives (5, 5) and {5, 9}
// gives (5, 9). Further entries are ignored.
std::pair<float, float> Range(const std::vector<std::int32_t>& v) {
  if (v.empty()) return {0, 0};
  return {static_cast<float>(v[0]), static_cast<float>(v.size() > 1 ? v[1] : v[0])};
}
const Bm_game_npcConfig* NpcRow(int id) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<Bm_game_npcConfig>([id](const auto& r) { return r.npcId == id; }) : nullptr;
}
// Accepts only letters, digits and underscores, so a table name put into a "Thing/..." path cannot
// add separators or dots. The cast matters because isalnum is undefined for negative char values.
bool PlainName(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
}  // namespace

// Starts over from an empty town. Without the game config row it returns after Clear with
// m_IsInited false, and Update stays idle.
void NPCManager2::Init() {
  Clear();
  auto* cm = ConfigManager::Instance();
  const Bm_gameConfig* game = cm ? cm->Find<Bm_gameConfig>() : nullptr;
  if (!game) return;
  m_Index = 0;
  m_NPCMinCreateTime = game->npcCreateTimes.size() > 0 ? game->npcCreateTimes[0] : 0;
  m_NPCMaxCreateTime = game->npcCreateTimes.size() > 1 ? game->npcCreateTimes[1] : m_NPCMinCreateTime;
  m_NPCMinCount = game->npcCounts.size() > 0 ? game->npcCounts[0] : 0;
  m_NPCMaxCount = game->npcCounts.size() > 1 ? game->npcCounts[1] : m_NPCMinCount;
  m_DicNPCConfig.clear();
  if (auto rows = cm->FindTable<Bm_game_npcConfig>())
    for (const auto& r : *rows) m_DicNPCConfig[r.type].push_back(r.npcId);
  m_IsInited = true;
  // Init can run again, but the listener is added once: a second one would make its own NPCBuyInfo
  // for the same sale, which AddBuyInfo's pointer comparison could not recognise as a duplicate.
  if (!subscribed_) {
    subscribed_ = true;
    engine::Ref<NPCManager2> self(this);
    Messenger::AddListener(FlowerStandController::FlowerFinished,
                           CallbackDelegate([self](const std::string&, const Values& v) {
                             NPCManager2* m = self.get();
                             if (!m || v.empty()) return;
                             // The pointer form of any_cast gives null for another payload type,
                             // so such an event is ignored instead of throwing.
                             if (const auto* d = std::any_cast<FlowerReadyBuyData>(&v[0])) m->OnSellFlower(*d);
                           }));
  }
  // Zero marks "no time set yet": it keeps UpdateNextCreateTime off its short wait, so the first
  // shopper after Init comes after an ordinary wait.
  m_NPCNextCreateTime = 0;
  UpdateNextCreateTime();
}

void NPCManager2::Clear() {
  m_IsInited = false;
  FlowerLittleShopHireNPC::ClearNPC();
  m_ListBuyInfo.clear();
  m_ListTalkingNPC.clear();
  // InTown returns a copy, which is needed here because RecycleNPC erases from m_ListNPCInTown
  // during the loop.
  for (NPCCtrller2* n : InTown()) RecycleNPC(n);
  if (NPCTalkUIHelper::Exists()) NPCTalkUIHelper::Instance()->Clear();
  m_DicNPCConfig.clear();
}

void NPCManager2::OnDestroy() {
  if (NPCTalkUIHelper::Exists()) NPCTalkUIHelper::Instance()->Clear();
}

std::vector<NPCCtrller2*> NPCManager2::InTown() const {
  std::vector<NPCCtrller2*> out;
  for (const auto& r : m_ListNPCInTown)
    if (NPCCtrller2* n = r.get()) out.push_back(n);
  return out;
}

bool NPCManager2::CheckNPCCreate() const {
  if (!DataManager::Available() || m_TotalNPCCount >= m_NPCMaxCount) return false;
  // While the tutorial's stand steps are open, only the tutorial's own shopper comes.
  if (GuideHooks::IsEnabled() && !GuideHooks::FlowerSellRelatedFinished()) return false;
  FlowerShopCtrller* shop = FlowerShopOnMap();
  return shop && shop->IsAvailable() && !shop->GetOpenGrides().empty();
}

// Compares shoppers without goods who are not leaving with the queued sales. With 3 sales and 2
// free shoppers the speed-up is on; with 2 and 2 it is off. The result stays in speedUp_ for
// UpdateNextCreateTime.
bool NPCManager2::CheckSpeedUpCreateTime() {
  int free = 0;
  for (NPCCtrller2* n : InTown())
    if (!n->buyInfo && !n->ownGoods && !n->isLeavingShop()) ++free;
  speedUp_ = free < static_cast<int>(m_ListBuyInfo.size());
  return speedUp_;
}

void NPCManager2::UpdateNextCreateTime() {
  const float now = ManagerRealNow();
  // The short wait needs both a reason (too few free shoppers, or fewer in town than the minimum)
  // and a shop that can take one now; otherwise the ordinary wait applies.
  if (m_NPCNextCreateTime != 0 && CheckNPCCreate() && (speedUp_ || m_TotalNPCCount < m_NPCMinCount)) {
    m_NPCNextCreateTime = now + NPCSpeedUpCreateTime;
    return;
  }
  int wait = m_NPCMinCreateTime;
  // The maximum itself is left out: 5 and 8 give 5, 6 or 7 seconds. The check also keeps the
  // distribution's bounds in order, since equal values would ask for a range ending below its
  // start.
  if (m_NPCMaxCreateTime > m_NPCMinCreateTime)
    wait = std::uniform_int_distribution<int>(m_NPCMinCreateTime, m_NPCMaxCreateTime - 1)(rng_);
  m_NPCNextCreateTime = now + static_cast<float>(wait);
}

void NPCManager2::Update() {
  if (!m_IsInited || !canAutoCreateNPC) return;
  if (ManagerRealNow() >= m_NPCNextCreateTime) {
    if (CheckNPCCreate()) CreateNPC(-1, std::nullopt, true, false, true);
    // Must come before UpdateNextCreateTime, which reads speedUp_, and after the spawn, so that a
    // new shopper is counted.
    CheckSpeedUpCreateTime();
    UpdateNextCreateTime();
  }
  HandleBuyGoods(nullptr);
  FlowerLittleShopHireNPC::CheckStartNPC();
}

void NPCManager2::AddBuyInfo(NPCBuyInfoPtr info) {
  if (!info || std::find(m_ListBuyInfo.begin(), m_ListBuyInfo.end(), info) != m_ListBuyInfo.end()) return;
  m_ListBuyInfo.push_back(std::move(info));
  const bool before = speedUp_;
  // Only the change from off to on resets the timer. Resetting it at each sale would push the next
  // shopper back by another 1.5 seconds every time.
  if (CheckSpeedUpCreateTime() && !before && m_IsInited) UpdateNextCreateTime();
}

void NPCManager2::OnSellFlower(const FlowerReadyBuyData& d) {
  auto info = std::make_shared<NPCBuyInfo>();
  info->fsDefId = d.flowerStandDefId;
  info->fsGrid = d.grid;
  info->flowerDefId = d.selItemDefId;
  info->packageDefId = d.selPackageDefId;
  info->flowerCount = d.count;
  info->priceDefId = d.priceDefId;
  info->price = d.price;
  info->buyCallback = d.buyCallback;
  AddBuyInfo(std::move(info));
}

// A given shopper gets the front sale without the free check; with null, the first shopper in list
// order who has no goods and is not leaving gets it. If nobody fits, the sale stays at the front
// for a later call.
void NPCManager2::HandleBuyGoods(NPCCtrller2* given) {
  if (m_ListBuyInfo.empty()) return;
  NPCCtrller2* npc = given;
  if (!npc)
    for (const auto& r : m_ListNPCInTown)
      if (NPCCtrller2* n = r.get();
          n && !n->buyInfo && !n->ownGoods && (n->isInShop() || (n->isInTown() && !n->isLeavingShop()))) {
        npc = n;
        break;
      }
  if (!npc) return;
  npc->buyInfo = m_ListBuyInfo.front();
  m_ListBuyInfo.pop_front();
  npc->CheckFastWalk();
}

void NPCManager2::GiveBackBuyGoods(NPCCtrller2* npc) {
  if (!npc || !npc->buyInfo) return;
  NPCBuyInfoPtr info = npc->buyInfo;
  // Cleared before AddBuyInfo so that the shopper can count as free when the speed-up is checked
  // again. The sale rejoins at the back of the queue.
  npc->buyInfo = nullptr;
  AddBuyInfo(std::move(info));
}

void NPCManager2::ClearBuyInfo(int standDefId, const Grid& fsGrid) {
  // Queued sales go whatever their ignoreClearByFlowerStand says; the flag only protects a sale
  // already assigned to a shopper. The entries can be dereferenced unchecked because AddBuyInfo
  // refuses null.
  std::erase_if(m_ListBuyInfo, [&](const NPCBuyInfoPtr& b) { return b->fsDefId == standDefId && ManagerSameGrid(b->fsGrid, fsGrid); });
  for (NPCCtrller2* n : InTown())
    if (n->buyInfo && n->buyInfo->fsDefId == standDefId && ManagerSameGrid(n->buyInfo->fsGrid, fsGrid) &&
        !n->buyInfo->ignoreClearByFlowerStand)
      n->buyInfo = nullptr;
}

// Brings a shopper at once, past CheckNPCCreate's cap and tutorial condition. If none can be made
// it returns null, but the sale remains queued for another shopper.
NPCCtrller2* NPCManager2::ForceNPCQuickBuy(const FlowerReadyBuyData& d, std::optional<Grid> start, bool needCallback,
                                           bool fast, bool click) {
  OnSellFlower(d);
  NPCCtrller2* npc = CreateNPC(-1, start, needCallback, fast, click);
  if (!npc) return nullptr;
  HandleBuyGoods(npc);
  if (npc->buyInfo) npc->buyInfo->ignoreClearByFlowerStand = true;
  return npc;
}

NPCCtrller2* NPCManager2::CreateNPC(int npcId, std::optional<Grid> start, bool invoke, bool force, bool click) {
  if (npcId == -1) {
    auto it = m_DicNPCConfig.find(static_cast<int>(NPCConfigType::FlowerNPC));
    if (it == m_DicNPCConfig.end() || it->second.empty()) return nullptr;
    const auto& ids = it->second;
    // The draw covers a multiple of the list size, so each entry is equally likely: with 3 ids it
    // runs from 0 to 299, and 250 % 3 = 1 picks the second.
    npcId = ids[std::uniform_int_distribution<int>(0, static_cast<int>(100 * ids.size()) - 1)(rng_) % ids.size()];
  }
  return RunNPC(npcId, start, invoke, force, click);
}

NPCCtrller2* NPCManager2::RunNPC(int npcId, std::optional<Grid> start, bool invoke, bool force, bool click) {
  NPCCtrller2* npc = GetValidNPC(npcId);
  if (!npc) return nullptr;
  auto data = GetNPCConfigData(npcId, true, NPCConfigType::FlowerNPC);
  if (!data) {
    // GetValidNPC has already counted and listed the shopper, so a failure here has to undo that.
    RecycleNPC(npc);
    return nullptr;
  }
  data->hasStartGrid = start.has_value();
  if (start) data->startGrid = {start->x, start->y};
  data->isInvokeBuyCallback = invoke;
  data->forceCheckFastWalk = force;
  npc->StartState(std::make_shared<NPCConfigData>(std::move(*data)));
  npc->canClick = click;
  return npc;
}

namespace {
// The next row's load; the rows are (npc id, resource name) in table order.
void LoadPrefabsFrom(engine::Ref<NPCManager2> self, std::shared_ptr<const std::vector<std::pair<int, std::string>>> rows,
                     std::size_t i, std::function<void()> done) {
  NPCManager2* m = self.get();
  if (!m || i >= rows->size()) {
    if (done) done();
    return;
  }
  const auto& [id, res] = (*rows)[i];
  auto next = [self, rows, i, done](int npcId, engine::assets::TemplatePtr t) {
    if (NPCManager2* mm = self.get(); mm && t) mm->StorePrefab(npcId, std::move(t));
    LoadPrefabsFrom(self, rows, i + 1, done);
  };
  if (!PlainName(res)) {
    engine::Log::Warning("shopper resource \"" + res + "\" refused: not a plain name");
    next(id, nullptr);
  } else if (m->templateLookup) {
    next(id, m->templateLookup(res));
  } else {
    const int npcId = id;
    UIAssets::Load("Thing/" + res + ".prefab" + UIAssets::BundleExt(), [next, npcId](UITemplateResult r) {
      next(npcId, r && *r ? *r : nullptr);
    });
  }
}
}  // namespace

void NPCManager2::LoadAllNPCPrefabAsync(std::function<void()> done) {
  auto rows = std::make_shared<std::vector<std::pair<int, std::string>>>();
  // A row without a resource name uses its id as the name, the same rule as in GetNPCPrefab, so
  // both ask for the same template.
  if (auto table = ConfigManager::Instance()->FindTable<Bm_game_npcConfig>())
    for (const auto& r : *table) rows->emplace_back(r.npcId, r.resouce.empty() ? std::to_string(r.npcId) : r.resouce);
  LoadPrefabsFrom(engine::Ref<NPCManager2>(this), rows, 0, std::move(done));
}

NPCCtrller2* NPCManager2::GetValidNPC(int npcId) {
  NPCCtrller2* npc = nullptr;
  auto& park = parked_[npcId];
  // Takes the shopper parked longest and drops references whose object no longer exists. Only when
  // none is left is a new one instantiated.
  while (!park.empty() && !npc) {
    npc = park.front().get();
    park.erase(park.begin());
  }
  if (!npc) {
    engine::assets::TemplatePtr prefab = GetNPCPrefab(npcId);
    engine::Object* made = nullptr;
    if (prefab) {
      auto r = engine::assets::Instantiate(*prefab, &object(), engine::assets::ComponentRegistry::Global(),
                                           UIAssets::NestedSource());
      if (r) made = *r;
      else engine::Log::Warning("shopper template not made: " + r.error());
    }
    if (!made) return nullptr;
    npc = made->GetComponent<NPCCtrller2>();
    if (!npc) npc = made->AddComponent<NPCCtrller2>();
  }
  engine::Ref<NPCManager2> self(this);
  npc->leaveTownCallback = [self](int, NPCCtrller2* n) {
    if (NPCManager2* m = self.get()) m->RecycleNPC(n);
  };
  npc->object().SetActive(true);
  ++m_TotalNPCCount;
  m_ListNPCInTown.emplace_back(npc);
  return npc;
}

void NPCManager2::RecycleNPC(NPCCtrller2* npc) {
  auto it = std::find_if(m_ListNPCInTown.begin(), m_ListNPCInTown.end(), [npc](const auto& r) { return r.get() == npc; });
  // A shopper not in the list is left alone, so a repeated call cannot lower the count twice or
  // park it twice.
  if (it == m_ListNPCInTown.end()) return;
  m_ListNPCInTown.erase(it);
  // A shopper parked while it held the door no longer holds it.
  if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->ForgetPasser(npc->passerId());
  npc->StopState();
  // An assigned sale is dropped here, not queued again; a caller that wants to keep it must call
  // GiveBackBuyGoods first.
  npc->buyInfo = nullptr;
  npc->ownGoods = nullptr;
  --m_TotalNPCCount;
  npc->object().SetActive(false);
  parked_[npc->defId()].emplace_back(npc);
}

engine::assets::TemplatePtr NPCManager2::GetNPCPrefab(int npcId) {
  auto it = m_DicNPCPrefab.find(npcId);
  if (it != m_DicNPCPrefab.end() && it->second) return it->second;
  const Bm_game_npcConfig* row = NpcRow(npcId);
  const std::string res = row && !row->resouce.empty() ? row->resouce : std::to_string(npcId);
  engine::assets::TemplatePtr t;
  if (!PlainName(res)) engine::Log::Warning("shopper resource \"" + res + "\" refused: not a plain name");
  else if (templateLookup) t = templateLookup(res);
  else if (auto loaded = UIAssets::LoadNow("Thing/" + res + ".prefab" + UIAssets::BundleExt()); loaded && *loaded)
    t = *loaded;
  // Only a successful load is remembered, so a template that failed is tried again at the next
  // request.
  if (t) m_DicNPCPrefab[npcId] = t;
  return t;
}

// Only missing shop information gives nullopt. When no row has both this id and this type, the
// data still comes back with its index, id and shop, and with zero time ranges and no texts.
std::optional<NPCConfigData> NPCManager2::GetNPCConfigData(int npcId, bool withShop, NPCConfigType type) {
  NPCConfigData d;
  if (withShop) {
    auto info = GetFlowerShopThingInfo();
    if (!info) return std::nullopt;
    d.flowerShopCtrller = engine::Ref<FlowerShopCtrller>(info->flowerShop);
    d.shopDoors = info->doorGrids;
  }
  d.index = m_Index;
  // Returns to 0 after 2147483646, before the addition could overflow.
  m_Index = m_Index + 1 >= 2147483647 ? 0 : m_Index + 1;
  d.defId = npcId;
  const Bm_game_npcConfig* row = nullptr;
  if (auto* cm = ConfigManager::Instance())
    row = cm->Find<Bm_game_npcConfig>([&](const auto& r) { return r.npcId == npcId && r.type == static_cast<int>(type); });
  if (!row) return d;
  if (row->initPositions.size() >= 2) {
    d.bellmeadowEntrance.emplace_back(row->initPositions[0], row->initPositions[1]);
  }
  d.lifeTime = Range(row->keepTimes);
  d.idleStayTime = Range(row->idleTimes);
  d.talkingTxt = row->tags;
  d.npcName = row->name;
  return d;
}

// Both corners belong to the area and s must be the lower one on each axis; swapped corners match
// no cell and would report the area free.
bool NPCManager2::IsAreaGridAvaliable(const Grid& s, const Grid& e) const {
  for (NPCCtrller2* n : InTown()) {
    const Grid& c = n->currentGrid();
    if (c.x >= s.x && c.x <= e.x && c.y >= s.y && c.y <= e.y) return false;
  }
  return true;
}

bool NPCManager2::NPCStartTalking(NPCBase* npc) {
  // Shoppers that went while talking are removed before the count, or their entries would keep
  // using up the two places.
  std::erase_if(m_ListTalkingNPC, [](const engine::Ref<NPCBase>& n) { return !n; });
  if (!npc || static_cast<int>(m_ListTalkingNPC.size()) >= TalkingMaxCount) return false;
  m_ListTalkingNPC.push_back(npc);
  return true;
}

void NPCManager2::NPCStopTalking(NPCBase* npc) {
  std::erase_if(m_ListTalkingNPC, [npc](const engine::Ref<NPCBase>& n) { return !n || n == npc; });
}

bool NPCManager2::GetIdleNPCAt() const {
  // Asked at each walk in the shop: read in place, without a copy of the list.
  for (const auto& r : m_ListNPCInTown)
    if (NPCCtrller2* n = r.get(); n && n->animStateType == NPCAnimStateType::Idle) return true;
  return false;
}

std::string NPCManager2::Describe() const {
  return "shoppers " + std::to_string(m_TotalNPCCount) + " queued " + std::to_string(m_ListBuyInfo.size());
}
