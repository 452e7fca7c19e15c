// The mail windows on their templates: the rows' titles, the writing tab's typing limits and send
// button, the read tab's back button, and a read system mail's confirm button.
#include "src/social/mail_windows.h"

#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "src/core/messenger.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_localsettingConfig.h"
#include "src/core/feature_events.h"
#include "src/core/heart_beat.h"
#include "src/core/request_queue_manager.h"
#include "src/social/mail_handler.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/config/config_fixture.h"
#include "tests/support/checkout_templates.h"

namespace {

// Drives the mail windows as a player would, from prefab to button state. The fixture loads a
// small configuration with the typing limits, registers the widgets and windows, and opens a panel
// with the values its OnOpen expects; the tests then type, press or scroll and read the result
// from the widgets, from MailProxy and from the request queue. The proxy, the queue's send switch
// and the messenger are shared beyond a single test, so what a test changes there has to be put
// back.
TEST(MailPanelTest, ARowShowsThirtyTitleUnitsInLanguageOneAndFourteenInTheOthers) {
  const std::string long31(31, 'a');
  const std::string euro = "\xe2\x82\xac", face = "\xf0\x9f\x98\x80";  // one unit, two units
  // Lengths are in UTF-16 units, not bytes. In language 2 the limit is 14: 13 letters and the euro
  // sign make 14 and fit, while 13 letters and the face would make 15, so the whole face is
  // dropped and 13 units remain. With 12 letters the face just fits and the b after it is cut.
  struct Case {
    std::string title;
    int language;
    std::string shown;
  } cases[] = {
      {long31, 1, std::string(30, 'a')},
      {long31, 2, std::string(14, 'a')},
      {"Short", 3, "Short"},
      {std::string(13, 'a') + euro + "b", 2, std::string(13, 'a') + euro},
      {std::string(13, 'a') + face, 2, std::string(13, 'a')},  // a pair is never cut in half
      {std::string(12, 'a') + face + "b", 4, std::string(12, 'a') + face},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MailPanel::ShownTitle(c.title, c.language), c.shown) << c.title;
}

// Gives each test a world, the templates and a loaded configuration, with manual sending switched
// off so that requests stay in the queue where the tests can read them.
class MailWindowTest : public ::testing::Test {
 protected:
  MailWindowTest() {
    RequestQueueManager::AllowSendManually = false;
    Bellmeadow::Config::Bm_gameConfig game;
    // Small limits keep the typed texts short: ten bytes for a title, twenty for a message.
    game.mailTitleBit = 10;
    game.mailBit = 20;
    Bellmeadow::Config::Bm_game_localsettingConfig local;
    local.mailUpdateInterval = 30;
    config_test::ConfigBundle bundle;
    bundle.Table(std::vector<Bellmeadow::Config::Bm_gameConfig>{game});
    bundle.Table(std::vector<Bellmeadow::Config::Bm_game_localsettingConfig>{local});
    const std::string path = roots_.data() + "/tables.ab";
    engine::Files::WriteAtomic(path, bundle.Bytes());
    // A fatal assertion cannot be used in a constructor, so the outcome is kept and the tests
    // assert it first.
    loaded_ = Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(path).ok;
    WidgetComponentRegistry();
    RegisterMailWindows();
  }
  // Both values outlive the fixture; a delete mode left on would change how the next test's read
  // tab opens.
  ~MailWindowTest() override {
    RequestQueueManager::AllowSendManually = true;
    MailProxy::Automatic().bDeleteMode = false;
  }
  // Builds a window in steps whose order matters: InitPanel, activation, a frame for the
  // components to start, then OnOpen with the data and another frame for the layout. Null means
  // that the load, the instantiation or the panel lookup failed, so callers assert the root. The
  // caller also destroys it.
  engine::Object* Open(const char* name, const Values& param) {
    auto made = UIAssets::LoadNow(std::string("views/") + name + ".prefab" + UIAssets::BundleExt());
    if (!made) return nullptr;
    auto window = engine::assets::Instantiate(**made, nullptr);
    if (!window) return nullptr;
    engine::Object* root = *window;
    auto* panel = root->GetComponent<UIBasePanel>();
    if (!panel) return nullptr;
    panel->InitPanel();
    root->SetActive(true);
    world_.StepFrames(1);
    panel->OnOpen(param);
    world_.StepFrames(1);
    return root;
  }
  static engine::ui::Input* InputOf(engine::Object* root, const char* path) {
    engine::Object* o = root->Find(path);
    return o ? o->GetComponent<engine::ui::Input>() : nullptr;
  }
  // Looks at the whole hierarchy, so a button under a hidden page counts as inactive even if its
  // own flag is on.
  static bool Active(engine::Object* root, const char* path) {
    engine::Object* o = root->Find(path);
    return o && o->activeInHierarchy();
  }
  // A button is greyed by disabling its collider, so that is what is read; a missing object or
  // collider counts as not clickable.
  static bool Clickable(engine::Object* root, const char* path) {
    engine::Object* o = root->Find(path);
    auto* box = o ? o->GetComponent<engine::ui::BoxCollider>() : nullptr;
    return box && box->enabled();
  }

