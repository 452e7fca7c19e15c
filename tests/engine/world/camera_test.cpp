/*
 * Checks a map camera built from three components on one object: the conversions between world,
 * screen and ground, and the ways the view is moved or zoomed. Fingers and SetZoom act on the
 * touch camera, which writes the zoom into the map camera's orthographicSize, while the focus
 * component places the camera, clamps it to the touch camera's boundary and glides it over time.
 * Some effects show as soon as a call returns, but glides, the coasting after a drag and the moved
 * notice need the world's clock to be stepped. Expected values follow from the screen size: at
 * zoom 1 the view is 10 units high and 160/9 wide, so it reaches 5 and 80/9 units from its centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/param_name.h"
#include "engine/core/input_gate.h"
#include "engine/testing/world.h"
#include "engine/world/camera_focus.h"

namespace engine::world {
namespace {

// A 1920 x 1080 screen (the default device) and a camera of size 5 at zoom 1: 108 px a unit.
class CameraTest : public ::testing::Test {
 public:
  // The world member is built before this body runs, so it is already in place when the object is
  // created.
  CameraTest() {
    Object* o = Object::Create("MapCamera");
    o->transform().SetPosition({10, 20, -10});
    cam = o->AddComponent<MapCamera>();
    cam->orthographicSize = 5;
    // Added after orthographicSize is set, because the touch camera rescales the size it finds: in
    // TouchCameraDefaults a size of 5 has become 4 once a touch camera with default zoom 1.25 is
    // added.
    touch = o->AddComponent<TouchCamera>();
    focus = o->AddComponent<CameraFocus>();
  }
  Vec3 pos() const { return cam->transform().position(); }
  testing::World world;
  // Plain pointers to the components made in the constructor; the fixture does not delete them.
  MapCamera* cam;
  TouchCamera* touch;
  CameraFocus* focus;
};

struct ConversionCase {
  float zoom;
  Vec3 world;
  Vec2 screen;
};

// The parameter is mixed in here and not in CameraTest, so the same fixture also serves the TEST_F
// tests.
class Conversions : public CameraTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversions, WorldScreenViewportRoundTrip) {
  const auto& c = GetParam();
  // No frame is stepped after this, so the conversions must use the new zoom at once.
  touch->SetZoom(c.zoom);
  Vec3 s = cam->WorldToScreenPoint(c.world);
  EXPECT_NEAR(s.x, c.screen.x, 1e-3);
  EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  EXPECT_NEAR(s.z, c.world.z + 10, 1e-5);  // distance in front of the camera
  Vec3 v = cam->WorldToViewportPoint(c.world);
  EXPECT_NEAR(v.x, c.screen.x / 1920, 1e-5);
  EXPECT_NEAR(v.y, c.screen.y / 1080, 1e-5);
  // s still carries its depth in z, which is what lets the point come back at its own height; a
  // bare screen point could not tell z = 5 from z = 0.
  Vec3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, c.world.x, 1e-4);
  EXPECT_NEAR(back.y, c.world.y, 1e-4);
  EXPECT_NEAR(back.z, c.world.z, 1e-4);
  // ScreenToGround always lands on the plane z = 0. The view is orthographic, so x matches the
  // world point even in the rows whose z is 5 or -3.
  Vec3 ground = cam->ScreenToGround(c.screen);
  EXPECT_NEAR(ground.x, c.world.x, 1e-4);
  EXPECT_EQ(ground.z, 0);
  // The ray starts on the near clip plane, not at the camera itself, hence nearClipPlane added to
  // the camera's z of -10.
  Ray r = cam->ScreenPointToRay(c.screen);
  EXPECT_NEAR(r.origin.z, -10 + cam->nearClipPlane, 1e-5);
  EXPECT_NEAR(r.origin.y, c.world.y, 1e-4);
  EXPECT_NEAR(cam->worldUnitsPerPixel(), 10.f / c.zoom / 1080.f, 1e-7);
}

// The camera stands at (10, 20). Zoom 2 gives 216 px a unit, so (11, 21) lies at 960 + 216 = 1176
// and 540 + 216 = 756. At zoom 0.5 the view reaches 160/9 and 10 units from the centre, which puts
// the screen corner (0, 0) at (10 - 160/9, 10).
INSTANTIATE_TEST_SUITE_P(Table, Conversions,
                         ::testing::Values(ConversionCase{1, {10, 20, 0}, {960, 540}},
                                           ConversionCase{1, {11, 21, 0}, {1068, 648}},
                                           ConversionCase{2, {11, 21, 5}, {1176, 756}},
                                           ConversionCase{0.5f, {11, 21, 0}, {1014, 594}},
                                           ConversionCase{0.5f, {10 - 160.f / 9, 10, 0}, {0, 0}},
                                           ConversionCase{1, {10 + 80.f / 9, 25, -3}, {1920, 1080}}),
                         [](const auto& info) {
                           return bm_testing::ParamNameOf("Zoom%g_Screen%d_%d", info.param.zoom, static_cast<int>(info.param.screen.x),
                                                          static_cast<int>(info.param.screen.y));
                         });

// The mapper belongs to the class, not to one camera, and without one there is no cell to return.
// The point (1068, 648) is 108 px right of and above the centre, so the ground there is (11, 21).
// floor, unlike a plain cast, also keeps negative ground in the right cell: -0.5 goes to -1.
TEST_F(CameraTest, ScreenToCellUsesTheMapsMapper) {
  EXPECT_FALSE(cam->ScreenToCell({960, 540}).has_value());
  MapCamera::SetCellMapper([](Vec3 g) {
    return std::optional<std::pair<int, int>>({static_cast<int>(std::floor(g.x)), static_cast<int>(std::floor(g.y))});
  });
  auto cell = cam->ScreenToCell({1068, 648});
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(*cell, std::make_pair(11, 21));
}

TEST_F(CameraTest, MovedNoticeAfterMoveOrZoom) {
  int moved = 0;
  cam->onMoved.Add("count", [&] { ++moved; });
  cam->onMoved.Add("count", [&] { ++moved; });  // keyed: held once
  // Idle frames raise no notice, nor does the placing of the camera in the fixture.
  world.StepFrames(2);
  EXPECT_EQ(moved, 0);
  focus->SetPosition({3, 3, 0});
  // Two frames pass but the count rises by one: the notice comes once for a change, not once a
  // frame.
  world.StepFrames(2);
  EXPECT_EQ(moved, 1);
  touch->SetZoom(1.5f);
  world.StepFrames(1);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(pos().z, -10);  // SetPosition keeps z
}

// wanted is where the camera is asked to go, expected the centre it may take so that the view
// stays inside the boundary.
struct ClampCase {
  float zoom;
  Vec2 boundaryMin, boundaryMax;
  Vec3 wanted;
  Vec2 expected;
};

class Clamping : public CameraTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(Clamping, ViewStaysInsideTheBoundary) {
  const auto& c = GetParam();
  touch->SetBoundary(c.boundaryMin, c.boundaryMax);
  // The zoom has to be set before the target is rectified, since it decides how much room the view
  // needs on each side.
  touch->SetZoom(c.zoom);
  // RectifyTargetPos only computes the clamped point; SetPosition below must then put the camera
  // on that same point.
  EXPECT_NEAR(focus->RectifyTargetPos(c.wanted).x, c.expected.x, 1e-4);
  EXPECT_NEAR(focus->RectifyTargetPos(c.wanted).y, c.expected.y, 1e-4);
  focus->SetPosition(c.wanted);
  world.StepFrames(1);
  EXPECT_NEAR(pos().x, c.expected.x, 1e-4);
  EXPECT_NEAR(pos().y, c.expected.y, 1e-4);
}

// Within ±20 at zoom 1 the centre may go to 20 - 80/9 = 11.11 in x and 20 - 5 = 15 in y, so (50,
// -50) becomes (11.11, -15). In the last row the view is 35.6 by 20 units, larger than the 10 by
// 10 boundary, so no centre fits and the camera takes the middle, (5, 5).
INSTANTIATE_TEST_SUITE_P(Table, Clamping,
                         ::testing::Values(ClampCase{1, {-20, -20}, {20, 20}, {0, 0, 0}, {0, 0}},
                                           ClampCase{1, {-20, -20}, {20, 20}, {50, -50, 0}, {20 - 80.f / 9, -15}},
                                           ClampCase{0.5f, {-20, -20}, {20, 20}, {-50, 50, 0}, {-20 + 160.f / 9, 10}},
                                           ClampCase{0.5f, {0, 0}, {10, 10}, {50, 50, 0}, {5, 5}}),
                         [](const auto& info) {
                           const ClampCase& c = info.param;
                           return bm_testing::ParamNameOf("Zoom%g_Bounds%g_%g_Wanted%g_%g", c.zoom, c.boundaryMin.x,
                                                          c.boundaryMax.x, c.wanted.x, c.wanted.y);
                         });

TEST_F(CameraTest, DragMovesTheGroundWithTheFingerThenGlides) {
  focus->SetPosition({0, 0, 0});
  touch->FingerDown(1, {960, 540});
  for (int i = 1; i <= 10; ++i) {
    touch->FingerMove(1, {960.f - 10.8f * i, 540});
    // One frame for each move spreads the drag over time, which gives the finger a speed to glide
    // with after it lifts.
    world.StepFrames(1);
  }
  EXPECT_TRUE(touch->isDragging());
  // The finger went left, so the camera goes right. The full 108 px count: nothing is lost to the
  // drag threshold.
  EXPECT_NEAR(pos().x, 1.0f, 1e-4);  // 108 px at 108 px a unit
  touch->FingerUp(1, {960 - 108, 540});
  EXPECT_FALSE(touch->isDragging());
  EXPECT_GT(touch->velocity().x, 0);
  world.StepFrames(3);
  float gliding = pos().x;
  EXPECT_GT(gliding, 1.0f);
  // The glide must die out completely within this time: the velocity is compared with exactly 0
  // and the position must not change afterwards.
  world.Advance(3);
  EXPECT_EQ(touch->velocity().x, 0);
  float rest = pos().x;
  world.StepFrames(5);
  EXPECT_EQ(pos().x, rest);

  // Below the drag threshold nothing moves; a locked drag never moves.
  touch->FingerDown(1, {500, 500});
  touch->FingerMove(1, {505, 500});
  touch->FingerUp(1, {505, 500});
  EXPECT_EQ(pos().x, rest);
  touch->dragLock = true;
  touch->FingerDown(1, {500, 500});
  touch->FingerMove(1, {300, 500});
  EXPECT_EQ(pos().x, rest);
  // A locked drag still tracks the finger; only the camera stays put. CheckMoveCameraAtEdge is
  // tested with such a finger below.
  EXPECT_EQ(touch->AverageTouchPosition(), Vec2(300, 500));
  touch->FingerUp(1, {300, 500});
}

// factor is the final spread of the two fingers divided by the first; expected is the zoom after
// clamping to 0.5 to 2.
struct PinchCase {
  const char* label;
  float factor;
  bool canScale, multiTouch;
  float expected;
};

class Pinching : public CameraTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(Pinching, ZoomFollowsTheSpreadWithinLimits) {
  const auto& c = GetParam();
  touch->SetCanScale(c.canScale);
  touch->SetMultiTouch(c.multiTouch);
  touch->FingerDown(1, {860, 540});
  touch->FingerDown(2, {1060, 540});
  EXPECT_EQ(touch->touchCount(), 2);
  // The pinch begins with the second finger, before either has moved, and needs both switches on.
  // The fingers are counted either way.
  EXPECT_EQ(touch->isPinching(), c.canScale && c.multiTouch) << c.label;
  // The fingers start 200 px apart around x = 960. A factor of 1.5 takes them to 810 and 1110, 300
  // px apart, so the zoom is 1.5 and the camera size 5 / 1.5 = 3.33.
  touch->FingerMove(1, {960 - 100 * c.factor, 540});
  touch->FingerMove(2, {960 + 100 * c.factor, 540});
  touch->FingerUp(1, {960 - 100 * c.factor, 540});
  touch->FingerUp(2, {960 + 100 * c.factor, 540});
  EXPECT_NEAR(touch->zoom(), c.expected, 1e-5) << c.label;
  EXPECT_NEAR(cam->orthographicSize, 5 / c.expected, 1e-4) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Table, Pinching,
                         ::testing::Values(PinchCase{"spread", 1.5f, true, true, 1.5f},
                                           PinchCase{"above max", 3, true, true, 2},
                                           PinchCase{"below min", 0.2f, true, true, 0.5f},
                                           PinchCase{"pinch switched off", 1.5f, false, true, 1},
                                           PinchCase{"multitouch off", 1.5f, true, false, 1}),
                         [](const auto& info) { return bm_testing::ParamName(info.param.label); });

TEST_F(CameraTest, MapIsToldOfFingersAndMayHoldTheCameraStill) {
  std::vector<std::string> log;
  bool may = false;
  touch->onFingerDown = [&](Vec2 p) { log.push_back("down " + std::to_string(static_cast<int>(p.x))); };
  touch->onFingerUp = [&](Vec2 p) { log.push_back("up " + std::to_string(static_cast<int>(p.x))); };
  touch->onMapMoved = [&](Vec2) { log.push_back("moved"); };
  // Asked again as the finger moves, so a finger refused at first can start a drag later without
  // being lifted.
  touch->mayMove = [&] { return may; };
  Vec3 start = pos();
  touch->FingerDown(1, {960, 540});
  touch->FingerMove(1, {800, 540});
  EXPECT_EQ(pos(), start);  // the map said no
  EXPECT_FALSE(touch->isDragging());
  may = true;
  touch->FingerMove(1, {700, 540});
  EXPECT_TRUE(touch->isDragging());
  EXPECT_GT(pos().x, start.x);
  touch->FingerUp(1, {700, 540});
  // onMapMoved reports the finger, not the camera: the first "moved" comes from the move that
  // mayMove refused.
  EXPECT_EQ(log, (std::vector<std::string>{"down 960", "moved", "moved", "up 700"}));

  log.clear();
  may = false;  // a pinch does not start either
  touch->FingerDown(1, {860, 540});
  touch->FingerDown(2, {1060, 540});
  EXPECT_FALSE(touch->isPinching());
  touch->FingerUp(1, {860, 540});
  touch->FingerUp(2, {1060, 540});
  touch->SetEnabled(false);  // a disabled controller takes no fingers
  touch->FingerDown(1, {0, 0});
  EXPECT_EQ(touch->touchCount(), 0);
}

// Built without CameraTest because the default zoom has to be set before the touch camera is
// added. The size follows at once: 5 / 1.25 = 4.
TEST(TouchCameraDefaults, DefaultZoomIsSharedAndGateClosesInput) {
  testing::World world;
  TouchCamera::SetDefaultZoom(1.25f);
  Object* o = Object::Create("Cam");
  o->AddComponent<MapCamera>()->orthographicSize = 5;
  auto* t = o->AddComponent<TouchCamera>();
  EXPECT_FLOAT_EQ(t->zoom(), 1.25f);
  EXPECT_FLOAT_EQ(o->GetComponent<MapCamera>()->orthographicSize, 4);
  InputGate::touchCamera = false;
  t->FingerDown(1, {0, 0});
  EXPECT_EQ(t->touchCount(), 0);
}

struct EaseCase {
  CameraFocus::MoveMode mode;
  int frames;
  bool done;
};

class Easing : public CameraTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Easing, GlideFollowsTheEasingOnSteppedTime) {
  const auto& c = GetParam();
  focus->SetPosition({0, 0, 0});
  int ended = 0;
  // Elapsed time is read from the stepped clock, so the expected position does not assume a frame
  // length.
  float start = Time::time();
  focus->FocusCameraOnWorldPos(c.mode, {4, 2, 0}, {}, -1, [&] { ++ended; });
  world.StepFrames(c.frames);
  float e = Time::time() - start;
  float d = c.mode == CameraFocus::MoveMode::Sin ? 0.5f : 1.0f;
  // The sine runs from -π/2 to π/2, so the glide starts and ends slowly: t is 0 at the start, 0.5
  // halfway and 1 at e = d. A quarter of the way in, t is about 0.146 where Linear has 0.25.
  float t = c.mode == CameraFocus::MoveMode::Sin
                ? 0.5f + 0.5f * std::sin(std::numbers::pi_v<float> * e / d - std::numbers::pi_v<float> / 2)
                : e / d;
  // Past the end the formulas no longer hold: Linear would exceed 1 and the sine would turn back.
  if (c.done) t = 1;
  EXPECT_NEAR(pos().x, 4 * t, 1e-4);
  EXPECT_NEAR(pos().y, 2 * t, 1e-4);
  EXPECT_EQ(ended, c.done ? 1 : 0);
  EXPECT_EQ(focus->isTransitionStarted(), !c.done);
}

INSTANTIATE_TEST_SUITE_P(Table, Easing,
                         ::testing::Values(EaseCase{CameraFocus::MoveMode::Sin, 3, false},
                                           EaseCase{CameraFocus::MoveMode::Sin, 7, false},
                                           EaseCase{CameraFocus::MoveMode::Sin, 16, true},
                                           EaseCase{CameraFocus::MoveMode::Linear, 15, false},
                                           EaseCase{CameraFocus::MoveMode::Linear, 31, true}),
                         [](const auto& info) {
                           return bm_testing::ParamNameOf("%s_After%dFrames",
                                                          info.param.mode == CameraFocus::MoveMode::Sin ? "Sin" : "Linear",
                                                          info.param.frames);
                         });

TEST_F(CameraTest, FocusReplacesCallbackZoomsAndStops) {
  focus->SetPosition({0, 0, 0});
  int first = 0, second = 0;
  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Sin, {4, 0, 0}, {}, -1, [&] { ++first; });
  world.StepFrames(3);
  // A new focus replaces the running one from wherever the camera is, and the replaced callback is
  // dropped, not run early.
  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Linear, {-4, 0, 0}, {}, 2, [&] { ++second; });
  world.Advance(1.1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(pos().x, -4, 1e-4);
  EXPECT_FLOAT_EQ(touch->zoom(), 2);

  // The offset moves the point off the screen centre by its pixels times zoom / default zoom.
  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Sin, {0, 0, 0}, {216, 0});
  world.Advance(0.6);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 960 + 216 * 2, 1e-2);

  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Linear, {10, 0, 0}, {}, -1, [&] { ++first; });
  world.StepFrames(5);
  // Stopping leaves the camera where it is and drops the callback, unlike a player's drag, which
  // completes the glide.
  focus->StopFocus();
  float stopped = pos().x;
  world.Advance(1.5);
  EXPECT_EQ(pos().x, stopped);
  EXPECT_EQ(first, 0);
}

TEST_F(CameraTest, PlayerDragFinishesGlideAndRunsCallback) {
  focus->SetPosition({0, 0, 0});
  int ended = 0;
  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Linear, {6, 0, 0}, {}, -1, [&] { ++ended; });
  world.StepFrames(3);
  touch->FingerDown(1, {960, 540});
  // This is 60 px, or 0.56 units, yet x ends at 6: the drag makes the glide jump to its target,
  // and its own shift does not show in the result.
  touch->FingerMove(1, {900, 540});
  world.StepFrames(1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(focus->isTransitionStarted());
  EXPECT_NEAR(pos().x, 6, 1e-4);
  touch->FingerUp(1, {900, 540});
}

TEST_F(CameraTest, FocusOutsideRangeEndsClamped) {
  touch->SetBoundary({-20, -20}, {20, 20});
  focus->FocusCameraOnWorldPos(CameraFocus::MoveMode::Sin, {100, 0, 0});
  // A Sin glide lasts 0.5 s, so it has finished by now. The target of 100 is cut to 20 - 80/9 =
  // 11.11.
  world.Advance(0.6);
  EXPECT_NEAR(pos().x, 20 - 80.f / 9, 1e-4);
}

TEST_F(CameraTest, ContainsTransformMovesTheLeastDistance) {
  focus->SetPosition({0, 0, 0});
  Object* near = Object::Create("Near");
  near->transform().SetPosition({2, 1, 0});
  focus->MoveCameraContainsTransform(CameraFocus::MoveMode::Sin, &near->transform(), 1, true);
  EXPECT_EQ(pos().x, 0);
  Object* far = Object::Create("Far");
  far->transform().SetPosition({12, 0, 0});  // the view reaches x = 8.89
  // The point to be shown is x = 13, one unit beyond the object, so the right edge of the view
  // goes there and the camera to 13 - 8.89 = 4.11. The final true makes the move immediate; no
  // frame is stepped before the check.
  focus->MoveCameraContainsTransform(CameraFocus::MoveMode::Sin, &far->transform(), 2, true);
  EXPECT_NEAR(pos().x, 13 - 80.f / 9, 1e-3);
  EXPECT_EQ(pos().y, 0);  // the far corner (13, 1.08) is already in view vertically
  // Focusing centres the object even though it is already in view from x = 4.11.
  focus->FocusCameraOnTransform(CameraFocus::MoveMode::Sin, &near->transform(), true);
  EXPECT_NEAR(pos().x, 2, 1e-4);
  EXPECT_NEAR(pos().y, 1, 1e-4);
}

struct EdgeCase {
  Vec2 touch;
  bool moves;
};

class EdgePan : public CameraTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgePan, StepsTowardTheFingerNearTheEdge) {
  const auto& c = GetParam();
  focus->SetPosition({0, 0, 0});
  touch->dragLock = true;  // a thing is dragged: fingers do not drag the map
  touch->FingerDown(1, c.touch);
  EXPECT_EQ(focus->CheckMoveCameraAtEdge(), c.moves);
  Vec3 p = pos();
  if (c.moves) {
    // The step is 0.3 units in total, also for the diagonal touch, not 0.3 on each axis. It
    // happens inside the call, without a frame.
    EXPECT_NEAR(Vec2(p.x, p.y).Length(), 0.3f, 1e-5);
    Vec2 dir = (c.touch - Vec2{960, 540});
    EXPECT_GT(p.x * dir.x + p.y * dir.y, 0);
  } else {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
}

// Panning starts at 0.4 of the screen's width or height from the centre, that value included: 768
// px sideways or 432 px vertically. At 0.39 the camera stays.
INSTANTIATE_TEST_SUITE_P(Table, EdgePan,
                         ::testing::Values(EdgeCase{{960 + 0.4f * 1920, 540}, true},
                                           EdgeCase{{960 + 0.39f * 1920, 540}, false},
                                           EdgeCase{{960, 540 - 0.4f * 1080}, true},
                                           EdgeCase{{100, 1000}, true},
                                           EdgeCase{{960, 540}, false}),
                         [](const auto& info) {
                           return bm_testing::ParamNameOf("Touch%d_%d_%s", static_cast<int>(info.param.touch.x),
                                                          static_cast<int>(info.param.touch.y), info.param.moves ? "Pans" : "Stays");
                         });

TEST_F(CameraTest, AttachFollowsAMovingObject) {
  Object* car = Object::Create("Car");
  car->transform().SetPosition({3, 4, 0});
  focus->Attach(&car->transform());
  car->transform().SetPosition({5, 6, 0});
  // The camera follows without a frame being stepped and keeps its own z of -10. After Deattach it
  // stays at the last place it followed to.
  EXPECT_EQ(pos(), Vec3(5, 6, -10));
  focus->Deattach();
  car->transform().SetPosition({0, 0, 0});
  EXPECT_EQ(pos(), Vec3(5, 6, -10));
}

}  // namespace
}  // namespace engine::world
