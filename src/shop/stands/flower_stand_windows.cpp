/*
 * Runs the windows that shelve goods on a stand, buy wrappings and gifts, and act on goods already
 * shown. In the sell window a tap changes the selection and Refresh rebuilds the rows, limits and
 * forecast from the stock and the config tables. Confirm checks the stock and asks about a last
 * flower, then SendOnShelf sends the request; its answer takes the units from the stock, closes
 * the window and calls the stand back. A wrapping or gift not in stock opens the buy window, whose
 * answer updates the stock before it refreshes the sell window. The component types are registered
 * by name at the end.
 */
#include "src/shop/stands/flower_stand_windows.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/core/guide_hooks.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_item_flowersellConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/shop/stands/flower_stand_proxy.h"
#include "src/shop/stands/goods_requests.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using Bellmeadow::Config::Bm_item_flowersellConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_storeConfig;

namespace {
std::string T(const std::string& id) { return UIText::GetTextByConfigId(id); }
// Replaces "{0}", "{1}" and so on by position: "{0} coins in {1} s" with 72 and 600 gives "72
// coins in 600 s". The search goes on after the inserted text, so an argument that holds its own
// placeholder can't loop for ever.
std::string Fill(std::string text, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string key = "{" + std::to_string(i) + "}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + args[i].size()))
      text.replace(at, key.size(), args[i]);
  }
  return text;
}
std::string ItemName(int id) {
  if (id == FlowerStandSellUI::DefaultWrapping) return T("SellFlower_DefaultWrapping");
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(id);
  // An item without a definition falls back to a text id built from its number, such as
  // "item_123_name".
  return T(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(id) + "_name");
}
// A tappable row: a sprite, a collider, a button and a label.
engine::Object* MakeButton(engine::Object* parent, const std::string& name, float x, float y, int w, int h) {
  engine::Object* o = engine::Object::Create(name, parent);
  o->SetLayer(5);
  o->transform().SetLocalPosition({x, y, 0});
  auto* s = o->AddComponent<engine::ui::Sprite>();
  s->SetAtlas("Common");
  s->SetSpriteName("common_button_speedUp");
  s->SetWidth(w);
  s->SetHeight(h);
  s->SetDepth(3);
  // The collider has the sprite's size, so the whole picture takes the tap.
  o->AddComponent<engine::ui::BoxCollider>()->size = {static_cast<float>(w), static_cast<float>(h), 0};
  o->AddComponent<engine::ui::Button>();
  // Holds the row's id, count and chosen mark; the caller fills it in after this returns.
  o->AddComponent<FSItemDo>();
  engine::Object* l = engine::Object::Create("Label", o);
  l->SetLayer(5);
  auto* label = l->AddComponent<engine::ui::Label>();
  label->SetDepth(4);
  return o;
}
// Destroys the rows at once, so no pointer to a row may be kept across a Refresh. The children are
// copied to a list first because destroying one changes the list being walked.
void ClearChildren(engine::Object* o) {
  if (!o) return;
  std::vector<engine::Object*> old;
  for (const auto& c : o->children()) old.push_back(c.get());
  for (engine::Object* c : old) engine::DestroyImmediate(c);
}
// The subtype is the item id without its last four digits: 50010003 / 10000 = 5001. The pointers
// lead into the config table itself, so they must not outlive it.
std::vector<const Module_item_storeConfig*> Offers(int subType) {
  std::vector<const Module_item_storeConfig*> out;
  if (auto rows = ConfigManager::Instance()->FindTable<Module_item_storeConfig>())
    for (const auto& r : *rows)
      if (r.storeType == 2 && r.itemDefId / 10000 == subType) out.push_back(&r);
  return out;
}
const Module_item_storeConfig* Offer(int id) {
  return ConfigManager::Instance()->Find<Module_item_storeConfig>([id](const auto& r) { return r.itemDefId == id && r.storeType == 2; });
}
// Flowers have ids from 40000000 to 40999999. The -1 of an empty selection gives 0 here, so it is
// not a flower.
bool IsFlower(int id) { return id / 1000000 == 40; }
using BuyState = FlowerStandProxy::WrapperGiftBuyState;
}  // namespace

// Without a shelf row `max` keeps its earlier value.
void FSItemDo::CountLimitData(int flowerStandDefId) {
  if (const auto* row = ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_building_flowershelfConfig>(
          [flowerStandDefId](const auto& r) { return r.itemDefId == flowerStandDefId; }))
    max = row->count;
}

// The coins of one piece without wrapping or gifts, as in GoodsSaleMoney: a rate of 5 and a price
// of 10 give 50. Without a sell row flowerPrice stays as it was.
void FSItemDo::PriceGoodsData(int goodsId) {
  if (const auto* row =
          ConfigManager::Instance()->Find<Bm_item_flowersellConfig>([goodsId](const auto& r) { return r.goodsId == goodsId; }))
    flowerPrice = row->itemIncreaseRate * row->price;
}

