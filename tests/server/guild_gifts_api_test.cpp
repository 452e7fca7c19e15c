// The guild's gifts, tasks and shop as the server decides them: asks, donations and collections
// between members, the daily task list with its submissions and paid resets, the shelf with its
// level, price and reset rules. Each rule has an allowed and a refused member; refusals change
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/temp_dir.h"
#include "server/api/catalogue.h"
#include "server/api/seed.h"
#include "server/store/collections.h"
#include "server/store/guild_gifts.h"
#include "server/store/guild_shop.h"
#include "server/store/guild_tasks.h"
#include "server/store/missions.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Session;

// Plays a seeded guild's gift, shop and task calls against a test server and checks both the
// answers and the stored rows behind them. The fixture seeds the members, logs all five in and
// keeps their sessions by name; Call sends a request as one of them, while Gift, Owned, Money and
// Diamonds read the store directly. Each test starts again from the seed and moves the server's
// clock forward to pass a deadline. Some refusals arrive as a status and others as a wire code, so
// each check reads the one its call uses. A derived fixture repeats the setup on content where
// tulips are a collection piece.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::int64_t kRose = 100101, kTulip = 100102;

// Loaded at first use and then shared by the tests of this program, which works because the
// content is const.
const std::shared_ptr<const GameContent>& Shipped() {
  static const auto content = GameContent::Load(DefaultContentFolder());
  return content;
}

// One guild: ann asks, bob and cid give; dan is in another guild, eve in none.
constexpr const char* kMembers = R"({
  "players": [{"name": "ann", "level": 5, "diamonds": 100},
              {"name": "bob", "townName": "Bob's meadow", "level": 5, "items": [{"itemDefId": 100101, "count": 20}, {"itemDefId": 100102, "count": 2}]},
              {"name": "cid", "level": 1, "diamonds": 5, "info": [{"infoType": 5, "info": "100"}],
               "items": [{"itemDefId": 40010001, "count": 5}]},
              {"name": "dan", "items": [{"itemDefId": 100101, "count": 20}]}, {"name": "eve"}],
  "guilds": [{"name": "Tulip & Co", "chairman": "ann", "members": ["bob", "cid"], "joinType": 1},
             {"name": "Other", "chairman": "dan", "joinType": 1}]})";

class GuildGiftsApiTest : public ::testing::Test {
 protected:
  GuildGiftsApiTest() : GuildGiftsApiTest(Shipped()) {}
  // Lets a derived fixture run the same members on other content. Seeding comes before the logins,
  // so that each login finds its seeded player: bob, for one, has his 20 roses after it.
  explicit GuildGiftsApiTest(const std::shared_ptr<const GameContent>& content) {
    server_ = std::make_unique<testing::Server>(testing::Options{.gmt = kStart, .gameContent = content});
    SeedResult r = Seed(server_->store(), *content, kMembers, kStart);
    // The text is only evaluated when the check fails, so an empty refusal is not dereferenced.
    EXPECT_FALSE(r.refusal) << r.refusal->text();
    for (const char* name : {"ann", "bob", "cid", "dan", "eve"}) s_[name] = Login(name);
  }
  // An answer without a user id or token makes get throw, so a failed login ends the test at once
  // instead of leaving an empty session behind. The day change in the task test calls this again
  // to replace bob's session.
  Session Login(const std::string& name) {
    std::string t = server_->SdkToken(name);
    Json record{{"code", 0}, {"sdk_id", name}, {"fb_id", ""}, {"token", t}};
    std::string entry =
        Json::array({Json::array({"game.login", Json::array({name, "RiDir", "1001", 7, "device", record, t})})}).dump();
    Json login = test::Post(*server_, test::Package({entry}));
    return Session{login["msg"][0]["USER_ID"].get<std::int64_t>(), login["msg"][0]["TOKEN"].get<std::string>()};
  }
  // Takes the parameters by value because the caller's user id is put in front of them: an ask by
  // ann for kRose goes out as [ann's id, kRose]. The name must be one of the five logged in, since
  // looking up another would create an empty session.
  Json Call(const std::string& who, const std::string& api, Json params = Json::array()) {
    Session& s = s_[who];
    params.insert(params.begin(), s.userId);
    return test::CallFirst(*server_, api, params, s);
  }
  std::int64_t Id(const std::string& who) { return s_[who].userId; }
  // An answer without a status reads as -1, a value no case expects, so a wire error cannot pass
  // for a status.
  static int Status(const Json& msg) { return msg.value("status", -1); }
  store::GuildGift Gift(const std::string& who) {
    store::Transaction tx = server_->store().Begin();
    return store::LoadGuildGift(tx, Id(who));
  }
  // An item without a row counts as 0, the same as one that was used up.
  std::int64_t Owned(const std::string& who, std::int64_t item) {
    store::Transaction tx = server_->store().Begin();
    auto held = store::FindItem(tx, Id(who), item);
    return held ? held->count : 0;
  }
  std::int64_t Money(const std::string& who) {
    store::Transaction tx = server_->store().Begin();
    return store::CocMoney(tx, Id(who));
  }
  // The player's money field holds diamonds; guild money is kept apart and read by Money.
  std::int64_t Diamonds(const std::string& who) {
    store::Transaction tx = server_->store().Begin();
    return store::LoadPlayer(tx, Id(who))->money;
  }
  // Gives the shipped rules under the derived fixture too, whose content differs from them only in
  // the tulip's item row.
  const GuildGiftsContent& rules() { return Shipped()->guildGifts(); }

