/*
 * Takes one building on the map through its states, from locked through construction, paint,
 * repair and ribbon to finished. CurrentState derives the state from the lock, the chain rows, the
 * record and the clock; ChangeState enters it, starts a countdown when the record's end lies ahead
 * and leads to the matching picture and collider. Clicks and answers edit the record first and
 * change state afterwards, so the derivation already sees the new data. After Item changes,
 * RefreshState must run, because it reloads the rows, flags and lock that the derivation reads.
 */
#include "src/buildings/construction_ctrller2.h"

#include "src/core/guide_hooks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/world/physics2d.h"
#include "engine/world/mixed_sprite.h"
#include "src/buildings/building_info.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/construction_net_manager.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/buildings/speed_up_ui.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_warehouseConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/game_mode.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/map/thing_rotate.h"
#include "src/map/thing_updater.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {
std::int64_t CtrllerNow() { return ServerTime::Instance().ServerSecond(); }
// A row in the warehouse table makes a building a depot. Depots are exempt from paint, repair and
// automatic upgrade, and may be moved and turned in more states than other buildings.
bool IsDepot(int defId) {
  return ConfigManager::Instance()->Find<Bm_building_warehouseConfig>(
             [defId](const Bm_building_warehouseConfig& r) { return r.buildingDefId == defId; }) != nullptr;
}
const Bm_buildingConfig* CtrllerRowOf(int defId) {
  return ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; });
}
// The item id of a "BBBMMIIIIIIII" cost entity; 0 when unreadable.
int ItemOfEntity(const std::string& id) {
  // The five leading characters are skipped and the rest is read as a number: "0740100000042"
  // gives "00000042", so 42. stoi throws when no number starts there or when it does not fit an
  // int, and both cases end as 0.
  if (id.size() < 6) return 0;
  try {
    return std::stoi(id.substr(5));
  } catch (const std::exception&) {
    return 0;
  }
}
// The item id and count of one cost with behaviour Consume.
void TakeConsumeCost(const std::string& id, int count) {
  // A cost with another prefix or without a positive count is passed over silently. One with the
  // right prefix whose number reads as 0 is logged, and nothing is taken for it.
  if (id.size() < 6 || id.compare(0, 3, "074") != 0 || count <= 0) return;
  if (const int item = ItemOfEntity(id)) ItemProxy::Automatic().ReduceItem(item, count);
  else engine::Log::Warning("building cost \"" + id + "\" unreadable");
}
std::string Replace(std::string text, const std::string& key, const std::string& value) {
  // The search continues behind the inserted text, so a value that contains the key is not
  // replaced again and the loop ends. The key must not be empty, since an empty one is found
  // everywhere.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}
std::string ItemName(int defId) {
  const ItemInfo* info = ItemProxy::Automatic().GetItemInfo(defId);
  return info && info->itemDef ? UIText::GetTextByConfigId(info->itemDef->name) : std::to_string(defId);
}
std::string Num(float f) {
  char buf[32];
  // %g drops trailing zeros, so the notes read 0.85 and 1 instead of 0.850000 and 1.000000.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}
const char* TypeText(ConstructionStateResourceType t) {
  switch (t) {
    case ConstructionStateResourceType::SprkSprite: return "sprite";
    case ConstructionStateResourceType::SkeletonAnim: return "skeleton";
    default: return "none";
  }
}
// The diamond store (the store's stand-in announces itself).
void OpenRecharge() {
  if (auto& open = DataHooks::Get().openRecharge) open(10000001);
  else engine::Notices::Publish("RechargePanel.Opened");
}
constexpr int S(ConstructionState s) { return static_cast<int>(s); }
}  // namespace

ConstructionColliderPath ConstructionColliderPath::Clone() const {
  ConstructionColliderPath c;
  c.state = state;
  c.listPoints = listPoints;
  return c;
}

const std::vector<ConstructionColliderPath>& ConstructionCtrller2::ConstNormalColliderPath() {
  // Built on first use and then shared by reference between buildings. A building remembers the
  // defaults it takes as bits of defaultPaths_, numbered by their position in this list, and that
  // field is handled as eight bits, so the list may hold eight entries at most.
  static const std::vector<ConstructionColliderPath> paths = [] {
    const std::vector<engine::Vec2> timed = {{0.1123825f, 6.303471f}, {3.806957f, 4.317261f}, {3.961931f, 1.323729f},
                                             {0.3854846f, -0.2312148f}, {-3.255471f, 1.532103f}, {-3.466011f, 5.204462f}};
    const std::vector<engine::Vec2> repair = {{-0.03068721f, 8.377979f}, {4.116941f, 6.105631f}, {4.177271f, 2.660701f},
                                              {0.2844548f, 0.6342951f}, {-4.280803f, 2.62897f}, {-4.443653f, 5.991344f}};
    const std::vector<engine::Vec2> ribbon = {{-0.03068721f, 8.377979f}, {4.116941f, 6.105631f}, {3.59638f, 2.109898f},
                                              {0.1710451f, 0.5576172f}, {-4.280803f, 2.62897f}, {-4.443653f, 5.991344f}};
    std::vector<ConstructionColliderPath> out;
    auto add = [&out](ConstructionState s, engine::Vec2 offset, const std::vector<engine::Vec2>& pts) {
      ConstructionColliderPath p;
      p.state = S(s);
      p.offset = offset;
      p.listPoints.push_back({0, pts});
      // Lets ShapeCollider multiply these points by the view's scale when the state is drawn as a
      // skeleton.
      p.needScale = true;
      out.push_back(std::move(p));
    };
    add(ConstructionState::Construct, {0, 0.85f}, timed);
    add(ConstructionState::Upgrade, {0, 0.85f}, timed);
    add(ConstructionState::AutoUpgrade, {0, 0.85f}, timed);
    add(ConstructionState::NeedRepair, {0, 0}, repair);
    add(ConstructionState::RibbonCutting, {0, 0}, ribbon);
    return out;
  }();
  return paths;
}

// Looks without creating. OnDisable and OnDestroy use it instead of Updater, so that a building on
// its way out does not add a component to the map.
ThingUpdater* ConstructionCtrller2::ExistingUpdater() {
  MapCtrller* map = MapCtrller::I;
  return map ? map->GetComponent<ThingUpdater>() : nullptr;
}

ThingUpdater* ConstructionCtrller2::Updater() {
  if (ThingUpdater* u = ExistingUpdater()) return u;
  MapCtrller* map = MapCtrller::I;
  return map ? map->AddComponent<ThingUpdater>() : nullptr;
}

bool ConstructionCtrller2::Visiting() const { return GameModeSource::Current() == GameMode::Other; }

void ConstructionCtrller2::Awake() {
  ThingCtrller::Awake();
  if (m_NeedInitColliderPath) InitColliderPath();
}

void ConstructionCtrller2::OnEnable() {
  ThingCtrller::OnEnable();
  engine::Ref<ConstructionCtrller2> self(this);
  // The delegate is kept in levelListener_ because OnDisable has to remove the one added here. It
  // holds a Ref that is tested on each call, so a controller that is gone is skipped.
  levelListener_ = Delegate<const UserLevelChangedData&>([self](const UserLevelChangedData&) {
    if (ConstructionCtrller2* c = self.get()) c->OnUserLevelUp();
  });
  UserDataManager::Instance().OnUserLevelChangedCallback.Add(levelListener_);
}

// isCountdown_ stays set here. Once the record is gone, TickDue answers kTickAtOnce and
// SecondsLeft gives 0, so the next Tick ends the countdown and takes the building off the updater.
void ConstructionCtrller2::OnDisable() {
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelListener_);
  paintPanel_ = false;
  ShowOPUI(false);
  // Back in the pool: the bubble goes with the building.
  CloseSpeedUI();
  // A pooled building loses its record after this: its countdown ticks at the next frame, as
  // it would on a change of the record.
  if (isCountdown_)
    if (ThingUpdater* u = ExistingUpdater()) u->Wake(this);
  ThingCtrller::OnDisable();
}

