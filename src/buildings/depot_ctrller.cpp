#include "src/buildings/depot_ctrller.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/notice.h"
#include "src/buildings/building_info.h"
#include "src/buildings/depot_proxy.h"
#include "src/core/feature_events.h"
#include "src/data/item_proxy.h"
#include "src/map/map_focus.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/ui/window/ui_assets.h"

void DepotCtrller::RefreshState() {
  // Never locked, building, upgrading or waiting: the base's state rule is not asked.
  state = ConstructionState::Finish;
  Listen(true);
}

void DepotCtrller::Listen(bool on) {
  if (on == listening_) return;
  if (!listener_) listener_ = CallbackDelegate::Bind(this, &DepotCtrller::OnDepotEvent);
  for (const std::string* name : {&DepotEvent::StorageLevelUpSuccess, &DepotEvent::FocusAndOpenUpgradePanel}) {
    if (on) Messenger::AddListener(*name, listener_);
    // The bus drops its names when it is cleaned up (a scene change, the end of the run).
    else if (Messenger::HasEvent(*name)) Messenger::RemoveListener(*name, listener_);
  }
  listening_ = on;
}

void DepotCtrller::OnDestroy() {
  Listen(false);
  ConstructionCtrller2::OnDestroy();
}

std::string DepotCtrller::OnClicked() {
  BuildingInfo* info = Item.buidlingInfo;
  if (!info) return "";
  // A depot waiting for paint has its operation panel instead; none is built for depots.
  if (NeedsPaint(BuildingChain::GetUpgradeInfoById(info->defId()))) return "";
  Focus();
  Messenger::Broadcast(DepotEvent::sOpenStoragePanel, {info});
  return "storage";
}

void DepotCtrller::ReDepth(const Grid& grid) {
  ConstructionCtrller2::ReDepth(grid);
  const Grid s = Item.startGrid(), e = Item.endGrid();
  depthCell_ = Grid((s.x + e.x) / 2, (s.y + e.y) / 2 + 1);
  ThingCtrller::ReDepth(depthCell_);
}

void DepotCtrller::Focus() {
  std::vector<Grid> cells;
  for (int x = Item.startGrid().x; x <= Item.endGrid().x; ++x)
    for (int y = Item.startGrid().y; y <= Item.endGrid().y; ++y) cells.emplace_back(x, y);
  Focus::FocusCameraOnArea(Focus::MoveMode::Sin, cells);
}

void DepotCtrller::PlayUpgradeEffect() {
  engine::Object* effect = nullptr;
  auto t = UIAssets::LoadNow("Thing/astorageupgrade.prefab" + UIAssets::BundleExt());
  if (t && *t) {
    auto made = engine::assets::Instantiate(**t, &object(), engine::assets::ComponentRegistry::Global(),
                                            UIAssets::NestedSource());
    if (made) effect = *made;
  }
  // Without its template the effect is an empty child, so the moment still shows in the scene.
  if (!effect) effect = engine::Object::Create("depotaupgrade", &object());
  effect->SetName("depotaupgrade");
  effect->transform().SetLocalPosition(m_UpgradeEffectPos);
  effect->transform().SetLocalScale({object().transform().localScale().x, m_UpgradeEffectScale.y, m_UpgradeEffectScale.z});
  engine::Destroy(effect, 2.0f);
  // The sparkle sits above the roof, higher on the goods depot than on the flower depot.
  const ItemInfo* own = ItemProxy::Automatic().GetItemInfo(Item.itemDefId);
  const bool flowers = own && own->itemDef && own->itemDef->type == CommonItemID::FlowerWarehouse;
  const engine::Vec3 offset = flowers ? engine::Vec3{0.23f, 3.65f, 0} : engine::Vec3{0.08f, 3.85f, 0};
  EFX::Instance()->Attach(FX::FX_shengjicangkuA01, &transform(), offset, 2, {1, 1, 1}, true, 0, "");
  MapEffectLog::Entries().push_back("FX_shengjicangkuA01 at " + GridText(Item.startGrid()));
  MapFeedback::Play(Sound::Sound_Button_Success_4);
  engine::Notices::Publish("DepotCtrller.UpgradeEffect");
}

void DepotCtrller::OnDepotEvent(const std::string& eventType, const Values& args) {
  if (eventType == DepotEvent::StorageLevelUpSuccess) {
    BuildingInfo* const* info = args.empty() ? nullptr : std::any_cast<BuildingInfo*>(&args[0]);
    if (!info || *info != Item.buidlingInfo || !*info) return;
    // The record moved on to the next level's id: the thing follows it.
    Item.itemDefId = (*info)->defId();
    if (MapCtrller* map = MapCtrller::I)
      if (ThingOnMap* e = map->EntryOf(this)) e->UpdateItem(Item);
    PlayUpgradeEffect();
  } else if (eventType == DepotEvent::FocusAndOpenUpgradePanel) {
    DepotInfo* const* depot = args.empty() ? nullptr : std::any_cast<DepotInfo*>(&args[0]);
    if (!depot || !*depot || !(*depot)->depotItemInfo || !(*depot)->depotItemInfo->itemDef) return;
    const ItemInfo* own = ItemProxy::Automatic().GetItemInfo(Item.itemDefId);
    if (own && own->itemDef && own->itemDef->type == (*depot)->depotItemInfo->itemDef->type) Focus();
  }
}

void RegisterDepotCtrller() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("DepotCtrller")) r.Register<DepotCtrller>("DepotCtrller");
}
