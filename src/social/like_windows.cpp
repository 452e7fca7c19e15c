/*
 * Draws the two gift windows and turns taps into LikeEvents; the windows send no requests of their
 * own. LikePutGiftPanel is filled by its open arguments alone and may be opened again with newer
 * ones. LikeSelectGiftPanel also takes calls by name, "UpdateTab" and "UpdateSelect", which
 * LikeHandler makes in reply to the window's own SwitchDepot and SelectItem events. Its depot,
 * choice and count live in public fields, and Redraw rebuilds the view from them after a change.
 */
#include "src/social/like_windows.h"

#include <algorithm>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "src/buildings/depot_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "engine/ui/scroll_view.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

// A path that the view does not have is skipped without notice, as in the helpers below.
void ShowPath(engine::Object& root, const std::string& path, bool on) {
  if (engine::Transform* t = root.transform().Find(path)) t->object().SetActive(on);
}

template <class F>
void OnTap(engine::Object& root, const std::string& path, F action) {
  if (engine::Transform* t = root.transform().Find(path))
    engine::ui::EventListener::Get(&t->object())->onClick.Set([action](engine::Object*) { action(); });
}

void Enable(engine::Object& root, const std::string& path, bool on) {
  engine::Transform* t = root.transform().Find(path);
  if (auto* b = t ? t->object().GetComponent<engine::ui::Button>() : nullptr) b->SetIsEnabled(on);
}

void Icon(engine::Object& root, const std::string& path, int itemId) {
  engine::Transform* t = root.transform().Find(path);
  if (auto* s = t ? t->object().GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(ID::IIcon(itemId));
}

int IntAt(const Values& v, std::size_t i) {
  if (i >= v.size()) return 0;
  if (auto* n = std::any_cast<int>(&v[i])) return *n;
  return 0;
}

}  // namespace

void LikePutGiftPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild("CenterAnchor/OkBtn");
  SetLabelText(&root, "CenterAnchor/Title", UIText::GetTextByConfigId("like_title_giftbox"));
  SetLabelText(&root, "CenterAnchor/Des", UIText::GetTextByConfigId("like_currentgift"));
  SetLabelText(&root, "CenterAnchor/IDes", UIText::GetTextByConfigId("market_empty"));
  SetLabelText(&root, "CenterAnchor/OkBtn/Label", UIText::GetTextByConfigId("like_button_putin"));
  OnTap(root, "CenterAnchor/CloseBtn", [] { UIModule::Instance().CloseWindow(WindowName::LikePutGiftPanel); });
  engine::Ref<LikePutGiftPanel> self(this);
  OnTap(root, "CenterAnchor/OkBtn", [self] {
    // The reference is resolved at the tap, since the window may be gone by then. putEnabled is
    // tested here as well, so the rule does not rest on the button's enabled state alone.
    if (LikePutGiftPanel* p = self.get(); p && p->putEnabled) Messenger::Broadcast(LikeEvent::OpenSelectGiftPanel);
  });
}

void LikePutGiftPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const int itemId = IntAt(param, 0), left = IntAt(param, 1), handedOut = IntAt(param, 2);
  // The pointer cast only tests the type. The cast by value would throw on another type, and the
  // && keeps it from being reached in that case.
  const bool serverBack = param.size() > 3 && std::any_cast<bool>(&param[3]) && std::any_cast<bool>(param[3]);
  engine::Object& root = object();
  std::string content = UIText::GetTextByConfigId(serverBack ? "like_totalgift" : "common_hint_serverLoading");
  // Only the text shown after the server's answer has its "{0}" replaced, so with 12 units handed
  // out the placeholder becomes "12". A text without the placeholder is shown as it is.
  if (const std::size_t at = content.find("{0}"); serverBack && at != std::string::npos)
    content.replace(at, 3, std::to_string(handedOut));
  SetLabelText(&root, "CenterAnchor/Content", content);
  ShowPath(root, "CenterAnchor/IDes", itemId < 1);
  const bool icon = serverBack && itemId > 0 && left > 0;
  ShowPath(root, "CenterAnchor/CustomIcon", icon);
  if (icon) {
    Icon(root, "CenterAnchor/CustomIcon/Icon", itemId);
    SetLabelRawText(&root, "CenterAnchor/CustomIcon/Count", std::to_string(left));
  }
  // With serverBack true, item 0 enables the button, and so does item 5 with 0 left, while item 5
  // with 3 left does not. Before the answer it stays off for any values.
  putEnabled = CanPut(itemId, left, serverBack);
  Enable(root, "CenterAnchor/OkBtn", putEnabled);
}

void LikeSelectGiftPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild(kGrid);
  SetLabelText(&root, "CenterAnchor/depot/tabs/Tab1/Label", UIText::GetTextByConfigId("flowerStorage_title"));
  SetLabelText(&root, "CenterAnchor/depot/tabs/Tab2/Label", UIText::GetTextByConfigId("storage_title"));
  SetLabelText(&root, "CenterAnchor/select/OkBtn/Label", UIText::GetTextByConfigId("like_button_putin"));
  SetLabelText(&root, "CenterAnchor/items/Empty", UIText::GetTextByConfigId("like_gift_empty"));
  SetLabelRawText(&root, "CenterAnchor/select/Minus/Label", "-");
  SetLabelRawText(&root, "CenterAnchor/select/Plus/Label", "+");
  OnTap(root, "CenterAnchor/CloseBtn", [] { UIModule::Instance().CloseWindow(WindowName::LikeSelectGiftPanel); });
  OnTap(root, "CenterAnchor/depot/tabs/Tab1", [] { Messenger::Broadcast(LikeEvent::SwitchDepot, {DepotInfo::FLOWER_DEPOT}); });
  OnTap(root, "CenterAnchor/depot/tabs/Tab2", [] { Messenger::Broadcast(LikeEvent::SwitchDepot, {DepotInfo::DEPOT}); });
  engine::Ref<LikeSelectGiftPanel> self(this);
  OnTap(root, "CenterAnchor/select/Minus", [self] {
    // The count stays between 1 and maxValue while an item is chosen: with a maximum of 3, minus
    // at 1 stays at 1 and plus at 3 stays at 3. With no item maxValue is 0, and both buttons give
    // 0.
    if (LikeSelectGiftPanel* p = self.get()) p->ChangeValue(std::max(p->value - 1, p->maxValue > 0 ? 1 : 0));
  });
  OnTap(root, "CenterAnchor/select/Plus", [self] {
    if (LikeSelectGiftPanel* p = self.get()) p->ChangeValue(std::min(p->value + 1, p->maxValue));
  });
  OnTap(root, "CenterAnchor/select/OkBtn", [self] {
    LikeSelectGiftPanel* p = self.get();
    if (p && p->selectItem && p->value > 0) Messenger::Broadcast(LikeEvent::PutInItem, {p->selectItem->itemDefId, p->value});
  });
  RegisterInterface("UpdateTab", [self](const Values& v) {
    // The list must be stored as exactly this vector type; with anything else the call is ignored
    // and the old tab stays.
    const auto* list = v.size() >= 2 ? std::any_cast<std::vector<ItemInfo*>>(&v[1]) : nullptr;
    if (LikeSelectGiftPanel* p = self.get(); p && list) p->UpdateTab(IntAt(v, 0), *list);
  });
  RegisterInterface("UpdateSelect", [self](const Values& v) {
    // The argument is the item pointer itself, so the cast gives a pointer to that pointer. A
    // missing argument or one of another type is passed on as null, which clears the choice.
    ItemInfo* const* item = v.empty() ? nullptr : std::any_cast<ItemInfo*>(&v[0]);
    if (LikeSelectGiftPanel* p = self.get()) p->UpdateSelect(item ? *item : nullptr);
  });
}

void LikeSelectGiftPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Without this reset, reopening the window on the depot it last showed would end at UpdateTab's
  // first line and keep the old list and counts.
  currDepotType = 0;
  selectItem = nullptr;
  const auto* list = param.size() >= 2 ? std::any_cast<std::vector<ItemInfo*>>(&param[1]) : nullptr;
  UpdateTab(IntAt(param, 0), list ? *list : std::vector<ItemInfo*>{});
}

