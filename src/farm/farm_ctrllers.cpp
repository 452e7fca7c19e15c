#include "src/farm/farm_ctrllers.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <iterator>
#include <unordered_map>

#include "engine/core/app.h"
#include "engine/core/time.h"
#include "engine/world/clickable_item.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/sprite_collection.h"
#include "src/core/guide_hooks.h"
#include "src/buildings/building_info.h"
#include "src/buildings/construction_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/farm/crop_stage_tick.h"
#include "src/farm/crop_ticks.h"
#include "src/farm/farm_actions.h"
#include "src/farm/farm_windows.h"
#include "src/map/butterflies.h"
#include "src/map/map_feedback.h"
#include "src/map/map_focus.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/skeleton_resources.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/sound_manager.h"
#include "src/ui/fx/ui_animation_helper.h"

namespace {
// The first thing of the kind starting at the cell, in registry order, through the map's cell index.
template <class T>
T* CtrlAt(int type, const Grid& start) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  for (ThingOnMap* e : map->ThingsAt(start.x, start.y))
    if (e->Type == type && e->Start.x == start.x && e->Start.y == start.y)
      if (auto* c = dynamic_cast<T*>(e->ctrl)) return c;
  return nullptr;
}

// The names of stage children, which a tree shows by its stage.
const std::string kStages[] = {"Seed", "Seedling", "Maturity", "Mature", "Perennial", "DieAway", "Harvest"};

// The index of a stage child's name in kStages, or -1.
int StageIndex(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kStages)); ++i)
    if (name == kStages[i]) return i;
  return -1;
}

// Shows the child named after the stage and hides the other stage children, in one pass over
// the children (a tree's stage change).
void ShowStageChild(engine::Object& o, const std::string& shown) {
  for (const auto& child : o.children())
    if (const int i = StageIndex(child->name()); i >= 0) child->SetActive(shown == kStages[i]);
}
}  // namespace

FlowerCtrller* FlowerAt(const Grid& s) { return CtrlAt<FlowerCtrller>(40, s); }
LandCtrller* LandAt(const Grid& s) { return CtrlAt<LandCtrller>(21, s); }
TreeCtrller* TreeAt(const Grid& s) { return CtrlAt<TreeCtrller>(26, s); }

LandCtrller* FieldCovering(int x, int y) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  for (ThingOnMap* e : map->ThingsAt(x, y))
    if (e->Type == 21 && e->IsIn(x, y))
      if (auto* c = dynamic_cast<LandCtrller*>(e->ctrl)) return c;
  return nullptr;
}

void PutCropThing(PlantInfo* plant, std::function<void(engine::Object*)> done, bool sortDepth) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !plant) {
    if (done) done(nullptr);
    return;
  }
  PutItem item;
  item.isCrop = true;
  item.itemDefId = plant->ID();
  item.cropCell = plant->startGrid();
  map->PutThing(item, false, sortDepth, std::move(done));
}

// ---- FlowerCtrller ----
PlantInfo* FlowerCtrller::plant() const {
  if (!Item.isCrop) return nullptr;
  return PlantProxy::Automatic().GetPlant(Item.cropCell);
}

LandCtrller* FlowerCtrller::AttachedLand() const { return Item.isCrop ? LandAt(Item.cropCell) : nullptr; }

std::string FlowerCtrller::GetSpriteName(FlowerStatus s) {
  switch (s) {
    case FlowerStatus::Maturity: return "a{0}_2";
    case FlowerStatus::Seedling: return "a{0}_1";
    default: return "a{0}_0";
  }
}

void FlowerCtrller::StopTimer() {
  counting_ = false;
  if (tick_ != CropTicks::kNone) CropTicks::Remove(tick_, this);
  tick_ = CropTicks::kNone;
}

FlowerCtrller::~FlowerCtrller() { StopTimer(); }

void FlowerCtrller::OnDestroy() {
  StopTimer();
  ThingCtrller::OnDestroy();
}

void FlowerCtrller::Awake() {
  ThingCtrller::Awake();
  RegisterMessage("OnBecameVisible", std::function<void(const std::any&)>([this](const std::any&) { SetVisible(true); }));
  RegisterMessage("OnBecameInvisible", std::function<void(const std::any&)>([this](const std::any&) { SetVisible(false); }));
}

