// Missions, story trips and achievements as the server decides them, on the shipped starting town
// with mission tables of the test's own:
//
//   one achievement per counted condition type (any item, a count no test reaches), and two
//   planting achievements for one flower each (daisies, sunflowers);
//   claimable achievements worth 10 and 110 points (3 coins each; the first opens a follow-up),
//   bonus thresholds 0 (nothing), 100 (7 coins) and 200 (11 coins);
//   trip 1001 (free, level 1): plant one flower (skip 5 diamonds, 20 coins), then harvest one
//   (unskippable, 30 coins), 100 coins at the end; trip 1002 after 1001, whose second mission
//   names a condition without a row; trip 1003 from level 50. Tickets: limit 5, one per 600 s,
//   10.7 diamonds a ticket (10 charged).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/content_reader.h"
#include "server/api/game_content.h"
#include "server/api/missions.h"
#include "server/store/missions.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace story_api_test {

using wire::Json;
using test::Code;
using test::Session;

// Tests compare stored seconds with Now() for equality, so they need a clock that starts at a
// fixed second and moves on when a test calls Advance.
constexpr std::int64_t kStart = 1'800'000'000;
constexpr int kDaisy = 40010001;
// These three achievements share one condition, 92200001, but each keeps its own progress record,
// so meeting one leaves the others as they were.
constexpr int kPlantTen = 96200001, kFollowUp = 96200002, kPlantHundredTen = 96200003;
constexpr int kPlantOne = 97000001, kHarvestOne = 97000002, kBroken = 97000003;
constexpr int kPlantCond = 93000001, kHarvestCond = 93000002;
constexpr int kPlacedThreeWays = 96300001;
const char* const kCoins = "0721111000001";

// The achievement counting each type, and its condition.
int CountingTask(int type) { return 96000000 + type; }
// Types stay at or below 2600, so these ids end at 92002600 and cannot collide with the 921xxxxx
// to 923xxxxx conditions that Content() writes by hand.
int CountingCondition(int type) { return 92000000 + type; }
// Counted() finds a mission by its type, so a type that a test expects to rise must be listed
// here. Without a row, Progress() gives -1 before and after and the check for a rise fails.
const std::vector<int> kCountedTypes = {101,  201,  301,  401,  501,  601,  701,  801,  901,  1001, 1300, 1400,
                                        1500, 1700, 1801, 1900, 2001, 2101, 2211, 2215, 2300, 2400, 2500, 2600};

// The content string is the condition type followed by eight digits of item id, with eight zeros
// standing for any item: "10140010001" is type 101 for item 40010001, kDaisy. A gem of -1 marks a
// condition that cannot be skipped; any other value used here is the price in diamonds.
Json Condition(int id, const std::string& content, int count, int gem = -1) {
  return Json{{"conditionId", id}, {"content", content}, {"count", count}, {"gemForSkipping", gem},
              {"guideId", "-1"},   {"text", "t"},        {"icon", "i"}};
}

// Content() gives achievements type 98 and trip missions type 1. A pre of -1 means no predecessor,
// so such an achievement is open from the player's first entry.
Json Task(int id, int type, std::vector<int> conditions, int score, const Json& rewards, int pre = -1,
          std::vector<int> next = {}) {
  return Json{{"taskId", id}, {"taskType", type}, {"conditionIds", conditions}, {"preTask", pre},
              {"nextTasks", next}, {"basicRewardss", rewards}, {"score", score}};
}

// Task rewards and achievement bonuses name their fields itemEntityId and value, while a trip's
// reward in Story() uses itemId and count. The two shapes are not interchangeable.
Json Coins(int n) { return Json::array({{{"itemEntityId", kCoins}, {"value", n}}}); }

// The first run of a trip lasts freeTime, 3600 s, and a repeated run openingTime, 7200 s. Tests
// that let a trip end advance one second past the limit that applies.
Json Story(int id, int pre, int level, std::vector<int> fixed, std::vector<int> pool, int coins) {
  return Json{{"storyId", id}, {"preStory", pre}, {"freeTime", 3600}, {"openingTime", 7200}, {"unlockLv", level},
              {"completeRewardss", Json::array({{{"itemId", kCoins}, {"count", coins}}})},
              {"storyTasks", fixed}, {"randomTasks", pool}};
}

