// The journal's pages and windows without the window manager: the flip paper's sheets and the
// curl of a turning sheet, the title strip's spread and groups, ordinals and shown names, the
// page's fetch (its answer, 20851 and another failure), the history record window's opening
// mark and the newspaper pop-up's release on close.
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/ui/label.h"
#include "engine/ui/markup.h"
#include "engine/assets/template.h"
#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/config/rows/Bm_rank_rewardConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/rankings/rank_journal_flip.h"
#include "src/rankings/rank_journal_windows.h"
#include "src/rankings/rank_text.h"
#include "src/ui/fx/tween_multi.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/popup_proxy.h"
#include "tests/src/data/data_fixture.h"
#include "tests/support/checkout_templates.h"

namespace {

using namespace Bellmeadow::Config;

// Throws on a malformed literal, so a typing error in a test's JSON ends that test with the
// parser's message instead of handing a null template on. The page loaders below go through it
// too.
engine::assets::TemplatePtr ParseJournalTemplate(const std::string& json) {
  auto t = engine::assets::Template::Parse(json, "test");
  if (!t) throw std::runtime_error(t.error());
  return *t;
}

constexpr int kLikesList = 96100002;

// Fixture for the tests that need config tables and the request queue. No server answers here: a
// test triggers a request, reads it with Sent() and then plays the server itself through
// Last()->RunFail or RunSucess.
class JournalWindowsTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_rank_listConfig row;
    row.listId = kLikesList;
    row.listNameId = "rank_list_likes";
    // Reward type 1 is what ties this list to the bands below; a band with another type would not
    // belong to it.
    row.rewardType = 1;
    b.Table(std::vector<Bm_rank_listConfig>{row});
    // The list's bands: the first place pays coins and diamonds, the second coins.
    Bm_rank_rewardConfig first, next;
    first.rankRewardId = 101;
    first.rewardType = 1;
    first.rankingIntervals = {1};
    first.rewardItemId_1 = "0721111000001";
    first.rewardItemCount_1 = 500;
    first.rewardItemId_2 = "0721010000001";
    first.rewardItemCount_2 = 5;
    // The second band starts as a copy, so its first item stays 500 of the same coins. Clearing
    // the second id and its count leaves it one reward. No band covers place 3.
    next = first;
    next.rankRewardId = 102;
    next.rankingIntervals = {2};
    next.rewardItemId_2.clear();
    next.rewardItemCount_2 = 0;
    b.Table(std::vector<Bm_rank_rewardConfig>{first, next});
  }
  void SetUp() override {
    data_test::DataTest::SetUp();
    WidgetComponentRegistry();
    RegisterRankJournalWindows();
    // The flag is static and would carry over into tests that run later, so TearDown sets it back
    // to true.
    RequestQueueManager::AllowSendManually = false;
    // Whatever path is asked for, the loader gives a bare page with just its component, so no
    // prefab has to be read from disk.
    RankJournalProxy::Instance().SetTemplateLoader(
        [](const std::string&) { return ParseJournalTemplate(R"({"name": "Page", "components": [{"type": "RankJournalTemplateUI"}]})"); });
  }
  void TearDown() override { RequestQueueManager::AllowSendManually = true; }
  // Gives the requests added since the previous call, as "name params", and moves the mark
  // forward. Reading therefore consumes: a second call in a row returns nothing, and even a call
  // made only for its size resets what the next one sees.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (std::size_t i = seen; i < all.size(); ++i) out.push_back(all[i]->APIName + " " + all[i]->APIParams.dump());
    seen = all.size();
    return out;
  }
  // The newest request, answered or not. The queue must hold at least one, since back() on an
  // empty vector is undefined.
  RequestPtr Last() { return RequestQueueManager::Instance()->allRequests().back(); }
  std::size_t seen = 0;
};

