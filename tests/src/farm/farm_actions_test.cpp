// The crop's one-second timer, sowing by tap and drag, the scissors and the chained speed-up, in
// a town on a stepped server clock with the requests held.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/world/camera_focus.h"
#include "engine/world/clickable_item.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_focus.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/sprite_collection.h"
#include "src/hud/jump_center.h"
#include "src/data/data_hooks.h"
#include "src/farm/crop_ticks.h"

#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

class Farming : public FarmTest {};

TEST(FlowerCounter, StagesChangeAtThirtyOneAndOneHundredPercent) {
  const std::vector<std::tuple<float, float, FlowerStatus>> cases = {
      {30.9f, 100, FlowerStatus::Seed},       {31, 100, FlowerStatus::Seedling},     {99.9f, 100, FlowerStatus::Seedling},
      {100, 100, FlowerStatus::Maturity},     {1115, 3600, FlowerStatus::Seed},      {1116, 3600, FlowerStatus::Seedling},
      {3599, 3600, FlowerStatus::Seedling},   {3600, 3600, FlowerStatus::Maturity},  {-1, 100, FlowerStatus::Seed}};
  for (auto [passed, growth, stage] : cases)
    EXPECT_EQ(FlowerCtrller::StageOfCounter(passed, 1.f / growth), stage) << passed << " of " << growth;
  EXPECT_EQ(FlowerCtrller::GetSpriteName(FlowerStatus::Maturity), "a{0}_2");
  EXPECT_EQ(FlowerCtrller::GetSpriteName(FlowerStatus::Seedling), "a{0}_1");
  EXPECT_EQ(FlowerCtrller::GetSpriteName(FlowerStatus::None), "a{0}_0");
}

TEST_F(Farming, TheTimerChangesTheArtOnlyAtStageChanges) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  FlowerCtrller* f = FlowerAt(Grid(0, 0));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->status, FlowerStatus::Seed);
  EXPECT_EQ(f->spriteName, "a40010001_0");
  EXPECT_EQ(f->artChanges, 1);
  world_.Advance(20);
  EXPECT_EQ(f->status, FlowerStatus::Seed);
  EXPECT_EQ(f->artChanges, 1);
  world_.Advance(15);
  EXPECT_EQ(f->status, FlowerStatus::Seedling);
  EXPECT_EQ(f->spriteName, "a40010001_1");
  EXPECT_EQ(f->artChanges, 2);
  world_.Advance(70);
  EXPECT_EQ(f->status, FlowerStatus::Maturity);
  EXPECT_EQ(f->artChanges, 3);
  EXPECT_FALSE(f->timerRunning());
  world_.Advance(10);
  EXPECT_EQ(f->artChanges, 3);
}

// A crop shows its stage by its sprite alone; the children its template carries under it are left
// as they are (the harvest's flight reads and hides them).
TEST_F(Farming, AStageChangeShowsItsStageSpriteAsTheRegistryAnswersNowAndLeavesTheChildrenAlone) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  FlowerCtrller* f = FlowerAt(Grid(0, 0));
  ASSERT_NE(f, nullptr);
  auto shown = [&] {
    std::string names;
    for (const auto& child : f->object().children())
      if (child->IsActiveSelf()) names += (names.empty() ? "" : " ") + child->name();
    return names;
  };
  auto* sprite = f->GetComponent<engine::world::MixedSprite>();
  ASSERT_NE(sprite, nullptr);
  const std::string children = shown();
  EXPECT_NE(children, "");
  EXPECT_EQ(sprite->CurrentSprite(), "");  // no collection holds the crop's sprites yet
  engine::world::SpriteCollections::Add(engine::world::ParseSpriteCollection(
      R"({"name": "crops", "sprites": [{"name": "a40010001_0", "width": 8, "height": 8},
          {"name": "a40010001_1", "width": 8, "height": 8}, {"name": "a40010001_2", "width": 8, "height": 8}]})",
      "crops"));
  world_.Advance(35);
  ASSERT_EQ(f->status, FlowerStatus::Seedling);
  EXPECT_EQ(sprite->CurrentSprite(), "a40010001_1");
  EXPECT_EQ(shown(), children);
  world_.Advance(70);
  ASSERT_EQ(f->status, FlowerStatus::Maturity);
  EXPECT_EQ(sprite->CurrentSprite(), "a40010001_2");
  EXPECT_EQ(shown(), children);
  EXPECT_EQ(f->artChanges, 3);
}