void FlowerCtrller::RefreshState() {
  state = ConstructionState::Finish;
  status = FlowerStatus::None;
  plannedStatus_ = FlowerStatus::None;  // no tick leaves it: nothing planned
  StopTimer();
  artChanges = 0;
  crop = nullptr;
  artPartsFound_ = false;
  ShapeRipeOutline(false);  // a crop bound again answers by its cell until it is ripe
  PlantInfo* p = plant();
  if (!p || !p->cropConfig() || p->cropConfig()->growth <= 0) return;  // not a crop: nothing shown, no ticks
  crop = p->cropRow();
  isWaterPlant = SubType(Item.itemDefId) == 4002;
  r_growth = 1.f / static_cast<float>(crop->growth);
  const std::int64_t passed = FarmNow() + crop->growth - p->plant.harvestTime;
  timePassed = passed < 0 ? -1.f : static_cast<float>(passed);
  // Counting while the first tick runs, so one that finds it ripe stops it before it is filed.
  counting_ = true;
  onTime();
  if (counting_ && tick_ == CropTicks::kNone) {
    const float sleep = SecondsToNextStage();
    PlanAfter(sleep);
    tick_ = CropTicks::Add(this, sleep);
  }
}

void FlowerCtrller::PlanAfter(float sleep) {
  // Summed as StageTick sums a tick after that sleep.
  const float at = (timePassed + (sleep - Interval)) + Interval;
  plannedAt_ = at;
  plannedStatus_ = StageOfCounter(at, r_growth);
  plannedSleep_ = plannedStatus_ == FlowerStatus::Maturity ? Interval : SleepFrom(at, plannedStatus_, r_growth);
}

float FlowerCtrller::SecondsToNextStage() const { return SleepFrom(timePassed, status, r_growth); }

float FlowerCtrller::SleepFrom(float timePassed, FlowerStatus status, float rGrowth) {
  // Whole ticks, so the counter takes the same values as ticking every second.
  if (rGrowth <= 0) return Interval;
  const float target = (status == FlowerStatus::Seedling ? 1.f : 0.31f) / rGrowth;
  long long k = std::max(1LL, static_cast<long long>((target - timePassed) / Interval) - 2);
  constexpr long long kMostTicks = 1LL << 24;
  while (k < kMostTicks && StageOfCounter(timePassed + static_cast<float>(k) * Interval, rGrowth) == status) ++k;
  return static_cast<float>(k) * Interval;
}

void FlowerCtrller::FindArtParts() const {
  artPartsFound_ = true;
  sprite_ = GetComponent<engine::world::MixedSprite>();
  breath_ = GetComponent<engine::ui::TweenScale>();
}

engine::ui::TweenScale* FlowerCtrller::tweenScaleRoot() const {
  if (!artPartsFound_) FindArtParts();
  return breath_.get();
}

namespace {
// The thing's click area: a polygon over its sprite's trimmed rectangle times `scale`, with the
// clickable item the map's outline taps look for (both added on first use). Without a sprite, or
// with `clear`, the path is empty and nothing hits it.
engine::world::ClickableItem* ShapeOutline(engine::Component& thing, float scale, bool clear = false) {
  engine::Object& o = thing.object();
  auto* poly = o.GetComponent<engine::world::PolygonCollider2D>();
  auto* item = o.GetComponent<engine::world::ClickableItem>();
  if (clear && !poly) return item;
  if (!poly) poly = o.AddComponent<engine::world::PolygonCollider2D>();
  if (!item) item = o.AddComponent<engine::world::ClickableItem>();
  std::vector<engine::Vec2> path;
  const auto* ms = o.GetComponent<engine::world::MixedSprite>();
  const engine::world::SpriteRenderer* r = ms ? ms->SRenderer.get() : nullptr;
  if (!r) r = o.GetComponent<engine::world::SpriteRenderer>();
  if (!clear && r && r->sprite()) {
    const engine::world::Bounds b = r->sprite().collection->TrimmedBounds(*r->sprite().sprite);
    const engine::Vec3 mn = b.min(), mx = b.max();
    const float fx = r->flipX() ? -scale : scale, fy = r->flipY() ? -scale : scale;
    path = {{mn.x * fx, mn.y * fy}, {mx.x * fx, mn.y * fy}, {mx.x * fx, mx.y * fy}, {mn.x * fx, mx.y * fy}};
  }
  poly->offset = {};
  poly->SetPoints(std::move(path));
  return item;
}
}  // namespace

