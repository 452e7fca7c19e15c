/*
 * Fills a shop cell from a store row and redraws it for the player's level, stock and placed
 * buildings. Set keeps the row, prepares the drag and touch components, then passes the item
 * record to set, which writes name and icon and calls RefreshView. RefreshView looks the record up
 * again, hides an inventory cell without stock, and lets updateView pick the locked, collection or
 * open view before it settles the dot. The views share the same widgets, so a view must switch off
 * what an earlier one may have left on. Set has to come first, because updateView draws nothing
 * without a row.
 */
#include "src/buildings/factory_thing_item.h"

#include "engine/ui/box_collider.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"

#include "src/buildings/building_info.h"
#include "src/buildings/hint_manager.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_geometry.h"
#include "src/map/map_windows.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/ui_label_x.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {
// A limit of 0, or of 9999 and above, shows no owned-and-limit pair and no maximum mark.
bool CountedLimit(int limit) { return limit >= 1 && limit <= 9998; }
void Show(engine::Component* c, bool on) {
  if (c) c->object().SetActive(on);
}
void ShowParent(engine::Component* c, bool on) {
  if (c && c->object().parent()) c->object().parent()->SetActive(on);
}
void Text(engine::ui::Label* l, const std::string& text) {
  if (l) l->SetText(text);
}
// Without a user the level counts as 0, so a row that asks for level 1 or more shows locked.
int ThingItemPlayerLevel() {
  const auto& user = UserDataManager::Automatic().user;
  return user ? user->level : 0;
}
}  // namespace

// The search resumes after the inserted value, so a value that itself holds "{0}" is not expanded
// again and the loop ends.
std::string FormatText(std::string text, const std::string& value) {
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
    text.replace(at, 3, value);
  return text;
}

// The id comes from the store row, while the counts below go through the item record: without a
// record they read 0 even when the id is known.
int FactoryThingItem::itemDefId() const { return storeCfg ? storeCfg->itemDefId : 0; }
int FactoryThingItem::curItemCount() const { return item ? ItemProxy::Automatic().GetItemCount(item->itemDefId) : 0; }
int FactoryThingItem::maxItemCount() const { return item ? ItemProxy::Automatic().GetRealTimeOwnLimit(item->itemDefId) : 0; }
bool FactoryThingItem::isCollection() const { return item && item->itemDef && item->itemDef->isCollection; }
// With no hook installed an item counts as collected, so the collection view does not appear.
bool FactoryThingItem::isCollectionSuccess() const {
  const auto& collected = DataHooks::Get().isCollected;
  return !collected || collected(itemDefId());
}
// Keep these conditions in step with updateView, which makes the same tests to choose between the
// two locked views; Describe reports this result.
bool FactoryThingItem::isLock() const {
  if (!storeCfg) return false;
  return ThingItemPlayerLevel() < storeCfg->level || (isCollection() && !isCollectionSuccess());
}
int FactoryThingItem::lockLv() const { return storeCfg ? storeCfg->level : 0; }
int FactoryThingItem::displayType() const { return storeCfg ? storeCfg->displayType : 0; }
int FactoryThingItem::stock() const { return item ? ItemProxy::Instance().GetItemCount_Upgrade(item->itemDefId) : 0; }

void FactoryThingItem::Set(const Module_item_storeConfig& cfg) {
  // The row is stored before set is called below, because RefreshView and displayType read it
  // while the cell is being filled.
  storeCfg = std::make_shared<const Module_item_storeConfig>(cfg);
  auto* drag = object().GetComponent<GameDragDropItem>();
  if (!drag) drag = object().AddComponent<GameDragDropItem>();
  drag->itemDefId = cfg.itemDefId;
  // The cell takes the finger over its whole picture; a drag along the list scrolls it.
  if (!object().GetComponent<engine::ui::BoxCollider>())
    if (auto* picture = object().GetComponent<engine::ui::Sprite>()) {
      // The size is taken when the collider is added; a later Set on the same cell finds the
      // collider and leaves its size alone.
      auto* box = object().AddComponent<engine::ui::BoxCollider>();
      box->size = {static_cast<float>(picture->width()), static_cast<float>(picture->height()), 0};
    }
  if (!object().GetComponent<engine::ui::DragScrollView>()) object().AddComponent<engine::ui::DragScrollView>();
  set(ItemProxy::Automatic().GetItemInfo(cfg.itemDefId));
}

