// The special building's model: friendship points and levels, progress within a level, the
// claim state, the daily limit with paid resets and their price tiers, and the day's counters.
#include <gtest/gtest.h>

#include "src/config/rows/Bm_building_specialConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_orderConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/orders/special/functional_building_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace orders_test {
namespace {

using namespace Bellmeadow::Config;

// Checks the special building's model against small tables and a login answer that brings one
// friendship record and one order. The login data goes into the proxy singleton; a test then takes
// the info of building 28050001 and reads levels, progress, claims and the order through it, while
// points and counters are changed on the proxy or on the record itself. Cooling depends on the
// server second, which SetUp puts at 1000. The last test needs none of this and calls the parsing
// functions directly.
class Special : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_building_specialConfig row;
    row.friendlyType = 15000001;
    row.buildingDefIds = {28050001};
    // Thresholds are running totals, so level 2 takes 30 - 10 = 20 points more than level 1. One
    // key carries quotes of its own and must still be read as 2.
    row.friendLevels = {{"1", 10}, {"\"2\"", 30}, {"3", 60}, {"4", -1}, {"5", -1}};
    row.orderTypes = {{"0", 101}, {"1", 102}, {"2", 103}, {"3", 104}};
    row.friendLevelUpReward_1s = {{"0721111000001", 50}, {"", 0}};
    row.friendLevelUpReward_2s = {{"0721111000001", 80}};
    row.coolDownId = -1;
    row.ResourceBase = "7";
    row.Resource_1 = "8";
    b.Table(std::vector<Bm_building_specialConfig>{row});
    Bm_order_boardConfig board;
    board.orderBoardId = 16020004;
    board.slotIdss = {101, 102, 103, 104};
    b.Table(std::vector<Bm_order_boardConfig>{board});
    Bm_gameConfig game;
    game.specialOrderDailyLimits = {{"101", 5}};
    // A key is the number of the reset from which its price holds: the first and second cost 10,
    // the third 20.
    game.specialOrderDailyResetPrices = {{"1", 10}, {"3", 20}};
    b.Table(std::vector<Bm_gameConfig>{game});
    Bm_orderConfig order;
    order.orderId = 1600101;
    order.orderType = 101;
    b.Table(std::vector<Bm_orderConfig>{order});
  }
  void SetUp() override {
    DataTest::SetUp();
    RegisterFunctionalBuildingProxy();
    ServerTime::Instance().SetServerSecond(1000);
    GameInitAck ack = Payload(data_test::OwnPayload());
    ack.orderBuildingFriendshipList = Json::parse(R"({"15000001":{"friendshipId":15000001}})");
    // The cooldown is an absolute second, equal to the clock set above, so the order stands right
    // on the edge of cooling.
    ack.orderList = Json::parse(R"({"101":{"position":101,"orderId":1600101,"target":{"0740140010001":2},"cooldown":1000}})");
    DataManager::Instance()->Init(ack);
  }
  FunctionalBuildingProxy& proxy() { return FunctionalBuildingProxy::Instance(); }
};

TEST_F(Special, PointsRaiseLevelsAtTheirThresholdsAndPastTheLastOne) {
  auto info = proxy().GetFunctionalBuildingInfo(28050001);
  ASSERT_TRUE(info->config);
  EXPECT_EQ(info->m_ListFriendlyPoint.size(), 3u);  // levels 4 and 5 have -1
  EXPECT_EQ(info->m_ListFriendlyPoint[1].increasePoints, 20);
  EXPECT_EQ(info->m_ListFriendlyPoint[0].rewards.size(), 1u);  // the empty entity is dropped
  EXPECT_EQ(info->GetBoarderId(), 16020004);
  EXPECT_EQ(info->GetOrderType(), 101);
  struct Step {
    int add, level, currLevel;
    float rate;
  } steps[] = {{9, 0, 0, 0.9f}, {1, 1, 1, 0.0f}, {30, 2, 2, 1.0f / 3.0f}, {20, 5, 3, 0.0f}};
  // Levels 4 and 5 have no threshold of their own: they pass at once, beyond the list.
  for (const Step& s : steps) {
    // The points add up to 9, 10, 40 and 60. At 40 the rate is (40 - 30) / (60 - 30) = 1/3; a
    // threshold reached exactly counts as the level and starts the rate at 0. At 60 the record
    // goes to 5 while the shown level stops at 3.
    proxy().AddFriendshipExp(15000001, s.add);
    EXPECT_EQ(info->data()->friendshipLevel, s.level) << "after +" << s.add;
    auto p = info->GetCurrentProgress();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->currLevel, s.currLevel) << "after +" << s.add;
    EXPECT_FLOAT_EQ(p->currPointsRate, s.rate) << "after +" << s.add;
  }
  EXPECT_EQ(info->data()->friendshipExp, 60);
  // A gain through the entity applier reaches the record too.
  EntityParam param;
  param.WithoutAnim();
  EntityManager::Instance().Do(EntityData("0721515000001", 5), param);
  EXPECT_EQ(info->data()->friendshipExp, 65);
}

TEST_F(Special, BelowTheFirstLevelTheProgressShowsTheBasePicture) {
  auto info = proxy().GetFunctionalBuildingInfo(28050001);
  auto p = info->GetCurrentProgress();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->currLevel, 0);
  EXPECT_EQ(p->currResource, 7);
  EXPECT_EQ(p->nextResource, 8);
  EXPECT_EQ(p->nextPoints, 10);
  EXPECT_FALSE(p->currRewards);
  // A building that no row names still yields an info object, with type -1 and no progress.
  EXPECT_EQ(proxy().GetFunctionalBuildingInfo(1)->GetOrderType(), -1);
  EXPECT_FALSE(proxy().GetFunctionalBuildingInfo(1)->GetCurrentProgress());
}

