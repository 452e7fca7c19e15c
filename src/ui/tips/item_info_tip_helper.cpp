/*
 * Keeps one tip view per target and wires the target's events to it. BindTarget reuses the
 * target's own view, else FreeView reclaims views whose target is gone, takes the first free one
 * or instantiates the template. The bound list, the free list and the hook entries are shared
 * state: a view taken from the free list moves to the bound list, and UnbindTarget moves it back.
 * Event subscriptions are kept apart in hooks_, so they can be removed later by id.
 */
#include "src/ui/tips/item_info_tip_helper.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "src/core/mono_action_listener.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"

namespace {
engine::ui::EventListener* ListenerAtOrBelow(engine::Object* target) {
  if (auto* own = target->GetComponent<engine::ui::EventListener>()) return own;
  return target->GetComponentInChildren<engine::ui::EventListener>(true);
}
}  // namespace

ItemInfoTipUI* ItemInfoTipHelper::GetItemInfoTipByTarget(engine::Object* target) const {
  // A bound view whose target was destroyed also reports null, so a null argument would match it
  // by accident.
  if (!target) return nullptr;
  for (auto& v : m_ListBind)
    if (ItemInfoTipUI* view = v.get(); view && view->target() == target) return view;
  return nullptr;
}

ItemInfoTipUI* ItemInfoTipHelper::FreeView() {
  for (std::size_t i = m_ListBind.size(); i-- > 0;) {
    ItemInfoTipUI* view = m_ListBind[i].get();
    if (view && !view->target()) UnbindTarget(view);
  }
  // Destroyed views are dropped first, so the front of the free list is a live view whenever the
  // list is not empty.
  std::erase_if(m_ListUnbind, [](const engine::Ref<ItemInfoTipUI>& v) { return !v.get(); });
  ItemInfoTipUI* view = m_ListUnbind.empty() ? nullptr : m_ListUnbind.front().get();
  if (view) {
    m_ListUnbind.erase(m_ListUnbind.begin());
  } else {
    // The template is kept after the first successful load; a failed load leaves it unset, so the
    // next call tries again.
    if (!m_TipPrefab) {
      auto loaded = UIAssets::LoadNow("Views/ItemInfoTipUI.prefab" + UIAssets::BundleExt());
      if (!loaded) {
        engine::Log::Warning("ItemInfoTipHelper: " + loaded.error());
        return nullptr;
      }
      m_TipPrefab = *loaded;
    }
    // Views live under the tips' shared parent in the UI root, where the UI camera draws them; this
    // manager's own object may stand outside the UI (made on first use).
    engine::Object* parent = UITipHelper::Instance().TipParent();
    if (!parent) parent = &object();
    auto made = engine::assets::Instantiate(*m_TipPrefab, parent, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("ItemInfoTipHelper: " + made.error());
      return nullptr;
    }
    view = (*made)->GetComponent<ItemInfoTipUI>();
    if (!view) {
      // Without the component nothing would hold on to the new object, so it is destroyed here and
      // not left under the parent.
      engine::Destroy(*made);
      engine::Log::Warning("ItemInfoTipHelper: the tip template has no ItemInfoTipUI");
      return nullptr;
    }
    (*made)->SetActive(false);
  }
  // The view counts as bound before it has a target. The caller must set one, or the next FreeView
  // takes the view for an orphan and reclaims it.
  m_ListBind.emplace_back(view);
  return view;
}

ItemInfoTipUI* ItemInfoTipHelper::BindTarget(engine::Object* target, int itemDefId, engine::Vec3 posOffset,
                                             bool showWhenPressDown) {
  if (!target) return nullptr;
  ItemInfoTipUI* view = GetItemInfoTipByTarget(target);
  if (!view) view = FreeView();
  if (!view) return nullptr;
  view->SetExDesc("");
  view->SetItemDefId(itemDefId);
  view->SetTarget(target);
  view->SetPosOffset(posOffset);
  view->SetIsShowWhenPressDown(showWhenPressDown);
  // A view reclaimed after its target died still has its old entry, because UnbindTarget drops
  // hooks only for a live target. Rebinding the same target would otherwise subscribe twice.
  DropHooks(view);
  if (engine::ui::EventListener* listener = ListenerAtOrBelow(target)) {
    // The handlers hold a Ref and test it on each event, so an event that outlives the view does
    // nothing.
    engine::Ref<ItemInfoTipUI> ref(view);
    Hooks h;
    h.listenerObject = &listener->object();
    h.tooltipId = listener->onTooltip.Add([ref](engine::Object* go, bool s) { if (auto* v = ref.get()) v->OnTargetToolTip(go, s); });
    h.pressId = listener->onPress.Add([ref](engine::Object* go, bool s) { if (auto* v = ref.get()) v->OnTargetPress(go, s); });
    hooks_.emplace_back(ref, h);
  }
  engine::Ref<ItemInfoTipUI> ref(view);
  // The slot holds a single callback, so this assignment replaces one set earlier on the same
  // target.
  MonoActionListener::AddOrGetMonoActionListener(target)->onDisableCallback = [ref] {
    if (ItemInfoTipUI* v = ref.get()) v->Hide();
  };
  return view;
}

void ItemInfoTipHelper::DropHooks(ItemInfoTipUI* view) {
  for (auto it = hooks_.begin(); it != hooks_.end();) {
    // Only entries of other live views are kept; those of destroyed views are swept out along the
    // way.
    if (it->first.get() != view && it->first.get()) {
      ++it;
      continue;
    }
    if (engine::Object* o = it->second.listenerObject.get())
      if (auto* listener = o->GetComponent<engine::ui::EventListener>()) {
        listener->onTooltip.Remove(it->second.tooltipId);
        listener->onPress.Remove(it->second.pressId);
      }
    it = hooks_.erase(it);
  }
}

void ItemInfoTipHelper::UnbindTarget(ItemInfoTipUI* view) {
  if (!view) return;
  if (engine::Object* target = view->target()) {
    DropHooks(view);
    if (auto* l = target->GetComponent<MonoActionListener>()) l->onDisableCallback = nullptr;
  }
  view->SetItemDefId(-1);
  view->SetTarget(nullptr);
  std::erase_if(m_ListBind, [view](const engine::Ref<ItemInfoTipUI>& v) { return v.get() == view || !v.get(); });
  m_ListUnbind.emplace_back(view);
}

void ItemInfoTipHelper::UnbindTarget(engine::Object* target) { UnbindTarget(GetItemInfoTipByTarget(target)); }