// Acts on the step from locked to unlocked; a building that was already unlocked or is still
// locked keeps its view. An object without an item is passed over.
void ConstructionCtrller2::OnUserLevelUp() {
  if (Item.itemDefId <= 0) return;
  const ConstructionLockInfo fresh = LockInfo(Item, featureCategory());
  if (lockInfo_.lockType == ConstructionLockType::Unlock || fresh.lockType != ConstructionLockType::Unlock) return;
  lockInfo_ = fresh;
  ChangeState(CurrentState(), false);
}

// The middle column and the row just past the middle, held inside the footprint. From (10, 20) to
// (13, 23) the halves 11.5 and 21.5 are cut to 11 and 21, which gives (11, 22). For a single cell
// (5, 5) the min brings 6 back to 5.
Grid ConstructionCtrller2::FrontCentre() const {
  const Grid s = Item.startGrid(), e = Item.endGrid();
  return Grid(static_cast<int>((s.x + e.x) * 0.5), std::min(e.y, static_cast<int>((s.y + e.y) * 0.5) + 1));
}

void ConstructionCtrller2::ReDepth(const Grid& grid) {
  // The base runs twice: first with the cell passed in, then with the building's own front centre,
  // which therefore decides the final depth. PlaceBrush follows to set the paint panel's layers
  // again.
  ThingCtrller::ReDepth(grid);
  depthCell_ = FrontCentre();
  ThingCtrller::ReDepth(depthCell_);
  PlaceBrush();
}

// The panel is built on the first show and from then on just switched on and off. Hiding one that
// was never built creates nothing, so RefreshState and OnDisable may call this freely.
void ConstructionCtrller2::ShowOPUI(bool show) {
  engine::Object* panel = opui_.get();
  if (!panel) {
    if (!show) return;
    panel = engine::Object::Create("OPUI", &object());
    // The stand-in's art has no brush: the pictures are placeholders.
    for (const char* part : {"background", "brush"}) {
      engine::Object* o = engine::Object::Create(part, panel);
      o->AddComponent<engine::world::SpriteRenderer>();
      o->AddComponent<engine::world::MixedSprite>()->SetSprite(std::string("paint_") + part);
    }
    opui_ = panel;
    PlaceBrush();
  }
  if (show) {
    // Against a mirrored building (negative x scale) the panel turns back: it never reads mirrored.
    const float sx = object().transform().localScale().x;
    engine::Vec3 s = panel->transform().localScale();
    // The absolute value comes first, so the sign follows the building's present facing and
    // repeated shows do not flip the panel back and forth.
    s.x = (sx < 0 ? -1.0f : 1.0f) * std::fabs(s.x);
    panel->transform().SetLocalScale(s);
  }
  panel->SetActive(show);
}

void ConstructionCtrller2::PlaceBrush() {
  engine::Object* panel = opui_.get();
  if (!panel) return;
  // Each layer gets a z of its own, so the background and the brush never share one depth. x and y
  // stay as they are.
  for (const auto& [name, z] : {std::pair{"background", -0.001f}, std::pair{"brush", -0.002f}})
    if (engine::Object* o = panel->Find(name)) {
      engine::Vec3 p = o->transform().localPosition();
      p.z = z;
      o->transform().SetLocalPosition(p);
    }
}

// Without an item the id and grid read -1, and without a building row the layer does, so the text
// can be built for a pooled object too.
std::string ConstructionCtrller2::ToString() const {
  const auto* row = CtrllerRowOf(Item.itemDefId);
  const bool has = Item.itemDefId > 0;
  return std::string(TypeName()) + " defId is " + std::to_string(has ? Item.itemDefId : -1) + ", grid is " +
         std::to_string(has ? Item.startGrid().x : -1) + "x" + std::to_string(has ? Item.startGrid().y : -1) +
         ", layer is " + std::to_string(row ? row->layer : -1) + ", state is " + std::to_string(S(CurrentState())) + ".";
}

// ---- lock ----
ConstructionLockInfo ConstructionCtrller2::LockInfo(const PutItem& item, int featureCategory) {
  // The tests run in a fixed order and the first that fails names the lock: land, player level,
  // feature, then the chain row. A building on locked land that is also above the player's level
  // therefore reports the land. Without an item or a loaded user the default info is returned.
  ConstructionLockInfo info;
  const auto& user = UserDataManager::Automatic().user;
  if (item.itemDefId <= 0 || !user) return info;
  info.constructionDefId = item.itemDefId;
  MapCtrller* map = MapCtrller::I;
  if (map && !map->IsBlockUnlock(item.startGrid(), item.endGrid())) {
    info.lockType = ConstructionLockType::Block;
    return info;
  }
  const int id = item.itemDefId;
  const auto* def =
      ConfigManager::Instance()->Find<Module_item_defConfig>([id](const Module_item_defConfig& r) { return r.itemDefId == id; });
  if (!def || user->level < def->unlockLv) {
    info.lockType = ConstructionLockType::Level;
    if (def) info.requireLevel = def->unlockLv;
    return info;
  }
  // A category of -1 means the building is tied to no feature, so the feature test counts as
  // passed.
  const bool available =
      featureCategory == -1 || FeatureProxy::Instance().IsAvailable(static_cast<FeatureCategory>(featureCategory), -1);
  if (available) {
    // Two levels have to be met: the item's unlockLv above and the chain row's playerLevel here.
    // At level 10, with unlockLv 8 and playerLevel 12, the lock is Construction and requireLevel
    // is 12. A building without a chain row ends here as locked too.
    const auto* chain = BuildingChain::GetUpgradeInfoById(id);
    if (chain && user->level >= chain->playerLevel) {
      info.lockType = ConstructionLockType::Unlock;
      info.constructionDefId = -1;
      return info;
    }
    info.lockType = ConstructionLockType::Construction;
    if (chain) info.requireLevel = chain->playerLevel;
    return info;
  }
  info.lockType = ConstructionLockType::Feature;
  info.featureCategory = featureCategory;
  info.requireLevel = FeatureProxy::Instance().GetAvailableLevel(static_cast<FeatureCategory>(featureCategory));
  return info;
}

std::string ConstructionCtrller2::ShowLockInfo(const ConstructionLockInfo& info) {
  // The returned text is the note of the click and does not depend on GlobalBubble, which may be
  // absent. Lock kinds without a case of their own show nothing and give an empty note.
  switch (info.lockType) {
    case ConstructionLockType::Feature:
      if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowFeatureLockMessage(info.featureCategory);
      return "feature lock " + std::to_string(info.featureCategory);
    case ConstructionLockType::Level: {
      std::string text = UIText::GetTextByConfigId("Construction_Unlock_Level");
      text = Replace(Replace(text, "{0}", ItemName(info.constructionDefId)), "{1}", std::to_string(info.requireLevel));
      MapFeedback::Toasts().push_back("Construction_Unlock_Level " + std::to_string(info.requireLevel));
      engine::Log::Info("Map toast: " + text);
      if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowMessage(text);
      return "level lock " + std::to_string(info.requireLevel);
    }
    case ConstructionLockType::Block:
      if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowDialog(UIText::GetTextByConfigId("common_hint_areaUnlock"));
      engine::Notices::Publish("GlobalBubble.ShowDialog");
      return "land lock";
    default:
      return "";
  }
}

