/*
 * Drives the Quill animators on a stepped clock and compares what they write to sprites,
 * transforms, materials and callbacks with values worked out by hand. Timeline tests call Play and
 * step the world, which takes an animator through its delay, play and interval states. Sampling
 * tests hand a position from 0 to 1 straight to Sample, so they show the curve and blend without
 * the clock. The fixture's two vectors collect across animators and must be cleared before a run
 * is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "engine/ui/atlas.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "src/ui/fx/quill_animators.h"

namespace {

using engine::Object;
using State = QuillAnimator::EState;

// Steps of 0.1 s: timelines land on exact tenths.
class QuillTest : public ::testing::Test {
 public:
  // The straight curve and the target of 1 make each recorded value the played fraction: 0.1 s of
  // a 0.25 s length gives 0.4. Nothing is cleared here, and a later Recorder writes to the same
  // vectors.
  QuillDelegateAnimator* Recorder(float length, QuillAnimator::ELoopMode mode, float delay = 0, float interval = 0) {
    auto* a = Object::Create("Animated")->AddComponent<QuillDelegateAnimator>();
    a->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
    a->TargetValue = {1, 1, 1};
    a->AnimationLength = length;
    a->AnimationDelay = delay;
    a->LoopInterval = interval;
    a->LoopMode = mode;
    a->DoAction1 = [this](float v) { values.push_back(v); };
    a->OnStateChanged = [this](QuillAnimator&, State, State now) { states.push_back(static_cast<int>(now)); };
    return a;
  }
  void ExpectValues(const std::vector<float>& expected, const char* label) {
    ASSERT_EQ(values.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4) << label << " #" << i;
  }
  engine::testing::World world{10};
  std::vector<float> values;
  std::vector<int> states;
};

TEST_F(QuillTest, TimelinesByLoopMode) {
  struct Case {
    const char* label;
    float length, delay, interval;
    QuillAnimator::ELoopMode mode;
    int frames;
    std::vector<float> values;  // from Play on
    // State numbers in the order they are entered: 1 is the delay, 2 the forward play, 3 the wait
    // between rounds, 4 the way back and 0 the stop.
    std::vector<int> states;
  };
  using M = QuillAnimator::ELoopMode;
  // Play itself delivers the opening 0. A 0.25 s length is then sampled at 0.4, 0.8 and 1.2: ONCE
  // cuts the 1.2 to 1, while PINGPONG mirrors it to 2 - 1.2 = 0.8 and runs back to 0. In the LOOP
  // case the second round begins with 0.5, as leaving the interval delivers no new 0.
  const std::vector<Case> cases{
      {"once ends on exactly 1", 0.25f, 0, 0, M::ONCE, 6, {0, 0.4f, 0.8f, 1}, {1, 2, 0}},
      {"delay holds the first value", 0.2f, 0.2f, 0, M::ONCE, 6, {0, 0.5f, 1}, {1, 2, 0}},
      {"ping-pong reflects the overshoot", 0.25f, 0, 0, M::PINGPONG, 7, {0, 0.4f, 0.8f, 0.8f, 0.4f, 0}, {1, 2, 4, 3, 2}},
      {"loop waits its interval", 0.2f, 0, 0.2f, M::LOOP, 8, {0, 0.5f, 1, 0.5f, 1}, {1, 2, 3, 2, 3}},
  };
  for (const Case& c : cases) {
    values.clear(), states.clear();
    auto* a = Recorder(c.length, c.mode, c.delay, c.interval);
    EXPECT_TRUE(a->Play());
    world.StepFrames(c.frames);
    ExpectValues(c.values, c.label);
    EXPECT_EQ(states, c.states) << c.label;
    // PINGPONG and LOOP do not end by themselves; without this stop the old animator would go on
    // writing into the next case's vectors.
    a->Stop();
  }
}

TEST_F(QuillTest, FinishCallbackRunsOnceAndBlendingDecidesASecondPlay) {
  auto* a = Recorder(0.3f, QuillAnimator::ELoopMode::ONCE);
  int finished = 0;
  a->DisposableOnFinish = [&](QuillAnimator&) { ++finished; };
  a->Play();
  world.StepFrames(2);
  a->BlendingMode = QuillAnimator::EBlendingMode::IGNORE_LATTER;
  EXPECT_FALSE(a->Play());
  // This mode answers with false too; an exception leaving Play would fail the test.
  a->BlendingMode = QuillAnimator::EBlendingMode::THROW_EXCEPTION;
  EXPECT_FALSE(a->Play());
  EXPECT_EQ(finished, 0);
  a->BlendingMode = QuillAnimator::EBlendingMode::SWITCH_TO_LATTER;
  values.clear();
  EXPECT_TRUE(a->Play());
  ExpectValues({1, 0}, "the running play jumps to its end, then restarts");
  EXPECT_EQ(finished, 1);
  world.StepFrames(10);
  EXPECT_EQ(a->State(), State::STOP);
  EXPECT_EQ(finished, 1) << "the callback is forgotten after its run";

  a->Play();
  // Pausing keeps the state while IsPlaying turns false. A delay of 0 would end on the first
  // frame, so the five frames had no effect.
  a->Pause();
  EXPECT_FALSE(a->IsPlaying());
  world.StepFrames(5);
  EXPECT_EQ(a->State(), State::DELAY) << "paused timelines do not advance";
}

TEST_F(QuillTest, LongFramesAreCappedAndZeroLengthNeverLeavesTheDelay) {
  auto* a = Recorder(1, QuillAnimator::ELoopMode::ONCE);
  a->Play();
  world.StepFrames(1);  // delay 0 passes
  values.clear();
  // The clock jumps by twice the whole length, yet the play moves on by 0.1 s. With length 1 the
  // value equals the seconds played, so an uncapped step would have delivered 1.
  world.clock().Advance(2);
  world.StepFrames(1);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 0.1f, 1e-4);

  auto* still = Recorder(0, QuillAnimator::ELoopMode::ONCE);
  still->Play();
  world.StepFrames(5);
  EXPECT_EQ(still->State(), State::DELAY);
}

TEST_F(QuillTest, GroupPlayerAwaitsTheLongestForwardPlay) {
  Object* root = Object::Create("Bubble");
  auto* commander = root->AddComponent<QuillAnimatorTotalCommander>();
  auto add = [&](float length, QuillAnimator::ELoopMode mode) {
    auto* a = Object::Create("a", root)->AddComponent<QuillScalingAnimator>();
    a->AnimationLength = length;
    a->LoopMode = mode;
    return a;
  };
  // The group length is the maximum, 1.2, and not the sum. The longest two tie; the checks below
  // follow the looping one, whose forward play has to count as finished although the animator runs
  // on.
  add(0.5f, QuillAnimator::ELoopMode::ONCE);
  auto* second = add(1.2f, QuillAnimator::ELoopMode::LOOP);
  add(1.2f, QuillAnimator::ELoopMode::ONCE);
  EXPECT_FLOAT_EQ(commander->GetAnimationLength(), 1.2f);
  int done = 0;
  commander->PlayAll([&] { ++done; });
  world.Advance(1.0);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(commander->IsPlaying());
  world.Advance(0.5);
  EXPECT_EQ(done, 1) << "the looping second one ended its forward play";
  EXPECT_EQ(second->State(), State::PLAY) << "and loops on";
  world.Advance(3);
  EXPECT_EQ(done, 1);

  // Stop during the delay does not count; stop during the play does.
  second->AnimationDelay = 0.5f;
  commander->PlayAll([&] { ++done; });
  second->Stop();
  EXPECT_EQ(done, 1);
  // At 0.7 s the second animator is past its delay and the third is still playing, so the callback
  // hangs on the second alone. The count reaches 2 and not 3: the callback of the PlayAll stopped
  // during its delay is not run late.
  commander->PlayAll([&] { ++done; });
  world.Advance(0.7);
  second->Stop();
  EXPECT_EQ(done, 2);

  engine::LogCapture log;
  Object::Create("Empty")->AddComponent<QuillAnimatorTotalCommander>()->PlayAll([&] { ++done; });
  EXPECT_TRUE(log.Contains("Cannot find criticle QuillAnimator", engine::LogLevel::Error));
}

TEST_F(QuillTest, WidgetMembersRoundCutAndClamp) {
  Object* o = Object::Create("W");
  auto* sprite = o->AddComponent<engine::ui::Sprite>();
  auto* depth = o->AddComponent<QuillWidgetDepthAnimator>();
  depth->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  // The blend is 1 + 3t. 0.3 gives 1.9 and lands on 2, so the depth is rounded and not cut; 0.5
  // gives 2.5 and also lands on 2, so this half does not go up.
  depth->InitDepth = 1, depth->TargetDepth = 4;
  struct DepthCase {
    float t;
    int depth;
  };
  for (DepthCase c : {DepthCase{0, 1}, DepthCase{0.3f, 2}, DepthCase{0.5f, 2}, DepthCase{0.7f, 3}, DepthCase{1, 4}}) {
    depth->Sample(c.t);
    EXPECT_EQ(sprite->depth(), c.depth) << c.t;
  }

  auto* dimen = o->AddComponent<QuillWidgetDimenAnimator>();
  dimen->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  dimen->Curves()[1]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  dimen->InitDimension = {0, 0}, dimen->TargetDimension = {99.9f, 50};
  dimen->Sample(1);
  EXPECT_EQ(sprite->width(), 99);
  EXPECT_EQ(sprite->height(), 50);

  // A curve rising to 1.2 overshoots a scale but stops a colour at its target.
  auto overshoot = engine::Curve::Linear(0, 0, 1, 1.2f);
  auto* scale = o->AddComponent<QuillScalingAnimator>();
  // The scale runs past its target: 1 + 1.2 * (2 - 1) = 2.2. The same curve would take red to 1 -
  // 1.2 = -0.2, but the colour blend is limited and leaves it at 0.
  for (auto& c : scale->Curves()) c->Curve = overshoot;
  scale->InitialScale = {1, 1, 1}, scale->TargetScale = {2, 2, 2};
  scale->Sample(1);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.2f);
  auto* colour = o->AddComponent<QuillWidgetColorAnimator>();
  for (auto& c : colour->Curves()) c->Curve = overshoot;
  colour->InitialColor = {1, 1, 1, 1}, colour->TargetColor = {0, 0, 0, 1};
  colour->Play();
  colour->Sample(1);
  EXPECT_FLOAT_EQ(sprite->color().r, 0);
}

// The HSV animator writes its clamped blends into the widget's own copy of a shared material.
TEST_F(QuillTest, HsvBlendsGoIntoTheWidgetsOwnMaterial) {
  auto shared = std::make_shared<engine::assets::Material>("glow", *engine::assets::BuiltInShader("HSV"));
  Object* a = Object::Create("A");
  auto* sprite = a->AddComponent<engine::ui::Sprite>();
  sprite->SetMaterial(shared);
  auto* other = Object::Create("B")->AddComponent<engine::ui::Sprite>();
  other->SetMaterial(shared);
  auto* hsv = a->AddComponent<QuillHSVAnimator>();
  for (auto& c : hsv->Curves()) c->Curve = engine::Curve::Linear(0, 0, 1, 1.2f);
  hsv->initH = 0, hsv->targetH = 0.5f, hsv->initS = 1, hsv->targetS = 0, hsv->initV = 1, hsv->targetV = 2,
  hsv->initA = 0, hsv->targetA = 1;
  // At 0.5 the curve stands at 0.6. Hue covers 0.6 of the way to 0.5 and gives 0.3, saturation
  // falls from 1 to 0.4, and value rises from 1 to 1.6.
  hsv->Sample(0.5f);
  const engine::assets::Material& m = *sprite->material();
  EXPECT_NEAR(*m.GetFloat("_HueShift"), 0.3f, 1e-5);
  EXPECT_NEAR(*m.GetFloat("_Sat"), 0.4f, 1e-5);
  EXPECT_NEAR(*m.GetFloat("_Val"), 1.6f, 1e-5);
  EXPECT_NEAR(*m.GetFloat("_Alpha"), 0.6f, 1e-5);
  hsv->Sample(1);  // the curve overshoots to 1.2; the blend stops at the target
  EXPECT_NEAR(*sprite->material()->GetFloat("_HueShift"), 0.5f, 1e-5);
  // The sprite now holds a different object, while the shared material has not even gained a hue
  // entry and the other sprite still points at it.
  EXPECT_NE(sprite->material(), shared);
  EXPECT_FALSE(shared->GetFloat("_HueShift").has_value());
  EXPECT_EQ(other->material(), shared);

  // No material: nothing to animate, nothing made up.
  Object* plain = Object::Create("Plain");
  auto* bare = plain->AddComponent<engine::ui::Sprite>();
  auto* none = plain->AddComponent<QuillHSVAnimator>();
  none->Sample(1);
  EXPECT_EQ(bare->material(), nullptr);
}

TEST_F(QuillTest, AlphaCapturedAtEachForwardPlayWithoutInitAlpha) {
  Object* o = Object::Create("Fade");
  auto* sprite = o->AddComponent<engine::ui::Sprite>();
  auto* a = o->AddComponent<QuillWidgetAlphaAnimator>();
  a->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  // A play then starts from the alpha the sprite has at that moment. The first round fades to 0.2;
  // the next captures 0.2 and blends from 0.2 to 0.2, so nothing moves. Keeping the first starting
  // alpha would repeat the fade on each round.
  a->UseInitAlpha = false;
  a->TargetAlpha = 0.2f;
  a->AnimationLength = 0.2f;
  a->LoopMode = QuillAnimator::ELoopMode::LOOP;
  a->Play();
  world.StepFrames(4);
  EXPECT_NEAR(sprite->alpha(), 0.2f, 1e-4);
  world.StepFrames(1);  // interval 0: the next play captures 0.2
  world.StepFrames(1);
  EXPECT_NEAR(sprite->alpha(), 0.2f, 1e-4) << "later plays hold the target";
}

TEST_F(QuillTest, MovementWithoutZKeepsDepth) {
  Object* o = Object::Create("Mover");
  o->transform().SetLocalPosition({0, 0, 7});
  auto* m = o->AddComponent<QuillMovementAnimator>();
  for (auto& c : m->Curves()) c->Curve = engine::Curve::Linear(0, 0, 1, 1);
  // Halfway, a blended z would be 15. With IncludeZ off, both the sampling and the reset to the
  // static position leave the 7 alone.
  m->IncludeZ = false;
  m->Animate({0, 0, 0}, {10, 20, 30});
  m->Sample(0.5f);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 5);
  EXPECT_FLOAT_EQ(o->transform().localPosition().z, 7);
  m->StaticPosition = {1, 1, 1};
  m->ResetToStaticState();
  EXPECT_FLOAT_EQ(o->transform().localPosition().z, 7);
}

TEST_F(QuillTest, SpriteFramesFollowThePrefix) {
  engine::ui::Atlas atlas("Anim");
  for (const char* n : {"walk_01", "run_02", "run_01"}) atlas.Add({n, 10, 10});
  engine::ui::Atlas::Register(atlas);
  Object* o = Object::Create("Runner");
  auto* sprite = o->AddComponent<engine::ui::Sprite>();
  sprite->SetAtlas("Anim");
  auto* a = o->AddComponent<QuillSpriteAnimator>();
  a->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  a->SetNamePrefix("run");
  EXPECT_EQ(a->spriteNames(), (std::vector<std::string>{"run_01", "run_02"}));
  struct Case {
    float t;
    const char* sprite;
  };
  // The position is multiplied by the two frames and cut to an index: 0.49 gives 0.98 and frame 0,
  // 0.5 gives 1 and frame 1. At 1 the product is 2, one past the end, so the last frame is held.
  for (Case c : {Case{0, "run_01"}, Case{0.49f, "run_01"}, Case{0.5f, "run_02"}, Case{1, "run_02"}}) {
    a->Sample(c.t);
    EXPECT_EQ(sprite->spriteName(), c.sprite) << c.t;
  }
}

TEST_F(QuillTest, DelegateHandsVectorsAndDrivesAProgressBar) {
  Object* o = Object::Create("Bar");
  auto* bar = o->AddComponent<engine::ui::ProgressBar>();
  auto* a = o->AddComponent<QuillDelegateAnimator>();
  a->Curves()[0]->Curve = engine::Curve::Linear(0, 0, 1, 1);
  a->InitialValue = {0, 10, 0}, a->TargetValue = {1, 20, 0};
  engine::Vec2 got{};
  a->DoAction2 = [&](engine::Vec2 v) { got = v; };
  o->AddComponent<QuillDelegateAniProgressBarValue>();
  a->Sample(0.5f);
  EXPECT_FLOAT_EQ(got.y, 15);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

}  // namespace

#include "engine/assets/instantiate.h"
#include "src/ui/fx/fx_registry.h"

namespace {

TEST_F(QuillTest, TemplatesCarryAnimatorsThatPlayByThemselves) {
  auto t = engine::assets::Template::Parse(R"({"name": "Pointer", "components": [{"type": "QuillScalingAnimator",
      "LoopMode": "PINGPONG", "AnimationLength": 0.5, "AutoPlay": true, "TargetScale": [1.1, 1.1, 1],
      "curves": [[[0, 0], [1, 1]], [[0, 0], [1, 1]], [[0, 0], [1, 1]]]}]})",
                                           "views/Pointer.prefab");
  ASSERT_TRUE(t) << t.error();
  auto made = engine::assets::Instantiate(**t, nullptr, FxComponentRegistry());
  ASSERT_TRUE(made) << made.error();
  Object* o = *made;
  world.StepFrames(6);  // start, delay passed, 0.5 s forward
  // One frame moves the scale by 0.1 * 0.1 / 0.5 = 0.02, so the tolerance accepts a turn one frame
  // early or late.
  EXPECT_NEAR(o->transform().localScale().x, 1.1f, 0.021f);
  world.StepFrames(5);
  EXPECT_NEAR(o->transform().localScale().x, 1.0f, 0.021f) << "and back";

  auto bad = engine::assets::Template::Parse(
      R"({"name": "Bad", "components": [{"type": "QuillWidgetAlphaAnimator", "curves": [[[0, 0]], [[0, 1]]]}]})",
      "views/Bad.prefab");
  // The text is a valid template, so parsing succeeds; the curve count is judged when the
  // component is built.
  ASSERT_TRUE(bad);
  EXPECT_FALSE(engine::assets::Instantiate(**bad, nullptr, FxComponentRegistry())) << "two curves for one channel";
}

}  // namespace

namespace {

TEST_F(QuillTest, ClipAnimatorCyclesItsClipAndSetsItsSpeed) {
  Object* o = Object::Create("Door");
  auto* clips = o->AddComponent<engine::world::ClipAnimation>();
  clips->AddClip({"open", 0.3f, false, {}});
  auto* a = o->AddComponent<QuillAnimAnimator>();
  // A flat curve at 2 makes the 0.3 s clip last 0.15 s. The animator's own length of 10 s outlasts
  // the cycles watched here.
  a->Curves()[0]->Curve = engine::Curve::Linear(0, 2, 1, 2);
  a->animationName = "open";
  a->targetAnimation = clips;
  a->animation_delayTime = 0.15f;
  a->animation_intervalTime = 0.15f;
  a->AnimationLength = 10;
  a->Play();
  EXPECT_EQ(a->animState(), QuillAnimAnimator::AnimState::Delay);
  EXPECT_FLOAT_EQ(clips->speed, 2);
  // Each 0.15 s phase takes two frames of 0.1 s. The clip starts at about 0.2 s and ends by 0.4,
  // the interval runs to 0.6 and the next delay to 0.8, so it is still after six frames and
  // playing after eight.
  world.StepFrames(2);
  EXPECT_TRUE(clips->isPlaying());
  EXPECT_EQ(a->animState(), QuillAnimAnimator::AnimState::Playing);
  world.StepFrames(4);
  EXPECT_FALSE(clips->isPlaying()) << "0.3 s at double speed";
  world.StepFrames(2);
  EXPECT_TRUE(clips->isPlaying()) << "played again after the interval and the delay";
  a->Stop();
  EXPECT_EQ(a->animState(), QuillAnimAnimator::AnimState::Stop);
  EXPECT_FALSE(clips->isPlaying());
}

}  // namespace