// Starts from the shipped tables and replaces those that the missions depend on. Cells, prices,
// growing times and item ids used by the tests still come from the shipped content, so a change
// there can move a result here.
std::shared_ptr<const GameContent> Content() {
  const std::string folder = DefaultContentFolder();
  MapContent::Tables tables;
  // Tables are keyed by file name without its extension, so the unspecified order of the directory
  // listing has no effect.
  for (const auto& file : std::filesystem::directory_iterator(folder + "/tables"))
    if (file.path().extension() == ".json") tables[file.path().stem().string()] = content::ReadJson(file.path().string());
  Json conditions = Json::array(), tasks = Json::array();
  for (int type : kCountedTypes) {
    // A count of 1,000,000 keeps the mission unmet and therefore open, so its progress can be read
    // after any number of actions.
    conditions.push_back(Condition(CountingCondition(type), std::to_string(type) + "00000000", 1'000'000));
    tasks.push_back(Task(CountingTask(type), 98, {CountingCondition(type)}, 0, Json::array()));
  }
  conditions.push_back(Condition(92100001, "10140010001", 100));
  conditions.push_back(Condition(92100002, "10140010002", 100));
  tasks.push_back(Task(96100001, 98, {92100001}, 0, Json::array()));
  tasks.push_back(Task(96100002, 98, {92100002}, 0, Json::array()));
  // One achievement counting a placement three ways: any thing, the bench, another thing.
  conditions.push_back(Condition(92300001, "30100000000", 5));
  // Split before the last eight digits, the three contents read 301 for any item, 2001 for item
  // 22010001 and 2101 for item 40010001. Buying the bench raises all three types, so the third
  // condition stays at 0 because of its item and not because of its type.
  conditions.push_back(Condition(92300002, "200122010001", 5));
  conditions.push_back(Condition(92300003, "210140010001", 5));
  tasks.push_back(Task(kPlacedThreeWays, 98, {92300001, 92300002, 92300003}, 0, Json::array()));
  conditions.push_back(Condition(92200001, "10100000000", 1));
  tasks.push_back(Task(kPlantTen, 98, {92200001}, 10, Coins(3), -1, {kFollowUp}));
  // The link is written on both sides: kPlantTen lists this task as next, and this task names
  // kPlantTen as its predecessor. Tests open it both through a claim and through a later entry to
  // the game.
  tasks.push_back(Task(kFollowUp, 98, {92200001}, 10, Coins(3), kPlantTen));
  tasks.push_back(Task(kPlantHundredTen, 98, {92200001}, 110, Coins(3)));
  conditions.push_back(Condition(kPlantCond, "10100000000", 1, 5));
  conditions.push_back(Condition(kHarvestCond, "20100000000", 1));
  tasks.push_back(Task(kPlantOne, 1, {kPlantCond}, 0, Coins(20)));
  tasks.push_back(Task(kHarvestOne, 1, {kHarvestCond}, 0, Coins(30)));
  // Condition 93999999 must stay without a row. The whole condition table is replaced below, so no
  // shipped row can supply it by accident.
  tasks.push_back(Task(kBroken, 1, {93999999}, 0, Coins(1)));
  // Assigning the whole table drops the shipped rows, so shipped missions can neither appear in a
  // player's list nor pay rewards that would upset the exact coin sums.
  tables["Bm_task_conditionConfig"] = conditions;
  tables["Bm_taskConfig"] = tasks;
  tables["Bm_task_achievement_bonusConfig"] = Json::array(
      {{{"indexId", 1}, {"totalScore", 0}, {"bonuss", Json::array({{{"itemEntityId", ""}, {"value", 0}}})}},
       {{"indexId", 2}, {"totalScore", 100}, {"bonuss", Coins(7)}},
       {{"indexId", 3}, {"totalScore", 200}, {"bonuss", Coins(11)}}});
  tables["Bm_storyConfig"] = Json::array({Story(1001, -1, 1, {kPlantOne, kHarvestOne}, {kPlantOne, kHarvestOne}, 100),
                                          Story(1002, 1001, 1, {}, {kPlantOne, kBroken}, 50),
                                          Story(1003, -1, 50, {kPlantOne}, {kPlantOne}, 50)});
  // Values in this table are strings, even the numeric ones. The interval of 600 is the number
  // behind the recharge sums in the ticket tests.
  tables["Module_profileConfig"] = Json::array({{{"key", "ticketLimit"}, {"value", "5"}},
                                                {{"key", "ticketChargeInterval"}, {"value", "600"}},
                                                {{"key", "ticketChargeAmount"}, {"value", "1"}}});
  Json items = tables["Module_item_defConfig"];
  // The fraction makes the rounding visible: two tickets cost 2 * 10 = 20 when each price is cut
  // to a whole number, but 21 if the total of 21.4 were cut instead. The change is made in the
  // copy that is handed over as the item table.
  for (Json& row : items)
    if (row["itemDefId"] == kAirTicketId) row["quickBuyCost"] = 10.7;
  return GameContent::FromJson(content::ReadJson(folder + "/server/new_player.json"), items,
                               tables["Bm_gameConfig"], tables);
}

// Gives each test a fresh server, content and player. Actions go through the API by Call(), while
// the store helpers set up states that would take long to reach by play, such as a score of 95.
// Members are built in the order declared, which matters: the server needs the content, and
// alice's login needs the server.
class StoryApiTest : public ::testing::Test {
 protected:
  // The fixed seed keeps random draws the same from run to run.
  StoryApiTest()
      : content(Content()),
        server({.developerMode = true, .gmt = kStart, .gameContent = content, .randomSeed = 7}),
        alice(test::DevLogin(server, "alice")) {}

  Json Call(const std::string& api, Json params, Session& s) { return test::CallFirst(server, api, params, s); }
  // Calls without a session act as alice. Anything done for another player must pass that player's
  // session, with the matching userId in the parameters.
  Json Call(const std::string& api, Json params) { return Call(api, std::move(params), alice); }
  // Entering the game is an action and not a plain read: it raises type 2400 and opens
  // achievements that have become available.
  Json Init(Session& s) { return Call("game.init", Json::array({s.userId}), s); }
  std::int64_t Now() { return server.clock().NowSeconds(); }
  void Advance(std::int64_t seconds) { server.clock().Advance(seconds); }

  // The count the server holds for the condition of an open mission; -1 when it is not open.
  std::int64_t Progress(int missionId, int conditionId, Session& s) {
    Json vo = Call("story.getMissionVo", Json::array({s.userId, missionId, Now()}), s)["missionVo"];
    // A mission that is not open is answered with an empty record, recognised by user id 0. The -1
    // below covers an open mission that lacks the condition, so -1 stays distinct from a real
    // count of 0.
    if (vo["userId"] == 0) return -1;
    return vo["conditionsProgress"].value(std::to_string(conditionId), std::int64_t(-1));
  }
  std::int64_t Progress(int missionId, int conditionId) { return Progress(missionId, conditionId, alice); }
  std::int64_t Counted(int type) { return Progress(CountingTask(type), CountingCondition(type)); }