// ---- state rule ----
ConstructionState ConstructionCtrller2::CurrentState() const {
  // The inputs are gathered afresh on each call, so the answer follows the clock and the record.
  // current_ is the state last entered and can lag behind this one. Without a record the end time
  // counts as 0 and the ribbon as not cut.
  ConstructionStateInputs in;
  in.lock = lockInfo_.lockType;
  in.prev = prevUpgradeInfo_.get();
  in.current = upgradeInfo_.get();
  const Vo::Building* b = Record();
  in.effectiveTime = b ? b->effectiveTime : 0;
  in.ribbonCut = b && b->cutRibbon == 1;
  in.needPaint = needPaint_;
  in.needRepair = needRepair_;
  in.canAutoUpgrade = !IsDepot(Item.itemDefId);
  in.now = CtrllerNow();
  return DeriveConstructionState(in);
}

// True for a finished building whose chain has no further level. CanRecycle and CanRotate rest on
// it: a building with a level still ahead cannot be recycled, and cannot be turned unless it is a
// depot.
bool ConstructionCtrller2::IsCanGoGoGo() const {
  return upgradeInfo_ && CurrentState() == ConstructionState::Finish && !BuildingChain::HaveNextLevel(upgradeInfo_.get());
}

bool ConstructionCtrller2::CanMove() const {
  if (!BaseCanMove()) return false;
  if (IsDepot(Item.itemDefId)) return true;
  // This uses the entered state, not the derived one. The range test depends on the order of the
  // enum: whatever lies between Construct and RibbonCutting is movable, so a state added in
  // between becomes movable as well.
  const int s = S(current_);
  if (s >= S(ConstructionState::Construct) && s <= S(ConstructionState::RibbonCutting)) return true;
  return IsCanGoGoGo();
}

bool ConstructionCtrller2::CanRotate() const {
  if (!BaseCanRotate()) return false;
  return IsDepot(Item.itemDefId) || IsCanGoGoGo();
}

bool ConstructionCtrller2::CanRecycle() const { return BaseCanRecycle() && IsCanGoGoGo(); }

void ConstructionCtrller2::RefreshState() {
  // Starts the building over from its present item. Rows, flags, lock and record all feed
  // CurrentState, and entering a state draws from the resource entries, so both have to be in
  // place before the ChangeState at the end.
  upgradeInfo_ = BuildingChain::UpgradeRow(Item.itemDefId);
  prevUpgradeInfo_ = BuildingChain::PrevUpgradeRow(Item.itemDefId);
  // A depot levels up from its window, never by the paint or repair click.
  const bool depot = IsDepot(Item.itemDefId);
  needPaint_ = !depot && NeedsPaint(upgradeInfo_.get());
  needRepair_ = !depot && NeedsRepair(upgradeInfo_.get());
  lockInfo_ = LockInfo(Item, featureCategory());
  isRibbonCutting_ = false;
  isCountdown_ = false;
  paintPanel_ = false;
  ShowOPUI(false);
  current_ = ConstructionState::None;
  // Catches a building whose paths were not prepared in Awake; the ready flag keeps the work from
  // being done twice.
  if (m_NeedInitColliderPath && !colliderPathsReady_) InitColliderPath();
  OnInitStateResourceData();
  ChangeState(CurrentState(), false);
}

void ConstructionCtrller2::ChangeState(ConstructionState s, bool dontChangeSameState) {
  // None and Max are no states to enter, so the building stays in the one it has.
  if (s == ConstructionState::None || s == ConstructionState::Max) return;
  if (dontChangeSameState && s == current_) return;
  if (s == ConstructionState::Construct || s == ConstructionState::Upgrade || s == ConstructionState::AutoUpgrade) {
    const Vo::Building* b = Record();
    // With a record ending at 1000 and a clock at 940, a countdown of 60 seconds starts; with the
    // clock at 1000 none does. The state itself is entered either way.
    if (b && CtrllerNow() < b->effectiveTime) {
      isCountdown_ = true;
      InitSpeedUpUI();
      if (ThingUpdater* u = Updater()) u->AddConstruction(this);
    }
  }
  // Set before EnterState, because entering can lead back into this method: AutoUpgrade sends an
  // upgrade, which refreshes the state through ChangePut. Assigned afterwards, the older state
  // would overwrite the newer one.
  current_ = s;
  state = s;
  EnterState(s);
}

void ConstructionCtrller2::EnterState(ConstructionState s) {
  switch (s) {
    case ConstructionState::Lock:
      ChangeStateResource(S(s));
      if (view_.type == ConstructionStateResourceType::SkeletonAnim) PlayAnimation(S(s), "idle", true);
      break;
    case ConstructionState::Construct:
    case ConstructionState::Upgrade:
      // "stat" once, then "work" looping; the stand-in's skeletons finish at once.
      PlayAnimation(S(s), "stat", false);
      PlayAnimation(S(s), "work", true);
      break;
    case ConstructionState::AutoUpgrade:
      // No picture is set for this state. The upgrade step moves the building to its next level,
      // and the refresh that follows picks the view.
      SendUpgrade();
      break;
    case ConstructionState::NeedPaint:
    case ConstructionState::NeedRepair:
      ChangeStateResource(S(s));
      break;
    case ConstructionState::RibbonCutting:
      ChangeStateResource(S(s));
      engine::Notices::Publish("Thing.RibbonCutting");
      GuideHooks::Report("Thing.RibbonCutting", {std::any(Item.itemDefId)});
      GuideHooks::SendThing(&object(), "OnWaitThing");
      break;
    case ConstructionState::Finish:
      OnFinish();
      break;
    default:
      break;
  }
}

void ConstructionCtrller2::OnFinish() {
  ChangeStateResource(S(ConstructionState::Finish));
  // The empty name lets PlayAnimation fall back to "idle" for this state.
  if (view_.type == ConstructionStateResourceType::SkeletonAnim) PlayAnimation(S(ConstructionState::Finish), "", true);
  engine::Notices::Publish("Thing.Finish");
  GuideHooks::Report("Thing.Finish", {std::any(Item.itemDefId)});
  GuideHooks::SendThing(&object(), "OnWaitThing");
}

// The state that follows is derived and not fixed here, so what comes after a construction depends
// on the record and the rows at that moment. States other than these three have no ending step.
void ConstructionCtrller2::EndState(ConstructionState s) {
  if (s == ConstructionState::Construct || s == ConstructionState::Upgrade) {
    PlayAnimation(S(s), "end", false);
    ChangeState(CurrentState(), false);
  } else if (s == ConstructionState::RibbonCutting) {
    RibbonCuttingEnd();
  }
}

void ConstructionCtrller2::Tick() {
  ThingCtrller::Tick();
  if (!isCountdown_) return;
  // The record changed under the countdown (a sync or a login moved its end): the bubble
  // follows the record's end second.
  if (ConstructionSpeedUpUI* b = speedUp_.get(); b && Record()) b->Retime(Record()->effectiveTime);
  // A missing record also counts as 0 seconds, so a countdown without one ends here.
  if (SecondsLeft() > 0) return;
  // The flag and the updater's entry are cleared before EndState, because the state entered next
  // may start a countdown of its own. Clearing afterwards would wipe out that new one.
  isCountdown_ = false;
  if (ThingUpdater* u = Updater()) u->RemoveConstruction(this, false);
  EndState(current_);
}

// Gives the second at which Tick next has something to do: never without a countdown, the record's
// end while there is one, and at once when the record has gone, so that Tick can end the
// countdown.
std::int64_t ConstructionCtrller2::TickDue() const {
  if (!isCountdown_) return kTickNever;
  const Vo::Building* b = Record();
  return b ? b->effectiveTime : kTickAtOnce;
}

