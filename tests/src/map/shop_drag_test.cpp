#include "engine/core/prefs.h"
#include "engine/world/map_camera.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_pads.h"
#include "src/map/map_windows.h"
#include "src/map/shop_drag.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// Drags of a shop entry onto the fixture town (no UI camera: the entry sits in no list, so a
// drag is on the map from its first move unless a test gives the list a rectangle).
class ShopDragTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    list_ = engine::Object::Create("Grid");
    for (int def : {22010001, 22020001, 40010001}) {
      engine::Object* c = engine::Object::Create("Cell_" + std::to_string(def), list_);
      c->AddComponent<GameDragDropItem>()->itemDefId = def;
    }
    dropped_.clear();
    GameDragDropThing::hasSkeleton = nullptr;
    GameDragDropThing::hasSprite = nullptr;
    ShopDrag::wallFlip = nullptr;
  }
  void TearDown() override {
    if (ShopDrag::Live().live()) ShopDrag::Live().Release();
    GameDragDropThing::hasSkeleton = nullptr;
    GameDragDropThing::hasSprite = nullptr;
    ShopDrag::wallFlip = nullptr;
    MapTest::TearDown();
  }
  engine::Vec2 Point(int x, int y) {
    auto p = map_->CellScreenPoint(Grid(x, y));
    EXPECT_TRUE(p.has_value()) << x << "," << y;
    return p.value_or(engine::Vec2{0, 0});
  }
  bool Begin(int def, engine::Vec2 at) {
    return ShopDrag::Live().Begin(list_->Find("Cell_" + std::to_string(def)), at,
                                  [this](int d, const Grid& g, int o) {
                                    dropped_.push_back(std::to_string(d) + " " + GridText(g) + " " + std::to_string(o));
                                    return PlaceFromShop(d, g, o);
                                  });
  }
  void MoveTo(int x, int y) {
    ShopDrag::Live().Move(Point(x, y));
    world_.StepFrames(1);
  }
  std::string Header() {
    const std::string text = map_->Dump(std::array<int, 4>{0, 0, 1, 1});
    return text.substr(0, text.find('\n'));
  }
  int Ghosts() {
    int n = 0;
    for (const auto& c : map_->object().children()) n += c->name() == "GameDragDropThing" && !c->destroying() ? 1 : 0;
    return n;
  }

  engine::Object* list_ = nullptr;
  std::vector<std::string> dropped_;
};

TEST_F(ShopDragTest, TheGhostSnapsTintsShowsItsFootprintAndTheDropPlacesOnItsCell) {
  ASSERT_TRUE(Begin(22020001, Point(3, 3)));
  world_.StepFrames(1);
  EXPECT_EQ(MapStatus::Instance().mmapStatus, MapStatusEnum::Map_DragIcon);
  // The 2x1 arch: two tiles, white on free land, red where its second cell is the road.
  struct Step {
    int x, y;
    const char* shown;
  } steps[] = {
      {3, 3, "ghost 22020001 sprite r22020001 at [3,3] fits tint white tiles 2"},
      {4, 3, "ghost 22020001 sprite r22020001 at [4,3] does not fit tint red tiles 2"},
      {7, 7, "ghost 22020001 sprite r22020001 at [7,7] fits tint white tiles 2"},
  };
  for (const Step& s : steps) {
    MoveTo(s.x, s.y);
    EXPECT_NE(Header().find("drag shop 22020001 " + std::string(s.shown)), std::string::npos) << Header();
  }
  ASSERT_NE(ShopDrag::Live().ghost(), nullptr);
  EXPECT_FALSE(ShopDrag::Live().copy()->activeSelf());  // the ghost stands for the icon
  EXPECT_EQ(ShopDrag::Live().Release(), "");
  EXPECT_EQ(dropped_, (std::vector<std::string>{"22020001 [7,7] 3"}));
  world_.StepFrames(2);
  ASSERT_NE(At(8, 7), nullptr);
  EXPECT_EQ(At(8, 7)->Item.itemDefId, 22020001);
  EXPECT_EQ(Ghosts(), 0);
  EXPECT_EQ(MapStatus::Instance().mmapStatus, MapStatusEnum::Map_Normal);
  EXPECT_NE(Header().find("drag none"), std::string::npos);
}

