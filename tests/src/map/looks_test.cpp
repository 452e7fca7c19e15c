// What a player sees of the map beyond the cells: the ground outline, the shine of a held
// thing, camera glides and edge scrolling.
#include "engine/world/camera_focus.h"
#include "engine/world/sprite.h"
#include "engine/world/touch_camera.h"
#include "src/core/guide_hooks.h"
#include "src/map/map_focus.h"
#include "src/map/scaled_pad.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

class Looks : public MapTest {
 protected:
  // A finger pressed on a cell, held for the frames, then moved to each cell in turn.
  void Hold(int x, int y, int frames) {
    auto at = map_->CellScreenPoint(Grid(x, y));
    ASSERT_TRUE(at.has_value());
    map_->touch()->FingerDown(3, *at);
    last_ = *at;
    world_.StepFrames(frames);
  }
  void MoveTo(int x, int y) {
    auto to = map_->CellScreenPoint(Grid(x, y));
    ASSERT_TRUE(to.has_value());
    for (int i = 1; i <= 4; ++i) {
      map_->touch()->FingerMove(3, last_ + (*to - last_) * (static_cast<float>(i) / 4));
      world_.StepFrames(1);
    }
    last_ = *to;
  }
  void Lift() {
    map_->touch()->FingerUp(3, last_);
    world_.StepFrames(1);
  }
  engine::Vec2 last_;
};

TEST_F(Looks, ThePadOutlinesTheRectangleEdgeByEdge) {
  engine::Object* o = engine::Object::Create("pad");
  auto* pad = o->AddComponent<ScaledPad>();
  struct Case {
    Grid s, e;
    int ll, lr, ul, ur;  // cells per edge
  } cases[] = {{Grid(2, 2), Grid(2, 2), 1, 1, 1, 1}, {Grid(3, 4), Grid(5, 4), 1, 3, 3, 1}, {Grid(5, 9), Grid(3, 4), 6, 3, 3, 6}};
  for (const Case& c : cases) {
    pad->Locate(c.s, c.e);
    EXPECT_EQ(pad->edges[ScaledPad::LL].cells, c.ll);
    EXPECT_EQ(pad->edges[ScaledPad::LR].cells, c.lr);
    EXPECT_EQ(pad->edges[ScaledPad::UL].cells, c.ul);
    EXPECT_EQ(pad->edges[ScaledPad::UR].cells, c.ur);
    EXPECT_FLOAT_EQ(pad->edges[ScaledPad::LR].width, (143.10834f * static_cast<float>(c.lr) + 2) * 0.01f);
    EXPECT_TRUE(pad->shown());
  }
  // (3,4)-(5,4): the right vertex three cells along x, the left one cell along y, the top both.
  pad->Locate(Grid(3, 4), Grid(5, 4));
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::LR].anchor.x, 1.28f * 3);
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::LL].anchor.x, -1.28f);
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::UR].anchor.y, 0.64f * 4);
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::UL].angle, ScaledPad::zDegree);
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::LL].angle, 180.f - ScaledPad::zDegree);
  EXPECT_FLOAT_EQ(pad->edges[ScaledPad::LL].z, -4.f);
  pad->Hide();
  EXPECT_FALSE(pad->shown());
  // With the pad there the callback runs inside the call.
  bool called = false;
  ScaledPad::CheckInstanceCall([&] { called = true; });
  EXPECT_TRUE(called);
}

