// Jump links on a small town: fields and a crop in the open block, a field in a locked block,
// a tree, a building that is ready and one that is not, and the link rows of each kind.
#include "src/hud/jump_center.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/register.h"

#include "src/buildings/building_info.h"
#include "src/config/rows/Bm_game_guide_goConfig.h"
#include "src/config/rows/Bm_plant_cropConfig.h"
#include "src/map/map_feedback.h"
#include "src/ui/window/ui_hooks.h"
#include "tests/src/map/map_fixture.h"

namespace {

using namespace Bellmeadow::Config;

constexpr int kField = 21010001, kOtherField = 21020001, kCrop = 40010001, kTree = 26010001;
constexpr int kReady = 28010001, kNotReady = 28010002;

Bm_game_guide_goConfig Link(int id, int type, std::vector<std::string> ids) {
  Bm_game_guide_goConfig r;
  r.Id = id;
  r.type = type;
  r.buildingIds = std::move(ids);
  return r;
}

class JumpCenterTest : public map_test::MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    using map_test::Block;
    using map_test::Cost;
    using map_test::Row;
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {3, 10, 0, 14, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(3, {3}, 1, 5, {1})});  // level 5: stays locked
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(3)});
    auto layered = [](int id, int layer) {
      Bm_buildingConfig r = Row(id, 1, 1);
      r.layer = layer;
      return r;
    };
    b.Table(std::vector<Bm_buildingConfig>{layered(kField, 1), layered(kOtherField, 1), layered(kCrop, 2),
                                           layered(kTree, 3), layered(kReady, 3), layered(kNotReady, 3)});
    // Only the ready building has a finished chain.
    Bm_building_upgradeConfig chain;
    chain.buildingDefId = kReady;
    chain.upgradeType = 1;
    chain.upgradeBuildingId = -1;
    b.Table(std::vector<Bm_building_upgradeConfig>{chain});
    // Every thing is drawn with one template that the test install holds.
    std::vector<Module_item_defConfig> defs;
    for (int id : {kField, kOtherField, kCrop, kTree, kReady, kNotReady}) defs.push_back(map_test::Res(id, "well"));
    b.Table(defs);
    b.Table(std::vector<Bm_plant_cropConfig>{{kCrop, 2101}});
    b.Table(std::vector<Bm_game_guide_goConfig>{
        Link(1, 1, {std::to_string(kNotReady)}), Link(2, 3, {"2801"}), Link(3, 3, {"2101"}),
        Link(4, 4, {"0"}), Link(5, 4, {"abc"}), Link(6, 4, {}), Link(7, 5, {std::to_string(kCrop)}),
        Link(8, 5, {std::to_string(kTree)}), Link(9, 1, {std::to_string(kField)}), Link(10, 1, {"26019999"})});
  }

  void SetUp() override {
    // The shipped tree carries a label (its thank-you letter): the UI's components draw it.
    if (!engine::assets::ComponentRegistry::Global().Find("Label"))
      engine::ui::RegisterComponents(engine::assets::ComponentRegistry::Global());
    MapTest::SetUp();
    Enter(TownText("[1]", {}));
    MapFeedback::Toasts().clear();
    JumpCenter::hooks() = {};
    JumpCenter::hooks().forceClick = [this](ThingCtrller& c) { done.push_back("tap " + Name(c)); };
    JumpCenter::hooks().playScale = [this](ThingCtrller& c) { done.push_back("pulse " + Name(c)); };
  }
  void TearDown() override {
    JumpCenter::hooks() = {};
    MapTest::TearDown();
  }
  static std::string Name(const ThingCtrller& c) {
    return std::to_string(c.Item.itemDefId) + "@" + std::to_string(c.Item.startGrid().x) + "," +
           std::to_string(c.Item.startGrid().y);
  }
  void Put(int defId, int x, int y) {
    PutItem item;
    item.itemDefId = defId;
    item.buidlingInfo = BuildingProxy::Instance().AddBuidingInfo(Grid(x, y), defId);
    item.IsDelayCreate = false;
    map_->PutThing(item, false, false);
    world_.StepFrames(2);
  }
  // Runs the link and lets the camera arrive.
  std::vector<std::string> Jump(int link, int item = 0) {
    done.clear();
    JumpCenter::Instance().GoGoGo(link, item);
    world_.StepFrames(40);
    return done;
  }

  std::vector<std::string> done;
};

using V = std::vector<std::string>;

TEST_F(JumpCenterTest, BuildingsByIdAndSubType) {
  Put(kNotReady, 1, 1);
  Put(kReady, 3, 3);
  // Type 1: the only candidate is not ready; it is still focused and only pulsed.
  EXPECT_EQ(Jump(1), V{"pulse 28010002@1,1"});
  EXPECT_FALSE(JumpCenter::Instance().onlyFocusAndScale);  // restored after the choice
  // Type 3: the ready building is tapped, though the other comes first in the list.
  EXPECT_EQ(Jump(2), V{"tap 28010001@3,3"});
}

