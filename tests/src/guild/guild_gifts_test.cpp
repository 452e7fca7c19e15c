// The guild's gift, shop and task models: gift phases and the lists built from them, the
// shelf's goods and prices, the task store's rebuild, texts and current task, the answers'
// status tables, and the bounded retry of a daily refresh without records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/config/app_data.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_item_coc_goodsConfig.h"
#include "src/config/rows/Bm_item_lucky_shopConfig.h"
#include "src/config/rows/Bm_taskConfig.h"
#include "src/config/rows/Bm_task_cocConfig.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/core/base_cs_event_handler.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/guild/coc_gift_info.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_mission_handler.h"
#include "src/guild/coc_mission_proxy.h"
#include "src/guild/coc_mission_tip.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_shop_ui.h"
#include "src/guild/random_shop_info.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_gift_ui.h"
#include "src/guild/guild_windows.h"
#include "src/ui/pickers/select_item_count_ui.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "engine/assets/instantiate.h"
#include "engine/ui/scroll_view.h"
#include "tests/src/data/data_fixture.h"
#include "tests/src/guild/guild_test_support.h"
#include "tests/support/checkout_templates.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;
using State = MissionInfo::MissionState;

// Request answers in the tests spell this id as 7 in their JSON, as the "7" key of a member list
// does, so changing it means changing those texts too.
constexpr int kMe = 7;
constexpr std::int64_t kNow = 1'000'000;
// AddTables writes these into the game config row and the expectations use them as well, so a
// change here moves the table and the expected values together.
constexpr int kStay = 600, kCd = 300, kAskLimit = 10;
// Guild tasks (conditions of targets 5, 1 and 2) and a task whose condition has no row.
constexpr int kTaskA = 96010001, kTaskB = 96010002, kTaskC = 96010003, kTaskNoRow = 96010009;

// The count is the target a progress text ends with: condition 91 with a count of 5 makes task A
// read "0/5".
Bm_task_conditionConfig GiftCond(int id, int count) {
  Bm_task_conditionConfig c;
  c.conditionId = id;
  c.content = "10100000000";
  c.count = count;
  c.text = "cond_" + std::to_string(id);
  return c;
}

// A task carries a single condition. Its id is not checked here, which lets kTaskNoRow point at
// condition 99, for which AddTables has no row.
Bm_taskConfig GiftTask(int id, int condition) {
  Bm_taskConfig t;
  t.taskId = id;
  t.taskType = 86;
  t.conditionIds = {condition};
  t.basicRewardss = {{"0720140010001", 1}};
  t.title = "task_" + std::to_string(id);
  t.icon = "icon_" + std::to_string(id);
  return t;
}

class GuildGiftsTest : public data_test::DataTest {
 protected:
  // The goods rows end in their price, 30 for goods 12 and 20 for goods 15. Shop type 2 has a 3600
  // second interval and a reset price of 20. Types, goods and guild levels left out of these
  // tables (shop 5, goods 99, level 3) serve as the cases without a row, so adding such rows would
  // change what those tests check.
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_gameConfig g;
    g.donationAskLimit = kAskLimit;
    g.donationStayTime = kStay;
    g.donationCd = kCd;
    g.cocDailyTaskResetCost = 10;
    b.Table(std::vector<Bm_gameConfig>{g});
    b.Table(std::vector<Bm_item_lucky_shopConfig>{{2, 6, {}, 3600, 20, 0}});
    b.Table(std::vector<Bm_item_coc_goodsConfig>{{12, 2, 10, "0720140010001", 1, 5, "0741818000001", 30},
                                                 {15, 2, 10, "0720142010001", 3, 2, "0741818000001", 20}});
    b.Table(std::vector<Bm_task_cocConfig>{{2, {}, 4, 3, 1}});
    b.Table(std::vector<Bm_task_conditionConfig>{GiftCond(91, 5), GiftCond(92, 1), GiftCond(93, 2)});
    b.Table(std::vector<Bm_taskConfig>{GiftTask(kTaskA, 91), GiftTask(kTaskB, 92), GiftTask(kTaskC, 93),
                                       GiftTask(kTaskNoRow, 99)});
  }
  // The base set-up runs first, then the clock and user id are fixed before the player's data is
  // loaded. With manual sending off, the tests pick requests out of the queue and play the
  // server's answer themselves through RunSucess or RunFail.
  void SetUp() override {
    DataTest::SetUp();
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = kMe;
    ServerTime::Instance().SetServerSecond(kNow);
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(kMe)));
  }
  // The task store is a singleton that outlives the test, so its list and current id are emptied
  // here; otherwise the next test would start with tasks left over from this one.
  void TearDown() override {
    RequestQueueManager::AllowSendManually = true;
    CocMissionProxy::Instance().ClearCocMissionInfoDic();
    CocMissionProxy::Instance().MissionId = 0;
  }
  // cdAgo counts back from kNow, while the record holds an absolute second: a cdAgo of 10 stores
  // 999990. The asked item is a fixed one, which a test that cares about it overwrites afterwards.
  static Vo::CocMember Member(int userId, int askNum, int cdType, std::int64_t cdAgo, int giftSum = 0) {
    Vo::CocMember m;
    m.userId = userId;
    m.askNum = askNum;
    m.cdType = cdType;
    m.cd = int(kNow - cdAgo);
    m.giftSumNum = giftSum;
    m.giftItemId = 100101;
    return m;
  }
  // Returns a snapshot of shared pointers, so a request taken from it can still be answered after
  // the queue changes. Answered requests remain counted, which is why the tests compare sizes with
  // one taken beforehand and treat back() as the newest.
  std::vector<RequestPtr> Requests(const std::string& api) {
    std::vector<RequestPtr> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) out.push_back(r);
    return out;
  }
};