void FactoryThingItem::set(ItemInfo* i) {
  item = i;
  // A null record blanks the texts and the icon, and returns before the view and the drag flag are
  // touched.
  if (!item) {
    Text(ItemCount.get(), "");
    Text(ItemDesc.get(), "");
    Text(ItemName.get(), "");
    if (auto* icon = Icon.get()) icon->SetSpriteName("");
    return;
  }
  if (item->itemDef) {
    Text(ItemName.get(), UIText::GetTextByConfigId(item->itemDef->name));
    if (auto* icon = Icon.get()) {
      // The card's own icon box holds the picture: at the picture's size it ran over the card's texts.
      icon->SetSpriteName(ID::IIcon(item->itemDefId));
    }
    RefreshView();
  }
  // Without a definition the category and type are worked out from the item id instead.
  const int category = item->itemDef ? item->itemDef->category : MainType(item->itemDefId);
  const int type = item->itemDef ? item->itemDef->type : SubType(item->itemDefId);
  // Flower-shop walls, floors, doors and the decorations painted on the shop's cells.
  decorationDrag = category == 20 || (category == 23 && type >= 2301 && type <= 2304);
  // RefreshView above ran before the flag was decided for this item, so the count is taken here as
  // well.
  if (decorationDrag) decorationMaxCount = curItemCount();
}

void FactoryThingItem::RefreshView() {
  // The item's record is looked up again: the shop outlives a session, and the one it was set
  // in may have ended (a return to login) and taken its records with it.
  if (storeCfg) item = ItemProxy::Automatic().GetItemInfo(storeCfg->itemDefId);
  if (!item) return;
  // An inventory cell shows only with stock: at 0 it is switched off and its view and dot stay as
  // they were, and at 1 or more it is switched on again.
  if (displayType() == UIFactoryDisplayRule::Inventory) {
    const bool any = stock() >= 1;
    object().SetActive(any);
    if (!any) return;
  }
  if (decorationDrag) decorationMaxCount = curItemCount();
  updateView();
  const bool hint = HintManager::Instance().IsItemHint(storeCfg.get());
  Show(Hint.get(), hint);
  pressRefreshesHint = hint;
}

void FactoryThingItem::OnPress() {
  if (!pressRefreshesHint) return;
  // Cleared before the call, so that a RefreshView running inside it could arm the flag again
  // without being overwritten afterwards.
  pressRefreshesHint = false;
  UIModule::Instance().CallInterface("ThingFactoryUI", "RefreshCurrentToggle");
}

void FactoryThingItem::updateView() {
  if (!storeCfg) return;
  // Level is tested before collection, so an item that fails both shows the level it needs. A row
  // of level 7 is locked at player level 6 and passes this test at 7.
  if (ThingItemPlayerLevel() < storeCfg->level) lockView();
  else if (isCollection() && !isCollectionSuccess()) collectView();
  else unlockView();
}

void FactoryThingItem::lockView() {
  Show(ItemCount.get(), false);
  ShowParent(Max.get(), false);
  showAffordInfo(false, itemDefId());
  Show(Stock.get(), false);
  Show(Lock.get(), true);
  SpriteX::SetGray(Icon.get(), true);
  Show(DragArrow.get(), false);
  Text(ItemDesc.get(), FormatText(UIText::GetTextByConfigId("extensions_unlockLevel"), std::to_string(lockLv())));
}

void FactoryThingItem::collectView() {
  SpriteX::SetGray(Icon.get(), false);
  Show(DragArrow.get(), false);
  Show(ItemCount.get(), false);
  Show(Stock.get(), false);
  showAffordInfo(false, itemDefId());
  Show(Lock.get(), false);
  ShowParent(Max.get(), false);
  Text(ItemDesc.get(), UIText::GetTextByConfigId("unlock_collect"));
}