TEST_F(JournalWindowsTest, OneSheetPerPageWithThePageOnItsFront) {
  auto* book = engine::Object::Create("Book")->AddComponent<RankJournalEasyFlipPaper>();
  engine::Object* bg = engine::Object::Create("ReadPages");
  book->m_GOPrevPageBG = engine::Ref<engine::Object>(bg);
  book->Show();
  // The second round sets the same count on a book that is already filled: sheets must neither
  // pile up nor keep a shifted page.
  for (int round = 0; round < 2; ++round) {
    book->SetCount(0, 4);
    ASSERT_EQ(book->maxPape(), 5);
    // Sheets count from 1 and journal pages from 0, so SetCount(0, 4) gives five sheets and sheet
    // 5 carries page 4. Backs hold no page, hence -1, and the first sheet alone gets the
    // read-pages background.
    for (int p = 1; p <= 5; ++p) {
      auto* sheet = dynamic_cast<RankJournalEasyPaper*>(book->GetPaper(p));
      ASSERT_TRUE(sheet) << p;
      EXPECT_EQ(sheet->frontJournalPage(), p - 1);
      EXPECT_EQ(sheet->GOPrevPageBG(), p == 1 ? bg : nullptr);
      EXPECT_TRUE(sheet->frontUI()) << p;
      EXPECT_EQ(sheet->backJournalPage(), -1);
    }
  }
}

// The using-declaration makes the base's flip handler public, so the test can feed it exact
// progress values without running a turn.
class CurlProbe : public RankJournalEasyPaper {
 public:
  using RankJournalEasyPaper::_OnBackPageFlipHandle;
};

TEST_F(JournalWindowsTest, ATurningSheetCurlsItsBackAndFadesTheReadPagesIn) {
  auto* book = engine::Object::Create("Book")->AddComponent<RankJournalEasyFlipPaper>();
  auto* sheet = engine::Object::Create("Sheet")->AddComponent<CurlProbe>();
  sheet->Init(book);
  engine::Object* bg = engine::Object::Create("ReadPages");
  sheet->SetGOPrevPageBG(bg);
  // The numbers fit two phases: a curl from 0.5 to 0.8, then the background's fade from 0.8 to 1.
  // At 0.65 the curl is half done, so the scale is -0.4 * 0.5 = -0.2 and the alpha 1 - 0.5 = 0.5;
  // at 0.9 the fade is half done. One sheet runs through all cases, so 0.3 after 0.9 also shows
  // that turning back hides the back page and resets both alphas.
  struct Case {
    float progress, backScaleX, backAlpha, bgAlpha;
    bool backShown;
  } cases[] = {{0.65f, -0.2f, 0.5f, 0, true}, {0.9f, -0.4f, 0, 0.5f, true}, {0.3f, 0, 1, 0, false}, {1, -0.4f, 0, 1, true}};
  for (const Case& c : cases) {
    sheet->_OnBackPageFlipHandle(c.progress > 0.5f, c.progress);
    EXPECT_NEAR(sheet->backPage()->transform().localScale().x, c.backScaleX, 1e-4) << c.progress;
    EXPECT_EQ(sheet->backPage()->activeSelf(), c.backShown) << c.progress;
    ASSERT_TRUE(sheet->backFaceAlpha());
    EXPECT_NEAR(sheet->backFaceAlpha()->value(), c.backAlpha, 1e-4) << c.progress;
    EXPECT_NEAR(sheet->backgroundAlpha()->value(), c.bgAlpha, 1e-4) << c.progress;
  }
}