// Timer kind 1 is an open ask lasting kStay from its start, kind 2 a cool-down lasting kCd, and
// kind 0 no timer. The time left is the end minus the clock. A timer of the other kind counts as
// ending at second 0, hence the -kNow values: a cool-down begun 10 seconds ago has 300 - 10 = 290
// left, and its ask time reads -1000000.
TEST_F(GuildGiftsTest, ClaimPhasesFollowTheTimerKindTheUnitsAndTheClock) {
  struct Case {
    int askNum, cdType;
    std::int64_t cdAgo;
    COCClaimPhase phase;
    std::int64_t leftAsk, leftCd;
  };
  const Case cases[] = {
      {10, 1, 0, COCClaimPhase::ClaimCD, kStay, -kNow},
      {0, 1, 0, COCClaimPhase::Idle, kStay, -kNow},                        // every unit given
      {4, 1, kStay, COCClaimPhase::Idle, 0, -kNow},                        // exactly at its end: closed
      {4, 1, kStay - 1, COCClaimPhase::ClaimCD, 1, -kNow},
      {0, 2, 10, COCClaimPhase::WaitNextClaimCD, -kNow, kCd - 10},
      {0, 2, kCd + 5, COCClaimPhase::Idle, -kNow, -5},                     // the cool-down has passed
      {3, 0, 0, COCClaimPhase::Idle, -kNow, -kNow},                        // no timer
  };
  for (const Case& k : cases) {
    COCMemberInfo m;
    m.Init(Member(1, k.askNum, k.cdType, k.cdAgo), nullptr);
    EXPECT_EQ(m.claimPhase(), k.phase) << k.askNum << " " << k.cdType << " " << k.cdAgo;
    EXPECT_EQ(m.leftAskGiftTime(), k.leftAsk);
    EXPECT_EQ(m.leftAskGiftCDTime(), k.leftCd);
  }
  // A member that was never given a record answers with None and -1 instead of looking like an
  // idle member.
  COCMemberInfo none;
  EXPECT_EQ(none.claimPhase(), COCClaimPhase::None);
  EXPECT_EQ(none.giftItemDefId(), -1);
  none.MinusAskNum(3);  // nothing to change
  COCMemberInfo m;
  m.Init(Member(1, 4, 1, 0), nullptr);
  // Taking 9 of the 4 asked units stops at 0 instead of reaching -5, and collecting 2 gifts from a
  // member who has none leaves 0 as well.
  m.MinusAskNum(9);
  m.GetGift(2);
  EXPECT_EQ(m.leftAskGiftNum(), 0);
  EXPECT_EQ(m.leftGiftNum(), 0);
  // A new ask opens the ask phase again. Finishing it moves straight to the cool-down although the
  // clock has not advanced, so the phase change comes from the call and not from time running out.
  m.Claim(200101, kAskLimit);
  EXPECT_EQ(m.claimPhase(), COCClaimPhase::ClaimCD);
  m.ClaimFinish();
  EXPECT_EQ(m.claimPhase(), COCClaimPhase::WaitNextClaimCD);
}

TEST_F(GuildGiftsTest, TheListShowsTheOwnMemberFirstAndOpenAsksAndTheBoardTheTopThree) {
  // Member 2 has an open timer but no units left, and member 3 has units but an ask that ended
  // exactly now, so neither is listed. The own member is listed without any ask, and ahead of
  // member 1 although its record comes third.
  std::vector<Vo::CocMember> records = {Member(1, 5, 1, 0, 4), Member(2, 0, 1, 0, 9), Member(kMe, 0, 0, 0, 0),
                                        Member(3, 2, 1, kStay, 1), Member(4, 3, 1, 10, 7), Member(5, 1, 1, 0, 2)};
  COCGiftInfo info;
  info.Init(&records);
  ASSERT_NE(info.myGiftInfo(), nullptr);
  std::vector<int> shown;
  for (const auto& m : info.listMemberGift()) shown.push_back(m->userId());
  EXPECT_EQ(shown, (std::vector<int>{kMe, 1, 4, 5}));
  std::vector<int> board;
  for (const auto& m : info.giftLeaderboard()) board.push_back(m->userId());
  // The board sorts by gifts given, whatever the state of the ask: 9, 7 and 4 belong to members 2,
  // 4 and 1, while the sums 2 and 1 miss the top three. Member 2 therefore leads a board without
  // being in the list above.
  EXPECT_EQ(board, (std::vector<int>{2, 4, 1}));
  EXPECT_EQ(info.maxClaimItemsCount(), kAskLimit);
  EXPECT_FALSE(info.GetIsRequestingGift(4));
  // Nobody has donated: the board is empty; the copy shares the members.
  std::vector<Vo::CocMember> quiet = {Member(kMe, 0, 0, 0)};
  COCGiftInfo other, copy;
  other.Init(&quiet);
  EXPECT_TRUE(other.giftLeaderboard().empty());
  copy.CopyFrom(&other);
  // Comparing the pointers shows that the copy refers to the same member object, so a change made
  // through one list is seen through the other.
  EXPECT_EQ(copy.myGiftInfo(), other.myGiftInfo());
}

