// The guild rules and statuses: the level list, experience, the permission matrix, every call's
// status map and the status dialog's text and wait.
#include <gtest/gtest.h>

#include "src/core/time_string_format.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_status.h"
#include "tests/src/guild/guild_test_support.h"

namespace {

using Bellmeadow::Config::Bm_coc_levelConfig;
using guild_test::GuildTest;
using R = COCMemberRight;
using O = COCMemberOP;
using S = COCNetStatus;

// The expected first level and exp show the two steps of the build: the last row goes whatever its
// level, then level 1 is put in front if the remaining rows lack it. In the second case the row
// {1, 5, 0} is dropped, so the added level 1 starts at 0 exp, not 5. An empty remainder stays
// empty and gets no level 1, which makes the highest level -1.
TEST(COCLevelListTest, TheLastTableRowIsDroppedAndLevelOneEnsured) {
  struct Case {
    const char* what;
    std::vector<Bm_coc_levelConfig> rows;
    int maxLevel, firstLevel, firstExp;
  } cases[] = {
      {"rows 1..10 lose 10", {{1, 0, 0}, {2, 10, 0}, {3, 20, 0}, {4, 30, 0}, {5, 40, 0}, {6, 50, 0}, {7, 60, 0}, {8, 70, 0}, {9, 80, 0}, {10, 90, 0}}, 9, 1, 0},
      {"rows 10..1 lose 1, level 1 added", {{10, 90, 0}, {9, 80, 0}, {2, 10, 0}, {1, 5, 0}}, 10, 1, 0},
      {"a single row leaves nothing", {{1, 0, 0}}, -1, 0, 0},
      {"an empty table", {}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    auto list = COCInfoHelper::BuildLevelList(c.rows);
    COCInfoHelper rules;
    rules.SetLevelList(list);
    EXPECT_EQ(rules.maxCOCLevel(), c.maxLevel) << c.what;
    // The front of an empty list must not be read, so the zeros in the two empty cases are fillers
    // that are not compared.
    if (!list.empty()) {
      EXPECT_EQ(list.front().level, c.firstLevel) << c.what;
      EXPECT_EQ(list.front().exp, c.firstExp) << c.what;
    }
  }
}

// The thresholds come from the level list the fixture installs in the shared instance, whose
// highest level is 5. A level outside the list needs 0 exp, and a negative exp gives level -1. Exp
// far above the last threshold, such as 5000, stays at level 5.
TEST_F(GuildTest, LevelLookupsAndAddExpWithOverflow) {
  COCInfoHelper& rules = COCInfoHelper::Instance();
  EXPECT_EQ(rules.maxCOCLevel(), 5);
  EXPECT_EQ(rules.GetCOCLevelReachExp(1), 0);
  EXPECT_EQ(rules.GetCOCLevelReachExp(4), 600);
  EXPECT_EQ(rules.GetCOCLevelReachExp(8), 0);
  EXPECT_EQ(rules.GetCOCLevel(-5), -1);
  EXPECT_EQ(rules.GetCOCLevel(299), 2);
  EXPECT_EQ(rules.GetCOCLevel(5000), 5);
  // Levels are worked out again from the summed exp, so one gain can skip a level: 150 + 500 = 650
  // passes the 600 of level 4. In the last case 2147483000 + 10000 exceeds a 32-bit int, and the
  // total stops at 2147483647 instead of wrapping to a negative number.
  struct Case {
    int level, exp, add, wantLevel, wantExp;
  } cases[] = {
      {2, 150, 10, 2, 160},                       // no threshold passed
      {2, 150, 500, 4, 650},                      // two thresholds at once
      {5, 1000, 1, 5, 1001},                      // the highest level stays
      {3, 2147483000, 10000, 5, 2147483647},      // the sum is capped
  };
  for (const Case& c : cases) {
    COCInfo info;
    Vo::Coc coc;
    coc.level = c.level;
    coc.exp = c.exp;
    // Both pointers may be null: level and exp come from the record alone.
    info.Init(coc, nullptr, nullptr);
    info.AddExp(c.add);
    EXPECT_EQ(info.cocLevel(), c.wantLevel) << c.exp << "+" << c.add;
    EXPECT_EQ(info.cocExp(), c.wantExp) << c.exp << "+" << c.add;
  }
  // Without a call to Init there is no guild to credit, so the gain is dropped and the exp stays
  // 0.
  COCInfo none;
  none.AddExp(5);
  EXPECT_EQ(none.cocExp(), 0);
}

// The 16 pairs of acting and target right are each tried with the 7 operations, 112 checks in all.
// The first right is the one who acts, and the order matters: a chairman may remove a vice
// chairman, while a vice chairman may only visit the chairman. None as target is an applicant,
// whom only the two officer ranks may confirm or refuse.
TEST(COCMatrixTest, EveryRightPairOffersWhatTheMatrixAllows) {
  COCInfoHelper rules;
  const std::vector<O> all{O::Confirm, O::Refuse, O::Visit, O::Set_Chairman, O::Set_ViceChairman, O::Set_Member, O::Remove};
  struct Case {
    R op, dst;
    std::vector<O> allowed;
  } cases[] = {
      {R::Chairman, R::Chairman, {}},
      {R::Chairman, R::ViceChairman, {O::Visit, O::Set_Chairman, O::Set_Member, O::Remove}},
      {R::Chairman, R::Member, {O::Visit, O::Set_Chairman, O::Set_ViceChairman, O::Remove}},
      {R::Chairman, R::None, {O::Confirm, O::Refuse}},
      {R::ViceChairman, R::Chairman, {O::Visit}},
      {R::ViceChairman, R::ViceChairman, {O::Visit}},
      {R::ViceChairman, R::Member, {O::Visit, O::Remove}},
      {R::ViceChairman, R::None, {O::Confirm, O::Refuse}},
      {R::Member, R::Chairman, {O::Visit}},
      {R::Member, R::ViceChairman, {O::Visit}},
      {R::Member, R::Member, {O::Visit}},
      {R::Member, R::None, {}},
      {R::None, R::Chairman, {}},
      {R::None, R::ViceChairman, {}},
      {R::None, R::Member, {}},
      {R::None, R::None, {}},
  };
  for (const Case& c : cases)
    for (O o : all) {
      const bool allowed = std::find(c.allowed.begin(), c.allowed.end(), o) != c.allowed.end();
      // An operation absent from the pair's list must give OPPermissionDenied, so widening a right
      // in the rules fails here just as removing one does.
      EXPECT_EQ(rules.DoMemberOPConvert(c.op, c.dst, o), allowed ? S::Success : S::OPPermissionDenied)
          << ToLowerName(c.op) << " on " << ToLowerName(c.dst) << ": " << ToLowerName(o);
    }
}

// Each refused case differs from the accepted chairman case in one value, so a failure points at
// the condition that broke. A visited guild id of -1 stands for no guild, and a visited player id
// of 0 for no player.
TEST(COCVisitInviteTest, OnlyOfficersInviteARealGuildlessUnlockedPlayer) {
  struct Case {
    const char* what;
    int visited, visitedCoc;
    bool robot, open;
    R own;
    bool shown;
  } cases[] = {
      {"chairman", 5, -1, false, true, R::Chairman, true},
      {"vice chairman", 5, -1, false, true, R::ViceChairman, true},
      {"plain member", 5, -1, false, true, R::Member, false},
      {"no own guild", 5, -1, false, true, R::None, false},
      {"visited player has a guild", 5, 7, false, true, R::Chairman, false},
      {"the global robot", 5, -1, true, true, R::Chairman, false},
      {"locked at the visited level", 5, -1, false, false, R::Chairman, false},
      {"no visited id", 0, -1, false, true, R::Chairman, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(COCHelper::CanInviteVisited(c.visited, c.visitedCoc, c.robot, c.open, c.own), c.shown) << c.what;
}

// The same id can mean different things per call, so one shared table would not do: 15 is
// COCRequestUpperLimit for Request but MemberUpperLimit for Confirm, and 17 is NotInCOC for most
// calls but NoInviteForYou for ConfirmInvite. The two list calls give None for id 1, so callers
// cannot wait for Success there.
TEST(COCStatusMapTest, EveryCallMapsItsOwnReturnIds) {
  struct Case {
    COCCall call;
    std::map<int, S> map;  // every id 0..31 not listed gives None
  } cases[] = {
      {COCCall::Check, {}},
      {COCCall::MemberList, {{1, S::Success}, {17, S::NotInCOC}}},
      {COCCall::RecommendedList, {{2, S::AlreadyInCOC}, {17, S::NotInCOC}}},
      {COCCall::RequestedList, {{2, S::AlreadyInCOC}, {17, S::NotInCOC}}},
      {COCCall::Request, {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {5, S::CanntEnterCOCWithin}, {7, S::LevelLowerLimit}, {9, S::COCNotExists}, {10, S::PersonalRequestUpperLimit}, {11, S::AlreadyRequestCOC}, {15, S::COCRequestUpperLimit}, {18, S::AlreadyJoinCOCImme}, {30, S::CanntRequestCOC}}},
      {COCCall::Search, {{1, S::Success}, {9, S::NotFindCOC}}},
      {COCCall::Create, {{1, S::Success}, {2, S::AlreadyInCOC}, {3, S::COCNameDuplicate}, {5, S::CanntEnterCOCWithin}}},
      {COCCall::Exit, {{1, S::Success}, {17, S::NotInCOC}}},
      {COCCall::Dissolution, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}}},
      {COCCall::SaveOperate, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}}},
      {COCCall::AuthorizeChairman, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}}},
      {COCCall::AuthorizeMember, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}}},
      {COCCall::AuthorizeViceChairman, {{1, S::Success}, {6, S::OPPermissionDenied}, {13, S::ViceChairmanUpperLimit}, {14, S::AlreadyViceChairman}, {17, S::NotInCOC}}},
      {COCCall::Remove, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}, {19, S::NotInSameCOC}}},
      {COCCall::Refuse, {{1, S::Success}, {6, S::OPPermissionDenied}}},
      {COCCall::Confirm, {{1, S::Success}, {2, S::AlreadyInCOC}, {5, S::CanntEnterCOCWithin}, {6, S::OPPermissionDenied}, {7, S::LevelLowerLimit}, {12, S::PlayerCancelRequest}, {15, S::MemberUpperLimit}}},
      {COCCall::Invite, {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {5, S::CanntEnterCOCVisit}, {6, S::OPPermissionDenied}, {7, S::LevelLowerLimit}}},
      {COCCall::GetInviteList, {}},
      {COCCall::ConfirmInvite, {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {9, S::COCNotExists}, {17, S::NoInviteForYou}}},
      {COCCall::CancelInvite, {{1, S::Success}}},
  };
  // The range runs one step past the ids in use at both ends, so unlisted ids, among them -1 and
  // 0, are proven to give None.
  for (const Case& c : cases)
    for (int id = -1; id <= 31; ++id) {
      auto it = c.map.find(id);
      EXPECT_EQ(MapCOCStatus(c.call, id), it == c.map.end() ? S::None : it->second)
          << "call " << static_cast<int>(c.call) << " id " << id;
    }
  // CancelRequest is kept out of the table because it does not look at the id: even -1 and 0 count
  // as Success.
  for (int id = -1; id <= 31; ++id) EXPECT_EQ(MapCOCStatus(COCCall::CancelRequest, id), S::Success);
  // Answers of the wrong shape.
  for (const char* answer : {"null", "[]", "{}", R"({"status":"1"})"})
    EXPECT_EQ(COCNetHelper::ReadStatus(COCCall::Request, Json::parse(answer)), S::None) << answer;
  // With no answer at all CancelRequest still succeeds, in line with its map above.
  EXPECT_EQ(COCNetHelper::ReadStatus(COCCall::CancelRequest, nullptr), S::Success);
}