std::string FSItemDo::Describe() const {
  return "item " + std::to_string(itemDefId) + " x" + std::to_string(count) + (selected ? " chosen" : "");
}

// ---- FlowerStandSellUI ----
void FlowerStandSellUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, RequireChild("Bkgnd/CloseBtn"), [](FlowerStandSellUI*) { UIModule::Instance().CloseWindow("FlowerStandSellUI"); });
  OnClick(this, RequireChild("Bkgnd/Count/Minus"), [](FlowerStandSellUI* w) { w->ChangeCount(-1); });
  OnClick(this, RequireChild("Bkgnd/Count/Plus"), [](FlowerStandSellUI* w) { w->ChangeCount(1); });
  // A step of 1048576 stands for "as many as possible"; ChangeCount cuts it down to MaxCount.
  OnClick(this, RequireChild("Bkgnd/Count/Max"), [](FlowerStandSellUI* w) { w->ChangeCount(1 << 20); });
  OnClick(this, RequireChild("Bkgnd/ShowBtn"), [](FlowerStandSellUI* w) { w->Confirm(false); });
  OnClick(this, RequireChild("Bkgnd/SellBtn"), [](FlowerStandSellUI* w) { w->Confirm(true); });
  SetLabelText(&object(), "Bkgnd/Title", T("SellFlower_Title"));
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", T("manipulate_done"));
  SetLabelText(&object(), "Bkgnd/ShowBtn/Label", T("SellFlower_Display"));
  SetLabelText(&object(), "Bkgnd/SellBtn/Label", T("plaza_button_sell"));
  SetLabelText(&object(), "Bkgnd/Count/Max/Label", T("SellFlower_Max"));
  SetLabelText(&object(), "Bkgnd/Count/Minus/Label", "-");
  SetLabelText(&object(), "Bkgnd/Count/Plus/Label", "+");
  SetLabelText(&object(), "Bkgnd/WrappingTitle", T("shop_tag_packing"));
  SetLabelText(&object(), "Bkgnd/GiftTitle", T("shop_tag_gift"));
  // The two depot tabs above the goods list and its header.
  if (engine::Object* bkgnd = object().Find("Bkgnd"); bkgnd && !object().Find("Bkgnd/Tabs")) {
    // Built in code only if "Tabs" is not there yet, so that a second InitPanel does not add a
    // second set. The sub tabs and the goods title depend on the same test and are built along
    // with it.
    engine::Object* tabs = engine::Object::Create("Tabs", bkgnd);
    tabs->SetLayer(5);
    tabs->transform().SetLocalPosition({-220, 195, 0});
    const std::pair<int, const char*> kTabs[] = {{FlowerTab, "flowershop_ted_icon_1"}, {GoodsTab, "flowershop_ted_icon_2"}};
    float x = 0;
    for (const auto& [tab, sprite] : kTabs) {
      engine::Object* b = MakeButton(tabs, "Tab_" + std::to_string(tab), x, 0, 60, 40);
      x += 70;
      b->GetComponent<engine::ui::Sprite>()->SetSpriteName(sprite);
      const int id = tab;
      OnClick(this, b, [id](FlowerStandSellUI* w) { w->SelectTab(id); });
    }
    // The sub tabs under the flower tab; a tab shows only while its list can hold rows.
    engine::Object* subTabs = engine::Object::Create("SubTabs", bkgnd);
    subTabs->SetLayer(5);
    subTabs->transform().SetLocalPosition({-220, 150, 0});
    const std::tuple<int, const char*, const char*> kSubTabs[] = {
        {FlowerDepotTab, "shop_tag_flower", "SellFlower_Tab_Flower"},
        {GoodsDepotTab, "flowershop_ted_icon_2", ""},
        {WrappingTab, "shop_tag_packing", "SellFlower_Tab_Package"},
        {GiftTab, "shop_tag_gift", "SellFlower_Tab_Gift"}};
    // The places are fixed here at 0, 110, 220 and 330. Refresh only shows or hides the sub tabs,
    // so a hidden one leaves its gap.
    x = 0;
    for (const auto& [tab, sprite, text] : kSubTabs) {
      engine::Object* b = MakeButton(subTabs, "Tab_" + std::to_string(tab), x, 0, 100, 30);
      x += 110;
      // For a tab this field holds the tab's id, not an item; Refresh sets the chosen mark beside
      // it.
      b->GetComponent<FSItemDo>()->itemDefId = tab;
      if (*text) {
        // A named tab: its icon at the left, its name beside it, on the button.
        engine::Object* icon = engine::Object::Create("Icon", b);
        icon->SetLayer(5);
        icon->transform().SetLocalPosition({-36, 0, 0});
        auto* pic = icon->AddComponent<engine::ui::Sprite>();
        pic->SetAtlas("Common");
        pic->SetSpriteName(sprite);
        pic->SetWidth(24);
        pic->SetHeight(24);
        pic->SetDepth(4);
        SetLabelText(b, "Label", T(text));
        if (engine::Object* l = b->Find("Label")) {
          l->transform().SetLocalPosition({12, 0, 0});
          if (auto* label = l->GetComponent<engine::ui::Label>()) {
            label->SetWidth(72);
            // An outline keeps the word readable on the tab's picture.
            label->effectStyle = engine::ui::Label::Effect::Outline8;
            label->effectColor = {0.12f, 0.1f, 0.08f, 1};
          }
        }
      } else {
        // A tab without a name shows its picture as the button itself, with no icon or text.
        b->GetComponent<engine::ui::Sprite>()->SetSpriteName(sprite);
      }
      const int id = tab;
      OnClick(this, b, [id](FlowerStandSellUI* w) { w->SelectTab(id); });
    }
    // Left empty here; Refresh writes the heading of the current tab.
    engine::Object* title = engine::Object::Create("GoodsTitle", bkgnd);
    title->SetLayer(5);
    title->transform().SetLocalPosition({0, 195, 0});
    title->AddComponent<engine::ui::Label>()->SetDepth(4);
  }
}