TEST_F(Farming, ACropFurtherOffThanItsGrowthStartsAsASeed) {
  // It counts from -1; the town's entrance lets a few ticks pass.
  Enter(Town(Crop(1, kDaisy, FarmNow() + 100000), ""));
  EXPECT_EQ(FlowerAt(Grid(0, 0))->status, FlowerStatus::Seed);
  EXPECT_LT(FlowerAt(Grid(0, 0))->timePassed, 5.f);
}

// A town's crops are put with its build, which sorts the depth order of its things once before
// the entrance, however many crops stand on its fields; a crop sown in play is sorted in at once.
TEST_F(Farming, ATownsCropsJoinItsBuildsOneDepthSortAndASownCropIsSortedInAtOnce) {
  const auto passes = [] { return MapCtrller::I ? MapCtrller::I->depth.passes : 0; };
  std::vector<int> builds;
  for (const std::string& plants : {std::string(), Crop(1, kDaisy, kT0 + 100) + "," + Crop(2, kDaisy, kT0 + 90) + "," +
                                                     Crop(4, kDaisy, kT0 + 80) + "," + Crop(5, kDaisy, kT0 + 70)}) {
    const int before = passes();
    Enter(Town(plants, ""));
    builds.push_back(passes() - before);
  }
  EXPECT_EQ(builds[1], builds[0]);
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  const int sown = passes();
  EXPECT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(0, 2))), "");
  Settle();
  ASSERT_NE(FlowerAt(Grid(0, 2)), nullptr);
  EXPECT_EQ(passes() - sown, 1);
}

TEST_F(Farming, TapSowingChecksTheFieldTheSeedAndTheTown) {
  Enter(Town(Crop(3, kDaisy, kT0 + 50), "", 1, 1));
  EXPECT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(0, 2))), "common_hint_cannotPlace");  // sown already
  EXPECT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(10, 0))), "common_hint_cannotPlace");  // a pond bed
  EXPECT_EQ(Farm::TryPlant(kLily, LandAt(Grid(0, 0))), "common_hint_cannotPlace");   // a dry field
  EXPECT_EQ(Farm::TryPlant(kSlow, LandAt(Grid(0, 0))), "not enough seeds");
  EXPECT_EQ(Count("plant.plant"), 0);
  const std::int64_t sown = FarmNow();
  EXPECT_EQ(Farm::TryPlant(kDaisy, FieldCovering(1, 1)), "");
  Settle();
  // The field's start cell goes out, whatever cell the finger was on.
  EXPECT_EQ(Count("plant.plant"), 1);
  EXPECT_NE(Sent().back().find(R"(,"0x0",40010001,)"), std::string::npos) << Sent().back();
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 0);
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(0, 0))->plant.harvestTime, sown + 100);
  EXPECT_EQ(engine::Notices::Count("Flower.Plant"), 1);
  EXPECT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(2, 0))), "not enough seeds");
  EXPECT_EQ(engine::Notices::Count("Flower.Plant"), 1);
}

TEST_F(Farming, ADragSowsEachFieldItCrossesWhileSeedsLast) {
  Enter(Town("", "", 1, 3));
  // Over five fields (two cells of the first): three seeds sow the first three.
  const std::vector<Grid> path = {Grid(0, 0), Grid(1, 0), Grid(2, 0), Grid(3, 0), Grid(4, 0), Grid(6, 0), Grid(0, 2)};
  std::string why;
  EXPECT_EQ(Farm::DragSow(kDaisy, path, &why), 3);
  Settle();
  for (const Grid& g : {Grid(0, 0), Grid(2, 0), Grid(4, 0)}) EXPECT_NE(FlowerAt(g), nullptr) << GridText(g);
  EXPECT_EQ(FlowerAt(Grid(6, 0)), nullptr);
  EXPECT_EQ(Count("plant.plant"), 3);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 0);
}

TEST_F(Farming, TheScissorsWaitForTheHarvestTimeAndGainOnce) {
  Enter(Town(Crop(1, kDaisy, kT0 + 10) + "," + Crop(6, kLily, kT0 + 10), ""));
  EXPECT_EQ(Farm::HarvestCrop(FlowerAt(Grid(0, 0))), "error_30404");
  Clock(kT0 + 10);
  const int daisies = ItemProxy::Instance().GetItemCount(kDaisy);
  EXPECT_EQ(Farm::HarvestCrop(FlowerAt(Grid(0, 0))), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), daisies + 3);
  EXPECT_EQ(FlowerAt(Grid(0, 0)), nullptr);
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(0, 0)), nullptr);
  EXPECT_EQ(Count("plant.harvest"), 1);
  EXPECT_EQ(engine::Notices::Count("Flower.Scissor"), 1);
  EXPECT_EQ(UserDataManager::Instance().UserExp(), 1);
  // The pond bed multiplies the lily's three by 1.5.
  const int lilies = ItemProxy::Instance().GetItemCount(kLily);
  EXPECT_EQ(Farm::HarvestCrop(FlowerAt(Grid(10, 0))), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kLily), lilies + 4);
}

