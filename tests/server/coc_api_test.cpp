// Guilds as the server decides them: who may act on whom, joining by rule, level, cap, limits and
// the day's wait after leaving, creation with its name rules and coins, invitations, the paged
// list, the login and bubble members, and seeded guilds. Refusals change nothing.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/guild_content.h"
#include "server/api/guild_records.h"
#include "server/api/seed.h"
#include "server/testing/server.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"
#include "server_client.h"
#include "tests/support/player_texts.h"

namespace server {
namespace {

using wire::Json;
using test::Session;

// The server's clock starts here, so times the tests expect are counted from it: a departure after
// Advance(100) must show as kStart + 100, and a message sent before the clock moves as kStart.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kRobot = 2'000'000'000;
constexpr std::int64_t kTulip = 1, kOther = 2;  // the ids the standard seed's guilds get

// Loads the shipped tables on the first call and hands out the same object afterwards, because a
// function's static is initialised once per process. The content is const, so one test cannot
// alter the rules another one reads.
const std::shared_ptr<const GameContent>& Shipped() {
  static const auto content = GameContent::Load(DefaultContentFolder());
  return content;
}

// Tulip & Co (by application): ann chairman, bob vice chairman, cid and dan members, eve has
// applied; Other (everyone may join): fay; gus is in no guild.
constexpr const char* kStandard = R"({
  "players": [{"name": "ann"}, {"name": "bob"}, {"name": "cid"}, {"name": "dan"}, {"name": "eve"},
              {"name": "fay"}, {"name": "gus", "level": 3}, {"name": "poor", "coins": 50}],
  "guilds": [{"name": "Tulip & Co", "chairman": "ann", "vice": ["bob"], "members": ["cid", "dan"],
              "joinType": 2, "requests": [{"player": "eve", "ago": 60}]},
             {"name": "Other", "chairman": "fay", "joinType": 1}]})";

// Each test runs against its own in-process server. GoogleTest builds a new fixture per test, and
// a test that works through rows from one starting point calls Fresh and seeds again itself. Calls
// go through a Session from Login, while Id and SeedFile reach straight into the server's store.
class CocApiTest : public ::testing::Test {
 protected:
  CocApiTest() { Fresh(); }

  // A new server with an empty store.
  void Fresh() {
    // The old server is destroyed before the new one is built; with the assignment alone both
    // would exist for a moment, since make_unique finishes before the old object is released.
    server_.reset();
    server_ = std::make_unique<testing::Server>(testing::Options{.gmt = kStart, .gameContent = Shipped()});
  }
  // The reference is good until the next Fresh. Fetch it anew instead of keeping it, and log in
  // again too, as ids and tokens belong to the server that gave them.
  testing::Server& server() { return *server_; }
  // Seeds at the server's own present time. The assertion sits in a helper, so on a refusal it
  // marks the test failed and leaves SeedFile, but the test body runs on with nothing seeded; look
  // at this failure first.
  void SeedFile(const std::string& text) {
    SeedResult r = Seed(server().store(), *Shipped(), text, server().clock().NowSeconds());
    ASSERT_FALSE(r.refusal) << r.refusal->text();
  }
  // The seeded player's SDK login.
  Session Login(const std::string& name) {
    // The token goes into the login twice, inside the SDK record and as the last argument. The
    // package itself is posted without a session token or index, since the answer to this call is
    // what supplies the token.
    std::string t = server().SdkToken(name);
    Json record{{"code", 0}, {"sdk_id", name}, {"fb_id", ""}, {"token", t}};
    std::string entry =
        Json::array({Json::array({"game.login", Json::array({name, "RiDir", "1001", 7, "device", record, t})})}).dump();
    Json login = test::Post(server(), test::Package({entry}));
    return Session{login["msg"][0]["USER_ID"].get<std::int64_t>(), login["msg"][0]["TOKEN"].get<std::string>()};
  }
  // Puts the session's own user id in front of the arguments: Call(gus, "coc.request", [2]) sends
  // [gus.userId, 2]. The parameters must be an array, as insert throws on other kinds of value. To
  // name another caller, use test::CallFirst directly.
  Json Call(Session& s, const std::string& api, Json params = Json::array()) {
    params.insert(params.begin(), s.userId);
    return test::CallFirst(server(), api, params, s);
  }
  // An answer without a status member gives -1, which no test expects, so an error answer cannot
  // pass for a status. Refusals that come as error codes are read with test::Code instead.
  static int Status(const Json& msg) { return msg.value("status", -1); }
  Json Members(Session& s) { return Call(s, "coc.memberList"); }
  Json Init(Session& s) { return Call(s, "game.init"); }
  // Looks the name up through the seed's own table of names in a transaction that is not
  // committed. An unknown name gives -1, which the seed test uses to show that no player was
  // written.
  std::int64_t Id(const std::string& name) {
    store::Transaction tx = server().store().Begin();
    SeedContext seed(tx, *Shipped(), 0);
    return seed.PlayerId(name).value_or(-1);
  }
  // The arguments with every text naming a seeded player replaced by that player's id.
  Json Ids(const Json& args) {
    // Numbers pass through unchanged, so the settings [2, 3, 5, 3] stay as they are while ["eve"]
    // becomes her id. A misspelt name would turn into -1 and be sent like that.
    Json out = Json::array();
    for (const Json& a : args) out.push_back(a.is_string() ? Json(Id(a.get<std::string>())) : a);
    return out;
  }
  // Everything of both standard guilds as their members see it.
  Json Snapshot() {
    // One plain member of each guild and the guildless gus are enough to see members,
    // applications, settings and gus's invitations. An invitation to somebody else would not show
    // here, so a new case that invites another player needs a wider snapshot.
    Session dan = Login("dan"), fay = Login("fay"), gus = Login("gus");
    return Json::array({Members(dan), Members(fay), Call(gus, "coc.getInviteList")});
  }

  std::unique_ptr<testing::Server> server_;
};