void FactoryThingItem::unlockView() {
  Show(Lock.get(), false);
  SpriteX::SetGray(Icon.get(), false);
  Show(DragArrow.get(), true);
  std::string desc = item && item->itemDef ? UIText::GetTextByConfigId(item->itemDef->description) : "";
  // For this sub-type the "{0}" in the description takes the count of the shelf row; without a
  // matching row the text stays as configured.
  if (SubType(itemDefId()) == 2812) {
    const int id = itemDefId();
    if (const auto* shelf = ConfigManager::Instance()->Find<Bm_building_flowershelfConfig>(
            [id](const Bm_building_flowershelfConfig& r) { return r.itemDefId == id; }))
      desc = FormatText(desc, std::to_string(shelf->count));
  }
  Text(ItemDesc.get(), desc);
  const int limit = maxItemCount();
  // The number held against the limit counts buildings from the building list, not owned items as
  // curItemCount does.
  const int my = static_cast<int>(BuildingProxy::Automatic().GetBuildingListWithFilterItemSubType(itemDefId()).size());
  const int s = stock();
  const std::string stockText = FormatText(UIText::GetTextByConfigId("machine_goods_product"), std::to_string(s));
  switch (displayType()) {
    // Event has the same number as Inventory, 3, so a row meant as either lands here.
    case UIFactoryDisplayRule::Inventory:
      Show(ItemCount.get(), false);
      // RefreshView returns earlier when there is no stock, so this test matters when updateView
      // is called directly.
      if (s > 0) {
        showAffordInfo(false, itemDefId());
        Show(Stock.get(), true);
        Text(Stock.get(), stockText);
      }
      if (CountedLimit(limit) && limit == my) showMax();
      break;
    case UIFactoryDisplayRule::Pair:
      showAffordInfo(false, itemDefId());
      Show(Stock.get(), false);
      Show(ItemCount.get(), false);
      ShowParent(Max.get(), false);
      if (s > 0) {
        Show(Stock.get(), true);
        Text(Stock.get(), stockText);
      }
      // Limit 5 with 3 placed and no stock shows "3/5" and the price; with 2 in stock it shows
      // "3/5" and the stock text instead. At 5 placed, showMax replaces the pair and takes the
      // drag arrow away, while a stock text already shown stays.
      if (CountedLimit(limit)) {
        if (limit != my) {
          Show(ItemCount.get(), true);
          UILabelX::WhiteText(ItemCount.get(), formatNumber(UIFactoryDisplayRule::Pair, my, limit));
          if (s < 1) showAffordInfo(true, itemDefId());
        } else {
          showMax();
        }
      }
      break;
    case UIFactoryDisplayRule::Single:
      Show(ItemCount.get(), false);
      // Price and stock text exclude each other: stock 0 shows the price, stock 2 the stock text.
      // The limit plays no part under this rule.
      if (s < 1) {
        Show(Stock.get(), false);
        showAffordInfo(true, itemDefId());
      } else {
        showAffordInfo(false, itemDefId());
        Show(Stock.get(), true);
        Text(Stock.get(), stockText);
      }
      break;
    default:
      break;
  }
}

// The mark is written into ItemCount, so that label is switched on again after the callers have
// hidden it.
void FactoryThingItem::showMax() {
  Show(DragArrow.get(), false);
  Show(ItemCount.get(), true);
  Text(ItemCount.get(), "[C7C7C7FF]" + UIText::GetTextByConfigId("shop_label_max") + "[-]");
}

// The second argument is not read: price and currency come from the stored row. Hiding returns
// before the price is worked out, so the label keeps its old number until the next show.
void FactoryThingItem::showAffordInfo(bool show, int) {
  ShowParent(AffordIcon.get(), show);
  if (!show || !storeCfg) return;
  const int price = GetRealTimePrice(storeCfg.get());
  EntityData cost(storeCfg->moneyType, price);
  const std::string text = std::to_string(price);
  cost.bOk() ? UILabelX::WhiteText(AffordNum.get(), text) : UILabelX::RedText(AffordNum.get(), text);
  if (auto* icon = AffordIcon.get()) icon->SetSpriteName(cost.itemDefId > 0 ? ID::IIcon(cost.itemDefId) : "");
}

std::string FactoryThingItem::formatNumber(int mode, int my, int limit) {
  if (mode == UIFactoryDisplayRule::Pair) return std::to_string(my) + "/" + std::to_string(limit);
  if (mode == UIFactoryDisplayRule::Single) return std::to_string(my);
  return "";
}

// Gives, for example, "cell 28120001 locked new"; a cell without a Hint sprite never adds "new".
std::string FactoryThingItem::Describe() const {
  std::string out = "cell " + std::to_string(itemDefId());
  if (isLock()) out += " locked";
  if (Hint.get() && Hint->object().activeSelf()) out += " new";
  return out;
}