TEST_F(Farming, ASpeedUpChainsToTheNextGrowingNeighbourOfItsKind) {
  // Crops on the row (0,0) (2,0) (4,0) (6,0) and below at (0,2); (2,0) is ripe already.
  const std::string plants = Crop(1, kDaisy, kT0 + 90) + "," + Crop(2, kDaisy, kT0) + "," + Crop(3, kDaisy, kT0 + 90) +
                             "," + Crop(4, kDaisy, kT0 + 90) + "," + Crop(5, kSlow, kT0 + 3000);
  Enter(Town(plants, ""));
  FlowerCtrller* next = nullptr;
  // 90 s left cost 4: the paid price goes out with the request and leaves the purse.
  EXPECT_EQ(Farm::SpeedUpCrop(FlowerAt(Grid(0, 0)), &next), "");
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 16);
  EXPECT_NE(Sent().back().find(R"("0x0",4,)"), std::string::npos) << Sent().back();
  EXPECT_EQ(FlowerAt(Grid(0, 0))->status, FlowerStatus::Maturity);
  // The right-hand neighbour is ripe: the one below is next.
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GridText(next->Item.startGrid()), GridText(Grid(0, 2)));
  EXPECT_EQ(Farm::SpeedUpCrop(next, &next), "");
  // (0,2) has no growing neighbour: the chain goes on from (0,0), whose neighbours are done,
  // and ends.
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(PlantProxy::Instance().QueueCount(), 0u);
  // From (4,0) the chain goes right to (6,0).
  EXPECT_EQ(Farm::SpeedUpCrop(FlowerAt(Grid(4, 0)), &next), "");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GridText(next->Item.startGrid()), GridText(Grid(6, 0)));
  // A tap by hand empties the queue, so the next speed-up starts a new chain.
  PlantProxy::Instance().ClearQueue();
  EXPECT_EQ(Farm::CheckQueueAroundFlower(4001, 2), nullptr);
  EXPECT_EQ(Count("plant.payForSpeedUp"), 3);
}

// The tutorial's free speed-up ripens the unripe crops at once; a refusal (a player's server
// refuses it outside the tutorial) puts the refused crop back on its own clock.
TEST_F(Farming, TheTutorialRipensOnlyTheUnripeCropsForFree) {
  Enter(Town(Crop(1, kDaisy, kT0 + 90) + "," + Crop(2, kDaisy, kT0) + "," + Crop(5, kSlow, kT0 + 3000), ""));
  EXPECT_EQ(Farm::FreeSpeedUpAll(), 2);
  EXPECT_EQ(Count("plant.freeSpeedUp"), 2);
  for (const Grid& g : {Grid(0, 0), Grid(2, 0), Grid(6, 0)}) {
    EXPECT_EQ(PlantProxy::Instance().GetPlant(g)->flowerStatus(), FlowerStatus::Maturity) << GridText(g);
    EXPECT_EQ(FlowerAt(g)->status, FlowerStatus::Maturity) << GridText(g);
  }
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 20);
  EXPECT_EQ(Farm::FreeSpeedUpAll(), 0);
  for (const auto& r : RequestQueueManager::Instance()->allRequests()) {
    if (r->APIName != "plant.freeSpeedUp") continue;
    if (r->APIParams[1] == "0x0") r->RunSucess(Json::object());
    else r->RunFail(10403, "developer API refused");
  }
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(0, 0))->flowerStatus(), FlowerStatus::Maturity);
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(6, 0))->plant.harvestTime, kT0 + 3000);
  EXPECT_NE(PlantProxy::Instance().GetPlant(Grid(6, 0))->flowerStatus(), FlowerStatus::Maturity);
  EXPECT_NE(FlowerAt(Grid(6, 0))->status, FlowerStatus::Maturity);
  EXPECT_TRUE(FlowerAt(Grid(6, 0))->timerRunning());
  EXPECT_EQ(Farm::HarvestCrop(FlowerAt(Grid(6, 0))), "error_30404");
  // A refusal answered after the crop's time moved again (harvested and sown anew) leaves it.
  ASSERT_EQ(Farm::FreeSpeedUpAll(), 1);
  PlantProxy::Instance().GetPlant(Grid(6, 0))->plant.harvestTime = kT0 + 5000;
  const auto& all = RequestQueueManager::Instance()->allRequests();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->APIName == "plant.freeSpeedUp") {
      (*it)->RunFail(10403, "developer API refused");
      break;
    }
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(6, 0))->plant.harvestTime, kT0 + 5000);
}

