#include "src/map/shop_drag.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/camera.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/core/time.h"
#include "engine/world/map_camera.h"
#include "engine/world/pointer_router.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite_collection.h"
#include "engine/world/touch_camera.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/config/config_manager.h"
#include "src/core/guide_hooks.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/map/scaled_pad.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/map/map_geometry.h"
#include "src/map/map_pads.h"
#include "src/map/map_windows.h"
#include "src/ui/window/ui_assets.h"

using namespace Bellmeadow::Config;

namespace {
const Bm_buildingConfig* RowOf(int defId) {
  return ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; });
}
int CategoryOf(int defId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(defId);
  return info && info->itemDef ? info->itemDef->category : 0;
}
engine::Object* Make(const std::string& path, engine::Object* parent) {
  UITemplateResult t = UIAssets::LoadNow(path + UIAssets::BundleExt());
  if (!t || !*t) {
    engine::Log::Warning("drag: template '" + path + "' not loaded" + (t ? "" : ": " + t.error()));
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**t, parent, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("drag: template '" + path + "' not made: " + made.error());
    return nullptr;
  }
  return *made;
}
const engine::ui::Camera* UiCameraFor(const engine::Object& o) {
  const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(o.layer());
  return cam ? cam : engine::ui::Camera::main();
}
constexpr float kEdgeMargin = 0.06f;  // share of the screen's smaller side
constexpr float kEdgeStep = 12.f;     // pixels the camera moves per frame at the edge
}  // namespace

std::function<bool(const std::string&)> GameDragDropThing::hasSkeleton;
std::function<bool(const std::string&)> GameDragDropThing::hasSprite;
std::function<std::optional<bool>(int, const Grid&)> ShopDrag::wallFlip;

bool FitsAt(int itemDefId, const Grid& at, int orient) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return false;
  const Grid end = ConstructionManager::EndGrid(itemDefId, at, orient);
  PutItem probe;
  probe.itemDefId = itemDefId;
  return ConstructionManager::Instance().CanPut(itemDefId, at, end, nullptr) == 0 &&
         map->IsAvailable(at, end, probe, nullptr);
}

namespace {
// A cell judged by the drag's own check, else as the shop places things (FitsAt).
bool FitsBy(const std::function<bool(int, const Grid&, int)>& check, int itemDefId, const Grid& cell, int orient) {
  return check ? check(itemDefId, cell, orient) : FitsAt(itemDefId, cell, orient);
}
}  // namespace

// ---- the ghost ----
bool GameDragDropThing::UpdateThing(int defId, int o) {
  if (defId <= 0) return false;
  itemDefId = defId;
  orient = o;
  flipped = false;
  UpdateBottomMask();
  std::string name = ID::ResouceId(defId);
  if (MainType(defId) == 26) name = "a" + name + "_2";
  else if (SubType(defId) == 2001) name += "l";
  const std::string skeletonName = name.rfind('a', 0) == 0 ? name : "a" + name;
  if (hasSkeleton && hasSkeleton(skeletonName)) {
    skeleton = true;
    view = skeletonName;
    return true;
  }
  skeleton = false;
  if (hasSprite && !hasSprite(name)) return false;
  view = name;
  return true;
}

void GameDragDropThing::UpdateBottomMask() {
  engine::Object* root = object().Find("BottomMask");
  const Bm_buildingConfig* row = RowOf(itemDefId);
  if (!root || !row || row->areas.size() < 2) return;
  const int w = std::max(0, row->areas[0]), h = std::max(0, row->areas[1]);
  const std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = need; i < m_ListBottomMask.size(); ++i)
    if (engine::Object* t = m_ListBottomMask[i].get()) t->SetActive(false);
  while (m_ListBottomMask.size() < need) {
    engine::Object* t = Make(kTileTemplate, root);
    if (!t) return;  // no tile template: the ghost shows no footprint
    t->SetName("bottom_mask");
    t->transform().SetLocalScale({1, 1, 1});
    // The cell's picture, tinted with the ghost (white where it fits, red where not).
    if (!t->GetComponent<engine::world::SpriteRenderer>()) {
      auto* r = t->AddComponent<engine::world::SpriteRenderer>();
      r->SetSprite(engine::world::SpriteCollections::FindPacked("ghost_tile"));
      r->material = r->sprite().material;
    }
    m_ListBottomMask.emplace_back(t);
  }
  // The footprint is laid out from the row's areas as stored, whatever the orientation.
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      engine::Object* t = m_ListBottomMask[static_cast<std::size_t>(i + j * w)].get();
      if (!t) continue;
      t->SetActive(true);
      const engine::Vec2 p = MapMath::Grid2WorldPosition(Grid(i, j));
      t->transform().SetLocalPosition({p.x, p.y, 0});
    }
}

