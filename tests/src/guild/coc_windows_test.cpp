// The guild windows' own rules: the recommended list's paging, the creation's name checks, the
// settings save's end callback, leaving and dissolving, and the member list's order and texts.
#include <gtest/gtest.h>

#include "engine/ui/grid.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/markup.h"
#include "src/core/date_time_extend.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/guild/coc_big_order_building_ctrller.h"
#include "src/guild/coc_building_ctrller.h"
#include "src/guild/coc_gift_building_ctrller.h"
#include "src/guild/coc_create_ui.h"
#include "src/guild/coc_lock_press.h"
#include "src/ui/fx/sprk_item.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_home_ui.h"
#include "src/social/friend_proxy.h"
#include "src/guild/coc_no_coc_ui.h"
#include "src/guild/coc_ui.h"
#include "src/guild/coc_search_ui.h"
#include "src/guild/coc_settings_ui.h"
#include "src/guild/guild_windows.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "engine/assets/instantiate.h"
#include "engine/ui/scroll_view.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"
#include "tests/src/guild/guild_test_support.h"
#include "tests/support/checkout_templates.h"

namespace {

using guild_test::CocJson;
using guild_test::GuildTest;
using S = COCNetStatus;

// A page answer of guilds with the given ids.
std::string Page(const std::vector<int>& ids) {
  // The answer is an object keyed by guild id, not an array, so the comma goes in front of each
  // entry but the first. An empty id list yields an empty object, which is how a page with nothing
  // more looks.
  std::string list;
  for (int id : ids) list += (list.empty() ? "" : ",") + ("\"" + std::to_string(id) + "\":" + CocJson(id, "[]", 1));
  return R"({"status":1,"recommendedList":{)" + list + R"(},"requestedCocList":{}})";
}

// Both ends are included, and an end below the start gives an empty list, as in Range(1, 0) for a
// server without guilds.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// The second argument of the page call is the offset and the third the page size. The offset grows
// by the guilds that were new to the list, not by the page size: the second page holds 16 ids, 15
// to 30, of which 15 to 20 are known, so the index goes from 20 to 30.
TEST_F(GuildTest, RecommendedPagesAdvanceByWhatTheServerAnswered) {
  ServerTime::Instance().SetServerSecond(1'000'000);
  engine::Object* o = engine::Object::Create("Join");
  COCJoinUI* view = o->AddComponent<COCJoinUI>();
  struct Step {
    bool reset;
    const char* sent;          // the call sent, "" for none
    std::vector<int> answer;   // the page's guild ids (unused when nothing is sent)
    int currIndex;             // afterwards
    bool stopped;
  } steps[] = {
      {true, "coc.recommendedList [7,0,20]", Range(1, 20), 20, false},
      {false, "coc.recommendedList [7,20,20]", Range(15, 30), 30, false},  // 15..20 listed already: 10 new
      {false, "coc.recommendedList [7,30,20]", {}, 30, true},              // nothing more: paging stops
      {false, "", {}, 30, true},                                           // stopped: no call
      {true, "coc.requestedList [7]", {}, 30, true},                       // within 300 s: ids only, list kept
  };
  // The steps build on each other through the one view, so their order is part of the test:
  // stopping needs the empty third page, and the last reset needs the 30 guilds already listed.
  for (const Step& s : steps) {
    view->_RequestRecommendList(s.reset);
    const auto sent = Sent();
    if (*s.sent) {
      ASSERT_EQ(sent.size(), 1u) << s.sent;
      EXPECT_EQ(sent[0], s.sent);
      // Only the page call is checked for holding the requesting flag while it runs. The lighter
      // call for the requested ids is answered with an empty object and must leave index and list
      // as they were.
      if (std::string(s.sent).find("recommended") != std::string::npos) {
        EXPECT_TRUE(view->isRequesting());
        Answer(Page(s.answer));
      } else {
        Answer(R"({"status":1,"requestedCocList":{}})");
      }
    } else {
      EXPECT_TRUE(sent.empty());
    }
    EXPECT_FALSE(view->isRequesting());
    EXPECT_EQ(view->requestPage().currIndex, s.currIndex) << s.sent;
    EXPECT_EQ(view->isLastSearchZeroResult(), s.stopped) << s.sent;
  }
  EXPECT_EQ(view->recommendList().size(), 30u);
  // The sort index runs on across pages, so the thirtieth guild has 29 and does not start at 0
  // again with the second page.
  EXPECT_EQ(view->recommendList()[29]->sortIndex(), 29);
  // After the window of 300 s a reset starts from the first page again.
  ServerTime::Instance().SetServerSecond(1'000'301);
  // The list was fetched at 1,000,000, so 301 s have gone by and the kept list is too old to
  // reuse.
  view->_RequestRecommendList(true);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.recommendedList [7,0,20]"}));
  // The old guilds go when the call is sent, not when it is answered, so the list is empty in
  // between.
  EXPECT_EQ(view->recommendList().size(), 0u);
  // A call that never answers holds the list until the session resets the network.
  view->_RequestRecommendList(false);
  // The page call sent by the reset has no answer yet, and while it runs a second request is
  // swallowed without a call.
  EXPECT_TRUE(Sent().empty());
  Messenger::Broadcast("datastatus:resetnetworkstatus");
  EXPECT_FALSE(view->isRequesting());
  view->_RequestRecommendList(false);
  // The lost call added no guilds, so the retry starts at offset 0 again.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.recommendedList [7,0,20]"}));
  engine::Destroy(o);
}

// The join list as its window's template builds it: a scroll view whose grid of rows is moved
// by the row recycler.
TEST_F(GuildTest, TheGuildListRecyclesEightRowsAndPagesAtItsEnd) {
  // The component types and the guild windows have to be registered before the window is made,
  // since its template names components that are looked up in these registries.
  WidgetComponentRegistry();
  InstallGuildWindows();
  test_support::CheckoutTemplates templates;
  engine::Object* window = guild_test::MakeWindow("Views/COCNoCOCUI.prefab");
  ASSERT_NE(window, nullptr);
  engine::Object* join = window->Find("Bkgnd/Join");
  ASSERT_TRUE(join);
  auto* view = join->GetComponent<COCJoinUI>();
  auto* wrap = Utility::FindComponent<UIWrapContentVoidable>(join);
  auto* sv = Utility::FindComponent<engine::ui::ScrollView>(join);
  ASSERT_TRUE(view && wrap && sv);
  window->SetActive(true);
  join->SetActive(true);
  world.StepFrames(2);
  // Rows that are put away stay children of the wrap but are inactive, so only active children
  // count as shown.
  auto rows = [&] {
    std::vector<engine::Object*> out;
    for (int i = 0; i < wrap->transform().childCount(); ++i)
      if (engine::Object* r = &wrap->transform().GetChild(i)->object(); r->activeSelf()) out.push_back(r);
    return out;
  };
  // Short lists are a plain grid; longer ones use eight rows, real index -i showing guild i.
  struct Case {
    int guilds, rows;
    bool recycled;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {20, 8, true}};
  // Each case moves the clock on by 400 s, past the 300 s for which a list is kept; with a smaller
  // step the reset would keep the previous case's guilds.
  std::int64_t second = 4'000'000;
  for (const Case& c : cases) {
    ServerTime::Instance().SetServerSecond(second += 400);  // each a fresh list
    view->_RequestRecommendList(true);
    Sent();
    Answer(Page(Range(1, c.guilds)));
    Sent();  // a short list's last row asks for more; that call is left unanswered here
    // Releases the call left open above, as a pending one would block the next case's request.
    Messenger::Broadcast("datastatus:resetnetworkstatus");
    EXPECT_EQ(static_cast<int>(rows().size()), c.rows) << c.guilds;
    EXPECT_EQ(wrap->isEnabled(), c.recycled) << c.guilds;
    if (c.recycled) {
      // Real indexes run downwards from 0, so the last of 20 guilds sits at 1 - 20 = -19.
      EXPECT_EQ(wrap->minIndex, 1 - c.guilds);
    }
  }
  // The row objects are remembered by address, so that the comparison after the next page proves
  // that they are reused and not built again.
  const std::vector<engine::Object*> pool = rows();
  // Scrolling to the end brings guild 20 into a recycled row, which asks for the next page.
  for (int step = 0; step < 40; ++step) sv->MoveRelative({0, 45, 0});
  // A row takes its guild's id as its name, which makes the name enough to tell which guild it
  // shows.
  bool last = false;
  for (engine::Object* r : rows()) last = last || r->name() == "20";
  EXPECT_TRUE(last);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.recommendedList [7,20,20]"}));
  Answer(Page(Range(21, 40)));
  EXPECT_EQ(rows(), pool);  // the same eight rows, now over forty guilds
  // With 20 more guilds the lower bound moves to 1 - 40 = -39 without rebuilding the rows.
  EXPECT_EQ(wrap->minIndex, -39);
  EXPECT_TRUE(Sent().empty());
  engine::Object* row = pool.front();
  // The guild's place in the list is the real index without its sign: -7 shows the eighth guild
  // and 6 the seventh. With forty guilds the last valid place is 39, so -40 falls outside and the
  // row keeps the name it had from the call before.
  struct Index {
    int realIndex;
    const char* shows;  // the row's name: its guild's id
    const char* sent;   // "" for nothing
  } indexes[] = {
      {0, "1", ""}, {-7, "8", ""}, {6, "7", ""},
      {-39, "40", "coc.recommendedList [7,40,20]"},  // the last guild asks for more
      {-39, "40", ""},                               // not again while that call runs
      {-40, "40", ""},                               // beyond the list: the row keeps its guild
  };
  for (const Index& i : indexes) {
    // Calls the recycler's callback directly, so indexes can be tried that scrolling would not
    // produce. The same row is used throughout, which is why the order of the cases matters for
    // the last two.
    wrap->onInitializeItem(row, 0, i.realIndex);
    EXPECT_EQ(row->name(), i.shows) << i.realIndex;
    const auto sent = Sent();
    EXPECT_EQ(sent.empty() ? "" : sent.front(), i.sent) << i.realIndex;
  }
  engine::Destroy(window);
}

TEST_F(GuildTest, TheSearchTabLeavesTheOwnGuildOut) {
  ServerTime::Instance().SetServerSecond(2'000'000);
  COCHelper& helper = COCHelper::Instance();
  helper.setTownUserId(7);
  // The own guild must be set before the tab is shown, as the filter compares the answered guilds
  // with it.
  helper.JoinCOC(COCNetHelper::FromRecord(Json::parse(CocJson(3))));
  engine::Object* o = engine::Object::Create("Search");
  COCSearchUI* view = o->AddComponent<COCSearchUI>();
  view->Show(true);
  Sent();
  // The own guild is known: the first page is asked for at once, without fetching its members.
  for (const std::string& sent : Sent()) EXPECT_NE(sent.rfind("coc.memberList", 0), 0u) << sent;
  ASSERT_TRUE(Last());
  EXPECT_EQ(Last()->APIName, "coc.recommendedList");
  // The server's page includes guild 3, the player's own, so the client has to leave it out
  // itself.
  Answer(Page({2, 3, 4}));
  std::vector<int> ids;
  for (const auto& c : view->recommendList()) ids.push_back(c->cocId());
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  // The left-out guild does not count towards the paging index either: three were answered, two
  // were listed.
  EXPECT_EQ(view->requestPage().currIndex, 2);
  // The helper is shared by the whole process, so the guild has to be left again before another
  // test runs.
  helper.LeaveCOC();
  engine::Destroy(o);
}

// An empty result means the name is accepted, otherwise it is the key of the hint to show. Spaces
// alone count as empty, while a tab or line break is refused as a forbidden character. " 0 " is
// refused and "10" is not, so a zero is only a problem as the whole trimmed name.
TEST_F(GuildTest, AGuildNameIsCheckedBeforeItIsSent) {
  struct Case {
    std::string name;
    int bits;
    const char* want;
  } cases[] = {
      {"   ", 16, "coc_hint_cannotEmpty"},
      {"\t", 16, "coc_hint_nameSensitive"},
      {" 0 ", 16, "coc_hint_nameSensitive"},
      {"10", 16, ""},
      {"my guild", 16, ""},
      {"a\nb", 16, "coc_hint_nameSensitive"},
      {"abcdefghijkl", 12, ""},
      {"abcdefghijklm", 12, "common_txt_nametoolong"},
      {"\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1", 12, "common_txt_nametoolong"},  // 5 x 3 bytes
      {std::string(10'000, 'a'), -1, ""},
  };
  // Length is counted in bytes of UTF-8: twelve letters fit a limit of 12, thirteen do not, and
  // five characters of three bytes make 15 and fail. A limit of -1 turns the check off, so even
  // 10,000 letters pass. The name is cut to 20 bytes just for the failure message.
  for (const Case& c : cases) EXPECT_EQ(COCCreateUI::CheckCOCName(c.name, c.bits), c.want) << c.name.substr(0, 20);
  // The ampersand is escaped so that it cannot be taken for a separator, and a space becomes %20,
  // not a plus sign.
  EXPECT_EQ(COCCreateUI::EscapeDataString("a&b"), "a%26b");
  EXPECT_EQ(COCCreateUI::EscapeDataString("Tulip & Co"), "Tulip%20%26%20Co");
}

TEST_F(GuildTest, TheSettingsEndCallbackRunsAfterEverySave) {
  COCInfoPtr guild = COCNetHelper::FromRecord(Json::parse(CocJson(3)));
  engine::Object* o = engine::Object::Create("COCSettingsUI");
  COCSettingsUI* w = o->AddComponent<COCSettingsUI>();
  std::vector<bool> ends;
  int starts = 0;
  COCSettingsUI::ShowParam p;
  // The window gets a plain pointer, so the shared pointer in this test must stay alive until the
  // window is done with it.
  p.cocInfo = guild.get();
  p.startRequestCallback = [&] { ++starts; };
  p.endRequestCallback = [&](bool ok) { ends.push_back(ok); };
  // The parameter is copied into the any, callbacks included. Those capture the counters above by
  // reference, so the counters must outlive the window.
  w->OnOpen(Values{std::any(p)});
  w->OnOkClicked();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.saveOperate [7,1,1,0,1]"}));
  Answer(R"({"status":6})");
  // The values picked in the window went out with the call, but the guild is changed only once the
  // server accepts them.
  EXPECT_EQ(guild->cocLogo(), 0);  // refused: the model keeps its values
  w->OnOkClicked();
  Sent();
  Answer(R"({"status":1})");
  // The refused save reports false and the accepted one true. Two saves give two end calls but one
  // start call, so code using these callbacks must not expect them in pairs.
  EXPECT_EQ(ends, (std::vector<bool>{false, true}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(guild->cocLogo(), 1);
  EXPECT_EQ(guild->cocJoinType(), COCJoinType::Everyone);
  // The window closes once, on the accepted save; after the refusal it was still open for the
  // second try.
  EXPECT_EQ(closed, (std::vector<std::string>{"COCSettingsUI"}));
  engine::Destroy(o);
}

// The guild is dropped on the client only after the server says so. On a refusal the client's
// picture of the guild may be stale, as when the player turns out not to be the chairman, so the
// member list is fetched again.
TEST_F(GuildTest, LeavingLeavesLocallyOnlyOnSuccess) {
  struct Case {
    bool dissolve;
    const char* api;
    int status;
    bool left;
    const char* refetch;  // the call sent after the answer, "" for none
  } cases[] = {
      {false, "coc.exit [7]", 1, true, ""},
      {true, "coc.dissolution [7]", 1, true, ""},
      {false, "coc.exit [7]", 6, false, "coc.memberList [7]"},        // a chairman must hand over first
      {true, "coc.dissolution [7]", 6, false, "coc.memberList [7]"},  // not the chairman after all
  };
  for (const Case& c : cases) {
    COCHelper& helper = COCHelper::Instance();
    helper.setTownUserId(7);
    // Joins anew for each case, since a successful case before it has left the guild. The drain
    // after it removes calls made by joining, so the check below sees only the quit call.
    helper.JoinCOC(COCNetHelper::FromRecord(Json::parse(CocJson(3))));
    Sent();
    // Closed windows are collected over the whole test, and an entry from an earlier success would
    // make a refused case look as if it had closed COCUI.
    closed.clear();
    COCHomeInfoUI::SendQuit(c.dissolve);
    EXPECT_EQ(Sent(), (std::vector<std::string>{c.api}));
    Answer(R"({"status":)" + std::to_string(c.status) + "}");
    // An id of -1 means that the player has no guild.
    EXPECT_EQ(helper.myCOCId() == -1, c.left) << c.api << " " << c.status;
    EXPECT_EQ(std::find(closed.begin(), closed.end(), "COCUI") != closed.end(), c.left) << c.api;
    const auto after = Sent();
    EXPECT_EQ(after.empty() ? std::string() : after[0], c.refetch) << c.api << " " << c.status;
    // Answers the refetch too, with the status for not being in a guild, so that no open call is
    // carried into the next case.
    if (!after.empty()) Answer(R"({"status":17})");
    helper.LeaveCOC();
  }
}

// Members who joined less than 48 h ago come first, then the chairman, the vice chairmen and the
// rest, with earlier joiners first within a rank. Member 4 at 47 h leads, and member 5 at exactly
// 48 h is no longer new and ends last. Vice chairman 3 joined 100,000 s before 2 and so precedes
// it.
TEST_F(GuildTest, MembersAreListedNewFirstThenByRightThenByJoinTime) {
  const std::int64_t now = 5'000'000;
  COCInfo info;
  Vo::Coc coc;
  coc.cocId = 3;
  coc.chairmanUserId = 1;
  // The vice chairmen arrive as text holding a JSON array, not as a list.
  coc.viceChairmanUserIdList = "[2,3]";
  std::vector<Vo::CocMember> members;
  // Takes the age of the membership in seconds and turns it into the join time the record holds.
  auto add = [&](int id, std::int64_t joinedAgo) {
    Vo::CocMember m;
    m.cocId = 3;
    m.userId = id;
    m.joinTime = static_cast<int>(now - joinedAgo);
    members.push_back(m);
  };
  add(1, 900'000);   // chairman
  add(2, 500'000);   // vice, joined later
  add(3, 600'000);   // vice, joined earlier
  add(4, 47 * 3600); // new member: first
  add(5, 48 * 3600); // exactly 48 h: sorted by right
  // The member records carry no right here; Init works it out by comparing their ids with the
  // chairman and vice chairman ids of the guild record.
  info.Init(coc, &members, nullptr);
  std::vector<int> order;
  for (COCMemberInfo* m : COCHomeUI::SortedMembers(info, now)) order.push_back(m->userId());
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2, 5}));
}

TEST_F(GuildTest, TheLastLoginTextCountsServerDays) {
  // The texts are computed from the moment passed in, so the server clock is set to something
  // quite different from it.
  ServerTime::Instance().SetServerSecond(0);
  const std::int64_t now = 10 * 86400 + 5 * 3600;
  // Days are counted from the start of the server's day, not in spans of 24 h from now: one second
  // before midnight already counts as a day ago, though only about five hours have passed.
  const std::int64_t midnight = DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(now, false), false);
  // The number is the whole days before midnight plus one, so five full days give 6. It stops at
  // 30: 45 days would give 46 and is shown with the text for the maximum. That last login is even
  // a negative second, as now lies on day 10.
  struct Case {
    std::int64_t lastLogin;
    const char* key;
    int days;
  } cases[] = {
      {midnight, "Common_Last_Login_Duration_Today", 1},
      {midnight - 1, "Common_Last_Login_Duration", 1},
      {midnight - 86400 * 5, "Common_Last_Login_Durations", 6},
      {midnight - 86400 * 45, "Common_Last_Login_Duration_Max", 30},
  };
  for (const Case& c : cases) {
    // The key and the number come back as a pair, because singular, plural and maximum have texts
    // of their own.
    const auto [key, days] = COCHomeUI::LastLoginText(static_cast<int>(c.lastLogin), now);
    EXPECT_EQ(key, c.key) << c.lastLogin;
    EXPECT_EQ(days, c.days) << c.lastLogin;
  }
}

}  // namespace

namespace {

TEST(COCCardTest, AGuildNameIsPrintedAsWritten) {
  // This test has no fixture, so it brings up the world that engine objects need by itself.
  engine::testing::World world;
  engine::Object* row = engine::Object::Create("Row");
  engine::ui::Label* name = engine::Object::Create("lb_coc_name", row)->AddComponent<engine::ui::Label>();
  COCCard card;
  card.cocName = "[ff0000]Tulip[-]";
  // The label is found through its object's name, so the child must be called lb_coc_name; nothing
  // else ties it to the card.
  Utility::RefreshCOCInfoUI(row, &card);
  // A player could type markup into a guild name. The label gets the escaped form, so the colour
  // tag appears as letters and does not colour the text.
  EXPECT_EQ(name->text(), engine::ui::EscapeMarkup(card.cocName));
  engine::Destroy(row);
}

}  // namespace

namespace {

TEST(COCDayTimerTest, EachMissedMidnightIsToldOnce) {
  engine::testing::World world;
  // The timer works with the seconds handed to Start and Step, so the clock itself can stay at 0.
  ServerTime::Instance().SetServerSecond(0);
  const std::int64_t now = 20 * 86400 + 3600;
  const std::int64_t midnight = DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(now, false), false);
  COCDayTimer timer;
  EXPECT_FALSE(timer.Step(now));  // off until the hall is finished
  timer.Start(now);
  // The timer holds the next midnight to tell. Started at one in the morning of a day, it waits
  // for the midnight that ends that day, not the one just gone.
  EXPECT_EQ(timer.next, midnight + 86400);
  EXPECT_FALSE(timer.Step(midnight + 86399));
  // The exact second of midnight counts as reached. Telling it moves the timer on by one day, so a
  // second later there is nothing to tell.
  EXPECT_TRUE(timer.Step(midnight + 86400));
  EXPECT_FALSE(timer.Step(midnight + 86401));
  // Three midnights in the background: three steps tell them, the fourth none.
  const std::int64_t later = midnight + 4 * 86400 + 10;
  int told = 0;
  // The time stays the same over the frames while the timer moves on by a day with each step. It
  // stands at midnight + 2 days, so the steps tell days 2, 3 and 4, and the fourth finds day 5
  // still ahead.
  for (int frame = 0; frame < 4; ++frame) told += timer.Step(later);
  EXPECT_EQ(told, 3);
}

// The hall stands at its one depth whatever the cell.
TEST_F(GuildTest, TheGuildBuildingsStandAtTheirFixedDepthsOnEveryCell) {
  // The depths sit a hair in front of their rounded values and differ by a tenth from each other,
  // which fixes the drawing order of the three buildings.
  struct Case {
    const char* what;
    ThingCtrller* thing;
    float z;       // wherever it is put, never the rounded value
    float rounded;
    int priority;
  } cases[] = {
      {"hall", engine::Object::Create("hall")->AddComponent<COCBuildingCtrller>(), -13.699995f, -13.7f, 10000},
      {"board", engine::Object::Create("board")->AddComponent<COCBigOrderBuildingCtrller>(), -13.799995f, -13.8f, 10100},
      {"gift house", engine::Object::Create("house")->AddComponent<COCGiftBuildingCtrller>(), -13.899996f, -13.9f, 10000},
  };
  for (const Case& c : cases) {
    // Depth that follows the cell must be off, or moving a building would change its place in
    // front of or behind the others.
    EXPECT_FALSE(c.thing->UseNewDepth()) << c.what;
    EXPECT_EQ(c.thing->priority(), c.priority) << c.what;
    // The cells lie far apart, so a depth that took any part of the cell into account would show
    // up as a difference.
    for (Grid cell : {Grid(0, 0), Grid(57, 42), Grid(120, 3)}) {
      c.thing->ReDepth(cell);
      EXPECT_FLOAT_EQ(c.thing->transform().position().z, c.z) << c.what << " " << cell.x;
      // The comparison before allows a small float tolerance; this one is exact and catches the
      // rounded number being put in as a neat replacement.
      EXPECT_NE(c.thing->transform().position().z, c.rounded) << c.what;
    }
    engine::Destroy(&c.thing->object());
  }
}

// A session gone back to login leaves the town on screen: its hall tells no midnight there.
TEST_F(GuildTest, TheHallTellsMidnightsOnlyWhileLoggedIn) {
  auto* hall = engine::Object::Create("hall")->AddComponent<COCBuildingCtrller>();
  int told = 0;
  CallbackDelegate count([&told](const std::string&, const Values&) { ++told; });
  // The same delegate object is used to add and to remove the listener, since it is what
  // identifies the listener to the messenger.
  Messenger::AddListener(CocMissionEvent::CocDailyRefMisson, count);
  const std::int64_t start = 1'000'000;
  // The logged-out round comes first and must tell nothing although its timer is started and three
  // midnights pass.
  for (bool loggedIn : {false, true}) {
    DataManager::IsGameLoggedIn = loggedIn;
    told = 0;
    ServerTime::Instance().SetServerSecond(start);
    // Starting the timer again sets its next midnight from the start second, so the second round
    // does not inherit where the first one stopped.
    hall->StartDayTimer(start);
    ServerTime::Instance().SetServerSecond(start + 3 * 86400);
    // Three days forward cross three midnights whatever the time of day. One is told per update,
    // so five updates are enough for all of them and leave two that must stay silent.
    for (int frame = 0; frame < 5; ++frame) hall->__UpdateRefreshDayTimer();
    EXPECT_EQ(told, loggedIn ? 3 : 0) << "logged in " << loggedIn;
  }
  // The login flag is static and would carry over into later tests.
  DataManager::IsGameLoggedIn = false;
  // The callback writes to a counter on this function's stack, so it has to go before the function
  // returns.
  Messenger::RemoveListener(CocMissionEvent::CocDailyRefMisson, count);
  engine::Destroy(&hall->object());
}

// The gift house and the board broadcast their own presses while locked, as the hall does.
TEST_F(GuildTest, EveryGuildBuildingHooksItsOwnPress) {
  for (const char* kind : {"hall", "board", "house"}) {
    engine::Object* o = engine::Object::Create(kind);
    // The tween goes on before the building's controller, which looks for it on its own object and
    // hooks the press callbacks into it.
    auto* tween = o->AddComponent<SprkUITweenItemX>();
    if (std::string(kind) == "hall") o->AddComponent<COCBuildingCtrller>();
    else if (std::string(kind) == "board") o->AddComponent<COCBigOrderBuildingCtrller>();
    else o->AddComponent<COCGiftBuildingCtrller>();
    EXPECT_TRUE(tween->ButtonDownCallback) << kind;
    EXPECT_TRUE(tween->ButtonUpCallback) << kind;
    // Putting the object away must take the callbacks off the tween again, or a press would still
    // reach a building that is no longer in use.
    o->SetActive(false);
    EXPECT_FALSE(tween->ButtonDownCallback) << kind << ": unhooked when put away";
    engine::Destroy(o);
  }
}

// Pressing a locked guild building presses the others along, once, without an echo; an
// unlocked one presses only itself.
TEST_F(GuildTest, ALockedGuildBuildingPressesTheOthersAlong) {
  for (bool locked : {true, false}) {
    // Collects the listeners that following adds, so that they can be removed together at the end
    // of each round.
    COCListeners listeners;
    engine::Object* hall = engine::Object::Create("hall");
    engine::Object* board = engine::Object::Create("board");
    engine::Object* house = engine::Object::Create("house");
    for (engine::Object* o : {hall, board, house}) {
      // With no duration the tween reaches its scale at once, so the scale can be compared without
      // stepping frames.
      o->AddComponent<SprkUITweenItemX>()->tweenDuration = 0;
      COCLockPress::Follow(*o, listeners);
    }
    // Only the hall and the board send their presses on; the house just follows. The board does
    // both, which is where an echo could arise: the press passed to it must not be broadcast
    // again.
    for (engine::Object* o : {hall, board}) COCLockPress::Hook(*o, [locked] { return locked; });
    int downs = 0, ups = 0;
    CallbackDelegate countDown([&](const std::string&, const Values&) { ++downs; });
    CallbackDelegate countUp([&](const std::string&, const Values&) { ++ups; });
    Messenger::AddListener(COCEvent::SpecialLockCOCBuildingButtonDown, countDown);
    Messenger::AddListener(COCEvent::SpecialLockCOCBuildingButtonUp, countUp);
    auto down = [](engine::Object* o) { return o->GetComponent<SprkUITweenItemX>()->isDown(); };
    hall->GetComponent<SprkUITweenItemX>()->ButtonDown();
    // One broadcast for one press, even though the hooked board goes down too; a second would mean
    // that the buildings answer each other.
    EXPECT_EQ(downs, locked ? 1 : 0);
    EXPECT_TRUE(down(hall));
    EXPECT_EQ(down(board), locked);
    EXPECT_EQ(down(house), locked);
    // A pressed button shrinks to 0.9 of its size, so the scale shows that the house really moved
    // and did not just change its flag.
    EXPECT_FLOAT_EQ(house->transform().localScale().x, locked ? 0.9f : 1.0f);
    hall->GetComponent<SprkUITweenItemX>()->ButtonUp();
    EXPECT_EQ(ups, locked ? 1 : 0);
    // The release has to reach every building that the press reached, otherwise a follower would
    // stay down and small.
    for (engine::Object* o : {hall, board, house}) EXPECT_FALSE(down(o)) << o->name();
    EXPECT_FLOAT_EQ(house->transform().localScale().x, 1.0f);
    Messenger::RemoveListener(COCEvent::SpecialLockCOCBuildingButtonDown, countDown);
    Messenger::RemoveListener(COCEvent::SpecialLockCOCBuildingButtonUp, countUp);
    // The followers' listeners point at the objects destroyed next, so they must go first.
    listeners.RemoveAll();
    for (engine::Object* o : {hall, board, house}) engine::Destroy(o);
  }
}

// Both names come between the server's one pair of quotes, as typed: the dialog prints them so,
// quotes, backslashes, a typed "\n" or "\u0041" and markup included.
TEST(COCHallTest, TheInvitationTextPrintsNamesAsWritten) {
  // The inputs are raw strings, so the backslashes are characters of the name. One pair of quotes
  // is taken off the ends and nothing is decoded: ""Bea's "Meadow"" keeps its inner quotes, and a
  // backslash before the closing quote stays. A guild called {0} shows as {0}, so a name put into
  // the text is not searched for placeholders.
  const struct {
    const char *inviter, *guild, *shown;
  } cases[] = {
      {R"("Ann")", R"("[b]Tulip Co")", "Ann invites you to [b]Tulip Co."},
      {R"(""Bea's "Meadow"")", R"("{0} 50%")", R"("Bea's "Meadow" invites you to {0} 50%.)"},
      {R"("a\nb \u0041 \")", R"("Rose")", R"(a\nb \u0041 \ invites you to Rose.)"},
  };
  for (const auto& c : cases) {
    COCInviteInfo invite;
    Vo::CocInvite v;
    v.cocName = c.guild;
    v.userName = c.inviter;
    invite.Init(v);
    // Compares what the dialog prints and not the string built for it, since that string may carry
    // escapes that the dialog takes out again.
    EXPECT_EQ(guild_test::ShownInDialogBox(COCBuildingCtrller::InviteText(invite, "{0} invites you to {1}.")), c.shown)
        << c.inviter;
  }
}

}  // namespace

namespace {

using guild_test::CocJson;
using guild_test::GuildTest;

TEST_F(GuildTest, JoiningHandsOverToTheGuildWindowAfterTheCallback) {
  COCHelper::Instance().setTownUserId(7);
  std::vector<std::string> order;
  // Both hooks and the callback write into one list, which makes their order visible and not just
  // that they ran.
  COCHelperHooks::Get().closeWindow = [&](const std::string& w) { order.push_back("close " + w); };
  COCHelperHooks::Get().openWindow = [&](const std::string& w, const Values& args) {
    // The pointer form of any_cast gives null for another type and does not throw, so a wrong
    // argument shows up as a missing "with the guild".
    const auto* p = args.empty() ? nullptr : std::any_cast<COCUI::OpenParam>(&args[0]);
    order.push_back("open " + w + (p && p->cocInfo && !p->forceUpdateHomeInfo ? " with the guild" : ""));
  };
  // The success handler first fetches the guild with its members. Callback and windows wait for
  // that answer, so COCUI opens with the guild in hand and does not have to fetch it again.
  COCNoCOCUI::JoinCOCSuccess([&] { order.push_back("callback"); });
  EXPECT_EQ(Sent(), (std::vector<std::string>{"coc.memberList [7]"}));
  Answer(R"({"status":1,"cocInfo":)" + CocJson(4) + R"(,"memberList":{},"requestedList":{}})");
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "close COCNoCOCUI", "open COCUI with the guild"}));
  // A fetch that finds no guild changes nothing and runs no callback.
  order.clear();
  // The first half has joined guild 4; without leaving it the second fetch would start from a
  // player who already has a guild.
  COCHelper::Instance().LeaveCOC();
  COCNoCOCUI::JoinCOCSuccess([&] { order.push_back("callback"); });
  Sent();
  Answer(R"({"status":17})");
  EXPECT_TRUE(order.empty());
}