// A paid speed-up of a crop or a tree ripens it at once; a refusal gives the diamonds back and
// the thing its own clock (unless something moved it since); a success takes the server's purse.
TEST_F(Farming, ARefusedSpeedUpPutsTheRipeningAndTheDiamondsBack) {
  struct Case {
    const char* name;
    bool tree;
    int failCode;     // 0: answered with the purse below
    int money;        // the diamonds afterwards
    bool movedSince;  // the ripening time changed again before the answer
  } cases[] = {
      {"crop refused", false, 30215, 20, false},
      {"crop answered", false, 0, 11, false},
      {"crop refused after another change", false, 30215, 20, true},
      {"tree refused", true, 30215, 20, false},
      {"tree answered", true, 0, 11, false},
  };
  for (const Case& k : cases) {
    Enter(Town(Crop(5, kSlow, kT0 + 3000), Tree(kT0 + 40, 1)));
    const Grid at = k.tree ? Grid(12, 0) : Grid(6, 0);
    auto ripening = [&]() -> std::int32_t& {
      return k.tree ? TreeProxy::Instance().GetTree(at)->tree.grownTime : PlantProxy::Instance().GetPlant(at)->plant.harvestTime;
    };
    const std::int32_t before = ripening();
    const std::string why = k.tree ? Farm::SpeedUpTree(TreeAt(at)) : Farm::SpeedUpCrop(FlowerAt(at));
    ASSERT_EQ(why, "") << k.name;
    EXPECT_LT(UserDataManager::Instance().userPayment->money, 20) << k.name;
    EXPECT_EQ(ripening(), FarmNow()) << k.name;
    if (k.movedSince) ripening() = static_cast<std::int32_t>(FarmNow() + 5);
    const std::int32_t moved = ripening();
    const std::string api = k.tree ? "tree.speedUp" : "plant.payForSpeedUp";
    // The case's own request is the last one of its name (the queue outlives a town's entry).
    bool answered = false;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (auto it = all.rbegin(); it != all.rend() && !answered; ++it) {
      if ((*it)->APIName != api) continue;
      if (k.failCode) (*it)->RunFail(k.failCode, "refused");
      else (*it)->RunSucess(Json{{"cost", 9}, {"money", k.money}});
      answered = true;
    }
    ASSERT_TRUE(answered) << k.name;
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, k.money) << k.name;
    const bool back = k.failCode && !k.movedSince;
    EXPECT_EQ(ripening(), back ? before : moved) << k.name;
    if (back && k.tree) {
      EXPECT_NE(TreeAt(at)->status, TreeStatus::Mature) << k.name;
    }
    if (back && !k.tree) {
      EXPECT_NE(FlowerAt(at)->status, FlowerStatus::Maturity) << k.name;
      EXPECT_TRUE(FlowerAt(at)->timerRunning()) << k.name;
      EXPECT_EQ(Farm::HarvestCrop(FlowerAt(at)), "error_30404") << k.name;
    }
  }
}

TEST_F(Farming, ACropViewThatGoesStopsItsTimerEvenIfItNeverWoke) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  const std::size_t before = CropTicks::Count();
  // A second view of the same crop on a hidden object: bound, counting, never woken.
  engine::Object* o = engine::Object::Create("crop");
  o->SetActive(false);
  auto* view = o->AddComponent<FlowerCtrller>();
  view->Item.isCrop = true;
  view->Item.itemDefId = kDaisy;
  view->Item.cropCell = Grid(0, 0);
  view->RefreshState();
  ASSERT_TRUE(view->timerRunning());
  EXPECT_EQ(CropTicks::Count(), before + 1);
  engine::DestroyImmediate(o);
  // Both records come due at the seedling tick: the town's crop counts on, the gone view's leaves.
  world_.Advance(40);
  EXPECT_EQ(FlowerAt(Grid(0, 0))->status, FlowerStatus::Seedling);
  EXPECT_EQ(CropTicks::Count(), before);
}