  // The social-network id an account login binds.
  void BindSocialId(const Session& s, const std::string& fbId) {
    auto tx = server.store().Begin();
    auto player = store::LoadPlayer(tx, s.userId);
    // ASSERT in a helper leaves the helper alone: the failure is recorded, but the calling test
    // runs on with nothing saved.
    ASSERT_TRUE(player);
    player->fbId = fbId;
    store::SavePlayer(tx, *player);
    tx.Commit();
  }
  // Entries are stored as text, so numbers are passed as "3" and lists as dumped JSON. For the
  // ticket entry the time is the second from which recharging is counted.
  void SetEntry(std::int64_t infoType, const std::string& text, std::int64_t time) {
    auto tx = server.store().Begin();
    store::SetInfo(tx, alice.userId, {infoType, text, time});
    tx.Commit();
  }
  // Meets every condition of an open mission of the store.
  void Meet(int missionId, int conditionId, std::int64_t count = 1) {
    auto tx = server.store().Begin();
    auto record = store::FindMission(tx, alice.userId, missionId);
    ASSERT_TRUE(record);
    // This replaces the whole progress map with a single condition, so it suits missions with one
    // condition. On kPlacedThreeWays it would drop the other two.
    record->progress = Json{{std::to_string(conditionId), count}}.dump();
    store::SaveMission(tx, *record);
    tx.Commit();
  }
  // The goods of an order's target map, given by the developer gain.
  void GrantGoods(const Json& target) {
    // The last ten characters of the key, prefixed with "72", give the id the developer gain
    // takes: a key shaped like kCoins, 0721111000001, becomes 721111000001. A key under ten
    // characters would wrap the subtraction and make substr throw.
    for (auto it = target.begin(); it != target.end(); ++it)
      Call("temp.gm", Json::array({alice.userId, "72" + it.key().substr(it.key().size() - 10), it->get<int>()}));
  }
  // The balance is read by entering the game, so each reading also has the effects of Init(). Take
  // it right before and after the action under test.
  std::int64_t CoinsHeld() { return Init(alice)["profile"]["token"].get<std::int64_t>(); }
  std::int64_t DiamondsHeld() { return Init(alice)["profilePayment"]["money"].get<std::int64_t>(); }

  // Shared with the server, so a test can look up task rows and build mission records from the
  // same tables the server decides by.
  std::shared_ptr<const GameContent> content;
  testing::Server server;
  Session alice;
};