void GameDragDropThing::UpdatePosition(const Grid& g) {
  cell = g;
  const engine::Vec2 p = MapMath::Grid2WorldPosition(g);
  transform().SetLocalPosition({p.x, p.y, 0});
  fits = FitsBy(fitCheck, itemDefId, g, orient);
  // The ghost and its tiles show the fit: white where it fits, red where not.
  if (auto* shine = GetComponent<SelectedShineAnimation>()) shine->SetCanPut(fits, true);
}

void GameDragDropThing::FlipThing(bool flip) {
  if (skeleton) return;  // a skeleton is never flipped, its orientation stays
  if (SubType(itemDefId) == 2302)
    if (engine::Object* s = object().Find("Sprite")) s->transform().SetLocalScale({flip ? -1.f : 1.f, 1, 1});
  // The wall variants are named like the first view: resource id and "r" or "l".
  if (SubType(itemDefId) == 2001) view = ID::ResouceId(itemDefId) + (flip ? "r" : "l");
  flipped = flip;
  orient = flip ? 1 : 3;
}

int GameDragDropThing::activeTiles() const {
  int n = 0;
  for (const auto& t : m_ListBottomMask) n += t.get() && t->activeSelf() ? 1 : 0;
  return n;
}

std::string GameDragDropThing::Describe() const {
  return "ghost " + std::to_string(itemDefId) + " " + (skeleton ? "skeleton " : "sprite ") + view +
         (cell ? " at " + GridText(*cell) : std::string(" placed nowhere")) + (fits ? " fits" : " does not fit") +
         " tint " + (fits ? "white" : "red") + " tiles " + std::to_string(activeTiles()) + (flipped ? " flipped" : "");
}

// ---- the live drag ----
ShopDrag& ShopDrag::Live() {
  static ShopDrag d;
  return d;
}

std::function<ShopDrag::DropHandler(engine::Object& entry)> ShopDrag::dropFor;

void ShopDrag::StopDraging() {
  ShopDrag& d = Live();
  if (d.live()) d.stopped_ = true;
}