// The same number means different things depending on the call: 21 is a count error for a gift but
// nothing known for an ask, and 20 is the reverse. A code has to be read together with its api
// name, and an answer that is not an object gives None.
TEST_F(GuildGiftsTest, GiftAndShopAnswersMapTheirStatusesPerCall) {
  struct Case {
    const char* api;
    const char* answer;
    COCNetStatus status;
  };
  const Case cases[] = {
      {"cocGift.getIntegratedInfoList", R"({"status":1})", COCNetStatus::None},
      {"cocGift.getIntegratedInfoList", R"({"status":2})", COCNetStatus::AlreadyInCOC},
      {"cocGift.getIntegratedInfoList", R"({"status":17})", COCNetStatus::NotInCOC},
      {"cocGift.ask", R"({"status":1})", COCNetStatus::Success},
      {"cocGift.ask", R"({"status":20})", COCNetStatus::CanNotAskGift},
      {"cocGift.ask", R"({"status":21})", COCNetStatus::None},
      {"cocGift.gift", R"({"status":19})", COCNetStatus::NotInSameCOC},
      {"cocGift.gift", R"({"status":21})", COCNetStatus::GiftCountError},
      {"cocGift.gift", R"({"status":22})", COCNetStatus::GiftRequestIsExpired},
      {"cocGift.gift", R"({"status":18})", COCNetStatus::None},
      {"cocGift.gift", R"({"status":20})", COCNetStatus::None},
      {"cocGift.receive", R"({"status":17})", COCNetStatus::NotInCOC},
      {"cocGift.receive", R"([1])", COCNetStatus::None},
  };
  for (const Case& k : cases)
    EXPECT_EQ(COCNetHelper::ReadGiftStatus(k.api, Json::parse(k.answer)), k.status) << k.api << " " << k.answer;
  COCNetStatus s = COCNetStatus::None;
  // Two kinds of missing list must be told apart: status 2 yields a list object with no members,
  // while status 1 without any list data yields null.
  auto empty = COCNetHelper::ReadGiftList(Json::parse(R"({"status":2})"), s);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->myGiftInfo(), nullptr);
  EXPECT_TRUE(empty->allMembers().empty());
  EXPECT_EQ(COCNetHelper::ReadGiftList(Json::parse(R"({"status":1})"), s), nullptr);
  // Codes the shop does not know, and an answer that is a bare string, fall back to None.
  for (const char* answer : {R"({"status":0})", R"({"status":2})", R"({"status":5})", R"("x")"})
    EXPECT_EQ(COCNetHelper::ReadShopStatus(Json::parse(answer)), COCNetStatus::None) << answer;
  EXPECT_EQ(COCNetHelper::ReadShopList(Json::parse(R"({"status":17})"), s), nullptr);
  // A null shelf alone does not say why, so the reason comes back through the status argument.
  EXPECT_EQ(s, COCNetStatus::NotInCOC);
}