TEST_F(ShopDragTest, AnUnfitCellIsReportedByTheDropAndNothingIsBought) {
  ASSERT_TRUE(Begin(22020001, Point(4, 3)));
  MoveTo(4, 3);
  const int coins = HeldCount(11000001);
  EXPECT_EQ(ShopDrag::Live().Release(), "common_hint_cannotPlace");
  world_.StepFrames(2);
  EXPECT_EQ(At(4, 3), nullptr);
  EXPECT_EQ(HeldCount(11000001), coins);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(ShopDragTest, OverTheListOnlyTheCopyMovesAndALiftThereDropsNothing) {
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  // The list covers the whole screen: the copy never leaves it.
  ShopDrag::Live().listRect = std::array<float, 4>{-1e6f, -1e6f, 1e6f, 1e6f};
  MoveTo(6, 6);
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::InList);
  EXPECT_EQ(ShopDrag::Live().ghost(), nullptr);
  EXPECT_TRUE(ShopDrag::Live().copy()->activeSelf());
  EXPECT_NE(Header().find("drag shop 22010001 over the list"), std::string::npos) << Header();
  EXPECT_EQ(ShopDrag::Live().Release(), "released over the list");
  EXPECT_TRUE(dropped_.empty());
  EXPECT_EQ(MapStatus::Instance().mmapStatus, MapStatusEnum::Map_Normal);

  // Out of a small list the drag is on the map, and stays there when the finger comes back.
  ASSERT_TRUE(Begin(22020001, Point(3, 3)));
  const engine::Vec2 p = Point(3, 3);
  ShopDrag::Live().listRect = std::array<float, 4>{p.x - 50, p.y - 50, p.x + 50, p.y + 50};
  ShopDrag::Live().copyHalf = {10, 10};
  MoveTo(3, 3);
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::InList);
  MoveTo(7, 7);
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::OnMap);
  MoveTo(3, 3);
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::OnMap);
  EXPECT_EQ(ShopDrag::Live().Release(), "");
  EXPECT_EQ(dropped_, (std::vector<std::string>{"22020001 [3,3] 3"}));
}

TEST_F(ShopDragTest, ATouchOnTheMapEndsTheDragOnTheNextFrameWithoutADrop) {
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  MoveTo(3, 3);
  ASSERT_EQ(Ghosts(), 1);
  map_->touch()->FingerDown(4, Point(7, 7));
  world_.StepFrames(1);
  map_->touch()->FingerUp(4, Point(7, 7));
  EXPECT_FALSE(ShopDrag::Live().live());
  EXPECT_EQ(ShopDrag::Live().lastDrop, "drag ended by a touch on the map");
  EXPECT_TRUE(dropped_.empty());
  EXPECT_EQ(Ghosts(), 0);
  EXPECT_EQ(At(3, 3), nullptr);
}

TEST_F(ShopDragTest, TheCameraScrollsWhileTheFingerIsNearTheScreenEdge) {
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  MoveTo(3, 3);
  auto* cam = map_->camera();
  const engine::Vec3 before = cam->object().transform().localPosition();
  const float h = static_cast<float>(cam->pixelHeight());
  ShopDrag::Live().Move({1, h / 2});
  world_.StepFrames(1);
  const engine::Vec3 after = cam->object().transform().localPosition();
  EXPECT_LT(after.x, before.x);
  EXPECT_NE(Header().find("edge scroll"), std::string::npos) << Header();
  // Away from the edge the camera stays.
  MoveTo(4, 4);
  const engine::Vec3 still = cam->object().transform().localPosition();
  world_.StepFrames(1);
  EXPECT_EQ(cam->object().transform().localPosition().x, still.x);
  EXPECT_EQ(Header().find("edge scroll"), std::string::npos) << Header();
}

TEST_F(ShopDragTest, WhatTheGhostShowsAndWhenThereIsNone) {
  // Seeds get no ghost: the icon is the marker.
  ASSERT_TRUE(Begin(40010001, Point(3, 3)));
  MoveTo(3, 3);
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::OnMap);
  EXPECT_EQ(ShopDrag::Live().ghost(), nullptr);
  EXPECT_TRUE(ShopDrag::Live().copy()->activeSelf());
  ShopDrag::Live().Release();
  // Neither skeleton nor sprite: no ghost, the icon stays and shows the fit.
  GameDragDropThing::hasSprite = [](const std::string&) { return false; };
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  MoveTo(3, 3);
  EXPECT_EQ(ShopDrag::Live().ghost(), nullptr);
  EXPECT_EQ(Ghosts(), 0);
  EXPECT_NE(Header().find("drag shop 22010001 icon at [3,3] fits"), std::string::npos) << Header();
  ShopDrag::Live().Release();
  // A skeleton of the name wins over the sprite.
  GameDragDropThing::hasSkeleton = [](const std::string& n) { return n == "ar22010001"; };
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  MoveTo(3, 3);
  ASSERT_NE(ShopDrag::Live().ghost(), nullptr);
  EXPECT_TRUE(ShopDrag::Live().ghost()->skeleton);
  EXPECT_EQ(ShopDrag::Live().ghost()->view, "ar22010001");
}