TEST_F(StoryApiTest, EachCountedActionRaisesItsTypeThroughTheRealApi) {
  Session bob = test::DevLogin(server, "bob");
  // Bob enters once so that his town can be visited and his own count for type 1700 can be read at
  // the end.
  Init(bob);
  // This entry opens the counting achievements. The first step then enters a second time, so its
  // count is compared with a real earlier value and not with -1.
  Json town = Init(alice);
  // A table of the actions in the order a player can take them; each raises the listed types.
  struct Step {
    const char* what;
    std::function<Json()> act;
    std::vector<int> raised;
  };
  // Carries the id of a running production from the step that starts it to the step that collects
  // it. The building pair and then the flower pair use it, so each pair must stay together and in
  // order.
  std::int64_t prodId = 0;
  // The lambdas capture by reference and run in the loop below, so Now() and prodId are read when
  // a step acts and not when the table is built. Steps lean on earlier ones, as a harvest needs
  // its planting; moving one can break those after it.
  const std::vector<Step> steps = {
      {"game.init", [&] { return Init(alice); }, {2400}},
      {"plant.plant", [&] { return Call("plant.plant", Json::array({alice.userId, "36x39", kDaisy, Now()})); }, {101}},
      {"plant.harvest",
       [&] {
         // The clock has to move before the harvest, as the daisy was planted in this same second.
         // 100 s is enough for it to ripen.
         Advance(100);
         return Call("plant.harvest", Json::array({alice.userId, "36x39", Now()}));
       },
       {201, 2215}},
      {"tree.harvestFruit", [&] { return Call("tree.harvestFruit", Json::array({alice.userId, "40x42", 3, Now()})); },
       {401}},
      {"building.produce",
       [&] {
         Json made = Call("building.produce", Json::array({alice.userId, 0, "41x31", 3, Now()}));
         prodId = made["produceInfo"].value("prodId", std::int64_t(0));
         return made;
       },
       {501}},
      {"building.acceptProduce",
       [&] {
         Advance(100);
         return Call("building.acceptProduce", Json::array({alice.userId, "41x31", 3, prodId, Now()}));
       },
       {601}},
      {"flower.make",
       [&] {
         Json made = Call("flower.make", Json::array({alice.userId, "34x30", 3, 32010001, Json::array({1}), Now()}));
         prodId = made["flowerProduceInfo"].value("produceId", std::int64_t(0));
         return made;
       },
       {701}},
      {"flower.finish",
       [&] {
         Advance(100);
         return Call("flower.finish", Json::array({alice.userId, "34x30", 3, prodId, Now()}));
       },
       {801, 2215}},
      {"order.complete", [&] { return Call("order.complete", Json::array({alice.userId, 16020001, 1, 1601001, Now()})); },
       {1300}},
      {"coins", [&] { return Call("temp.gm", Json::array({alice.userId, "721111000001", 500})); }, {2211}},
      {"a level", [&] { return Call("temp.gm", Json::array({alice.userId, "721414000001", 500})); }, {1900, 2215}},
      {"building.buy",
       [&] {
         return Call("building.buy",
                     Json::array({alice.userId, 22010001, Json::array({"54x36", "54x36"}), Json::array({4}), 3, Now()}));
       },
       {301, 2001, 2101}},
      {"plant.putSoil",
       [&] {
         // The developer gain first puts the soil in the player's hands. Its id ends in the eight
         // digits of the item placed: 7201 and then 21010001. The tree and the town extension
         // below follow the same pattern.
         Call("temp.gm", Json::array({alice.userId, "720121010001", 1}));
         return Call("plant.putSoil",
                     Json::array({alice.userId, 21010001, Json::array({"50x35", "51x36"}), Json::array({4}), 3, Now()}));
       },
       {301, 2001, 2101}},
      {"tree.plant",
       [&] {
         Call("temp.gm", Json::array({alice.userId, "720126010001", 1}));
         return Call("tree.plant", Json::array({alice.userId, Json::array({"53x36", "53x36"}), Json::array({4}), 3,
                                                Now(), 26010001, 0}));
       },
       {301, 1801}},
      {"order.complete on the tea house",
       [&] {
         // The wanted goods are known once the order is drawn, so the step draws it, grants what
         // its target lists and completes it with the id it was given.
         Json order = Call("order.flush", Json::array({alice.userId, 16020004, 101, 1, Now()}));
         GrantGoods(order["target"]);
         return Call("order.complete", Json::array({alice.userId, 16020004, 101, order["orderId"], Now()}));
       },
       {1500}},
      {"order.commitTrainOrder",
       [&] {
         Json train = Call("order.flushTrainOrder", Json::array({alice.userId, 10, Now()}));
         // Moves to one second past the arrival: a train due in 600 s advances the clock by 601.
         // The goods granted next are those of cabin 1, the cabin that is then committed.
         Advance(train["arriveTime"].get<std::int64_t>() - Now() + 1);
         GrantGoods(train["cabin"]["1"]["target"]);
         return Call("order.commitTrainOrder", Json::array({alice.userId, 10, train["orderId"], 1, 0, Now()}));
       },
       {1400}},
      {"goods.onShelf",
       [&] { return Call("goods.onShelf", Json::array({alice.userId, "40x67", 3, kDaisy, 1, -1, Json::array(), Now(), 1})); },
       {901}},
      {"goods.getExp",
       [&] {
         // The flower shelved by the step before needs time to earn something. The call names the
         // same cell, 40x67, that it was put on.
         Advance(3600);
         return Call("goods.getExp", Json::array({alice.userId, "40x67", 3, Now()}));
       },
       {1001, 2211}},
      {"goods.recycleCashier", [&] { return Call("goods.recycleCashier", Json::array({alice.userId, Now()})); },
       {2211}},
      {"ground.townExtend",
       [&] {
         Call("temp.gm", Json::array({alice.userId, "720141010001", 2}));
         return Call("ground.townExtend", Json::array({alice.userId, 5}));
       },
       {2300}},
      {"visit.init", [&] { return Call("visit.init", Json::array({alice.userId, bob.userId, 1})); }, {1700}},
      {"friend.getFBFriendsInfo",
       [&] {
         // Friends are found by social id, so both players are bound before the fetch. The list
         // includes alice's own id as well.
         BindSocialId(alice, "fb-alice");
         BindSocialId(bob, "fb-bob");
         // A map answer carries no code of its own.
         Json found = Call("friend.getFBFriendsInfo", Json::array({alice.userId, Json::array({"fb-bob", "fb-alice"})}));
         // Wrapping the map lets the loop's one check of the code serve this step too. An answer
         // that does carry a code passes through unchanged, so a refusal still fails the step.
         return found.is_object() && !found.contains("code") ? Json{{"code", 0}} : found;
       },
       {2500}},
  };
  for (const Step& step : steps) {
    // Counts are taken anew for each step because several steps raise the same type, such as 301
    // by three placements. The check asks for a rise and not for exactly one, since one action may
    // add more than 1.
    std::vector<std::int64_t> before;
    for (int type : step.raised) before.push_back(Counted(type));
    Json answer = step.act();
    // A failed step stops the test, as later steps build on its result and would fail for reasons
    // that mislead.
    ASSERT_EQ(Code(answer), 0) << step.what << ": " << answer.dump();
    for (std::size_t i = 0; i < step.raised.size(); ++i)
      EXPECT_GT(Counted(step.raised[i]), before[i]) << step.what << " raises " << step.raised[i];
  }
  // The flower planted was a daisy: the daisy achievement counts it, the sunflower one does not.
  EXPECT_EQ(Progress(96100001, 92100001), 1);
  // The 0 also shows that the sunflower achievement is open: a mission that is not open would give
  // -1.
  EXPECT_EQ(Progress(96100002, 92100002), 0);
  // A visitor's own counts stay its own.
  EXPECT_EQ(Progress(CountingTask(1700), CountingCondition(1700), bob), 0);
}