// A tap on a growing crop off the central area: the crop alone brings the camera to itself (the
// map's own glide toward the central area stays out).
TEST_F(Farming, ATappedGrowingCropCentresTheCameraItself) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  FlowerCtrller* f = FlowerAt(Grid(0, 0));
  ASSERT_NE(f, nullptr);
  engine::Vec3 dst;
  ASSERT_TRUE(LookOffCentre(f, Grid(0, 0), dst));
  engine::world::MapCamera* cam = map_->camera();
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_NE(focus, nullptr);
  const engine::Vec3 start = cam->object().transform().position();
  auto settle = [&] {
    world_.Advance(1.0f);
    world_.StepFrames(2);
    return cam->object().transform().position();
  };
  focus->FocusCameraOnTransform(Focus::MoveMode::Sin, &f->transform(), false, {0, -70});
  const engine::Vec3 own = settle();
  focus->SetPosition(start);
  focus->FocusCameraOnWorldPos(Focus::MoveMode::Sin, dst);
  const engine::Vec3 mapGlide = settle();
  ASSERT_GT(std::abs(own.x - mapGlide.x) + std::abs(own.y - mapGlide.y), 0.1f);
  focus->SetPosition(start);
  world_.StepFrames(1);
  auto at = map_->CellScreenPoint(Grid(0, 0));
  ASSERT_TRUE(at.has_value());
  map_->touch()->FingerDown(3, *at);
  world_.StepFrames(1);
  map_->touch()->FingerUp(3, *at);
  const engine::Vec3 ended = settle();
  EXPECT_NEAR(ended.x, own.x, 0.01f);
  EXPECT_NEAR(ended.y, own.y, 0.01f);
}

// A tap on an unlocked field shows its tap animation's object (hidden until then) and plays the
// animation once.
TEST_F(Farming, ATapOnAFieldPlaysItsTapAnimationOnce) {
  Enter(Town("", ""));
  LandCtrller* field = LandAt(Grid(0, 0));
  ASSERT_NE(field, nullptr);
  engine::Object* anim = field->object().Find(LandCtrller::kTapAnimator);
  ASSERT_NE(anim, nullptr);
  world_.StepFrames(1);
  EXPECT_FALSE(anim->activeSelf());
  field->OnClicked();
  EXPECT_TRUE(anim->activeSelf());
  auto* player = anim->GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->currentAnimationName(), "tap");
  world_.Advance(1.1f);
  world_.StepFrames(2);
  EXPECT_TRUE(player->isStop());
}

TEST_F(Farming, ACropMovesWithItsField) {
  Enter(Town(Crop(1, kDaisy, kT0 + 90), ""));
  LandCtrller* field = LandAt(Grid(0, 0));
  ASSERT_NE(field, nullptr);
  // What the map's drop does for a field dragged to (14,4), then the field's own step.
  BuildingProxy::Instance().MoveBuildingInfo(field->Item.buidlingInfo, Grid(14, 4));
  map_->EntryOf(field)->UpdateItem(field->Item);
  field->OnPositionChanged(Grid(0, 0));
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(0, 0)), nullptr);
  ASSERT_NE(PlantProxy::Instance().GetPlant(Grid(14, 4)), nullptr);
  EXPECT_EQ(GridText(PlantProxy::Instance().GetPlant(Grid(14, 4))->startGrid()), GridText(Grid(14, 4)));
  ASSERT_NE(FlowerAt(Grid(14, 4)), nullptr);
  EXPECT_EQ(FlowerAt(Grid(0, 0)), nullptr);
  EXPECT_EQ(map_->ThingAt(14, 4)->DefID, kDaisy);
  EXPECT_EQ(map_->ThingAt(15, 5)->DefID, kField);
}

TEST_F(Farming, TooFewDiamondsOpenTheStoreAndChangeNothing) {
  std::string t = Town(Crop(5, kSlow, kT0 + 3000), Tree(kT0 + 40, 1));
  t.replace(t.find(R"("money":20)"), 10, R"("money":0)");
  Enter(t);
  std::vector<int> stores;
  DataHooks::Get().openRecharge = [&stores](int currency) { stores.push_back(currency); };
  EXPECT_EQ(Farm::SpeedUpCrop(FlowerAt(Grid(6, 0))), "not enough diamonds");
  EXPECT_EQ(Farm::SpeedUpTree(TreeAt(Grid(12, 0))), "not enough diamonds");
  DataHooks::Get().openRecharge = nullptr;
  // Both open the store on its diamond page; neither shows only a notice.
  EXPECT_EQ(stores, (std::vector<int>{10000001, 10000001}));
  EXPECT_EQ(engine::Notices::Count("RechargePanel.Opened"), 2);
  EXPECT_EQ(Count("plant.payForSpeedUp"), 0);
  EXPECT_EQ(Count("tree.speedUp"), 0);
  EXPECT_EQ(PlantProxy::Instance().GetPlant(Grid(6, 0))->plant.harvestTime, kT0 + 3000);
}

