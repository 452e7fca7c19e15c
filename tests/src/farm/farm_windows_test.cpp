// The thanks letter over a revived tree, the order of tree answers, the seed menu's pages and
// the purse after a speed-up answer.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/world/camera_focus.h"
#include "src/map/map_focus.h"
#include "engine/ui/sprite.h"
#include "src/core/messenger.h"
#include "src/farm/farm_requests.h"
#include "src/buildings/buy_material.h"
#include "src/core/feature_events.h"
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

TEST_F(FarmWindows, ASeedsCountStandsBesideItsIconBelowTheTabRow) {
  Enter(Town("", "", 1, 3));
  engine::Object* window = engine::Object::Create("PlantUI");
  engine::Object::Create("Grid", engine::Object::Create("Menu", window));
  window->AddComponent<PlantUI>()->OnOpen({2101});
  engine::Object* cell = window->Find("Menu/Grid/Seed_" + std::to_string(kDaisy));
  ASSERT_NE(cell, nullptr);
  const auto count = cell->Find("Count")->GetComponent<engine::ui::Label>()->CalculateBounds(&cell->transform());
  const auto icon = cell->Find("Icon")->GetComponent<engine::ui::Sprite>()->CalculateBounds(&cell->transform());
  EXPECT_LE(count.max.y, icon.max.y);
  EXPECT_GE(count.min.y, icon.min.y);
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

namespace farm_test {
namespace {

SeedIcon Icon(int id, int type, int unlock, bool collected = true) {
  SeedIcon i;
  i.seedId = id;
  i.cropType = type;
  i.unlockLv = unlock;
  i.collected = collected;
  i.count = 1;
  return i;
}

// Nine crops of the field's type a tab, four a page (a clip of 500 over cells of 120).
TEST(SeedMenuPages, PagesAndButtonsFollowThePage) {
  SeedMenu m;
  m.tabKeys = {-1};
  m.tabs.emplace_back();
  for (int i = 1; i <= 9; ++i) m.tabs[0].push_back(Icon(i, 2101, 1));
  m.perPage = SeedsPerPage(500, 120);
  m.level = 5;
  m.Init(2101);
  struct Step {
    SeedMenu::Move move;
    std::string text;
    bool left, right;
    int first;
  };
  using M = SeedMenu::Move;
  const std::vector<Step> steps = {{M::Stationary, "1/3", false, true, 1}, {M::ToLeft, "1/3", false, true, 1},
                                   {M::ToRight, "2/3", true, true, 5},     {M::ToRight, "3/3", true, false, 9},
                                   {M::ToRight, "3/3", true, false, 9},    {M::ToLeft, "2/3", true, true, 5}};
  for (const Step& s : steps) {
    m.Scroll(s.move);
    EXPECT_EQ(m.PageText(), s.text);
    EXPECT_EQ(m.LeftShown(), s.left) << s.text;
    EXPECT_EQ(m.RightShown(), s.right) << s.text;
    ASSERT_FALSE(m.Shown().empty());
    EXPECT_EQ(m.Shown().front().seedId, s.first) << s.text;
  }
  // The same field type keeps the page; another starts again on the first.
  m.Init(2101);
  EXPECT_EQ(m.PageText(), "2/3");
  m.Init(2102);
  EXPECT_EQ(m.PageText(), "1/0");
  EXPECT_FALSE(m.LeftShown() || m.RightShown());
  // A jump link's seed is found on its page of the first tab.
  m.Init(2101);
  EXPECT_TRUE(m.Locating(6));
  EXPECT_EQ(m.PageText(), "2/3");
  EXPECT_FALSE(m.Locating(99));
  EXPECT_EQ(m.PageText(), "1/3");
}

TEST(SeedMenuPages, OnlyTheFirstLockedCropOfTheTabIsShownAndOnlyOnItsFieldType) {
  SeedMenu m;
  m.tabKeys = {-1};
  m.level = 3;
  m.perPage = 10;
  // Open first, then locked by level, a collectible not yet collected, another locked.
  m.tabs = {{Icon(1, 2101, 1), Icon(2, 2101, 4), Icon(3, 2101, 1, false), Icon(4, 2101, 6)}};
  m.Init(2101);
  std::vector<int> shown;
  for (const SeedIcon& i : m.Shown()) shown.push_back(i.seedId);
  EXPECT_EQ(shown, (std::vector<int>{1, 2}));
  EXPECT_TRUE(m.tabs[0][2].Locked(10));  // a collectible counts as locked whatever the level
  // The first locked crop is of another type: none of this type's locked crops shows.
  m.tabs = {{Icon(1, 2101, 1), Icon(5, 2102, 4), Icon(2, 2101, 4)}};
  shown.clear();
  for (const SeedIcon& i : m.Shown()) shown.push_back(i.seedId);
  EXPECT_EQ(shown, (std::vector<int>{1}));
}

TEST_F(FarmWindows, SeedMenuTabsAreEveryCropThenEachColour) {
  Enter(Town("", "", 1, 3));
  SeedMenu m;
  m.Build(1);
  EXPECT_EQ(m.tabKeys, (std::vector<int>{-1, 1, 2, 3}));
  ASSERT_EQ(m.tabs[0].size(), 3u);
  EXPECT_EQ(m.tabs[0][0].seedId, kDaisy);
  EXPECT_EQ(m.tabs[0][0].count, 3);
  EXPECT_EQ(m.tabs[2].front().seedId, kSlow);
  m.Init(2101);
  m.SelectTab(3);  // the water crops' colour: none grows on dry land
  EXPECT_TRUE(m.Shown().empty());
  EXPECT_EQ(m.PageText(), "1/0");
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

// A tap on a seed none of which is held offers one for diamonds: bought, the field is sown;
// refused, the field's window opens again.
TEST_F(FarmWindows, ATapOnASeedNoneOfWhichIsHeldOffersOne) {
  Enter(Town("", "", 1, 0));
  std::vector<std::shared_ptr<BuyMaterial>> offers;
  Delegate<const std::string&, const Values&> listener = [&offers](const std::string&, const Values& v) {
    if (!v.empty())
      if (const auto* b = std::any_cast<std::shared_ptr<BuyMaterial>>(&v[0])) offers.push_back(*b);
  };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
  PlantUI* ui = engine::Object::Create("PlantUI")->AddComponent<PlantUI>();
  ui->cell = Grid(0, 0);
  ui->SowClick(kDaisy);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]->listNeedMaterial, (std::vector<std::vector<int>>{{kDaisy, 1}}));
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(0, 0)), nullptr);
  // Bought: the purchase put the seed in stock, and it is sown.
  ItemProxy::Instance().AddItem(kDaisy, 1);
  offers[0]->RunSuccess();
  EXPECT_NE(PlantProxy::Instance().GetPlant(Grid(0, 0)), nullptr);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 0);
  // Refused on another field: its window opens again, nothing is sown.
  ui->cell = Grid(2, 0);
  ui->SowClick(kDaisy);
  ASSERT_EQ(offers.size(), 2u);
  FarmWindowLog::Entries().clear();
  offers[1]->RunFail();
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(2, 0)), nullptr);
  ASSERT_FALSE(FarmWindowLog::Entries().empty());
  EXPECT_EQ(FarmWindowLog::Entries().back(), "PlantUI 2101 empty");
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

