/*
 * Checks the movement, alpha and colour tweens together with the routines that wait for them. The
 * position tests work out the curve, its length and the time it takes. The multi-target tests look
 * at which kind of component a tween picks under an object: widgets come first, then sprite
 * renderers, then materials, and the colour tween turns to lights when it finds none of those. A
 * duration of 0 writes the end value at once, so many checks need no advance of the world.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/widget.h"
#include "engine/world/light.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/text_mesh.h"
#include "engine/skeleton/skeleton_data.h"
#include "src/ui/fx/tween_multi.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/fx/tween_position_bezier.h"
#include "src/ui/fx/tween_waits.h"
#include "src/ui/fx/ui_animation_helper.h"

namespace {

using engine::Object;
using engine::Vec3;

class TweenTest : public ::testing::Test {
 public:
  engine::testing::World world;
  // Declared after world, so the world exists when the icon is created.
  Object* icon = Object::Create("Icon");
};

// The control point is a corner of the box around the flight. When the end is higher or level it
// takes the end's x and the start's y; when the end is lower it takes the start's x and the end's
// y. Its z is the start's: the level case keeps 2 although the end has 7.
TEST(BezierPathTest, ControlPointTurnsAtTheCornerOfTheFlight) {
  struct Case {
    const char* label;
    Vec3 begin, end, control;
  };
  for (const Case& c : {Case{"rising runs sideways first", {0, 0, 0}, {100, 50, 0}, {100, 0, 0}},
                        Case{"falling drops first", {0, 0, 0}, {100, -50, 0}, {0, -50, 0}},
                        Case{"level turns at the end's x", {10, 5, 2}, {-30, 5, 7}, {-30, 5, 2}}}) {
    Vec3 p = UIAnimationHelper::BezierControlPoint(c.begin, c.end);
    EXPECT_EQ(p.x, c.control.x) << c.label;
    EXPECT_EQ(p.y, c.control.y) << c.label;
    EXPECT_EQ(p.z, c.control.z) << c.label;
  }
}

// With the control point on the end the curve becomes end * (1 - (1 - t)^2) from a start at 0. It
// stays on the line but is not evenly spaced: t = 0.5 gives (225, 300), not the midpoint (150,
// 200).
TEST_F(TweenTest, BezierWithControlAtTheEndIsTheStraightLine) {
  auto* tw = TweenPositionBezier::Begin(icon, {0, 0, 0}, {300, 400, 0}, {300, 400, 0}, 1, true);
  // The pieces all lie on one line and run forward, so their sum is 500 (300 and 400 at a right
  // angle) however many there are.
  for (int precision : {1, 7, 50}) EXPECT_NEAR(tw->GetLength(precision), 500, 1e-3) << precision;
  EXPECT_EQ(tw->GetLength(0), 0);
  Vec3 mid = tw->PointAt(0.5f);
  EXPECT_FLOAT_EQ(mid.x * 400, mid.y * 300) << "on the line";
  // 1 - (1 - 1.5)^2 = 0.75, so going past 1 brings x back to 225 and does not overshoot 300.
  EXPECT_FLOAT_EQ(tw->PointAt(1.5f).x, 300 * (1 - 0.25f)) << "factors beyond 1 follow the same formula";
}

TEST_F(TweenTest, BeginWithSpeedTimesThePathAndEndsAtOnceWhenItCannotMove) {
  auto* tw = TweenPositionBezier::BeginWithSpeed(icon, {0, 0, 0}, {400, 0, 0}, {400, 0, 0}, 400, true, 50);
  // 400 units of path at 400 per second.
  EXPECT_FLOAT_EQ(tw->duration, 1);
  EXPECT_TRUE(tw->enabled());
  EXPECT_EQ(icon->transform().localPosition().x, 0) << "placed at the start";
  world.Advance(1.05);
  EXPECT_FALSE(tw->enabled());
  EXPECT_FLOAT_EQ(icon->transform().localPosition().x, 400);

  struct Case {
    const char* label;
    Vec3 end;
    float speed;
  };
  // None of these gives a usable duration: dividing by the speed would yield infinity, zero or a
  // negative time. The object is put at the end and the tween is left disabled.
  for (const Case& c : {Case{"zero speed", {50, 60, 0}, 0}, Case{"zero length", {0, 0, 0}, 400},
                        Case{"negative speed", {50, 60, 0}, -10}}) {
    Object* o = Object::Create(c.label);
    auto* t = TweenPositionBezier::BeginWithSpeed(o, {0, 0, 0}, c.end, c.end, c.speed, true, 50);
    EXPECT_FALSE(t->enabled()) << c.label;
    EXPECT_EQ(o->transform().localPosition().x, c.end.x) << c.label;
  }
}

TEST_F(TweenTest, WaitForMultiTweensEndsAfterTheLongestAndIgnoresAbsentEntries) {
  Object* other = Object::Create("Other");
  auto* shortOne = TweenPositionBezier::Begin(icon, {}, {10, 0, 0}, {10, 0, 0}, 0.5f, true);
  auto* longOne = TweenPositionBezier::Begin(other, {}, {10, 0, 0}, {10, 0, 0}, 1.0f, true);
  bool done = false;
  std::vector<engine::ui::Tween*> both{shortOne, nullptr, longOne};
  // The captures live in the lambda object and not in the coroutine's frame, so wait has to stay
  // alive for as long as the routine runs. Calling a temporary lambda in its place would leave the
  // routine with dangling references.
  auto wait = [&]() -> engine::Routine {
    co_await TweenWaits::WaitForMultiTweensEnd(both);
    done = true;
  };
  auto* host = Object::Create("Host")->AddComponent<engine::ui::Widget>();
  host->StartRoutine(wait());
  // At 0.7 s the 0.5 s tween is over and the 1 s one is not, which shows that the wait follows the
  // longest.
  world.Advance(0.7);
  EXPECT_FALSE(done);
  world.Advance(0.4);
  EXPECT_TRUE(done);

  bool emptyDone = false, noneDone = false;
  std::vector<engine::ui::Tween*> absent{nullptr};
  auto waitNone = [&]() -> engine::Routine {
    co_await TweenWaits::WaitForMultiTweensEnd(absent);
    emptyDone = true;
    co_await TweenWaits::WaitForTweenEnd(nullptr);
    noneDone = true;
  };
  host->StartRoutine(waitNone());
  // Checked without advancing the world: neither wait may cost even a frame.
  EXPECT_TRUE(emptyDone && noneDone) << "nothing to wait for ends at once";
}

TEST_F(TweenTest, WaitEndsWhenTheTweenedObjectIsDestroyed) {
  auto* tw = TweenPositionBezier::Begin(icon, {}, {10, 0, 0}, {10, 0, 0}, 5, true);
  bool done = false;
  auto wait = [&]() -> engine::Routine {
    co_await TweenWaits::WaitForTweenEnd(tw);
    done = true;
  };
  // The routine runs on an object of its own, so destroying the icon takes away the tween but not
  // the waiter.
  auto* host = Object::Create("Host")->AddComponent<engine::ui::Widget>();
  host->StartRoutine(wait());
  // Two frames let the wait get under way. The tween would last 5 s, so only the destruction can
  // end the wait within these few frames.
  world.StepFrames(2);
  engine::Destroy(icon);
  world.StepFrames(2);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, MultiAlphaFadesOnlyTheFirstKindPresent) {
  auto* widget = icon->AddComponent<engine::ui::Widget>();
  Object* child = Object::Create("Child", icon);
  auto* sr = child->AddComponent<engine::world::SpriteRenderer>();
  // The first number is the duration and the second the alpha to end on, here 0.
  auto* tw = TweenMultiAlpha::Begin(icon, 0.5f, 0, 1);
  world.Advance(0.6);
  EXPECT_FALSE(tw->enabled());
  EXPECT_FLOAT_EQ(widget->alpha(), 0);
  EXPECT_FLOAT_EQ(sr->color.a, 1) << "sprite renderers wait while there are widgets";

  Object* world2 = Object::Create("WorldOnly");
  auto* sr2 = Object::Create("Leaf", world2)->AddComponent<engine::world::SpriteRenderer>();
  // This object has no widget anywhere beneath it, so the sprite renderer on its child gets the
  // alpha.
  TweenMultiAlpha::Begin(world2, 0, 0.25f, 1);
  EXPECT_FLOAT_EQ(sr2->color.a, 0.25f);
}

TEST_F(TweenTest, MultiColorStartsFromTheLastColourAndTintsExtraTargets) {
  auto* widget = icon->AddComponent<engine::ui::Widget>();
  auto* tw = TweenMultiColor::Begin(icon, 0, engine::Color{1, 0, 0, 1});
  EXPECT_FLOAT_EQ(widget->color().g, 0);
  Object* extra = Object::Create("Extra");
  auto* extraWidget = extra->AddComponent<engine::ui::Widget>();
  tw->AddTarget(extra);
  // Added twice on purpose: the single RemoveTarget() further down must be enough to drop it.
  tw->AddTarget(extra);
  // The extra target was given to the earlier tween and is still tinted after this second Begin(),
  // so targets carry over.
  tw = TweenMultiColor::Begin(icon, 1, engine::Color{0, 0, 1, 1});
  EXPECT_FLOAT_EQ(tw->from.r, 1) << "starts from the colour written last";
  world.Advance(1.1);
  EXPECT_FLOAT_EQ(extraWidget->color().b, 1);
  EXPECT_FLOAT_EQ(widget->color().b, 1);
  tw->RemoveTarget(extra);
  // The extra widget keeps (0, 0, 1) from the finished tween; had it still been a target, white
  // would have raised its red to 1.
  tw->SetValue(engine::Color::White());
  EXPECT_FLOAT_EQ(extraWidget->color().r, 0) << "a removed target is left alone";
}

}  // namespace

namespace {

// Skeletons under the object take the tint when they have a skeleton; the grey switch of a
// skeleton sets its red channel alone.
TEST_F(TweenTest, MultiColorTintsSkeletonsThatHaveData) {
  auto data = std::make_shared<engine::skeleton::SkeletonData>();
  data->name = "npc";
  auto* withData = Object::Create("Npc", icon)->AddComponent<engine::skeleton::SkeletonAnimation>();
  withData->SetSkeletonData(data);
  auto* empty = Object::Create("Empty", icon)->AddComponent<engine::skeleton::SkeletonAnimation>();
  TweenMultiColor::Begin(icon, 0, engine::Color{0.5f, 0.25f, 1, 1});
  EXPECT_EQ(withData->color, (engine::Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(empty->color, engine::Color::White()) << "no skeleton: left alone";

  SpriteX::SetGray(withData, true);
  EXPECT_EQ(withData->color, (engine::Color{0, 0.25f, 1, 1}));
  // Switching grey off sets red to 1 and not back to the 0.5 it had before, so a tint does not
  // survive a round of grey.
  SpriteX::SetGray(withData, false);
  EXPECT_EQ(withData->color, (engine::Color{1, 0.25f, 1, 1}));
  // A null skeleton is accepted and nothing happens. The cast gives the null a type, which selects
  // the overload for skeletons.
  SpriteX::SetGray(static_cast<engine::skeleton::SkeletonAnimation*>(nullptr), true);
}

}  // namespace

namespace {

engine::assets::MaterialPtr DiffuseMaterial(const std::string& name) {
  return std::make_shared<engine::assets::Material>(name, *engine::assets::BuiltInShader("Diffuse"));
}

// Empty both for a null material and for one whose main colour was never set, so check the result
// before reading a channel.
std::optional<engine::Color> MainColor(const engine::assets::MaterialPtr& m) {
  return m ? m->GetColor(engine::assets::kMainColor) : std::nullopt;
}

// Without widgets, sprite renderers or sprites, the tweens drive the materials of the renderers
// and skeletons under the object (each renderer its own copy); the colour tween without those
// switches the lights.
TEST_F(TweenTest, MultiTweensFallBackToMaterialsThenToLights) {
  // Kept in a variable of its own, so the test can tell the renderer's copy from the material it
  // was given.
  auto shared = DiffuseMaterial("glow");
  auto* text = Object::Create("Caption", icon)->AddComponent<engine::world::TextMesh>();
  text->SetSharedMaterial(shared);
  TweenMultiAlpha::Begin(icon, 0, 0.25f, 1);
  ASSERT_TRUE(MainColor(text->sharedMaterial()));
  EXPECT_FLOAT_EQ(MainColor(text->sharedMaterial())->a, 0.25f);
  EXPECT_NE(text->sharedMaterial(), shared);
  EXPECT_FALSE(MainColor(shared)) << "the shared material stays as it was";

  auto data = std::make_shared<engine::skeleton::SkeletonData>();
  data->slots.push_back({"body", "root", "body"});
  auto skin = std::make_shared<engine::skeleton::Skin>("default");
  engine::skeleton::RegionAttachment body;
  body.name = "body";
  body.material = DiffuseMaterial("npc_page");
  skin->SetAttachment(0, "body", body);
  data->skins.push_back(skin);
  Object* npc = Object::Create("Npc");
  npc->AddComponent<engine::skeleton::SkeletonAnimation>()->SetSkeletonData(data);
  TweenMultiAlpha::Begin(npc, 0, 0.5f, 1);
  // The skin holds a copy of body, but both copies point to the same material, so the fade can be
  // read through the local one. Unlike a renderer, the skeleton's material is changed in place.
  EXPECT_FLOAT_EQ(MainColor(body.material)->a, 0.5f) << "a skeleton fades through its attachments' materials";

  auto* tint = TweenMultiColor::Begin(icon, 0, engine::Color{1, 0, 0, 1});
  EXPECT_EQ(MainColor(text->sharedMaterial()), (engine::Color{1, 0, 0, 1}));
  auto* widget = Object::Create("Label", icon)->AddComponent<engine::ui::Widget>();
  // The tween still holds the text as its target. Dropping the targets makes the next SetValue()
  // look again, and it then finds the label's widget, which was added after Begin().
  tint->RemoveAllTargets();
  tint->SetValue(engine::Color{0, 1, 0, 1});
  EXPECT_EQ(widget->color(), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(MainColor(text->sharedMaterial()), (engine::Color{1, 0, 0, 1})) << "widgets come before materials";

  Object* lamp = Object::Create("Lamp");
  auto* light = Object::Create("Bulb", lamp)->AddComponent<engine::world::Light>();
  struct Case {
    engine::Color colour;
    bool on;
  };
  // The light goes by the sum of the three channels: 0.005 + 0.003 + 0.001 = 0.009 switches it off
  // and 0.02 switches it on. The colour is written either way, and the last case turns a lit light
  // off again.
  for (const Case& c : {Case{{0.005f, 0.003f, 0.001f, 1}, false}, Case{{0.02f, 0, 0, 1}, true}, Case{{0, 0, 0, 1}, false}}) {
    TweenMultiColor::Begin(lamp, 0, c.colour);
    EXPECT_NEAR(light->color.r + light->color.g + light->color.b, c.colour.r + c.colour.g + c.colour.b, 1e-6);
    EXPECT_EQ(light->enabled(), c.on) << c.colour.r + c.colour.g + c.colour.b;
  }
}

}  // namespace