  std::unique_ptr<testing::Server> server_;
  std::map<std::string, Session> s_;
};

// Status 1 starts an ask, 20 refuses it and 17 means the caller has no guild. The order of the
// cases counts: ann's rose is refused only because her seeds are already asked for, and cid's
// refused tulip must leave cid idle for the rose that follows.
TEST_F(GuildGiftsApiTest, AnAskIsForADonationItemAtTheLevelWhileIdle) {
  struct Case {
    const char* who;
    std::int64_t item;
    int status;
  };
  const Case cases[] = {
      {"eve", kRose, 17},        // no guild
      {"ann", 200101, 1},        // a donation item at the level (seeds)
      {"ann", kRose, 20},        // the ask runs
      {"bob", 22990002, 20},     // no donation item
      {"cid", kTulip, 20},       // above cid's level too (tulips open at 2)
      {"cid", kRose, 1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Status(Call(k.who, "cocGift.ask", Json::array({k.item}))), k.status) << k.who << " " << k.item;
  EXPECT_EQ(Gift("ann").giftItemId, 200101);
  // askNum is the number of units still wanted, so right after the ask it equals the full limit.
  EXPECT_EQ(Gift("ann").askNum, rules().askLimit());
  EXPECT_EQ(Gift("bob").cdType, 0);
  // Once the ask's time has run out the cool-down runs; after it, a new ask goes.
  server_->clock().Advance(rules().stayTime());
  // The cool-down answers with the same 20 as a running ask; only the position of the clock tells
  // the two phases apart here.
  EXPECT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 20);
  server_->clock().Advance(rules().cd());
  EXPECT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 1);
}