void FlowerCtrller::ShapeRipeOutline(bool ripe) {
  // The ripe crop answers over its picture, shrunk to 0.6 (a water plant's grown to 1.2); the
  // pointer over it breathes deeper.
  engine::world::ClickableItem* item = ShapeOutline(*this, isWaterPlant ? 1.2f : 0.6f, !ripe);
  if (!item) return;
  item->OnHoverOver.Add("crop", [this] { OnHover(true); });
  item->OnHoverOut.Add("crop", [this] { OnHover(false); });
}

void FlowerCtrller::OnHover(bool over) {
  engine::ui::TweenScale* t = tweenScaleRoot();
  if (!t) return;
  const UIAnimationHelper* a = UIAnimationHelper::Instance();
  t->to.y = over ? a->testHoverMaturityYScale : a->testNormalMaturityYScale;
  t->duration = over ? a->testHoverMaturityDuration : a->testNormalMaturityDuration;
}

void FlowerCtrller::SetVisible(bool visible) {
  if (engine::ui::TweenScale* t = tweenScaleRoot()) t->SetEnabled(visible && status == FlowerStatus::Maturity);
}

engine::world::MixedSprite* FlowerCtrller::FindSprite() {
  sprite_ = GetComponent<engine::world::MixedSprite>();
  return sprite_.get();
}

void FlowerCtrller::NameSprites() {
  char name[24] = {'a'};
  char* end = std::to_chars(name + 1, name + sizeof name - 2, Item.itemDefId).ptr;
  *end++ = '_';
  *end++ = '0';
  spriteName.assign(name, end);
  spriteNameOf_ = Item.itemDefId;
  seedSprites_ = nullptr;
}

void FlowerCtrller::Ripen(engine::ui::TweenScale* breath) {
  MapEffectLog::Entries().push_back("FX_ShouHuo at " + GridText(Item.cropCell));
  EFX::Instance()->Attach(FX::FX_ShouHuo, &transform(), {0, 0, -300}, 0, {1, 1, 1}, true, 0, "");
  if (!breath) {
    breath = object().AddComponent<engine::ui::TweenScale>();
    breath_ = breath;
    breath->style = engine::ui::Tween::Style::PingPong;
    breath->method = engine::ui::Tween::Method::EaseInOut;
  }
  breath->from = {1, 1, 1};
  breath->to = {1, 1, 1};
  breath->delay = UIAnimationHelper::Instance()->testMaturityStartDelay();
  OnHover(false);
  breath->SetEnabled(true);
  StopTimer();
  ShapeRipeOutline(true);
}

FlowerCtrller::SeedSprites& FlowerCtrller::FindStageSprites() const {
  if (!seedSprites_) {
    // Entries are never erased (their places stay): a stale one is found again when the
    // registry's version moved.
    static std::unordered_map<int, SeedSprites> bySeed;
    seedSprites_ = &bySeed[spriteNameOf_];
  }
  SeedSprites& e = *seedSprites_;
  if (const unsigned long version = engine::world::SpriteCollections::Version(); e.version != version) {
    std::string name = spriteName;  // "a<seed>_<stage>"
    for (int i = 0; i < 3; ++i) {
      name.back() = static_cast<char>('0' + i);
      e.stages[i] = engine::world::SpriteCollections::FindPacked(name);
    }
    e.version = version;
  }
  return e;
}

void FlowerCtrller::switchToMaturity() {
  StopTimer();
  status = FlowerStatus::Maturity;
  updateArt(FlowerStatus::Maturity);
  MapEffectLog::Entries().push_back("EF_jiasuxiaoguoA01 at " + GridText(Item.cropCell));
  EFX::Instance()->Attach(FX::EF_jiasuxiaoguoA01, &transform(), {0, 0.2f, 0}, 1, {0.6f, 0.6f, 0.6f}, true, 0, "");
}

long long FlowerCtrller::SecondsLeft() const {
  PlantInfo* p = plant();
  if (!p) return 0;
  const std::int64_t left = p->plant.harvestTime - FarmNow();
  return left > 0 ? left : 0;
}

std::string FlowerCtrller::StageText() const {
  switch (status) {
    case FlowerStatus::Seed: return "Seed";
    case FlowerStatus::Seedling: return "Seedling";
    case FlowerStatus::Maturity: return "Maturity";
    default: return "None";
  }
}

