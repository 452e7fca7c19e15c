// The ranking building's handler: the fetch's one package (ranks of the server lists, then the
// earned rewards of those lists), the answers taken in, the claim granted only on the server's
// yes, and the bubble refresh in the own and a visited town.
#include <gtest/gtest.h>

#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/rankings/rank_building_handler.h"
#include "tests/src/rankings/rankings_fixture.h"

namespace rankings_test {
namespace {

using engine::json::Json;

// Exercises RankBuildingHandler through broadcasts: OpenRankPanel, UpdateBubble and GetReward go
// out on Messenger, the requests they cause are taken with Sent(), and the tests answer them by
// hand with RunSucess or RunFail. The answers end up in the RankListProxy singleton, where
// rankings, refresh times and rewards are read. The running composition comes from a hook that
// returns the fixture's own vector, so a test turns the period by assigning to it. A claim needs a
// fetch first, since the reward objects are made from its last answer.
class RankHandlerTest : public RankingsTest {
 protected:
  void SetUp() override {
    RankingsTest::SetUp();
    RankingHooks::Get().runningComposition = [this] { return composition; };
    Messenger::AddListener(RankBuildingEvent::UpdateRewardState,
                           CallbackDelegate([this](const std::string&, const Values& v) {
                             // An event without a value is noted as false.
                             states.push_back(!v.empty() && std::any_cast<bool>(v[0]));
                           }));
  }
  // The fetch with its answers: A's ranking holds the player at `myRank`, B's is empty.
  void Fetch(int myRank, const std::string& awards) {
    // The friends' list is not asked for, so the requests are A's ranking, B's ranking and the
    // rewards, in that order.
    Messenger::Broadcast(RankBuildingEvent::OpenRankPanel);
    std::vector<RequestPtr> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    // The keys inside a ranking are places: user 3 stands at 1 and the player, user 7, at myRank.
    sent[0]->RunSucess(Json::parse(R"({"rankInfo": {"nextRefTime": 900}, "currRankList": {"96100002": {"1": {"userId": 3, "score": 9},
                                      ")" + std::to_string(myRank) + R"(": {"userId": 7, "score": 2}}}})"));
    sent[1]->RunSucess(Json::parse(R"({"rankInfo": {"nextRefTime": 600}, "currRankList": {"96100003": {}}})"));
    sent[2]->RunSucess(Json::parse(awards));
  }
  int Coins() const { return UserDataManager::Instance().user->token; }

  RankBuildingHandler handler;
  std::vector<int> composition = {kA, kFriends, kB};
  std::vector<bool> states;
};

TEST_F(RankHandlerTest, OneFetchAsksEachServerListThenTheRewardsOfThoseLists) {
  Messenger::Broadcast(RankBuildingEvent::OpenRankPanel);
  std::vector<RequestPtr> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]->APIName, "journal.getCurrentRank");
  EXPECT_EQ(sent[0]->APIParams, Json::array({7, kA}));
  EXPECT_EQ(sent[1]->APIParams, Json::array({7, kB}));
  EXPECT_EQ(sent[2]->APIName, "journal.allDemandCurrentRankAward");
  EXPECT_EQ(sent[2]->APIParams, Json::parse("[7, [96100002, 96100003]]"));
  EXPECT_TRUE(sent[2]->bImmediate);
  // Two rankings are awaited although three lists run; the friends' list stays in RankIds and in
  // the building's lists without a request of its own.
  EXPECT_EQ(handler.needServerRankCount, 2);
  EXPECT_EQ(handler.RankIds, composition);
  std::vector<int> lists;
  for (const RankListInfo* l : RankListProxy::Instance().BuildingRankList()) lists.push_back(l->listId());
  EXPECT_EQ(lists, composition);
  EXPECT_FALSE(handler.bDifferentRanks());
  composition = {kA, kB, 96100004};
  EXPECT_TRUE(handler.bDifferentRanks());
}

TEST_F(RankHandlerTest, AnswersFillTheRankingsInAnswerOrderAndTheEarnedRewards) {
  // A value "1" means claimed and "0" still to claim; the number under y is no record and is
  // passed over.
  Fetch(4, R"({"x": {"rankId": 96100002, "currRankAward": {"103": "1", "102": "0", "999": "0"}}, "y": 3})");
  RankListInfo& a = *RankListProxy::Instance().GetBuildingRank(kA, false);
  ASSERT_EQ(a.listRTRankUserInfo().size(), 2u);
  // The place comes from the key, 4, not from being second in the answer.
  EXPECT_EQ(a.listRTRankUserInfo()[1]->rank, 4);
  EXPECT_EQ(RankListProxy::Instance().GetRefreshTime(kA), 900);
  // Band 999 is not the list's: left out.
  ASSERT_EQ(a.myRewards().size(), 2u);
  EXPECT_EQ(a.myRewards()[0]->Rank, 4);
  EXPECT_TRUE(a.myRewards()[0]->HaveGetReward);
  EXPECT_FALSE(a.myRewards()[1]->HaveGetReward);
  // Told once, and as true, because band 102 is still unclaimed.
  EXPECT_EQ(states, (std::vector<bool>{true}));
  EXPECT_FALSE(handler.bOpenRankPanel);
}