TEST_F(GuildTest, StatusTextsAndTheWaitAfterLeaving) {
  // The hook returns a format with a placeholder for the wait, a broken format for the guild hint,
  // and the bracketed key for the rest, so the expected texts show which key was asked for.
  COCStatusHooks::Get().text = [](const std::string& key) {
    return key == "COC_CanntEnterCOCWithin" ? std::string("Wait {0}") : key == "coc_hint_incoc" ? "bad {1" : "<" + key + ">";
  };
  struct Case {
    S status;
    // The second at which the player last left a guild. The wait is one day counted from it: with
    // the clock at 1,000,000 and a leave 3600 s earlier, 86400 - 3600 = 82800 s remain, shown as
    // 23h0m. After 90,000 s the remainder would be negative and is shown as 0s.
    std::optional<int> lastQuit;
    std::string want;
  } cases[] = {
      {S::Success, std::nullopt, "Success"},
      {S::None, 5, "None"},
      {S::OPNotInSameCOC, std::nullopt, "OPNotInSameCOC"},
      {S::CanntEnterCOCVisit, std::nullopt, "<COC_CanntEnterCOCvisit>"},
      {S::CanntEnterCOCWithin, 1'000'000 - 3600, "Wait 23h0m"},  // the day's wait after leaving
      {S::CanntEnterCOCWithin, 1'000'000 - 90'000, "Wait 0s"},  // never negative
      {S::CanntEnterCOCWithin, -1, "Wait 0s"},
      {S::AlreadyInCOC, 10, "bad {1"},  // an invalid format keeps the plain text
  };
  for (const Case& c : cases) {
    // The collected dialogs would pile up over the cases, and the size check below wants exactly
    // one per call.
    dialogs.clear();
    COCNetHelper::ShowNetStatusInfo(c.status, {}, c.lastQuit);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], c.want) << static_cast<int>(c.status);
  }
  // A status added to the enum without a text key fails here, unless it is one of the four that
  // show their own name instead.
  for (int i = 0; i < kCOCNetStatusCount; ++i) {
    const S s = static_cast<S>(i);
    const bool keyless = s == S::None || s == S::Success || s == S::Cancel || s == S::OPNotInSameCOC;
    EXPECT_EQ(COCStatusTextKey(s).empty(), keyless) << StatusName(s);
  }
}

}  // namespace