const Vo::Building* ConstructionCtrller2::Record() const {
  return Item.buidlingInfo ? Item.buidlingInfo->building.get() : nullptr;
}

// Never negative: an end that lies 5 seconds back gives 0, the same answer as no countdown or no
// record.
long long ConstructionCtrller2::SecondsLeft() const {
  const Vo::Building* b = Record();
  if (!isCountdown_ || !b) return 0;
  const std::int64_t left = b->effectiveTime - CtrllerNow();
  return left > 0 ? left : 0;
}

void ConstructionCtrller2::OnDestroy() {
  // The bubble is closed first, then the controller is taken off the updater, if the map has one,
  // so it is not ticked after it is gone.
  CloseSpeedUI();
  if (ThingUpdater* u = ExistingUpdater()) u->RemoveConstruction(this, true);
}

// ---- clicks ----
void ConstructionCtrller2::BuildingClick(std::string& what) {
  // Goes by the derived state, so a click just after a countdown has run out already gets the next
  // state's answer. `what` is left alone where a state has no click.
  switch (CurrentState()) {
    case ConstructionState::Lock:
      what = ShowLockInfo(lockInfo_);
      break;
    case ConstructionState::Construct:
    case ConstructionState::Upgrade:
      SwitchSpeedUpUI();
      what = isCountdown_ ? "speedup " + std::to_string(SpeedUpCost()) : "";
      break;
    case ConstructionState::AutoUpgrade:
      // AutoUpgrade can be derived while the building still stands in the repair state; the click
      // then opens the repair window, as the view suggests.
      if (current_ == ConstructionState::NeedRepair) {
        what = ShowRepairUI();
      } else {
        SwitchSpeedUpUI();
        what = isCountdown_ ? "speedup " + std::to_string(SpeedUpCost()) : "";
      }
      break;
    case ConstructionState::NeedPaint:
      // Each click toggles the panel. The paint step itself starts in OnPaintClicked, which does
      // nothing while the panel is hidden.
      paintPanel_ = !paintPanel_;
      ShowOPUI(paintPanel_);
      what = paintPanel_ ? "paint panel" : "paint panel hidden";
      break;
    case ConstructionState::NeedRepair:
      what = ShowRepairUI();
      break;
    case ConstructionState::RibbonCutting:
      SendRibbonCutting();
      what = "ribbon";
      break;
    default:
      break;
  }
}

std::string ConstructionCtrller2::OnClicked() {
  std::string what;
  BuildingClick(what);
  return what;
}

std::string ConstructionCtrller2::OnPaintClicked() {
  if (!paintPanel_) return "";
  // A refused step returns before the panel is put away, so it stays open for another try.
  if (!SendUpgrade()) return "";
  paintPanel_ = false;
  ShowOPUI(false);
  return "painted";
}

std::string ConstructionCtrller2::ShowRepairUI() {
  if (!upgradeInfo_) return "";
  // The split material window lists each cost at its full count with its own buy button; its
  // confirm button, enabled once every material is held, starts the repair step.
  std::vector<int> materials;
  // The pairs point at the strings inside the row instead of copying them, so they are valid just
  // as long as upgradeInfo_ holds that row.
  const std::pair<const std::string*, int> costs[] = {{&upgradeInfo_->upgradeItemId_1, upgradeInfo_->upgradeItemCount_1},
                                                      {&upgradeInfo_->upgradeItemId_2, upgradeInfo_->upgradeItemCount_2},
                                                      {&upgradeInfo_->upgradeItemId_3, upgradeInfo_->upgradeItemCount_3}};
  for (const auto& [id, count] : costs)
    if (const int item = ItemOfEntity(*id); item > 0 && count > 0) {
      // Id and count go in one after the other, the alternating form the window takes. Costs with
      // an unreadable id or without a positive count are left out, so fewer than three may be
      // listed.
      materials.push_back(item);
      materials.push_back(count);
    }
  std::string button = UIText::GetTextByConfigId("Construction_Btn_Repair");
  if (upgradeInfo_->upgradeTime > 0) button += "(" + TimeStringFormat::Format(upgradeInfo_->upgradeTime, 0) + ")";
  // The window may be confirmed after the building is gone, hence the Ref. There is no fail
  // callback, which RunFail allows for.
  engine::Ref<ConstructionCtrller2> self(this);
  auto buy = std::make_shared<BuyMaterial>();
  buy->SetCallBacks(
      [self](const Values&) {
        if (ConstructionCtrller2* c = self.get()) c->DoRepair();
      },
      nullptr);
  buy->OpenBuySplitMaterialWindow(materials, true, 0, button, UIText::GetTextByConfigId("buildings_repairTitle"));
  return "repair window";
}

// ---- upgrade step ----
bool ConstructionCtrller2::SendUpgrade() {
  // One step up the chain. The checks come first, then the record gets its new end time, the proxy
  // moves it to the next level, the costs are taken, and the manager hands the building its new
  // item.
  BuildingInfo* info = Item.buidlingInfo;
  if (!info || !info->building || !upgradeInfo_) return false;
  const int next = upgradeInfo_->upgradeBuildingId;
  if (!BuildingChain::HaveNextLevel(upgradeInfo_.get())) return false;
  BuildingProxy& proxy = BuildingProxy::Automatic();
  if (!proxy.GetBuidlingByGrid(info->startGrid, info->layer())) return false;
  // The copy keeps the row being left alive. The duration and costs below belong to that row,
  // while a refresh during the step would point upgradeInfo_ at the next one.
  const std::shared_ptr<const BuildingChain::Row> left = upgradeInfo_;
  const BuildingChain::Row* nextRow = BuildingChain::GetUpgradeInfoById(next);
  info->EditBuilding([&](Vo::Building& b) {
    // At second 1000 an upgradeTime of 60 ends at 1060. With an upgradeTime of 0 the end is
    // already reached, so ChangeState starts no countdown.
    b.effectiveTime = static_cast<std::int32_t>(CtrllerNow() + left->upgradeTime);
    b.status = 0;
    // 1 means there is no ribbon left to cut. A next level without a ribbon is marked that way
    // from the start; one with a ribbon begins at 0.
    b.cutRibbon = nextRow && !nextRow->cutRibbon ? 1 : 0;
  });
  // Read before UpgradeBuilding receives the info, so the request names the place the step started
  // from.
  const Grid start = info->startGrid;
  const int layer = info->layer();
  BuildingInfo* advanced = proxy.UpgradeBuilding(info, next);
  if (!advanced) return false;
  // Item is not changed here. The manager looks the building up by the item it leaves and gets the
  // new one beside it, so both copies are needed.
  const PutItem leftItem = Item;
  PutItem nextItem = Item;
  nextItem.buidlingInfo = advanced;
  nextItem.itemDefId = next;
  // The request alone does not change the mirror: the record advanced above, and the building
  // takes the next level's item through the construction manager below.
  if (!Visiting()) {
    // In a visited town the step is shown, but nothing is requested, paid or earned.
    ConstructionNetManager::RequestConstructionUpgrade(start, layer, {});
    TakeConsumeCost(left->upgradeItemId_1, left->upgradeItemCount_1);
    TakeConsumeCost(left->upgradeItemId_2, left->upgradeItemCount_2);
    TakeConsumeCost(left->upgradeItemId_3, left->upgradeItemCount_3);
    TryAddUpgradeRewards();
  }
  // A building stepping on in its first state, before the map handed it over, is kept first.
  ConstructionManager& manager = ConstructionManager::Instance();
  if (manager.GetConstruction(leftItem.startGrid(), leftItem.layer()) != this) manager.BuildInstanceCallback(leftItem, &object());
  manager.ChangePut(leftItem, nextItem);
  return true;
}

