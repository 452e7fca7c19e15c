// Fruit tree stages, the local changes of its life and the robot friend's band.
#include <gtest/gtest.h>

#include "src/buildings/buy_material.h"
#include "src/core/feature_events.h"
#include "src/farm/farm_windows.h"
#include "src/map/map_feedback.h"
#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

class Trees : public FarmTest {
 public:
  // The own town, then a visit to a town whose tree is dead with a call for help open.
  void EnterAndVisitADeadTree() {
    Enter(Town("", ""));
    std::string other = Town("", Tree(kT0, 0, 1, 1));
    for (std::size_t at = other.find(R"("userId":7)"); at != std::string::npos; at = other.find(R"("userId":7)", at + 1))
      other.replace(at, 10, R"("userId":8)");
    ASSERT_NO_FATAL_FAILURE(Visit(other));
  }

 protected:
  TreeInfo* Apple() { return TreeProxy::Instance().GetTree(Grid(12, 0)); }
};

TEST_F(Trees, StagesOfTheFirstGrowthHarvestsAndDeath) {
  Enter(Town("", Tree(kT0 + 40, 2)));
  TreeInfo* t = Apple();
  ASSERT_NE(t, nullptr);
  const std::int64_t now = FarmNow();
  // Without the seedling share setting the first growth is a seed until ripe.
  EXPECT_EQ(t->GetStatus(), TreeStatus::Seed);
  Clock(kT0 + 40);
  EXPECT_EQ(t->GetStatus(), TreeStatus::Mature);
  EXPECT_EQ(t->Status(), BuildableObject::ObjectStatus::Completed);
  EXPECT_EQ(t->ProgressTime(), 40);
  EXPECT_TRUE(TreeProxy::Instance().Harvest(Grid(12, 0)));
  EXPECT_EQ(t->GetStatus(), TreeStatus::Perennial);
  EXPECT_EQ(t->RemainingProgressTime(), 40);
  EXPECT_EQ(t->AccelerateCost(), 2);
  TreeProxy::Instance().PayForSpeedUp(Grid(12, 0));
  EXPECT_EQ(t->GetStatus(), TreeStatus::Mature);
  // The last harvest still regrows, but the tree is dead at once.
  EXPECT_FALSE(TreeProxy::Instance().Harvest(Grid(12, 0)));
  EXPECT_EQ(t->tree.grownTime, kT0 + 80);
  EXPECT_EQ(t->GetStatus(), TreeStatus::DieAway);
  EXPECT_EQ(t->Status(), BuildableObject::ObjectStatus::None);
  // A harvest of a dead tree changes no time and answers false.
  EXPECT_FALSE(TreeProxy::Instance().Harvest(Grid(12, 0)));
  EXPECT_EQ(t->tree.grownTime, kT0 + 80);
  (void)now;
}

TEST_F(Trees, RecordsWithoutRoundsAreDeadOnlyWhenMarked) {
  struct Case {
    int rounds, destroy, canRevive;
    TreeStatus want;
  };
  const std::vector<Case> cases = {{0, 0, 0, TreeStatus::Perennial}, {0, 1, 0, TreeStatus::DieAway},
                                   {0, 0, 1, TreeStatus::DieAway}, {-1, 0, 0, TreeStatus::Perennial},
                                   {1, 0, 0, TreeStatus::Perennial}};
  for (const Case& c : cases) {
    Enter(Town("", Tree(FarmNow() + 30, c.rounds, c.destroy, c.canRevive)));
    ASSERT_NE(Apple(), nullptr);
    EXPECT_EQ(Apple()->GetStatus(), c.want) << c.rounds << c.destroy << c.canRevive;
  }
}

