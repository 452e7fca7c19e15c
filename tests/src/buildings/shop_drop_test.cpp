// A single drop from the shop on the fixture town: a field is placed from stock, so one the
// player has none of is bought first (once it fits and can be paid), then handed to the
// dropper of its kind; a tree drop opens the shop again.
#include <gtest/gtest.h>

#include "src/buildings/thing_factory_run.h"
#include "src/config/rows/Bm_plant_fieldcountConfig.h"
#include "engine/ui/drag_drop.h"
#include "src/data/data_hooks.h"
#include "src/map/map_feedback.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

// The first two digits of an id pick its dropper: 21010001 goes to the one under 21 and 26010001
// to the one under 26, the two keys SetUp fills.
constexpr int kField = 21010001, kTree = 26010001, kCoins = 11000001;

// Counts the tutorial's messages on its object.
class GuideEar : public engine::Component {
 public:
  GuideEar() { RegisterMessage("OnClick", &GuideEar::Heard); }
  void Heard() { ++clicks; }
  int clicks = 0;
  std::string_view TypeName() const override { return "GuideEar"; }
};

// Runs real purchases against the town's coins and stock, but swaps the droppers and the recharge
// hook for recorders, so a test can tell what was bought, what was handed on and in which order.
class ShopDrop : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {2, 5, 0, 5, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2}, 3), Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(2)});
    Bm_buildingConfig field = Row(kField, 2, 2, false);
    field.layer = 1;
    Bm_buildingConfig tree = Row(kTree, 1, 1, false);
    tree.limits = {{"1", 4}};
    b.Table(std::vector<Bm_buildingConfig>{field, tree});
    b.Table(std::vector<Bm_plant_fieldcountConfig>{{1, 6, 2, 0}});
    // The second argument is the id divided by 10000, so 21010001 gives 2101.
    b.Table(std::vector<Module_item_defConfig>{data_test::Def(kField, 2101), data_test::Def(kTree, 2601),
                                               data_test::Def(10000001, 1000), data_test::Def(kCoins, 1100)});
    std::vector<Module_item_storeConfig> store;
    for (auto [id, price] : {std::pair{kField, 20}, std::pair{kTree, 40}}) {
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.storeType = 1;
      s.weight = "4_shop_tab_farm";
      s.level = 1;
      s.moneyType = "0741111000001";
      s.priceBase = price;
      // The rise is added to the base price for the next unit: the first field costs 20, the
      // second 30.
      s.priceRiseRate = 10;
      s.discount = 1.0;
      store.push_back(s);
    }
    b.Table(store);
  }
  void SetUp() override {
    MapTest::SetUp();
    // The farm's dropper stands in: it places from stock only, as the farm's does.
    for (int type : {21, 26})
      MapThingKinds::Droppers()[type] = [this](int id, const Grid& at) -> std::string {
        // Recorded before the stock is reduced, so stockThen holds what the dropper found on
        // arrival; a purchase made afterwards would show as 0.
        drops.push_back({id, at.x, at.y, ItemProxy::Instance().GetItemCount(id)});
        if (ItemProxy::Instance().GetItemCount(id) < 1) return "not enough " + std::to_string(id);
        ItemProxy::Instance().ReduceItem(id, 1);
        return "";
      };
    DataHooks::Get().openRecharge = [this](int currency) { recharged.push_back(currency); };
    engine::Object* dragRoot = engine::Object::Create("DragLayer");
    dragRoot->AddComponent<engine::ui::DragDropRoot>();
    ear = dragRoot->AddComponent<GuideEar>();
  }
  void TearDown() override {
    // These tables and hooks outlive the fixture, and the lambdas in them capture this, so they
    // must go before the fixture does.
    MapThingKinds::Droppers().erase(21);
    MapThingKinds::Droppers().erase(26);
    DataHooks::Get().openRecharge = nullptr;
    ThingFactoryRun::Instance().Reset();
    MapTest::TearDown();
  }
  void EnterWith(int coins) {
    Enter(TownText("1,2", {}, coins));
    MapFeedback::Toasts().clear();
  }
  int Coins() { return UserDataManager::Instance().user->token; }
  // Gives the request names in the order sent, each cut at its first space. The inventory query is
  // left out, so an empty list means that no purchase went out.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind("game.getBuildingItems", 0) != 0) out.push_back(s.substr(0, s.find(' ')));
    return out;
  }
  struct Drop {
    int id, x, y, stockThen;
    bool operator==(const Drop&) const = default;
  };
  std::vector<Drop> drops;
  std::vector<int> recharged;
  GuideEar* ear = nullptr;
};

TEST_F(ShopDrop, AFieldNoneOfWhichIsOwnedIsBoughtBeforeItsDrop) {
  EnterWith(500);
  EXPECT_EQ(ThingFactoryRun::Instance().OnDropRelease(kField, Grid(1, 1), 3), "");
  EXPECT_EQ(drops, (std::vector<Drop>{{kField, 1, 1, 1}}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"item.buy"}));
  // 500 less the base price of 20.
  EXPECT_EQ(Coins(), 480);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kField), 0);
  EXPECT_EQ(ear->clicks, 1);  // the tutorial hears the placement
  // The purchase raised the next unit's price.
  ThingFactoryRun::Instance().OnDropRelease(kField, Grid(1, 4), 3);
  // 480 less the raised price of 30; the price stays up although the first field has already left
  // the stock.
  EXPECT_EQ(Coins(), 450);
}

TEST_F(ShopDrop, NothingIsBoughtForAFieldThatCannotStandOrBePaid) {
  struct Case {
    const char* what;
    int coins, x, y;
    std::string why;
    std::vector<int> recharged;
  };
  EnterWith(500);
  // The first case can pay but does not fit, so no recharge opens. The second fits, but 10 coins
  // do not cover the price of 20, so the recharge hook gets the coin's id.
  for (const Case& c : {Case{"on the road", 500, 5, 1, "common_hint_cannotPlace", {}},
                        Case{"short of coins", 10, 1, 1, "not enough to buy 21010001", {kCoins}}}) {
    SCOPED_TRACE(c.what);
    // Both cases share one town, so the balance is set anew and the recorders are emptied for
    // each.
    UserDataManager::Instance().user->token = c.coins;
    drops.clear();
    recharged.clear();
    EXPECT_EQ(ThingFactoryRun::Instance().OnDropRelease(kField, Grid(c.x, c.y), 3), c.why);
    EXPECT_TRUE(drops.empty());
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(recharged, c.recharged);
    // The counter is not cleared between cases, so a click in either one would show here.
    EXPECT_EQ(ear->clicks, 0);
  }
}

TEST_F(ShopDrop, AnOwnedFieldIsPlacedFromStockAndATreeIsLeftToItsPlantingToBuy) {
  EnterWith(500);
  // Puts one in stock without a purchase, so the price and the coins stay untouched.
  ItemProxy::Instance().AddItem(kField, 1);
  EXPECT_EQ(ThingFactoryRun::Instance().OnDropRelease(kField, Grid(1, 1), 3), "");
  // With 500 coins the tree's price of 40 could be paid, so the refusal shows that the drop does
  // not try to buy: the dropper is called with a stock of 0 and its message is returned.
  EXPECT_EQ(ThingFactoryRun::Instance().OnDropRelease(kTree, Grid(4, 4), 3), "not enough 26010001");
  EXPECT_EQ(drops, (std::vector<Drop>{{kField, 1, 1, 1}, {kTree, 4, 4, 0}}));
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Coins(), 500);
}

}  // namespace
}  // namespace buildings_test
