/*
 * Plays out rewards and spending on a loaded user: extra drops at counter thresholds, real and
 * previewed purchase logs, quick buying and store prices. The fixture extends the shared payload
 * with one purchase log and one drop counter, then loads it through DataManager. The tests act on
 * the singletons and read the effect back from the user's token, money and item counts.
 */
#include <gtest/gtest.h>

#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/data/user_data_manager.h"
#include "tests/src/data/data_fixture.h"

using data_test::DataTest;

class DropsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    std::string payload = data_test::OwnPayload();
    // Takes off the outer closing brace so that more members can follow; the appended text ends
    // with its own.
    payload.pop_back();
    payload += R"(,"itemLogsList":{"42010001":{"userId":7,"itemDefId":42010001,"count":3}},)"
               R"("dropList":{"16980102":{"behaviour":9,"drops":{"behaviourDrop":{"a":{"needCount":10,"extDrop":{"0721111000001":5}},)"
               R"("b":{"needCount":12,"extDrop":{"0721111000001":7}}}}}}})";
    DataManager::Instance()->Init(Payload(payload));
  }
};

TEST_F(DropsTest, ThresholdsPayOnceWhenCrossed) {
  auto& drops = GlobalextDropProxy::Instance();
  auto& user = UserDataManager::Instance();
  drops.UpdateCondition(1100, 1);  // no extra drop for this type
  EXPECT_EQ(drops.dropList->at("16980102").behaviour, 9);
  int start = user.user->token;
  // The counter starts at 9, so the four steps reach 10, 11, 12 and 13. Reaching 10 pays 5,
  // reaching 12 pays 7 more, and the steps to 11 and 13 pay nothing.
  std::vector<int> after;
  for (int i = 0; i < 4; ++i) {
    drops.UpdateCondition(201, 1);
    after.push_back(user.user->token - start);
  }
  EXPECT_EQ(after, (std::vector<int>{5, 5, 12, 12}));
}

TEST_F(DropsTest, OneCallCrossingTwoThresholdsPaysBoth) {
  int start = UserDataManager::Instance().user->token;
  // 9 + 4 = 13 jumps past both 10 and 12, which pays 5 + 7 = 12.
  GlobalextDropProxy::Instance().UpdateCondition(201, 4);
  EXPECT_EQ(UserDataManager::Instance().user->token - start, 12);
}

TEST_F(DropsTest, PreviewLogsSeedFromRealLogs) {
  auto& logs = ItemLogsProxy::Instance();
  // Nothing has been previewed yet, so the preview starts from the real count. Writing to it
  // afterwards must leave the real log at 3.
  EXPECT_EQ(logs.GetFakeLog(42010001)->count, 3);
  logs.SetFakeLog(42010001, 5);
  EXPECT_EQ(logs.GetLog(42010001)->count, 3);
  EXPECT_EQ(logs.GetFakeLog(42010001)->count, 5);
  EXPECT_EQ(logs.GetLog(40010001), nullptr);
}

TEST_F(DropsTest, QuickBuyIsAllOrNothingAndChangesMirrorAtOnce) {
  auto& user = UserDataManager::Instance();
  std::vector<int> ids = {42010001, 40010001}, nums = {3, 3}, three = {1, 2, 3};
  // Two ids against three counts: mismatched lists are refused before any money is taken.
  EXPECT_FALSE(SpendMoneyHandler::Instance().QuickBuyItem(&ids, &three, 0));
  EXPECT_EQ(user.userPayment->money, 50);
  // The lines cost 3 * 2.5 = 7.5 and 3 * 0.5 = 1.5. Each is rounded up separately, so the
  // unrounded total of 9 is not enough.
  user.userPayment->money = 9;  // 8 + 2 needed
  EXPECT_FALSE(SpendMoneyHandler::Instance().QuickBuyItem(&ids, &nums, 0));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 4);
  user.userPayment->money = 10;
  EXPECT_TRUE(SpendMoneyHandler::Instance().QuickBuyItem(&ids, &nums, 0));
  EXPECT_EQ(user.userPayment->money, 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 7);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 6);
}

TEST_F(DropsTest, StorePricesRiseWithTheRealOrPreviewedPurchaseCount) {
  Bellmeadow::Config::Module_item_storeConfig row;
  row.itemDefId = 42010001;  // bought 3 times
  row.priceBase = 10;
  row.priceRiseRate = 5;
  // Base 10 plus a rise of 5 for each of the 3 purchases gives 25; with 2 previewed purchases on
  // top it is 10 + 5 * 5 = 35.
  EXPECT_EQ(Bellmeadow::Config::GetRealTimePrice(&row), 25);
  ItemLogsProxy::Instance().AddFakeLog(42010001, 2);
  EXPECT_EQ(Bellmeadow::Config::GetFakeRealTimePrice(&row), 35) << "the preview counts on from the real count";
  EXPECT_EQ(Bellmeadow::Config::GetRealTimePrice(&row), 25);
  row.itemDefId = 40010001;  // never bought
  EXPECT_EQ(Bellmeadow::Config::GetRealTimePrice(&row), 10);
  EXPECT_EQ(Bellmeadow::Config::GetRealTimePrice(nullptr), 0);
}