TEST_F(Special, EachLevelIsClaimedOnceAndTheTopLevelEndsClaims) {
  auto info = proxy().GetFunctionalBuildingInfo(28050001);
  EXPECT_FALSE(info->CanGetRewards());
  proxy().AddFriendshipExp(15000001, 10);
  EXPECT_TRUE(info->CanGetRewards());
  info->data()->rewardRecord["1"] = 1000;
  EXPECT_FALSE(info->CanGetRewards());
  // Written without adding points: the claim state goes by the stored level, not by the
  // experience, which is still 10.
  info->data()->friendshipLevel = 5;
  EXPECT_TRUE(info->CanGetRewards());
  // Claiming the top level ends all claims, although levels 2 to 4 have no record. The quoted key
  // must count as level 5.
  info->data()->rewardRecord["\"5\""] = 1001;
  EXPECT_EQ(info->GetCurrentRewardLevel(), -1);
  EXPECT_FALSE(info->CanGetRewards());
}

TEST_F(Special, AViewHeldPastANewLoginReadsTheNewRecordOrNone) {
  auto info = proxy().GetFunctionalBuildingInfo(28050001);
  ASSERT_NE(info->data(), nullptr);
  // The info must look its record up in the proxy at each call; had it kept a pointer, the calls
  // below would read a record that no longer exists.
  proxy().NewOrClear();  // the records it was made from are gone
  EXPECT_EQ(info->data(), nullptr);
  EXPECT_FALSE(info->CanGetRewards());
  EXPECT_FALSE(info->GetCurrentProgress());
  GameInitAck ack = Payload(data_test::OwnPayload());
  ack.orderBuildingFriendshipList = Json::parse(R"({"15000001":{"friendshipId":15000001,"friendshipExp":12,"friendshipLevel":1}})");
  proxy().Init(ack);
  ASSERT_NE(info->data(), nullptr);
  EXPECT_EQ(info->data()->friendshipExp, 12);
  EXPECT_TRUE(info->CanGetRewards());
}

TEST_F(Special, DailyLimitWithPaidResets) {
  struct Case {
    int served, resets;
    bool blocked;
    int price;
  } cases[] = {{0, 0, false, 10}, {4, 0, false, 10}, {5, 0, true, 10}, {5, 1, false, 10},
               {10, 1, true, 10}, {10, 2, false, 20}, {15, 2, true, 20}};
  for (const Case& c : cases) {
    proxy().m_DicFinishedOrderCount[101] = c.served;
    proxy().m_DicFinishedOrderResetCount[101] = c.resets;
    // Each reset allows 5 more orders, so the type is blocked from 5 * (resets + 1) on: 5 with
    // none, 10 with one, 15 with two.
    EXPECT_EQ(proxy().IsReachCountUpperLimit(101), c.blocked) << c.served << "/" << c.resets;
    EXPECT_EQ(proxy().GetCostForOrderResetCount(101), c.price) << c.served << "/" << c.resets;
  }
  EXPECT_FALSE(proxy().IsReachCountUpperLimit(102));  // no limit for the type
  proxy().ResetOrderFinishedCount(101);
  // Type 999 has no counter and the reset must not create one; count is used below because
  // operator[] would insert the key itself.
  proxy().ResetOrderFinishedCount(999);
  EXPECT_EQ(proxy().GetCurrentOrderFinishCount(101), 0);
  EXPECT_EQ(proxy().m_DicFinishedOrderCount.count(999), 0u);
}

TEST_F(Special, OrderCoolsUntilItsSecondUnlessTheLimitHolds) {
  auto info = proxy().GetFunctionalBuildingInfo(28050001);
  ASSERT_TRUE(info->orderInfo);
  EXPECT_TRUE(info->orderInfo->isCooling());  // refresh time equal to now
  ServerTime::Instance().SetServerSecond(1001);
  EXPECT_FALSE(info->orderInfo->isCooling());
  EXPECT_TRUE(info->orderInfo->CanGetRewards());  // 3 daisies held, 2 asked
  ServerTime::Instance().SetServerSecond(1000);
  proxy().m_DicFinishedOrderCount[101] = 5;
  // At this second the order was cooling above; with 5 of 5 served the limit takes precedence and
  // cooling reads false.
  EXPECT_FALSE(info->orderInfo->isCooling());
  EXPECT_TRUE(info->orderInfo->isReachCountUpperLimit());
}

TEST(SpecialCounts, ProfileEntriesReadAsCountsPerType) {
  EXPECT_TRUE(ReadTypeCounts("").empty());
  EXPECT_TRUE(ReadTypeCounts("[]").empty());
  auto m = ReadTypeCounts(R"({"101":3,"x":4,"102":"5"})");
  // Only 101 is kept: x is not a number, and the count of 102 is a string.
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(m[101], 3);
  // A JSON string that holds the object as text is unwrapped and read the same way.
  EXPECT_EQ(ReadTypeCounts(R"("{\"103\":2}")")[103], 2);
  EXPECT_EQ(ParseRank("\"3\""), 3);
  EXPECT_EQ(ParseRank("x"), 0);
}

}  // namespace
}  // namespace orders_test