// Jump links to ripe things ask the farm's own crops and trees, as the program installs them.
TEST_F(Farming, JumpLinksFindTheRipeCropAndTheMatureTree) {
  Enter(Town(Crop(1, kDaisy, kT0 - 10) + "," + Crop(2, kSlow, kT0 + 3000), Tree(kT0, 2)));
  ASSERT_EQ(TreeAt(Grid(12, 0))->status, TreeStatus::Mature);
  InstallJumpCenter();
  struct Case {
    int item;
    std::vector<std::string> found;  // "def@x,y"
  } cases[] = {{kTree, {"26010001@12,0"}}, {kDaisy, {"40010001@0,0"}}};
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const ThingOnMap* e : JumpCenter::FindMaturityThing(c.item))
      found.push_back(std::to_string(e->DefID) + "@" + std::to_string(e->Start.x) + "," + std::to_string(e->Start.y));
    EXPECT_EQ(found, c.found) << c.item;
  }
}

// A tree's speed-up without the diamonds opens the store on its diamond page, as a crop's does.
TEST_F(Farming, TooFewDiamondsForATreeOpenTheStoresDiamondPage) {
  std::string t = Town("", Tree(kT0 + 3000, 1));
  t.replace(t.find(R"("money":20)"), 10, R"("money":1)");
  Enter(t);
  std::vector<int> pages;
  auto& open = DataHooks::Get().openRecharge;
  const auto installed = open;
  open = [&pages](int currency) { pages.push_back(currency); };
  EXPECT_EQ(Farm::SpeedUpTree(TreeAt(Grid(12, 0))), "not enough diamonds");
  open = installed;
  EXPECT_EQ(pages, std::vector<int>{10000001});
  EXPECT_EQ(Count("tree.speedUp"), 0);
}

// Crop and fruit harvests raise the animated item notice the depot pop-up follows, as every
// other gain does; a harvest the depot refuses raises none.
TEST_F(Farming, HarvestsRaiseTheAnimatedItemNotice) {
  Enter(Town(Crop(1, kDaisy, kT0 + 10), Tree(kT0, 2)));
  Clock(kT0 + 10);
  std::vector<UserItemChangedData> seen;
  Delegate<const UserItemChangedData&> ear([&seen](const UserItemChangedData& d) { seen.push_back(d); });
  UserDataManager::Instance().OnItemChangedCallback.Add(ear);
  ASSERT_EQ(Farm::HarvestCrop(FlowerAt(Grid(0, 0))), "");
  ASSERT_EQ(Farm::HarvestTree(TreeAt(Grid(12, 0))), "");
  UserDataManager::Instance().OnItemChangedCallback.Remove(ear);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].itemDefId, kDaisy);
  EXPECT_EQ(seen[0].newCount - seen[0].oldCount, 3);
  EXPECT_EQ(seen[1].itemDefId, kApple);
  EXPECT_EQ(seen[1].newCount - seen[1].oldCount, 3);
  for (const auto& d : seen) {
    EXPECT_TRUE(d.animData.hasAnim) << d.itemDefId;
    EXPECT_FALSE(d.animData.hideCount) << d.itemDefId;
  }
}

TEST_F(Farming, AFieldFromStockIsPlacedWithItsRecordAndRequest) {
  std::string t = Town("", "");
  const std::string seeds = R"("40010001":{"1":)";
  t.replace(t.find(seeds), seeds.size(), R"("21010001":{"9":{"itemId":9,"itemDefId":21010001,"count":1}},)" + seeds);
  Enter(t);
  EXPECT_EQ(map_->DropThing(kField, Grid(0, 1)), "common_hint_cannotPlace");  // on a field
  EXPECT_EQ(map_->DropThing(kField, Grid(14, 4)), "");
  Settle();
  ASSERT_NE(LandAt(Grid(14, 4)), nullptr);
  EXPECT_TRUE(LandAt(Grid(14, 4))->IsHasFlower());
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kField), 0);
  ASSERT_EQ(Count("plant.putSoil"), 1);
  EXPECT_NE(Sent().back().find(R"(["14x4","15x5"])"), std::string::npos) << Sent().back();
  // None left, and a field is never bought on the spot.
  EXPECT_NE(map_->DropThing(kField, Grid(16, 4)), "");
  EXPECT_EQ(Count("plant.putSoil"), 1);
  // A tree none of which is owned and which the shop does not sell is refused.
  EXPECT_EQ(map_->DropThing(kTree, Grid(16, 8)), "not sold in the shop");
  EXPECT_EQ(Count("tree.plant"), 0);
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