// Status 1 means accepted. The table pairs what a rank may do with what it may not: bob as vice
// chairman removes cid but not ann, and ann as chairman must hand over or dissolve, because her
// exit is refused with 6.
TEST_F(CocApiTest, MemberOperationsFollowTheRightsOnTheServer) {
  struct Case {
    const char* actor;
    const char* api;
    Json args;  // after the user id; a text names a seeded player
    int status;
  };
  // An accepted save must alter the snapshot, so at least one of these values has to differ from
  // what the seed gave the guild. If the seed's settings change, check these as well.
  const Json settings = Json::array({2, 3, 5, 3});
  // Braces around one text build a one-element array, while the empty braces build a null value;
  // looping over null runs zero times, so Ids still returns an empty array for calls without
  // arguments. Note that eve, who is in no guild, gets 17 from most calls but 6 from coc.invite.
  const Case cases[] = {
      {"bob", "coc.remove", {"ann"}, 6},
      {"cid", "coc.remove", {"dan"}, 6},
      {"bob", "coc.remove", {"cid"}, 1},
      {"ann", "coc.remove", {"bob"}, 1},
      {"ann", "coc.remove", {"fay"}, 19},
      {"eve", "coc.remove", {"cid"}, 17},
      {"bob", "coc.authorizeViceChairman", {"cid"}, 6},
      {"ann", "coc.authorizeViceChairman", {"bob"}, 14},
      {"ann", "coc.authorizeViceChairman", {"cid"}, 1},
      {"ann", "coc.authorizeViceChairman", {"fay"}, 6},
      {"eve", "coc.authorizeViceChairman", {"cid"}, 17},
      {"ann", "coc.authorizeMember", {"cid"}, 6},
      {"bob", "coc.authorizeMember", {"bob"}, 6},
      {"ann", "coc.authorizeMember", {"bob"}, 1},
      {"bob", "coc.authorizeChairman", {"cid"}, 6},
      {"ann", "coc.authorizeChairman", {"ann"}, 6},
      {"ann", "coc.authorizeChairman", {"bob"}, 1},
      {"cid", "coc.confirm", {"eve"}, 6},
      {"bob", "coc.confirm", {"eve"}, 1},
      {"ann", "coc.confirm", {"gus"}, 12},
      {"cid", "coc.refuse", {"eve"}, 6},
      {"ann", "coc.refuse", {"eve"}, 1},
      {"cid", "coc.saveOperate", settings, 6},
      {"bob", "coc.saveOperate", settings, 1},
      {"eve", "coc.saveOperate", settings, 17},
      {"cid", "coc.invite", {"gus"}, 6},
      {"bob", "coc.invite", {"gus"}, 1},
      {"ann", "coc.invite", {"fay"}, 2},
      {"eve", "coc.invite", {"gus"}, 6},
      {"ann", "coc.exit", {}, 6},
      {"cid", "coc.exit", {}, 1},
      {"eve", "coc.exit", {}, 17},
      {"bob", "coc.dissolution", {}, 6},
      {"eve", "coc.dissolution", {}, 17},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.actor) + " " + k.api + " " + k.args.dump());
    // A new server per row, so that an accepted row, such as bob removing cid, does not change
    // what the next row starts from. The rows can therefore stand in any order.
    Fresh();
    SeedFile(kStandard);
    const Json before = Snapshot();
    Session actor = Login(k.actor);
    // The names are resolved here and not in the table because the ids exist only once this row's
    // server has been seeded.
    Json answer = Call(actor, k.api, Ids(k.args));
    EXPECT_EQ(Status(answer), k.status) << answer.dump();
    // The second branch guards the first: if an accepted operation left the snapshot the same, the
    // snapshot would be blind to it, and equality after a refusal would prove nothing.
    if (k.status != 1) EXPECT_EQ(Snapshot(), before) << "a refusal changes nothing";
    else EXPECT_NE(Snapshot(), before);
  }
}

TEST_F(CocApiTest, EveryCallActsForTheSessionsUserOnly) {
  SeedFile(kStandard);
  Session ann = Login("ann"), bob = Login("bob");
  const Json before = Snapshot();
  // The same five arguments are sent to calls that take quite different ones. The expected answer
  // is still kNotTheCaller, so the caller has to be compared with the session before the other
  // arguments can lead to a different refusal.
  for (const char* api :
       {"coc.check", "coc.memberList", "coc.recommendedList", "coc.requestedList", "coc.search", "coc.request",
        "coc.cancelRequest", "coc.create", "coc.exit", "coc.dissolution", "coc.saveOperate", "coc.confirm",
        "coc.refuse", "coc.authorizeChairman", "coc.authorizeViceChairman", "coc.authorizeMember", "coc.remove",
        "coc.invite", "coc.getInviteList", "coc.confirmInvite", "coc.cancelInvite", "chat.getCocChatList",
        "chat.sendCocChat", "chat.sendCocSystemChat"}) {
    SCOPED_TRACE(api);
    // Bob's session names ann as the caller.
    EXPECT_EQ(test::Code(test::CallFirst(server(), api, Json::array({ann.userId, bob.userId, 1, 1, 1}), bob)),
              codes::kNotTheCaller);
  }
  EXPECT_EQ(Snapshot(), before);
  // Settings outside the tables are refused for the chairman too.
  for (const Json& bad : {Json::array({99, 2, 1, 1}), Json::array({1, 4, 1, 1}), Json::array({1, 2, -1, 1}),
                          Json::array({1, 2, 1000, 1}), Json::array({1, 2, 1, 0}), Json::array({1, 2, 1})}) {
    // Each list has one value out of range, except the last, which is one value short. Either code
    // is accepted, since the test cares that the settings are refused and not which check catches
    // them.
    Session chairman = Login("ann");
    const int code = test::Code(Call(chairman, "coc.saveOperate", bad));
    EXPECT_TRUE(code == codes::kGuildSettingInvalid || code == codes::kBadParameter) << bad.dump() << " " << code;
  }
  // A list such as [1, 2, -1, 1] is bad in its third place only, so this also shows that the
  // values around the bad one were not stored.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CocApiTest, SuccessfulOperationsChangeRightsAndMembers) {
  SeedFile(kStandard);
  Session ann = Login("ann"), bob = Login("bob");
  // Reads the guild anew through ann on each use. That works to the end of the test because she
  // stays a member throughout, first as chairman, then as a plain member and at last as vice
  // chairman.
  auto guild = [&] { return Members(ann); };
  ASSERT_EQ(Status(Call(ann, "coc.authorizeViceChairman", Json::array({Id("cid")}))), 1);
  // The list travels as a text that holds a JSON array, hence the dump: ids 2 and 3 would be
  // expected as the text [2,3]. The order counts too, with the seeded bob ahead of the newly
  // appointed cid.
  EXPECT_EQ(guild()["cocInfo"]["viceChairmanUserIdList"], Json::array({Id("bob"), Id("cid")}).dump());
  ASSERT_EQ(Status(Call(bob, "coc.confirm", Json::array({Id("eve")}))), 1);
  Json g = guild();
  EXPECT_TRUE(g["memberList"].contains(std::to_string(Id("eve"))));
  EXPECT_TRUE(g["requestedList"].empty());
  // The chairman counts as a member: ann, bob, cid and dan were seeded, and eve makes five.
  EXPECT_EQ(g["cocInfo"]["memberCount"], 5);
  // Handing over: the new chairman leaves the vice chairmen, the old one is a plain member.
  ASSERT_EQ(Status(Call(ann, "coc.authorizeChairman", Json::array({Id("cid")}))), 1);
  g = guild();
  EXPECT_EQ(g["cocInfo"]["chairmanUserId"], Id("cid"));
  EXPECT_EQ(g["cocInfo"]["viceChairmanUserIdList"], Json::array({Id("bob")}).dump());
  // The session dates from ann's time as chairman and still gets 6, so rights must come from the
  // guild as it is now and not from what held at login.
  EXPECT_EQ(Status(Call(ann, "coc.remove", Json::array({Id("dan")}))), 6) << "ann is a member now";
  // The vice chairmen's cap.
  Session cid = Login("cid");
  // After the handover only bob is left on the list. Adding ann and dan makes three, and eve as
  // the fourth is refused with 13.
  for (const char* name : {"ann", "dan"}) ASSERT_EQ(Status(Call(cid, "coc.authorizeViceChairman", Json::array({Id(name)}))), 1);
  EXPECT_EQ(Status(Call(cid, "coc.authorizeViceChairman", Json::array({Id("eve")}))), 13);
  // Removing a vice chairman takes the id off the list too.
  ASSERT_EQ(Status(Call(cid, "coc.remove", Json::array({Id("bob")}))), 1);
  g = guild();
  EXPECT_EQ(g["cocInfo"]["viceChairmanUserIdList"], Json::array({Id("ann"), Id("dan")}).dump());
  EXPECT_FALSE(g["memberList"].contains(std::to_string(Id("bob"))));
  EXPECT_EQ(Status(Members(bob)), 17);
}