std::string FlowerCtrller::OnClicked() {
  MapFeedback::Play(Sound::UI_ClickFlowers);
  PlantProxy::Instance().RecordStartGrid(Item.cropCell);
  PlantInfo* p = plant();
  const int landType = p && p->cropConfig() ? p->cropConfig()->type : crop ? crop->type : 0;
  // A growing crop centres the camera on itself and its window keeps its place; an empty or
  // ripe one stands its window on itself.
  const bool place = status == FlowerStatus::None || status == FlowerStatus::Maturity;
  if (!place)
    if (engine::world::CameraFocus* focus = Focus::I())
      focus->FocusCameraOnTransform(Focus::MoveMode::Sin, &transform(), false, {0, -70});
  OpenPlantUI(landType, p, this, place);
  return "opens PlantUI";
}

// ---- LandCtrller ----
namespace {
engine::Ref<engine::audio::AudioSource>& Lake() {
  static engine::Ref<engine::audio::AudioSource> lake;
  return lake;
}
}  // namespace

engine::audio::AudioSource* LandCtrller::waterAudio() { return Lake().get(); }

void LandCtrller::Start() {
  ThingCtrller::Start();
  if (engine::Object* anim = object().Find(kTapAnimator)) anim->SetActive(false);
  if (Lake()) return;
  engine::Object* game = engine::FindObject("Game");
  if (!game) game = engine::Object::Create("Game");
  engine::Object* effect = game->Find("Effect");
  if (!effect) effect = engine::Object::Create("Effect", game);
  engine::Object* o = engine::Object::Create("Sound_Lake", effect);
  o->transform().SetLocalPosition({-107.5f, -73.8f, 0});
  auto* source = o->AddComponent<engine::audio::AudioSource>();
  source->clip = SoundFX::Instance()->GetClip(Sound::Amb_Lake_loop);
  source->loop = true;
  source->maxDistance = 160.5f;
  source->minDistance = 146.9f;
  source->spatialBlend = 160;
  source->rolloffMode = engine::audio::RolloffMode::Linear;
  source->dopplerLevel = 0;
  source->Play();
  SoundManager::AddAudioSource(SoundManager::SoundType, source);
  Lake() = source;
}
void LandCtrller::ReDepth(const Grid& g) {
  const float z = (static_cast<float>(g.x) + 120.f * static_cast<float>(g.y) + 2420.f) / 14400.f - 15.9f;
  SetZ(z);
}

void LandCtrller::RefreshState() {
  state = Item.buidlingInfo ? ConstructionManager::Instance().StateOf(*Item.buidlingInfo) : ConstructionState::Finish;
}

int LandCtrller::LandType() const {
  const auto row = FieldRow(Item.itemDefId);
  return row ? row->type : 0;
}

bool LandCtrller::IsHasFlower() const { return PlantProxy::Automatic().GetPlant(Item.startGrid()) == nullptr; }

bool LandCtrller::UseDefaultMoveOnClick() const {
  if (state == ConstructionState::Lock) return true;
  const ItemInfo* item = Item.buidlingInfo ? Item.buidlingInfo->itemInfo : nullptr;
  const auto& user = UserDataManager::Automatic().user;
  return item && item->itemDef && user && item->itemDef->unlockLv > user->level;
}

std::string LandCtrller::OnClicked() {
  // A tutorial step that points elsewhere holds the field's own click back.
  if (GuideHooks::DisablePlantBehaviour()) return "held by the tutorial";
  RefreshState();
  if (state == ConstructionState::Lock) return "locked";
  const ItemInfo* item = Item.buidlingInfo ? Item.buidlingInfo->itemInfo : nullptr;
  const auto& user = UserDataManager::Automatic().user;
  if (item && item->itemDef && user && item->itemDef->unlockLv > user->level) {
    MapFeedback::Toast("unlock_Level", std::to_string(item->itemDef->unlockLv));
    return "locked until level " + std::to_string(item->itemDef->unlockLv);
  }
  // The field's tap animation shows and plays once.
  if (engine::Object* anim = object().Find(kTapAnimator)) {
    anim->SetActive(true);
    if (auto* player = StandInAnimator(anim, object().name()))
      player->Play(kTapAnimation, 1, true, nullptr, "default", true, false);
  }
  PlantProxy::Instance().RecordStartGrid(Item.startGrid());
  // A tap on a sown field is a tap on its crop.
  if (FlowerCtrller* f = FlowerAt(Item.startGrid())) return f->OnClicked();
  // A visitor may look at another player's field but not sow it: no seed menu.
  if (!DataManager::Available()) return "a visited town's field: nothing to sow";
  OpenPlantUI(LandType(), nullptr, this);
  return "opens PlantUI";
}