TEST_F(GuildTest, AGuildIdIsLookedUpOnlyWhenItParses) {
  // The input and the tip are in place before the view is added, as it finds them among its
  // children.
  engine::Object* o = engine::Object::Create("Search");
  engine::ui::Input* input = engine::Object::Create("Input", o)->AddComponent<engine::ui::Input>();
  engine::ui::Label* tip = engine::Object::Create("Tip", o)->AddComponent<engine::ui::Label>();
  COCSearchUI* view = o->AddComponent<COCSearchUI>();
  // Blanks around the number and a leading plus are dropped, and a negative id is still sent for
  // the server to decide. Trailing letters, or a number above 2147483647, make the text no id: the
  // tip says not found without asking the server.
  struct Case {
    const char* typed;
    const char* sent;  // "" for no call
    const char* tip;
  } cases[] = {
      {"", "", "coc_hint_cannotEmpty"},
      {" 12 ", "coc.search [7,12]", ""},
      {"+5", "coc.search [7,5]", ""},
      {"-3", "coc.search [7,-3]", ""},
      {"12x", "", "coc_hint_notFindcoc"},
      {"99999999999", "", "coc_hint_notFindcoc"},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    input->SetValue(c.typed, false);
    // The tip is cleared so that a text left by the case before cannot pass for this one's.
    tip->SetText("");
    view->_OnBtnSearchClicked();
    const auto sent = Sent();
    EXPECT_EQ(sent.empty() ? std::string() : sent[0], c.sent) << c.typed;
    if (!sent.empty()) Answer(R"({"status":9})");  // no such guild
    // Once a call went out, the tip comes from the server's status 9 and the table's empty tip is
    // not used; without a call it must come from the check of the text.
    EXPECT_EQ(tip->text(), *c.sent ? "coc_hint_notFindcoc" : c.tip) << c.typed;
  }
  engine::Destroy(o);
}