// The four keys give three goods: "x" is no number and is dropped, while 99 is a number without a
// row and still takes a place, with id -1 and no price. Goods 15 stays ahead of 12 because the
// record's order counts, not the size of the id.
TEST_F(GuildGiftsTest, AShelfListsItsGoodsInTheRecordsOrderWithPricesAndSoldOutMarks) {
  COCNetStatus s = COCNetStatus::None;
  auto shelf = COCNetHelper::ReadShopList(
      Json::parse(R"({"status":1,"randomShop":{"userId":7,"typeId":2,"lastTime":999000,
                     "itemIdList":{"15":1,"x":0,"12":2,"99":0}}})"),
      s);
  ASSERT_NE(shelf, nullptr);
  ASSERT_EQ(shelf->listGoods().size(), 3u);
  RandomShopItemInfo& first = *shelf->listGoods()[0];
  RandomShopItemInfo& second = *shelf->listGoods()[1];
  EXPECT_EQ(first.goodsId(), 15);
  EXPECT_TRUE(first.soldOut());
  // A sold-out good has nothing left to buy but keeps its price of 20, so the price can be read
  // without checking for soldOut.
  EXPECT_EQ(first.buyGoodsEntityData(), nullptr);
  ASSERT_NE(first.moneyCostEntityData(), nullptr);
  EXPECT_EQ(first.moneyCostEntityData()->count(), 20);
  EXPECT_FALSE(second.soldOut());  // only 1 means sold out
  ASSERT_NE(second.buyGoodsEntityData(), nullptr);
  EXPECT_EQ(second.buyGoodsEntityData()->count(), 5);
  // The item id comes from the goods row's reward and differs from the goods id, which is 12 here.
  EXPECT_EQ(second.itemDefId(), 40010001);
  // Buying puts the good in the same state as one that arrived sold out: its entity to buy is
  // gone.
  second.Buy();
  EXPECT_EQ(second.buyGoodsEntityData(), nullptr);
  EXPECT_EQ(shelf->listGoods()[2]->goodsId(), -1);  // no row
  EXPECT_EQ(shelf->listGoods()[2]->moneyCostEntityData(), nullptr);
  // The shelf was drawn 1000 seconds ago and lasts 3600, so 2600 seconds are left.
  EXPECT_EQ(shelf->leftRefreshTime(), 999000 + 3600 - kNow);
  ASSERT_NE(shelf->resetCost(), nullptr);
  EXPECT_EQ(shelf->resetCost()->count(), 20);
  // A shop without a row: the next draw is its last one and there is no reset price.
  RandomShopInfo unknown;
  // Type 5 has no interval to add, so the next refresh equals the last draw, which already lies in
  // the past.
  unknown.Init(Vo::RandomShop{7, 5, Json::object(), 999000});
  EXPECT_EQ(unknown.nextRefreshTime(), 999000);
  EXPECT_EQ(unknown.resetCost(), nullptr);
}

TEST_F(GuildGiftsTest, TheShopTabRefetchesADueShelfOnceAGapAndKeepsAShelfWithoutARow) {
  COCShopUI* tab = engine::Object::Create("Shop")->AddComponent<COCShopUI>();
  struct Case {
    const char* shelf;  // the answered record
    std::size_t fetchesAfterFrames;
  };
  // Both shelves are past their refresh time: 990000 + 3600 = 993600 lies before the clock, and
  // type 5 adds nothing to 999000. The missing row is what keeps the first from being fetched
  // again, since a new answer would be just as overdue and the tab would never stop asking.
  const Case cases[] = {
      {R"({"userId":7,"typeId":5,"itemIdList":{},"lastTime":999000})", 1},  // no row: kept as it is
      {R"({"userId":7,"typeId":2,"itemIdList":{},"lastTime":990000})", 2},  // due: one refetch
  };
  for (const Case& k : cases) {
    const std::size_t before = Requests("shop.getCocRandomShopList").size();
    tab->Show();
    ASSERT_EQ(Requests("shop.getCocRandomShopList").size(), before + 1);
    Requests("shop.getCocRandomShopList").back()->RunSucess(
        Json::parse(std::string(R"({"status":1,"randomShop":)") + k.shelf + "}"));
    // Several frames pass while the refetch is still unanswered; a tab that asked on each of them
    // would end at six requests instead of two.
    for (int frame = 0; frame < 5; ++frame) tab->Update();
    EXPECT_EQ(Requests("shop.getCocRandomShopList").size(), before + k.fetchesAfterFrames) << k.shelf;
    tab->Hide();
  }
  // The refetch answered with a shelf still due: no third fetch within the gap, one after it.
  ServerTime::Instance().SetServerSecond(ServerTime::Instance().ServerSecond() + COCShopUI::kDueFetchGap);
  // The clock was moved on by one gap beforehand, so the refetch made by the loop's last case no
  // longer holds back the one expected here.
  const std::size_t before = Requests("shop.getCocRandomShopList").size();
  tab->Show();
  const char* due = R"({"status":1,"randomShop":{"userId":7,"typeId":2,"itemIdList":{},"lastTime":990000}})";
  Requests("shop.getCocRandomShopList").back()->RunSucess(Json::parse(due));
  tab->Update();
  // One request came from showing the tab and one from the overdue answer. Answering the second
  // with the same overdue shelf sets up the case where nothing but the gap prevents an endless
  // round of fetches.
  ASSERT_EQ(Requests("shop.getCocRandomShopList").size(), before + 2);
  Requests("shop.getCocRandomShopList").back()->RunSucess(Json::parse(due));
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  for (int frame = 0; frame < 5; ++frame) tab->Update();
  EXPECT_EQ(Requests("shop.getCocRandomShopList").size(), before + 2) << "within the gap";
  ServerTime::Instance().SetServerSecond(now + COCShopUI::kDueFetchGap);
  tab->Update();
  EXPECT_EQ(Requests("shop.getCocRandomShopList").size(), before + 3) << "after the gap";
  tab->Hide();
}