// The cases share one ask of ann's for 10 roses and run in order: 11 is too many, 3 are given, and
// then 8 exceeds the 7 left. Status 19 refuses the member named, 22 says that member has no open
// ask, and 21 covers a bad amount as well as units the giver does not hold.
TEST_F(GuildGiftsApiTest, DonationsMoveHeldUnitsOfAnOpenAskAndPayGuildMoney) {
  ASSERT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 1);
  struct Case {
    const char* who;
    Json args;  // after the user id; a text names a member
    int status;
  };
  const Case cases[] = {
      {"eve", {"ann", 1}, 17},
      {"dan", {"ann", 1}, 19},  // another guild
      {"ann", {"ann", 1}, 19},  // the asker
      {"bob", {"cid", 1}, 22},  // cid asks for nothing
      {"bob", {"ann", 0}, 21},
      {"bob", {"ann", -2}, 21},
      {"bob", {"ann", 11}, 21},  // above the units wanted
      {"cid", {"ann", 1}, 21},   // cid holds no roses
      {"bob", {"ann", 3}, 1},
      {"bob", {"ann", 8}, 21},   // 7 are still wanted
  };
  for (const Case& k : cases) {
    Json args = Json::array();
    // User ids are known only after the logins, so the table names a member by text and the id is
    // filled in here.
    for (const Json& a : k.args) args.push_back(a.is_string() ? Json(Id(a.get<std::string>())) : a);
    EXPECT_EQ(Status(Call(k.who, "cocGift.gift", args)), k.status) << k.who << " " << k.args.dump();
  }
  EXPECT_EQ(Owned("bob", kRose), 17);
  // Three roses at 2 guild money each. The refused attempts before and after paid nothing, or this
  // would not be 6.
  EXPECT_EQ(Money("bob"), 3 * 2);
  EXPECT_EQ(Gift("bob").giftSumNum, 3);
  const store::GuildGift ann = Gift("ann");
  // The units given move from wanted to waiting: askNum drops from 10 to 7 while giftNum rises to
  // 3.
  EXPECT_EQ(ann.askNum, rules().askLimit() - 3);
  EXPECT_EQ(ann.giftNum, 3);
  ASSERT_EQ(ann.donors.size(), 1u);
  // The donor's name is stored as JSON text, hence the quotes inside the string, and it is the
  // town name from the seed, not the login name.
  EXPECT_EQ(ann.donors.begin()->second, "\"Bob's meadow\"");
  // The member list carries the gift members; the bubble tells ann once.
  Json list = Call("ann", "cocGift.getIntegratedInfoList");
  // This call reports success with 2, where the ask, gift and receive calls use 1.
  EXPECT_EQ(Status(list), 2);
  EXPECT_EQ(list["cocMemberList"][std::to_string(Id("ann"))]["giftNum"], 3);
  EXPECT_EQ(Call("ann", "game.bubble")["cocGiftBubbleState"], 1);
  EXPECT_EQ(Call("ann", "game.bubble")["cocGiftBubbleState"], 0);
  EXPECT_EQ(Status(Call("eve", "cocGift.getIntegratedInfoList")), 17);
  // The last wanted units end the ask: the cool-down starts at once.
  EXPECT_EQ(Status(Call("bob", "cocGift.gift", Json::array({Id("ann"), 7}))), 1);
  // cdType 2 is the cool-down and 0 the idle state. With 3 + 7 = 10 units given nothing is wanted
  // any more, so the next rose is refused with 22 although bob still holds ten.
  EXPECT_EQ(Gift("ann").cdType, 2);
  EXPECT_EQ(Status(Call("bob", "cocGift.gift", Json::array({Id("ann"), 1}))), 22);
}

TEST_F(GuildGiftsApiTest, WaitingUnitsAreCollectedOnceAndKeepANewAskBack) {
  ASSERT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 1);
  ASSERT_EQ(Status(Call("bob", "cocGift.gift", Json::array({Id("ann"), 4}))), 1);
  server_->clock().Advance(rules().stayTime() + rules().cd());
  // Both the ask's time and the cool-down are over, so only the uncollected roses can hold the new
  // ask back. The same ask goes through at the end, once they are collected.
  EXPECT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 20);  // four roses wait
  EXPECT_EQ(Status(Call("eve", "cocGift.receive")), 17);
  const Json received = Call("ann", "cocGift.receive");
  EXPECT_EQ(Status(received), 1);
  EXPECT_EQ(received["giftNum"], 4);  // the units granted
  // The seed names no items for ann, so she begins with the shipped starting items, the first of
  // which is taken to be the rose; the four collected come on top.
  EXPECT_EQ(Owned("ann", kRose), 4 + Shipped()->start().items.front().count);
  // With nothing left waiting a second collection is refused, and the count and the donors have
  // been cleared together.
  EXPECT_EQ(Status(Call("ann", "cocGift.receive")), 21);
  EXPECT_EQ(Gift("ann").giftNum, 0);
  EXPECT_TRUE(Gift("ann").donors.empty());
  EXPECT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kRose}))), 1);
}

