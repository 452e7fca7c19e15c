/*
 * Builds a set of rows on the first refresh and then reuses them. A derived view gathers its
 * objects and passes them to the two-argument RefreshAllItems, which calls CreateItems if no rows
 * exist, hands each object to its row's InitItem and hides the rows left over. Other methods lay
 * out the grid, reset the scrolling and report row positions.
 */
#include "src/ui/lists/custom_view.h"

#include <stdexcept>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/panel.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_assets.h"

// ---- CustomViewItemUI ----

void CustomViewItemUI::InitItem(const std::any& info, int idx) {
  index_ = idx;
  _infoData = info;
}

void CustomViewItemUI::SetItemUI(const std::string& iconName, const std::string& title, const std::string& numText) {
  if (auto* icon = Icon.get()) icon->SetSpriteName(iconName);
  if (auto* t = Title.get()) t->SetText(title);
  if (auto* n = Num.get()) n->SetText(numText);
}

void CustomViewItemUI::SetItemUI(const std::string& iconName, const std::string& title, const std::string& numText,
                                 int count) {
  // A title key "gem" becomes "gem_s" for a count of 2; counts of 1 or less keep the key.
  SetItemUI(iconName, count > 1 ? title + "_s" : title, numText);
}

void CustomViewItemUI::SetRewardIcons(const std::vector<RewardEntry>& entities) {
  // Icons drive the loop: with three icons and two entries the third is hidden, and entries beyond
  // the icons are not shown. RewardNums may be shorter than RewardIcons.
  for (std::size_t i = 0; i < RewardIcons.size(); ++i) {
    engine::ui::Sprite* icon = RewardIcons[i].get();
    if (!icon) continue;
    if (i >= entities.size()) {
      icon->object().SetActive(false);
      continue;
    }
    const RewardEntry& e = entities[i];
    icon->object().SetActive(e.itemDefId > 0);
    if (e.itemDefId <= 0) continue;
    icon->SetSpriteName(WidgetData::Get().ItemIcon(e.itemDefId));
    if (i < RewardNums.size())
      if (auto* num = RewardNums[i].get()) num->SetText(std::to_string(e.count));
  }
}

void CustomViewItemUI::SetCurrentState(int stateIndex) {
  if (stateIndex < 0 || stateIndex >= static_cast<int>(StateGameObjects.size())) return;
  for (std::size_t i = 0; i < StateGameObjects.size(); ++i)
    if (engine::Object* o = StateGameObjects[i].get()) o->SetActive(static_cast<int>(i) == stateIndex);
}

// ---- CustomView ----

void CustomView::RefreshAllItems() { throw std::logic_error("Need override"); }

void CustomView::SetItemPrefabPath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  // A failed load is logged and keeps the template set before.
  if (!loaded) {
    engine::Log::Error("CustomView on " + object().name() + ": " + loaded.error());
    return;
  }
  ItemPrefab = *loaded;
}

void CustomView::CreateItems(int count, engine::Transform* parent) {
  if (!ItemPrefab) return;
  engine::Object* under = parent ? &parent->object() : &object();
  for (int i = 0; i < count; ++i) {
    auto made = engine::assets::Instantiate(*ItemPrefab, under, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Error("CustomView on " + object().name() + ": " + made.error());
      return;
    }
    (*made)->SetActive(true);
    (*made)->SetName("item" + std::to_string(i + 1));
    if (auto* row = (*made)->GetComponent<CustomViewItemUI>()) Items_.emplace_back(row);
  }
}

void CustomView::RefreshAllItems(const std::vector<std::any>& objectList, engine::Transform* parent) {
  // Rows are created only while Items_ is empty, so a later change of ItemCount or parent does not
  // affect existing rows. With five rows, three objects fill rows 0 to 2 and hide the other two;
  // seven objects show the first five.
  if (Items_.empty()) CreateItems(ItemCount, parent);
  for (std::size_t i = 0; i < Items_.size(); ++i) {
    CustomViewItemUI* row = Items_[i].get();
    // A destroyed row keeps its slot, so row and object indexes stay aligned.
    if (!row) continue;
    if (i < objectList.size()) {
      row->object().SetActive(true);
      row->InitItem(objectList[i], static_cast<int>(i));
    } else {
      row->object().SetActive(false);
    }
  }
}

void CustomView::ReposionNow() {
  if (engine::ui::Grid* g = Grid.get()) g->RepositionNextUpdate();
}

void CustomView::ResetPosionScrollView() {
  engine::ui::ScrollView* sv = Scrollview.get();
  if (!sv) return;
  sv->ResetPosition();
  // Position and clip offset are zeroed together, because what is visible depends on both.
  sv->transform().SetLocalPosition({0, 0, 0});
  if (auto* panel = sv->object().GetComponent<engine::ui::Panel>()) panel->SetClipOffset({0, 0});
}

engine::Vec3 CustomView::GetItemPosition(int index) const {
  if (index < 0 || index >= static_cast<int>(Items_.size())) return {0, 0, 0};
  CustomViewItemUI* row = Items_[static_cast<std::size_t>(index)].get();
  return row ? row->transform().position() : engine::Vec3{0, 0, 0};
}