ThingCtrller* FlowerCtrller::MoveTarget() {
  if (isWaterPlant) return this;
  LandCtrller* land = LandAt(Item.startGrid());
  return land ? static_cast<ThingCtrller*>(land) : this;
}

void LandCtrller::OnPositionChanged(const Grid& origin) {
  const Grid to = Item.startGrid();
  // The crop goes with its field.
  if (FlowerCtrller* f = FlowerAt(origin)) {
    PlantProxy::Instance().UpdatePlant(origin, to);
    f->Item.MoveTo(to);
    if (MapCtrller* map = MapCtrller::I) {
      if (ThingOnMap* e = map->EntryOf(f)) e->UpdateItem(f->Item);
      const engine::Vec2 w = MapMath::Grid2WorldPosition(to);
      f->object().transform().SetLocalPosition({w.x, w.y, f->z()});
      map->depth.SortStaticThings();
    }
  }
  ButterFlyProxy::Instance().RefreshButterFly();
}

// ---- TreeCtrller ----
TreeInfo* TreeCtrller::tree() const { return TreeProxy::Automatic().GetTree(Item.startGrid()); }

void TreeCtrller::RefreshState() {
  state = Item.buidlingInfo ? ConstructionManager::Instance().StateOf(*Item.buidlingInfo) : ConstructionState::Finish;
  if (!bound_) {
    bound_ = true;
    artChanges = 0;
    status = TreeStatus::Perennial;
    if (TreeInfo* t = tree()) status = t->GetStatus();
    ShowStage(status);
    UpdateSign();
    UpdateLetter();
    return;
  }
  onTime();
}

void TreeCtrller::Update() {
  if (!Item.buidlingInfo) {
    bound_ = false;  // back in the pool: the next binding starts afresh
    return;
  }
  accum_ += engine::Time::deltaTime();
  if (accum_ < 1.f) return;
  accum_ = 0;
  onTime();
}

ThanksLetter* TreeCtrller::Letter() const {
  engine::Object* o = object().Find("ThanksLetter");
  if (!o) return nullptr;
  auto* l = o->GetComponent<ThanksLetter>();
  return l ? l : o->AddComponent<ThanksLetter>();
}

void TreeCtrller::UpdateLetter() {
  ThanksLetter* letter = Letter();
  if (!letter) return;
  TreeInfo* t = tree();
  // A revived tree of the own town carries its letter until the reviver is thanked.
  const bool show = t && DataManager::Available() && t->IsTreeReviveUserValid() && t->tree.reviveUser->isSend == 0;
  letter->object().SetActive(show);
  if (show) letter->SetInfo(t);
}

void TreeCtrller::onTime() {
  TreeInfo* t = tree();
  UpdateLetter();
  if (!t) return;
  const TreeStatus s = t->GetStatus();
  UpdateSign();
  if (s == status) return;
  status = s;
  ShowStage(s);
}

void TreeCtrller::ShowStage(TreeStatus s) {
  ++artChanges;
  ShowStageChild(object(), TreeStatusName(s));
  // The stage's picture ("<resource>_<stage>") where the art has one; else the tree's own stays.
  // A tree without its record or item row (left out at load) has no resource to name.
  const BuildingInfo* info = Item.buidlingInfo;
  const ItemInfo* item = info ? info->itemInfo : nullptr;
  if (!item || !item->itemDef || item->itemDef->resourceId.empty()) return;
  auto* ms = GetComponent<engine::world::MixedSprite>();
  const std::string name = item->itemDef->resourceId + "_" + TreeStatusName(s);
  if (ms && engine::world::SpriteCollections::FindPacked(name)) ms->SetSprite(name);
  // Taps hit the tree's visible shape.
  ShapeOutline(*this, 1.f);
}

void TreeCtrller::UpdateSign() {
  TreeInfo* t = tree();
  SetSign(t && t->GetStatus() == TreeStatus::DieAway && t->IsMarkAsRequestSent());
}