// The English suffix depends on the last two digits before the last one: 111 ends in 11 and takes
// "th" although it ends in 1, while 102 takes "nd". In language 3 only the first place differs
// from the rest.
TEST(JournalTextsTest, OrdinalsNamesAndSpread) {
  struct Ordinal {
    int rank, language;
    const char* text;
  } ordinals[] = {{1, 1, "1st"},   {2, 1, "2nd"},   {3, 1, "3rd"},  {4, 1, "4th"},  {11, 1, "11th"},
                  {12, 1, "12th"}, {13, 1, "13th"}, {21, 1, "21st"}, {102, 1, "102nd"}, {111, 1, "111th"},
                  {1, 2, "1."},    {1, 3, "1er"},   {2, 3, "2e"},   {3, 4, "3.\u00ba"}};
  for (const Ordinal& o : ordinals) EXPECT_EQ(RankText::Ordinal(o.rank, o.language), o.text) << o.rank << "/" << o.language;
  // One outer pair of quotes comes off and nothing else is unescaped, so the backslash in the last
  // case survives. A name that is nothing but the pair counts as empty and falls back to
  // "bellmeadow_" plus the user id.
  EXPECT_EQ(ShownTownName("\"Bo's Barn\"", 5), "Bo's Barn");
  EXPECT_EQ(ShownTownName("", 5), "bellmeadow_5");
  EXPECT_EQ(ShownTownName("\"\"", 5), "bellmeadow_5");
  EXPECT_EQ(ShownTownName(R"(""Bo" \")", 5), R"("Bo" \)");  // the player's own quotes stay

  // This test has no fixture, so it sets up its own world, which must exist before the strip is
  // created.
  engine::testing::World world;
  auto* strip = engine::Object::Create("Strip")->AddComponent<RankJournalSwitchTitleUI>();
  strip->m_GridBackgroundTotalWidth = 600;
  strip->m_GridBackgroundWidth = 120;
  // The spread is the total less one tab's width, divided by the gaps between tabs: (600 - 120) /
  // 3 = 160 for four. One tab has no gap and gets the whole 480, and zero tabs give 0, so neither
  // count divides by zero.
  EXPECT_EQ(strip->SpreadWidth(4), 160);
  EXPECT_EQ(strip->SpreadWidth(1), 480);
  EXPECT_EQ(strip->SpreadWidth(0), 0);
  // Without a journal the strip holds the single tab -2. The upcoming id selects it at index 0,
  // the invalid id selects nothing and gives -1. In both calls the radio group is the second
  // argument plus 13: 5 gives 18 and -1 gives 12.
  strip->Refresh(nullptr, 5, JournalListProxy::UpcommingRankListID);
  EXPECT_EQ(strip->tabs(), (std::vector<int>{-2}));
  EXPECT_EQ(strip->activeTab(), 0);
  EXPECT_EQ(strip->radioGroup(), 18);
  strip->Refresh(nullptr, -1, JournalListProxy::InvalidRankListID);
  EXPECT_EQ(strip->activeTab(), -1);
  EXPECT_EQ(strip->radioGroup(), 12);
}

// Follows one list through its states: in flight, failed, answered with 20851, filled. What
// decides whether a refresh asks the server is the page's in-flight mark and the journal id
// stamped on the list.
TEST_F(JournalWindowsTest, APageFetchesItsListOnceAndAsksAgainAfterAFailure) {
  auto journal = std::make_shared<RankJournalInfo>();
  journal->Init(9, 0, 100, -1, -1);
  JournalListInfo* list = JournalListProxy::Automatic().GetRankListInfo(kLikesList);
  // The template has one row while the answer below brings three users, so the page must also cope
  // with rows that do not exist.
  auto made = engine::assets::Instantiate(
      *ParseJournalTemplate(R"({"name": "Page", "components": [{"type": "RankJournalTemplateUI"}], "children": [{"name": "rank_root",
        "children": [{"name": "rank_item_0", "children": [{"name": "user_nickname", "components": [{"type": "Label"}]}]}]}]})"),
      nullptr);
  ASSERT_TRUE(made) << made.error();
  auto* page = (*made)->GetComponent<RankJournalTemplateUI>();
  int loads = 0;
  // Held in a variable because RemoveListener needs the same delegate at the end. It refers to the
  // local counter, so it must not stay registered after the test.
  Delegate<const std::string&, const Values&> count = [&loads](const std::string&, const Values&) { ++loads; };
  Messenger::AddListener(GuideEvent::RankListLoad, count);
  auto refresh = [&] { page->RefreshUI(journal, list, 0, false, true, true, -1, 0, -1, {}, {}); };

  refresh();
  refresh();  // in flight: no second request
  EXPECT_EQ(Sent(), (std::vector<std::string>{"journal.getRank [-1,96100002,1,100]"}));
  Last()->RunFail(500, "down");
  // The failure has to clear the in-flight mark, or the next refresh would still count as waiting
  // and send nothing.
  EXPECT_EQ(page->inFlightJournal(), -1);
  EXPECT_EQ(loads, 0);
  refresh();  // asks again after the failure
  ASSERT_EQ(Sent().size(), 1u);
  Last()->RunFail(20851, "");
  EXPECT_EQ(loads, 1);  // handled quietly, the list drawn as it is
  // This answer raises the load event but does not stamp the list, so the list still counts as not
  // fetched and the next refresh asks again.
  EXPECT_EQ(list->journalId, -1);
  refresh();
  ASSERT_EQ(Sent().size(), 1u);
  // The users come keyed and in rising score order, without ranks. The page sorts them by falling
  // score and numbers them: user 1 with 9 points is first, user 3 with 1 point third.
  Last()->RunSucess(Json::parse(R"({"rankList":{"a":{"userId":3,"score":1},"b":{"userId":2,"score":5},"c":{"userId":1,"score":9,"townName":"\"[ff0000]Red\""}},
                                    "myRankList":{"userId":2,"rank":0}})"));
  EXPECT_EQ(list->journalId, 9);
  ASSERT_EQ(list->listUserInfo.size(), 3u);
  EXPECT_EQ(list->listUserInfo[0].userId, 1);
  EXPECT_EQ(list->listUserInfo[0].rank, 1);
  EXPECT_EQ(list->listUserInfo[2].rank, 3);
  // A town name is shown as written, never as markup.
  auto* name = (*made)->Find("rank_root/rank_item_0/user_nickname")->GetComponent<engine::ui::Label>();
  EXPECT_EQ(name->text(), engine::ui::EscapeMarkup("[ff0000]Red"));
  ASSERT_TRUE(page->myUserInfo());
  // User 2 sorts second by score, yet its own record reads 1: the value is the answer's rank 0
  // plus one, not the place in the sorted list.
  EXPECT_EQ(page->myUserInfo()->rank, 1);
  refresh();  // the list holds this journal's results: no request
  EXPECT_TRUE(Sent().empty());
  Messenger::RemoveListener(GuideEvent::RankListLoad, count);
}