// A seed dragged over fields: three held sow the first three suitable fields passed over, in
// order; a field of the other type or already sown costs nothing; with none held the first
// suitable field offers one.
TEST_F(FarmWindows, ASeedDraggedOverFieldsSowsWhileItsSeedsLast) {
  Enter(Town(Crop(3, kDaisy, kT0 + 50), "", 1, 3));
  ASSERT_NE(MapCtrller::I, nullptr);
  SeedDragItem* drag = engine::Object::Create("Seed")->AddComponent<SeedDragItem>();
  drag->seedId = kDaisy;
  drag->countAvailable = 3;
  // The pond bed, the sown field below, then four empty dry fields.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 0}, {0, 2}, {1, 1}, {0, 0}, {2, 0}, {3, 1}, {4, 0}, {6, 0}})
    drag->StepAtCell(Grid(x, y));
  EXPECT_EQ(drag->sown, 3);
  EXPECT_EQ(drag->countAvailable, 0);
  for (auto [x, y, sown] : std::vector<std::tuple<int, int, bool>>{{0, 0, true}, {2, 0, true}, {4, 0, true}, {6, 0, false}, {10, 0, false}})
    EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(x, y)) != nullptr, sown) << x;
  EXPECT_EQ(Count("plant.plant"), 3);
  // None held at the start: the first suitable field offers one seed.
  std::vector<std::shared_ptr<BuyMaterial>> offers;
  Delegate<const std::string&, const Values&> listener = [&offers](const std::string&, const Values& v) {
    if (!v.empty())
      if (const auto* b = std::any_cast<std::shared_ptr<BuyMaterial>>(&v[0])) offers.push_back(*b);
  };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
  drag->isQuickBuy = true;
  drag->StepAtCell(Grid(10, 0));
  EXPECT_TRUE(offers.empty());  // a pond bed does not take the daisy
  drag->StepAtCell(Grid(6, 0));
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]->listNeedMaterial, (std::vector<std::vector<int>>{{kDaisy, 1}}));
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, listener);
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