bool ShopDrag::Begin(engine::Object* entry, engine::Vec2 screen, DropHandler onDrop) {
  auto* cell = entry ? entry->GetComponent<GameDragDropItem>() : nullptr;
  if (!cell || cell->itemDefId <= 0) return false;
  if (cell->onDragStart && !cell->onDragStart()) return false;
  if (cell->onRelease) onDrop = cell->onRelease;
  onDragOut_ = cell->onDragOut;
  fitsAt_ = cell->fitsAt;
  focusOnFlowerShop_ = cell->FocusOnFlowerShop;
  operationalGrids_ = cell->operationalGrids;
  if (live()) {
    stopped_ = true;
    Release();
  }
  itemDefId = cell->itemDefId;
  orient = ConstructionManager::PlacementOrient(itemDefId, 3);
  grid2Drop.reset();
  edgeScrolled = false;
  stopped_ = false;
  lastDrop.clear();
  onDrop_ = std::move(onDrop);
  // The list: the screen rectangle of the entry's siblings, each as large as the entry's copy.
  listRect.reset();
  if (const engine::ui::Camera* cam = UiCameraFor(*entry); cam && entry->parent()) {
    const engine::Vec3 a = cam->WorldToScreenPoint(entry->transform().position());
    const engine::Vec3 b = cam->WorldToScreenPoint(entry->transform().TransformPoint({50, 50, 0}));
    copyHalf = {std::max(1.f, std::abs(b.x - a.x)), std::max(1.f, std::abs(b.y - a.y))};
    std::array<float, 4> r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& c : entry->parent()->children()) {
      if (!c->activeSelf() || !c->GetComponent<GameDragDropItem>()) continue;
      const engine::Vec3 p = cam->WorldToScreenPoint(c->transform().position());
      r = {std::min(r[0], p.x - copyHalf[0]), std::min(r[1], p.y - copyHalf[1]), std::max(r[2], p.x + copyHalf[0]),
           std::max(r[3], p.y + copyHalf[1])};
    }
    if (r[0] <= r[2]) listRect = r;
  }
  // The copy of the entry follows the finger under the drag layer.
  engine::Transform* dragLayer = engine::ui::DragDropRoot::root();
  copy_ = engine::ui::CloneWidgetTree(*entry, dragLayer ? &dragLayer->object() : entry->parent());
  if (engine::Object* c = copy_.get()) {
    c->SetName(entry->name() + "_copy");
    c->transform().SetLocalScale({1, 1, 1});
  }
  stage = Stage::InList;
  MapStatus::Instance().EnterDrag();
  // What stands in the flower shop brings the camera over the shop's open cells, unless it is
  // over one already.
  const int main = MainType(itemDefId);
  if ((main == 20 || main == 23 || SubType(itemDefId) == 2812) && FlowerShopCells::Get().Present())
    Focus::FocusCameraOnArea(Focus::MoveMode::Sin, FlowerShopCells::Get().Open());
  // The drag starts over the list; the first move tells whether the copy has left it.
  finger = screen;
  return true;
}

void ShopDrag::FocusOnFlowerShop(MapCtrller& map) {
  auto shops = map.thingsOnMap.find(0);
  if (shops == map.thingsOnMap.end() || shops->second.empty() || !FlowerShopCells::Get().Present()) return;
  const ThingOnMap& shop = *shops->second.front();
  const engine::Vec2 at = MapMath::Grid2WorldPosition(Grid((shop.Start.x + shop.End.x) / 2, (shop.Start.y + shop.End.y) / 2));
  if (engine::world::CameraFocus* f = Focus::I()) f->FocusCameraOnWorldPos(Focus::MoveMode::Sin, {at.x, at.y, 0});
}

bool ShopDrag::IsOutOfContainer() const {
  if (!listRect) return true;
  const auto& s = *listRect;
  // Out once the copy lies wholly beyond one edge of the list.
  return finger.x + copyHalf[0] < s[0] || finger.x - copyHalf[0] > s[2] || finger.y + copyHalf[1] < s[1] ||
         finger.y - copyHalf[1] > s[3];
}

void ShopDrag::Move(engine::Vec2 screen) {
  if (!live()) return;
  finger = screen;
  if (engine::Object* c = copy_.get())
    if (const engine::ui::Camera* cam = UiCameraFor(*c); cam && c->transform().parent())
      c->transform().SetLocalPosition(cam->ScreenToLocal(screen, *c->transform().parent()));
  if (stage == Stage::InList && IsOutOfContainer() && MapCtrller::I) EnterMap(*MapCtrller::I);
  // Once out, the drag stays on the map until release, also back over the list.
  if (stage == Stage::OnMap && MapCtrller::I) Snap(*MapCtrller::I);
}

void ShopDrag::EnterMap(MapCtrller& map) {
  stage = Stage::OnMap;
  if (focusOnFlowerShop_) FocusOnFlowerShop(map);
  if (auto out = std::move(onDragOut_)) out();
  if (MainType(itemDefId) == 40) return;  // seeds have no ghost: the icon is the marker
  engine::Object* o = Make(GameDragDropThing::kTemplate, &map.object());
  if (!o) return;
  o->SetName("GameDragDropThing");
  // The template holds the ghost's parts (sprite, tile root); the ghost's behaviour is added here.
  auto* g = o->GetComponent<GameDragDropThing>();
  if (!g) g = o->AddComponent<GameDragDropThing>();
  g->fitCheck = fitsAt_;
  if (!g->UpdateThing(itemDefId, orient)) {
    // Nothing to show the thing with: the icon stays and follows the cells.
    engine::DestroyImmediate(o);
    return;
  }
  ghost_ = g;
  auto* shine = o->GetComponent<SelectedShineAnimation>();
  if (!shine) shine = o->AddComponent<SelectedShineAnimation>();
  shine->Play();
  // The ghost's tiles stand for the icon; a thing without a footprint (a mine's tool) keeps its
  // icon under the finger.
  if (engine::Object* c = copy_.get(); c && g->activeTiles() > 0) c->SetActive(false);
}

