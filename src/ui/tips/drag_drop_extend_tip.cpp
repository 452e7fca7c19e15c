/*
 * Brackets an item drag with the map's enter and leave hooks and reports the release to the owner
 * through a callback. On release the map is told first, then the surface decides whether the drop
 * counts, then the owner is called, and the base class finishes last.
 */
#include "src/ui/tips/drag_drop_extend_tip.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/ui/camera.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/widget_utiliy.h"

void UIDragDropItemExtendTip::SetTipPrefabPath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    engine::Log::Error("UIDragDropItemExtendTip on " + object().name() + ": " + loaded.error());
    return;
  }
  TipPrefab = *loaded;
}

void UIDragDropItemExtendTip::OnDragDropStart() {
  engine::ui::DragDropItem::OnDragDropStart();
  UIMapHooks::CallEnterDrag();
}

void UIDragDropItemExtendTip::OnDragDropRelease(engine::Object* surface) {
  UIMapHooks::CallLeaveDrag();
  // No surface, or one outside a container, gives dropped = false; the owner is still told.
  auto* container = surface ? surface->GetComponentInParent<UIDragDropContainerExtendTip>() : nullptr;
  bool dropped = container && container->IsDropOnMe(engine::ui::Camera::lastEventPosition);
  engine::Ref<UIDragDropItemExtendTip> self(this);
  if (OnDragDropCallBack) OnDragDropCallBack(this, &object(), dropped);
  // The callback may destroy this item, so the base call runs only if the Ref still finds it.
  if (self.get()) engine::ui::DragDropItem::OnDragDropRelease(surface);
}

void UIDragDropItemExtendTip::OnClone(engine::Object* original) {
  engine::ui::DragDropItem::OnClone(original);
  auto* source = original ? original->GetComponent<UIDragDropItemExtendTip>() : nullptr;
  if (source && source->OnCloneCallBack) source->OnCloneCallBack(source, this);
}

std::unique_ptr<engine::ui::DragDropItem> UIDragDropItemExtendTip::MakeClone() const {
  auto clone = std::make_unique<UIDragDropItemExtendTip>();
  CopySettingsTo(*clone);
  clone->TipPrefab = TipPrefab;
  return clone;
}

bool UIDragDropContainerExtendTip::IsDropOnMe(engine::Vec2) const {
  const engine::ui::Widget* w = Widget.get();
  if (!w) return true;
  return WidgetUtiliy::isMouseOverMe(w);
}

void UIDragDropRoot::OnDestroyByClickOtherUI() {
  engine::Transform* r = root();
  if (!r) return;
  // Children are collected first because handling the message may remove them: if A leaves A, B,
  // C, index 1 would then be C and B would be skipped.
  std::vector<engine::Ref<engine::Object>> children;
  for (int i = 0; i < r->childCount(); ++i) children.emplace_back(&r->GetChild(i)->object());
  for (auto& child : children)
    if (engine::Object* o = child.get()) o->SendMessage("OnDestroyByClickOtherUI");
}
