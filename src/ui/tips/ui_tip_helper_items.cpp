// UITipHelper's item entry points: one-off item tips, the go tip, listener tips and the
// storage-full tip.
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/widget.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/widget_utiliy.h"

// Shows item tips at once, or leaves a listener on a widget with the settings for a later one. The
// show routes get their template from a loader that caches it after the first successful load; a
// failed load logs a warning, returns null and leaves the cache empty, so the next call tries
// again. Normal, Count and storage-full tips go through ShowTip, while the go tip is instantiated
// under the UI root and reused through its static instance. ShowItemTip and SetItemTip share the
// one-shot checkUnlock flag: each passes it on and then clears it.
engine::assets::TemplatePtr UITipHelper::ItemTemplate(engine::assets::TemplatePtr& cache, const char* path) {
  if (cache) return cache;
  auto loaded = UIAssets::LoadNow(std::string(path) + UIAssets::BundleExt());
  if (!loaded) {
    engine::Log::Warning("UITipHelper: " + loaded.error());
    return nullptr;
  }
  cache = *loaded;
  return cache;
}

void UITipHelper::ShowItemTip(TipType tipType, engine::Object* bindTarget, int itemId, engine::Vec2 localScreenOffset) {
  if (itemId < 1 || !bindTarget) return;
  if (tipType == TipType::Go) {
    ShowItemGoTip(bindTarget, itemId, localScreenOffset);
    return;
  }
  engine::assets::TemplatePtr prefab = tipType == TipType::Count
                                           ? ItemTemplate(m_ItemCountTipPrefab, "Views/ItemInfoCountTipUI.prefab")
                                           : ItemTemplate(m_ItemTipPrefab, "Views/ItemInfoTipUI.prefab");
  if (!prefab || !TipItemData::Get().HasItemRecord(itemId)) return;
  // Closes the other tips and does not stay for a hovering pointer. When the target already has a
  // tip, its existing record comes back, and the lines below give that view the new item.
  UITipData* data = ShowTip(bindTarget, localScreenOffset, prefab, true, false, true);
  engine::Object* tip = data ? data->TipObject.get() : nullptr;
  auto* view = tip ? tip->GetComponent<ItemInfoTipUI>() : nullptr;
  if (!view) return;
  view->SetTarget(bindTarget);
  view->SetPosOffset({localScreenOffset.x, localScreenOffset.y, 0});
  view->SetItemDefId(itemId);
  view->tipType = tipType;
  view->checkUnlock = checkUnlock;
  // Cleared only once a view has taken the flag; the early returns above leave it set for the next
  // call.
  checkUnlock = false;
  view->Show();
}

void UITipHelper::ShowItemGoTip(engine::Object* bindTarget, int itemId, engine::Vec2 offset) {
  engine::assets::TemplatePtr prefab = ItemTemplate(m_ItemGoTipPrefab, "Views/ItemInfoGoTipUI.prefab");
  if (!bindTarget || itemId < 1 || !prefab || !TipItemData::Get().HasItemRecord(itemId)) return;
  if (!ItemInfoGoTipUI::instance.get()) {
    auto made = engine::assets::Instantiate(*prefab, WidgetUtiliy::GetUIRoot(), UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("UITipHelper: " + made.error());
      return;
    }
  }
  // Read again after Instantiate, so a freshly made tip and one from an earlier call take the same
  // path below.
  ItemInfoGoTipUI* tip = ItemInfoGoTipUI::instance.get();
  if (!tip) return;
  tip->SetTarget(bindTarget);
  tip->SetPosOffset({offset.x, offset.y, 0});
  tip->SetItemDefId(itemId);
  tip->Show();
}

UIItemTooltipListener* UITipHelper::SetItemTip(TipType tipType, engine::Object* target, int itemDefId,
                                                engine::Vec2 posOffset) {
  if (!target) return nullptr;
  if (auto* widget = target->GetComponent<engine::ui::Widget>()) widget->EnsureCollider();
  if (tipType == TipType::Go && ItemInfoGoTipUI::GetSourceIcon(itemDefId).empty()) tipType = TipType::Normal;
  auto* listener = target->GetComponent<UIItemTooltipListener>();
  if (!listener) listener = target->AddComponent<UIItemTooltipListener>();
  listener->tipType = tipType;
  listener->itemId = itemDefId;
  listener->localScreenOffset = posOffset;
  listener->checkUnlock = checkUnlock;
  checkUnlock = false;
  return listener;
}

UITipData* UITipHelper::ShowStorageFullTip() {
  engine::assets::TemplatePtr prefab = ItemTemplate(m_StorageTipPrefab, "Views/StorageTipUI.prefab");
  engine::Object* parent = TipParent();
  if (!prefab || !parent) return nullptr;
  // The shared parent is its own bind target, so a second call while the tip is up gets the same
  // record back instead of another tip.
  return ShowTip(parent, {}, prefab, true, false, false);
}
