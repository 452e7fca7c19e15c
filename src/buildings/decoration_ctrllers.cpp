#include "src/buildings/decoration_ctrllers.h"

#include "engine/assets/component_registry.h"
#include "engine/core/notice.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "src/ui/window/open_panel_manager.h"

void OutdoorDecrorationCtrller::Awake() {
  ConstructionCtrller2::Awake();
  UpdateCollider();
}

void OutdoorDecrorationCtrller::RefreshState() {
  UpdateCollider();
  ConstructionCtrller2::RefreshState();
}

void OutdoorDecrorationCtrller::UpdateCollider() {
  auto* poly = object().GetComponent<engine::world::PolygonCollider2D>();
  const auto* r = object().GetComponent<engine::world::SpriteRenderer>();
  if (!poly || !r || !r->sprite() || !r->sprite().collection) return;
  engine::world::Bounds b = r->sprite().collection->TrimmedBounds(*r->sprite().sprite);
  if (r->flipX()) b.center.x = -b.center.x;
  if (r->flipY()) b.center.y = -b.center.y;
  const engine::Vec3 mn = b.min(), mx = b.max();
  poly->SetPath(0, {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}});
}

std::string OutdoorDecrorationCtrller::OnClicked() {
  // A tap on a decoration closes the open window first, so a window the click itself opens
  // (a repair step's materials) stays.
  OpenPanelManager::Instance().CloseTopWindow(false);
  std::string what;
  BuildingClick(what);
  return what;
}

void OutdoorDecrorationCtrller::OnFinish() {
  // Only the finished view: no tutorial message, no "Thing.Finish".
  ChangeStateResource(static_cast<int>(ConstructionState::Finish));
}

std::string IndoorDecrorationCtrller::OnClicked() {
  // A tap on a decoration closes the open window first, so a window the click itself opens
  // (a repair step's materials) stays.
  OpenPanelManager::Instance().CloseTopWindow(false);
  std::string what;
  BuildingClick(what);
  return what;
}

void IndoorDecrorationCtrller::ReDepth(const Grid& grid) {
  ConstructionCtrller2::ReDepth(grid);
  // The given cell decides, except for the one decoration drawn from its front centre.
  if (Item.itemDefId == 23030003) return;
  ThingCtrller::ReDepth(grid);
  depthCell_ = grid;
}

SpecialIndoorDecrorationCtrller::Tutorial& SpecialIndoorDecrorationCtrller::tutorial() {
  static Tutorial t;
  return t;
}

bool SpecialIndoorDecrorationCtrller::Gate(bool buildingRule) {
  if (!buildingRule) return false;
  const Tutorial& t = tutorial();
  if (!t.enabled || !t.enabled()) return true;
  return t.flowerSellFinished && t.flowerSellFinished();
}

void RegisterDecorationComponents() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("OutdoorDecrorationCtrller")) return;
  r.Register<OutdoorDecrorationCtrller>("OutdoorDecrorationCtrller")
      .Member("m_NeedInitColliderPath", &OutdoorDecrorationCtrller::m_NeedInitColliderPath)
      .Member("m_UseSpeicailLock", &OutdoorDecrorationCtrller::m_UseSpeicailLock);
  r.Register<IndoorDecrorationCtrller>("IndoorDecrorationCtrller")
      .Member("m_NeedInitColliderPath", &IndoorDecrorationCtrller::m_NeedInitColliderPath);
  r.Register<SpecialIndoorDecrorationCtrller>("SpecialIndoorDecrorationCtrller")
      .Member("m_NeedInitColliderPath", &SpecialIndoorDecrorationCtrller::m_NeedInitColliderPath);
}