void LikeSelectGiftPanel::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  SetScrollPanelDepths({"CenterAnchor/items/List/Scroll"}, baseDepth);
}

void LikeSelectGiftPanel::UpdateTab(int depotType, std::vector<ItemInfo*> list) {
  // Tapping the tab that is already open changes nothing, so the choice and the count survive it.
  if (depotType == currDepotType) return;
  currDepotType = depotType;
  items = std::move(list);
  SetLabelText(&object(), "CenterAnchor/depot/lb_title",
               UIText::GetTextByConfigId(depotType == DepotInfo::DEPOT ? "storage_title" : "flowerStorage_title"));
  selectItem = nullptr;
  // Passing null sets the count and its maximum to 0 and also redraws. It has to follow the
  // assignment of items, or the grid would show the former depot.
  UpdateSelect(nullptr);
  // Another depot's list starts at its top.
  if (engine::Object* sv = object().Find("CenterAnchor/items/List/Scroll"))
    if (auto* scroll = sv->GetComponent<engine::ui::ScrollView>()) scroll->ResetPosition();
}

void LikeSelectGiftPanel::UpdateSelect(ItemInfo* item) {
  if (item && item == selectItem) item = nullptr;
  if (item != selectItem || !item) {
    selectItem = item;
    // An item held 250 times gives a maximum of 100 and one held 3 times gives 3; both start at a
    // count of 1. With no item, maximum and count are 0.
    maxValue = item ? MaxCount(item->itemCount()) : 0;
    value = std::min(1, maxValue);
  }
  Redraw();
}

void LikeSelectGiftPanel::ChangeValue(int v) {
  // Nothing is clamped here: the minus and plus handlers pass a value that is already within
  // range.
  value = v;
  Redraw();
}

void LikeSelectGiftPanel::Redraw() {
  engine::Object& root = object();
  ShowPath(root, "CenterAnchor/depot/tabs/Tab1/On", currDepotType != DepotInfo::DEPOT);
  ShowPath(root, "CenterAnchor/depot/tabs/Tab2/On", currDepotType == DepotInfo::DEPOT);
  ShowPath(root, "CenterAnchor/items/Empty", items.empty());
  const auto cells = Utility::ResizeNamedRows(root.Find(kGrid), kCellTemplate, int(items.size()));
  // Cell r shows items[r], so there must never be more cells than items.
  for (std::size_t r = 0; r < cells.size(); ++r) {
    engine::Object& cell = *cells[r];
    ItemInfo* item = items[r];
    Icon(cell, "item_icon", item->itemDefId);
    SetLabelRawText(&cell, "item_count", std::to_string(item->itemCount()));
    ShowPath(cell, "toggle_select", item == selectItem);
    // The tap does not change the choice directly: the event goes to LikeHandler, which calls
    // "UpdateSelect" on this window, and that redraws. The handler is set on each redraw because a
    // cell can stand for another item after a tab change.
    engine::ui::EventListener::Get(&cell)->onClick.Set(
        [item](engine::Object*) { Messenger::Broadcast(LikeEvent::SelectItem, {item}); });
  }
  ShowPath(root, "CenterAnchor/select/CustomIcon", selectItem != nullptr);
  if (selectItem) Icon(root, "CenterAnchor/select/CustomIcon", selectItem->itemDefId);
  SetLabelRawText(&root, "CenterAnchor/select/Value", std::to_string(value));
  // The put-in button works only with a count of at least 1, which also requires a chosen item.
  Enable(root, "CenterAnchor/select/OkBtn", value > 0);
}

void RegisterLikeWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Both windows are registered together, so finding the first is enough to make a repeated call
  // do nothing.
  if (r.Find("LikePutGiftPanel")) return;
  r.Register<LikePutGiftPanel>("LikePutGiftPanel").Member("CloseListeners", &LikePutGiftPanel::CloseListeners);
  r.Register<LikeSelectGiftPanel>("LikeSelectGiftPanel").Member("CloseListeners", &LikeSelectGiftPanel::CloseListeners);
}