// The price leaves the purse at the confirmation, before the server has answered: 50 - 30 = 20.
// Both ways of being turned down, an answer with a refusing status and a failed call, must bring
// it back to 50.
TEST_F(GuildGiftsTest, ARefusedPurchaseGivesItsPriceBackOnce) {
  COCShopUI* tab = engine::Object::Create("Shop")->AddComponent<COCShopUI>();
  UserDataManager::Instance().cocMoney = 50;
  struct Case {
    bool fail;  // a failed call instead of a refusing answer
  };
  for (const Case& k : {Case{false}, Case{true}}) {
    // A new good for each round keeps whatever the last confirmation did to its good out of this
    // one.
    auto good = std::make_shared<RandomShopItemInfo>();
    good->Init(12, false);
    tab->ConfirmPurchase(good);
    EXPECT_EQ(UserDataManager::Instance().cocMoney, 20);  // taken at the confirmation
    RequestPtr buy = Requests("shop.buyCocRandomShop").back();
    if (k.fail) buy->RunFail(31061, "level");
    else buy->RunSucess(Json::parse(R"({"status":0})"));
    EXPECT_EQ(UserDataManager::Instance().cocMoney, 50) << k.fail;
  }
  // A refusing answer and then a failure of the same confirmation give the price back once.
  auto good = std::make_shared<RandomShopItemInfo>();
  good->Init(12, false);
  tab->ConfirmPurchase(good);
  RequestPtr buy = Requests("shop.buyCocRandomShop").back();
  buy->RunSucess(Json::parse(R"({"status":0})"));
  // Both callbacks of one request run here. Paying back in each of them would leave 50 - 30 + 30 +
  // 30 = 80.
  buy->RunFail(31061, "level");
  EXPECT_EQ(UserDataManager::Instance().cocMoney, 50);
}

TEST_F(GuildGiftsTest, AResetAnsweredAfterTheShelfWasDroppedTakesItsDiamondsQuietly) {
  COCShopUI* tab = engine::Object::Create("Shop")->AddComponent<COCShopUI>();
  std::vector<std::string> shown;
  // The hook is global and holds a reference to the local list, so it has to be reset before the
  // test ends. Returning true reports the dialog as shown.
  COCStatusHooks::Get().showDialog = [&shown](const std::string& msg, std::function<void()>) {
    shown.push_back(msg);
    return true;
  };
  COCStatusHooks::Get().text = [](const std::string& key) { return key; };
  tab->Show();
  const char* shelf = R"({"status":1,"randomShop":{"userId":7,"typeId":2,"itemIdList":{"12":0},"lastTime":999000}})";
  Requests("shop.getCocRandomShopList").back()->RunSucess(Json::parse(shelf));
  ASSERT_NE(tab->shopInfo(), nullptr);
  const int before = UserDataManager::Instance().userPayment->money;
  tab->OnReset();
  // The request is kept in hand because its answer is played later, after the tab has moved on.
  RequestPtr reset = Requests("shop.resetCocRandomShopCount").back();
  // The shelf runs out while the reset is under way: the tab drops it and fetches the next.
  ServerTime::Instance().SetServerSecond(kNow + 3600);
  // The shelf ended at 999000 + 3600 = 1002600 and the clock now stands at 1003600, so this frame
  // drops it while the reset is still unanswered.
  tab->Update();
  ASSERT_EQ(tab->shopInfo(), nullptr);
  reset->RunSucess(Json::parse(R"({"status":1,"randomShop":{"userId":7,"typeId":2,"itemIdList":{"15":0},"lastTime":1003600}})"));
  // The payment must not depend on the tab still having a shelf: the reset price of 20 is taken
  // even though the shelf it was asked for is gone.
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, before - 20) << "the server took the diamonds";
  EXPECT_TRUE(shown.empty()) << "no status dialog for a success: " << (shown.empty() ? "" : shown[0]);
  tab->Hide();
  COCStatusHooks::Get() = {};
}

// The shop tab as the guild window's template builds it: a good's icon tells its item while
// pressed and drags the list; every redraw shows the list from its start.
TEST_F(GuildGiftsTest, AGoodsIconTellsItsItemAndDragsTheListWhichARedrawScrollsBack) {
  // The widget components and the guild windows are registered before the window is made, since
  // the template's parts are looked up as components right after.
  WidgetComponentRegistry();
  InstallGuildWindows();
  test_support::CheckoutTemplates templates;
  engine::Object* window = guild_test::MakeWindow("Views/COCUI.prefab");
  ASSERT_NE(window, nullptr);
  auto* tab = window->Find("Bkgnd/Shop")->GetComponent<COCShopUI>();
  ASSERT_NE(tab, nullptr);
  tab->Show();
  Requests("shop.getCocRandomShopList").back()->RunSucess(
      Json::parse(R"({"status":1,"randomShop":{"userId":7,"typeId":2,"itemIdList":{"12":0,"15":0},"lastTime":999000}})"));
  // Each good's object is named after its goods id, so the path goes through "12", while the
  // tooltip carries the item id 40010001.
  engine::Object* icon = tab->object().Find("Goods/Scroll/Grid/12/item_icon");
  ASSERT_NE(icon, nullptr);
  auto* tip = icon->GetComponent<UIItemTooltipListener>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->itemId, 40010001);
  auto* drag = icon->GetComponent<engine::ui::DragScrollView>();
  ASSERT_NE(drag, nullptr);
  engine::Object* scroll = tab->object().Find("Goods/Scroll");
  EXPECT_EQ(drag->target(), scroll->GetComponent<engine::ui::ScrollView>());
  const engine::Vec3 start = scroll->transform().localPosition();
  scroll->GetComponent<engine::ui::ScrollView>()->MoveRelative({0, 80, 0});
  // This guards the last check: had the move done nothing, the position would equal the start
  // without the redraw scrolling anything.
  ASSERT_NE(scroll->transform().localPosition().y, start.y);
  tab->RefreshGoods();
  EXPECT_EQ(scroll->transform().localPosition().y, start.y);
  tab->Hide();
  engine::Destroy(window);
}