// The new-flower panel lists the flowers of the level with their icons, marks each new in the
// handbook and flies each from its own row on closing.
TEST_F(FarmWindows, NewFlowersAreMarkedAndFlyFromTheirRows) {
  Enter(Town("", "", 0));  // the fixture's flowers all open at level 0
  engine::Object* root = engine::Object::Create("TheNewFlowerPanel");
  for (int i = 0; i < TheNewFlowerPanel::kRows; ++i) {
    engine::Object* row = engine::Object::Create("Row" + std::to_string(i), root);
    row->transform().SetLocalPosition({0, -100.0f * static_cast<float>(i), 0});
    engine::Object::Create("Icon", row);
    engine::Object::Create("NameTxt", row)->AddComponent<engine::ui::Label>();
  }
  engine::Object* bkgnd = engine::Object::Create("Bkgnd");
  root->transform().SetParent(&bkgnd->transform(), false);
  engine::Object* panelObject = engine::Object::Create("Panel");
  bkgnd->transform().SetParent(&panelObject->transform(), false);
  root->SetName("Table");
  std::vector<int> marked;
  TheNewFlowerPanel::AddFlowerToNewFlowerList() = [&marked](int id) { marked.push_back(id); };
  std::vector<int> flights;
  Messenger::AddListener("userinfomainuievent:addhandbookanim", [&flights](const std::string&, const Values& v) {
    ASSERT_EQ(v.size(), 2u);  // the flower and the screen point it flies from
    flights.push_back(std::any_cast<int>(v[0]));
    EXPECT_NE(std::any_cast<engine::Vec3>(&v[1]), nullptr);
  });
  auto* panel = panelObject->AddComponent<TheNewFlowerPanel>();
  panel->OnOpen({});
  EXPECT_EQ(marked, (std::vector<int>{kDaisy, kSlow, kLily}));
  auto* icon = panelObject->Find("Bkgnd/Table/Row0/Icon")->GetComponent<engine::ui::Sprite>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->spriteName(), "ir40010001");
  panel->onClose();
  TheNewFlowerPanel::AddFlowerToNewFlowerList() = nullptr;
  EXPECT_EQ(flights, (std::vector<int>{kDaisy, kSlow, kLily}));
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

// A chained speed-up glides the camera to the next growing crop as a tap on it would.
TEST_F(FarmWindows, AChainedSpeedUpMovesTheCameraToTheNextCrop) {
  Enter(Town(Crop(1, kDaisy, kT0 + 90) + "," + Crop(3, kDaisy, kT0 + 90), ""));  // (0,0) and (0,2)
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_NE(focus, nullptr);
  map_->LookAt(Grid(15, 15));
  world_.StepFrames(5);
  const engine::Vec3 before = focus->transform().position();
  PlantUI* ui = engine::Object::Create("PlantUI")->AddComponent<PlantUI>();
  ui->cell = Grid(0, 0);
  ui->QuickClick();
  EXPECT_EQ(FlowerAt(Grid(0, 0))->status, FlowerStatus::Maturity);
  world_.Advance(3);
  const engine::Vec3 after = focus->transform().position();
  // Where a focus on the next crop (0,2) brings the camera.
  FlowerCtrller* next = FlowerAt(Grid(0, 2));
  ASSERT_NE(next, nullptr);
  focus->FocusCameraOnTransform(Focus::MoveMode::Sin, &next->transform(), true, {0, -70});
  const engine::Vec3 onNext = focus->transform().position();
  EXPECT_FALSE(before.x == after.x && before.y == after.y);
  EXPECT_NEAR(after.x, onNext.x, 0.01f);
  EXPECT_NEAR(after.y, onNext.y, 0.01f);
}

}  // namespace
}  // namespace farm_test