TEST_F(GuildTest, AJoinRowOffersTheButtonThatFits) {
  UserDataManager::Instance().user = Vo::ModuleProfile{};
  // The player's level, 5, is what the rows' level limits are measured against.
  UserDataManager::Instance().user->level = 5;
  engine::Object* o = engine::Object::Create("Join");
  COCJoinUI* view = o->AddComponent<COCJoinUI>();
  // Type 1 gives Join even with a limit of 99. Type 2 needs the level to reach the limit, so 5 is
  // enough and 6 is not, and it turns into Cancel once applied for. Type 3 offers nothing,
  // whatever the limit.
  struct Case {
    int joinType, levelLimit;
    bool applied;
    COCOPButtonType want;
  } cases[] = {
      {1, 99, false, COCOPButtonType::Join},  // everyone: the level is not looked at
      {2, 5, true, COCOPButtonType::Cancel},
      {2, 5, false, COCOPButtonType::Request},
      {2, 6, false, COCOPButtonType::None},
      {3, 1, false, COCOPButtonType::None},
  };
  int id = 100;
  for (const Case& c : cases) {
    // Each case gets an id of its own, since the view remembers applied guilds by id and the
    // Cancel case would otherwise colour the next one.
    ++id;
    const std::string record = R"({"cocId":)" + std::to_string(id) + R"(,"joinType":)" + std::to_string(c.joinType) +
                               R"(,"joinLevelRequire":)" + std::to_string(c.levelLimit) + "}";
    COCInfoPtr guild = COCNetHelper::FromRecord(Json::parse(record));
    if (c.applied) {
      // The application is made through the button and an accepted answer, so the case also proves
      // that a successful request is remembered.
      view->__OnBtnRequestClicked(guild);
      Sent();
      Answer(R"({"status":1,"lastQuitTime":-1})");
    }
    EXPECT_EQ(view->__GetButtonType(guild.get()), c.want) << c.joinType << " " << c.levelLimit;
  }
  EXPECT_EQ(view->__GetButtonType(nullptr), COCOPButtonType::None);
  engine::Destroy(o);
  // The profile belongs to a shared manager and is taken away again for the tests that follow.
  UserDataManager::Instance().user.reset();
}

}  // namespace