// The gift window with two donation items at the player's level, of which the collections count
// only the first as collected.
class GuildGiftWindowTest : public GuildGiftsTest {
 protected:
  // Both items share type, donation flag and unlock level, so being collected is all that
  // separates them and a refusal can have no other cause in the definitions.
  static constexpr int kCollected = 40010003, kUncollected = 40010002;
  std::vector<Module_item_defConfig> MoreDefs() const override {
    std::vector<Module_item_defConfig> defs = {data_test::Def(kUncollected, 4001), data_test::Def(kCollected, 4001)};
    for (auto& d : defs) d.donation = true, d.unlockLv = 1;
    return defs;
  }
  void SetUp() override {
    GuildGiftsTest::SetUp();
    // Anything other than kUncollected counts as collected, including the items the base fixture
    // brings along.
    DataHooks::Get().isCollected = [](int itemDefId) { return itemDefId != kUncollected; };
  }
  // An ASSERT leaves the test body early, so the window is destroyed here, where it happens in
  // that case too. It goes before the hook is cleared and the base state is torn down.
  void TearDown() override {
    if (window_) engine::Destroy(window_);
    DataHooks::Get().isCollected = nullptr;
    GuildGiftsTest::TearDown();
  }
  // The gift window from the shipped template.
  COCGiftUI* OpenGifts() {
    WidgetComponentRegistry();
    InstallGuildWindows();
    InstallGiftWindows();
    window_ = guild_test::MakeWindow("Views/COCGiftUI.prefab");
    return window_ ? window_->GetComponent<COCGiftUI>() : nullptr;
  }
  test_support::CheckoutTemplates templates_;
  engine::Object* window_ = nullptr;
};

// The ask picker offers only collected donation items.
TEST_F(GuildGiftWindowTest, TheAskPickerOffersOnlyCollectedItems) {
  COCGiftUI* gifts = OpenGifts();
  ASSERT_NE(gifts, nullptr);
  gifts->__OnBtnClaimClicked(window_);
  UIStatePtr picker = UIModule::Instance()._GetUIState("COCSelectDepotItemUI");
  ASSERT_TRUE(picker && picker->UIWindow.get());
  auto* ui = picker->UIWindow->object().GetComponent<SelectDepotItemUI>();
  ASSERT_NE(ui, nullptr);
  std::vector<int> offered;
  for (ItemInfo* item : ui->data.m_ListItems) offered.push_back(item->itemDefId);
  // The whole list is compared, so an extra item fails the test just as a missing one does.
  EXPECT_EQ(offered, std::vector<int>{kCollected});
}

// A donation of an item the collections do not count as collected is refused before anything is
// taken or sent; a collected one is sent.
TEST_F(GuildGiftWindowTest, ADonationOfAnUncollectedItemIsRefused) {
  COCGiftUI* gifts = OpenGifts();
  ASSERT_NE(gifts, nullptr);
  // Five of each are in stock and two are donated, so a shortage cannot be the reason for the
  // refusal.
  for (int item : {kUncollected, kCollected}) ItemProxy::Instance().AddItem(item, 5);
  for (int item : {kUncollected, kCollected}) {
    SCOPED_TRACE(item);
    std::vector<Vo::CocMember> records = {Member(kMe, 0, 0, 0), Member(1, 5, 1, 0)};
    // The asker wants the very item under test; the helper's default item would not match the
    // donation.
    records[1].giftItemId = item;
    COCGiftInfo info;
    info.Init(&records);
    gifts->OnOpen({std::any(COCGiftUI::OpenParam{&info})});
    COCMemberInfoPtr asker;
    for (const auto& m : info.allMembers())
      if (m->userId() == 1) asker = m;
    ASSERT_TRUE(asker);
    gifts->__OnBtnGiftClicked(window_, window_, asker);
    UIStatePtr picker = UIModule::Instance()._GetUIState(WindowName::SelectItemCountUI);
    ASSERT_TRUE(picker && picker->UIWindow.get());
    auto* count = picker->UIWindow->object().GetComponent<SelectItemCountUI>();
    ASSERT_TRUE(count && count->data.m_SelectCallback);
    const std::size_t sent = Requests("cocGift.gift").size();
    // Calls the picker's callback directly, as if the player had chosen two units. This is the
    // last point before the donation is taken and sent, so the check has to hold here and not just
    // when the picker opens.
    count->data.m_SelectCallback(item, 2);
    const bool collected = item == kCollected;
    EXPECT_EQ(Requests("cocGift.gift").size(), sent + (collected ? 1 : 0));
    if (!collected) {
      EXPECT_EQ(ItemProxy::Instance().GetItemCount(item), 5) << "nothing taken";
    }
  }
}