// The argument is not used: RefreshState reads everything from Item, which must already hold the
// new level.
void ConstructionCtrller2::ChangePut(int) {
  isRibbonCutting_ = false;
  RefreshState();
}

// Called after an upgrade step and again after a ribbon cut.
void ConstructionCtrller2::TryAddUpgradeRewards() {
  BuildingInfo* info = Item.buidlingInfo;
  if (!info || !info->building || Visiting()) return;
  const BuildingChain::Row* reached = BuildingChain::GetUpgradeInfoById(info->defId());
  if (!reached) return;
  // A level with a ribbon pays its experience after the cut, not at the upgrade. A level without
  // one pays at the upgrade and never comes to the second call, so neither kind is paid twice.
  if (reached->cutRibbon && info->building->cutRibbon == 0) return;
  if (reached->exp > 0) UserDataManager::Instance().AddUserExp(reached->exp, false, true, true);
}

// ---- ribbon ----
void ConstructionCtrller2::SendRibbonCutting() {
  // isRibbonCutting_ swallows further clicks while a request is out. A refusal clears it so the
  // player can try again; a success clears it in RibbonCuttingEnd.
  if (isRibbonCutting_ || !Item.buidlingInfo || Visiting()) return;
  isRibbonCutting_ = true;
  engine::Ref<ConstructionCtrller2> self(this);
  ConstructionNetManager::RequestConstructionCutRibbon(
      Item.buidlingInfo->startGrid, Item.buidlingInfo->layer(),
      [self](const Vo::Ground&, const Vo::Building&) {
        ConstructionCtrller2* c = self.get();
        if (!c) return;
        // The cut has to play before EndState, which moves on to the next state and its view.
        c->PlayAnimation(S(ConstructionState::RibbonCutting), "", false);
        MapEffectLog::Entries().push_back("EF_jianzhushengji at " + GridText(c->Item.startGrid()));
        c->EndState(ConstructionState::RibbonCutting);
      },
      [self](int code, const std::string& msg) {
        engine::Log::Warning("building.cutRibbon refused: " + std::to_string(code) + " " + msg);
        if (ConstructionCtrller2* c = self.get()) c->isRibbonCutting_ = false;
      });
}

void ConstructionCtrller2::RibbonCuttingEnd() {
  // The record is marked first, because both the reward test and CurrentState read cutRibbon. In
  // another order the experience would be held back and the ribbon state entered again.
  if (Item.buidlingInfo) Item.buidlingInfo->EditBuilding([](Vo::Building& b) { b.cutRibbon = 1; });
  isRibbonCutting_ = false;
  TryAddUpgradeRewards();
  ChangeState(CurrentState(), false);
}

// ---- speed-up ----
int ConstructionCtrller2::SpeedUpCost() const {
  // Worked out from the seconds left at the time of the call, so the amount in a click's note can
  // differ from the one paid later.
  if (!isCountdown_) return 0;
  return GemSpeedupProxy::Instance().GetGemSpeedupInfo(coolDownId())->GetCost(SecondsLeft());
}

ConstructionSpeedUpUI* ConstructionCtrller2::speedUpUI() const { return speedUp_.get(); }

void ConstructionCtrller2::InitSpeedUpUI() {
  if (!Item.buidlingInfo || !Item.buidlingInfo->building) return;
  // A bubble kept from an earlier step of this building counts down the new one.
  if (ConstructionSpeedUpUI* kept = speedUp_.get()) {
    kept->SetData(Item.buidlingInfo->building->effectiveTime, coolDownId(), -1, "", &object());
    kept->SetDesc(ItemName(Item.itemDefId));
    kept->Hide();
    return;
  }
  // The cast gives null when the helper returns nothing or another kind of bubble. The countdown
  // then runs without one, and the methods below test speedUp_ for that.
  auto* bubble = dynamic_cast<ConstructionSpeedUpUI*>(SpeedUpUIHelper::Instance().GetValidSpeedUpUI(SpeedUpUIType::Construction));
  if (!bubble) return;
  speedUp_ = bubble;
  engine::Ref<ConstructionCtrller2> self(this);
  // The helper hears "CHANGE_BUILDTIMES" once for every building timer it handed out.
  bubble->speedUpClickCallback = [self](int left, int item, int cost) {
    if (ConstructionCtrller2* c = self.get()) c->OnBtnSpeedUpClicked(left, item, cost);
  };
  // A press beside the bubble collapses it. If it was a drag, it is also passed on to the map, so
  // the same gesture can still move the view.
  bubble->maskClickCallback = [self](int, int, int, bool isDrag) {
    if (ConstructionCtrller2* c = self.get()) c->HideSpeedUpUI();
    if (isDrag) Messenger::Broadcast("MapEvent::DragMapErea");
  };
  bubble->SetData(Item.buidlingInfo->building->effectiveTime, coolDownId(), -1, "", &object());
  bubble->SetDesc(ItemName(Item.itemDefId));
  // The bubble is made ready but stays hidden until a click on the building shows it through
  // SwitchSpeedUpUI.
  bubble->Hide();
}

void ConstructionCtrller2::OnChangeSettingBuildTimes() {
  if (ConstructionSpeedUpUI* b = speedUp_.get()) b->OnSettingBuildTimesChange();
}

void ConstructionCtrller2::SwitchSpeedUpUI() {
  ConstructionSpeedUpUI* b = speedUp_.get();
  // A bubble may outlast its countdown, so the flag is tested as well.
  if (!b || !isCountdown_) return;
  if (b->bSelected) HideSpeedUpUI();
  else ShowSpeedUpUI("Construction_Constructing");
}

void ConstructionCtrller2::ShowSpeedUpUI(const std::string& msgId) {
  ConstructionSpeedUpUI* b = speedUp_.get();
  if (!b || !Item.buidlingInfo || !Item.buidlingInfo->building) return;
  MapFeedback::Toast(msgId);
  // The open window goes before the bubble is shown, because a window that closes afterwards would
  // collapse it.
  OpenPanelManager::Instance().CloseTopWindow(false);
  b->Show(Item.buidlingInfo->building->effectiveTime, coolDownId(), -1, true, "", &object());
  b->SetDesc(ItemName(Item.itemDefId));
  if (DataManager::Available()) b->ShowSpeedUpButton();
  else b->HideSpeedUpButton();
  // Any window opening or closing collapses the bubble (it watches the open windows).
  b->collapseOnWindowChange = true;
}

void ConstructionCtrller2::HideSpeedUpUI() {
  if (ConstructionSpeedUpUI* b = speedUp_.get()) b->Hide();
}

// Has the helper destroy the bubble and then forgets it, so a second call does nothing.
// HideSpeedUpUI keeps it for the next click instead.
void ConstructionCtrller2::CloseSpeedUI() {
  if (ConstructionSpeedUpUI* b = speedUp_.get()) SpeedUpUIHelper::Instance().DestroySpeedUpUI(b);
  speedUp_ = nullptr;
}