TEST_F(GuildGiftsApiTest, TheShelfSellsEachGoodOnceAtTheLevelForGuildMoney) {
  EXPECT_EQ(Status(Call("eve", "shop.getCocRandomShopList")), 17);
  Json shelf = Call("cid", "shop.getCocRandomShopList");
  ASSERT_EQ(Status(shelf), 1);
  EXPECT_EQ(shelf["randomShop"]["typeId"], rules().shop()->luckyShopId);
  // The list is keyed by goods id with a sold mark as its value, so its size is the number of
  // goods on the shelf.
  EXPECT_EQ(std::int64_t(shelf["randomShop"]["itemIdList"].size()), rules().shop()->shelfCount);
  EXPECT_EQ(Call("cid", "shop.getCocRandomShopList")["randomShop"], shelf["randomShop"]);  // the same until due
  struct Case {
    std::int64_t goods;
    int code;  // -1: bought
  };
  const Case cases[] = {
      {999, codes::kCocGoodsNotOnShelf},
      {206, codes::kCocGoodsLevelTooLow},  // level 30
      {204, codes::kCocGoodsLevelTooLow},  // level 2
      {201, -1},                           // 20 of cid's 100
      {201, codes::kCocGoodsNotOnShelf},   // sold out
      {205, codes::kCocGoodsLevelTooLow},
      {202, -1},
      {203, -1},
  };
  // The rows build on each other: the second 201 is refused only because the first was bought. A
  // purchase answers with a status and a refusal with a code, so -1 in the table selects which of
  // the two is read.
  for (const Case& k : cases) {
    Json answer = Call("cid", "shop.buyCocRandomShop", Json::array({k.goods}));
    if (k.code < 0) EXPECT_EQ(Status(answer), 1) << k.goods << answer.dump();
    else EXPECT_EQ(test::Code(answer), k.code) << k.goods << answer.dump();
  }
  // The three goods bought cost 20, 15 and 5 and leave 60; the five refusals cost nothing.
  EXPECT_EQ(Money("cid"), 100 - 20 - 15 - 5);
  EXPECT_EQ(Owned("cid", 40010001), 5 + 5);  // the starting five and the five bought
  // A shelf belongs to one member and is drawn by listing it. Bob has not listed his yet, so 201
  // is not on it; after the listing below it is, and then his lack of guild money refuses the
  // purchase.
  EXPECT_EQ(test::Code(Call("bob", "shop.buyCocRandomShop", Json::array({201}))), codes::kCocGoodsNotOnShelf);
  Call("bob", "shop.getCocRandomShopList");
  EXPECT_EQ(test::Code(Call("bob", "shop.buyCocRandomShop", Json::array({201}))), codes::kCocGoodsTooDear);
  // A due shelf is drawn again: everything is for sale again.
  server_->clock().Advance(rules().shop()->intervalValue);
  // The passing of time alone puts nothing back on sale: 202, sold earlier, stays refused until
  // the next listing draws the shelf again.
  EXPECT_EQ(test::Code(Call("cid", "shop.buyCocRandomShop", Json::array({202}))), codes::kCocGoodsNotOnShelf);
  const Json redrawn = Call("cid", "shop.getCocRandomShopList");
  for (auto& [id, sold] : redrawn["randomShop"]["itemIdList"].items()) EXPECT_EQ(sold, 0) << id;
}

TEST_F(GuildGiftsApiTest, AResetDrawsANewShelfForDiamondsOr30500) {
  ASSERT_EQ(Status(Call("cid", "shop.getCocRandomShopList")), 1);
  ASSERT_EQ(Status(Call("cid", "shop.buyCocRandomShop", Json::array({201}))), 1);
  EXPECT_EQ(test::Code(Call("cid", "shop.resetCocRandomShopCount")), codes::kCocShopResetShort);  // 5 diamonds
  EXPECT_EQ(Diamonds("cid"), 5);
  // Ann has not listed a shelf in this test, yet her reset goes through, takes the price and
  // answers with a full shelf.
  Json reset = Call("ann", "shop.resetCocRandomShopCount");
  ASSERT_EQ(Status(reset), 1);
  EXPECT_EQ(Diamonds("ann"), 100 - rules().shop()->cost);
  EXPECT_EQ(std::int64_t(reset["randomShop"]["itemIdList"].size()), rules().shop()->shelfCount);
  EXPECT_EQ(Status(Call("eve", "shop.resetCocRandomShopCount")), 17);
}

