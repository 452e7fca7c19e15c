/*
 * Drives the two item pickers and the count of items in use, without any window.
 * SelectDepotItemData is opened with a parameter and returns depot tabs, which are then passed
 * back to list their items; SelectItemCountData offers amounts of one item and reports the choice
 * through a callback. Depots, their contents and placed buildings come from DataHooks callbacks
 * set by the tests, while owned counts come from the loaded payload.
 */
#include <gtest/gtest.h>

#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/data/select_depot_item_data.h"
#include "src/data/select_item_count_data.h"
#include "tests/src/data/data_fixture.h"

namespace {

constexpr int kFlower = 42010001;  // 4 owned, flower depot
constexpr int kGoods = 40010001;   // 3 owned, goods depot
constexpr int kDoor = 22060005;    // none owned, no depot

// Loads the shared payload and stands in for the depots through two hooks, using the same id rule
// as the item table.
class PickersTest : public data_test::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
    auto& hooks = DataHooks::Get();
    hooks.depotOf = [](int id, DataHooks::DepotInfo& out) {
      int wh = id / 1000000 == 42 ? 2402 : id / 1000000 == 40 ? 2401 : 0;
      // False means the item has no depot, and out is left as it was.
      if (!wh) return false;
      out = {wh, wh == 2402 ? 24020001 : 24010001, 0, 100};
      return true;
    };
    // The goods depot also holds the door, which is not owned and has no depot of its own. A
    // listing of the whole depot can thus be told apart from one of offered or owned items.
    hooks.depotContents = [](int wh) { return wh == 2401 ? std::vector<int>{kGoods, kDoor} : std::vector<int>{kFlower}; };
  }
  std::vector<ItemInfo*> Items(std::initializer_list<int> ids) {
    std::vector<ItemInfo*> out;
    for (int id : ids) out.push_back(ItemProxy::Instance().GetItemInfo(id));
    return out;
  }
  // Keeps the order of the tabs, which is part of what the tests compare.
  static std::vector<int> Warehouses(const std::vector<DataHooks::DepotInfo>& depots) {
    std::vector<int> out;
    for (auto& d : depots) out.push_back(d.warehouseId);
    return out;
  }
  static std::vector<int> Ids(const std::vector<ItemInfo*>& items) {
    std::vector<int> out;
    for (auto* i : items) out.push_back(i->itemDefId);
    return out;
  }
};

TEST_F(PickersTest, DepotTabsInTheOrderFirstMet) {
  struct Case {
    std::vector<int> offered;
    std::vector<int> tabs;
  } cases[] = {
      {{kFlower}, {2402}},
      {{kFlower, kGoods, kFlower}, {2402, 2401}},
      {{kDoor}, {}},  // no depot: the list is shown without tabs
  };
  for (const Case& c : cases) {
    // A new picker for each case, so that no selection or list carries over from the one before.
    SelectDepotItemData picker;
    SelectDepotItemData::OpenParam param;
    std::vector<ItemInfo*> offered;
    for (int id : c.offered) offered.push_back(ItemProxy::Instance().GetItemInfo(id));
    param.listItems = offered;
    param.onlySpecifyItemList = true;
    EXPECT_EQ(Warehouses(picker.Open(&param)), c.tabs);
    // Tabs are free of duplicates but the item list is not: flower, goods, flower gives two tabs
    // and three items.
    EXPECT_EQ(picker.m_ListItems.size(), c.offered.size());
  }
}