// One placement raises each of a mission's conditions it matches, in the one record, and leaves
// the condition of another item; a second placement raises them again.
TEST_F(StoryApiTest, APlacementRaisesEveryMatchingConditionOfOneMission) {
  Init(alice);
  // Expected values are running totals in the order of the conditions array: after the second
  // bench the first two stand at 2. The cells differ so that the second bench does not land on the
  // first.
  const std::pair<const char*, std::vector<std::int64_t>> buys[] = {{"54x36", {1, 1, 0}}, {"56x36", {2, 2, 0}}};
  for (const auto& [cell, expected] : buys) {
    Json bought = Call("building.buy",
                       Json::array({alice.userId, 22010001, Json::array({cell, cell}), Json::array({4}), 3, Now()}));
    ASSERT_EQ(Code(bought), 0) << bought.dump();
    const int conditions[] = {92300001, 92300002, 92300003};
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(Progress(kPlacedThreeWays, conditions[i]), expected[i]) << cell << " condition " << conditions[i];
  }
  // The record keeps its conditions in the order they were opened.
  auto tx = server.store().Begin();
  auto record = store::FindMission(tx, alice.userId, kPlacedThreeWays);
  ASSERT_TRUE(record);
  // Compares the stored text itself, so the order and spacing of the keys count as well as the
  // numbers.
  EXPECT_EQ(record->progress, R"({"92300001":2,"92300002":2,"92300003":0})");
  // Holds because the clock has not moved since the second purchase.
  EXPECT_EQ(record->updateTime, Now());
}

// The social friends who play are a total: a second fetch of the same friends leaves the count,
// a friend more raises it by one, the player's own id and ids of nobody count for nothing.
TEST_F(StoryApiTest, TheFriendCountIsTheNumberOfSocialFriendsWhoPlay) {
  // Bob and carol log in without entering the game, which is enough for them to be counted as
  // players.
  Session bob = test::DevLogin(server, "bob"), carol = test::DevLogin(server, "carol");
  Init(alice);
  BindSocialId(alice, "fb-alice");
  BindSocialId(bob, "fb-bob");
  BindSocialId(carol, "fb-carol");
  // Rows run in order on one count: nobody found gives 0, bob 1, bob again still 1, bob and carol
  // 2. The last row finds no friend and still expects 2, so a smaller fetch does not lower the
  // total.
  const std::pair<std::vector<const char*>, std::int64_t> fetches[] = {
      {{"fb-alice", "fb-nobody"}, 0}, {{"fb-bob", "fb-alice"}, 1}, {{"fb-bob", "fb-alice"}, 1},
      {{"fb-bob", "fb-carol", "fb-alice"}, 2}, {{"fb-alice"}, 2}};
  for (const auto& [ids, count] : fetches) {
    Json list = Json::array();
    for (const char* id : ids) list.push_back(id);
    const Json found = Call("friend.getFBFriendsInfo", Json::array({alice.userId, list}));
    ASSERT_TRUE(found.is_object() && !found.contains("code")) << found.dump();  // a map answer
    EXPECT_EQ(Counted(2500), count) << list.dump();
  }
}

TEST_F(StoryApiTest, NewPlayersStartWithTheFirstAchievementsAndVisitorsSeeOnlyTheirEntries) {
  Json town = Init(alice);
  EXPECT_TRUE(town["missionList"].contains(std::to_string(kPlantTen)));
  EXPECT_FALSE(town["missionList"].contains(std::to_string(kFollowUp)));
  // Entry 9 holds the list of claimed achievements and entry 10 the achievement score, both as
  // text: a new player has "[]" and "0".
  EXPECT_EQ(town["profileInfoList"]["9"]["info"], "[]");
  EXPECT_EQ(town["profileInfoList"]["10"]["info"], "0");
  EXPECT_EQ(town["ticketRefTime"], town["profile"]["registerTime"]);
  // Gives alice a running trip with missions. Without it the empty lists expected in bob's view
  // would prove nothing.
  ASSERT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), 0);

  Session bob = test::DevLogin(server, "bob");
  Init(bob);
  Json seen = Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob);
  ASSERT_EQ(Code(seen), 0);
  for (const char* entry : {"9", "10", "11"}) EXPECT_TRUE(seen["profileInfoList"].contains(entry)) << entry;
  EXPECT_FALSE(seen["profileInfoList"].contains("7"));
  EXPECT_TRUE(seen["missionList"].empty());
  EXPECT_TRUE(seen["storyList"].empty());
  EXPECT_EQ(seen["ticketRefTime"], 0);

  // A follow-up whose predecessor was claimed opens at the next entry, had it no record yet.
  SetEntry(kAchievementsFinishedInfo, Json::array({kPlantTen}).dump(), Now());
  Json later = Init(alice);
  EXPECT_TRUE(later["missionList"].contains(std::to_string(kFollowUp)));
}

TEST_F(StoryApiTest, AClaimGrantsTheRewardsScoreAndEveryThresholdItPasses) {
  struct Case {
    std::int64_t score;
    int mission;
    std::int64_t coins;  // basic reward and bonuses
  };
  const std::vector<Case> cases = {
      {95, kPlantTen, 3 + 7},             // 95 + 10 passes 100
      {90, kPlantTen, 3},                 // 90 + 10 lands on 100: not past it
      {95, kPlantHundredTen, 3 + 7 + 11}, // passes 100 and 200
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.score) + " + mission " + std::to_string(k.mission));
    // All cases run on one server and one player, so the score and the list of claimed
    // achievements are set back each time. Otherwise the third case would start from the score
    // left by the second.
    Init(alice);
    SetEntry(kAchievementScoreInfo, std::to_string(k.score), Now());
    SetEntry(kAchievementsFinishedInfo, "[]", Now());
    {
      auto tx = server.store().Begin();
      const TaskRow* task = content->missions().Task(k.mission);
      // A claim removes the mission from the player's list, so the record is made anew for each
      // case. The second case needs this, as the first has already claimed kPlantTen.
      store::SaveMission(tx, NewMission(alice.userId, *task, 0, Now()));
      tx.Commit();
    }
    Meet(k.mission, 92200001);
    const std::int64_t coins = CoinsHeld();
    Json claim = Call("story.finishAchievement", Json::array({alice.userId, k.mission, Now()}));
    ASSERT_EQ(Code(claim), 0) << claim.dump();
    EXPECT_EQ(claim["missionId"], k.mission);
    Json town = Init(alice);
    // A threshold pays when the score goes beyond it. From 95, 10 points reach 105 and pay 3 + 7
    // coins; from 90 they reach exactly 100 and pay 3; from 95, 110 points reach 205 and pay 3 + 7
    // + 11 = 21.
    EXPECT_EQ(town["profile"]["token"].get<std::int64_t>() - coins, k.coins);
    const std::int64_t points = k.mission == kPlantTen ? 10 : 110;
    EXPECT_EQ(town["profileInfoList"]["10"]["info"], std::to_string(k.score + points));
    EXPECT_EQ(town["profileInfoList"]["9"]["info"], Json::array({k.mission}).dump());
    EXPECT_FALSE(town["missionList"].contains(std::to_string(k.mission)));
  }
}

