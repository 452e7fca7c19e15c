// The guild facade and models: the login payload, the cache table of GetMyCOCInfo, joining and
// leaving, the bubble flags, the receive steps and each member operation's local change.
#include <gtest/gtest.h>

#include "engine/ui/label.h"

#include "engine/core/prefs.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/vo.h"
#include "tests/src/guild/guild_test_support.h"

namespace {

using guild_test::CocJson;
using guild_test::GuildTest;
using guild_test::ShownInDialogBox;
using S = COCNetStatus;
using R = COCMemberRight;

// Builds the login answer for user 7, the own player in these tests. `profile40` is put in as raw
// JSON, so a case can choose the quoting itself. An empty argument leaves its part out altogether,
// which is not the same as sending an empty value.
GameInitAck Payload(const std::string& profile40, const std::string& coc) {
  GameInitAck ack;
  Json j = Json::parse(R"({"profile":{"userId":7}})");
  if (!profile40.empty()) j["profileInfoList"]["40"] = Json::parse(R"({"infoType":40,"info":)" + profile40 + "}");
  if (!coc.empty()) j["cocInfo"] = Json::parse(coc);
  EXPECT_TRUE(engine::json::FromJson(j, ack));
  return ack;
}

// Counts the events it listens for by name. The listeners hold a pointer to this object, so it
// must not be copied or moved after Listen.
struct Heard {
  std::map<std::string, int> counts;
  void Listen(const std::string& name) {
    Messenger::AddListener(name, [this](const std::string& n, const Values&) { ++counts[n]; });
  }
};

// A member list answer; `members` and `requested` are raw JSON maps, and only their values matter
// to the tests. `vices` goes on to CocJson as the guild's list of vice chairmen.
std::string MemberListAnswer(int status, int cocId, const std::string& members, const std::string& requested = "{}",
                             const std::string& vices = "[]") {
  return R"({"status":)" + std::to_string(status) + R"(,"cocInfo":)" + CocJson(cocId, vices) + R"(,"memberList":)" + members +
         R"(,"requestedList":)" + requested + "}";
}

// The guild id comes as text, with or without its own pair of quotes. The whole text has to be a
// number: "12x" is no guild, not guild 12. Without a guild the id is -1 and there is no model.
TEST_F(GuildTest, TheProfileEntryNamesTheGuild) {
  struct Case {
    const char* profile40;  // "" = no entry
    int want;
  } cases[] = {
      {"", -1},
      {R"("\"1234\"")", 1234},
      {R"("56")", 56},
      {R"("\"abc\"")", -1},  // unparsable: no guild, not guild 0
      {R"("")", -1},
      {R"("12x")", -1},
  };
  for (const Case& c : cases) {
    COCHelper& h = COCHelper::Instance();
    // A guild record is added only where an id is expected, so the rows with -1 rest on the
    // profile entry alone.
    h.Init(Payload(c.profile40, c.want > 0 ? CocJson(c.want) : ""));
    EXPECT_EQ(h.myCOCId(), c.want) << c.profile40;
    EXPECT_EQ(h.myCOCInfo() != nullptr, c.want != -1) << c.profile40;
  }
  // A profile guild whose record is missing stays that guild, not guild 0.
  COCHelper::Instance().Init(Payload(R"("\"88\"")", ""));
  // The id from the profile is enough for a model, so code that tests myCOCInfo for null still
  // sees the player in a guild.
  EXPECT_EQ(COCHelper::Instance().myCOCId(), 88);
  ASSERT_NE(COCHelper::Instance().myCOCInfo(), nullptr);
}

// Join is raised for a change of guild only. Here the profile has already set the id when the
// record is read, so both logins pass without it, while ClearInvite comes once with each Init.
TEST_F(GuildTest, LoginRaisesClearInviteButNotJoinForTheSameGuild) {
  Heard heard;
  heard.Listen(COCEvent::JoinCOC);
  heard.Listen(COCEvent::ClearInvite);
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("\"1234\"")", CocJson(1234)));
  h.Init(Payload(R"("\"1234\"")", CocJson(1234)));
  EXPECT_EQ(heard.counts[COCEvent::JoinCOC], 0);  // the profile already named the guild
  EXPECT_EQ(heard.counts[COCEvent::ClearInvite], 2);
  EXPECT_EQ(h.myCOCInfo()->cocName(), "Tulip");
}

TEST_F(GuildTest, GetMyCOCInfoAnswersFromTheCacheOrFetches) {
  // The rule behind the rows: `force` fetches in any case. Without it, a cached guild is fetched
  // only if the count is checked and does not agree, and with no guild only `autoRequest` fetches.
  // Otherwise the callback gets whatever is cached.
  struct Case {
    bool cached, checkCount, countsAgree, force, autoRequest, fetch;
  } cases[] = {
      {true, true, true, false, false, false},  {true, true, true, true, false, true},
      {true, true, false, false, false, true},  {true, false, false, false, false, false},
      {true, false, true, true, false, true},   {false, false, false, false, false, false},
      {false, false, false, true, false, true}, {false, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    COCHelper& h = COCHelper::Instance();
    if (!c.cached) {
      h.Init(Payload("", ""));
    } else {
      // The login brings no member list, so a recorded member count of 0 agrees with the empty
      // list and 12 does not.
      h.Init(Payload(R"("9")", CocJson(9, "[]", c.countsAgree ? 0 : 12)));
    }
    // Sent hands over the requests made since it was last called; this call drops those of the
    // login.
    Sent();
    int answered = 0;
    // The arguments are force, checkCount, autoRequest, which is not the order of the fields in
    // Case.
    h.GetMyCOCInfo([&answered](COCInfo*) { ++answered; }, c.force, c.checkCount, c.autoRequest);
    const auto sent = Sent();
    EXPECT_EQ(!sent.empty(), c.fetch) << c.cached << c.checkCount << c.countsAgree << c.force << c.autoRequest;
    // An answer from the cache has arrived when the call returns. With a fetch the callback must
    // wait.
    EXPECT_EQ(answered, c.fetch ? 0 : 1);
    if (c.fetch && !sent.empty()) {
      EXPECT_EQ(sent[0], "coc.memberList [7]");
      EXPECT_TRUE(Last()->bNeedLoading);
      // Even an answer with a status this call does not map has to run the callback, once, or the
      // caller would wait for ever.
      Answer(R"({"status":3})");
      EXPECT_EQ(answered, 1);
    }
  }
}

// Only NotInCOC proves that the player has left. Any other failure says nothing about the guild,
// so the cached one is kept and passed to the callback.
TEST_F(GuildTest, AFailedOrMalformedFetchKeepsTheGuildButNotInCOCLeaves) {
  struct Case {
    const char* answer;
    int wantId;
  } cases[] = {
      {R"({"status":3})", 9},     // an id the call does not map: None
      {"[1,2]", 9},               // the wrong class: None
      {R"({"status":17})", -1},   // NotInCOC
  };
  for (const Case& c : cases) {
    COCHelper& h = COCHelper::Instance();
    h.Init(Payload(R"("9")", CocJson(9, "[]", 3)));
    // A marker that is not null and is never followed, so a null passed by the callback can be
    // told from the starting value.
    COCInfo* got = reinterpret_cast<COCInfo*>(1);
    h.GetMyCOCInfo([&got](COCInfo* i) { got = i; }, true, true, true);
    Answer(c.answer);
    EXPECT_EQ(h.myCOCId(), c.wantId) << c.answer;
    EXPECT_EQ(got != nullptr, c.wantId != -1) << c.answer;
  }
}

TEST_F(GuildTest, OverlappingFetchesShareOneMemberListRequest) {
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("9")", CocJson(9, "[]", 2)));
  Sent();
  int answers = 0;
  // The record says two members and none are loaded, so each of the three calls wants a fetch.
  // They join the one already under way, and its answer runs all three callbacks with a model.
  for (int i = 0; i < 3; ++i) h.GetMyCOCInfo([&answers](COCInfo* info) { answers += info ? 1 : 0; }, false, true, true);
  EXPECT_EQ(Sent().size(), 1u);
  Answer(MemberListAnswer(1, 9, R"({"7":{"userId":7,"cocId":9,"name":"\"A\""},"8":{"userId":8,"cocId":9,"name":"\"B\""}})"));
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(h.myCOCInfo()->listMember().size(), 2u);
  h.GetMyCOCInfo({}, false, true, true);
  EXPECT_TRUE(Sent().empty());  // counts agree now
}

TEST_F(GuildTest, JoinLeaveAndTheChatCache) {
  Heard heard;
  heard.Listen(COCEvent::QuitCOC);
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload("", ""));
  // A guild with nothing but an id, which is all that joining compares here.
  auto make = [](int id) {
    auto i = std::make_shared<COCInfo>();
    Vo::Coc coc;
    coc.cocId = id;
    i->Init(coc, nullptr, nullptr);
    return i;
  };
  h.JoinCOC(make(5));
  // Joining from no guild at all clears the chat once.
  EXPECT_EQ(chatClears, 1);
  // Every in-guild window closes (the gift, depot-picker and big-order windows too); others stay.
  open = {"COCUI", "COCSettingsUI", "COCGiftUI", "COCSelectDepotItemUI", "COCBigOrderAdvanceUI", "COCBigOrderUI",
          "MsgBoardPanel", "MailPanel"};
  h.LeaveCOC();
  EXPECT_EQ(closed, (std::vector<std::string>{"COCUI", "COCSettingsUI", "COCGiftUI", "COCSelectDepotItemUI",
                                              "COCBigOrderAdvanceUI", "COCBigOrderUI", "MsgBoardPanel"}));
  EXPECT_EQ(open, (std::vector<std::string>{"MailPanel"}));
  EXPECT_EQ(heard.counts[COCEvent::QuitCOC], 1);
  h.LeaveCOC();
  EXPECT_EQ(heard.counts[COCEvent::QuitCOC], 1);  // no guild, no event
  // The chat remembers which guild it belongs to even after leaving: coming back to guild 5 keeps
  // it, and only guild 6 clears it a second time.
  h.JoinCOC(make(5));
  EXPECT_EQ(chatClears, 1);  // the same guild keeps the board
  h.JoinCOC(make(6));
  EXPECT_EQ(chatClears, 2);
}

TEST_F(GuildTest, BubbleFlags) {
  Heard heard;
  heard.Listen(COCEvent::NewGift);
  heard.Listen(COCEvent::NewInvite);
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("9")", CocJson(9)));
  // A cocId of -1 takes the player out of the guild. The gift flag of 1 raises its event and the
  // invite flag of 2 does not, so a flag is not simply tested for being other than 0.
  std::map<std::string, int> flags{{"cocId", -1}, {"cocGiftBubbleState", 1}, {"cocInviteBubbleState", 2}};
  COCHelper::COCBubbleHandle(&flags);
  EXPECT_EQ(h.myCOCId(), -1);
  EXPECT_EQ(heard.counts[COCEvent::NewGift], 1);
  EXPECT_EQ(heard.counts[COCEvent::NewInvite], 0);
  // A null map is accepted and changes nothing; the line passes by returning.
  COCHelper::COCBubbleHandle(nullptr);
}

TEST_F(GuildTest, NotInCOCLeavesWhenTheStatusArrivesNotWhenTheDialogCloses) {
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("9")", CocJson(9)));
  // The dialog refuses to open (the reconnect panel is up): the guild is left all the same.
  COCStatusHooks::Get().showDialog = [](const std::string&, std::function<void()>) { return false; };
  int ok = 0;
  COCNetHelper::ShowNetStatusInfo(S::NotInCOC, [&ok] { ++ok; });
  EXPECT_EQ(h.myCOCId(), -1);
  EXPECT_EQ(ok, 0);
}

TEST_F(GuildTest, TheGuildCheckGoesOutOncePerInitialisation) {
  // Either a new store in memory or one that is already open will do; the check needs an open
  // store, not a particular one.
  ASSERT_TRUE(engine::Prefs::Open(":memory:") || engine::Prefs::IsOpen());
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload("", ""));
  Sent();
  // The second call sends nothing. A new Init allows one more check, although the store has stayed
  // open in between.
  h.CheckAndSendCOCCheck();
  h.CheckAndSendCOCCheck();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.check [7]"}));
  h.Init(Payload("", ""));
  h.CheckAndSendCOCCheck();
  EXPECT_EQ(Sent().size(), 1u);
  engine::Prefs::Close();
}

TEST_F(GuildTest, ModelsDecodeNamesAndReadViceListsDefensively) {
  // The list of vice chairmen arrives as text holding JSON. It is taken whole or not at all: one
  // entry that is no number empties it, so [8,"x"] does not give 8.
  struct Case {
    std::string vices;
    std::vector<int> want;
  } cases[] = {
      {"[8,9]", {8, 9}}, {"", {}}, {"[8,\\\"x\\\"]", {}}, {"{}", {}}, {"not json", {}},
  };
  for (const Case& c : cases) {
    // The name holds one real JSON escape and one with a doubled backslash. Parsing the answer
    // turns the first into a letter and leaves the second as six typed characters, which must not
    // be decoded a second time.
    COCInfoPtr info = COCNetHelper::FromRecord(Json::parse(CocJson(3, c.vices, 0, R"("\"B\u00e4r \\u00e4\"")")));
    ASSERT_TRUE(info) << c.vices;
    EXPECT_EQ(info->listViceChairman(), c.want) << c.vices;
    // The server's quotes come off; a "\u00e4" in the name was typed so.
    EXPECT_EQ(info->cocName(), "B\xc3\xa4r \\u00e4");
  }
  // The defaults are not uniform: the level is -1, but the id is 0, so a test for -1 does not
  // recognise an empty model by its id.
  COCInfo empty;
  EXPECT_EQ(empty.cocLevel(), -1);
  EXPECT_EQ(empty.cocId(), 0);
  EXPECT_EQ(empty.cocJoinType(), COCJoinType::Everyone);
  // The tag is the id in hexadecimal. A character that is no hex digit, or an empty tag, gives -1
  // and not the part read so far.
  EXPECT_EQ(COCIdExtension::ToCOCTag(255), "ff");
  EXPECT_EQ(COCIdExtension::ToCOCId("ff"), 255);
  EXPECT_EQ(COCIdExtension::ToCOCId("fg"), -1);
  EXPECT_EQ(COCIdExtension::ToCOCId(""), -1);
}

TEST_F(GuildTest, MembersSortByRightAndApplicationsExpire) {
  // Sets the clock for the application times: 913,601 is 86,399 seconds ago and still shows, while
  // 913,600 is exactly 86,400 seconds ago and has run out.
  ServerTime::Instance().SetServerSecond(1'000'000);
  COCNetStatus s;
  COCInfoPtr info = COCNetHelper::ReadMemberList(
      Json::parse(MemberListAnswer(1, 4,
                                   R"({"1":{"userId":11,"cocId":4},"2":{"userId":8,"cocId":4},"3":{"userId":7,"cocId":4},"4":{"userId":9,"cocId":4}})",
                                   R"({"a":{"userId":20,"reqTime":913601},"b":{"userId":21,"reqTime":913600},"c":{"userId":11,"reqTime":999999}})",
                                   "[8,9]")),
      s);
  ASSERT_EQ(s, S::Success);
  ASSERT_TRUE(info);
  std::vector<R> rights;
  for (const auto& m : info->listMember()) rights.push_back(m->memberRight());
  // The answer lists the plain member first and the chairman third, so this order comes from the
  // sort. Only rights are compared, which leaves the order of the two vice chairmen open.
  EXPECT_EQ(rights, (std::vector<R>{R::Chairman, R::ViceChairman, R::ViceChairman, R::Member}));
  // The member's own application is dropped; the one of 86400 s ago no longer shows.
  EXPECT_EQ(info->allRequestedMember().size(), 2u);
  // The expired application is missing only from the list for display. It stays in the full list
  // and can still be looked up by user id.
  ASSERT_EQ(info->listRequestedMember().size(), 1u);
  EXPECT_EQ(info->listRequestedMember()[0]->userId(), 20);
  EXPECT_NE(info->GetCOCRequestedMemberInfo(21), nullptr);
  // A status other than success gives no model, even though this answer carries a complete guild
  // record.
  EXPECT_EQ(COCNetHelper::ReadMemberList(Json::parse(MemberListAnswer(17, 4, "{}")), s), nullptr);
}

TEST_F(GuildTest, TheRecommendedMergePutsAppliedGuildsFirstOnce) {
  COCNetStatus s;
  int count = -1;
  std::vector<COCInfoPtr> list;
  std::vector<int> ids;
  // Guild 3 is both recommended and applied for and must appear once. Guilds 2 and 5 have no
  // members and are left out of the list, the first from the recommended ones and the second from
  // those applied for.
  const std::string answer = R"({"status":1,"recommendedList":{"a":)" + CocJson(1, "[]", 3) + R"(,"b":)" + CocJson(2, "[]", 0) +
                             R"(,"c":)" + CocJson(3, "[]", 5) + R"(},"requestedCocList":{"x":)" + CocJson(3, "[]", 5) + R"(,"y":)" +
                             CocJson(4, "[]", 2) + R"(,"z":)" + CocJson(5, "[]", 0) + "}}";
  COCNetHelper::ReadRecommendedList(Json::parse(answer), s, count, list, ids);
  EXPECT_EQ(s, S::None);  // the server's success is no status here
  EXPECT_EQ(count, 3);    // the empty guild still counts
  std::vector<int> order;
  for (const auto& c : list) order.push_back(c->cocId());
  // Applied guilds stand before the recommended ones, and the later of them comes first, so 3 and
  // 4 show as 4, 3. The ids below keep the order of the answer.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(ids, (std::vector<int>{3, 4}));
  // Both outputs are emptied first, so the check below sees only what the null answer adds.
  list.clear();
  ids.clear();
  COCNetHelper::ReadRecommendedList(nullptr, s, count, list, ids);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(GuildTest, EachOperationChangesTheModelOnlyOnItsStatuses) {
  ServerTime::Instance().SetServerSecond(1'000'000);
  struct Case {
    COCMemberOP op;
    int target;
    int answerStatus;  // the server's return id
    S want;
    // Each row starts with 4 members, 1 vice chairman (user 8), 1 application (user 30) and
    // chairman 7. A confirmed applicant gives 5 members and 0 applications. If the player has
    // withdrawn or is already in a guild, only the application goes; at the member limit it stays.
    // Removing user 8 or making them chairman also takes them off the vice list.
    int members, vices, requests;  // after the answer
    int chairman;
  } cases[] = {
      {COCMemberOP::Confirm, 30, 1, S::Success, 5, 1, 0, 7},
      {COCMemberOP::Confirm, 30, 12, S::PlayerCancelRequest, 4, 1, 0, 7},
      {COCMemberOP::Confirm, 30, 2, S::AlreadyInCOC, 4, 1, 0, 7},
      {COCMemberOP::Confirm, 30, 15, S::MemberUpperLimit, 4, 1, 1, 7},
      {COCMemberOP::Refuse, 30, 1, S::Success, 4, 1, 0, 7},
      {COCMemberOP::Refuse, 30, 6, S::OPPermissionDenied, 4, 1, 1, 7},
      {COCMemberOP::Set_ViceChairman, 9, 1, S::Success, 4, 2, 1, 7},
      {COCMemberOP::Set_ViceChairman, 9, 13, S::ViceChairmanUpperLimit, 4, 1, 1, 7},
      {COCMemberOP::Set_Member, 8, 1, S::Success, 4, 0, 1, 7},
      {COCMemberOP::Remove, 8, 1, S::Success, 3, 0, 1, 7},
      {COCMemberOP::Remove, 9, 19, S::NotInSameCOC, 4, 1, 1, 7},
      {COCMemberOP::Set_Chairman, 8, 1, S::Success, 4, 0, 1, 8},
      {COCMemberOP::Set_Chairman, 8, 17, S::NotInCOC, 4, 1, 1, 7},
  };
  for (const Case& c : cases) {
    COCHelper& h = COCHelper::Instance();
    h.Init(Payload(R"("4")", CocJson(4)));
    COCNetStatus s;
    COCInfoPtr fetched = COCNetHelper::ReadMemberList(
        Json::parse(MemberListAnswer(1, 4, R"({"1":{"userId":7,"cocId":4},"2":{"userId":8,"cocId":4},"3":{"userId":9,"cocId":4},"4":{"userId":10,"cocId":4}})",
                                     R"({"a":{"userId":30,"townName":"\"New\"","reqTime":999000}})", "[8]")),
        s);
    // The login gives only the guild record. Joining with the fetched model of the same guild
    // brings in the members, so `info` is read afterwards.
    h.JoinCOC(fetched);
    COCInfo* info = h.myCOCInfo();
    Sent();
    S got = S::None;
    int calls = 0;
    // The callback writes to locals of this loop pass; that holds because Answer runs it before
    // the pass ends.
    info->DoCOCMemberOP(c.target, "x", c.op, [&](S st, int) { got = st, ++calls; });
    ASSERT_EQ(Sent().size(), 1u) << ToLowerName(c.op);
    Answer(R"({"status":)" + std::to_string(c.answerStatus) + "}");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.want) << ToLowerName(c.op);
    EXPECT_EQ(static_cast<int>(info->listMember().size()), c.members) << ToLowerName(c.op) << " " << c.answerStatus;
    // The recorded count has to move with the list. If they differed, the next GetMyCOCInfo that
    // checks the count would fetch the members again.
    EXPECT_EQ(info->cocMemberCount(), c.members);
    EXPECT_EQ(static_cast<int>(info->listViceChairman().size()), c.vices) << ToLowerName(c.op) << " " << c.answerStatus;
    EXPECT_EQ(static_cast<int>(info->allRequestedMember().size()), c.requests) << ToLowerName(c.op) << " " << c.answerStatus;
    EXPECT_EQ(info->coc()->chairmanUserId, c.chairman);
  }
}

TEST_F(GuildTest, DeniedOperationsSendNothingAndTheTransferCanBeCancelled) {
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("4")", CocJson(4)));
  COCNetStatus s;
  h.JoinCOC(COCNetHelper::ReadMemberList(
      Json::parse(MemberListAnswer(1, 4, R"({"1":{"userId":7,"cocId":4},"2":{"userId":8,"cocId":4}})",
                                   R"({"a":{"userId":30,"reqTime":999000}})")),
      s));
  COCInfo* info = h.myCOCInfo();
  Sent();
  std::vector<S> got;
  // The own player is chairman here, so these refusals come from the target and not from missing
  // rights: oneself, a member who already has that rank, and an applicant who is not a member yet.
  info->DoCOCMemberOP(7, "me", COCMemberOP::Remove, [&](S st, int) { got.push_back(st); });   // oneself
  info->DoCOCMemberOP(8, "b", COCMemberOP::Set_Member, [&](S st, int) { got.push_back(st); });  // member to member
  info->DoCOCMemberOP(30, "c", COCMemberOP::Remove, [&](S st, int) { got.push_back(st); });  // an applicant
  std::function<void()> cancel;
  // Keeps the cancel step without running it, so the transfer stays open until the test decides.
  // The check that it is set also proves that the dialog was asked for.
  COCStatusHooks::Get().askDialog = [&](const std::string&, std::function<void()>, std::function<void()> onCancel) { cancel = onCancel; };
  info->DoCOCMemberOP(8, "b", COCMemberOP::Set_Chairman, [&](S st, int) { got.push_back(st); });
  ASSERT_TRUE(cancel);
  cancel();
  // The three refusals were given at once, before the dialog, so Cancel is the last entry.
  EXPECT_EQ(got, (std::vector<S>{S::OPPermissionDenied, S::OPPermissionDenied, S::OPPermissionDenied, S::Cancel}));
  EXPECT_TRUE(Sent().empty());
}

// The chairman dialog names the member as typed: a town name that looks like markup is printed,
// not taken as colours, and a typed "\n" is no line break.
TEST_F(GuildTest, TheChairmanDialogPrintsTheMembersNameAsTyped) {
  COCHelper& h = COCHelper::Instance();
  h.Init(Payload(R"("4")", CocJson(4)));
  COCNetStatus s;
  h.JoinCOC(COCNetHelper::ReadMemberList(
      Json::parse(MemberListAnswer(1, 4, R"({"1":{"userId":7,"cocId":4},"2":{"userId":8,"cocId":4}})", R"({})")), s));
  COCInfo* info = h.myCOCInfo();
  ASSERT_TRUE(info);
  // Returns the same sentence for any key, so the expected text does not depend on a language
  // table.
  COCStatusHooks::Get().text = [](const std::string&) { return std::string("Make {0} the chairman?"); };
  // The names cover colour and bold markup, a placeholder that must not be filled in again, quotes
  // and backslashes, a character of four UTF-8 bytes, and typed escapes that must not be decoded.
  for (const std::string name : {"[ff0000]Rose", "Bea[-] [b]x", "{0} 50% \"\\ \xF0\x9F\x8C\xB7", "a\\nb \\u0041 \\\\n"}) {
    std::string asked;
    COCStatusHooks::Get().askDialog = [&](const std::string& msg, std::function<void()>, std::function<void()>) { asked = msg; };
    info->DoCOCMemberOP(8, name, COCMemberOP::Set_Chairman, [](COCNetStatus, int) {});
    // Compares what the dialog box shows, not the raw message, which may carry extra characters
    // that keep the markup from taking effect.
    EXPECT_EQ(ShownInDialogBox(asked), "Make " + name + " the chairman?") << name;
  }
  Sent();
}

}  // namespace