  // Members are destroyed in reverse order, so the temporary folder outlives the world and the
  // templates.
  config_test::TempRoots roots_;
  engine::testing::World world_;
  test_support::CheckoutTemplates templates_;
  bool loaded_ = false;
};

TEST_F(MailWindowTest, TypingPastALimitIsUndoneAndSendWorksOnlyWithAnAddresseeAndBothTexts) {
  ASSERT_TRUE(loaded_);
  Vo::FriendInfo bea;
  bea.userId = 9;
  bea.townName = "\"Bea\"";
  // The chosen addressee lives in the shared proxy; it is reset so that the 9 seen after sending
  // must come from this window.
  MailProxy::Instance().selectUid = 0;
  // The values are the unread mails, the read mails, the friends and, here, the friend to write
  // to.
  engine::Object* root = Open("MailPanel", {std::vector<Vo::MailUnread>{}, std::vector<Vo::MailUnread>{},
                                            std::vector<Vo::FriendInfo>{bea}, bea});
  ASSERT_TRUE(root);
  auto* panel = root->GetComponent<MailPanel>();
  engine::ui::Input* title = InputOf(root, "CenterAnchor/WritePage/TitleInput");
  engine::ui::Input* content = InputOf(root, "CenterAnchor/WritePage/ContentInput");
  ASSERT_TRUE(panel && title && content);
  const char* send = "CenterAnchor/WritePage/SendBtn";
  EXPECT_EQ(panel->currentTab, "WriteMail");
  EXPECT_FALSE(Clickable(root, send)) << "no texts yet";
  title->SetValue("Hello");
  EXPECT_FALSE(Clickable(root, send)) << "no message yet";
  content->SetValue("   ");
  EXPECT_FALSE(Clickable(root, send)) << "blanks are no message";
  content->SetValue("Twenty bytes exactly");
  EXPECT_TRUE(Clickable(root, send));
  // The text has 21 bytes against a limit of 20. The whole change is taken back to the last
  // accepted value, rather than cut to length.
  content->SetValue("Twenty bytes exactly!");
  EXPECT_EQ(content->value(), "Twenty bytes exactly") << "a byte past the limit is undone";
  title->SetValue("Hello\nyou");
  EXPECT_EQ(title->value(), "Helloyou") << "a line break leaves the title at once";
  // The undo returns to "Helloyou", the value left after the line break was removed, not to the
  // text typed before it.
  title->SetValue("Hello you!!");
  EXPECT_EQ(title->value(), "Helloyou") << "eleven bytes are one too many";

  int sent = 0;
  Messenger::AddListener(MailEvent::SendMail, [&sent](const std::string&, const Values&) { ++sent; });
  // Send broadcasts the mail and clears both fields at once, without waiting for an answer; the
  // empty fields then grey the button.
  panel->Send();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(title->value(), "");
  EXPECT_EQ(content->value(), "");
  EXPECT_FALSE(Clickable(root, send)) << "grey again right after sending";
  EXPECT_EQ(MailProxy::Instance().selectUid, 9) << "the addressee stays chosen";
  // The listener holds a reference to the local counter, so it is removed as soon as the count is
  // checked.
  Messenger::Cleanup();

  // Without a friend nobody can be written to: the fields take no taps.
  panel->UpdateData({std::vector<Vo::MailUnread>{}, std::vector<Vo::MailUnread>{}, std::vector<Vo::FriendInfo>{}});
  EXPECT_FALSE(Clickable(root, "CenterAnchor/WritePage/TitleInput"));
  EXPECT_FALSE(Clickable(root, send));
  engine::DestroyImmediate(root);
}

TEST_F(MailWindowTest, TheReadTabsBackButtonLeavesDeleteMode) {
  ASSERT_TRUE(loaded_);
  Vo::MailUnread mail;
  mail.mailId = 4;
  mail.title = "T";
  MailProxy& proxy = MailProxy::Automatic();
  proxy.bDeleteMode = false;
  engine::Object* root = Open("MailPanel", {std::vector<Vo::MailUnread>{}, std::vector<Vo::MailUnread>{mail},
                                            std::vector<Vo::FriendInfo>{}});
  ASSERT_TRUE(root);
  auto* panel = root->GetComponent<MailPanel>();
  // The back button is on the read page, so that tab must be open before Active can tell anything
  // about delete mode.
  panel->SwitchTab("ReadedMail");
  EXPECT_FALSE(Active(root, "CenterAnchor/ReadPage/BackBtn"));
  proxy.bDeleteMode = true;
  // The flag was set on the proxy behind the panel's back; passing the same lists again makes the
  // panel show it.
  panel->UpdateData({std::vector<Vo::MailUnread>{}, std::vector<Vo::MailUnread>{mail}, std::vector<Vo::FriendInfo>{}});
  ASSERT_TRUE(Active(root, "CenterAnchor/ReadPage/BackBtn"));
  EXPECT_TRUE(Active(root, "CenterAnchor/ReadPage/AllBtn"));
  engine::ui::EventListener::Get(root->Find("CenterAnchor/ReadPage/BackBtn"))->onClick(nullptr);
  // The press has to change both the shared flag and the page: the back and select-all buttons go
  // without another UpdateData.
  EXPECT_FALSE(proxy.bDeleteMode);
  EXPECT_FALSE(Active(root, "CenterAnchor/ReadPage/BackBtn"));
  EXPECT_FALSE(Active(root, "CenterAnchor/ReadPage/AllBtn"));
  engine::DestroyImmediate(root);
}

TEST_F(MailWindowTest, AReadSystemMailThatHadAttachmentsStillOffersItsConfirmButton) {
  ASSERT_TRUE(loaded_);
  MailHandler handler;
  Vo::MailUnread gift;
  gift.mailId = 11;
  gift.annexList = {{"0721111000001", 50}, {"0721111000002", 2}};
  MailProxy& proxy = MailProxy::Automatic();
  proxy.AddMail(gift, true);
  // Reading moves the mail from the unread store to the read one, which is why the next lookup
  // passes false.
  ASSERT_TRUE(handler.ReadMail(11));
  const Vo::MailUnread* read = proxy.Find(11, false);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->bHaveRead);
  EXPECT_EQ(read->annexList.size(), 2u) << "the read row still counts two attachments";
  EXPECT_FALSE(handler.ReadMail(11)) << "taken once";
  // The window gets its own copy of the mail inside the parameter values, not the proxy's pointer.
  engine::Object* root = Open("MailReadPanel", {*read});
  ASSERT_TRUE(root);
  // The attachments left on the read mail choose the confirm button over the back button, although
  // nothing can be taken any more.
  EXPECT_TRUE(Active(root, "CenterAnchor/TakeBtn"));
  EXPECT_FALSE(Active(root, "CenterAnchor/BackBtn"));
  EXPECT_FALSE(Active(root, "CenterAnchor/Annex")) << "a read mail lists no attachments to take";
  engine::DestroyImmediate(root);
}

}  // namespace