void ShopDrag::Snap(MapCtrller& map) {
  Grid cell = map.ScreenPosToGrid(finger);
  if (!operationalGrids_.empty())
    if (auto nearest = MapMath::nearestGrid(cell, operationalGrids_)) cell = *nearest;
  // The hover pad predicts the placed thing while the drag is on the map.
  PutItem predict;
  predict.itemDefId = itemDefId;
  MapPads::Instance().SetPredictablePad(&predict);
  grid2Drop = cell;
  GameDragDropThing* g = ghost_.get();
  if (!g) return;
  // Decorations of the walls turn against the flower shop's right-hand wall; no walls, no turn.
  if (CategoryOf(itemDefId) == 23 && wallFlip)
    if (auto flip = wallFlip(itemDefId, cell)) g->FlipThing(*flip);
  orient = g->orient;
  g->UpdatePosition(cell);
}

void ShopDrag::Frame(MapCtrller& map) {
  if (!live()) return;
  if (stopped_) {
    Release();
    lastDrop = "drag ended by a touch on the map";
    return;
  }
  edgeScrolled = stage == Stage::OnMap && CheckMoveCameraAtEdge(map, finger);
  if (stage == Stage::OnMap) Snap(map);
}

std::string ShopDrag::Release() {
  if (!live()) return "no drag";
  const bool drop = stage == Stage::OnMap && grid2Drop && !stopped_;
  const int def = itemDefId, o = orient;
  const std::optional<Grid> at = grid2Drop;
  DropHandler handler = std::move(onDrop_);
  End();
  MapPads::Instance().SetPredictablePad(nullptr);
  MapStatus::Instance().LeaveDrag();
  if (!drop) lastDrop = stopped_ ? "drag ended by a touch on the map" : "released over the list";
  else lastDrop = handler ? handler(def, *at, o) : "nothing takes the drop";
  stopped_ = false;
  return lastDrop;
}

void ShopDrag::End() {
  stage = Stage::None;
  if (GameDragDropThing* g = ghost_.get()) engine::DestroyImmediate(&g->object());
  ghost_.reset();
  if (engine::Object* c = copy_.get()) engine::DestroyImmediate(c);
  copy_.reset();
  // A ghost left from a drag that ended without a release goes too.
  if (MapCtrller* map = MapCtrller::I)
    if (engine::Object* stray = map->object().Find("GameDragDropThing")) engine::DestroyImmediate(stray);
}

std::string ShopDrag::HeaderText() const {
  if (!live()) return "none";
  std::string out = "shop " + std::to_string(itemDefId);
  if (stage == Stage::InList) return out + " over the list";
  if (GameDragDropThing* g = ghost_.get()) {
    out += " " + g->Describe();
  } else {
    out += " icon" + (grid2Drop ? " at " + GridText(*grid2Drop) : std::string()) +
           (grid2Drop && FitsBy(fitsAt_, itemDefId, *grid2Drop, orient) ? " fits" : " does not fit");
  }
  return out + (edgeScrolled ? " edge scroll" : "");
}

