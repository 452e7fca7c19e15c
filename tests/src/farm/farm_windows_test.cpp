// The thanks letter over a revived tree, the order of tree answers, the seed menu's pages and
// the purse after a speed-up answer.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "src/farm/farm_requests.h"
#include "src/farm/farm_windows.h"
#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

class FarmWindows : public FarmTest {
 protected:
  TreeInfo* Apple() { return TreeProxy::Instance().GetTree(Grid(12, 0)); }
  bool Answer(const std::string& api, const Json& message) {
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && r->successCallBack) {
        r->RunSucess(message);
        return true;
      }
    return false;
  }
};

TEST_F(FarmWindows, TheLetterShowsTheReviverRawAndThanksOnce) {
  Enter(Town("", Tree(kT0 + 40, 1)));
  TreeCtrller* c = TreeAt(Grid(12, 0));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->Letter(), nullptr);
  EXPECT_FALSE(c->Letter()->object().activeSelf());
  Vo::ReviveUser r;
  r.iconId = 5;
  r.userId = 9;
  r.userLv = 12;
  r.nickName = "[b]Ann[/b] the very long named gardener";
  Apple()->tree.reviveUser = r;
  c->onTime();
  ThanksLetter* letter = c->Letter();
  ASSERT_TRUE(letter->object().activeSelf());
  EXPECT_EQ(letter->nameText, r.nickName);
  EXPECT_EQ(letter->nameSize, 14);  // shrunk to the minimum and no further
  auto* name = letter->object().Find("NameTxt")->GetComponent<engine::ui::Label>();
  EXPECT_NE(name->text().find("Ann"), std::string::npos);
  // A tap on the tree taps the letter: thanks go out once and the letter goes.
  EXPECT_EQ(c->OnClicked(), "thanks sent");
  EXPECT_FALSE(letter->object().activeSelf());
  EXPECT_EQ(Apple()->tree.reviveUser->isSend, 1);
  c->onTime();
  EXPECT_FALSE(letter->object().activeSelf());
  EXPECT_EQ(Count("tree.thanksHelp"), 1);
}

TEST(ThanksLetterSize, ShrinksALongNameDownToAMinimum) {
  const std::vector<std::pair<std::size_t, int>> cases = {{0, 24}, {10, 24}, {11, 23}, {20, 14}, {40, 14}, {1000, 14}};
  for (auto [chars, size] : cases) EXPECT_EQ(ThanksLetter::NameFontSize(chars), size) << chars;
}

TEST(SeedMenu, AClipNarrowerThanACellShowsOneIconAPage) {
  const std::vector<std::tuple<float, float, int>> cases = {{360, 120, 3}, {359, 120, 2}, {100, 120, 1}, {0, 120, 1},
                                                            {360, 0, 1}};
  for (auto [clip, cell, n] : cases) EXPECT_EQ(SeedsPerPage(clip, cell), n) << clip << " " << cell;
}

TEST_F(FarmWindows, SeedMenuOffersTheSeedsOfTheFieldType) {
  Enter(Town("", "", 1, 3));
  const auto dry = SeedsFor(2101);
  ASSERT_EQ(dry.size(), 2u);
  EXPECT_EQ(dry[0], std::make_pair(kDaisy, 3));
  EXPECT_EQ(dry[1], std::make_pair(kSlow, 0));
  const auto wet = SeedsFor(2102);
  ASSERT_EQ(wet.size(), 1u);
  EXPECT_EQ(wet[0].first, kLily);
}

TEST_F(FarmWindows, AnEarlierTreeAnswerDoesNotPutBackAnOlderRecord) {
  Enter(Town("", Tree(kT0, 2)));
  Clock(kT0 + 1);
  TreeCtrller* c = TreeAt(Grid(12, 0));
  ASSERT_EQ(Farm::HarvestTree(c), "");
  TreeProxy::Instance().PayForSpeedUp(Grid(12, 0));
  ASSERT_EQ(Farm::HarvestTree(c), "");
  EXPECT_EQ(Apple()->GetStatus(), TreeStatus::DieAway);
  // The first harvest's answer carries the record of one round left: the later harvest stands.
  const Json first = Json::parse(R"({"tree":{"decorId":7,"roundCount":1,"grownTime":100041,"fruit":"0720142010001"}})");
  ASSERT_TRUE(Answer("tree.harvestFruit", first));
  EXPECT_EQ(Apple()->GetStatus(), TreeStatus::DieAway);
  // The last answer is the server's word.
  const Json last =
      Json::parse(R"({"tree":{"decorId":7,"roundCount":0,"isDestroy":1,"grownTime":100041,"fruit":"0720142010001"}})");
  ASSERT_TRUE(Answer("tree.harvestFruit", last));
  EXPECT_EQ(Apple()->tree.roundCount, 0);
  EXPECT_EQ(Apple()->pendingAnswers, 0);
}

TEST_F(FarmWindows, TheSpeedUpAnswerSetsThePurseTheServerKept) {
  Enter(Town(Crop(1, kDaisy, kT0 + 50), ""));
  ASSERT_EQ(Farm::SpeedUpCrop(FlowerAt(Grid(0, 0))), "");
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 18);
  // The server's clock stood a second further, in the cheaper tier.
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "plant.payForSpeedUp") r->RunSucess(Json::parse(R"({"cost":1,"money":19})"));
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 19);
  // An answer without a purse changes nothing.
  TakeServerMoney(Json::object());
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 19);
}

}  // namespace
}  // namespace farm_test
