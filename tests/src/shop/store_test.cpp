// The store's model and purchase flow: the product lists, the first-purchase tests, the outcome
// steps of platform and coin purchases, and the store's entry for a lacking currency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/template.h"
#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_game_event_rechargeConfig.h"
#include "src/config/rows/Bm_game_goldConfig.h"
#include "src/config/rows/Bm_game_payConfig.h"
#include "src/config/rows/Bm_game_pay_value_packConfig.h"
#include "src/config/settings_table.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/shop/recharge/activity_pages.h"
#include "src/shop/recharge/level_gift_pack_panel.h"
#include "src/shop/recharge/recharge_panel.h"
#include "src/shop/recharge/recharge_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace store_test {
namespace {

using namespace Bellmeadow::Config;
using Type = RechargeInfo::RechargeType;
using State = RechargeInfo::RechargeState;

// The defaults describe a shown product with no first-purchase bonus, so a test names only what it
// varies. Fields without a parameter, such as package and valuePackId, are set on the returned row
// before it is used.
Bm_game_payConfig Pay(const std::string& id, int type, int order, int count, double price, int first = 0,
                      double pare = 0, bool display = true) {
  Bm_game_payConfig p;
  p.productId = id;
  p.type = type;
  p.order = order;
  p.count = count;
  p.price = price;
  p.firstPurchase = first;
  p.firstPurchasePare = pare;
  p.display = display;
  return p;
}

// The price is in diamonds, not real money: buying c1 below takes 30 from the player's diamonds
// and adds 500 coins.
Bm_game_goldConfig Coin(const std::string& id, int count, int price) {
  Bm_game_goldConfig g;
  g.productId = id;
  g.count = count;
  g.price = price;
  g.display = true;
  return g;
}

// Keeps the list's order, so one comparison of ids checks both which rows were taken and how they
// were sorted.
std::vector<std::string> Ids(const std::vector<RechargeInfo>& list) {
  std::vector<std::string> out;
  for (const auto& i : list) out.push_back(i.Id);
  return out;
}

// Supplies small pay, coin and value pack tables, a login payload with chosen purchase records and
// diamonds, and switches for platform and settings. Tests start at server second 5000 as user 7.
class StoreTest : public data_test::DataTest {
 protected:
  // The pay rows are deliberately out of order: pack has order 0 but stands third, and twin-a and
  // twin-b share order 2 with a row of order 3 between them. Both sorting and stability therefore
  // show in the resulting list.
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_game_payConfig pack = Pay("pack", 1, 0, 300, 4.99);
    pack.valuePackId = "value_pack_1";
    Bm_game_payConfig level = Pay("level", 3, 0, 0, 1.99);
    // The package is JSON text mapping item ids to amounts. The first entry grants 120 diamonds
    // and the second 3000 coins, which the level pack test reads back from the player's balances.
    level.package = R"({"721010000001":120,"721111000001":3000,"0720140010001":2})";
    b.Table(std::vector<Bm_game_payConfig>{
        Pay("small", 1, 1, 100, 0.99, 50, 0.5), Pay("twin-a", 1, 2, 200, 1.99), pack,
        Pay("bellmeadow.diamonds.large", 1, 3, 1200, 9.99, 300, 0.125), Pay("twin-b", 1, 2, 210, 1.99),
        Pay("hidden", 1, 0, 5, 0.1, 0, 0, false), Pay("gold-pay", 2, 0, 9, 0.5), level});
    // Coin sets no order, and the coin list is expected in table order. Index 1 is therefore c1,
    // which several tests rely on.
    b.Table(std::vector<Bm_game_goldConfig>{Coin("c3", 3000, 90), Coin("c1", 500, 30), Coin("c2", 1000, 55)});
    Bm_game_pay_value_packConfig v;
    v.valuePackId = "value_pack_1";
    // The duration counts days: the purchase test expects an expiry 30 x 86400 seconds after the
    // purchase.
    v.duration = 30;
    b.Table(std::vector<Bm_game_pay_value_packConfig>{v});
  }
  void SetUp() override {
    DataTest::SetUp();
    // The coin purchase test needs its request to stay in the queue, where it finds it and runs
    // the success or failure answer by hand.
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
    ServerTime::Instance().SetServerSecond(5000);
    // Writes a table without any RECHARGE_ setting, so each test begins with those settings absent
    // and adds the ones it needs.
    TypeDefines("");
    InstallRechargePanel();
  }
  // The flag is static and outlives the fixture, so it is turned on again for the tests that
  // follow.
  void TearDown() override { RequestQueueManager::AllowSendManually = true; }
  // Loads a fresh player through DataManager, which also resets diamonds and coins between cases.
  // The records argument is pasted in as a raw JSON value, so it must carry its own outer quotes:
  // the stored form is a string that itself holds a JSON array.
  void Enter(const std::string& records, int money = 50) {
    std::string text = data_test::OwnPayload(7, 1, 0, 100, money);
    // Puts the records entry before the entry with key 0. The payload must contain that marker,
    // since inserting at a position that was not found throws std::out_of_range.
    text.insert(text.find(R"("0":{)"), R"("30":{"userId":7,"infoType":30,"info":)" + records + "},");
    // Position 1 is just behind the payload's opening brace. The empty list gives a value pack
    // purchase a place to write its record.
    text.insert(1, R"("valuePackList":{},)");
    DataManager::Instance()->Init(Payload(text));
  }
  // Replaces the whole settings bundle and reloads it, so rows from an earlier call are gone. Each
  // row passed in needs a tab between name and value and a newline at its end. The fixed value 30
  // must match the infoType that Enter writes, or the records would not be found.
  void TypeDefines(const std::string& rows) {
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_RECHARGE_RECORDS\t30\n" + rows);
    auto path = engine::Files::JoinUnder(settingsRoots_.install(),
                                         "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab");
    // A failed write leaves only this helper, before the reload. The calling test is marked as
    // failed but keeps running.
    ASSERT_TRUE(w.WriteTo(*path));
    AppSettings::GameConfigTypeDefines::GetInstance().ReloadAll();
  }
  // Changes the platform in a copy of the current profile, so the other device properties stay as
  // they were.
  void Platform(const std::string& name) {
    engine::DeviceProfile p = engine::Device::Profile();
    p.platform = name;
    engine::Device::SetProfile(p);
  }
  // After the world's reset, which forgets the data fixture's folders.
  config_test::TempRoots settingsRoots_;
  int Diamonds() { return UserDataManager::Instance().userPayment->money; }
  int Coins() { return UserDataManager::Instance().user->token; }
  // Returns matching requests in queue order, including those of earlier cases in the same test. A
  // caller that wants only new ones must note the count beforehand.
  std::vector<RequestPtr> Sent(const std::string& api) {
    std::vector<RequestPtr> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) out.push_back(r);
    return out;
  }
};