bool CheckMoveCameraAtEdge(MapCtrller& map, engine::Vec2 finger) {
  engine::world::MapCamera* cam = map.camera();
  if (!cam) return false;
  const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  const float margin = kEdgeMargin * std::min(w, h);
  engine::Vec2 d{0, 0};
  if (finger.x < margin) d.x = -1;
  else if (finger.x > w - margin) d.x = 1;
  if (finger.y < margin) d.y = -1;
  else if (finger.y > h - margin) d.y = 1;
  if (d.x == 0 && d.y == 0) return false;
  const engine::Vec3 a = cam->ScreenToWorldPoint({w / 2, h / 2, 0});
  const engine::Vec3 b = cam->ScreenToWorldPoint({w / 2 + d.x * kEdgeStep, h / 2 + d.y * kEdgeStep, 0});
  engine::Transform& t = cam->object().transform();
  engine::Vec3 p = t.localPosition();
  const engine::Vec3 before = p;
  p.x += b.x - a.x;
  p.y += b.y - a.y;
  if (auto* touch = map.touch()) p = touch->ClampPosition(p);
  t.SetLocalPosition(p);
  return p.x != before.x || p.y != before.y;
}

void InstallShopDrag() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("GameDragDropThing"))
    r.Register<GameDragDropThing>("GameDragDropThing").Member("m_Depth", &GameDragDropThing::m_Depth);
}

// ---- the pointer on a list entry ----
namespace {

// What the finger drags once a drag left its entry: the entry's window may hide (the building
// shop does as the drag leaves it), and a hidden entry hears nothing more.
class ShopDragFinger : public engine::Component {
 public:
  ShopDragFinger() {
    RegisterMessage("OnDrag", &ShopDragFinger::OnDrag);
    RegisterMessage("OnDragEnd", &ShopDragFinger::OnDragEnd);
  }
  void Update() override {
    if (!ShopDrag::Live().live()) engine::Destroy(&object());
  }
  std::string_view TypeName() const override { return "ShopDragFinger"; }

 private:
  void OnDrag(engine::Vec2) {
    if (auto* t = engine::ui::Camera::currentTouch) ShopDrag::Live().Move(t->pos);
  }
  void OnDragEnd() {
    // Lifted off the screen (the window closed mid-drag): a release over nothing.
    if (engine::world::IsOffScreen(engine::ui::Camera::lastEventPosition)) ShopDrag::StopDraging();
    ShopDrag::Live().Release();
    engine::Destroy(&object());
  }
};

}  // namespace

GameDragDropItem::GameDragDropItem() {
  RegisterMessage("OnPress", &GameDragDropItem::OnPress);
  RegisterMessage("OnDragStart", &GameDragDropItem::OnDragStart);
}

void GameDragDropItem::OnDisable() {
  GuideHooks::DragItemDisabled(&object(), [](engine::Object& o) { return o.GetComponent<GameDragDropItem>() != nullptr; });
}

void GameDragDropItem::OnPress(bool down) {
  if (down) pressedAt_ = engine::Time::unscaledTime();
}

void GameDragDropItem::OnDragStart() {
  engine::ui::Camera::Touch* touch = engine::ui::Camera::currentTouch;
  if (!touch || ShopDrag::Live().live()) return;
  if (engine::Time::unscaledTime() - pressedAt_ < kHoldToDrag)
    if (auto* list = object().GetComponentInParent<engine::ui::ScrollView>()) {
      const engine::Vec2 d = touch->totalDelta;
      using Movement = engine::ui::ScrollView::Movement;
      const bool across = (list->movement == Movement::Horizontal && std::abs(d.y) > std::abs(d.x)) ||
                          (list->movement == Movement::Vertical && std::abs(d.x) > std::abs(d.y));
      if (!across) return;  // the list scrolls
    }
  ShopDrag::DropHandler drop = PlaceFromShop;
  if (ShopDrag::dropFor)
    if (auto own = ShopDrag::dropFor(object())) drop = std::move(own);
  if (!ShopDrag::Live().Begin(&object(), touch->pos, std::move(drop))) return;
  engine::Object* parent = engine::ui::Root::FindRootObject();
  if (engine::Transform* layer = engine::ui::DragDropRoot::root()) parent = &layer->object();
  engine::Object* handle = engine::Object::Create("ShopDragFinger", parent);
  handle->AddComponent<ShopDragFinger>();
  touch->dragged = engine::Ref<engine::Object>(handle);
  ShopDrag::Live().Move(touch->pos);
}