// Does not wait for the answer: the record's end moves to the present second, the diamonds are
// taken and the step ends at once. If the request is refused, undo reverses this.
void ConstructionCtrller2::OnBtnSpeedUpClicked(int, int, int cost) {
  // Asks for GameMode::Self, so the player's own diamonds count whichever town is shown.
  const auto& pay = UserDataManager::Same(GameMode::Self).userPayment;
  if (!pay || pay->money < cost) {
    OpenRecharge();
    return;
  }
  if (!isCountdown_ || !Item.buidlingInfo || !Item.buidlingInfo->building || Visiting()) return;
  auto req = MakeRequest<BuildingPayForSpeedUpReq>(AppData::USER_ID, Item.buidlingInfo->startGrid,
                                                   Item.buidlingInfo->layer(), cost, CtrllerNow());
  // Both times are needed to undo. With before 1300 and ended 1000, the record goes back to 1300
  // just if it still says 1000; a later step or sync that moved the end is not overwritten. The
  // diamonds come back in both cases.
  const std::int32_t before = Item.buidlingInfo->building->effectiveTime;
  const std::int32_t ended = static_cast<std::int32_t>(CtrllerNow());
  // A refusal puts the step and the diamonds back as they were; a success's "money" is taken by
  // the request. A controller gone with its town leaves it to the next entry's payload.
  engine::Ref<ConstructionCtrller2> self(this);
  auto undo = [self, before, ended, cost] {
    ConstructionCtrller2* c = self.get();
    if (!c) return;
    UserDataManager::Instance().AddCurrency(ItemType::Gem, cost, true);
    BuildingInfo* info = c->Item.buidlingInfo;
    if (!info || !info->building || info->building->effectiveTime != ended) return;
    info->EditBuilding([before](Vo::Building& b) { b.effectiveTime = before; });
    // Counting down again: the countdown, its bubble and the updater's entry come back.
    c->ChangeState(c->CurrentState(), true);
  };
  req->Do(
      [undo](const std::any& v) {
        // An answer that is not a bool, or is false, counts as a refusal, just like the error
        // callback below.
        const bool* ok = std::any_cast<bool>(&v);
        if (!ok || !*ok) undo();
      },
      [undo](int code, const std::string& msg) {
        engine::Log::Warning("building.payForSpeedUp refused: " + std::to_string(code) + " " + msg);
        undo();
      });
  MapFeedback::Play(Sound::Sound_SpeedUp);
  Item.buidlingInfo->EditBuilding([ended](Vo::Building& b) { b.effectiveTime = ended; });
  UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, true);
  // The record now ends at the present second, so SecondsLeft gives 0 and Tick runs the ordinary
  // end of the countdown. That is why the record is edited first.
  Tick();
  CloseSpeedUI();
}

// Tests beforehand what OnBtnSpeedUpClicked tests again, because that method returns nothing and
// this one has to name the reason. An empty text means the payment was started, not that it was
// accepted.
std::string ConstructionCtrller2::PaySpeedUp() {
  if (!isCountdown_ || !Item.buidlingInfo || !Item.buidlingInfo->building) return "nothing counts down";
  if (Visiting()) return "not in a visited town";
  const int cost = SpeedUpCost();
  const auto& pay = UserDataManager::Same(GameMode::Self).userPayment;
  if (!pay || pay->money < cost) {
    OpenRecharge();
    return "not enough diamonds";
  }
  OnBtnSpeedUpClicked(static_cast<int>(SecondsLeft()), -1, cost);
  return "";
}

// ---- views ----
namespace {
constexpr std::size_t kStateOwnDefaults = 3;  // lock, paint and finish: the building's own picture

// The default entries every building shares as they are: the construction and upgrade
// skeletons, the repair sprite and the ribbon skeleton. A building marks the ones it takes.
const std::vector<ConstructionStateResource>& SharedStateEntries() {
  static const std::vector<ConstructionStateResource> entries = [] {
    auto make = [](ConstructionState s, const char* key, engine::Vec2 size, ConstructionStateResourceType type) {
      ConstructionStateResource e;
      e.state = S(s);
      e.resource = key;
      e.sourceSize = size;
      e.resourceType = type;
      return e;
    };
    using T = ConstructionStateResourceType;
    // The position in this list is the bit number in a building's sharedEntries_. SharedStateSlot
    // translates a state into that position, and the field is handled as eight bits, which limits
    // the list to eight entries.
    return std::vector<ConstructionStateResource>{make(ConstructionState::Construct, "build_1/build_1", {4, 4}, T::SkeletonAnim),
                                                  make(ConstructionState::Upgrade, "build_1/build_1", {4, 4}, T::SkeletonAnim),
                                                  make(ConstructionState::NeedRepair, "build_0", {5, 5}, T::SprkSprite),
                                                  make(ConstructionState::RibbonCutting, "build_2/build_2", {5, 5}, T::SkeletonAnim)};
  }();
  return entries;
}

// The place of a state's shared entry, or -1.
int SharedStateSlot(int state) {
  const auto& entries = SharedStateEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].state == state) return static_cast<int>(i);
  return -1;
}
}  // namespace

void ConstructionCtrller2::OnInitStateResourceData() {
  const auto* row = CtrllerRowOf(Item.itemDefId);
  const engine::Vec2 area = row && row->areas.size() >= 2 ? engine::Vec2(float(row->areas[0]), float(row->areas[1]))
                                                           : engine::Vec2(0, 0);
  const bool hasItem = Item.itemDefId > 0;
  std::string res = "finish";
  if (hasItem) {
    // The definition's own resource: the record may still carry the item of the level it left.
    const int id = Item.itemDefId;
    const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
        [id](const Module_item_defConfig& r) { return r.itemDefId == id; });
    res = def && !def->resourceId.empty() ? def->resourceId : Item.resName();
  }
  if (res.empty()) res = std::to_string(Item.itemDefId);
  // The defaults of the last fill go: the building may have moved on to a level with another
  // picture. Entries a subclass added stay and win over the defaults.
  for (int st = 0; st < 16; ++st)
    if (baseWritten_ & (1u << st)) RemoveStateResourceData(st);
  // Bit n stands for state n, and the loop above covers states 0 to 15. The mask starts empty so
  // that it names just the entries of the fill that follows.
  baseWritten_ = 0;
  resources_.reserve(resources_.size() + kStateOwnDefaults);  // the fill below adds at most these
  // While this is on, AddStateResourceData leaves baseWritten_ alone. Otherwise it would take the
  // defaults for a subclass's own entries and clear the marks set by missing.
  filling_ = true;
  // Asks and marks in one go: a state without an entry gets its bit in baseWritten_, so the next
  // fill removes the default again. A state that already has an entry is neither marked nor
  // replaced.
  auto missing = [this](ConstructionState s) {
    if (GetStateResourceData(S(s))) return false;
    baseWritten_ = static_cast<std::uint16_t>(baseWritten_ | (1u << S(s)));
    return true;
  };
  // A shared entry is marked, not copied: a town of thousands holds one of each.
  auto shared = [this](ConstructionState s) { sharedEntries_ = static_cast<std::uint8_t>(sharedEntries_ | (1u << SharedStateSlot(S(s)))); };
  // With m_UseSpeicailLock a resource "house" shows "house_lock" while locked; without it the
  // locked building uses the same picture as the finished one. The handler writes the lock label
  // once the view is in place.
  AddStateResourceData(S(ConstructionState::Lock), m_UseSpeicailLock && hasItem ? res + "_lock" : res, area,
                       [this](const ConstructionStateResource&) { OnLockStateFinishHandle(); });
  if (missing(ConstructionState::Construct)) shared(ConstructionState::Construct);
  if (missing(ConstructionState::Upgrade)) shared(ConstructionState::Upgrade);
  if (missing(ConstructionState::NeedPaint)) {
    ConstructionStateResource e;
    e.state = S(ConstructionState::NeedPaint);
    e.resource = res;
    e.sourceSize = area;
    e.resourceType = ConstructionStateResourceType::SprkSprite;
    AddStateResourceData(e);
  }
  if (missing(ConstructionState::NeedRepair)) shared(ConstructionState::NeedRepair);
  if (missing(ConstructionState::RibbonCutting)) shared(ConstructionState::RibbonCutting);
  AddStateResourceData(S(ConstructionState::Finish), res, area);
  filling_ = false;
}

