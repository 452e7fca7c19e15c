// The developer login window, the statistics log, the help window's links, the return-to-login
// text and the migration code on the clipboard.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/sdk/platform_services.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/app/loading_screen.h"
#include "src/platform/login_fixture.h"
#include "src/platform/login_panel_no_sdk.h"
#include "src/platform/migration_panel.h"
#include "src/platform/report_bug_panel.h"
#include "src/data/item_ids.h"
#include "src/platform/reward_cells.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/platform/statistics_save_log_req.h"

namespace login_testing {
namespace {

// The login road with the developer window in place of the SDK one. Prefs are opened in the test's
// own temporary folder, so no login name carries over from another test.
class DevLoginTest : public LoginTest {
 protected:
  void SetUp() override {
    // The lambda installed by the base set-up reads this flag whenever the window's name is asked
    // for. The flag is static and would outlive the test, but the base TearDown puts it back to
    // true.
    sdkLogin_ = false;
    LoginTest::SetUp();
    engine::Prefs::Open(dir_ + "/prefs.db");
  }
  void TearDown() override {
    // Closed first, in the reverse order of the set-up, while the folder with the database still
    // exists.
    engine::Prefs::Close();
    LoginTest::TearDown();
  }
  // Looks the window up on every call instead of keeping a pointer, because a return to login may
  // put another panel in its place. Null while there is none.
  LoginPanelNoSDK* Panel() {
    UIController* ui = UIModule::Instance().GetUIBase(LoginPanelNoSDK::kName);
    return ui ? ui->object().GetComponent<LoginPanelNoSDK>() : nullptr;
  }
};

TEST_F(DevLoginTest, SendsTheNameAndDevButNeverThePasswordAndRemembersTheName) {
  OpenLogin();
  ASSERT_NE(Panel(), nullptr);
  Panel()->UserNameInput->SetValue("alice", false);
  Panel()->PasswordInput->SetValue("secret-password", false);
  Panel()->handleLogin();
  ASSERT_TRUE(Run([this] { return Entered(); })) << Trace();
  auto logins = seenOf("game.login");
  ASSERT_EQ(logins.size(), 1u);
  // Four parameters against the seven of the SDK login. The last two come from the fixture's
  // version entry, where 7 is text; it is sent as a number.
  EXPECT_EQ(logins[0].params, Json::array({"alice", "dev", "bellmeadow", 7}));
  // Trace lists the parameters of every recorded request and the dialog's text, so the password is
  // searched for in all of them, not only in game.login.
  EXPECT_EQ(Trace().find("secret-password"), std::string::npos);
  EXPECT_EQ(engine::Prefs::GetString(LoginPanelNoSDK::kLoginNameKey, ""), "alice");
  // No device summary from the developer login.
  ASSERT_TRUE(RunIdle());
  EXPECT_TRUE(seenOf("statistics.saveLog").empty());

  // The next opening offers the stored name.
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  world_->StepFrames(2);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->UserNameInput->value(), "alice");
}

TEST_F(DevLoginTest, EmptyNameOrPasswordSendsNothing) {
  OpenLogin();
  ASSERT_NE(Panel(), nullptr);
  // Each pair leaves exactly one of the two fields empty, so neither check can stand in for the
  // other.
  for (auto [name, password] : {std::pair{"", "x"}, std::pair{"bob", ""}}) {
    Panel()->UserNameInput->SetValue(name, false);
    Panel()->PasswordInput->SetValue(password, false);
    Panel()->handleLogin();
    world_->StepFrames(5);
    EXPECT_TRUE(seenOf("game.login").empty()) << name << "/" << password;
    ASSERT_TRUE(Panel()->loginBtnCollider);
    // An attempt that sends nothing must leave the button working, or the player could not correct
    // the input.
    EXPECT_TRUE(Panel()->loginBtnCollider->enabled());
  }
}

TEST_F(DevLoginTest, ARefusedLoginEnablesInputAndShowsTheMessage) {
  Answer("game.login", [](const Json&) { return server::Message::Fail(10003, "developer login refused"); });
  OpenLogin();
  Panel()->handleLogin();
  ASSERT_TRUE(Run([this] { return !DialogText().empty(); })) << Trace();
  // After a refusal the player can try again from the same window.
  EXPECT_TRUE(Panel()->loginBtnCollider->enabled());
  EXPECT_FALSE(Entered());
}

TEST_F(LoginTest, StatisticsLogNeedsTheProfileAndSendsThreeTexts) {
  // Made before the login, when there is no profile to take a user id from, so the request marks
  // itself invalid. It is only constructed, never sent.
  StatisticsSaveLogReq before("userorbit", "Module:Tips|action:click|", "", "1");
  EXPECT_FALSE(before.isValid);
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  // Lets the entry's own device summary go out first, which puts it at index 0 and the log sent
  // below at index 1.
  ASSERT_TRUE(RunIdle());
  StatisticsSaveLogReq::Send("userorbit", "Module:Party|action:click_icon|", "", "");
  ASSERT_TRUE(RunIdle());
  auto logs = seenOf("statistics.saveLog");
  ASSERT_EQ(logs.size(), 2u);
  // Empty texts are sent as empty strings and keep their place, so the list has three entries
  // whatever the caller leaves blank.
  EXPECT_EQ(logs[1].params, Json::array({77, "userorbit", Json::array({"Module:Party|action:click_icon|", "", ""})}));
}

TEST(ReportBugLinks, AddressesRunToTheLineEndAndBecomeLinks) {
  struct Case {
    std::string text;
    std::vector<std::string> links;
    std::string linked;
  };
  // In the last case each line gives one link, and the line break between them stays outside the
  // markup. The address stands twice in every link, once as the target and once as the visible
  // text, and the inner marks close before the outer ones.
  const Case cases[] = {
      {"No address here.", {}, "No address here."},
      {"See https://help.example/a?b=1", {"https://help.example/a?b=1"},
       "See [url=https://help.example/a?b=1][u][0000ff]https://help.example/a?b=1[-][/u][/url]"},
      {"One http://a.example\nTwo https://b.example", {"http://a.example", "https://b.example"},
       "One [url=http://a.example][u][0000ff]http://a.example[-][/u][/url]\n"
       "Two [url=https://b.example][u][0000ff]https://b.example[-][/u][/url]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportBugPanel::FindLinks(c.text), c.links) << c.text;
    EXPECT_EQ(ReportBugPanel::Linkify(c.text), c.linked) << c.text;
  }
}

TEST(ReturnToLogin, DialogTextByCodeAndMessage) {
  // Nothing loads the tables here, which makes the expected texts predictable.
  engine::testing::World world;
  // Without tables the texts are their ids.
  const std::string tip = "Network_Timeout_Relogin_Tip";
  struct Case {
    std::string code, msg, text;
  };
  // A message normally wins and is shown word for word, even with a code beside it. A host name
  // that could not be resolved is the exception and becomes the general tip. With a code but no
  // message, the tip is followed by a blank line and the error-code text.
  const Case cases[] = {
      {"", "", tip},
      {"-3", "Could not resolve hostname", tip},
      {"-3", "read failed", "read failed"},
      {"20046", "", tip + "\n\nNetwork_Failed_with_ErrorCode"},
      {"20046", "Server is under maintainance!", "Server is under maintainance!"},
  };
  for (const auto& c : cases) EXPECT_EQ(DataManager::ReturnToLoginText(c.code, c.msg), c.text) << c.code << "|" << c.msg;
}

TEST_F(LoginTest, TheCopiedMigrationCodeLeavesTheClipboardAfterAWhile) {
  MigrationPanel::CopyForAWhile("CODE-123", 2);
  EXPECT_EQ(engine::sdk::Clipboard::GetText(), "CODE-123");
  world_->Advance(1);
  EXPECT_EQ(engine::sdk::Clipboard::GetText(), "CODE-123");
  // 2.5 seconds have passed in all, beyond the 2 asked for; the check before it, at 1 second,
  // shows that the code is not removed too early.
  world_->Advance(1.5);
  EXPECT_EQ(engine::sdk::Clipboard::GetText(), "");

  // Something copied meanwhile stays.
  MigrationPanel::CopyForAWhile("CODE-456", 2);
  engine::sdk::Clipboard::SetText("a note");
  // Well past the time limit. The clearing may act only while the clipboard still holds the code
  // that was put there, otherwise it would wipe the player's own text.
  world_->Advance(3);
  EXPECT_EQ(engine::sdk::Clipboard::GetText(), "a note");
}

TEST_F(LoginTest, TheLoadingScreenShowsTheAttributionLoggersDeviceId) {
  // Two ids in a row, so that a fixed value or one remembered from the first reading would fail.
  for (const char* id : {"a-77", "device-2"}) {
    Script(std::string(R"({"device": {"android_id": ")") + id + "\"}}");
    EXPECT_EQ(app::LoadingScreen::DeviceIdText(), id);
    EXPECT_EQ(app::LoadingScreen::DeviceIdText(), VNEventsLogger::Get_Device_ID());
  }
}

// The account windows' reward cells are copies of the cell template, which waits hidden beside
// the grid: each opening shows exactly its rewards, and the template keeps what it held.
TEST_F(LoginTest, RewardCellsAreCopiesOfTheTemplateBesideTheGrid) {
  engine::Object* window = engine::Object::Create("Window");
  engine::Object* grid = engine::Object::Create("Rewards", window);
  grid->AddComponent<engine::ui::Grid>()->cellWidth = 130;
  engine::Object* tpl = engine::Object::Create("rewardItem", grid);
  auto* tile = tpl->AddComponent<engine::ui::Sprite>();
  tile->SetSpriteName("item_bg");
  tile->SetDimensions(120, 120);
  engine::Object::Create("item_icon", tpl)->AddComponent<engine::ui::Sprite>()->SetAtlas("Item");
  auto* countObj = engine::Object::Create("item_count", tpl);
  countObj->transform().SetLocalPosition({0, -76, 0});
  countObj->AddComponent<engine::ui::Label>();
  // The template starts inside the grid. Left there, it would be counted and laid out as one more
  // reward.
  RewardCells::DetachTemplate(tpl, grid);
  EXPECT_EQ(tpl->transform().parent(), &window->transform());
  EXPECT_FALSE(tpl->IsActiveSelf());

  auto text = [](const EntityData& e) { return "x" + std::to_string(e.count()); };
  // A first opening with one reward. If the second did not replace it, the grid would hold three
  // cells instead of two.
  RewardCells::Fill(grid, tpl, {EntityData("721010000001", 5)}, text);
  const std::vector<EntityData> rewards{EntityData("721010000001", 50), EntityData("721010000002", 3)};
  auto cells = RewardCells::Fill(grid, tpl, rewards, text);
  ASSERT_EQ(cells.size(), 2u);
  // The children and positions are read after a frame, once the old cells are gone and the grid
  // has placed the new ones.
  world_->StepFrames(1);
  EXPECT_EQ(grid->transform().childCount(), 2) << "a second opening replaces the cells";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    engine::Object* cell = cells[i];
    EXPECT_TRUE(cell->IsActiveSelf());
    EXPECT_EQ(cell->GetComponent<engine::ui::Sprite>()->spriteName(), "item_bg");
    EXPECT_EQ(cell->GetComponent<engine::ui::Sprite>()->width(), 120);
    auto* icon = cell->transform().Find("item_icon")->object().GetComponent<engine::ui::Sprite>();
    EXPECT_EQ(icon->atlasName(), "Item");
    // The atlas comes from the template, the sprite name from the reward's own item id.
    EXPECT_EQ(icon->spriteName(), ID::IIcon(rewards[i].itemDefId));
    engine::Object& count = cell->transform().Find("item_count")->object();
    EXPECT_EQ(count.transform().localPosition().y, -76);
    EXPECT_EQ(count.GetComponent<engine::ui::Label>()->text(), i == 0 ? "x50" : "x3");
  }
  // The second cell sits one cell width of 130 to the right of the first.
  EXPECT_EQ(cells[1]->transform().localPosition().x, 130) << "the grid lays the copies out";
  // The count is written into the copies only; a fill that wrote to the template first would leave
  // "x50" or "x3" here.
  EXPECT_EQ(tpl->transform().Find("item_count")->object().GetComponent<engine::ui::Label>()->text(), "");
}

// The help window's rows are copies of its row template, filled in order.
TEST_F(LoginTest, HelpRowsAreCopiesOfTheRowTemplate) {
  ReportBugPanel::OpenForHelp();
  world_->StepFrames(1);
  UIController* ui = UIModule::Instance().GetUIBase(ReportBugPanel::kName);
  ASSERT_NE(ui, nullptr);
  auto* panel = ui->object().GetComponent<ReportBugPanel>();
  ASSERT_EQ(panel->rows().size(), 4u);
  engine::Transform* content = ui->object().transform().Find("content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->childCount(), 5) << "the hidden template and four rows";
  for (int i = 0; i < 4; ++i) {
    const auto& row = panel->rows()[i];
    // The row object is reached from its step label, whose parent it is.
    engine::Transform* rowT = row.step->object().transform().parent();
    // Names count from 1 while the index counts from 0, so rows()[0] is "row1".
    EXPECT_EQ(rowT->object().name(), "row" + std::to_string(i + 1));
    EXPECT_EQ(rowT->parent(), content);
    EXPECT_FALSE(row.step->text().empty());
    EXPECT_EQ(row.detail->object().transform().localPosition().y, -44) << "placed as the template places it";
    // A separator stands between rows, so the first row hides its own.
    EXPECT_EQ(rowT->Find("separator")->object().IsActiveSelf(), i > 0);
  }
  // Filling the rows must not switch the template on, or an empty fifth row would show.
  EXPECT_FALSE(content->Find("tplItem")->object().IsActiveSelf());
}

}  // namespace
}  // namespace login_testing