TEST_F(CocApiTest, RequestsFollowJoinRuleLevelCapLimitsAndTheWait) {
  // Guild ids follow the order of the rows: Open 1, Apply 2, Closed 3, High 4, Full 5. Full has
  // its chairman and nine members, which makes the ten that the shipped table allows at level 1.
  SeedFile(R"({"players": [{"name": "ann"}, {"name": "bob"}, {"name": "cid", "level": 9}, {"name": "lead"},
                           {"name": "m1"}, {"name": "m2"}, {"name": "m3"}, {"name": "m4"}, {"name": "m5"},
                           {"name": "m6"}, {"name": "m7"}, {"name": "m8"}, {"name": "m9"},
                           {"name": "i"}, {"name": "e"}, {"name": "high"}, {"name": "full"}, {"name": "lead3", "level": 3}],
    "guilds": [{"name": "Open", "chairman": "i", "joinType": 1},
               {"name": "Apply", "chairman": "e", "joinType": 2},
               {"name": "Closed", "chairman": "ann", "joinType": 3},
               {"name": "High", "chairman": "high", "joinType": 2, "joinLevel": 5},
               {"name": "Full", "chairman": "full", "joinType": 1,
                "members": ["m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"]}]})");
  Session bob = Login("bob"), cid = Login("cid");
  struct Case {
    const char* guild;
    std::int64_t id;
    int status;
  };
  // The rows build on one another and must keep their order. Applying to 2 leaves a pending
  // application, so the repeat gives 11; guild 1 takes bob in at once with 18, and after that the
  // request to 2 gives 2 instead of 11.
  const Case cases[] = {
      {"unknown", 999, 9}, {"negative", -4, 9}, {"by invitation", 3, 30}, {"level too low", 4, 7},
      {"full", 5, 4},      {"by application", 2, 1}, {"applied already", 2, 11}, {"everyone", 1, 18},
      {"now in a guild", 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.guild);
    Json answer = Call(bob, "coc.request", Json::array({k.id}));
    EXPECT_EQ(Status(answer), k.status) << answer.dump();
    // Bob has not left a guild yet, and -1 stands for that in accepted and refused answers alike.
    EXPECT_EQ(answer["lastQuitTime"], -1);
  }
  EXPECT_EQ(Status(Members(bob)), 1);
  EXPECT_EQ(Members(bob)["cocInfo"]["cocId"], 1);
  // An id beyond 32 bits is a bad parameter, unlike 999 or -4, which are merely unknown guilds
  // with status 9. The shift starts from a 64-bit one because shifting a plain int by 40 is
  // undefined.
  EXPECT_EQ(test::Code(Call(bob, "coc.request", Json::array({std::int64_t{1} << 40}))), codes::kBadParameter);
  // Joining drops the other applications.
  Session e = Login("e");
  EXPECT_TRUE(Members(e)["requestedList"].empty());
  // A higher player passes the level; a full guild is refused on confirm and invite too.
  EXPECT_EQ(Status(Call(cid, "coc.request", Json::array({4}))), 1);
  Session full = Login("full");
  // Lead3 has level 3, the level at which gus can be invited in the other tests. The refusal thus
  // comes from the full guild (4) and not from the invited player's level (7).
  EXPECT_EQ(Status(Call(full, "coc.invite", Json::array({Id("lead3")}))), 4);

  // Leaving starts a day's wait for requests and creation, shown from the departure.
  server().clock().Advance(100);
  ASSERT_EQ(Status(Call(bob, "coc.exit")), 1);
  const std::int64_t left = kStart + 100;
  Json again = Call(bob, "coc.request", Json::array({2}));
  EXPECT_EQ(Status(again), 5);
  EXPECT_EQ(again["lastQuitTime"], left);
  EXPECT_EQ(Status(Call(bob, "coc.create", Json::array({"Later"}))), 5);
  Session i = Login("i");
  // The wait binds the invited player as well: even the guild bob has just left cannot call him
  // back early.
  EXPECT_EQ(Status(Call(i, "coc.invite", Json::array({Id("bob")}))), 5);
  // Now 86399 seconds have passed since the departure and the request is still refused. One second
  // later, at exactly 86400, it is accepted, so the wait ends on the full day and not after it.
  server().clock().Advance(kDay - 1);
  bob = Login("bob");  // a session lasts a day
  EXPECT_EQ(Status(Call(bob, "coc.request", Json::array({2}))), 5);
  server().clock().Advance(1);
  EXPECT_EQ(Status(Call(bob, "coc.request", Json::array({2}))), 1);
  // Applications expire after a day: the list drops them and confirming finds none.
  e = Login("e");
  EXPECT_EQ(Members(e)["requestedList"].size(), 1u);
  // The application was made at this very clock reading, so it is now exactly one day old and
  // already counts as expired. Confirming it gives 12, the same as for a player who did not apply.
  server().clock().Advance(kDay);
  e = Login("e");
  EXPECT_TRUE(Members(e)["requestedList"].empty());
  EXPECT_EQ(Status(Call(e, "coc.confirm", Json::array({Id("bob")}))), 12);
}