TEST_F(Trees, CallForHelpWateringAndThanks) {
  Enter(Town("", Tree(kT0, 0, 1, 0)));
  TreeCtrller* c = TreeAt(Grid(12, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Farm::HarvestTree(c), "error_30404");
  EXPECT_EQ(Farm::ThankReviver(c), "error_30410");
  engine::Object* sign = c->object().Find("AssistantMark");
  ASSERT_NE(sign, nullptr);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_EQ(Farm::CallForHelp(c), "");
  EXPECT_TRUE(Apple()->IsMarkAsRequestSent());
  // The sign over the dead tree shows while the call is open.
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_EQ(Apple()->tree.reviveCount, 0);
  EXPECT_EQ(Count("tree.requireRevive"), 1);
  // One open call at a time, and none without revivals left.
  EXPECT_EQ(Farm::CallForHelp(c), "error_20157");
  EXPECT_EQ(Count("tree.requireRevive"), 1);
  // The owner cannot water the own tree.
  EXPECT_EQ(Farm::WaterTree(c), "error_30409");
  // A friend's watering gives one round and a full growth; the friend becomes the reviver.
  UserDataManager::Instance().personalInfo.userId = 8;
  UserDataManager::Instance().personalInfo.playerIconId = 3;
  UserDataManager::Instance().personalInfo.nickName = "<b>Ann</b>";
  TreeProxy::Instance().ReviveWithWater(Grid(12, 0));
  EXPECT_EQ(Apple()->tree.roundCount, 1);
  EXPECT_EQ(Apple()->GetStatus(), TreeStatus::Perennial);
  c->onTime();
  EXPECT_FALSE(sign->activeSelf());
  ASSERT_TRUE(Apple()->IsTreeReviveUserValid());
  EXPECT_EQ(Apple()->tree.reviveUser->nickName, "<b>Ann</b>");
  EXPECT_EQ(Farm::ThankReviver(c), "");
  EXPECT_EQ(Farm::ThankReviver(c), "error_30410");
  EXPECT_EQ(Count("tree.thanksHelp"), 1);
}

TEST_F(Trees, AVisitorWatersWithinTheDaysLimit) {
  Enter(Town("", ""));
  UserDataManager::Instance().personalInfo.userId = 7;
  UserDataManager::Instance().personalInfo.nickName = "Ann";
  UserDataManager::Instance().personalInfo.playerIconId = 2;
  std::string other = Town("", Tree(kT0, 0, 1, 1));
  for (const char* from : {R"("userId":7)"})
    for (std::size_t at = other.find(from); at != std::string::npos; at = other.find(from, at + 1)) other.replace(at, 10, R"("userId":8)");
  ASSERT_NO_FATAL_FAILURE(Visit(other));
  ASSERT_FALSE(DataManager::Available());
  TreeCtrller* c = TreeAt(Grid(12, 0));
  ASSERT_NE(c, nullptr);
  // A visitor neither sows nor clears nor calls for help.
  EXPECT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(0, 0))), "not in the own town");
  EXPECT_EQ(Farm::ClearTree(c), "not in the own town");
  EXPECT_EQ(Farm::CallForHelp(c), "not in the own town");
  EXPECT_EQ(Farm::WaterTree(c), "");
  TreeInfo* t = TreeProxy::Neighbor().GetTree(Grid(12, 0));
  EXPECT_EQ(t->tree.roundCount, 1);
  EXPECT_EQ(t->tree.reviveUser->nickName, "Ann");
  EXPECT_EQ(Farm::WaterTree(c), "error_30407");  // no open call any more
  EXPECT_EQ(Count("tree.helpRevive"), 1);
  EXPECT_NE(Sent().back().find(R"([7,8,"12x0",3])"), std::string::npos) << Sent().back();
  EXPECT_EQ(Farm::WateringsToday(), 1);
  // At the limit the watering is refused; the count restarts at midnight.
  t->tree.canRevive = 1;
  UserDataManager::Instance().personalInfo.assistantInfo = AssistantInfo{2, static_cast<std::int32_t>(FarmNow())};
  EXPECT_EQ(Farm::WaterTree(c), "shrubs_hint_helpLimit");
  // The watering can moved over the tree at the limit: no action, the toast at most every half
  // second however often the can passes.
  t->tree.roundCount = 0;
  t->tree.isDestroy = 1;
  engine::Object* window = engine::Object::Create("TreeUI");
  TreeUI* ui = window->AddComponent<TreeUI>();
  MapFeedback::Toasts().clear();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ui->CanKettle(t));
  EXPECT_EQ(MapFeedback::Toasts().size(), 1u);
  world_.Advance(0.6);
  EXPECT_FALSE(ui->CanKettle(t));
  EXPECT_EQ(MapFeedback::Toasts().size(), 2u);
  Clock((FarmNow() / 86400 + 1) * 86400);
  EXPECT_EQ(Farm::WateringsToday(), 0);
  EXPECT_EQ(Farm::WaterTree(c), "");
}

