/*
 * Runs a button that charges diamonds, either a fixed price or the cost of listed items. Each
 * setter stores its value and calls updateIcon, which derives visibility, texts and grey look
 * afresh from the stored fields. A click reaches ClickHandler through the object's EventListener;
 * it pays through WidgetData and then calls one of the two callbacks, if set.
 */
#include "src/ui/widgets/custom_button.h"

#include "engine/core/semantics.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/widget_data.h"

void CustomButton::Awake() {
  auto find = [this](const char* name) { return engine::Ref<engine::Object>(object().Find(name)); };
  // A slot filled beforehand is kept; the lookup by name is only for empty ones.
  if (!Icon) Icon = find("Icon");
  if (!Count) Count = find("Count");
  if (!Name) Name = find("Name");
  if (auto* listener = object().GetComponent<engine::ui::EventListener>()) {
    // The listener holds a Ref, not the bare pointer, so a click after this component is gone does
    // nothing.
    engine::Ref<CustomButton> self(this);
    listener->onClick.Add([self](engine::Object* clicked) {
      if (CustomButton* b = self.get()) b->ClickHandler(clicked);
    });
  }
  // Values set before the children were looked up are drawn now.
  updateIcon();
}

void CustomButton::SetBtnName(const std::string& name) {
  mbtnName = name;
  updateIcon();
}

void CustomButton::SetNeedMoney(int money) {
  // Clears any item list first, which ClickHandler would otherwise charge ahead of the price.
  ResetMoney();
  mneedMoney = money;
  updateIcon();
}

void CustomButton::SetBtnEnable(bool enable) {
  mbtnEnable = enable;
  updateIcon();
}

void CustomButton::SetBActive(bool active) {
  mbActive = active;
  updateIcon();
}

void CustomButton::SetBuyItemInfo(const std::vector<int>& itemIds, const std::vector<int>& itemNums) {
  if (itemIds.size() != itemNums.size()) return;
  ResetMoney();
  mneedItemIds = itemIds;
  mneedItemNums = itemNums;
  updateIcon();
}

void CustomButton::SetBuyItemInfo(int itemId, int itemNum) { SetBuyItemInfo(std::vector{itemId}, std::vector{itemNum}); }

int CustomButton::NeedMoneyForItems() const {
  if (mneedItemIds.size() != mneedItemNums.size()) return 0;
  int sum = 0;
  for (std::size_t i = 0; i < mneedItemIds.size(); ++i)
    sum = engine::AddWrap(sum, WidgetData::Get().QuickBuyNeedMoney(mneedItemIds[i], mneedItemNums[i]));
  return sum;
}

void CustomButton::ResetMoney() {
  // -1 means no price; 0 would count as one and show the icon with "0".
  mneedMoney = -1;
  mneedItemIds.clear();
  mneedItemNums.clear();
}

void CustomButton::updateIcon() {
  const int itemsMoney = NeedMoneyForItems();
  const bool showPrice = (mneedMoney >= 0 || itemsMoney >= 1) && mbActive;
  const bool showName = !mbtnName.empty() && mbActive;
  object().SetActive(mbActive);
  UpdateBtnGray();
  if (engine::Object* icon = Icon.get()) {
    icon->SetActive(showPrice);
    if (auto* s = icon->GetComponent<engine::ui::Sprite>()) {
      s->SetSpriteName(WidgetData::Get().ItemIcon(kDiamondItem));
      SpriteX::SetGray(s, !mbtnEnable);
    }
  }
  if (engine::Object* count = Count.get()) {
    count->SetActive(showPrice);
    if (auto* l = count->GetComponent<engine::ui::Label>()) l->SetText(std::to_string(mneedMoney >= 0 ? mneedMoney : itemsMoney));
  }
  if (engine::Object* name = Name.get()) {
    name->SetActive(showName);
    if (auto* l = name->GetComponent<engine::ui::Label>()) l->SetText(mbtnName);
  }
}

void CustomButton::UpdateBtnGray() {
  engine::ui::Sprite* own = object().GetComponent<engine::ui::Sprite>();
  if (auto* button = object().GetComponent<engine::ui::Button>()) {
    button->SetIsEnabled(mbtnEnable);
  } else {
    if (auto* box = object().GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(mbtnEnable);
    SpriteX::SetGray(own, !mbtnEnable);
  }
  // The own sprite is skipped: the branch above has greyed it or left it to the Button.
  for (auto* s : object().GetComponentsInChildren<engine::ui::Sprite>(false))
    if (s != own) SpriteX::SetGray(s, !mbtnEnable);
}

void CustomButton::ClickHandler(engine::Object* clicked) {
  // Stays false in any state but HEALTH_STATE, so those clicks go to the fail callback without
  // spending.
  bool ok = false;
  if (buttonState == HEALTH_STATE) {
    if (NeedMoneyForItems() >= 1) {
      ok = WidgetData::Get().QuickBuyItem(mneedItemIds, mneedItemNums, exId, &object());
    } else if (mneedMoney >= 0) {
      ok = WidgetData::Get().SpendMoney(mneedMoney);
    } else {
      // Neither items with a cost nor a price: the click is free and succeeds.
      ok = true;
    }
    if (ok && successCallBack) successCallBack(clicked);
  }
  if (!ok && failCallBack) failCallBack(clicked);
}