// Takes the ids of both tab rows, so these must stay distinct. A sub tab of the flower side sets
// m_SubTab, where 0 means no sub tab chosen. The goods depot sub tab moves to the goods tab
// instead, and Refresh then hides the whole sub tab row. An unknown id changes nothing.
void FlowerStandSellUI::SelectTab(int tab) {
  switch (tab) {
    case FlowerTab: m_Tab = FlowerTab, m_SubTab = 0; break;
    case GoodsTab:
    case GoodsDepotTab: m_Tab = GoodsTab, m_SubTab = 0; break;
    case FlowerDepotTab:
    case WrappingTab:
    case GiftTab: m_Tab = FlowerTab, m_SubTab = tab; break;
    default: return;
  }
  Refresh();
}

// Opens the tab that lists an item and then acts as a tap on its row would. An id of 50010003 has
// subtype 5001 and leads to the wrappings; other items go by their warehouse. As with a tap, a
// wrapping or gift not in stock opens the buy window, and a gift already chosen is taken off.
void FlowerStandSellUI::Locating(int itemID) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemID);
  const int sub = itemID / 10000;
  std::string row;
  if (Offer(itemID) && (sub == FlowerStandProxy::WrappingSubType || sub == FlowerStandProxy::GiftSubType)) {
    SelectTab(sub == FlowerStandProxy::WrappingSubType ? WrappingTab : GiftTab);
    row = (sub == FlowerStandProxy::WrappingSubType ? "Bkgnd/Wrappings/Wrap_" : "Bkgnd/Gifts/Gift_") + std::to_string(itemID);
  } else if (info && info->itemDef && (info->itemDef->warehouseId == 2402 || info->itemDef->warehouseId == 2401)) {
    SelectTab(info->itemDef->warehouseId == 2402 ? FlowerTab : GoodsTab);
    row = "Bkgnd/Goods/Item_" + std::to_string(itemID);
  } else {
    return;
  }
  // The rows exist only after SelectTab has refreshed the window, so this lookup must come after
  // it. Goods with no stock have no row: the tab is switched but nothing is selected.
  if (!object().Find(row)) return;
  if (sub == FlowerStandProxy::WrappingSubType) SelectWrapping(itemID);
  else if (sub == FlowerStandProxy::GiftSubType) ToggleGift(itemID);
  else SelectGoods(itemID);
}

// Resets whatever an earlier opening left, including `waiting`, before Refresh draws from it. If
// the first argument is not exactly a FlowerStandSellParam, the defaults stay.
void FlowerStandSellUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  param = {};
  if (!args.empty())
    if (const auto* p = std::any_cast<FlowerStandSellParam>(&args[0])) param = *p;
  m_SelectedGoods = -1;
  m_SelectedPackage = DefaultWrapping;
  m_ListSelectedGift.clear();
  count = 0;
  waiting = false;
  m_Tab = FlowerTab;
  m_SubTab = 0;
  Refresh();
}