TEST_F(Trees, AReviverWithoutNameIconOrIdIsNoReviver) {
  Enter(Town("", Tree(kT0, 0, 1, 0)));
  for (const char* r : {R"({"iconId":0,"nickName":"A","userId":8})", R"({"iconId":2,"nickName":"","userId":8})",
                        R"({"iconId":2,"nickName":"A","userId":0})"}) {
    Vo::Tree t = Apple()->tree;
    Vo::ReviveUser u;
    ASSERT_TRUE(engine::json::FromJson(Json::parse(r), u));
    t.reviveUser = u;
    Apple()->tree = t;
    EXPECT_FALSE(Apple()->IsTreeReviveUserValid()) << r;
  }
}

TEST_F(Trees, ClearingTakesTheAxeAndGivesTheGift) {
  Enter(Town("", Tree(kT0 + 40, 2)));
  TreeCtrller* c = TreeAt(Grid(12, 0));
  EXPECT_EQ(Farm::ClearTree(c), "error_30406");  // alive
  Apple()->tree.roundCount = 0;
  Apple()->tree.isDestroy = 1;
  const int apples = ItemProxy::Instance().GetItemCount(kApple);
  ASSERT_EQ(ItemProxy::Instance().GetItemCount(kAxe), 1);
  EXPECT_EQ(Farm::ClearTree(c), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kAxe), 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kApple), apples + 2);
  EXPECT_EQ(TreeAt(Grid(12, 0)), nullptr);
  EXPECT_EQ(Apple(), nullptr);
  EXPECT_EQ(Count("tree.clearDrop"), 1);
}

TEST_F(Trees, ClearingWithoutTheAxeChangesNothing) {
  std::string t = Town("", Tree(kT0, 0, 1, 0));
  t.replace(t.find(R"("itemDefId":41020001,"count":1)"), 30, R"("itemDefId":41020001,"count":0)");
  Enter(t);
  EXPECT_NE(Farm::ClearTree(TreeAt(Grid(12, 0))), "");
  EXPECT_NE(Apple(), nullptr);
  EXPECT_NE(TreeAt(Grid(12, 0)), nullptr);
  EXPECT_EQ(Count("tree.clearDrop"), 0);
}

// Without the axe one is offered for diamonds; bought, the tree is cleared. A revived tree's
// friend is thanked before the tree goes.
TEST_F(Trees, AMissingAxeIsOfferedAndTheFriendThankedBeforeClearing) {
  std::string t = Town("", Tree(kT0, 0, 1, 0));
  t.replace(t.find(R"("itemDefId":41020001,"count":1)"), 30, R"("itemDefId":41020001,"count":0)");
  Enter(t);
  Vo::ReviveUser friendWho;
  friendWho.userId = 9;
  friendWho.iconId = 5;
  friendWho.nickName = "Ann";
  Apple()->tree.reviveUser = friendWho;
  TreeAt(Grid(12, 0))->onTime();  // the letter shows
  std::vector<std::shared_ptr<BuyMaterial>> offers;
  Delegate<const std::string&, const Values&> listener = [&offers](const std::string&, const Values& v) {
    if (!v.empty())
      if (const auto* b = std::any_cast<std::shared_ptr<BuyMaterial>>(&v[0])) offers.push_back(*b);
  };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
  EXPECT_EQ(Farm::ClearTree(TreeAt(Grid(12, 0))), "buying the axe");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]->listNeedMaterial, (std::vector<std::vector<int>>{{kAxe, 1}}));
  EXPECT_EQ(Count("tree.thanksHelp"), 0);
  ItemProxy::Instance().AddItem(kAxe, 1);  // what the purchase put in stock
  offers[0]->RunSuccess();
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
  EXPECT_EQ(TreeAt(Grid(12, 0)), nullptr);
  EXPECT_EQ(Count("tree.clearDrop"), 1);
  EXPECT_EQ(Count("tree.thanksHelp"), 1);
}

