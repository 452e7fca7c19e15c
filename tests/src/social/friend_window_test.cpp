// The friends window's rows and help batches, and the window itself on its template.
#include "src/social/friend_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/testing/world.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "src/config/app_data.h"
#include "src/core/request_queue_manager.h"
#include "src/social/friend_requests.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "tests/support/checkout_templates.h"

namespace {

using Json = engine::json::Json;

TEST(FriendSysUITest, HelpIsAskedInBatchesOfTenWithoutHeadersOrTheOwnId) {
  engine::testing::World world;
  AppData::USER_ID = 3;
  std::vector<Vo::FriendInfo> infos(25);
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> rows{{"-1", nullptr}};
  for (int i = 0; i < 25; ++i) {
    infos[i].userId = i + 1;
    rows.emplace_back(std::to_string(i + 1), &infos[i]);
  }
  FriendProxy::Instance().robotInfo.userId = 0;
  const auto batches = FriendSysUI::HelpBatches(rows);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 10u);
  EXPECT_EQ(batches[2].size(), 4u);  // 24 ids: the own one is left out
  EXPECT_EQ(batches[0][2], 4);
}

TEST(FriendSysUITest, TheFriendTabLeadsWithTheRobotThenTheSocialRowAndSearchShowsOnlyAHit) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  p.robotInfo.userId = 99;
  Json mutual = Json::object();
  mutual["5"] = Json{{"userId", 5}, {"userLevel", 2}};
  mutual["99"] = Json{{"userId", 99}, {"userLevel", 9}};
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  const auto rows = FriendSysUI::RowsOf(FriendState::Friend);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].first, "99");
  EXPECT_EQ(rows[1].first, "fb") << "the social-network row, while not logged in with it";
  EXPECT_EQ(rows[1].second, nullptr);
  EXPECT_EQ(rows[2].first, "5");
  p.ExplainSearchResultData(Json{{"status", 99}});
  EXPECT_TRUE(FriendSysUI::RowsOf(FriendState::Search).empty());
  p.ExplainSearchResultData(Json{{"status", 100}, {"info", {{"userId", 5}}}});
  EXPECT_EQ(FriendSysUI::RowsOf(FriendState::Search).size(), 1u);
}

// The window on its template: the list holds every entry of a tab in rows that scroll, the pool
// only grows, and help is asked ten ids at a time with the robot's last.
class FriendWindowTest : public ::testing::Test {
 protected:
  FriendWindowTest() {
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
  }
  ~FriendWindowTest() override { RequestQueueManager::AllowSendManually = true; }
  std::vector<RequestPtr> Sent(const std::string& api) {
    std::vector<RequestPtr> out;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (std::size_t i = seen; i < all.size(); ++i)
      if (all[i]->APIName == api) out.push_back(all[i]);
    seen = all.size();
    return out;
  }
  static std::string Text(engine::Object* root, const std::string& path) {
    engine::Object* o = root->Find(path);
    auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  engine::testing::World world;
  std::size_t seen = 0;
};

TEST_F(FriendWindowTest, EveryFriendHasARowThatScrollsIntoView) {
  WidgetComponentRegistry();
  RegisterFriendWindow();
  test_support::CheckoutTemplates templates;
  FriendProxy& p = FriendProxy::Instance();
  p.robotInfo.userId = 99;
  p.robotInfo.townName = "\"Robot\"";
  p.friendsLimit = 50;
  Json mutual = Json::object(), fans = Json::object();
  for (int i = 1; i <= 12; ++i)  // levels 12 down to 1: the level order keeps this order
    mutual[std::to_string(100 + i)] = Json{{"userId", 100 + i}, {"userLevel", 13 - i}, {"townName", "\"Town " + std::to_string(i) + "\""}};
  fans["201"] = Json{{"userId", 201}, {"userLevel", 3}};
  fans["202"] = Json{{"userId", 202}, {"userLevel", 2}};
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}, {"fansInfoList", fans}}}}));
  auto made = UIAssets::LoadNow("views/FriendSysUI.prefab" + UIAssets::BundleExt());
  ASSERT_TRUE(made) << made.error();
  auto window = engine::assets::Instantiate(**made, nullptr);
  ASSERT_TRUE(window) << window.error();
  engine::Object* root = *window;
  auto* ui = root->GetComponent<FriendSysUI>();
  ASSERT_TRUE(ui);
  root->SetActive(true);
  world.StepFrames(1);
  ui->SwitchTab(FriendState::Friend);
  world.StepFrames(1);
  engine::Object* grid = root->Find(FriendSysUI::kGrid);
  ASSERT_TRUE(grid);
  auto active = [grid] {
    int n = 0;
    for (int i = 0; i < grid->transform().childCount(); ++i) n += grid->transform().GetChild(i)->object().activeSelf();
    return n;
  };
  // The robot, the social-network row and the twelve friends.
  EXPECT_EQ(active(), 14);
  EXPECT_EQ(Text(root, "CenterAnchor/List/Scroll/Grid/Row1/Name"), "Robot");
  EXPECT_EQ(Text(root, "CenterAnchor/List/Scroll/Grid/Row14/Name"), "Town 12");
  EXPECT_EQ(Text(root, "CenterAnchor/Count"), "12/50");
  auto* sv = root->Find("CenterAnchor/List/Scroll")->GetComponent<engine::ui::ScrollView>();
  engine::Object* last = root->Find("CenterAnchor/List/Scroll/Grid/Row14");
  ASSERT_TRUE(sv && last);
  EXPECT_FALSE(sv->IsWhollyVisible(last->transform())) << "fourteen rows are more than a screenful";
  // A long drag upwards, held back at the list's end as a finger's release is.
  for (int step = 0; step < 40; ++step) sv->MoveRelative({0, 40, 0});
  sv->RestrictWithinBounds(true);
  EXPECT_TRUE(sv->IsWhollyVisible(last->transform())) << "the last friend scrolls into view";

  // Help: ten friends, then the last two and the robot; the marks are drawn after the last answer.
  auto asks = Sent("game.getInteraction");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0]->APIParams[1].size(), 10u);
  asks[0]->RunSucess(Json::object());
  asks = Sent("game.getInteraction");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0]->APIParams[1], Json::array({111, 112, 99}));
  asks[0]->RunSucess(Json{{"112", {{"treeHelp", 1}}}});
  EXPECT_TRUE(Sent("game.getInteraction").empty());
  // The last answer draws only the marks: the list stays where the player scrolled it.
  auto shown = [root](const std::string& row) {
    engine::Object* help = root->Find("CenterAnchor/List/Scroll/Grid/" + row + "/Help");
    return help && help->activeSelf();
  };
  EXPECT_TRUE(shown("Row14"));
  EXPECT_FALSE(shown("Row13"));
  EXPECT_TRUE(sv->IsWhollyVisible(last->transform())) << "the list did not jump back to its top";

  // A shorter tab hides the surplus rows and keeps them for later; the robot's id is asked there too.
  ui->SwitchTab(FriendState::Fans);
  EXPECT_EQ(active(), 2);
  EXPECT_EQ(grid->transform().childCount(), 14);
  asks = Sent("game.getInteraction");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0]->APIParams[1], Json::array({201, 202, 99}));
  engine::Destroy(root);
}