TEST_F(RankHandlerTest, RankAnswersWithoutAListChangeNothing) {
  Messenger::Broadcast(RankBuildingEvent::OpenRankPanel);
  std::vector<RequestPtr> sent = Sent();
  // An empty list, a list id that is not a number, and an array in place of an object, given in
  // turn to the same request.
  for (const char* answer : {R"({"currRankList": {}})", R"({"currRankList": {"A": {"1": {"userId": 3}}}})", "[]"})
    sent[0]->RunSucess(Json::parse(answer));
  EXPECT_TRUE(RankListProxy::Instance().GetBuildingRank(kA, false)->listRTRankUserInfo().empty());
  EXPECT_EQ(RankListProxy::Instance().GetRefreshTime(kA), 0);
}

TEST_F(RankHandlerTest, AClaimIsGrantedOnTheServersYesOnly) {
  Fetch(1, R"({"x": {"rankId": 96100002, "currRankAward": {"101": "0", "102": "0"}}})");
  RankListInfo& a = *RankListProxy::Instance().GetBuildingRank(kA, false);
  const int before = Coins();
  RankRewardInfoPtr first = a.myRewards()[0], second = a.myRewards()[1];
  Messenger::Broadcast(RankBuildingEvent::GetReward, {first});
  std::vector<RequestPtr> claim = Sent();
  ASSERT_EQ(claim.size(), 1u);
  // The params are player, list and band.
  EXPECT_EQ(claim[0]->APIParams, Json::array({7, kA, 101}));
  EXPECT_EQ(Coins(), before);  // nothing before the answer
  claim[0]->RunFail(31162, "not earned");
  EXPECT_EQ(Coins(), before);
  EXPECT_FALSE(first->HaveGetReward);
  Messenger::Broadcast(RankBuildingEvent::GetReward, {second});
  claim = Sent();
  claim[0]->RunSucess(Json::object());
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_TRUE(second->HaveGetReward);
  EXPECT_TRUE(RankListProxy::Instance().HaveReward);  // the first still waits
  // After the period turned nothing is claimed.
  composition = {kA, 96100004};
  // List A still runs, but the composition as a whole differs from the fetched one, and that is
  // enough to stop the claim.
  Messenger::Broadcast(RankBuildingEvent::GetReward, {first});
  EXPECT_TRUE(Sent().empty());
}

// A refresh sends the rewards request alone, without the rankings, and unlike the one in the
// panel's fetch it is not immediate.
TEST_F(RankHandlerTest, TheBubbleRefreshAsksInTheOwnTownOnly) {
  Messenger::Broadcast(RankBuildingEvent::UpdateBubble);
  std::vector<RequestPtr> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->APIParams, Json::parse("[7, [96100002, 96100003]]"));
  EXPECT_FALSE(sent[0]->bImmediate);
  EXPECT_FALSE(sent[0]->bNeedLoading);
  GameModeSource::Set([] { return GameMode::Other; });
  Messenger::Broadcast(RankBuildingEvent::UpdateBubble);
  GameModeSource::Set(nullptr);
  // Empty although the first request was left unanswered: Sent() hands over what came since its
  // last call.
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(states, (std::vector<bool>{false}));
}

// List A's first band pays goods: its reward entity is made while the first payload's item
// records live.
class RankGoodsHandlerTest : public RankHandlerTest {
 protected:
  // Gives list A a single band, 101, whose reward row pays goods, so the claim shows in ItemProxy
  // and not in the token count.
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_rank_listConfig>{ListRow(kA, 1, 100), ListRow(kFriends, 0, 0), ListRow(kB, 2, 100)});
    b.Table(std::vector<Bm_rank_rewardConfig>{Band(101, 1, {1}, 1)});
    b.Table(std::vector<Bm_rank_currentConfig>{{1, 1, 1, 1, "0720140010001", 2}});
  }
};

TEST_F(RankGoodsHandlerTest, AClaimAfterANewPayloadGrantsToTheNewItemRecords) {
  Fetch(1, R"({"x": {"rankId": 96100002, "currRankAward": {"101": "0"}}})");
  RankRewardInfoPtr reward = RankListProxy::Instance().GetBuildingRank(kA, false)->myRewards().at(0);
  // The second payload replaces the item records while the reward object, held here, lives on. The
  // grant therefore has to look up item 40010001 at the time of the claim; a record kept from the
  // reward's making would take the goods out of sight.
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  Messenger::Broadcast(RankBuildingEvent::GetReward, {reward});
  std::vector<RequestPtr> claim = Sent();
  ASSERT_EQ(claim.size(), 1u);
  claim[0]->RunSucess(Json::object());
  EXPECT_EQ(ItemProxy::Instance().GetItemInfo(40010001)->itemCount(), 5);
}

}  // namespace
}  // namespace rankings_test