// A visitor sees the watering can over a dead tree only once watering friends' trees is open.
class WateringOpen : public Trees {
 protected:
  std::vector<Bm_game_system_unlockConfig> Unlocks() const override {
    auto rows = Trees::Unlocks();
    rows.push_back({17000005, 1});
    return rows;
  }
};

std::string ShownToAVisitor(Trees& test) {
  test.EnterAndVisitADeadTree();
  auto* ui = engine::Object::Create("TreeUI")->AddComponent<TreeUI>();
  ui->cell = Grid(12, 0);
  ui->Refresh();
  return ui->shown;
}

TEST_F(Trees, TheWateringCanWaitsForItsFeature) { EXPECT_EQ(ShownToAVisitor(*this), ""); }
TEST_F(WateringOpen, TheWateringCanShowsOnceItsFeatureIsOpen) { EXPECT_EQ(ShownToAVisitor(*this), "KettleRoot"); }

TEST_F(Trees, TheRobotWatersOnlyInsideItsLevelBand) {
  const std::vector<std::pair<int, int>> cases = {{1, -1}, {2, 25}, {4, 25}, {5, -1}};
  for (auto [level, delay] : cases) {
    Enter(Town("", Tree(kT0, 0, 1, 1), level));
    EXPECT_EQ(TreeProxy::Instance().RobotDelay(), delay) << level;
  }
  // Its answer replaces the records of the trees it watered.
  TreeProxy::Instance().OnAutoHelpSuccess(Json::parse(R"({"tree":{"7":{"decorId":7,"roundCount":1,"grownTime":1}}})"));
  EXPECT_EQ(Apple()->tree.roundCount, 1);
  TreeProxy::Instance().OnAutoHelpSuccess(Json::parse(R"({"tree":{}})"));
  EXPECT_EQ(Apple()->tree.roundCount, 1);
}

TEST_F(Trees, OnlyAThanksFlagOfOneSendsTheThanksMail) {
  Enter(Town("", ""));
  for (const char* flags : {R"({})", R"({"thanksMailBubbleState":0})", R"({"thanksMailBubbleState":"1"})",
                            R"({"thanksMailBubbleState":2})"})
    TreeProxy::Instance().ParseThanksFlags(Json::parse(flags));
  EXPECT_EQ(Count("tree.sendThanksMail"), 0);
  TreeProxy::Instance().ParseThanksFlags(Json::parse(R"({"thanksMailBubbleState":1,"mail":1})"));
  EXPECT_EQ(Count("tree.sendThanksMail"), 1);
}

TEST_F(Trees, LoadSkipsTreesWithoutRecordOrRow) {
  // A tree keyed by a decor id the building list lacks is left out; the one standing is kept.
  Enter(Town("", Tree(kT0 + 40, 2) + R"(,"99":{"decorId":99,"roundCount":2})" +
                     R"(,"1":{"decorId":1,"roundCount":2})"));
  EXPECT_EQ(TreeProxy::Instance().All().size(), 1u);
  EXPECT_NE(Apple(), nullptr);
  // A tree left without its thing (no template for its resource) fails here instead of crashing.
  ASSERT_NE(map_->ThingAt(12, 0), nullptr);
  EXPECT_EQ(map_->ThingAt(12, 0)->DefID, kTree);
  ASSERT_NE(TreeAt(Grid(12, 0)), nullptr);
  EXPECT_EQ(TreeAt(Grid(12, 0))->StageText(), "Seed");
}

}  // namespace
}  // namespace farm_test