// The smallest of the stand's shelf count, the goods in stock, a wrapping owned by the piece and
// each chosen gift, as every piece uses one of each. With a shelf of 10, 8 flowers, 5 wrappings
// and 3 gifts the limit is 3. A wrapping owned for ever sets no limit.
int FlowerStandSellUI::MaxCount() const {
  if (m_SelectedGoods == -1) return 0;
  int max = std::min(StandShelfCount(param.flowerStandDefId), ItemProxy::Instance().GetItemCount(m_SelectedGoods));
  if (m_SelectedPackage != DefaultWrapping &&
      FlowerStandProxy::Instance().GetWrapperGiftBuyState(m_SelectedPackage) == BuyState::Count)
    max = std::min(max, ItemProxy::Instance().GetItemCount(m_SelectedPackage));
  for (int g : m_ListSelectedGift) max = std::min(max, ItemProxy::Instance().GetItemCount(g));
  return std::max(0, max);
}

void FlowerStandSellUI::Refresh() {
  // Runs first because the stock or the selection may have changed the limit: a count of 5 with a
  // limit of 3 becomes 3. The lower bound is 1 when at least one piece can go out, else 0; taking
  // it from MaxCount keeps it from passing the upper bound, which std::clamp requires.
  count = std::clamp(count, m_SelectedGoods == -1 ? 0 : std::min(1, MaxCount()), MaxCount());
  // Goods: the stock's flowers and products that sell on a stand.
  engine::Object* goods = object().Find("Bkgnd/Goods");
  ClearChildren(goods);
  int n = 0;
  const int depot = m_Tab == FlowerTab ? 2402 : 2401;
  SetLabelText(&object(), "Bkgnd/GoodsTitle", T(m_Tab == FlowerTab ? "SellFlower_Tab_Flower" : "SellFlower_Tab_Goods"));
  for (int tab : {FlowerTab, GoodsTab})
    if (engine::Object* t = object().Find("Bkgnd/Tabs/Tab_" + std::to_string(tab)))
      if (auto* d = t->GetComponent<FSItemDo>()) d->itemDefId = tab, d->selected = tab == m_Tab;
  // Which sub tabs have rows: the flower and goods depots' sellable stock; wrappings always (the
  // default one is there); gifts when the store offers one.
  bool hasFlowers = false, hasProducts = false;
  // Looks at both depots whatever the tab, since the sub tabs need to know about the lists not
  // shown now.
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_item_flowersellConfig>())
    for (const auto& r : *rows) {
      const ItemInfo* info = ItemProxy::Instance().GetItemInfo(r.goodsId);
      if (ItemProxy::Instance().GetItemCount(r.goodsId) <= 0 || !info || !info->itemDef) continue;
      hasFlowers = hasFlowers || info->itemDef->warehouseId == 2402;
      hasProducts = hasProducts || info->itemDef->warehouseId == 2401;
    }
  SetPathActive(&object(), "Bkgnd/SubTabs", m_Tab == FlowerTab);
  const bool hasGifts = !Offers(FlowerStandProxy::GiftSubType).empty();
  for (const auto& [tab, shown] : {std::pair{FlowerDepotTab, hasFlowers}, std::pair{GoodsDepotTab, hasProducts},
                                   std::pair{WrappingTab, true}, std::pair{GiftTab, hasGifts}}) {
    const std::string path = "Bkgnd/SubTabs/Tab_" + std::to_string(tab);
    SetPathActive(&object(), path, shown);
    if (engine::Object* t = object().Find(path))
      if (auto* d = t->GetComponent<FSItemDo>()) d->selected = tab == m_SubTab;
  }
  // The flower sub tab hides the wrappings and gifts; the wrapping and gift sub tabs hide the
  // goods and show their own list alone, with or without a flower chosen.
  const bool listGoods = m_SubTab != WrappingTab && m_SubTab != GiftTab;
  // With no sub tab, a chosen flower brings up the wrappings and gifts beside the goods; without
  // one, both lists stay hidden. On the wrapping sub tab listGoods is false, so `dressing` holds
  // without a flower and listWrappings alone is true.
  const bool dressing = m_Tab == FlowerTab && m_SubTab != FlowerDepotTab && (!listGoods || IsFlower(m_SelectedGoods));
  const bool listWrappings = dressing && m_SubTab != GiftTab, listGifts = dressing && m_SubTab != WrappingTab;
  SetPathActive(&object(), "Bkgnd/Goods", listGoods);
  SetPathActive(&object(), "Bkgnd/GoodsTitle", listGoods);
  for (const char* path : {"Bkgnd/Wrappings", "Bkgnd/WrappingTitle"}) SetPathActive(&object(), path, listWrappings);
  for (const char* path : {"Bkgnd/Gifts", "Bkgnd/GiftTitle"}) SetPathActive(&object(), path, listGifts);
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_item_flowersellConfig>(); rows && listGoods)
    for (const auto& r : *rows) {
      const int have = ItemProxy::Instance().GetItemCount(r.goodsId);
      const ItemInfo* info = ItemProxy::Instance().GetItemInfo(r.goodsId);
      if (have <= 0 || !goods || !info || !info->itemDef || info->itemDef->warehouseId != depot) continue;
      // `n` moves on only for a row that is made, so skipped items leave no gap: the rows stand at
      // -220, -110, 0 and so on. It also tells the hint below whether the list is empty.
      engine::Object* b = MakeButton(goods, "Item_" + std::to_string(r.goodsId), -220.0f + 110 * n++, 0, 100, 50);
      auto* d = b->GetComponent<FSItemDo>();
      d->itemDefId = r.goodsId, d->count = have, d->selected = r.goodsId == m_SelectedGoods;
      SetLabelText(b, "Label", ItemName(r.goodsId) + " " + std::to_string(have));
      const int id = r.goodsId;
      OnClick(this, b, [id](FlowerStandSellUI* w) { w->SelectGoods(id); });
    }
  SetLabelText(&object(), "Bkgnd/Empty", n == 0 && listGoods ? T("common_hint_storageEmpty") : "");
  // Wrappings dress flowers only: the default one and the store's.
  engine::Object* wraps = object().Find("Bkgnd/Wrappings");
  ClearChildren(wraps);
  n = 0;
  if (wraps && listWrappings) {
    // The default wrapping comes first and needs no store row, so the player can go back to it
    // from a bought one.
    std::vector<int> ids{DefaultWrapping};
    for (const auto* o : Offers(FlowerStandProxy::WrappingSubType)) ids.push_back(o->itemDefId);
    for (int id : ids) {
      engine::Object* b = MakeButton(wraps, id == DefaultWrapping ? "Wrap_default" : "Wrap_" + std::to_string(id),
                                     -220.0f + 110 * n++, 0, 100, 50);
      auto* d = b->GetComponent<FSItemDo>();
      const BuyState st = id == DefaultWrapping ? BuyState::Forever : FlowerStandProxy::Instance().GetWrapperGiftBuyState(id);
      d->itemDefId = id, d->count = id == DefaultWrapping ? 0 : ItemProxy::Instance().GetItemCount(id);
      d->selected = id == m_SelectedPackage;
      // A wrapping owned for ever shows just its name, one owned by the piece shows its stock,
      // such as " 4", and one with no units left or not bought shows the buy text. SelectWrapping
      // opens the buy window in the same cases as this last one.
      std::string state = st == BuyState::Forever ? "" : st == BuyState::Count && d->count > 0 ? " " + std::to_string(d->count)
                                                                                              : " " + T("SellFlower_Buy");
      SetLabelText(b, "Label", ItemName(id) + state);
      OnClick(this, b, [id](FlowerStandSellUI* w) { w->SelectWrapping(id); });
    }
  }
  engine::Object* gifts = object().Find("Bkgnd/Gifts");
  // Cleared even when the list is hidden, so that no old row is left for Locating to find.
  ClearChildren(gifts);
  n = 0;
  if (gifts && listGifts)
    for (const auto* o : Offers(FlowerStandProxy::GiftSubType)) {
      const int id = o->itemDefId;
      engine::Object* b = MakeButton(gifts, "Gift_" + std::to_string(id), -220.0f + 110 * n++, 0, 100, 50);
      auto* d = b->GetComponent<FSItemDo>();
      d->itemDefId = id, d->count = ItemProxy::Instance().GetItemCount(id);
      d->selected = std::find(m_ListSelectedGift.begin(), m_ListSelectedGift.end(), id) != m_ListSelectedGift.end();
      // Gifts go by stock alone here and in ToggleGift; their purchase state is not asked.
      SetLabelText(b, "Label", ItemName(id) + (d->count > 0 ? " " + std::to_string(d->count) : " " + T("SellFlower_Buy")));
      OnClick(this, b, [id](FlowerStandSellUI* w) { w->ToggleGift(id); });
    }
  SetLabelText(&object(), "Bkgnd/Count/Value", std::to_string(count) + "/" + std::to_string(MaxCount()));
  // With nothing chosen `count` is 0, so coins and seconds both come to 0.
  const int money = GoodsSaleMoney(m_SelectedGoods, m_SelectedPackage, m_ListSelectedGift, count);
  const int seconds = GoodsSaleTime(m_SelectedGoods, count);
  SetLabelText(&object(), "Bkgnd/Forecast", Fill(T("SellFlower_Forecast"), {std::to_string(money), std::to_string(seconds)}));
  // Confirm tests the same conditions itself, because it sets `waiting` without a Refresh and the
  // buttons may still look enabled.
  for (const char* btn : {"Bkgnd/ShowBtn", "Bkgnd/SellBtn"})
    if (engine::Object* o = object().Find(btn))
      if (auto* b = o->GetComponent<engine::ui::Button>()) b->SetIsEnabled(count > 0 && !waiting);
}