// Two limits are tested apart: fifty applications waiting at one guild and five pending for one
// player. Guild 1 is filled by the seed with p0 to p49, which leaves p50 as the applicant it turns
// away.
TEST_F(CocApiTest, ApplicationLimitsOfPlayerAndGuild) {
  Json players = Json::array(), guilds = Json::array(), requests = Json::array();
  for (int n = 0; n < 6; ++n) {
    players.push_back({{"name", "c" + std::to_string(n)}});
    guilds.push_back({{"name", "G" + std::to_string(n)}, {"chairman", "c" + std::to_string(n)}, {"joinType", 2}});
  }
  for (int n = 0; n < 51; ++n) players.push_back({{"name", "p" + std::to_string(n)}});
  for (int n = 0; n < 50; ++n) requests.push_back({{"player", "p" + std::to_string(n)}});
  guilds[0]["requests"] = requests;
  SeedFile(Json{{"players", players}, {"guilds", guilds}}.dump());
  Session last = Login("p50");
  EXPECT_EQ(Status(Call(last, "coc.request", Json::array({1}))), 15) << "the guild's applications are at their limit";
  // Five applications succeed after the refusal by guild 1, so a refused one does not use up any
  // of the player's five places.
  for (int id = 2; id <= 6; ++id) ASSERT_EQ(Status(Call(last, "coc.request", Json::array({id}))), 1);
  Session p0 = Login("p0");
  // The seeded application to guild 1 counts as p0's first, so these four make five and guild 6 is
  // refused with 10. Cancelling the one to guild 3 frees a place, and guild 6 then accepts.
  for (int id = 2; id <= 5; ++id) ASSERT_EQ(Status(Call(p0, "coc.request", Json::array({id}))), 1);
  EXPECT_EQ(Status(Call(p0, "coc.request", Json::array({6}))), 10) << "five pending applications already";
  ASSERT_EQ(Call(p0, "coc.cancelRequest", Json::array({3}))["cocId"], 3);
  EXPECT_EQ(Status(Call(p0, "coc.request", Json::array({6}))), 1);
  Json requested = Call(p0, "coc.requestedList")["requestedCocList"];
  std::set<std::string> ids;
  for (auto it = requested.begin(); it != requested.end(); ++it) ids.insert(it.key());
  EXPECT_EQ(ids, (std::set<std::string>{"1", "2", "4", "5", "6"}));
}

TEST_F(CocApiTest, CreateChecksTheNameAndTakesTheCoinsOnce) {
  SeedFile(kStandard);
  Session gus = Login("gus");
  struct Case {
    const char* what;
    std::string encoded;
    int code;  // 0: accepted
  };
  // Blanks at the ends are dropped before the checks: " 0 " is judged as "0", and a name of blanks
  // alone is empty. The length is in bytes, so six letters of three bytes make 18 and exceed the
  // limit of 16. A tab is harmless at the end but blocked inside.
  const Case cases[] = {
      {"empty", "", codes::kGuildNameEmpty},
      {"blanks", "%20%20%09", codes::kGuildNameEmpty},
      {"zero", "%200%20", codes::kGuildNameBlocked},
      {"quote", "a%22b", codes::kGuildNameBlocked},
      {"backslash", "a%5Cu0041", codes::kGuildNameBlocked},
      {"tab inside", "a%09b", codes::kGuildNameBlocked},
      {"line break", "a%0Ab", codes::kGuildNameBlocked},
      {"NUL", "a%00b", codes::kGuildNameBlocked},
      {"C1 control", "a%C2%9Bb", codes::kGuildNameBlocked},
      {"right-to-left override", "a%E2%80%AEb", codes::kGuildNameBlocked},
      {"isolate", "a%E2%81%A8b", codes::kGuildNameBlocked},
      {"name-list word", "The%20ADMIN%20club", codes::kGuildNameBlocked},
      {"17 bytes", std::string(17, 'x'), codes::kGuildNameTooLong},
      {"6 three-byte letters", "%E8%8A%B1%E8%8A%B1%E8%8A%B1%E8%8A%B1%E8%8A%B1%E8%8A%B1", codes::kGuildNameTooLong},
      {"10,000 bytes", std::string(10000, 'y'), codes::kGuildNameTooLong},
      {"bad UTF-8", "a%FFb", codes::kGuildNameInvalid},
      {"stray percent", "a%2", codes::kGuildNameInvalid},
  };
  // The rows can share one player because refusals leave gus without a guild and with his coins,
  // as the check on the coins after the loop confirms.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Json answer = Call(gus, "coc.create", Json::array({k.encoded}));
    EXPECT_EQ(test::Code(answer), k.code) << answer.dump();
  }
  // Decoded, this is "tulip & CO", which differs from the seeded "Tulip & Co" in case alone. A
  // taken name is answered with a status, unlike the malformed names above, which get error codes.
  EXPECT_EQ(Status(Call(gus, "coc.create", Json::array({"tulip%20%26%20CO"}))), 3) << "names are unique without case";
  Session poor = Login("poor");
  EXPECT_EQ(test::Code(Call(poor, "coc.create", Json::array({"Poor"}))), codes::kNotEnoughCoins);
  EXPECT_EQ(Init(gus)["profile"]["token"], 500) << "refusals take no coins";

  // Sent twice under one package index, the creation is answered the same and charged once.
  std::string entry = Json::array({Json::array({"coc.create", Json::array({gus.userId, "%20Rose%20Club%20"})})}).dump();
  // Posted by hand so that the index stays put between the two sends; it moves on after the
  // second, ready for the next call. With a new index the second post would be a fresh request and
  // get 2, as "Second" does below.
  Json first = test::Post(server(), test::Package({entry}, gus.token, gus.pkgIndex));
  Json second = test::Post(server(), test::Package({entry}, gus.token, gus.pkgIndex++));
  EXPECT_EQ(first["msg"], second["msg"]);
  ASSERT_EQ(Status(first["msg"][0]), 1) << first.dump();
  const std::int64_t id = first["msg"][0]["cocId"];
  Json town = Init(gus);
  EXPECT_EQ(town["profile"]["token"], 500 - Shipped()->guild().createGold());
  // The blanks around the name were trimmed before it was stored, and names reach the client
  // wrapped in quotes.
  EXPECT_EQ(town["cocInfo"]["name"], "\"Rose Club\"");
  EXPECT_EQ(town["cocInfo"]["chairmanUserId"], gus.userId);
  EXPECT_EQ(town["cocInfo"]["joinType"], Shipped()->guild().initJoinType());
  EXPECT_EQ(town["profileInfoList"]["40"]["info"], "\"" + std::to_string(id) + "\"");
  EXPECT_EQ(Status(Call(gus, "coc.create", Json::array({"Second"}))), 2);
  EXPECT_EQ(Init(gus)["profile"]["token"], 500 - Shipped()->guild().createGold());
}