TEST_F(StoryApiTest, AchievementRefusalsChangeNothing) {
  Init(alice);
  // Not met yet.
  Json early = Call("story.finishAchievement", Json::array({alice.userId, kPlantTen, Now()}));
  EXPECT_EQ(Code(early), codes::kMissionNotMet);
  Meet(kPlantTen, 92200001);
  Json claim = Call("story.finishAchievement", Json::array({alice.userId, kPlantTen, Now()}));
  ASSERT_EQ(Code(claim), 0);
  // The follow-up opens with the claim.
  EXPECT_EQ(claim["missionVoList"][std::to_string(kFollowUp)]["missionId"], kFollowUp);
  // Read after the successful claim, so its 3 coins are already included and any difference later
  // would come from the refused calls.
  const std::int64_t coins = CoinsHeld();
  EXPECT_EQ(Code(Call("story.finishAchievement", Json::array({alice.userId, kPlantTen, Now()}))),
            codes::kAchievementClaimed);
  // kPlantOne has a row but belongs to a trip that alice has not opened, so it is refused as not
  // open and not as unmet.
  EXPECT_EQ(Code(Call("story.finishAchievement", Json::array({alice.userId, kPlantOne, Now()}))),
            codes::kMissionNotOpen);
  EXPECT_EQ(CoinsHeld(), coins);
  // A claimed mission's refetch answers an empty record.
  EXPECT_EQ(Progress(kPlantTen, 92200001), -1);
}

TEST_F(StoryApiTest, TicketsRechargeOnePerWholeIntervalUpToTheLimit) {
  Init(alice);
  // 1900 s hold three whole intervals of 600 s with 100 s left over. 3 + 3 would be 6, so the
  // count stops at 5, and the 100 s stay credited, which leaves 500 s to the next recharge.
  SetEntry(kTicketInfo, "3", Now() - 1900);
  Json info = Call("StoryGetTicketInfo", Json::array({alice.userId, Now()}));
  ASSERT_EQ(Code(info), 0) << info.dump();
  EXPECT_EQ(info["infoType"], kTicketInfo);
  EXPECT_EQ(info["info"], "5");
  // The next recharge is 500 s away.
  EXPECT_EQ(info["time"].get<std::int64_t>() + 600 - Now(), 500);
}

TEST_F(StoryApiTest, TicketsAreBoughtAtTheTruncatedPriceNeverPastTheLimit) {
  Init(alice);
  Call("temp.gm", Json::array({alice.userId, "721010000001", 100}));
  // Dated now, so no recharge mixes into the count. With 3 held, buying 3 would make 6 and is
  // refused, while buying 2 lands exactly on the limit of 5 and is allowed.
  SetEntry(kTicketInfo, "3", Now());
  const std::int64_t diamonds = DiamondsHeld();
  EXPECT_EQ(Code(Call("story.buyPlaneTicket", Json::array({alice.userId, kAirTicketId, 3, Now()}))), codes::kTicketLimit);
  EXPECT_EQ(Code(Call("story.buyPlaneTicket", Json::array({alice.userId, 13000002, 1, Now()}))), codes::kBadParameter);
  EXPECT_EQ(DiamondsHeld(), diamonds);
  Json bought = Call("story.buyPlaneTicket", Json::array({alice.userId, kAirTicketId, 2, Now()}));
  ASSERT_EQ(Code(bought), 0) << bought.dump();
  EXPECT_EQ(bought["0"], 5);
  EXPECT_EQ(DiamondsHeld(), diamonds - 2 * 10);
}

// The client's second decides nothing, but a trip or ticket call without an integer second is
// refused like every other malformed call, and changes nothing.
TEST_F(StoryApiTest, TripAndTicketCallsRefuseASecondThatIsNoInteger) {
  Init(alice);
  Call("temp.gm", Json::array({alice.userId, "721010000001", 100}));
  SetEntry(kTicketInfo, "3", Now());
  const std::int64_t diamonds = DiamondsHeld();
  // Each value is close to a second without being an integer: digits in a string, an object, an
  // array holding an integer, a fraction and null. The calls after the loop leave the parameter
  // out altogether.
  const Json seconds[] = {Json("1700000000"), Json::object(), Json::array({1}), Json(1.5), Json(nullptr)};
  for (const Json& second : seconds) {
    EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, second}))), codes::kBadParameter) << second;
    EXPECT_EQ(Code(Call("story.buyPlaneTicket", Json::array({alice.userId, kAirTicketId, 1, second}))),
              codes::kBadParameter)
        << second;
  }
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001}))), codes::kBadParameter);
  EXPECT_EQ(Code(Call("story.buyPlaneTicket", Json::array({alice.userId, kAirTicketId, 1}))), codes::kBadParameter);
  EXPECT_EQ(DiamondsHeld(), diamonds);
  EXPECT_EQ(Call("StoryGetTicketInfo", Json::array({alice.userId, Now()}))["info"], "3");
  // The same call with a proper second succeeds, which shows that the second alone caused the
  // refusals.
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), 0);
}