void ConstructionCtrller2::AddStateResourceData(int state, const std::string& resource, engine::Vec2 sourceSize,
                                                std::function<void(const ConstructionStateResource&)> finishHandle) {
  ConstructionStateResource e;
  e.state = state;
  e.resource = Item.itemDefId > 0 ? resource : "finish";
  e.sourceSize = sourceSize;
  // A building's own skeleton goes under "a" + resource; the stand-in's town draws sprites.
  e.resourceType = ConstructionStateResourceType::SprkSprite;
  e.finishHandle = std::move(finishHandle);
  AddStateResourceData(std::move(e));
}

void ConstructionCtrller2::AddStateResourceData(ConstructionStateResource entry) {
  // An entry from outside the default fill is the subclass's own and stays.
  if (!filling_ && entry.state >= 0 && entry.state < 16)
    baseWritten_ = static_cast<std::uint16_t>(baseWritten_ & ~(1u << entry.state));
  DropSharedEntry(entry.state);  // an entry of its own replaces the shared one
  for (auto& e : resources_)
    if (e.state == entry.state) {
      // A second entry for the same state overwrites the first in place, so a state has one entry
      // at most and lookups may stop at the first match.
      e.CopyFrom(&entry);
      return;
    }
  resources_.push_back(std::move(entry));
}

// The building's own entries are searched before the shared ones. The pointer can lead into
// resources_, so it must not be used after that list has changed.
const ConstructionStateResource* ConstructionCtrller2::GetStateResourceData(int state) const {
  for (const auto& e : resources_)
    if (e.state == state) return &e;
  const int slot = SharedStateSlot(state);
  if (slot >= 0 && (sharedEntries_ & (1u << slot))) return &SharedStateEntries()[static_cast<std::size_t>(slot)];
  return nullptr;
}

void ConstructionCtrller2::RemoveStateResourceData(int state) {
  std::erase_if(resources_, [state](const ConstructionStateResource& e) { return e.state == state; });
  DropSharedEntry(state);
}

void ConstructionCtrller2::DropSharedEntry(int state) {
  const int slot = SharedStateSlot(state);
  if (slot >= 0) sharedEntries_ = static_cast<std::uint8_t>(sharedEntries_ & ~(1u << slot));
}

// Copies the building's own entries first and then the shared ones it has marked, so changing the
// result does not touch the building.
std::vector<ConstructionStateResource> ConstructionCtrller2::stateResources() const {
  std::vector<ConstructionStateResource> out(resources_.begin(), resources_.end());
  const auto& shared = SharedStateEntries();
  for (std::size_t i = 0; i < shared.size(); ++i)
    if (sharedEntries_ & (1u << i)) out.push_back(shared[i]);
  return out;
}

ConstructionStateResourceType ConstructionCtrller2::GetStateResourceType(int state) const {
  const auto* e = GetStateResourceData(state);
  return e ? e->resourceType : ConstructionStateResourceType::None;
}

engine::Vec2 ConstructionCtrller2::GetStateResourceScale(const ConstructionStateResource* entry) const {
  if (!entry) return {0.1f, 0.1f};
  const auto* row = CtrllerRowOf(Item.itemDefId);
  float ax = 0.1f, ay = 0.1f;
  if (row && row->areas.size() >= 2) {
    ax = float(row->areas[0]);
    ay = float(row->areas[1]);
  }
  // The smaller ratio fits the picture into the footprint without distorting it: an area of 6 by 4
  // and a source of 4 by 4 give min(1.5, 1) = 1 for both axes. Source sizes below 0.1 are raised
  // to 0.1, which keeps a size of 0 from dividing by zero.
  const float f = std::min(ax / std::max(entry->sourceSize.x, 0.1f), ay / std::max(entry->sourceSize.y, 0.1f));
  return {f, f};
}

void ConstructionCtrller2::ChangeStateResource(int state) {
  const ConstructionStateResource* e = GetStateResourceData(state);
  // A state without an entry keeps the previous view; the diagnostic names the state and the
  // building.
  if (!e) {
    diagnostic_ = "Can't find state(" + std::to_string(state) + ") resource data. Construction info is : " + ToString();
    engine::Log::Info(diagnostic_);
    return;
  }
  const ConstructionStateResource entry = *e;  // a finish handler may rewrite the list
  if (entry.resourceType == ConstructionStateResourceType::SkeletonAnim) ApplySkeleton(entry);
  else if (entry.resourceType == ConstructionStateResourceType::SprkSprite) ApplySprite(entry);
  else return;
  // Runs after the view is filled, because ShapeCollider writes its note into view_. A building
  // without a buidlingInfo keeps its collider as it is.
  if (IsResizeCollider() && Item.buidlingInfo) ShapeCollider(state, entry);
  if (entry.finishHandle) entry.finishHandle(entry);
}

void ConstructionCtrller2::ApplySprite(const ConstructionStateResource& e) {
  // Locked, or finished while paint is still needed. The row's isDisable has the last word at the
  // end of the method, so a building whose row does not set it is never marked grey.
  const bool grey = lockInfo_.lockType != ConstructionLockType::Unlock ||
                    (needPaint_ && CurrentState() == ConstructionState::Finish);
  const auto* row = CtrllerRowOf(Item.itemDefId);
  const float f = GetStateResourceScale(&e).x;
  // The scale is the rest scale × the entry's, never a product of earlier views: a pooled or
  // re-entered view keeps its size.
  engine::Transform& t = object().transform();
  if (!restScaleKnown_) {
    restScale_ = t.localScale();
    restScaleKnown_ = true;
  }
  // The x sign is the thing's facing (ThingRotate), whatever the scale was when first seen.
  const float facing = ThingRotate::IsMirrored(Item.orient()) ? -1.0f : 1.0f;
  // With a rest scale of -2, a factor of 0.5 and no mirroring, x becomes 1: the old sign is
  // dropped and the facing alone sets the new one. z keeps its rest value.
  t.SetLocalScale({facing * std::fabs(restScale_.x) * f, restScale_.y * f, restScale_.z});
  if (auto* sprite = object().GetComponent<engine::world::MixedSprite>()) sprite->SetSprite(e.resource);
  view_.state = e.state;
  view_.resource = e.resource;
  view_.type = ConstructionStateResourceType::SprkSprite;
  view_.scale = f;
  view_.animation.clear();
  view_.loop = false;
  view_.grey = grey && row && row->isDisable;
}

// Fills in the view's data and leaves the object's own scale alone, unlike ApplySprite. The
// animation is cleared here, and PlayAnimation sets its name afterwards.
void ConstructionCtrller2::ApplySkeleton(const ConstructionStateResource& e) {
  view_.state = e.state;
  view_.resource = e.resource;
  view_.type = ConstructionStateResourceType::SkeletonAnim;
  view_.scale = GetStateResourceScale(&e).x;
  view_.grey = false;
  view_.animation.clear();
  view_.loop = false;
}

void ConstructionCtrller2::PlayAnimation(int state, const std::string& anim, bool loop) {
  const ConstructionStateResource* e = GetStateResourceData(state);
  if (!e) {
    diagnostic_ = "Can't find state(" + std::to_string(state) + ") resource data. Construction info is : " + ToString();
    return;
  }
  // A state drawn as a sprite has nothing to play, so callers may ask for an animation without
  // testing the type first.
  if (e->resourceType != ConstructionStateResourceType::SkeletonAnim) return;
  // The resource is switched just when another state or type is in view. "work" straight after
  // "stat" therefore keeps the view and its collider and changes no more than the name and the
  // loop flag.
  if (view_.state != state || view_.type != ConstructionStateResourceType::SkeletonAnim) ChangeStateResource(state);
  // An empty name is the skeleton's first animation: the ribbon's cut, a building's idle.
  view_.animation = anim.empty() ? (state == S(ConstructionState::RibbonCutting) ? "cut" : "idle") : anim;
  view_.loop = loop;
}