// Guild names count from 0 and ids from 1, so "Guild 44" has id 45. An offset at the end of the
// list is no error: it gives status 1 and an empty page.
TEST_F(CocApiTest, RecommendedListPagesByOffsetWithTheAppliedGuildsFirst) {
  Json players = Json::array(), guilds = Json::array();
  for (int n = 0; n < 60; ++n) {
    players.push_back({{"name", "c" + std::to_string(n)}});
    guilds.push_back({{"name", "Guild " + std::to_string(n)}, {"chairman", "c" + std::to_string(n)}, {"joinType", 2}});
  }
  players.push_back({{"name", "dora"}});
  SeedFile(Json{{"players", players}, {"guilds", guilds}}.dump());
  Session dora = Login("dora");
  std::vector<std::string> seen;
  for (int offset : {0, 20, 40, 60}) {
    Json page = Call(dora, "coc.recommendedList", Json::array({offset, 20}));
    ASSERT_EQ(Status(page), 1);
    EXPECT_EQ(page["recommendedList"].size(), offset < 60 ? 20u : 0u);
    for (auto it = page["recommendedList"].begin(); it != page["recommendedList"].end(); ++it) seen.push_back(it.key());
  }
  // Three pages of twenty give sixty keys; sixty different ones mean that no guild was repeated or
  // skipped at a page border.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 60u);
  // After applying to guild 45 it leads the first page, listed as applied, and the order holds.
  ASSERT_EQ(Status(Call(dora, "coc.request", Json::array({45}))), 1);
  Json first = Call(dora, "coc.recommendedList", Json::array({0, 20}));
  // Looks at the order within the page, so Json has to keep object members in the order received.
  // Sorted by key, a guild such as "1" would come ahead of "45".
  EXPECT_EQ(first["recommendedList"].begin().key(), "45");
  EXPECT_EQ(first["requestedCocList"].size(), 1u);
  EXPECT_EQ(first["requestedCocList"]["45"]["name"], "\"Guild 44\"");
  seen.clear();
  for (int offset : {0, 20, 40}) {
    const Json page = Call(dora, "coc.recommendedList", Json::array({offset, 20}))["recommendedList"];
    for (auto it = page.begin(); it != page.end(); ++it) seen.push_back(it.key());
  }
  // Guild 45 moved to the front, so it must be missing from its old place; otherwise a later page
  // would repeat it and push another guild out.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 60u);
  EXPECT_TRUE(Call(dora, "coc.recommendedList", Json::array({20, 20}))["requestedCocList"].empty());
  // A member's own guild is left out.
  Session c0 = Login("c0");
  Json mine = Call(c0, "coc.recommendedList", Json::array({0, 50}));
  EXPECT_EQ(Status(mine), 2) << "a member is told so, and still gets the list";
  EXPECT_EQ(Status(Call(c0, "coc.requestedList")), 2);
  EXPECT_EQ(Status(Call(dora, "coc.requestedList")), 1);
  EXPECT_FALSE(mine["recommendedList"].contains("1"));
  // Without c0's own guild 59 remain, more than the fifty asked for, so the page is still full.
  EXPECT_EQ(mine["recommendedList"].size(), 50u);
  for (const Json& bad : {Json::array({-1, 20}), Json::array({0, 0}), Json::array({"0", 20})})
    EXPECT_EQ(test::Code(Call(dora, "coc.recommendedList", bad)), codes::kBadParameter) << bad.dump();
  // The search finds a guild by id, its own included.
  EXPECT_EQ(Call(c0, "coc.search", Json::array({1}))["cocInfo"]["name"], "\"Guild 0\"");
  EXPECT_EQ(Status(Call(c0, "coc.search", Json::array({61}))), 9);
}