TEST_F(Farming, ARipeCropBreathesDeeperUnderThePointerAndTheFieldsShareOneLake) {
  Enter(Town(Crop(1, kDaisy, kT0), ""));
  FlowerCtrller* f = FlowerAt(Grid(0, 0));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->status, FlowerStatus::Maturity);
  engine::ui::TweenScale* breath = f->tweenScaleRoot();
  ASSERT_NE(breath, nullptr);
  EXPECT_TRUE(breath->enabled());
  EXPECT_FLOAT_EQ(breath->to.y, 1.02f);
  f->OnHover(true);
  EXPECT_FLOAT_EQ(breath->to.y, 1.07f);
  EXPECT_FLOAT_EQ(breath->duration, 0.8f);
  f->OnHover(false);
  EXPECT_FLOAT_EQ(breath->duration, 1.5f);
  f->SetVisible(false);
  EXPECT_FALSE(breath->enabled());
  f->SetVisible(true);
  EXPECT_TRUE(breath->enabled());
  // A growing crop does not breathe, even in view.
  FlowerCtrller* young = nullptr;
  ASSERT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(2, 0))), "");
  Settle();
  young = FlowerAt(Grid(2, 0));
  ASSERT_NE(young, nullptr);
  young->SetVisible(true);
  EXPECT_EQ(young->tweenScaleRoot(), nullptr);
  // Five fields and a pond bed started: one lake ambience, looping, counted as a sound.
  int lakes = 0;
  for (auto* root : {engine::FindObject("Game/Effect")})
    if (root)
      for (const auto& c : root->children()) lakes += c->name() == "Sound_Lake";
  EXPECT_EQ(lakes, 1);
  ASSERT_NE(LandCtrller::waterAudio(), nullptr);
  EXPECT_TRUE(LandCtrller::waterAudio()->loop);
  EXPECT_TRUE(LandCtrller::waterAudio()->isPlaying());
  EXPECT_EQ(LandCtrller::waterAudio()->clipName(), "Amb_Lake_loop");
}

// A ripe crop answers taps and the pointer over its picture shrunk to 0.6, a tree over its whole
// picture; a growing crop has no such area (its cell answers). The pointer passing over the ripe
// crop makes it breathe deeper.
TEST_F(Farming, RipeCropsAndTreesAnswerOverTheirPictures) {
  engine::world::SpriteCollections::Add(engine::world::ParseSpriteCollection(
      R"({"name": "crops", "sprites": [{"name": "a40010001_0", "width": 8, "height": 8},
          {"name": "a40010001_1", "width": 8, "height": 8}, {"name": "a40010001_2", "width": 20, "height": 40},
          {"name": "r26010001_Mature", "width": 30, "height": 60}]})",
      "crops"));
  Enter(Town(Crop(1, kDaisy, kT0), Tree(kT0 - 10, 1)));
  // The area's corners against the picture's trimmed rectangle times the scale.
  auto check = [](engine::Component* thing, float scale) {
    auto* poly = thing->GetComponent<engine::world::PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(thing->GetComponent<engine::world::ClickableItem>(), nullptr);
    const auto* r = thing->GetComponent<engine::world::SpriteRenderer>();
    ASSERT_TRUE(r && r->sprite());
    const engine::world::Bounds b = r->sprite().collection->TrimmedBounds(*r->sprite().sprite);
    ASSERT_EQ(poly->points().size(), 4u);
    EXPECT_NEAR(poly->points()[0].x, b.min().x * scale, 1e-5);
    EXPECT_NEAR(poly->points()[2].y, b.max().y * scale, 1e-5);
  };
  FlowerCtrller* ripe = FlowerAt(Grid(0, 0));
  ASSERT_NE(ripe, nullptr);
  ASSERT_EQ(ripe->status, FlowerStatus::Maturity);
  check(ripe, 0.6f);
  TreeCtrller* tree = TreeAt(Grid(12, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->status, TreeStatus::Mature);
  check(tree, 1.f);

  auto* cam = engine::world::MapCamera::main();
  ASSERT_NE(cam, nullptr);
  const engine::Vec3 at = cam->WorldToScreenPoint(ripe->transform().position());
  engine::world::WorldInput::Hover({at.x, at.y});
  EXPECT_FLOAT_EQ(ripe->tweenScaleRoot()->to.y, 1.07f);
  engine::world::WorldInput::Hover({-5000, -5000});
  EXPECT_FLOAT_EQ(ripe->tweenScaleRoot()->to.y, 1.02f);

  // Harvested and sown again, the crop's object has no area until it is ripe.
  ASSERT_EQ(Farm::HarvestCrop(ripe), "");
  Settle();
  ASSERT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(0, 0))), "");
  Settle();
  FlowerCtrller* young = FlowerAt(Grid(0, 0));
  ASSERT_NE(young, nullptr);
  auto* poly = young->GetComponent<engine::world::PolygonCollider2D>();
  ASSERT_NE(poly, nullptr);  // the pooled object's
  EXPECT_TRUE(poly->points().empty());
  world_.Advance(105);
  ASSERT_EQ(young->status, FlowerStatus::Maturity);
  check(young, 0.6f);
}