TEST_F(JumpCenterTest, FieldsPreferUnlockedEmptyOnesAndCropsOnTheDefault) {
  Put(kField, 1, 1);
  Put(kCrop, 1, 1);    // planted
  Put(kField, 11, 1);  // in the locked block
  Put(kField, 2, 1);   // unlocked and empty
  EXPECT_EQ(Jump(3), V{"tap 21010001@2,1"});
  // Without the empty field the planted one is only the default, and its crop is tapped.
  map_->RemoveThing(map_->ThingAt(2, 1)->ctrl);
  world_.StepFrames(2);
  EXPECT_EQ(Jump(3), V{"tap 40010001@1,1"});
  // Type 1 over fields: the crop on the default's cell is pulsed.
  EXPECT_EQ(Jump(9), V{"pulse 40010001@1,1"});
}

TEST_F(JumpCenterTest, NothingToFindToastsAndClearsTheItem) {
  struct Case {
    int link;
    int itemAfter;  // the item id given is 77
  } cases[] = {{2, 0}, {10, 0}, {8, 77}};  // no building of the sub type; no such tree; no ripe tree
  Put(kTree, 4, 4);
  for (const Case& c : cases) {
    MapFeedback::Toasts().clear();
    EXPECT_TRUE(Jump(c.link, 77).empty()) << c.link;
    EXPECT_EQ(MapFeedback::Toasts(), V{"common_hint_findBuilding"}) << c.link;
    EXPECT_EQ(JumpCenter::Instance().itemID(), c.itemAfter) << c.link;
  }
}

TEST_F(JumpCenterTest, RipeTreeIsTapped) {
  Put(kTree, 4, 4);
  JumpCenter::hooks().treeMature = [](const ThingOnMap&) { return true; };
  EXPECT_EQ(Jump(8), (V{"pulse 26010001@4,4", "tap 26010001@4,4"})) << ::testing::PrintToString(MapFeedback::Toasts());
}

TEST_F(JumpCenterTest, SeedWithoutRipeCropGoesToAFreeField) {
  Put(kOtherField, 5, 5);  // wrong sub type
  Put(kField, 1, 1);
  Put(kCrop, 1, 1);
  Put(kField, 2, 1);
  EXPECT_EQ(Jump(7), (V{"pulse 21010001@2,1", "tap 21010001@2,1"}));
  EXPECT_EQ(JumpCenter::Instance().itemID(), kCrop);  // the planting window locates the seed
  // A ripe crop wins over the free field.
  JumpCenter::hooks().cropRipe = [](const ThingOnMap&) { return true; };
  EXPECT_EQ(Jump(7), (V{"pulse 40010001@1,1", "tap 40010001@1,1"}));
}

TEST_F(JumpCenterTest, CropPlantedWhileTheCameraMovesIsTappedInstead) {
  Put(kField, 2, 1);
  done.clear();
  JumpCenter::Instance().GoGoGo(7, 0);
  Put(kCrop, 2, 1);
  world_.StepFrames(40);
  EXPECT_EQ(done, (V{"pulse 40010001@2,1", "tap 40010001@2,1"}));
}

TEST_F(JumpCenterTest, SeedWithNoFieldAndNoCropToasts) {
  EXPECT_TRUE(Jump(7).empty());
  EXPECT_EQ(MapFeedback::Toasts(), V{"common_hint_findBuilding"});
}

TEST_F(JumpCenterTest, ShopLinkItemIds) {
  InstallJumpCenter();
  struct Case {
    int link, itemID;
  } cases[] = {{4, 0}, {5, -1}, {6, -1}, {99, 55}};  // 0 opens nothing; bad text and none are -1; no row keeps
  for (const Case& c : cases) {
    JumpCenter::Instance().GoGoGo(c.link, 55);
    EXPECT_EQ(UIJumpHooks::GetItemID(), c.itemID) << c.link;
  }
  UIJumpHooks::SetItemID(-1);
  EXPECT_EQ(JumpCenter::Instance().itemID(), -1);
}

TEST_F(JumpCenterTest, CentreOfAFieldIsItsStartCell) {
  Put(kField, 3, 2);
  ThingOnMap* e = map_->ThingAt(3, 2);
  ASSERT_NE(e, nullptr);
  const engine::Vec2 w = MapMath::Grid2WorldPosition(Grid(3, 2));
  const engine::Vec3 c = JumpCenter::GetCenterWorldPosition(*e);
  EXPECT_FLOAT_EQ(c.x, w.x);
  EXPECT_FLOAT_EQ(c.y, w.y);
  EXPECT_EQ(c.z, 0);
  EXPECT_EQ(JumpCenter::GetSubType(kCrop), 2101);
  EXPECT_EQ(JumpCenter::GetSubType(kField), 0);
}

}  // namespace
