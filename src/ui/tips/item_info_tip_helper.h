// Bound tips: pooled item tip views attached straight to their targets (no tooltip framework),
// shown and hidden by the targets' press or tooltip events and hidden when a target is disabled.
// Views live under this object and move between the bound and the free list.
#pragma once

#include <vector>

#include "engine/assets/template.h"
#include "src/core/singleton.h"
#include "src/ui/tips/item_info_tip_ui.h"

class ItemInfoTipHelper : public SingleInstance<ItemInfoTipHelper> {
 public:
  ItemInfoTipUI* BindTarget(engine::Object* target, int itemDefId, bool showWhenPressDown) {
    return BindTarget(target, itemDefId, {0, 61, 0}, showWhenPressDown);
  }
  // The target's view (its own, else a free one); null for a null target or without a template.
  ItemInfoTipUI* BindTarget(engine::Object* target, int itemDefId, engine::Vec3 posOffset, bool showWhenPressDown);
  // The view goes back to the free list; it is not hidden.
  void UnbindTarget(ItemInfoTipUI* itemInfoTipUI);
  void UnbindTarget(engine::Object* target);
  ItemInfoTipUI* GetItemInfoTipByTarget(engine::Object* target) const;

  // The Normal tip template (loaded on first need when unset).
  engine::assets::TemplatePtr m_TipPrefab;
  std::size_t boundCount() const { return m_ListBind.size(); }
  std::size_t freeCount() const { return m_ListUnbind.size(); }

  std::string_view TypeName() const override { return "ItemInfoTipHelper"; }

 private:
  ItemInfoTipUI* FreeView();

  std::vector<engine::Ref<ItemInfoTipUI>> m_ListBind;
  std::vector<engine::Ref<ItemInfoTipUI>> m_ListUnbind;
  // Per bound view: the listener it subscribed to and the handler ids.
  struct Hooks {
    engine::Ref<engine::Object> listenerObject;
    int tooltipId = 0, pressId = 0;
  };
  std::vector<std::pair<engine::Ref<ItemInfoTipUI>, Hooks>> hooks_;
  void DropHooks(ItemInfoTipUI* view);
};