// A harvested crop's object goes to the map's pool breathing; the crop sown next on the field
// takes it back, and its breathing stays off while it grows, until it is ripe.
TEST_F(Farming, ACropSownWhereARipeOneWasHarvestedDoesNotBreatheUntilItIsRipe) {
  Enter(Town(Crop(1, kDaisy, kT0), ""));
  FlowerCtrller* ripe = FlowerAt(Grid(0, 0));
  ASSERT_NE(ripe, nullptr);
  engine::ui::TweenScale* breath = ripe->tweenScaleRoot();
  ASSERT_NE(breath, nullptr);
  ASSERT_TRUE(breath->enabled());
  ASSERT_EQ(Farm::HarvestCrop(ripe), "");
  Settle();
  ASSERT_EQ(Farm::TryPlant(kDaisy, LandAt(Grid(0, 0))), "");
  Settle();
  FlowerCtrller* young = FlowerAt(Grid(0, 0));
  ASSERT_NE(young, nullptr);
  ASSERT_EQ(young->tweenScaleRoot(), breath);  // the harvested crop's object, back from the pool
  EXPECT_EQ(young->status, FlowerStatus::Seed);
  EXPECT_FALSE(breath->enabled());
  world_.Advance(35);
  EXPECT_EQ(young->status, FlowerStatus::Seedling);
  EXPECT_FALSE(breath->enabled());
  world_.Advance(70);
  EXPECT_EQ(young->status, FlowerStatus::Maturity);
  EXPECT_TRUE(breath->enabled());
}

}  // namespace
}  // namespace farm_test

namespace farm_test {
namespace {

// The town of the farming tests with daisy seeds sold for two coins.
class SeedShop : public FarmTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    FarmTest::AddTables(b);
    Module_item_storeConfig store;
    store.itemDefId = kDaisy;
    store.moneyType = "0741111000001";
    store.priceBase = 2;
    store.discount = 1.0;
    store.level = 1;
    b.Table(std::vector<Module_item_storeConfig>{store});
  }
};

TEST_F(SeedShop, ASeedDroppedOnAFieldSowsItAndUnfitCellsAreRefused) {
  Enter(Town(Crop(3, kDaisy, kT0 + 50), "", 1, 1));
  // Sown already, a pond bed, bare land, a dry field for the lily: the placement refusal.
  for (const Grid& g : {Grid(0, 2), Grid(10, 0), Grid(14, 4)})
    EXPECT_EQ(map_->DropThing(kDaisy, g), "common_hint_cannotPlace") << GridText(g);
  EXPECT_EQ(map_->DropThing(kLily, Grid(0, 0)), "common_hint_cannotPlace");
  EXPECT_EQ(Count("plant.plant"), 0);
  // Any cell of the field sows it; the held seed goes first.
  EXPECT_EQ(map_->DropThing(kDaisy, Grid(1, 1)), "");
  Settle();
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 0);
  EXPECT_EQ(Count("item.buy"), 0);
  EXPECT_EQ(Count("plant.plant"), 1);
  // None held: one is bought at the store price, then sown.
  const auto coins = [] { return UserDataManager::Instance().user->token; };
  const int before = coins();
  EXPECT_EQ(map_->DropThing(kDaisy, Grid(2, 0)), "");
  Settle();
  ASSERT_NE(FlowerAt(Grid(2, 0)), nullptr);
  EXPECT_EQ(coins(), before - 2);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 0);
  ASSERT_EQ(Count("item.buy"), 1);
  EXPECT_EQ(Count("plant.plant"), 2);
  // The purchase goes out before the sowing that takes its seed.
  const auto sent = Sent();
  const auto buy = std::find_if(sent.begin(), sent.end(), [](const std::string& x) { return x.rfind("item.buy ", 0) == 0; });
  EXPECT_TRUE(std::find_if(buy, sent.end(), [](const std::string& x) { return x.rfind("plant.plant ", 0) == 0; }) != sent.end());
  // A seed the shop does not sell, none held: nothing is sown or bought.
  EXPECT_EQ(map_->DropThing(kSlow, Grid(4, 0)), "not enough seeds");
  EXPECT_EQ(FlowerAt(Grid(4, 0)), nullptr);
  EXPECT_EQ(Count("item.buy"), 1);
  EXPECT_EQ(Count("plant.plant"), 2);
}

}  // namespace
}  // namespace farm_test