// Gus holds invitations from two guilds at once, which lets the test decline one and accept the
// other. Accepting takes him straight into Tulip & Co although that guild otherwise admits by
// application.
TEST_F(CocApiTest, InvitationsRaiseTheBubbleOnceAndJoinOnConfirm) {
  SeedFile(kStandard);
  Session ann = Login("ann"), fay = Login("fay"), gus = Login("gus");
  ASSERT_EQ(Status(Call(ann, "coc.invite", Json::array({gus.userId}))), 1);
  ASSERT_EQ(Status(Call(fay, "coc.invite", Json::array({gus.userId}))), 1);
  EXPECT_EQ(test::Code(Call(ann, "coc.invite", Json::array({kRobot}))), codes::kGuildPlayerUnknown);
  // A player below the level that opens invitations is not invited (the invited one's level).
  Session poor = Login("poor");
  EXPECT_EQ(Status(Call(ann, "coc.invite", Json::array({poor.userId}))), 7);
  EXPECT_EQ(Call(poor, "game.bubble")["cocInviteBubbleState"], 0);
  EXPECT_TRUE(Call(poor, "coc.getInviteList")["inviteList"].empty());
  EXPECT_EQ(test::Code(Call(ann, "coc.invite", Json::array({123456}))), codes::kGuildPlayerUnknown);
  EXPECT_EQ(Call(gus, "game.bubble")["cocInviteBubbleState"], 1);
  // Reading the bubble clears it, and two invitations raised it just once. The invitations
  // themselves stay, as the list fetched next still has both.
  EXPECT_EQ(Call(gus, "game.bubble")["cocInviteBubbleState"], 0);
  Json list = Call(gus, "coc.getInviteList")["inviteList"];
  ASSERT_EQ(list.size(), 2u);
  const std::string annTown = Init(ann)["townName"];
  EXPECT_EQ(list["1"],
            (Json{{"cocId", 1}, {"cocName", "\"Tulip & Co\""}, {"userId", ann.userId}, {"userName", annTown}}));
  ASSERT_EQ(Status(Call(gus, "coc.cancelInvite", Json::array({kOther}))), 1);
  // A declined invitation is gone and gives 17, as does one already used further down. A guild
  // that does not exist is told apart from these with 9.
  EXPECT_EQ(Status(Call(gus, "coc.confirmInvite", Json::array({kOther}))), 17);
  EXPECT_EQ(Status(Call(gus, "coc.confirmInvite", Json::array({77}))), 9);
  ASSERT_EQ(Status(Call(gus, "coc.confirmInvite", Json::array({kTulip}))), 1);
  EXPECT_TRUE(Members(ann)["memberList"].contains(std::to_string(gus.userId)));
  EXPECT_TRUE(Call(gus, "coc.getInviteList")["inviteList"].empty());
  EXPECT_EQ(Status(Call(gus, "coc.confirmInvite", Json::array({kTulip}))), 17);
}

TEST_F(CocApiTest, LoginBubbleAndVisitShowTheGuildUntilRemoval) {
  SeedFile(kStandard);
  Session ann = Login("ann"), cid = Login("cid"), gus = Login("gus");
  Json town = Init(cid);
  EXPECT_EQ(town["cocInfo"]["cocId"], kTulip);
  EXPECT_EQ(town["cocInfo"]["name"], "\"Tulip & Co\"");
  // Ann, bob, cid and dan; eve's pending application does not count.
  EXPECT_EQ(town["cocInfo"]["memberCount"], 4);
  EXPECT_EQ(town["cocInfo"]["level"], 1);
  EXPECT_EQ(town["profileInfoList"]["40"]["info"], "\"1\"");
  EXPECT_EQ(Call(cid, "game.bubble")["cocId"], kTulip);
  Json visited = Call(gus, "visit.init", Json::array({cid.userId, 0}));
  EXPECT_EQ(visited["cocInfo"]["cocId"], kTulip);
  EXPECT_EQ(visited["profileInfoList"]["40"]["info"], "\"1\"");
  // Outside a guild cocInfo is null, and entry 40 is absent altogether instead of being present
  // with an empty value.
  EXPECT_TRUE(Init(gus)["cocInfo"].is_null());
  EXPECT_FALSE(Init(gus)["profileInfoList"].contains("40"));

  ASSERT_EQ(Status(Call(ann, "coc.remove", Json::array({cid.userId}))), 1);
  // Cid's session goes on after the removal, and the bubble reports -1 as guild id, so a player
  // who is online learns of it without a new login.
  EXPECT_EQ(Call(cid, "game.bubble")["cocId"], -1);
  EXPECT_TRUE(Init(cid)["cocInfo"].is_null());
  Json again = Call(cid, "coc.request", Json::array({kTulip}));
  EXPECT_EQ(Status(again), 5) << "removal starts the wait too";
  // The clock has not moved in this test, so the removal falls on kStart.
  EXPECT_EQ(again["lastQuitTime"], kStart);
  // Dissolving empties the guild for everybody.
  ASSERT_EQ(Status(Call(ann, "coc.dissolution")), 1);
  Session dan = Login("dan");
  EXPECT_EQ(Status(Members(dan)), 17);
  EXPECT_EQ(Status(Call(dan, "coc.search", Json::array({kTulip}))), 9);
  EXPECT_EQ(Status(Call(dan, "coc.request", Json::array({kOther}))), 18) << "members of a dissolved guild need not wait";
}