// Each row shows the rewards of its place in the list's own bands: two for the first place, one
// for the second, none for the third (no band holds it).
TEST_F(JournalWindowsTest, APagesRowsShowTheRewardsOfTheirPlaceInTheListsBands) {
  test_support::CheckoutTemplates templates;
  auto journal = std::make_shared<RankJournalInfo>();
  journal->Init(9, 0, 100, -1, -1);
  JournalListInfo* list = JournalListProxy::Automatic().GetRankListInfo(kLikesList);
  // Builds three sibling rows as JSON, with a comma before each but the first. The names must
  // match the paths looked up below.
  std::string rows;
  for (int i = 0; i < 3; ++i)
    rows += std::string(i ? "," : "") + R"({"name": "rank_item_)" + std::to_string(i) +
            R"(", "children": [{"name": "rewards", "children": [{"name": "grid", "components": [{"type": "Grid"}]}]}]})";
  auto made = engine::assets::Instantiate(
      *ParseJournalTemplate(R"({"name": "Page", "components": [{"type": "RankJournalTemplateUI"}], "children": [{"name": "rank_root",
        "children": [)" + rows + "]}]}"),
      nullptr);
  ASSERT_TRUE(made) << made.error();
  auto* page = (*made)->GetComponent<RankJournalTemplateUI>();
  page->RefreshUI(journal, list, 0, false, true, true, -1, 0, -1, {}, {});
  ASSERT_EQ(Sent().size(), 1u);
  Last()->RunSucess(Json::parse(R"({"rankList":{"a":{"userId":3,"score":1},"b":{"userId":2,"score":5},"c":{"userId":1,"score":9}}})"));
  const char* cells[] = {"rank_root/rank_item_0/rewards/grid", "rank_root/rank_item_1/rewards/grid",
                         "rank_root/rank_item_2/rewards/grid"};
  std::vector<int> shown;
  // Counts active cells, not children, because a grid may keep hidden cells. Place 1 falls in band
  // 101 with two items, place 2 in band 102 with one, place 3 in none.
  for (const char* path : cells) {
    int active = 0;
    for (const auto& c : (*made)->Find(path)->children()) active += c->activeSelf() ? 1 : 0;
    shown.push_back(active);
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
}

TEST_F(JournalWindowsTest, TheHistoryRecordWindowOpensAgainAfterAFailedTemplateLoad) {
  bool fail = true;
  // The loader reads the flag at each call, so flipping it below makes the second opening succeed
  // without installing another loader.
  RankJournalProxy::Instance().SetTemplateLoader([&fail](const std::string&) -> engine::assets::TemplatePtr {
    return fail ? nullptr : ParseJournalTemplate(R"({"name": "Page", "components": [{"type": "RankJournalTemplateUI"}]})");
  });
  auto entry = std::make_shared<RankJournalHistoryData>();
  entry->userId = 7;
  entry->journalId = 4;
  entry->rankId = kLikesList;
  // An empty ranking still counts as held, which is why the page that opens later sends no
  // request.
  entry->InitListUserInfo({});
  auto* w = engine::Object::Create("Record")->AddComponent<RankJournalHistoryRecordUI>();
  w->OnOpen({entry});
  // The failed load must take the opening mark back, since a mark left set would make the window
  // look busy at the next OnOpen.
  EXPECT_FALSE(w->isOpening());
  EXPECT_FALSE(w->page());
  fail = false;
  w->OnOpen({entry});
  EXPECT_FALSE(w->isOpening());
  ASSERT_TRUE(w->page());
  EXPECT_EQ(w->page()->journal()->journalId(), 4);
  EXPECT_TRUE(Sent().empty());  // the ranking is held: nothing fetched
}