TEST_F(StoryApiTest, ATripRunsItsMissionsInOrderAndGrantsItsRewardAtTheEnd) {
  Init(alice);
  // With diamonds in hand, the refusal of the skip further down cannot come from a lack of money.
  Call("temp.gm", Json::array({alice.userId, "721010000001", 100}));
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1003, Now()}))), codes::kStoryLocked);
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1002, Now()}))), codes::kStoryLocked);
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 4040, Now()}))), codes::kNoSuchStory);
  // No ticket is held, yet the open below succeeds, since a first run is free. The 100 s that pass
  // later are under one interval, so the count is still 0 when the repeated run is refused with
  // kNoTicket.
  SetEntry(kTicketInfo, "0", Now());
  Json trip = Call("story.open", Json::array({alice.userId, 1001, Now()}));
  ASSERT_EQ(Code(trip), 0) << trip.dump();
  // Missions are keyed by their position in the trip, and that position decides which one is
  // current.
  EXPECT_EQ(trip["storyVo"]["missions"], (Json{{"0", kPlantOne}, {"1", kHarvestOne}}));
  EXPECT_EQ(trip["storyVo"]["storyEndTime"], Now() + 3600);
  EXPECT_EQ(trip["missionVoList"][std::to_string(kPlantOne)]["drop"], (Json{{kCoins, 20}}));

  auto finish = [&](int mission) {
    return Call("story.finishMission", Json::array({alice.userId, 1001, mission, Now()}));
  };
  EXPECT_EQ(Code(finish(kPlantOne)), codes::kMissionNotMet);
  // The order is enforced apart from progress: the second mission is refused for not being
  // current, whether or not it is met.
  EXPECT_EQ(Code(finish(kHarvestOne)), codes::kNotCurrentMission);
  // Every mission the trip holds counts, as the client tracks them all: a harvest while the
  // first is current meets the second.
  ASSERT_EQ(Code(Call("plant.plant", Json::array({alice.userId, "36x39", kDaisy, Now()}))), 0);
  EXPECT_EQ(Progress(kPlantOne, kPlantCond), 1);
  Advance(100);
  ASSERT_EQ(Code(Call("plant.harvest", Json::array({alice.userId, "36x39", Now()}))), 0);
  EXPECT_EQ(Progress(kHarvestOne, kHarvestCond), 1);

  std::int64_t coins = CoinsHeld();
  Json done = finish(kPlantOne);
  ASSERT_EQ(Code(done), 0) << done.dump();
  EXPECT_TRUE(done["missionVoList"].contains(std::to_string(kHarvestOne)));
  EXPECT_EQ(CoinsHeld(), coins + 20);
  EXPECT_EQ(Counted(2600), 1);
  EXPECT_EQ(Code(finish(kPlantOne)), codes::kNotCurrentMission);
  // The harvest mission is current now and cannot be skipped; the harvest above met it.
  EXPECT_EQ(Code(Call("story.skipMissionCondition", Json::array({alice.userId, kHarvestOne, kHarvestCond, Now()}))),
            codes::kNotSkippable);
  coins = CoinsHeld();
  ASSERT_EQ(Code(finish(kHarvestOne)), 0);
  Json town = Init(alice);
  // The last finish pays twice: 30 coins for the mission and 100 for the completed trip. The
  // trip's mission list is empty afterwards.
  EXPECT_EQ(town["profile"]["token"].get<std::int64_t>(), coins + 30 + 100);
  EXPECT_EQ(town["storyList"]["1001"]["completeTimes"], 1);
  EXPECT_TRUE(town["storyList"]["1001"]["missions"].empty());

  // The next trip is open now; its mission without a condition row is left out.
  Json next = Call("story.open", Json::array({alice.userId, 1002, Now()}));
  ASSERT_EQ(Code(next), 0) << next.dump();
  EXPECT_EQ(next["storyVo"]["missions"], (Json{{"0", kPlantOne}}));
  // Running the completed trip again takes a ticket, and waits while 1002 holds one of its missions.
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), codes::kNoTicket);
  // With a ticket in hand, the one obstacle left is kPlantOne, held by trip 1002. The check that
  // follows shows that the refusal did not take the ticket.
  SetEntry(kTicketInfo, "1", Now());
  EXPECT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), codes::kStoryMissionsBusy);
  EXPECT_EQ(Call("StoryGetTicketInfo", Json::array({alice.userId, Now()}))["info"], "1");
  // One second past the 3600 s of trip 1002, which frees kPlantOne.
  Advance(3601);
  // 3601 s hold six whole intervals and would refill the tickets to 5. The entry is set back to 1
  // so that the final 0 shows exactly one ticket spent.
  SetEntry(kTicketInfo, "1", Now());
  Json again = Call("story.open", Json::array({alice.userId, 1001, Now()}));
  ASSERT_EQ(Code(again), 0) << again.dump();
  // The number of completed runs stays at 1 while the second run is under way, and that run lasts
  // the longer 7200 s.
  EXPECT_EQ(again["storyVo"]["completeTimes"], 1);
  EXPECT_EQ(again["storyVo"]["storyEndTime"], Now() + 7200);
  EXPECT_EQ(Call("StoryGetTicketInfo", Json::array({alice.userId, Now()}))["info"], "0");
}