TEST_F(CocApiTest, SeedRowsAreCheckedWhole) {
  struct Case {
    const char* what;
    const char* guilds;
    const char* reason;
  };
  // Each row spoils a single thing. Names are compared without case ("A" and "a" clash), and a
  // member name the seed does not know, such as jointype for joinType, is refused instead of being
  // ignored.
  const Case cases[] = {
      {"no chairman", R"([{"name": "A"}])", "chairman"},
      {"unknown player", R"([{"name": "A", "chairman": "zed"}])", "no player zed"},
      {"banned name", R"([{"name": "admin", "chairman": "ann"}])", "not a guild name"},
      {"name twice", R"([{"name": "A", "chairman": "ann"}, {"name": "a", "chairman": "bob"}])", "already"},
      {"two guilds", R"([{"name": "A", "chairman": "ann"}, {"name": "B", "chairman": "ann"}])", "in a guild"},
      {"bad logo", R"([{"name": "A", "chairman": "ann", "logo": 99}])", "logo"},
      {"misspelt member", R"([{"name": "A", "chairman": "ann", "jointype": 1}])", "jointype"},
      {"applicant inside", R"([{"name": "A", "chairman": "ann", "requests": [{"player": "ann"}]}])", "applicant"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Fresh();
    std::string text = std::string(R"({"players": [{"name": "ann"}, {"name": "bob"}], "guilds": )") + k.guilds + "}";
    // Calls Seed directly because SeedFile treats a refusal as a failure, whereas here the refusal
    // is the expected result.
    SeedResult r = Seed(server().store(), *Shipped(), text, kStart);
    ASSERT_TRUE(r.refusal);
    EXPECT_NE(r.refusal->text().find(k.reason), std::string::npos) << r.refusal->text();
    // The players in the text are valid by themselves, yet ann must be missing: one bad guild row
    // keeps the whole seed out of the store.
    EXPECT_EQ(Id("ann"), -1) << "nothing is written";
  }
  // Added experience climbs levels by the table, several at once, and stops at the 32-bit limit.
  {
    Fresh();
    SeedFile(R"({"players": [{"name": "ann"}], "guilds": [{"name": "Young", "chairman": "ann"}]})");
    struct Step {
      std::int64_t add, exp, level;
    };
    // The steps add up on one guild: 499 is one short of level 2, 500 reaches it, and 5100 jumps
    // from 2 to 5. Adding 2147483647 to 5100 would pass the 32-bit limit, so the sum stops there
    // at level 10, and five more change nothing.
    const Step steps[] = {{499, 499, 1}, {1, 500, 2}, {4600, 5100, 5}, {2147483647, 2147483647, 10}, {5, 2147483647, 10}};
    for (const Step& k : steps) {
      store::Transaction tx = server().store().Begin();
      AddGuildExp(tx, Shipped()->guild(), kTulip, k.add);
      auto g = store::LoadGuild(tx, kTulip);
      // Commits so that the next step starts from this sum; the guild was loaded before, inside
      // the same transaction, and already shows the addition.
      tx.Commit();
      EXPECT_EQ(g->exp, k.exp);
      EXPECT_EQ(g->level, k.level);
    }
  }
  // Experience sets the level by the level table.
  Fresh();
  SeedFile(R"({"players": [{"name": "ann"}], "guilds": [{"name": "Old", "chairman": "ann", "exp": 5200}]})");
  Session ann = Login("ann");
  EXPECT_EQ(Init(ann)["cocInfo"]["level"], Shipped()->guild().LevelAfter(1, 5200));
  // The literal is checked beside the computed level because the seed may use the same table
  // function; a mistake common to both would slip through the line above.
  EXPECT_EQ(Init(ann)["cocInfo"]["level"], 5);
}

// The chat text as the board sends it: wrapped in quotes, percent-encoded.
std::string ChatText(const std::string& text) { return wire::PercentEncode("\"" + text + "\""); }

TEST_F(CocApiTest, ChatReachesTheGuildWithinItsLimits) {
  SeedFile(kStandard);
  Session bob = Login("bob"), cid = Login("cid"), dan = Login("dan");
  const GuildContent& rules = Shipped()->guild();
  ASSERT_EQ(test::Code(Call(bob, "chat.sendCocChat", Json::array({ChatText("Hello [ff0000]all")}))), 0);
  EXPECT_EQ(Call(dan, "game.bubble")["cocChatBubbleState"], 1);
  Json board = Call(cid, "chat.getCocChatList", Json::array({0, 30}));
  ASSERT_EQ(board["cocChatList"].size(), 1u) << board.dump();
  const Json& m = *board["cocChatList"].begin();
  EXPECT_EQ(m["content"], "\"Hello [ff0000]all\"");
  EXPECT_EQ(m["senderId"], bob.userId);
  EXPECT_EQ(m["cocId"], kTulip);
  EXPECT_EQ(m["createTime"], kStart);
  EXPECT_EQ(m["name"], Init(bob)["townName"]);
  EXPECT_EQ(board["cocInfo"]["cocId"], kTulip);
  // Cid's fetch above did not clear dan's bubble; it takes his own, so what has been read is kept
  // per member.
  Call(dan, "chat.getCocChatList", Json::array({0, 30}));
  EXPECT_EQ(Call(dan, "game.bubble")["cocChatBubbleState"], 0) << "dan has fetched the newest message";

  struct Case {
    const char* what;
    std::string encoded;
    int code;
  };
  const std::string longest(std::size_t(rules.messageBit()), 'a');
  // The tulip is one character but two UTF-16 units, so after limit - 1 letters it ends one over:
  // length is counted in units. The split literals keep the b from being read as part of the hex
  // escape, and the NUL text gives its length because a C string would end at the a. The accepted
  // row must stay last.
  const Case cases[] = {
      {"empty", ChatText(""), codes::kChatEmpty},
      {"blanks", ChatText("   "), codes::kChatEmpty},
      {"one unit too many", ChatText(longest + "b"), codes::kChatTooLong},
      {"a pair of units at the end", ChatText(longest.substr(1) + "\xF0\x9F\x8C\xB7"), codes::kChatTooLong},
      {"10,000 characters", ChatText(std::string(10000, 'c')), codes::kChatTooLong},
      {"NUL", ChatText(std::string("a\0b", 3)), codes::kChatInvalid},
      {"line break", ChatText("a\nb"), codes::kChatInvalid},
      {"DEL", ChatText("a\x7F" "b"), codes::kChatInvalid},
      {"C1 control", ChatText("a\xC2\x85" "b"), codes::kChatInvalid},
      {"right-to-left override", ChatText("a\xE2\x80\xAE" "b"), codes::kChatInvalid},
      {"left-to-right mark", ChatText("a\xE2\x80\x8E" "b"), codes::kChatInvalid},
      {"bad UTF-8", "%22%FF%22", codes::kChatInvalid},
      {"stray percent", "%22a%2", codes::kChatInvalid},
      {"exactly the limit", ChatText(longest), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Lets the interval pass first, so that a row can be refused for its text alone and not for
    // coming too soon.
    server().clock().Advance(rules.messageCocInterval());
    EXPECT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({k.encoded}))), k.code);
  }
  // The interval counts from the sender's last message on the server's clock; refusals do not count.
  EXPECT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({ChatText("again")}))), codes::kChatTooSoon);
  // One second short of the interval since cid's last accepted message. The refused "again" did
  // not restart the count, because a single further second is enough for cid to send.
  server().clock().Advance(rules.messageCocInterval() - 1);
  EXPECT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({ChatText("again")}))), codes::kChatTooSoon);
  EXPECT_EQ(test::Code(Call(dan, "chat.sendCocChat", Json::array({ChatText("me first")}))), 0) << "per sender";
  server().clock().Advance(1);
  EXPECT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({ChatText("again")}))), 0);
  // Bob's greeting, cid's longest text, dan's "me first" and cid's "again" make four; none of the
  // refused texts was stored.
  EXPECT_EQ(Call(bob, "chat.getCocChatList", Json::array({0, 30}))["cocChatList"].size(), 4u);
  EXPECT_EQ(test::Code(Call(bob, "chat.sendCocSystemChat", Json::array({"\"notice\""}))), codes::kSystemChatRefused);

  // The general list's words are masked as the client masks them; the name list plays no part.
  const std::pair<std::string, std::string> masks[] = {
      {"a Scammmer and SCAM", "\"a * and *\""},
      {"free.gold or freexgold", "\"* or freexgold\""},
      {"hi Admin", "\"hi Admin\""},
  };
  for (const auto& [typed, shown] : masks) {
    SCOPED_TRACE(typed);
    server().clock().Advance(rules.messageCocInterval());
    ASSERT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({ChatText(typed)}))), 0);
    const Json newest = Call(bob, "chat.getCocChatList", Json::array({0, 1}))["cocChatList"];
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest.begin().value()["content"], shown);
  }
}