TEST_F(Looks, TheShineStopsOnlyWhatPlaysAndRefusalWaitsForPlay) {
  engine::Object* o = engine::Object::Create("thing");
  auto* sprite = o->AddComponent<engine::world::Sprite>();
  auto* shine = o->AddComponent<SelectedShineAnimation>();
  sprite->color = {0.2f, 0.3f, 0.4f, 1};
  shine->Stop(true);  // not playing: the colours stay
  EXPECT_EQ(sprite->color, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
  shine->SetCanPut(false, true);  // stopped: nothing shows
  EXPECT_EQ(sprite->color, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
  shine->Play();
  EXPECT_EQ(sprite->color, SelectedShineAnimation::kRefuse);
  EXPECT_EQ(shine->Look(), "red");
  shine->SetCanPut(true, true);
  world_.StepFrames(3);
  EXPECT_EQ(sprite->color, SelectedShineAnimation::kNormal);
  shine->Stop(true);
  EXPECT_FALSE(shine->isPlaying());
}

TEST_F(Looks, AHeldThingPulsesThenShowsWhetherItFitsAndTheMapSaysSo) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  ThingCtrller* bench = map_->ThingAt(2, 2)->ctrl;
  Hold(2, 2, 18);  // past the long press
  ASSERT_TRUE(map_->dragging());
  auto* shine = bench->GetComponent<SelectedShineAnimation>();
  ASSERT_NE(shine, nullptr);
  EXPECT_EQ(shine->Look(), "pulse");
  EXPECT_NE(map_->Dump().find("tint pulse"), std::string::npos);
  ASSERT_NE(ScaledPad::I, nullptr);  // the pad hides while a thing is dragged
  EXPECT_FALSE(ScaledPad::I->shown());
  MoveTo(5, 4);  // the road
  EXPECT_EQ(shine->Look(), "red");
  EXPECT_NE(map_->Dump().find("tint red"), std::string::npos) << map_->Dump();
  MoveTo(3, 4);
  EXPECT_EQ(shine->Look(), "white");
  Lift();
  EXPECT_FALSE(shine->isPlaying());
  EXPECT_EQ(map_->Dump().find("tint "), std::string::npos);
}

TEST_F(Looks, TheSelectedThingStandsInASteadyOutlineUntilTheSelectionEnds) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  Hold(2, 2, 18);
  MoveTo(3, 4);
  Lift();  // put down and still selected
  ASSERT_NE(ScaledPad::I, nullptr);
  EXPECT_TRUE(ScaledPad::I->shown());
  EXPECT_EQ(GridText(ScaledPad::I->start), "[3,4]");
  world_.StepFrames(60);  // steady: no fade takes it away
  EXPECT_FALSE(ScaledPad::I->tweening());
  EXPECT_FLOAT_EQ(ScaledPad::I->color.a, 1.f);
  map_->EndManipulation();
  EXPECT_FALSE(ScaledPad::I->shown());
}

TEST_F(Looks, ATapOnLockedLandFlashesItsOutline) {
  Enter(TownText("[1,2,4]", {}));
  map_->LookAt(Grid(10, 5));
  world_.StepFrames(1);
  map_->ClickBlock(Grid(12, 5));  // block 3: 10..14 x 0..9, locked
  ASSERT_NE(ScaledPad::I, nullptr);
  EXPECT_EQ(GridText(ScaledPad::I->start), "[10,0]");
  EXPECT_EQ(GridText(ScaledPad::I->end), "[14,9]");
  EXPECT_FLOAT_EQ(ScaledPad::I->color.a, 0.f);  // fades in from clear
  world_.StepFrames(9);                         // half the fade in
  EXPECT_GT(ScaledPad::I->color.a, 0.2f);
  world_.StepFrames(60);  // in, then out again: it stays transparent where it is
  EXPECT_FALSE(ScaledPad::I->tweening());
  EXPECT_FLOAT_EQ(ScaledPad::I->color.a, 0.f);
  EXPECT_NE(map_->Dump().find("pad [10,0]-[14,9] shown alpha 0.00"), std::string::npos);
  map_->ClickBlock(Grid(2, 2));  // open land hides it
  EXPECT_FALSE(ScaledPad::I->shown());
}