void FlowerStandSellUI::SelectGoods(int id) {
  m_SelectedGoods = id;
  // The dressing is dropped before MaxCount runs; otherwise the stock of a wrapping or gift that
  // no longer applies would limit the new goods.
  if (!IsFlower(id)) {
    m_SelectedPackage = DefaultWrapping;
    m_ListSelectedGift.clear();
  }
  count = MaxCount() > 0 ? 1 : 0;
  Refresh();
}

// Chooses a wrapping that can be used now, or offers to buy it. Buying does not choose it: the
// callback only refreshes the rows, and the player taps again.
void FlowerStandSellUI::SelectWrapping(int id) {
  const BuyState st = id == DefaultWrapping ? BuyState::Forever : FlowerStandProxy::Instance().GetWrapperGiftBuyState(id);
  if (st == BuyState::None || (st == BuyState::Count && ItemProxy::Instance().GetItemCount(id) <= 0)) {
    // The purchase may be answered after this window is gone, so the callback holds a Ref and
    // tests it instead of keeping `this`.
    engine::Ref<FlowerStandSellUI> self(this);
    // The type must be exactly std::function<void()>: the buy window reads it with any_cast, which
    // would not match a bare lambda.
    std::function<void()> bought = [self] {
      if (FlowerStandSellUI* w = self.get()) w->Refresh();
    };
    UIModule::Instance().OpenWindow("FlowerStandBuyItemUI", {id, bought});
    return;
  }
  m_SelectedPackage = id;
  Refresh();
}

