/*
 * Fills, places and raises one tip view, and keeps a single view on screen through the static
 * ms_LastTipUI. Show hides the previous view, checks that the item has a record, activates itself,
 * writes the texts and only then positions itself, because placement measures the widgets. Hide
 * merely deactivates the object; OnDisable then clears the static reference, so any other way of
 * disabling the view has the same effect. Item rows come from the config tables, player state from
 * TipItemData.
 */
#include "src/ui/tips/item_info_tip_ui.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/ui/camera.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"

namespace {
using namespace Bellmeadow::Config;

const Module_item_defConfig* TipItemDef(int id) {
  return ConfigManager::Instance()->Find<Module_item_defConfig>([id](const Module_item_defConfig& r) { return r.itemDefId == id; });
}
const Module_item_storeConfig* StoreRow(int id) {
  return ConfigManager::Instance()->Find<Module_item_storeConfig>([id](const Module_item_storeConfig& r) { return r.itemDefId == id; });
}
void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (auto* l = label.get()) l->SetText(text);
}
void ShowLabel(const engine::Ref<engine::ui::Label>& label, bool on) {
  if (auto* l = label.get()) l->object().SetActive(on);
}
}  // namespace

std::string ItemInfoTipUI::GetDesc(int itemDefId) {
  const Module_item_defConfig* def = TipItemDef(itemDefId);
  if (!def) return {};
  std::string text = UIText::GetTextByConfigId(def->description);
  // The id without its last four digits selects the kind: 50010023 / 10000 is 5001, so ids
  // 50010000 to 50019999 take the first case.
  switch (itemDefId / 10000) {
    case 5001: {
      const Module_item_storeConfig* store = StoreRow(itemDefId);
      // The price as the single-precision value it is shown from, in whole hundredths (rounded down).
      int percent = store ? static_cast<int>(std::floor(static_cast<float>(store->priceForSale) * 100.0f)) : 0;
      // A price of 1.25 gives 125; an item without a store row is formatted with 0.
      return engine::Format(text, percent);
    }
    case 2812: {
      const auto* shelf = ConfigManager::Instance()->Find<Bm_building_flowershelfConfig>(
          [itemDefId](const Bm_building_flowershelfConfig& r) { return r.itemDefId == itemDefId; });
      return engine::Format(text, shelf ? shelf->count : 0);
    }
    default:
      return text;
  }
}

void ItemInfoTipUI::SetExDesc(const std::string& extra) {
  m_ExDesc = extra;
  // A hidden view only stores the text, since Show fills the description anyway.
  if (isShowing()) FillDescription();
}

void ItemInfoTipUI::Show() {
  if (ItemInfoTipUI* last = ms_LastTipUI.get(); last && last != this) last->Hide();
  // Cleared before the record check, so an item without a record ends with the other view hidden
  // and no view registered.
  ms_LastTipUI = nullptr;
  if (!TipItemData::Get().HasItemRecord(m_ItemDefId)) return;
  ms_LastTipUI = this;
  object().SetActive(true);
  const Module_item_defConfig* def = TipItemDef(m_ItemDefId);
  SetText(m_LBName, def ? UIText::GetTextByConfigId(def->name) : std::string());
  FillDescription();
  // Comes after the texts, as the placement depends on the size of the filled view.
  Place();
  UITipHelper::RaiseAbove(object(), m_Target.get());
}

void ItemInfoTipUI::FillDescription() {
  const Module_item_defConfig* def = TipItemDef(m_ItemDefId);
  int unlockLevel = def ? def->unlockLv : 0;
  // For this kind the level of the store row, when there is one, overrides the unlock level of the
  // definition.
  if (m_ItemDefId / 10000 == 5001)
    if (const Module_item_storeConfig* store = StoreRow(m_ItemDefId)) unlockLevel = store->level;
  TipItemData& data = TipItemData::Get();
  bool levelTooLow = data.PlayerLevel() < unlockLevel;
  bool collected = data.IsCollected(m_ItemDefId);
  engine::Transform* lock = transform().Find("LockContent");
  if (checkUnlock && (levelTooLow || !collected)) {
    if (lock) {
      lock->object().SetActive(true);
      // The level message wins when both conditions fail: at player level 5 with unlock level 8
      // the text names level 8, and the collection text appears only once the level is reached.
      if (auto* l = lock->object().GetComponentInChildren<engine::ui::Label>(true))
        l->SetText(levelTooLow ? engine::Format(UIText::GetTextByConfigId("extensions_unlockLevel"), unlockLevel)
                               : UIText::GetTextByConfigId("unlock_collect"));
    }
    ShowLabel(m_LBDesc, false);
    ShowLabel(lblCount, false);
    return;
  }
  // An earlier locked item may have switched this label off in the same view, so it is switched on
  // again.
  ShowLabel(m_LBDesc, true);
  SetText(m_LBDesc, GetDesc(m_ItemDefId) + m_ExDesc);
  if (tipType == TipType::Count) {
    ShowLabel(lblCount, true);
    SetText(lblCount, engine::Format(UIText::GetTextByConfigId("machine_goods_product"), data.ItemCount(m_ItemDefId)));
  }
  if (lock) lock->object().SetActive(false);
}

void ItemInfoTipUI::Place() {
  engine::Object* t = m_Target.get();
  if (!t) return;
  engine::Transform& ui = transform();
  engine::Transform& target = t->transform();
  // Each attempt moves the view even when it reports that the tip does not fit. The first side
  // that fits ends the chain; if none does, AutoPosition replaces the last attempt.
  if (UITipHelper::SetUpPosition(ui, target, 10) || UITipHelper::SetLeftPosition(ui, target, 10) ||
      UITipHelper::SetRightPosition(ui, target, 10))
    return;
  UITipHelper::AutoPosition(ui, target, 10);
}

void ItemInfoTipUI::Hide() {
  // Deactivating runs OnDisable, and the flag turns a nested Hide during that step into a no-op.
  if (hiding_) return;
  hiding_ = true;
  object().SetActive(false);
  hiding_ = false;
}

// Hidden when its target left the screen, or when a second finger comes down (a pinch or a
// two-finger pan takes the tip away).
void ItemInfoTipUI::Update() {
  // A view shown through OnShowTooltip may have no target, so a null target is not taken as one
  // that left the screen.
  engine::Object* t = m_Target.get();
  if ((t && !t->activeInHierarchy()) || engine::ui::Camera::touchCount() > 1) Hide();
}

void ItemInfoTipUI::OnDisable() {
  // Only the registered view clears the reference; a different view being disabled must not
  // unregister the one showing.
  if (ms_LastTipUI.get() == this) ms_LastTipUI = nullptr;
}

void ItemInfoTipUI::OnTargetPress(engine::Object*, bool press) {
  // A release hides in both modes, while a press shows only in press mode; otherwise showing is
  // left to the tooltip event.
  if (!press) Hide();
  else if (m_IsShowWhenPressDown) Show();
}

void ItemInfoTipUI::OnTargetToolTip(engine::Object*, bool state) {
  if (m_IsShowWhenPressDown) return;
  if (state) Show();
  else Hide();
}

void ItemInfoTipUI::OnShowTooltip(int itemId) {
  m_ItemDefId = itemId;
  Show();
}