void ConstructionCtrller2::OnLockStateFinishHandle() {
  // Cleared before the tests, so a building that has been unlocked does not keep an old label.
  view_.lockLabel.clear();
  if (!m_UseSpeicailLock || lockInfo_.lockType == ConstructionLockType::Unlock) return;
  view_.lockLabel = Replace(UIText::GetTextByConfigId("levelup_explain"), "{0}", std::to_string(lockInfo_.requireLevel));
}

void ConstructionCtrller2::InitColliderPath() {
  // Set at the start, so RefreshState does not run this again.
  colliderPathsReady_ = true;
  std::vector<int> needed = {S(ConstructionState::Construct), S(ConstructionState::Upgrade), S(ConstructionState::AutoUpgrade),
                             S(ConstructionState::NeedRepair), S(ConstructionState::RibbonCutting), S(ConstructionState::Finish)};
  // States that already have a path are taken off the list, so neither a default nor the object's
  // own polygon is added beside it.
  std::erase_if(needed, [this](int s) { return ColliderPathOf(s) != nullptr; });
  // The defaults are read from the shared list: a town of thousands keeps one copy of them.
  const std::vector<ConstructionColliderPath>& shared = ConstNormalColliderPath();
  // Notes where the shared defaults belong among the building's own paths. With two own paths
  // present, the search goes own 0 and 1, then the defaults, then own paths from 2 on. The mark is
  // set while no default is taken yet and is capped at 255 to fit its eight bits.
  if (defaultPaths_ == 0) ownPathsBefore_ = static_cast<std::uint8_t>(std::min<std::size_t>(m_ListColliderPath.size(), 255));
  for (std::size_t i = 0; i < shared.size(); ++i)
    if (std::find(needed.begin(), needed.end(), shared[i].state) != needed.end())
      defaultPaths_ = static_cast<std::uint8_t>(defaultPaths_ | (1u << i));
  const bool finish = std::find(needed.begin(), needed.end(), S(ConstructionState::Finish)) != needed.end();
  if (finish)
    if (auto* poly = object().GetComponent<engine::world::PolygonCollider2D>()) {
      // The polygon's present shape is saved as the Finish path, because ShapeCollider overwrites
      // the polygon when another state is shown and the finished building needs it back.
      ConstructionColliderPath p;
      p.state = S(ConstructionState::Finish);
      p.offset = poly->offset;
      for (int i = 0; i < poly->pathCount(); ++i) p.listPoints.push_back({i, poly->GetPath(i)});
      m_ListColliderPath.push_back(std::move(p));
    }
  OnInitColliderPath();
}

// Keeps the order in which ColliderPathOf searches, so the first entry for a state in this list is
// the one in use. A change to one order has to be made in the other too.
std::vector<ConstructionColliderPath> ConstructionCtrller2::colliderPaths() const {
  const std::vector<ConstructionColliderPath>& shared = ConstNormalColliderPath();
  const std::size_t before = std::min<std::size_t>(ownPathsBefore_, m_ListColliderPath.size());
  std::vector<ConstructionColliderPath> out(m_ListColliderPath.begin(), m_ListColliderPath.begin() + static_cast<std::ptrdiff_t>(before));
  for (std::size_t i = 0; i < shared.size(); ++i)
    if (defaultPaths_ & (1u << i)) out.push_back(shared[i]);
  out.insert(out.end(), m_ListColliderPath.begin() + static_cast<std::ptrdiff_t>(before), m_ListColliderPath.end());
  return out;
}

const ConstructionColliderPath* ConstructionCtrller2::ColliderPathOf(int state) const {
  const std::vector<ConstructionColliderPath>& shared = ConstNormalColliderPath();
  // The min covers a list that has become shorter since ownPathsBefore_ was noted, so the loops
  // never read past its end.
  const std::size_t before = std::min<std::size_t>(ownPathsBefore_, m_ListColliderPath.size());
  for (std::size_t i = 0; i < before; ++i)
    if (m_ListColliderPath[i].state == state) return &m_ListColliderPath[i];
  for (std::size_t i = 0; i < shared.size(); ++i)
    if ((defaultPaths_ & (1u << i)) && shared[i].state == state) return &shared[i];
  for (std::size_t i = before; i < m_ListColliderPath.size(); ++i)
    if (m_ListColliderPath[i].state == state) return &m_ListColliderPath[i];
  return nullptr;
}

void ConstructionCtrller2::ShapeCollider(int state, const ConstructionStateResource& e) {
  const auto* row = CtrllerRowOf(Item.itemDefId);
  if (!row) return;
  auto* poly = object().GetComponent<engine::world::PolygonCollider2D>();
  const ConstructionColliderPath* path = ColliderPathOf(state);
  // The polygon is reshaped when both it and a path exist. Otherwise the collider stays as it is,
  // and the note below gives the footprint instead.
  if (poly && path) {
    // The sprite of a thing sits on its own object, so its path needs no scaling.
    const float factor = e.resourceType == ConstructionStateResourceType::SprkSprite ? 1.0f : GetStateResourceScale(&e).x;
    poly->offset = path->offset;
    std::size_t points = 0;
    for (const auto& list : path->listPoints) {
      // Works on a copy, because the path may be the one shared between buildings. A factor of 0.5
      // turns the point (4, 2) into (2, 1); the offset is not scaled.
      std::vector<engine::Vec2> pts = list.points;
      if (factor != 1.0f && path->needScale)
        for (auto& v : pts) v = {v.x * factor, v.y * factor};
      // Counted before the move on the next line gives the points away.
      points += pts.size();
      poly->SetPath(list.index, std::move(pts));
    }
    view_.collider = "path " + std::to_string(state) + " offset " + Num(path->offset.x) + "," + Num(path->offset.y) + " points " +
                     std::to_string(points) + (factor != 1.0f && path->needScale ? " x" + Num(factor) : "");
    return;
  }
  const int ax = row->areas.size() >= 2 ? row->areas[0] : 0, ay = row->areas.size() >= 2 ? row->areas[1] : 0;
  view_.collider = "footprint " + std::to_string(ax) + "x" + std::to_string(ay);
}

// Each part begins with a space, so the note can be appended to other text and is empty when there
// is nothing to tell. Before the first view, while its state is below 0, just the panel, the
// hidden renderer and the bubble can appear.
std::string ConstructionCtrller2::ViewNote() const {
  std::string out;
  if (view_.state >= 0) {
    out += " view " + (view_.resource.empty() ? std::string("-") : view_.resource) + " " + TypeText(view_.type) + " scale " +
           Num(view_.scale);
    if (!view_.animation.empty()) out += " anim " + view_.animation + (view_.loop ? " loop" : "");
    if (view_.grey) out += " grey";
    if (!view_.collider.empty()) out += " collider " + view_.collider;
    if (!view_.lockLabel.empty() && view_.state == S(ConstructionState::Lock)) out += " lock-label \"" + view_.lockLabel + "\"";
  }
  if (paintPanel_) out += " paint-panel";
  if (const auto* r = object().GetComponent<engine::world::SpriteRenderer>(); r && !r->enabled()) out += " hidden";
  if (const ConstructionSpeedUpUI* b = speedUp_.get()) out += " bubble " + b->StateText();
  return out;
}