TEST(DragGhost, FlipsAgainstWallsByKind) {
  engine::testing::World world;
  // Without a definition row the resource id is the id as text; a wall piece's variants carry
  // it with "r" or "l", as its first view does.
  struct Case {
    int def;
    bool skeleton, flip;
    const char* view;  // before and after the flip
    const char* flipped;
    int orient;
    float scaleX;
  } cases[] = {
      {20010001, false, true, "20010001l", "20010001r", 1, 1},  // the right-hand wall variant
      {20010001, false, false, "20010001l", "20010001l", 3, 1},
      {23020001, false, true, "23020001", "23020001", 1, -1},   // the sprite turns
      {23020001, false, false, "23020001", "23020001", 3, 1},
      {23010001, true, true, "a23010001", "a23010001", 3, 1},   // a skeleton never flips
  };
  for (const Case& c : cases) {
    engine::Object* o = engine::Object::Create("GameDragDropThing");
    engine::Object::Create("Sprite", o);
    auto* g = o->AddComponent<GameDragDropThing>();
    g->itemDefId = c.def;
    g->skeleton = c.skeleton;
    g->view = c.view;
    g->FlipThing(c.flip);
    EXPECT_EQ(g->view, c.flipped) << c.def << " " << c.flip;
    EXPECT_EQ(g->orient, c.orient) << c.def << " " << c.flip;
    EXPECT_EQ(o->Find("Sprite")->transform().localScale().x, c.scaleX) << c.def << " " << c.flip;
    engine::DestroyImmediate(o);
  }
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

class Pads : public MapTest {};

TEST_F(Pads, HoverAndSelectionPadsAndThePressRing) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  MapPads& pads = MapPads::Instance();
  EXPECT_EQ(pads.HeaderText(), "");
  pads.HighLight(*map_, *map_->CellScreenPoint(Grid(3, 4)));
  pads.SelectGrid(true);
  EXPECT_NE(map_->Dump(std::array<int, 4>{0, 0, 1, 1}).find(" pads hover [3,4] select [3,4] "), std::string::npos);
  EXPECT_EQ(map_->CellLine(3, 4), "[3,4] . block 1 type 1 unlocked free hover pad selection pad");
  // The same cell again changes nothing; a placed thing carries the hover pad.
  PutItem predict = At(2, 2)->Item;
  pads.SetPredictablePad(&predict);
  pads.HighLight(*map_, *map_->CellScreenPoint(Grid(3, 4)));
  EXPECT_FALSE(pads.hoverOnPredict);
  pads.HighLight(*map_, *map_->CellScreenPoint(Grid(6, 6)));
  EXPECT_TRUE(pads.hoverOnPredict);
  EXPECT_EQ(map_->CellLine(6, 6).find("hover pad"), std::string::npos);
  // No pads before the sprites are there; a build clears them.
  pads.spritesLoaded = [] { return false; };
  pads.HighLight(*map_, *map_->CellScreenPoint(Grid(7, 7)));
  EXPECT_EQ(pads.curGrid->x, 6);
  pads.spritesLoaded = nullptr;
  map_->ClearAllThings();
  EXPECT_EQ(pads.HeaderText(), "");

  // The ring of a long press on a thing: none for a tap's time, then filling, gone once taken.
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  map_->touch()->FingerDown(3, *map_->CellScreenPoint(Grid(2, 2)));
  std::vector<float> fills;
  for (int i = 0; i < 18; ++i) {
    world_.StepFrames(1);
    fills.push_back(map_->PressRing().value_or(-1));
  }
  map_->touch()->FingerUp(3, *map_->CellScreenPoint(Grid(2, 2)));
  EXPECT_EQ(fills.front(), -1);  // a tap's time: no ring
  EXPECT_EQ(fills.back(), -1);   // taken: the thing is selected and follows the finger
  float last = -1;
  bool rose = false;
  for (float f : fills)
    if (f >= 0) {
      EXPECT_GE(f, last);
      rose = rose || f > 0;
      last = f;
    }
  EXPECT_TRUE(rose);
  EXPECT_EQ(map_->PressRing(), std::nullopt);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

class Staged : public MapTest {
 protected:
  void TearDown() override {
    engine::Prefs::DeleteKey("LOAD_MODE");
    MapTest::TearDown();
  }
  PutItem Record(int x, int y, bool delay = true) {
    PutItem item;
    item.itemDefId = 22010001;
    item.buidlingInfo = BuildingProxy::Instance().AddBuidingInfo(Grid(x, y), 22010001);
    item.IsDelayCreate = delay;
    return item;
  }
};

TEST_F(Staged, ThingsOutOfViewComeWithTheCamera) {
  engine::Prefs::SetString("LOAD_MODE", "False");
  Enter(TownText("[1,2,4]", {}));
  ASSERT_FALSE(map_->loadAll);
  map_->LookAt(Grid(95, 95));
  world_.StepFrames(1);
  std::vector<engine::Object*> done;
  int calls = 0;
  auto record = [&](engine::Object* o) {
    ++calls;
    done.push_back(o);
  };
  map_->PutThing(Record(3, 3), true, true, record);
  map_->PutThing(Record(7, 7, false), true, true, record);  // not held back, wherever it is
  world_.StepFrames(1);
  EXPECT_EQ(calls, 2);  // each put completes once, the held-back one without an object
  EXPECT_EQ(done[0], nullptr);
  EXPECT_NE(done[1], nullptr);
  EXPECT_EQ(map_->stagedCount(), 1u);
  EXPECT_EQ(map_->ThingAt(3, 3), nullptr);  // not in the registry while held back
  EXPECT_NE(map_->ThingAt(7, 7), nullptr);
  // The camera brings it in: the object delivered is placed, once.
  map_->LookAt(Grid(3, 3));
  world_.StepFrames(2);
  EXPECT_EQ(map_->stagedCount(), 0u);
  ASSERT_NE(map_->ThingAt(3, 3), nullptr);
  int benches = 0;
  for (ThingOnMap* e : map_->All()) benches += e->Start.x == 3 && e->Start.y == 3 ? 1 : 0;
  EXPECT_EQ(benches, 1);
  EXPECT_EQ(calls, 2);

  // A held-back thing of a cleared town never arrives.
  map_->LookAt(Grid(95, 95));
  world_.StepFrames(1);
  map_->PutThing(Record(4, 4), true, true, record);
  world_.StepFrames(1);
  EXPECT_EQ(map_->stagedCount(), 1u);
  map_->ClearAllThings();
  EXPECT_EQ(map_->stagedCount(), 0u);
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(2);
  EXPECT_EQ(map_->ThingAt(4, 4), nullptr);
}

TEST_F(Staged, LoadAllIsTheDefault) {
  Enter(TownText("[1,2,4]", {}));
  EXPECT_TRUE(map_->loadAll);
  map_->LookAt(Grid(95, 95));
  world_.StepFrames(1);
  map_->PutThing(Record(3, 3), true, true);
  world_.StepFrames(1);
  EXPECT_EQ(map_->stagedCount(), 0u);
  EXPECT_NE(map_->ThingAt(3, 3), nullptr);
}

}  // namespace
TEST_F(ShopDragTest, ADragLimitedToCellsSnapsToTheNearestOfThem) {
  list_->Find("Cell_22010001")->GetComponent<GameDragDropItem>()->PushOperationalGrids({Grid(2, 2), Grid(7, 7)});
  ASSERT_TRUE(Begin(22010001, Point(3, 3)));
  MoveTo(3, 3);
  EXPECT_EQ(ShopDrag::Live().grid2Drop, Grid(2, 2)) << Header();
  MoveTo(8, 6);
  EXPECT_EQ(ShopDrag::Live().grid2Drop, Grid(7, 7)) << Header();
  EXPECT_EQ(ShopDrag::Live().Release(), "");
  EXPECT_EQ(dropped_, (std::vector<std::string>{"22010001 [7,7] 3"}));
}

}  // namespace map_test
