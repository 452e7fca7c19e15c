// What a player sees of the map beyond the cells: the ground outline, the shine of a held
// thing, camera glides and edge scrolling.
#include "engine/world/camera_focus.h"
#include "engine/world/sprite.h"
#include "engine/world/touch_camera.h"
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
  auto* shine = bench->GetComponent<SelectedShineAnimation>();
  ASSERT_NE(shine, nullptr);
  Hold(2, 2, 18);  // past the long press
  ASSERT_TRUE(map_->dragging());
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

}  // namespace
}  // namespace map_test