namespace {

using guild_test::CocJson;
using guild_test::GuildTest;

TEST_F(GuildTest, TheSearchTabAsksForANewListOnlyOnItsFirstShowing) {
  ServerTime::Instance().SetServerSecond(3'000'000);
  COCHelper& helper = COCHelper::Instance();
  helper.setTownUserId(7);
  helper.JoinCOC(COCNetHelper::FromRecord(Json::parse(CocJson(3))));
  engine::Object* w = engine::Object::Create("COCUI");
  engine::Object* bkgnd = engine::Object::Create("Bkgnd", w);
  engine::Object::Create("Search", bkgnd)->AddComponent<COCSearchUI>();
  COCUI* ui = w->AddComponent<COCUI>();
  // The tabs are put together under Bkgnd beforehand, because the panel's set-up has to find them
  // before the window opens.
  ui->InitPanel();
  COCUI::OpenParam p;
  p.subUIType = COCUI::SubUIType::Search;
  p.cocInfo = helper.myCOCInfo();
  ui->OnOpen(Values{std::any(p)});
  // Reading the sent calls also empties them, so each count covers only what was sent since the
  // last one. Other calls made by the tabs are passed over.
  auto recommended = [this] {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind("coc.recommendedList", 0) == 0;
    return n;
  };
  ASSERT_TRUE(Last());
  EXPECT_EQ(Last()->APIName, "coc.recommendedList");
  EXPECT_EQ(recommended(), 1);
  Answer(Page({1, 2}));
  // Going to another tab and back hides and shows the search tab without opening the window anew,
  // which must not cost a call.
  ui->OnTaskTabClicked();
  ui->OnSearchTabClicked();  // shown again in the same opening: the kept list
  EXPECT_EQ(recommended(), 0);
  // 400 s after the first list the 300 s are over, so the new opening cannot be served from the
  // kept guilds.
  ServerTime::Instance().SetServerSecond(3'000'400);
  ui->OnOpen(Values{std::any(p)});  // a new opening past the 300 s: a fresh list
  EXPECT_EQ(recommended(), 1);
  engine::Destroy(w);
  helper.LeaveCOC();
}

}  // namespace