void TreeCtrller::SetSign(bool on) {
  if (engine::Object* sign = object().Find("AssistantMark")) {
    const engine::Vec3 p = sign->transform().localPosition();
    sign->transform().SetLocalPosition({p.x, 0.4f, -0.001f});
    sign->SetActive(on);
  }
}

long long TreeCtrller::SecondsLeft() const {
  TreeInfo* t = tree();
  if (!t || t->GetStatus() == TreeStatus::DieAway || t->GetStatus() == TreeStatus::Mature) return 0;
  return t->RemainingProgressTime();
}

std::string TreeCtrller::StageText() const {
  TreeInfo* t = tree();
  return t ? TreeStatusName(t->GetStatus()) : "";
}

bool TreeCtrller::IsInteractable() const {
  if (DataManager::Mode() == GameMode::Self) return true;
  TreeInfo* t = tree();
  return t && t->GetStatus() == TreeStatus::DieAway;
}

std::string TreeCtrller::OnClicked() {
  onTime();
  TreeInfo* t = tree();
  if (!t) return "";
  const bool own = DataManager::Available();
  engine::Object* sign = object().Find("AssistantMark");
  if (own || (sign && sign->activeSelf())) MapFeedback::Play(Sound::UI_ClickTree);
  // A tap on a tree with its letter shown is a tap on the letter: the friend is thanked.
  if (ThanksLetter* letter = Letter(); letter && letter->object().IsActiveInHierarchy()) {
    const std::string why = letter->OnMouseUp();
    return why.empty() ? "thanks sent" : "thanks refused: " + why;
  }
  if (t->GetStatus() == TreeStatus::DieAway) {
    OpenTreeUI(t, this);
    return "opens TreeUI";
  }
  if (!own) return "";
  if (engine::world::CameraFocus* focus = Focus::I())
    focus->FocusCameraOnTransform(Focus::MoveMode::Sin, &transform(), false, {0, -70});
  OpenPlantUI(t->Type(), t, this, true);
  return "opens PlantUI";
}

void TreeCtrller::OnPositionChanged(const Grid& origin) { TreeProxy::Instance().MoveTree(origin, Item.startGrid()); }

// ---- registration ----
void RegisterFarmCtrllers() {
  // The flowers, fields and trees by their main type.
  static const bool factory = [] {
    MapCtrller::AddCtrllerFactory(
        [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
          if (item.isFlowerShop) return nullptr;
          switch (item.type()) {
            case 40: return o.AddComponent<FlowerCtrller>();
            case 21: return o.AddComponent<LandCtrller>();
            case 26: return o.AddComponent<TreeCtrller>();
            default: return nullptr;
          }
        },
        MapCtrller::FactoryTurn::ByMainType);
    return true;
  }();
  (void)factory;
  MapThingKinds::Droppers()[21] = [](int id, const Grid& at) { return Farm::DropFarmThing(id, at); };
  MapThingKinds::Droppers()[26] = [](int id, const Grid& at) { return Farm::DropFarmThing(id, at); };
  MapThingKinds::Droppers()[40] = [](int id, const Grid& at) { return Farm::DropSeed(id, at); };
  // A tap by hand ends a chain of speed-ups.
  MapThingKinds::OnShortTap() = [] { PlantProxy::Instance().ClearQueue(); };
  // What jump links to ripe crops and trees look for.
  MapThingKinds::Ripe() = [](const ThingOnMap& e) {
    if (const auto* crop = dynamic_cast<const FlowerCtrller*>(e.ctrl)) return crop->status == FlowerStatus::Maturity;
    if (const auto* tree = dynamic_cast<const TreeCtrller*>(e.ctrl)) return tree->status == TreeStatus::Mature;
    return false;
  };
  MapThingKinds::StandOn() = [](BuildingInfo* record, std::function<void(engine::Object*)> done) {
    if (!record || MainType(record->defId()) != 21) return 0;
    PlantInfo* p = PlantProxy::Automatic().GetPlant(record->startGrid);
    if (!p) return 0;
    // As the town is built: the static things are sorted once before its entrance.
    PutCropThing(p, std::move(done), false);
    return 1;
  };
  ButterFlyProxy::Instance().hasCrop = [](const Grid& g) { return PlantProxy::Automatic().GetPlant(g) != nullptr; };
}