TEST_F(StoreTest, ListsHoldShownDiamondAndCoinRowsInStableOrder) {
  RechargeProxy& p = RechargeProxy::Instance();
  // Hidden rows and rows of other types stay out; equal orders keep table order.
  EXPECT_EQ(Ids(p.gemInfos), (std::vector<std::string>{"pack", "small", "twin-a", "twin-b", "bellmeadow.diamonds.large"}));
  EXPECT_EQ(Ids(p.goldInfos), (std::vector<std::string>{"c3", "c1", "c2"}));
  // Comparing addresses shows that the proxy's own list comes back, not a copy.
  EXPECT_EQ(&p.GetInfosByType(Type::Diamond), &p.gemInfos);
  // A type without a list of its own, here LevelPackage, gets the coin list.
  EXPECT_EQ(&p.GetInfosByType(Type::LevelPackage), &p.goldInfos);
  const RechargeInfo& coin = p.goldInfos[1];
  EXPECT_EQ(coin.Type, Type::Gold);
  EXPECT_EQ(coin.price, 30);
  EXPECT_TRUE(coin.GetFirstPurchaseRewards().empty());
  EXPECT_EQ(coin.RewardEDatas[0].entityId, RechargeInfo::GoldID);
}

TEST_F(StoreTest, ProductFieldsRatesRewardsAndPackages) {
  // A rate halfway between two percents goes to the even one: 0.125 is 12.5 and gives 12, while
  // 0.375 is 37.5 and gives 38. Rounding halves up would turn the first into 13.
  struct Case {
    double pare;
    int percent;
  } rates[] = {{0.25, 25}, {0.125, 12}, {0.375, 38}, {0.5, 50}, {0, 0}};
  for (const Case& c : rates) EXPECT_EQ(RechargeInfo::PercentOf(c.pare), c.percent) << c.pare;
  RechargeInfo small(Pay("s", 1, 0, 100, 0.99, 50, 0.5));
  const auto first = small.GetFirstPurchaseRewards();
  // The bonus is merged into the base amount: 100 + 50 comes as one entry of 150, not as two
  // entries.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].entityId, RechargeInfo::DiamondID);
  EXPECT_EQ(first[0].count(), 150);
  Bm_game_payConfig flags = Pay("f", 1, 0, 1, 1);
  // With both flags set, the most valuable mark wins over the recommended one.
  flags.isMostValuable = flags.isRecommended = true;
  EXPECT_EQ(RechargeInfo(flags).State, State::MostValuable);
  // A pack's entries in the package's order; an empty or malformed package grants nothing.
  struct Pack {
    std::string package;
    std::size_t entries;
    bool broken;
  } packs[] = {{R"({"721010000001":5,"721111000001":7})", 2, false}, {"", 0, true}, {"[1]", 0, true},
               {"{}", 0, true}, {R"({"721010000001":"x"})", 0, true}};
  for (const Pack& c : packs) {
    Bm_game_payConfig row = Pay("p", 3, 0, 0, 1);
    row.package = c.package;
    RechargeInfo info(row);
    EXPECT_EQ(info.RewardEDatas.size(), c.entries) << c.package;
    // The empty object is valid JSON but still counts as broken, just like empty text, an array or
    // an amount that is not a number.
    EXPECT_EQ(info.packageBroken, c.broken) << c.package;
  }
}