TEST_F(PickersTest, TabListsOfferedItemsOrTheWholeDepot) {
  SelectDepotItemData picker;
  SelectDepotItemData::OpenParam all;  // no list: owned items in definition order, forced on
  auto tabs = picker.Open(&all);
  EXPECT_TRUE(picker.m_OnlySpecifyItemList);
  EXPECT_EQ(Ids(picker.m_ListItems), (std::vector<int>{kFlower, kGoods}));
  ASSERT_EQ(Warehouses(tabs), (std::vector<int>{2402, 2401}));
  // The owned flower is absent because it belongs to the other depot.
  EXPECT_EQ(Ids(picker.GetDepotItems(&tabs[1])), (std::vector<int>{kGoods}));
  EXPECT_EQ(Ids(picker.GetDepotItems(&tabs[1], [](const ItemInfo& i) { return i.itemDefId == kFlower; })),
            (std::vector<int>{kFlower})) << "a filter replaces the depot test";
  EXPECT_TRUE(picker.GetDepotItems(nullptr).empty());

  SelectDepotItemData whole;
  SelectDepotItemData::OpenParam one;
  // onlySpecifyItemList keeps its default here, unlike in the tab order test. The tab therefore
  // lists what the depotContents hook returns, goods and door, and not just the one item offered.
  one.listItems = Items({kGoods});
  auto goodsTabs = whole.Open(&one);
  ASSERT_EQ(goodsTabs.size(), 1u);
  whole.OnSortItems = [](const DataHooks::DepotInfo&, std::vector<ItemInfo*>& list) { std::reverse(list.begin(), list.end()); };
  auto listed = whole.GetDepotItems(&goodsTabs[0]);
  ASSERT_EQ(listed.size(), 2u) << "the depot's whole contents";
  EXPECT_EQ(listed[0]->itemDefId, kDoor) << "sorted by the override";
  EXPECT_EQ(SelectDepotItemData::StorageEmptyText(listed), "");
  EXPECT_NE(SelectDepotItemData::StorageEmptyText({}), "");
  EXPECT_EQ(SelectDepotItemData::GetDepotTabName(&goodsTabs[0]), "Tool");
  EXPECT_EQ(SelectDepotItemData::GetDepotTabSpriteName(&goodsTabs[0]), "shop_warehouse_storageicon");
  // A warehouse id without a known tab gets an empty name.
  DataHooks::DepotInfo other{2499};
  EXPECT_EQ(SelectDepotItemData::GetDepotTabName(&other), "");
}

TEST_F(PickersTest, SelectionKeepsThePreviousOneAndLocatingFindsTheRow) {
  SelectDepotItemData picker;
  std::vector<std::pair<int, int>> shown;  // (previous, current)
  // The callback receives the previous selection and reads the current one from the picker, so the
  // picker has to store the new selection before it calls.
  picker.OnShowSelectedItem = [&](const SelectDepotItemData::SelectItemData& last, int) {
    shown.emplace_back(last.itemDefId, picker.m_SelectedItem.itemDefId);
  };
  SelectDepotItemData::OpenParam param;
  picker.Open(&param);
  ItemInfo* flower = ItemProxy::Instance().GetItemInfo(kFlower);
  picker.OnItemSelected(nullptr, flower, 0);
  picker.OnItemSelected(nullptr, flower, 0);
  picker.Open(&param);
  // Each of the four calls notifies. Opening resets the selection to -1, and choosing the same
  // flower twice still reports the pair (flower, flower).
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{-1, -1}, {-1, kFlower}, {kFlower, kFlower}, {kFlower, -1}}));

  // Index 13 in rows of 4 lies in row 13 / 4 = 3, and 3 rows of height 100 give an offset of 300.
  EXPECT_EQ(SelectDepotItemData::LocateOffset(13, 4, 100).y, 300);
  // The index counts within the item's own depot tab. In the full list the flower comes first and
  // the goods would be at 1. The door is not owned, so it is not found.
  EXPECT_EQ(picker.LocateIndex(kGoods), 0);
  EXPECT_EQ(picker.LocateIndex(kDoor), -1);

  struct Case {
    int owned, max, expected;
  } cases[] = {{7, 10, 3}, {30, 10, 10}};
  for (const Case& c : cases) {
    // Emptying the stock first makes the owned count exactly c.owned; AddItem alone would add to
    // what is left from the payload or the previous case.
    ItemProxy::Instance().ReduceItem(kFlower, ItemProxy::Instance().GetItemCount(kFlower));
    ItemProxy::Instance().AddItem(kFlower, c.owned);
    EXPECT_EQ(SelectDepotItemData::GetDefaultCount(kFlower, c.max), c.expected) << c.owned;
  }
}