// Every text the board sends comes back to another member as typed, inside the wrapping quotes.
TEST_F(CocApiTest, ChatTextsReachTheOtherMembersAsTyped) {
  SeedFile(kStandard);
  Session bob = Login("bob"), cid = Login("cid");
  const GuildContent& rules = Shipped()->guild();
  std::vector<test_support::PlayerText> texts = test_support::PlayerTexts();
  // The length comes from the loaded rules, so the boundary moves along with the table. The other
  // texts must fit the limit and hold no masked word, since each has to come back unchanged.
  texts.push_back({"the longest text", std::string(std::size_t(rules.messageBit()), 'x')});
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    server().clock().Advance(rules.messageCocInterval());
    ASSERT_EQ(test::Code(Call(cid, "chat.sendCocChat", Json::array({ChatText(text)}))), 0);
    const Json newest = Call(bob, "chat.getCocChatList", Json::array({0, 1}))["cocChatList"];
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest.begin().value()["content"], "\"" + text + "\"");
  }
}

TEST_F(CocApiTest, ChatCallsOfAPlayerInNoGuildAnswerRemoval) {
  SeedFile(kStandard);
  Session ann = Login("ann"), cid = Login("cid"), eve = Login("eve");
  // Eve has not been a member at all, while cid is removed when his turn comes and goes on with a
  // session opened as a member. Pointers let Call work on the sessions themselves and not on
  // copies.
  for (Session* s : {&eve, &cid}) {
    if (s == &cid) {
      ASSERT_EQ(Status(Call(ann, "coc.remove", Json::array({cid.userId}))), 1);
    }
    EXPECT_EQ(test::Code(Call(*s, "chat.getCocChatList", Json::array({0, 30}))), codes::kNotInGuild);
    EXPECT_EQ(test::Code(Call(*s, "chat.sendCocChat", Json::array({ChatText("hi")}))), codes::kNotInGuild);
    EXPECT_EQ(Call(*s, "game.bubble")["cocChatBubbleState"], 0);
  }
  EXPECT_TRUE(Call(ann, "chat.getCocChatList", Json::array({0, 30}))["cocChatList"].empty()) << "nothing was sent";
}

TEST_F(CocApiTest, ChatBoardKeepsTheNewestAndPagesAfterTheCursor) {
  SeedFile(kStandard);
  Session ann = Login("ann"), bob = Login("bob");
  const GuildContent& rules = Shipped()->guild();
  // The numbers below depend on this table value: with 55 messages sent and 50 kept, 6 to 55
  // remain. If the table changes, this line fails first and explains the rest.
  ASSERT_EQ(rules.messageCoc(), 50);
  for (int n = 1; n <= 55; ++n) {
    server().clock().Advance(rules.messageCocInterval());
    // Odd numbers come from ann and even ones from bob. The chat ids run on across senders from 1,
    // so the id equals the text, and the lists below can be compared by id alone.
    ASSERT_EQ(Call(n % 2 ? ann : bob, "chat.sendCocChat", Json::array({ChatText(std::to_string(n))}))["chatId"], n);
  }
  auto ids = [&](Json params) {
    std::vector<std::int64_t> out;
    const Json list = Call(ann, "chat.getCocChatList", params)["cocChatList"];
    for (const Json& m : list) out.push_back(m["chatId"]);
    return out;
  };
  auto range = [](std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
  };
  // Cursor 0 asks for the newest messages, 26 to 55 for a count of 30. Another cursor gives the
  // oldest kept ones after it, so 1 yields 6 to 35. A count of 100 is cut to 30.
  EXPECT_EQ(ids(Json::array({0, 30})), range(26, 55));
  EXPECT_EQ(ids(Json::array({1, 30})), range(6, 35)) << "the oldest five are gone";
  EXPECT_EQ(ids(Json::array({50, 30})), range(51, 55));
  EXPECT_EQ(ids(Json::array({0, 3})), range(53, 55));
  EXPECT_EQ(ids(Json::array({0, 100})).size(), 30u);
  EXPECT_TRUE(ids(Json::array({55, 30})).empty());
  EXPECT_EQ(test::Code(Call(ann, "chat.getCocChatList", Json::array({-1, 30}))), codes::kBadParameter);
}

TEST(GuildContentTest, LevelsDropTheLastRowAndStartAtOne) {
  auto rows = [](std::initializer_list<std::pair<int, int>> levels) {
    Json out = Json::array();
    for (auto [level, exp] : levels) out.push_back({{"level", level}, {"exp", exp}, {"expPerLv", 0}});
    return out;
  };
  struct Case {
    const char* what;
    Json levels;
    std::int64_t maxLevel;
    std::int64_t levelAt1000;
  };
  // The last row is dropped wherever it stands in level order. In the descending table that is
  // level 1, which is put back with 0 experience, so 1000 still reaches level 3. With its single
  // row dropped, the third table has no highest level (-1), yet a guild stays at level 1.
  const Case cases[] = {
      {"in order with a sentinel", rows({{1, 0}, {2, 100}, {3, 1000}, {4, 5000}, {5, 0}}), 4, 3},
      {"descending loses level 1 and gets it back", rows({{3, 1000}, {2, 100}, {1, 0}}), 3, 3},
      {"a single row is the sentinel", rows({{1, 0}}), -1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MapContent::Tables tables{{"Bm_coc_levelConfig", k.levels}};
    GuildContent g = GuildContent::FromJson(tables, Json::array({Json::object()}));
    EXPECT_EQ(g.maxLevel(), k.maxLevel);
    EXPECT_EQ(g.LevelAfter(1, 1000), k.levelAt1000);
    EXPECT_EQ(g.ReachExp(1), 0);
    EXPECT_EQ(g.LevelAfter(2, 0), 2) << "a level never falls";
  }
  // Other tests rest on these shipped values: the full guild on ten members at level 1, the
  // 17-byte name on the limit of 16, and the experience steps on level 10 as the top. Past that
  // level the member limit is 0.
  GuildContent shipped = Shipped()->guild();
  EXPECT_EQ(shipped.maxLevel(), 10);
  EXPECT_EQ(shipped.MemberLimit(1), 10);
  EXPECT_EQ(shipped.MemberLimit(11), 0);
  EXPECT_EQ(shipped.nameBit(), 16);
}

}  // namespace
}  // namespace server