// Takes off, buys or adds a gift, with at most two chosen; a tap on a third changes nothing.
// Taking off is tested first, so a chosen gift whose stock has run out can still be removed.
void FlowerStandSellUI::ToggleGift(int id) {
  auto at = std::find(m_ListSelectedGift.begin(), m_ListSelectedGift.end(), id);
  if (at != m_ListSelectedGift.end()) {
    m_ListSelectedGift.erase(at);
  } else if (ItemProxy::Instance().GetItemCount(id) <= 0) {
    engine::Ref<FlowerStandSellUI> self(this);
    std::function<void()> bought = [self] {
      if (FlowerStandSellUI* w = self.get()) w->Refresh();
    };
    UIModule::Instance().OpenWindow("FlowerStandBuyItemUI", {id, bought});
    return;
  } else if (m_ListSelectedGift.size() < 2) {
    m_ListSelectedGift.push_back(id);
  }
  // A new gift may lower the limit: with 5 pieces set and 2 such gifts in stock, Refresh cuts the
  // count to 2.
  Refresh();
}

void FlowerStandSellUI::ChangeCount(int delta) {
  // Added in 64 bits so that a large step can't overflow. From 3 with a limit of 8, Max gives
  // 1048579 and ends at 8; Minus at 1 gives 0 and ends at 1.
  const long long next = static_cast<long long>(count) + delta;
  count = static_cast<int>(std::clamp<long long>(next, std::min(1, MaxCount()), MaxCount()));
  Refresh();
}

// Starts the shelving. `waiting` is set before the question appears, so a second tap can't send
// the goods twice; it is cleared when the question is declined or when the request is answered or
// fails.
void FlowerStandSellUI::Confirm(bool isSell) {
  if (waiting || count <= 0 || m_SelectedGoods == -1) return;
  const int goods = m_SelectedGoods, n = count;
  const EntityData cost =
      EntityManager::GenerateEntity(n, EntityBehaviourType::Consume, EntityBehaviourModuleType::Item, goods);
  if (!EntityManager::Instance().Check(cost, EntityParam{})) return;
  // The last units of a flower are asked about before "goods.onShelf" goes out: the server takes
  // them with its answer, so a question afterwards could only be refused in the stock shown.
  waiting = true;
  engine::Ref<FlowerStandSellUI> self(this);
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(
      cost,
      [self, isSell] {
        if (FlowerStandSellUI* w = self.get()) w->SendOnShelf(isSell);
      },
      [self] {
        if (FlowerStandSellUI* w = self.get()) w->waiting = false;
      });
}