TEST_F(StoreTest, RecordsAndFirstPurchaseTests) {
  struct Case {
    // What the proxy should hold after login. Text that is not an array of strings gives an empty
    // list, and one wrong element discards the rest: the case with 1 and small does not keep
    // small.
    std::string records;
    std::vector<std::string> read;
  } cases[] = {{R"("[\"small\",\"twin-a\"]")", {"small", "twin-a"}},
               {R"("[]")", {}},
               {R"("not json")", {}},
               {R"("[1,\"small\"]")", {}},
               {R"("")", {}}};
  RechargeProxy& p = RechargeProxy::Instance();
  for (const Case& c : cases) {
    // The same proxy is reused, so each login must replace the records of the case before. The
    // second case fails if the first one's two ids survive.
    Enter(c.records);
    EXPECT_EQ(p.rechargeRecords, c.read) << c.records;
    // The first-recharge pack is offered only while no purchase is recorded, whichever product it
    // was.
    EXPECT_EQ(p.IsFirstRechargePackAvailable(), c.read.empty()) << c.records;
  }
  const RechargeInfo a(Pay("small", 1, 0, 100, 0.99, 50)), b(Pay("large", 1, 0, 100, 0.99, 300));
  const RechargeInfo none(Pay("nobonus", 1, 0, 100, 0.99, 0));
  Enter(R"("[]")");
  EXPECT_TRUE(p.IsFirstPurchase(&a));
  // A product with a bonus of 0 does not count as a first purchase, even with no records at all.
  EXPECT_FALSE(p.IsFirstPurchase(&none));
  EXPECT_FALSE(p.IsFirstPurchase(nullptr));
  Enter(R"("[\"small\"]")");
  EXPECT_FALSE(p.IsFirstPurchase(&a));
  EXPECT_TRUE(p.IsFirstPurchase(&b));
  // Despite its name, IsFirstRecharge is true for a product that is already in the records and
  // false for one that is not. IsFirstPurchase gives the opposite answers for the same two
  // products.
  EXPECT_TRUE(p.IsFirstRecharge("small"));
  EXPECT_FALSE(p.IsFirstRecharge("large"));
  EXPECT_FALSE(p.IsFirstRecharge(""));
  // On iOS with the setting at 0 every product counts as bought for the offer, not for the bonus.
  TypeDefines("RECHARGE_FirstPurchase_IOS\t0\n");
  Platform("iOS");
  EXPECT_TRUE(p.IsFirstRecharge("large"));
  EXPECT_TRUE(p.IsFirstPurchase(&b));
  // The setting is still 0 here, so the platform alone turns the answer back.
  Platform("Android");
  EXPECT_FALSE(p.IsFirstRecharge("large"));
}

TEST_F(StoreTest, IOSSubstitutesTheValuePackOnlyWithItsSettingAtZero) {
  // A missing setting is not read as 0: the third case, iOS without the row, keeps the value pack.
  struct Case {
    std::string platform, rows;
    bool substituted;
  } cases[] = {{"iOS", "RECHARGE_VALUE_PACK_IOS\t0\n", true},
               {"iOS", "RECHARGE_VALUE_PACK_IOS\t1\n", false},
               {"iOS", "", false},
               {"Android", "RECHARGE_VALUE_PACK_IOS\t0\n", false}};
  for (const Case& c : cases) {
    TypeDefines(c.rows);
    Platform(c.platform);
    // The proxy is built after the setting and the platform are in place, so its lists reflect
    // this case and not what the shared instance read earlier.
    RechargeProxy fresh;
    EXPECT_EQ(fresh.gemInfos[0].Id, c.substituted ? "bellmeadow.diamonds.large" : "pack") << c.platform << c.rows;
    // The size stays 5 in every case, so the pack's entry is replaced and not merely dropped.
    EXPECT_EQ(fresh.gemInfos.size(), 5u);
  }
  // TearDown does not reset the platform, so the iOS profile is not left behind for later tests.
  Platform("Android");
}

TEST_F(StoreTest, PlatformOutcomesGrantOnceAndPassTheBonusToTheResult) {
  Enter(R"("[]")", 20);
  RechargeProxy& p = RechargeProxy::Instance();
  std::vector<std::pair<std::string, bool>> heard;
  p.AddRechargeCallback([&](const RechargeInfo& i, bool ok) { heard.emplace_back(i.Id, ok); });
  int removed = 0;
  // The hooks count calls that would otherwise reach the activities. They are expected for each
  // successful purchase of a known product, not only for the first one.
  RechargeProxy::activityHooks().removeFirstRechargePack = [&](GameMode) { ++removed; };
  double added = 0;
  RechargeProxy::activityHooks().addRechargePrice = [&](GameMode, double price) { added += price; };
  struct Step {
    std::string product;
    bool ok;
    // Starting from 20 diamonds: 20 + 100 + 50 = 170, then 170 + 100 = 270, and no change after
    // that.
    int diamonds;        // after the step
    bool firstPurchase;  // what the result window is told
  } steps[] = {{"small", true, 170, true},    // 100 + 50 bonus
               {"small", true, 270, false},   // bought before
               {"twin-a", false, 270, false}, // a failure grants nothing
               {"unknown", true, 270, false}};  // no pay row: dropped
  for (const Step& s : steps) {
    // Measures each step alone. A failed purchase is still announced to listeners, while an
    // unknown product is not announced at all.
    const std::size_t before = heard.size();
    p.NotifyGameContent(s.product, s.ok, s.ok ? 0 : 3, "");
    EXPECT_EQ(Diamonds(), s.diamonds) << s.product;
    EXPECT_EQ(heard.size() - before, s.product == "unknown" ? 0u : 1u) << s.product;
  }
  // Bought twice, but recorded once.
  EXPECT_EQ(p.rechargeRecords, std::vector<std::string>{"small"});
  EXPECT_EQ(removed, 2);
  // Two purchases at 0.99; the failed one at 1.99 adds nothing.
  EXPECT_DOUBLE_EQ(added, 1.98);
  RechargeInfo first(Pay("large2", 1, 0, 100, 0.99, 50));
  // This overload takes the product itself, so large2 works without a pay row. Its return value
  // says whether this was a first purchase, which is the flag handed to the result window as the
  // fifth argument.
  EXPECT_TRUE(p.NotifyGameContent(first, true, 0, ""));
  const Values args = RechargeResultArgs(first, true, 0, "", true);
  ASSERT_EQ(args.size(), 5u);
  EXPECT_TRUE(std::any_cast<bool>(args[4]));
}

TEST_F(StoreTest, ALevelPackGrantsItsPackageAndAValuePackRecordsItsTerm) {
  Enter(R"("[\"small\"]")", 20);
  RechargeProxy& p = RechargeProxy::Instance();
  // Starts as a different type, so the check below can pass only if the callback ran.
  Type heardType = Type::Diamond;
  p.AddRechargeCallback([&](const RechargeInfo& i, bool) { heardType = i.Type; });
  const int coins = Coins();
  p.NotifyGameContent("level", true, 0, "");
  EXPECT_EQ(heardType, Type::LevelPackage);
  EXPECT_EQ(Diamonds(), 140);
  EXPECT_EQ(Coins(), coins + 3000);
  // Moves the clock on from 5000, so the record must take its times from the moment of purchase.
  ServerTime::Instance().SetServerSecond(7000);
  p.NotifyGameContent("pack", true, 0, "");
  // The record is keyed by the row's valuePackId, not by the product id. Its expiry is 7000 +
  // 2592000 = 2599000.
  const auto& record = DataManager::Instance()->ownPayload()->valuePackList["value_pack_1"];
  EXPECT_EQ(record["expireTime"], 7000 + 30 * 86400);
  EXPECT_EQ(record["lastTime"], 7000);
}

TEST_F(StoreTest, CoinPurchaseTakesDiamondsFirstAndGivesThemBackOnARefusal) {
  struct Case {
    int money;
    bool sent;
    bool refused;
    // One diamond short sends nothing and takes nothing. Exactly 30 is enough and leaves 0, and a
    // refusal restores the 30 without adding coins.
    int diamondsAfter, coinsAdded;
  } cases[] = {{29, false, false, 29, 0}, {30, true, false, 0, 500}, {30, true, true, 30, 0}};
  const RechargeInfo c1 = RechargeProxy::Instance().goldInfos[1];
  for (const Case& c : cases) {
    Enter(R"("[]")", c.money);
    const std::size_t earlier = Sent("item.buyToken").size();
    const int coins = Coins();
    bool ok = false;
    RechargeProxy::Instance().AddRechargeCallback([&](const RechargeInfo&, bool success) { ok = success; });
    EXPECT_EQ(RechargeProxy::Instance().BuyCoins(c1), c.sent) << c.money;
    auto sent = Sent("item.buyToken");
    // Drops the requests of earlier cases, leaving only what this purchase queued.
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(earlier));
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.money;
    if (c.sent) {
      EXPECT_EQ(sent[0]->APIParams.dump(), "[7,\"c1\"]");
      // The diamonds are already gone before the server has answered.
      EXPECT_EQ(Diamonds(), c.money - 30);
      // Plays the server's answer by hand. The final balances are checked only after this.
      if (c.refused) sent[0]->RunFail(30106, "refused");
      else sent[0]->RunSucess(engine::json::Json::object());
      EXPECT_EQ(ok, !c.refused);
    }
    EXPECT_EQ(Diamonds(), c.diamondsAfter) << c.money;
    EXPECT_EQ(Coins() - coins, c.coinsAdded) << c.money;
    // No coin purchase adds a record.
    EXPECT_TRUE(RechargeProxy::Instance().rechargeRecords.empty());
  }
}

TEST_F(StoreTest, EachCurrencyOpensItsPageAndGuildOrCollectionMoneyOnlyToasts) {
  struct Case {
    int currency;
    bool opens;
    Type page;
  } cases[] = {
      {11000001, true, Type::Gold},
      {10000001, true, Type::Diamond},
      {18000003, true, Type::Diamond},  // any other id: the diamond page
      {18000001, false, Type::Diamond},
      {18000002, false, Type::Diamond},
  };
  for (const Case& c : cases) {
    const int before = RechargePanel::openedCount();
    RechargePanel::Open(c.currency, false);
    EXPECT_EQ(RechargePanel::openedCount() - before, c.opens ? 1 : 0) << c.currency;
    // When only a toast is shown, lastPage says nothing about this call, so the page given in
    // those rows is not checked.
    if (c.opens) {
      EXPECT_EQ(RechargePanel::lastPage(), c.page) << c.currency;
    }
  }
  // SetUp has already installed the panel once. Installing it again must not make the hook open
  // the store twice.
  InstallRechargePanel();
  const int before = RechargePanel::openedCount();
  DataHooks::Get().openRecharge(11000001);
  EXPECT_EQ(RechargePanel::openedCount() - before, 1);
  EXPECT_EQ(RechargePanel::lastPage(), Type::Gold);
}

TEST_F(StoreTest, ARowTapLocksTheViewUntilThePurchaseEndsOrCannotStart) {
  Enter(R"("[]")", 20);
  engine::Object* o = engine::Object::Create("GemView");
  auto* view = o->AddComponent<RechargePanelView>();
  // The three rows follow the diamond list: index 0 is pack, 1 is small and 2 is twin-a.
  view->ItemCount = 3;
  view->ItemPrefab = *engine::assets::Template::Parse(
      R"({"name":"row","components":[{"type":"RechargePanelViewItem"}],"children":[{"name":"title",)"
      R"("components":[{"type":"Label","text":""}]}]})",
      "row");
  view->RefreshAllItems();
  ASSERT_EQ(view->Items().size(), 3u);
  // The SDK not started: the purchase cannot begin, so the view is free again at once.
  RIDIRHelp::Instance().isInited = false;
  view->OnClickItem(1);
  // An index of -1 means that no purchase is running and the rows accept taps.
  EXPECT_EQ(view->curBuyIndex, -1);
  RIDIRHelp::Instance().isInited = true;
  RIDIRHelp::hooks().showLoading = [] {};
  view->OnClickItem(1);
  EXPECT_EQ(view->curBuyIndex, 1);
  EXPECT_EQ(RIDIRHelp::Instance().payProductId, "small");
  view->OnClickItem(2);  // a second tap while the first runs
  // Had the second tap gone through, the product would now be twin-a.
  EXPECT_EQ(RIDIRHelp::Instance().payProductId, "small");
  EXPECT_EQ(view->curBuyIndex, 1);
  // An index beyond the three rows must leave the running purchase's lock in place.
  view->OnClickItem(7);
  EXPECT_EQ(view->curBuyIndex, 1);
}

TEST_F(StoreTest, PagesShowTheTimeLeftAndTheLargestBonus) {
  struct Case {
    int seconds;
    const char* text;
  } times[] = {{90061, "1d 1h 1m"}, {59, "0d 0h 0m"}, {-5, "0d 0h 0m"}, {86400 * 3 + 7200, "3d 2h 0m"}};
  for (const Case& c : times) EXPECT_EQ(RechargeRewardsPanel::ToDayHourSecondsString(c.seconds), c.text) << c.seconds;
  engine::Object* page = engine::Object::Create("FirstRechargePack");
  engine::Object* label = engine::Object::Create("price", page);
  label->AddComponent<engine::ui::Label>();
  auto* panel = page->AddComponent<FirstRechargePackPanel>();
  struct Gifts {
    std::vector<int> counts;
    const char* shown;
  } gifts[] = {{{300, 500, 100}, "+500"}, {{}, ""}};
  // The largest amount is shown wherever it stands in the list. The same panel is then updated
  // with an empty list, which must clear the earlier +500.
  for (const Gifts& g : gifts) {
    auto tab = std::make_shared<ActivityData>(ActivityType::FirstRechargePack);
    auto list = std::make_shared<std::vector<EntityData>>();
    for (int n : g.counts) list->emplace_back(RechargeInfo::DiamondID, n);
    tab->Data = FirstRechargeTab(list);
    panel->UpdateData(tab);
    EXPECT_EQ(label->GetComponent<engine::ui::Label>()->text(), g.shown);
  }
}

TEST_F(StoreTest, RechargeTierButtonsFollowTheTotalFirstThenTheClaims) {
  // The panel reaches its buttons through this object tree, so the names and nesting here must
  // match the ones it looks up.
  engine::Object* page = engine::Object::Create("RechargeRewards");
  engine::Object* grid = engine::Object::Create("Grid", engine::Object::Create("scroll", page));
  for (int i = 0; i < 3; ++i) {
    engine::Object* button = engine::Object::Create("button", engine::Object::Create("tier" + std::to_string(i), grid));
    for (int s = 1; s <= 3; ++s) engine::Object::Create("state" + std::to_string(s), button);
  }
  auto* panel = page->AddComponent<RechargeRewardsPanel>();
  auto row = std::make_shared<Bm_game_event_rechargeConfig>();
  row->values = {0.99, 4.99, 9.99};
  panel->config = row;
  panel->data2 = std::make_shared<ActivityVoLP>();
  struct Case {
    double total;
    std::optional<std::map<std::string, std::int32_t>> claimed;
    // State 1 is below the threshold, 2 is claimable and 3 is claimed. In the second case the
    // total 4.99 reaches 0.99 and 4.99 but not 9.99; tier 0 has an entry, so it reads as claimed
    // although the entry's value is 0.
    std::vector<int> states;  // the state shown per tier
  } cases[] = {
      {4.99, std::nullopt, {2, 2, 1}},          // a total equal to a threshold reaches it; no map: claimable
      {4.99, {{{"0", 0}}}, {3, 2, 1}},
      {0.5, {{{"0", 0}, {"1", 1}}}, {1, 1, 1}},  // the threshold first: claimed tiers above the total read below
  };
  for (const Case& c : cases) {
    // The same buttons serve all cases, so a refresh must also switch off the states that the case
    // before had shown.
    panel->data2->extra = ActivityVoLP::ExtraExt{c.total, c.claimed};
    panel->RefreshButtons();
    for (int i = 0; i < 3; ++i) {
      engine::Object* button = grid->Find("tier" + std::to_string(i) + "/button");
      // Stays 0 if no state is active and turns to -1 once a second one is found, so both mistakes
      // fail the comparison.
      int shown = 0;
      for (int s = 1; s <= 3; ++s)
        if (button->Find("state" + std::to_string(s))->IsActiveSelf()) shown = shown ? -1 : s;
      EXPECT_EQ(shown, c.states[i]) << c.total << " tier " << i;
    }
  }
}

TEST_F(StoreTest, TheLevelPackShowsUpToFourRewardsCentredAndOnlyItsOwnPurchaseMarksIt) {
  engine::Object* root = engine::Object::Create("ActivityLevelGiftPackPanel");
  engine::Object* items = engine::Object::Create("Items", engine::Object::Create("Bkgnd", root));
  for (int i = 0; i < 4; ++i) {
    engine::Object* cell = engine::Object::Create("cell" + std::to_string(i), items);
    engine::Object::Create("icon", cell)->AddComponent<engine::ui::Sprite>();
    engine::Object::Create("count", cell)->AddComponent<engine::ui::Label>();
  }
  auto* panel = root->AddComponent<ActivityLevelGiftPackPanel>();
  struct Case {
    std::string package;
    // Cells stand 157 apart around the centre 135.5: four of them run from -100 to 371, whose
    // middle is 135.5. The fifth reward has no cell and is left out.
    std::vector<float> xs;  // the shown cells, left to right
  } cases[] = {
      {R"({"721010000001":1})", {135.5f}},
      {R"({"721010000001":1,"721111000001":2,"0720140010001":3,"0720142010001":4,"0720122060005":5})",
       {-100, 57, 214, 371}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Bm_game_payConfig row = Pay("level", 3, 0, 0, 1.99);
    row.package = c.package;
    panel->_payConfig = row;
    // Runs again on the same cells, so the last case, with an empty package, must hide all four
    // that the case before had shown.
    panel->initView();
    std::vector<float> shown;
    for (int i = 0; i < 4; ++i) {
      engine::Object* cell = items->Find("cell" + std::to_string(i));
      if (cell->IsActiveSelf()) shown.push_back(cell->transform().localPosition().x);
    }
    EXPECT_EQ(shown, c.xs) << c.package;
  }
  int marked = 0;
  ActivityLevelGiftPackPanel::hooks().buyLevelGiftPackSuccess = [&] { ++marked; };
  Enter(R"("[]")");
  // Three successes and one failure are announced, but only the successful level purchase may mark
  // the pack. initView ran three times above, so a subscription made on each run would show up
  // here as extra marks.
  for (const char* product : {"small", "pack", "level"}) RechargeProxy::Instance().NotifyGameContent(product, true, 0, "");
  RechargeProxy::Instance().NotifyGameContent("level", false, 3, "declined");
  EXPECT_EQ(marked, 1);  // one window component subscribed once; only the level pack counts
}

TEST_F(StoreTest, GrantedOrderIdsOutliveTheRun) {
  EXPECT_FALSE(RIDIRHelp::OrderGrantedBefore("vn-1"));
  RIDIRHelp::RememberGrantedOrder("vn-1");
  EXPECT_TRUE(RIDIRHelp::OrderGrantedBefore("vn-1"));
  // A fresh bridge (a restart) still knows the order.
  RIDIRHelp::Instance().PayDataDict.clear();
  int granted = 0;
  // Stands in for the real grant and counts it, so the test sees whether PayHandler passes an
  // outcome on.
  RIDIRHelp::hooks().notifyGameContent = [&](const std::string&, bool, int, const std::string&) { ++granted; };
  RIDIRHelp::hooks().logPurchase = [](const std::string&, const std::string&, const std::string&) {};
  RIDIRHelp::Instance().PayHandler(R"({"msg":"","code":0,"timestamp":1,"sdk_id":"a","game_id":1,)"
                                   R"("game_product_id":"small","vn_order_id":"vn-1","pay_type":"1",)"
                                   R"("currency":"USD","amount":"0.99"})");
  EXPECT_EQ(granted, 0);
  // The same message except for its order id. The grant goes through, so the order id decides what
  // is a repeat, not the product: buying small again is allowed.
  RIDIRHelp::Instance().PayHandler(R"({"msg":"","code":0,"timestamp":1,"sdk_id":"a","game_id":1,)"
                                   R"("game_product_id":"small","vn_order_id":"vn-2","pay_type":"1",)"
                                   R"("currency":"USD","amount":"0.99"})");
  EXPECT_EQ(granted, 1);
}

}  // namespace
}  // namespace store_test