TEST_F(StoryApiTest, ATripOpensWithItsFullCountOfMissionsOrNotAtAll) {
  Init(alice);
  SetEntry(kTicketInfo, "5", Now());
  auto open = [&](int trip) { return Call("story.open", Json::array({alice.userId, trip, Now()})); };
  auto finish = [&](int trip, int mission) {
    return Code(Call("story.finishMission", Json::array({alice.userId, trip, mission, Now()})));
  };
  ASSERT_EQ(Code(open(1001)), 0);
  // Writes the progress into the store instead of planting and harvesting, since this test is
  // about which trip holds a mission and not about counting.
  Meet(kPlantOne, kPlantCond);
  ASSERT_EQ(finish(1001, kPlantOne), 0);
  Meet(kHarvestOne, kHarvestCond);
  ASSERT_EQ(finish(1001, kHarvestOne), 0);
  // Run again, trip 1001 holds the one mission trip 1002 draws: 1002 cannot have it.
  ASSERT_EQ(Code(open(1001)), 0);
  // Taken after the repeated run has opened, so the comparison covers the running trip and its two
  // mission records.
  const Json before = Init(alice);
  EXPECT_EQ(Code(open(1002)), codes::kStoryMissionsBusy);
  const Json after = Init(alice);
  EXPECT_EQ(after["storyList"], before["storyList"]) << "a refusal changes nothing";
  for (int mission : {kPlantOne, kHarvestOne})
    EXPECT_EQ(after["missionList"][std::to_string(mission)], before["missionList"][std::to_string(mission)]);
  // One ticket of five has gone to the repeated run of 1001. The first run was free and the
  // refused open took nothing.
  EXPECT_EQ(Call("StoryGetTicketInfo", Json::array({alice.userId, Now()}))["info"], "4");
  // Once 1001 has ended, 1002 takes the mission over with a fresh record.
  Meet(kPlantOne, kPlantCond);
  // A repeated run lasts 7200 s, so this is one second past its end. The mission was met just
  // before, so the 0 expected below can come only from a new record and not from the old one
  // carried over.
  Advance(7201);
  Json next = open(1002);
  ASSERT_EQ(Code(next), 0) << next.dump();
  EXPECT_EQ(next["storyVo"]["missions"], (Json{{"0", kPlantOne}}));
  EXPECT_EQ(Progress(kPlantOne, kPlantCond), 0);
}

TEST_F(StoryApiTest, ASkipChargesOnlyWhenItIsAccepted) {
  Init(alice);
  Call("temp.gm", Json::array({alice.userId, "721010000001", 100}));
  ASSERT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), 0);
  const std::int64_t diamonds = DiamondsHeld();
  auto skip = [&](int mission, int condition) {
    return Call("story.skipMissionCondition", Json::array({alice.userId, mission, condition, Now()}));
  };
  // The condition exists but belongs to the other mission. The next call names an achievement that
  // is open, and it is refused too, because skipping is for trip missions.
  EXPECT_EQ(Code(skip(kPlantOne, kHarvestCond)), codes::kNoSuchCondition);
  EXPECT_EQ(Code(skip(kPlantTen, 92200001)), codes::kMissionNotOpen);
  EXPECT_EQ(DiamondsHeld(), diamonds);
  Json skipped = skip(kPlantOne, kPlantCond);
  ASSERT_EQ(Code(skipped), 0) << skipped.dump();
  // A skip fills the progress up to the required count, here 1, so the mission then finishes like
  // one that was played.
  EXPECT_EQ(skipped["missionVo"]["conditionsProgress"][std::to_string(kPlantCond)], 1);
  EXPECT_EQ(DiamondsHeld(), diamonds - 5);
  // A condition that is already met is refused before any charge, so repeating the call costs
  // nothing.
  EXPECT_EQ(Code(skip(kPlantOne, kPlantCond)), codes::kConditionMet);
  EXPECT_EQ(DiamondsHeld(), diamonds - 5);
  EXPECT_EQ(Code(Call("story.finishMission", Json::array({alice.userId, 1001, kPlantOne, Now()}))), 0);
}

TEST_F(StoryApiTest, AnEndedTripFinishesNothing) {
  Init(alice);
  ASSERT_EQ(Code(Call("story.open", Json::array({alice.userId, 1001, Now()}))), 0);
  // The mission is met first, so the trip's end, one second past its 3600 s, is the one reason
  // left for the refusal.
  Meet(kPlantOne, kPlantCond);
  Advance(3601);
  EXPECT_EQ(Code(Call("story.finishMission", Json::array({alice.userId, 1001, kPlantOne, Now()}))),
            codes::kStoryExpired);
}

// Works on the content alone, without a server or a player.
TEST(MissionContentTest, AMissionNamingAConditionWithoutARowIsLeftOutWithAWarning) {
  auto content = Content();
  EXPECT_EQ(content->missions().Task(kBroken), nullptr);
  // ASSERT and not EXPECT, because front() on an empty list is undefined.
  ASSERT_FALSE(content->missions().warnings().empty());
  EXPECT_NE(content->missions().warnings().front().find(std::to_string(kBroken)), std::string::npos);
  // The type is what stands before the last eight digits: 240000000000 splits into 2400 and
  // 00000000. It is 0 when that part is no number, as in x00000000, or when nothing stands before
  // the eight digits.
  const std::vector<std::pair<std::string, int>> types = {
      {"10100000000", 101}, {"240000000000", 2400}, {"x00000000", 0}, {"00000000", 0}, {"", 0}};
  for (const auto& [text, type] : types) EXPECT_EQ(MissionContent::ConditionType(text), type) << text;
}

}  // namespace story_api_test
}  // namespace server