void FlowerStandSellUI::SendOnShelf(bool isSell) {
  // The selection is copied because it may change, or the window may close, before the answer
  // comes; the stock must lose what was sent, not what is selected then.
  const int goods = m_SelectedGoods, n = count, wrap = m_SelectedPackage;
  const std::vector<int> gifts = m_ListSelectedGift;
  const FlowerStandSellParam p = param;
  // Until the tutorial's stand steps are done, shelved goods go out on sale (a switched-off
  // tutorial counts its steps as done).
  const bool onSale = isSell || (GuideHooks::IsEnabled() && !GuideHooks::FlowerSellRelatedFinished());
  auto req = MakeRequest<GoodsOnShelfReq>(p.gridId, p.gridLayer, goods, n, wrap, gifts, onSale ? 1 : 0);
  req->SetNeedLoading(true);
  engine::Ref<FlowerStandSellUI> self(this);
  req->Do(
      [self, goods, n, wrap, gifts, isSell, p](const std::any&) {
        // The stock gives the units shelved: the goods, a wrapping bought by the piece, each gift.
        std::vector<EntityData> used{EntityManager::GenerateEntity(n, EntityBehaviourType::Consume,
                                                                   EntityBehaviourModuleType::Item, goods)};
        if (wrap != DefaultWrapping && FlowerStandProxy::Instance().GetWrapperGiftBuyState(wrap) == BuyState::Count)
          used.push_back(EntityManager::GenerateEntity(n, EntityBehaviourType::Consume, EntityBehaviourModuleType::Item, wrap));
        for (int g : gifts)
          used.push_back(EntityManager::GenerateEntity(n, EntityBehaviourType::Consume, EntityBehaviourModuleType::Item, g));
        EntityParam ep;
        ep.ConsumeAnyWay();  // asked before sending
        EntityManager::Instance().Do(used, ep);
        if (UIModule::Instance().IsOpen("FlowerStandSellUI")) UIModule::Instance().CloseWindow("FlowerStandSellUI");
        // Called through the copied param, so the stand hears of it even if the window is gone.
        // The stock has already been reduced by then.
        if (p.onShelfCallback) p.onShelfCallback(isSell, goods, n, wrap, gifts);
        if (auto& report = DataHooks::Get().reportCondition) report(901, 1, 2.0f);  // DisplayFlower
        GuideHooks::Report("FlowerStand.Sell", {std::any(goods)});
        if (FlowerStandSellUI* w = self.get()) w->waiting = false;
      },
      [self](int, const std::string&) {
        if (FlowerStandSellUI* w = self.get()) {
          // Nothing was taken from the stock, so the same selection can be sent again.
          w->waiting = false;
          w->Refresh();
        }
      });
}

// ---- FlowerStandBuyItemUI ----
void FlowerStandBuyItemUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, RequireChild("Bkgnd/CloseBtn"), [](FlowerStandBuyItemUI*) { UIModule::Instance().CloseWindow("FlowerStandBuyItemUI"); });
  OnClick(this, RequireChild("Bkgnd/BuyBtn"), [](FlowerStandBuyItemUI* w) { w->Buy(false); });
  OnClick(this, RequireChild("Bkgnd/ForeverBtn"), [](FlowerStandBuyItemUI* w) { w->Buy(true); });
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", T("manipulate_done"));
}

// Reads the item id and the callback by position and exact type. Both are reset first, so a
// callback from an earlier opening can't run for this item. Without a store offer the pack shows 0
// units at 0, and Buy returns without sending.
void FlowerStandBuyItemUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  itemId = 0;
  bought = {};
  if (!args.empty())
    if (const int* id = std::any_cast<int>(&args[0])) itemId = *id;
  if (args.size() > 1)
    if (const auto* f = std::any_cast<std::function<void()>>(&args[1])) bought = *f;
  const Module_item_storeConfig* o = Offer(itemId);
  SetLabelText(&object(), "Bkgnd/Title", ItemName(itemId));
  const int units = o ? o->count : 0, price = o ? o->priceBase : 0;
  SetLabelText(&object(), "Bkgnd/BuyBtn/Label", Fill(T("SellFlower_BuyPack"), {std::to_string(units), std::to_string(price)}));
  // The unlock button shows only for a wrapping whose first unlock price is at least 1. The order
  // of the tests matters: the row and the list are checked before element 0 is read.
  const bool forever = o && itemId / 10000 == FlowerStandProxy::WrappingSubType && !o->packingUnlockPrices.empty() &&
                       o->packingUnlockPrices[0].price >= 1;
  if (engine::Object* f = object().Find("Bkgnd/ForeverBtn")) f->SetActive(forever);
  if (forever)
    SetLabelText(&object(), "Bkgnd/ForeverBtn/Label",
             Fill(T("SellFlower_BuyForever"), {std::to_string(o->packingUnlockPrices[0].price)}));
}