TEST_F(PickersTest, CountPickerOffersAmountsUpToTheOwnedCount) {
  ItemInfo* goods = ItemProxy::Instance().GetItemInfo(kGoods);  // 3 owned
  ItemInfo* door = ItemProxy::Instance().GetItemInfo(kDoor);    // none owned
  // The amounts run from the minimum up to the smaller of the maximum and the owned count, here 3.
  // A minimum of 8 lies above that, which leaves the single value 3. With nothing owned the list
  // is just 0, and 0 cannot be chosen.
  struct Case {
    ItemInfo* item;
    int min, max;
    std::vector<int> values;
    bool canChooseDefault;
  } cases[] = {
      {goods, 1, 10, {1, 2, 3}, true},
      {goods, 0, 10, {1, 2, 3}, true},  // a minimum of 0 acts as 1
      {goods, 8, 10, {3}, true},
      {door, 1, 10, {0}, false},
  };
  for (const Case& c : cases) {
    SelectItemCountData picker;
    SelectItemCountData::OpenParam param;
    param.itemInfo = c.item;
    param.minCount = c.min;
    param.maxCount = c.max;
    picker.Open(&param);
    EXPECT_EQ(picker.Values(), c.values) << c.item->itemDefId << " " << c.min;
    EXPECT_EQ(picker.CanChoose(picker.DefaultValue()), c.canChooseDefault);
  }
  SelectItemCountData picker;
  std::vector<std::pair<int, int>> chosen;
  SelectItemCountData::OpenParam param;
  param.itemInfo = goods;
  param.maxCount = 3;
  param.selectCallback = [&](int id, int count) { chosen.emplace_back(id, count); };
  picker.Open(&param);
  // Amounts above the offered range are refused; only 3 are owned and the maximum is 3 as well.
  EXPECT_FALSE(picker.CanChoose(4));
  picker.Choose(2);
  EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{kGoods, 2}}));
  // Reopening with null discards the earlier item, so the picker falls back to the single value 0
  // and the old callback must stay silent.
  picker.Open(nullptr);
  EXPECT_EQ(picker.Values(), (std::vector<int>{0}));
  picker.Choose(0);
  EXPECT_EQ(chosen.size(), 1u) << "no item, no callback";
}

TEST_F(PickersTest, CurrentCountIsPlacedBuildingsElseStoredOnes) {
  std::vector<int> placed;
  // Captures placed by reference, so assigning to it below changes the hook's answer without
  // setting the hook again. Only mode 0 reports buildings.
  DataHooks::Get().placedBuildingDefIds = [&](int mode) { return mode == 0 ? placed : std::vector<int>{}; };
  auto& items = ItemProxy::Instance();
  EXPECT_EQ(items.GetCurrentCount(kGoods, false), 3) << "none placed: the stored count";
  placed = {kGoods, kGoods, 40010002};
  // As soon as any are placed, the 2 placed ones are the answer and the 3 stored ones are ignored.
  EXPECT_EQ(items.GetCurrentCount(kGoods, false), 2) << "placed and stored are not added";
  // 40010002 shares the sub type 4001 with the goods, since both ids divided by 10000 give 4001,
  // so it joins the two placed goods.
  EXPECT_EQ(items.GetCurrentCount(kGoods, true), 3) << "the sub type's buildings";
  // The neighbour's proxy sees neither the buildings placed in mode 0 nor the user's own stock.
  EXPECT_EQ(ItemProxy::Neighbor().GetCurrentCount(kGoods, false), 0);
}

}  // namespace