namespace {

// The unread list is a virtual list: seven cells show ten mails, each bound as the list scrolls;
// rows bound among the last three ask for the next page, and the handler sends one request.
TEST_F(MailWindowTest, TheUnreadListRecyclesItsRowsAndPagesOnceAtItsEnd) {
  ASSERT_TRUE(loaded_);
  // The handler has to exist before the panel opens, because it turns the end-of-list broadcasts
  // into requests.
  MailHandler handler;
  MailProxy& proxy = MailProxy::Automatic();
  std::vector<Vo::MailUnread> mails;
  for (int i = 1; i <= 10; ++i) {
    Vo::MailUnread m;
    m.mailId = i;
    // Rising times make mail 10 the newest, so row n shows mail 11 - n: row 1 is mail 10 and row
    // 10 is mail 1.
    m.createTime = i;
    m.title = "Mail " + std::to_string(i);
    mails.push_back(m);
  }
  proxy.AddMailList(mails, true);
  // With this flag false the handler takes the paging as ended and would send nothing.
  proxy.bServerHaveUnRead = true;
  const std::vector<Vo::MailUnread> shown = proxy.unReadList();
  ASSERT_EQ(shown.size(), 10u);
  int pagings = 0;
  Messenger::AddListener(MailEvent::DragUnreadPanelToEnd, [&pagings](const std::string&, const Values&) { ++pagings; });
  engine::Object* root = Open("MailPanel", {shown, std::vector<Vo::MailUnread>{}, std::vector<Vo::FriendInfo>{}});
  ASSERT_TRUE(root);
  engine::Object* wrap = root->Find("CenterAnchor/UnreadPage/List/Scroll/Wrap");
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->transform().childCount(), 7) << "six rows in view and one more";
  auto title = [root](int row) {
    engine::Object* o = root->Find("CenterAnchor/UnreadPage/List/Scroll/Wrap/Row" + std::to_string(row) + "/Mail/Title");
    auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : std::string("<none>");
  };
  EXPECT_EQ(title(1), "Mail 10") << "the newest first";
  // The seven cells hold rows 1 to 7, and asking starts with row 8.
  EXPECT_EQ(pagings, 0) << "nothing of the last three is bound yet";
  auto* sv = root->Find("CenterAnchor/UnreadPage/List/Scroll")->GetComponent<engine::ui::ScrollView>();
  // The 800 units are covered in steps of 20 with a frame after each, so the list can rebind its
  // cells on the way; a single jump would not show that recycling works.
  for (int step = 0; step < 40; ++step) {
    sv->MoveRelative({0, 20, 0});
    world_.StepFrames(1);
  }
  EXPECT_EQ(title(10), "Mail 1") << "the oldest reached by scrolling";
  EXPECT_EQ(wrap->transform().childCount(), 7) << "still seven cells";
  EXPECT_GE(pagings, 2) << "each of the last rows asks";
  int requests = 0;
  for (const RequestPtr& r : RequestQueueManager::Instance()->allRequests()) requests += r->APIName == "mail.getUnreadList";
  // Nothing answers the first request, so it stays in flight and the later asks are dropped by the
  // handler.
  EXPECT_EQ(requests, 1) << "one page at a time";
  Messenger::Cleanup();
  engine::DestroyImmediate(root);
}

}  // namespace

namespace {

// The notification poll starts at a login only while the own town is loaded; without one a
// login stops it.
TEST_F(MailWindowTest, TheBubblePollRunsOnlyWhileTheOwnTownIsLoaded) {
  ASSERT_TRUE(loaded_);
  // The handler has to be alive to hear the login broadcast; the polling state itself is static.
  MailHandler handler;
  MailHandler::StartBubblePoll();
  // Proves the poll was running, so that the false after the login is a real stop.
  ASSERT_TRUE(MailHandler::BubblePolling()) << "the setting is there";
  Messenger::Broadcast(GameEnterEvent::LoginSuccess);
  EXPECT_FALSE(MailHandler::BubblePolling()) << "no town is loaded";
}

}  // namespace