class GuildTasksTest : public GuildGiftsTest {
 protected:
  // The own member of a level-2 guild with these task states.
  COCMemberInfo* Own(const std::map<std::string, int>& missions, int level = 2) {
    Vo::CocMember me;
    me.userId = kMe;
    me.missions = missions;
    Vo::Coc coc;
    coc.cocId = 1;
    coc.level = level;
    std::vector<Vo::CocMember> members = {me};
    guild_.Init(coc, &members, nullptr);
    return guild_.GetCOCMemberInfo(kMe);
  }
  COCInfo guild_;
};

TEST_F(GuildTasksTest, ARebuildFollowsTheTableOrderAndTheLastTakenTaskIsCurrent) {
  struct Case {
    std::map<std::string, int> missions;
    std::vector<std::int64_t> list;
    std::int64_t current;
  };
  // State 2 marks a taken task. In the last case both C and the task without a condition row have
  // it, but the latter is left out of the list and so cannot become current; C stands second,
  // which gives the select index 1.
  const Case cases[] = {
      {{}, {}, 0},
      {{{"x", 2}, {"123", 0}}, {}, 0},  // no number, no row
      {{{std::to_string(kTaskC), 0}, {std::to_string(kTaskA), 0}}, {kTaskA, kTaskC}, 0},
      {{{std::to_string(kTaskA), 3}, {std::to_string(kTaskC), 2}, {std::to_string(kTaskNoRow), 2}},
       {kTaskA, kTaskC},
       kTaskC},
  };
  CocMissionProxy& proxy = CocMissionProxy::Instance();
  for (const Case& k : cases) {
    // The store is the same object in each round, so a rebuild must replace the former list and
    // current task rather than add to them.
    proxy.UpdateAllCocMission(Vo::CocMission{kMe, 2, 1, 0}, Own(k.missions));
    std::vector<std::int64_t> ids;
    for (const auto& m : proxy.MissionCocList()) ids.push_back(m->MissionId);
    EXPECT_EQ(ids, k.list);
    EXPECT_EQ(proxy.MissionId, k.current);
    EXPECT_EQ(proxy.IsProcessing(), k.current != 0);
    EXPECT_EQ(proxy.GetSelectIndex(), k.current ? 1 : 0);
    // FinishCount comes from the guild level's row, whereas CanFinishCount is the 2 given in the
    // player's record.
    EXPECT_EQ(proxy.FinishCount, 3);
    EXPECT_EQ(proxy.CanFinishCount, 2);
  }
  // A guild level without a row counts 0 submissions.
  proxy.UpdateAllCocMission(Vo::CocMission{kMe, 2, 1, 0}, Own({}, 3));
  EXPECT_EQ(proxy.FinishCount, 0);
  EXPECT_EQ(proxy.RefreshCount, 0);
}

TEST_F(GuildTasksTest, ProgressTextsFollowTheStateWithoutLiveRecords) {
  CocMissionProxy& proxy = CocMissionProxy::Instance();
  proxy.UpdateAllCocMission(Vo::CocMission{kMe, 2, 1, 0},
                            Own({{std::to_string(kTaskA), 0}, {std::to_string(kTaskB), 1}, {std::to_string(kTaskC), 3}}));
  struct Case {
    int id;
    std::optional<std::string> text;
    int num;
  };
  // States 1 and 3 show the target as reached, "1/1" and "2/2", while state 0 starts from zero,
  // "0/5". The plain number is the target in all three cases.
  const Case cases[] = {{kTaskA, "0/5", 5}, {kTaskB, "1/1", 1}, {kTaskC, "2/2", 2}};
  for (const Case& k : cases) {
    CocMissionInfo* m = proxy.GetCocMissionInfo(k.id);
    ASSERT_NE(m, nullptr);
    // The argument is the task's id, not that of its condition, which would be 91 to 93.
    EXPECT_EQ(m->GetConditionNumText(k.id), k.text) << k.id;
    EXPECT_EQ(m->GetConditionNum(k.id), k.num) << k.id;
  }
  // Without a progress record the given state stands.
  EXPECT_EQ(proxy.GetCocMissionInfo(kTaskC)->State, State::CouldSubmit);
}