TEST_F(Looks, FocusOnAreaStaysOverAListedCellElseGoesToTheNearest) {
  Enter(TownText("[1,2,4]", {}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  auto* f = Focus::I();
  ASSERT_NE(f, nullptr);
  const engine::Vec3 p = f->transform().position();
  const Grid here = MapMath::WorldPosToGrid({p.x, p.y});
  Focus::FocusCameraOnArea(Focus::MoveMode::Sin, {Grid(1, 1), here});
  EXPECT_FALSE(f->isTransitionStarted());
  // Two cells at equal distance either side of the camera: the first is taken.
  bool ended = false;
  Focus::FocusCameraOnArea(Focus::MoveMode::Sin, {Grid(here.x + 2, here.y), Grid(here.x, here.y + 2)}, {}, -1,
                           [&] { ended = true; });
  EXPECT_TRUE(f->isTransitionStarted());
  world_.StepFrames(20);
  EXPECT_TRUE(ended);
  const engine::Vec3 q = f->transform().position();
  const engine::Vec2 want = MapMath::Grid2WorldPosition(Grid(here.x + 2, here.y));
  EXPECT_NEAR(q.x - p.x, want.x - MapMath::Grid2WorldPosition(here).x, 0.3f);
  Focus::FocusCameraOnArea(Focus::MoveMode::Sin, {});  // an empty list does nothing
  EXPECT_FALSE(f->isTransitionStarted());
  // Looking at a cell drops a running glide: the camera stays where it was put.
  Focus::FocusCameraOnArea(Focus::MoveMode::Sin, {Grid(9, 9)});
  ASSERT_TRUE(f->isTransitionStarted());
  map_->LookAt(Grid(4, 4));
  const engine::Vec3 put = f->transform().position();
  world_.StepFrames(20);
  EXPECT_FALSE(f->isTransitionStarted());
  EXPECT_EQ(f->transform().position(), put);
}

TEST_F(Looks, TheUiScaleAndTheMultitouchSwitches) {
  Enter(TownText("[1,2,4]", {}));
  auto* t = map_->touch();
  struct Case { float zoom, scale; } cases[] = {{0.5f, 1.0f}, {1.0f, 0.5f}, {2.0f, 0.25f}};
  for (const Case& c : cases) {
    t->SetZoom(c.zoom);
    EXPECT_FLOAT_EQ(Focus::scale(), c.scale) << c.zoom;
  }
  t->minZoom = 0.1f;
  t->SetZoom(0.3f);
  EXPECT_FLOAT_EQ(Focus::scale(), 1.5f);
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
  Focus::SetMultiTouchDisable();  // decorate mode keeps two fingers
  EXPECT_TRUE(t->multiTouch());
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  Focus::SetMultiTouchDisable();
  EXPECT_FALSE(t->multiTouch());
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_DragIcon;
  Focus::SetMultiTouchEnable();  // not while an item is dragged
  EXPECT_FALSE(t->multiTouch());
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  GuideHooks::Get().instructorActive = [] { return true; };
  Focus::SetMultiTouchEnable();  // not while the tutorial's instructor shows
  GuideHooks::Get().instructorActive = nullptr;
  EXPECT_FALSE(t->multiTouch());
  Focus::SetMultiTouchEnable();
  EXPECT_TRUE(t->multiTouch());
}

TEST_F(Looks, ADraggedThingScrollsTheCameraOnlyAtTheScreenEdge) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  auto* cam = map_->camera();
  const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  Hold(2, 2, 18);
  ASSERT_TRUE(map_->dragging());
  struct Case { float fraction; bool moves; } cases[] = {{0.39f, false}, {0.40f, true}, {-0.45f, true}};
  for (const Case& c : cases) {
    map_->touch()->FingerMove(3, {w * 0.5f + c.fraction * w, h * 0.5f});
    world_.StepFrames(1);
    const float x0 = cam->transform().position().x;
    world_.StepFrames(3);
    const float moved = cam->transform().position().x - x0;
    if (c.moves) {
      EXPECT_NEAR(std::abs(moved), 0.9f, 0.01f) << c.fraction;  // 0.3 a frame toward the finger
      EXPECT_EQ(moved > 0, c.fraction > 0) << c.fraction;
    } else {
      EXPECT_FLOAT_EQ(moved, 0.f) << c.fraction;
    }
  }
  last_ = {w * 0.5f, h * 0.5f};
  Lift();
}

TEST_F(Looks, ATapGlidesAThingOutsideTheMiddleOntoItsBorder) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}, {4, 4, 12, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  auto* f = Focus::I();
  engine::Vec3 dst;
  EXPECT_FALSE(map_->NeedMoveThingToCenterArea(map_->ThingAt(4, 4)->ctrl, dst));  // in the middle
  EXPECT_FALSE(map_->NeedMoveThingToCenterArea(nullptr, dst));
  // Put the bench at (2,2) just inside the screen's outer fifth.
  auto* cam = map_->camera();
  const float w = static_cast<float>(cam->pixelWidth());
  const engine::Vec2 a = MapMath::Grid2WorldPosition(Grid(2, 2)), b = MapMath::Grid2WorldPosition(Grid(3, 3));
  const engine::Vec3 centre{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
  engine::Vec3 p = cam->transform().position();
  const float off = 0.35f * w * cam->worldUnitsPerPixel();  // the centre 35 % of the width right of the middle
  cam->transform().SetPosition({centre.x - off, centre.y, p.z});
  world_.StepFrames(1);
  ThingCtrller* bench = map_->ThingAt(2, 2)->ctrl;
  ASSERT_TRUE(map_->NeedMoveThingToCenterArea(bench, dst));
  map_->touch()->FingerDown(3, *map_->CellScreenPoint(Grid(2, 2)));
  world_.StepFrames(1);
  map_->touch()->FingerUp(3, *map_->CellScreenPoint(Grid(2, 2)));
  world_.StepFrames(1);
  EXPECT_TRUE(f->isTransitionStarted());
  world_.StepFrames(20);
  EXPECT_FALSE(f->isTransitionStarted());
  // Now on the border of the central area: 30 % of the width right of the middle.
  const engine::Vec3 sp = cam->WorldToScreenPoint(centre);
  EXPECT_NEAR(sp.x - w * 0.5f, 0.3f * w, 1.f);
}


TEST_F(Looks, AThingOffTheDepthManagerTakesItsNewCellsDepthWhenMoved) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  ThingCtrller* bench = map_->ThingAt(2, 2)->ctrl;
  // The same bench as a floor thing: ordered by its cell, not by the depth manager.
  Bm_buildingConfig floorRow = *bench->Item.buidlingInfo->buildingConfig;
  floorRow.layer = static_cast<int>(PutItemLayer::Floor);
  bench->Item.buidlingInfo->buildingConfig = std::shared_ptr<const Bm_buildingConfig>(std::shared_ptr<void>(), &floorRow);
  ASSERT_FALSE(bench->UseNewDepth());
  Hold(2, 2, 18);
  ASSERT_TRUE(map_->dragging());
  MoveTo(3, 4);
  Lift();
  ASSERT_EQ(GridText(bench->Item.startGrid()), "[3,4]");
  EXPECT_FLOAT_EQ(bench->z(), MapMath::GridDepth(Grid(3, 4), PutItemLayer::Floor, 0));
  bench->Item.buidlingInfo->buildingConfig = nullptr;  // the local row goes with the test
}


// A mover on a cell of the shoppers' walk range, for the map's own moving pass.
struct Mover : ISortableThing {
  Grid at{30, 50};
  float zz = 99;
  Grid sGrid() const override { return at; }
  Grid eGrid() const override { return at; }
  float z() const override { return zz; }
  void SetZ(float z) override { zz = z; }
};

TEST_F(Looks, TheMapSlotsMoversInEveryFifthOfASecond) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  Mover m;
  map_->depth.AddMovingThing(&m);
  world_.StepFrames(7);  // 0.23 s
  EXPECT_NE(m.zz, 99.f);
  EXPECT_LT(m.zz, -16.f);
  m.zz = 99;
  world_.StepFrames(3);  // 0.1 s: no pass yet
  EXPECT_EQ(m.zz, 99.f);
  world_.StepFrames(4);
  EXPECT_NE(m.zz, 99.f);
  map_->depth.DelThing(&m);
}

}  // namespace
}  // namespace map_test