// Each step needs the one before it: the list is drawn, one task is taken, its counts are filled
// in, and only then is it accepted. The first two tasks offered serve as the one taken and the one
// left alone.
TEST_F(GuildGiftsApiTest, TasksAreTakenOneAtATimeAndSubmittedWithinTheDay) {
  EXPECT_EQ(test::Code(Call("eve", "story.dailyRefCocMission", Json::array({kStart}))), codes::kNotInGuild);
  Json day = Call("bob", "story.dailyRefCocMission", Json::array({kStart}));
  // The expected counts come from the shipped table's row, so the test follows the table when its
  // numbers change.
  const GuildTaskLevelRow* row = rules().TaskLevel(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(day["cocMissionVo"]["canFinishCount"], row->completeCount);
  EXPECT_EQ(day["cocMissionVo"]["canRefCount"], row->resettingCount);
  const Json tasks = day["cocMemberVo"]["missions"];
  ASSERT_EQ(std::int64_t(tasks.size()), row->listLimit);
  EXPECT_EQ(Call("bob", "story.dailyRefCocMission", Json::array({kStart}))["cocMemberVo"]["missions"], tasks);
  // The tasks are keyed by id as text, hence the conversion. The list needs at least two entries,
  // as ids[0] and ids[1] are both used below.
  std::vector<std::int64_t> ids;
  for (auto& [id, state] : tasks.items()) ids.push_back(std::stoll(id));
  auto take = [&](std::int64_t id) { return test::Code(Call("bob", "story.takeCocMission", Json::array({id, kStart}))); };
  auto finish = [&](std::int64_t id) {
    return test::Code(Call("bob", "story.finishCocMission", Json::array({id, kStart})));
  };
  EXPECT_EQ(take(95010001), codes::kCocTaskNotOffered);
  EXPECT_EQ(take(ids[0]), 0);
  EXPECT_EQ(take(ids[1]), codes::kCocTaskOneAtATime);
  EXPECT_EQ(finish(ids[0]), codes::kCocTaskNotDone);  // nothing counted yet
  // A task that is offered but not taken cannot be given up, and the answer is the same as for one
  // that is not on the list.
  EXPECT_EQ(test::Code(Call("bob", "story.giveUpCocMission", Json::array({ids[1], kStart}))), codes::kCocTaskNotOffered);
  // The server's counts meet every condition of the taken task.
  {
    // Taking the task created this record. Its progress is JSON text keyed by condition id; each
    // count is raised to the number its condition asks for, and the text is then written back. The
    // block ends the transaction before the next call to the server.
    store::Transaction tx = server_->store().Begin();
    auto record = store::FindMission(tx, Id("bob"), ids[0]);
    ASSERT_TRUE(record);
    Json progress = Json::parse(record->progress);
    for (auto& [cond, count] : progress.items()) count = Shipped()->missions().Condition(std::stoi(cond))->count;
    record->progress = progress.dump();
    store::SaveMission(tx, *record);
    tx.Commit();
  }
  const std::int64_t moneyBefore = Money("bob");
  EXPECT_EQ(finish(ids[0]), 0);
  EXPECT_GT(Money("bob"), moneyBefore);
  // A second submission gets the same code as an unfinished task, so the reward cannot be drawn
  // twice.
  EXPECT_EQ(finish(ids[0]), codes::kCocTaskNotDone);
  Json after = Call("bob", "story.dailyRefCocMission", Json::array({kStart}));
  // A task's state turns to 1 once it is submitted, and one submission of the day is used up.
  EXPECT_EQ(after["cocMemberVo"]["missions"][std::to_string(ids[0])], 1);
  EXPECT_EQ(after["cocMemberVo"]["totalMissionNum"], 1);
  EXPECT_EQ(after["cocMissionVo"]["canFinishCount"], row->completeCount - 1);
  // Only with an allowance of one is the first submission also the last, so the refusal of a
  // further task can be checked only then.
  if (row->completeCount == 1) {
    EXPECT_EQ(take(ids[1]), codes::kCocTaskNoSubmissions);
  }
  // The next server day brings a new list with the day's counts.
  server_->clock().Advance(86400);
  s_["bob"] = Login("bob");
  // The call still sends kStart as its time, so the fresh count can only come from the server's
  // clock, now a day ahead.
  EXPECT_EQ(Call("bob", "story.dailyRefCocMission", Json::array({kStart}))["cocMissionVo"]["canFinishCount"],
            row->completeCount);
}

// The conditions are met one at a time. While submissions remain, a reset is refused to both
// members; with none left, cid's 5 diamonds fall short, and ann pays out of her 100.
TEST_F(GuildGiftsApiTest, APaidResetNeedsTheSubmissionsUsedAResetLeftAndTheDiamonds) {
  const GuildTaskLevelRow* row = rules().TaskLevel(1);
  ASSERT_NE(row, nullptr);
  for (const char* who : {"ann", "cid"}) {
    Json day = Call(who, "story.dailyRefCocMission", Json::array({kStart}));
    EXPECT_EQ(test::Code(Call(who, "story.manualRefCocMission", Json::array({kStart}))), codes::kCocTaskNoReset) << who;
    // Submissions used up (as after the day's finishes).
    store::Transaction tx = server_->store().Begin();
    // The listing call above stored this list, so it is there to load. The commit has to come
    // before the next call, which must see the count of 0.
    auto list = store::LoadGuildTasks(tx, Id(who));
    list->canFinishCount = 0;
    store::SaveGuildTasks(tx, Id(who), *list);
    tx.Commit();
  }
  EXPECT_EQ(test::Code(Call("cid", "story.manualRefCocMission", Json::array({kStart}))), codes::kNotEnoughDiamonds);
  EXPECT_EQ(Diamonds("cid"), 5);
  Json reset = Call("ann", "story.manualRefCocMission", Json::array({kStart}));
  // The reset restores the full number of submissions and uses up one of the day's resets.
  EXPECT_EQ(reset["cocMissionVo"]["canFinishCount"], row->completeCount);
  EXPECT_EQ(reset["cocMissionVo"]["canRefCount"], row->resettingCount - 1);
  EXPECT_EQ(Diamonds("ann"), 100 - rules().taskResetCost());
}

// The shipped content with tulips made a collection piece (no shipped donation item is one).
std::shared_ptr<const GameContent> TulipsCollected() {
  // Both statics are set up once, at first use. The folder must be declared before the content,
  // whose initializer copies the shipped files into it, changes the item table there and loads the
  // result; the shipped folder itself stays as it is.
  static engine::testing::TempDir copy("bm-gift-pieces");
  static const auto content = [] {
    namespace fs = std::filesystem;
    for (const char* part : {"tables", "server", "settings"})
      fs::copy(fs::path(DefaultContentFolder()) / part, fs::path(copy / part), fs::copy_options::recursive);
    const std::string items = copy / "tables/Module_item_defConfig.json";
    Json rows;
    {
      // The block closes the reader before the same file is opened for writing, which empties it.
      std::ifstream in(items);
      rows = Json::parse(in);
    }
    for (Json& row : rows)
      if (row["itemDefId"] == kTulip) {
        row["isCollection"] = true;
        row["collectionType"] = "collection";
        row["collectionRequests"] = Json::array({Json{{"entityId", "720100100102"}, {"count", 2}}});
      }
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // content is loaded from it.
    std::ofstream(items) << rows.dump();
    return GameContent::Load(copy.path());
  }();
  return content;
}

// Runs the same seed on the changed content. Ann and bob are at level 5, above the 2 at which
// tulips open, so the level cannot be what refuses them here.
class GuildGiftPiecesTest : public GuildGiftsApiTest {
 protected:
  GuildGiftPiecesTest() : GuildGiftsApiTest(TulipsCollected()) {}
  // Enters the piece by a store write, so a test can switch from refused to allowed without
  // playing through the collecting.
  void Collect(const std::string& who, std::int64_t item) {
    store::Transaction tx = server_->store().Begin();
    store::SaveCollection(tx, Id(who), {item, 1, true});
    tx.Commit();
  }
};

// A collection piece is asked for and given only by a member whose collection has it, as the
// gift window offers it; the refusals change nothing.
TEST_F(GuildGiftPiecesTest, ACollectionPieceIsAskedForAndGivenOnlyOnceCollected) {
  EXPECT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kTulip}))), 20);
  EXPECT_EQ(Gift("ann").cdType, 0) << "no ask runs";
  Collect("ann", kTulip);
  ASSERT_EQ(Status(Call("ann", "cocGift.ask", Json::array({kTulip}))), 1);
  // Taken after the ask and before bob's refused gift, so the checks below can show that the gift
  // moved neither units nor guild money.
  const std::int64_t wanted = Gift("ann").askNum, money = Money("bob");
  // Bob holds two tulips and offers one, so this 21 comes from his own collection and not from his
  // stock; that ann has collected the piece does not help him.
  EXPECT_EQ(Status(Call("bob", "cocGift.gift", Json::array({Id("ann"), 1}))), 21);
  EXPECT_EQ(Owned("bob", kTulip), 2);
  EXPECT_EQ(Gift("ann").askNum, wanted);
  EXPECT_EQ(Gift("ann").giftNum, 0);
  EXPECT_EQ(Money("bob"), money);
  Collect("bob", kTulip);
  EXPECT_EQ(Status(Call("bob", "cocGift.gift", Json::array({Id("ann"), 1}))), 1);
  EXPECT_EQ(Owned("bob", kTulip), 1);
  EXPECT_EQ(Gift("ann").giftNum, 1);
}

}  // namespace
}  // namespace server