// The server granted a submitted task's rewards past the depots' limits: they arrive in a full
// depot too, the later ones a few frames after the first.
TEST_F(GuildTasksTest, ASubmittedTasksRewardsArriveInAFullDepot) {
  CocMissionProxy& proxy = CocMissionProxy::Instance();
  proxy.UpdateAllCocMission(Vo::CocMission{kMe, 2, 1, 0}, Own({{std::to_string(kTaskC), 2}}));
  CocMissionInfo* task = proxy.GetCurrentMissionInfo();
  ASSERT_NE(task, nullptr);
  // The rewards are replaced by two lots of the same item, so one count shows when each arrives: 5
  // at once, then 8 in total.
  task->RewardEDatas = {EntityData(EntityBehaviourType::Gain, 40010001, 5), EntityData(EntityBehaviourType::Gain, 40010001, 3)};
  // The depot reports 100 of 100 in use. The hook stays in place while the frames run, so that the
  // later reward meets a full depot as well, and is cleared afterwards because it is global.
  DataHooks::Get().depotOf = [](int, DataHooks::DepotInfo& d) {
    d = {2402, 24020001, 100, 100};
    return true;
  };
  const int flowers = ItemProxy::Instance().GetItemCount(40010001);
  proxy.FinishCocMissionCb();
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), flowers + 5);
  world_.StepFrames(4);
  DataHooks::Get().depotOf = nullptr;
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), flowers + 8);
}

// A refresh without a task record first fetches the member list, and its answer sends one new
// refresh. When that one also comes back without records, the member list count stays at 1, so a
// server that keeps sending nothing cannot keep the client asking.
TEST_F(GuildTasksTest, ADailyRefreshWithoutRecordsIsRetriedOnceThenLogged) {
  CocMissionHandler handler;
  COCHelper::Instance().JoinCOC(COCNetHelper::FromRecord(Json::parse(R"({"cocId":1,"level":2,"memberCount":1})")));
  CocMissionHandler::DailyRefreshMission(Json::parse(R"({"cocMissionVo":null})"));
  auto fetches = Requests("coc.memberList");
  ASSERT_EQ(fetches.size(), 1u);
  fetches.back()->RunSucess(Json::parse(
      R"({"status":1,"cocInfo":{"cocId":1,"level":2,"memberCount":1},"memberList":{"7":{"userId":7,"cocId":1}}})"));
  ASSERT_EQ(Requests("story.dailyRefCocMission").size(), 1u);
  Requests("story.dailyRefCocMission").back()->RunSucess(Json::parse("{}"));
  EXPECT_EQ(Requests("coc.memberList").size(), 1u);  // no second round
  // Giving up on the retry does not block later answers: one with both records is still applied.
  CocMissionHandler::DailyRefreshMission(
      Json::parse(R"({"cocMissionVo":{"canFinishCount":1,"canRefCount":1},"cocMemberVo":{"userId":7,"cocId":1}})"));
  EXPECT_EQ(CocMissionProxy::Instance().CanFinishCount, 1);
  COCHelper::Instance().LeaveCOC();
}

TEST_F(GuildTasksTest, TakeRefusalsRefetchSilentlyButARemovalTakesItsOwnRoad) {
  // The handler is not called by name below; it has to exist for the broadcast to turn into a
  // request.
  CocMissionHandler handler;
  COCHelper::Instance().JoinCOC(COCNetHelper::FromRecord(Json::parse(R"({"cocId":1,"level":2,"memberCount":1})")));
  struct Case {
    int code;
    bool handled;
  };
  // The first three codes are marked as handled and send one refresh each, to bring the task list
  // up to date. 21112 is left unhandled and must not refresh.
  for (const Case& k : {Case{21113, true}, Case{21116, true}, Case{21117, true}, Case{21112, false}}) {
    const std::size_t refetches = Requests("story.dailyRefCocMission").size();
    Messenger::Broadcast(CocMissionEvent::CocTakeMission, {kTaskA});
    RequestPtr take = Requests("story.takeCocMission").back();
    take->RunFail(k.code, "refused");
    EXPECT_EQ(take->failHandle, k.handled) << k.code;
    EXPECT_EQ(Requests("story.dailyRefCocMission").size(), refetches + (k.handled ? 1 : 0)) << k.code;
  }
  COCHelper::Instance().LeaveCOC();
}

TEST_F(GuildTasksTest, AFailedTipLoadTriesAgainAtTheNextTip) {
  int loads = 0;
  // The hook refers to the local counter, so it is cleared at the end. Returning null stands for a
  // tip that could not be loaded.
  MissionTipLoader::load = [&loads](const std::string&, MissionInfo::MissionType) -> MissionTipUI* {
    ++loads;
    return nullptr;
  };
  CocMissionProxy::Instance().UpdateAllCocMission(Vo::CocMission{kMe, 2, 1, 0}, Own({{std::to_string(kTaskA), 0}}));
  CocMissionTipUI::ShowTip(CocMissionProxy::Instance().GetCocMissionInfoPtr(kTaskA));
  CocMissionTipUI::ShowTip(CocMissionProxy::Instance().GetCocMissionInfoPtr(kTaskA));
  // The second tip can load only if the failed attempt reset the loading flag. The task was
  // already waiting from the first try, so the queue still holds one entry after two calls.
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(CocMissionTipUI::loading);
  EXPECT_EQ(MissionTipUI::infoDatas.size(), 1u);  // queued once
  MissionTipLoader::load = nullptr;
  // The queue is static and would hand this task to the next test that shows a tip.
  MissionTipUI::infoDatas.clear();
}

}  // namespace