// A follow answer that is no result code is no follow: the caller hears nothing.
TEST_F(FriendWindowTest, AFollowAnswerThatIsNoCodeIsIgnored) {
  struct Case {
    const char* answer;
    int heard;  // -1: nothing heard
  } cases[] = {{"101", 101}, {"105", 105}, {"{}", -1}, {"\"100\"", -1}, {"null", -1}, {"1.5", -1}};
  for (const Case& c : cases) {
    int heard = -1;
    RequestFollow(5, false, [&heard](int code) { heard = code; });
    auto sent = Sent("friend.follow");
    ASSERT_EQ(sent.size(), 1u);
    sent[0]->RunSucess(Json::parse(c.answer));
    EXPECT_EQ(heard, c.heard) << c.answer;
  }
}

// The social records are asked for at most twenty ids (the first ones, in order); the answer
// reaches the caller by user id, without the keys or records that do not read.
TEST_F(FriendWindowTest, SocialInfoAsksForTheFirstTwentyIdsAndReadsTheRecordsByUserId) {
  for (int count : {0, 3, 20, 25}) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(100 + i);
    RequestUserSocialInfo(ids, nullptr);
    auto sent = Sent("friend.getUserSocialInfo");
    ASSERT_EQ(sent.size(), 1u) << count;
    Json expected = Json::array();
    for (int i = 0; i < std::min(count, 20); ++i) expected.push_back(100 + i);
    EXPECT_EQ(sent[0]->APIParams, Json::array({7, expected})) << count;
  }
  bool answered = false;
  std::map<int, Vo::FriendGetUserSocialInfoAck> got;
  RequestUserSocialInfo({5, 6}, [&](bool ok, std::map<int, Vo::FriendGetUserSocialInfoAck> records) {
    answered = ok;
    got = std::move(records);
  });
  auto sent = Sent("friend.getUserSocialInfo");
  ASSERT_EQ(sent.size(), 1u);
  sent[0]->RunSucess(Json::parse(R"({"5": {"userId": 5, "userLevel": 4, "townName": "\"Rose\"", "plantCnt": 12},
                                     "six": {"userId": 6}, "7": "no record"})"));
  EXPECT_TRUE(answered);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.at(5).userLevel, 4);
  EXPECT_EQ(got.at(5).plantCnt, 12);
}

}  // namespace

