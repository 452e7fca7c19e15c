/*
 * Shows what is about to be bought with its total price, and on a tap checks storage before
 * handing the purchase to whoever opened the window. Open wraps the request into a single window
 * parameter. OnOpen copies it into the members and adds up the price, and Redraw paints from those
 * members. OnPurchase later passes the same lists on. The window takes no payment itself and does
 * not close after a purchase.
 */
#include "src/guild/purchase_items_ui.h"

#include "engine/ui/panel.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

namespace {

constexpr const char* kPurchaseRed = "[FF0000]{0}[-]";

// The price check of the reward rules, without the shortfall message.
bool PurchaseAffordable(const EntityData& cost) {
  // WithoutAnim belongs to this probe, which runs on each redraw. Code 0 means the cost can be
  // paid, any other code that it cannot.
  EntityParam param;
  param.WithoutAnim();
  return EntityManager::Instance().CheckCode({&cost}, param) == 0;
}

}  // namespace

void PurchaseItemsUI::Open(const OpenParam& param) {
  // The whole struct travels as one std::any, and OnOpen must cast it back to exactly OpenParam.
  UIModule::Instance().GetWindow("PurchaseItemsUI").SetPanelMode(PanelMode::Cover, true, true).Open({std::any(param)});
}

void PurchaseItemsUI::Close() { UIModule::Instance().CloseWindow("PurchaseItemsUI"); }

void PurchaseItemsUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/BtnPurchase"), [](PurchaseItemsUI* w) { w->OnPurchase(); });
  OnClick(this, object().Find("Bkgnd/BtnClose"), [](PurchaseItemsUI*) { Close(); });
}

void PurchaseItemsUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Cleared first, so an opening without a usable parameter shows no goods of the previous one.
  // The icon scale is not reset, because it is read only when there is a total.
  m_ListItems.clear();
  m_ListCost.clear();
  m_PurchaseCallback = nullptr;
  const OpenParam* p = param.empty() ? nullptr : std::any_cast<OpenParam>(&param[0]);
  if (p) {
    m_ListItems = p->listItems;
    m_ListCost = p->listCost;
    m_PurchaseCallback = p->purchaseCallback;
    m_CostItemScale = p->costItemScale;
  }
  COCView::SetActive(&object(), "Bkgnd/BtnClose", p && p->showBtnClose);
  // The total takes its entity id from the first cost and only adds the counts of the rest, so the
  // costs must share one kind: 30 and 20 become 50 of the first.
  m_CostEntityData.reset();
  for (const EntityData& c : m_ListCost) {
    if (!m_CostEntityData) m_CostEntityData.emplace(c.entityId, c.count());
    else m_CostEntityData->set_count(m_CostEntityData->count() + c.count());
  }
  Redraw();
  // The scroll area has its own panel, set one above the window's depth as it stands at this
  // opening.
  if (engine::Object* sv = object().Find("Bkgnd/Scroll"))
    if (auto* panel = sv->GetComponent<engine::ui::Panel>())
      if (auto* own = object().GetComponent<engine::ui::Panel>()) panel->SetDepth(own->depth() + 1);
}

void PurchaseItemsUI::Redraw() {
  const bool affordable = m_CostEntityData && PurchaseAffordable(*m_CostEntityData);
  std::vector<engine::Object*> cells =
      COCView::ResizeRows(object().Find("Bkgnd/Scroll/Grid"), kCellTemplate, int(m_ListItems.size()));
  for (std::size_t i = 0; i < cells.size() && i < m_ListItems.size(); ++i)
    GameObjectExtends::RefreshItemIconUI(cells[i], m_ListItems[i].itemDefId, m_ListItems[i].count(), -1, "");
  if (m_CostEntityData) {
    engine::Object* button = object().Find("Bkgnd/BtnPurchase");
    if (button) GameObjectExtends::SetButtonClickable(button, affordable);
    engine::Object* cost = object().Find("Bkgnd/Cost");
    if (engine::Object* wrapper = cost ? cost->Find("item_icon_wrapper") : nullptr)
      wrapper->transform().SetLocalScale(m_CostItemScale);
    GameObjectExtends::RefreshItemIconUI(cost, m_CostEntityData->itemDefId, m_CostEntityData->count(), -1,
                                         affordable ? "" : kPurchaseRed);
  }
  COCView::SetText(&object(), "Bkgnd/BtnPurchase/Label", COCView::Text("common_button_buy"));
}

void PurchaseItemsUI::OnPurchase() {
  // The pointers refer into m_ListItems and serve only for this check.
  std::vector<const EntityData*> goods;
  for (const EntityData& e : m_ListItems) goods.push_back(&e);
  if (auto& check = DataHooks::Get().depotCheck; check && check(goods, true, false) != 0) {
    // The depot tip is told the kind of depot that stores the first good.
    DataHooks::DepotInfo depot;
    // Without goods, without the hook or without a known depot the tip gets -1.
    const bool known = !m_ListItems.empty() && DataHooks::Get().depotOf &&
                       DataHooks::Get().depotOf(m_ListItems.front().itemDefId, depot);
    Messenger::Broadcast(DepotEvent::ShowDepotFullTip, {known ? depot.warehouseId : -1});
    return;
  }
  // The callback sees the window's own members, which the next OnOpen rewrites, so it must copy
  // what it keeps. The total is null when no cost was given.
  if (m_PurchaseCallback) m_PurchaseCallback(m_ListItems, m_CostEntityData ? &*m_CostEntityData : nullptr);
}