// Checks that the price can be paid, sends the request, and charges only when the answer arrives;
// a failed request leaves money, stock and window as they were.
void FlowerStandBuyItemUI::Buy(bool forever) {
  const Module_item_storeConfig* o = Offer(itemId);
  if (!o) return;
  const int id = itemId;
  const bool wrapping = id / 10000 == FlowerStandProxy::WrappingSubType;
  // The price as the store row asks it: a pack of units, or a wrapping for ever.
  EntityData cost = forever && !o->packingUnlockPrices.empty() ? EntityData(o->packingUnlockPrices[0].entityId, o->packingUnlockPrices[0].price)
                                                              : EntityData(o->moneyType, o->priceBase);
  EntityParam check;
  if (!EntityManager::Instance().Check(cost, check)) return;
  std::shared_ptr<Request> req;
  if (wrapping) req = MakeRequest<GoodsBuyWrapperReq>(id, forever ? 1 : 0);
  else req = MakeRequest<GoodsBuyGiftReq>(id);
  req->SetNeedLoading(true);
  // Copied now because `bought` may be replaced by another opening before the answer comes.
  std::function<void()> done = bought;
  req->Do(
      [id, cost, wrapping, done](const std::any& a) {
        EntityParam ep;
        EntityManager::Instance().Do(cost, ep);
        int owned = -1;
        bool unlocked = false;
        if (const auto* w = std::any_cast<GoodsBuyWrapperAck>(&a)) owned = w->goods.count, unlocked = w->goods.isUnlock == 1;
        if (const auto* g = std::any_cast<GoodsBuyGiftAck>(&a)) owned = g->goods.count;
        // The answer carries the total owned while AddItem adds, so the difference goes in: with 2
        // in stock and 12 answered, 10 are added. An `owned` of -1 means that neither answer type
        // matched, and the stock is left alone.
        if (owned >= 0) ItemProxy::Instance().AddItem(id, owned - ItemProxy::Instance().GetItemCount(id));
        // The answer, not the button pressed, decides on Forever; other purchases are recorded as
        // Count.
        FlowerStandProxy::Instance().SetWrapperGiftBuyRecords(
            id, wrapping && unlocked ? FlowerStandProxy::WrapperGiftBuyState::Forever : FlowerStandProxy::WrapperGiftBuyState::Count);
        if (UIModule::Instance().IsOpen("FlowerStandBuyItemUI")) UIModule::Instance().CloseWindow("FlowerStandBuyItemUI");
        // Comes last because the sell window refreshes here and must read the new stock and
        // purchase state.
        if (done) done();
      },
      [](int, const std::string&) {});
}

// ---- FlowerStandOffShelfUI ----
void FlowerStandOffShelfUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, RequireChild("Bkgnd/CloseBtn"), [](FlowerStandOffShelfUI*) { UIModule::Instance().CloseWindow("FlowerStandOffShelfUI"); });
  OnClick(this, RequireChild("Bkgnd/SellBtn"), [](FlowerStandOffShelfUI* w) {
    // The callback is copied before the call, so it stays alive if it closes this window or opens
    // it again with another one. The window does not close itself after either choice.
    if (auto cb = w->callback) cb(static_cast<int>(OffShelfResult::Sell));
  });
  OnClick(this, RequireChild("Bkgnd/OffShelfBtn"), [](FlowerStandOffShelfUI* w) {
    if (auto cb = w->callback) cb(static_cast<int>(OffShelfResult::OffShelf));
  });
  SetLabelText(&object(), "Bkgnd/Title", T("plaza_txt_displayed"));
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", T("manipulate_done"));
  SetLabelText(&object(), "Bkgnd/SellBtn/Label", T("plaza_button_sell"));
  SetLabelText(&object(), "Bkgnd/OffShelfBtn/Label", T("plaza_button_putIn"));
}

// Expects goods id, count, wrapping id and callback, in that order. With fewer than four arguments
// none is read, and the Sell and OffShelf buttons then do nothing. A value of another type leaves
// its default, so the callback must be exactly a std::function<void(int)>.
void FlowerStandOffShelfUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  callback = {};
  int goods = 0, n = 0, wrap = -1;
  if (args.size() >= 4) {
    if (const int* v = std::any_cast<int>(&args[0])) goods = *v;
    if (const int* v = std::any_cast<int>(&args[1])) n = *v;
    if (const int* v = std::any_cast<int>(&args[2])) wrap = *v;
    if (const auto* f = std::any_cast<std::function<void(int)>>(&args[3])) callback = *f;
  }
  std::string text = ItemName(goods) + " x" + std::to_string(n);
  // The wrapping is named for flowers only, as other goods can't be wrapped.
  if (IsFlower(goods)) text += " (" + ItemName(wrap) + ")";
  SetLabelText(&object(), "Bkgnd/Goods", text);
}

void InstallFlowerStandWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The first name stands for the whole set, so a repeated call registers nothing twice. A new
  // type belongs below this test, with the others.
  if (r.Find("FlowerStandSellUI")) return;
  r.Register<FlowerStandSellUI>("FlowerStandSellUI").Member("CloseListeners", &FlowerStandSellUI::CloseListeners);
  r.Register<FlowerStandBuyItemUI>("FlowerStandBuyItemUI").Member("CloseListeners", &FlowerStandBuyItemUI::CloseListeners);
  r.Register<FlowerStandOffShelfUI>("FlowerStandOffShelfUI").Member("CloseListeners", &FlowerStandOffShelfUI::CloseListeners);
  r.Register<FSItemDo>("FSItemDo");
}