namespace {

using guild_test::GuildTest;

// The guild home marks the rows of the players who need help, read from each row's name.
TEST_F(GuildTest, TheHomeMarksTheMembersWhoNeedHelp) {
  engine::Object* home = engine::Object::Create("Home");
  // The objects are made from the inside out and form the path ScrollArea/Scroll/Grid, the one
  // under which the home looks for its rows.
  engine::Object* grid = engine::Object::Create("Grid", engine::Object::Create("Scroll", engine::Object::Create("ScrollArea", home)));
  // Row names are player ids; "x" does not parse as one and must end up without a mark instead of
  // stopping the update.
  for (const char* name : {"5", "9", "x"}) engine::Object::Create("RedImg", engine::Object::Create(name, grid));
  auto* ui = home->AddComponent<COCHomeUI>();
  // Player 9 is in the answer but has no treeHelp entry, so being listed is not enough to be
  // marked.
  FriendProxy::Instance().UpdateOhterUserHelpInfos(Json::parse(R"({"5":{"treeHelp":1},"9":{}})"));
  ui->UpdateMemberRedStateUI();
  EXPECT_TRUE(grid->Find("5/RedImg")->activeSelf());
  EXPECT_FALSE(grid->Find("9/RedImg")->activeSelf());
  EXPECT_FALSE(grid->Find("x/RedImg")->activeSelf()) << "a row that names no player";
  engine::Destroy(home);
}

// Shown, the home asks for the help marks of every member and applicant and marks the rows of
// those who need help once the answer is in.
TEST_F(GuildTest, TheHomeAsksForTheHelpMarksOfItsMembersAndApplicants) {
  WidgetComponentRegistry();
  test_support::CheckoutTemplates templates;
  COCHelper::Instance().setTownUserId(7);
  engine::Object* home = engine::Object::Create("Home");
  engine::Object::Create("Grid", engine::Object::Create("Scroll", engine::Object::Create("ScrollArea", home)))
      ->AddComponent<engine::ui::Grid>();
  auto* ui = home->AddComponent<COCHomeUI>();
  // The proxy is shared between tests, and player 5 must not count as needing help before this
  // test's own answer.
  FriendProxy::Instance().UpdateOhterUserHelpInfos(Json::object());
  ui->Show(true);
  // Drops the member list call made by showing the home, so that only the help call is left to be
  // counted after the answer.
  Sent();
  Answer(R"({"status":1,"cocInfo":)" + CocJson(4, "[]", 3) +
         R"(,"memberList":{"7":{"userId":7,"cocId":4},"5":{"userId":5,"cocId":4},"9":{"userId":9,"cocId":4}},)"
         R"("requestedList":{"12":{"userId":12,"cocId":4}}})");
  // One call carries all the ids; a call per member would grow with the guild.
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].rfind("game.getInteraction [7,", 0), 0u) << sent[0];
  // The applicant 12 is asked for along with the members. The player's own id 7 is left out of the
  // check, as it stands in the call anyway as its first argument.
  for (const char* id : {"5", "9", "12"}) EXPECT_NE(sent[0].find(id), std::string::npos) << id << " in " << sent[0];
  engine::Object* grid = home->Find("ScrollArea/Scroll/Grid");
  ASSERT_NE(grid->Find("5/RedImg"), nullptr);
  // The rows are built from the member list at once, with their marks off, and do not wait for the
  // help answer.
  EXPECT_FALSE(grid->Find("5/RedImg")->activeSelf()) << "no mark before the answer";
  // This second answer must update the rows already on screen, with no new call to Show.
  Answer(R"({"5":{"treeHelp":1},"9":{}})");
  EXPECT_TRUE(grid->Find("5/RedImg")->activeSelf());
  EXPECT_FALSE(grid->Find("9/RedImg")->activeSelf());
  engine::Destroy(home);
}

}  // namespace