TEST_F(JournalWindowsTest, TheNewspaperReleasesThePopUpOnEveryCloseButAPlannedReopen) {
  PopupProxy& queue = PopupProxy::Instance();
  queue.AddPopUpEvent(RankJournalEvent::Newspaper, RankJournalEvent::Newspaper, 2);
  // The second entry makes the release visible: once the newspaper lets go, the queue moves on to
  // "seven".
  queue.AddPopUpEvent("seven", "seven", 5);
  queue.StartPopUp();
  ASSERT_EQ(queue.CurrentPanelName(), RankJournalEvent::Newspaper);
  auto* w = engine::Object::Create("Journal")->AddComponent<RankJournalUI>();
  w->OnOpen({true, false, true});
  // Must come before onClose: it marks that close as a planned return, so the newspaper keeps its
  // turn. The mark serves one close; after the reopening below, a plain close releases the queue.
  w->LeaveForSubWindow();
  w->onClose();
  EXPECT_EQ(queue.CurrentPanelName(), RankJournalEvent::Newspaper);
  w->OnOpen({false, false, true});  // back from the sub-window; then a visit from a page
  w->onClose();
  EXPECT_EQ(queue.CurrentPanelName(), "seven");
}

TEST_F(JournalWindowsTest, TheHistoryListRecyclesEightRowsForEveryEntry) {
  test_support::CheckoutTemplates templates;
  auto made = UIAssets::LoadNow("Views/RankJournalHistoryUI.prefab" + UIAssets::BundleExt());
  ASSERT_TRUE(made) << made.error();
  auto window = engine::assets::Instantiate(**made, nullptr);
  ASSERT_TRUE(window) << window.error();
  auto* w = (*window)->GetComponent<RankJournalHistoryUI>();
  auto* wrap = Utility::FindComponent<UIWrapContentVoidable>(*window);
  ASSERT_TRUE(w && wrap);
  w->InitPanel();
  struct Case {
    int entries, rows;
    bool recycled;
  } cases[] = {{0, 0, false}, {1, 1, false}, {20, 8, true}};
  // One window serves all cases, so each OnOpen must also clear the rows of the case before.
  // Recycling switches on only when the entries outnumber the rows, as with 20 entries on 8 rows.
  // The last case's entries stay in place for the checks after the loop.
  for (const Case& c : cases) {
    // The proxy is a singleton and would otherwise add each case's entries to the earlier ones.
    RankJournalHistoryProxy::Instance().ClearHistory();
    for (int i = 0; i < c.entries; ++i) {
      auto h = std::make_shared<RankJournalHistoryData>();
      h->journalId = i + 1;
      h->rankId = kLikesList;
      h->userId = 7;
      std::vector<int> users(static_cast<std::size_t>(i), 99);  // journal i + 1: place i + 1
      users.push_back(7);
      h->journalUsers = users;
      RankJournalHistoryProxy::Instance().UpdateHistoryData(h);
    }
    w->OnOpen({});
    EXPECT_EQ(w->rowCount(), c.rows) << c.entries;
    EXPECT_EQ(wrap->isEnabled(), c.recycled) << c.entries;
    if (c.recycled) {
      // Real indices run downwards from 0, so 20 entries end at 1 - 20 = -19.
      EXPECT_EQ(wrap->minIndex, 1 - c.entries);
    }
  }
  // Real index 0 shows the newest entry (journal 20, place 20), -19 the oldest (place 1).
  engine::Object* row = &wrap->object().transform().GetChild(0)->object();
  auto* place = Utility::FindComponent<engine::ui::Label>(row, "lb_my_rank");
  ASSERT_TRUE(place);
  EXPECT_NE(place->text().find("20th"), std::string::npos) << place->text();
  // Calls the list's fill callback directly instead of scrolling. The same row object is refilled,
  // so its old "20th" must be replaced.
  wrap->onInitializeItem(row, 0, -19);
  EXPECT_NE(place->text().find("1st"), std::string::npos) << place->text();
  w->onClose();
}

}  // namespace
