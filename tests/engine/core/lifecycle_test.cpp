/*
 * Exercises the lifecycle of engine objects and components, and checks the exact order in which
 * hooks run. Most tests attach components that append short strings to one global log, step a test
 * world by frames, and compare the log with an expected list. Since the log is global, the fixture
 * empties it before a test, and tests empty it again after setup whose hooks are not of interest.
 * Later tests make hooks free objects or throw in the middle of a pass, and others check time,
 * messages, transforms, scene swaps and frame pacing through the same world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/app_internals.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

// Entries are appended in call order across all objects, so comparing the whole vector checks
// relative order as well as presence. Tests that loop over cases must clear it themselves, since
// SetUp runs once per test.
std::vector<std::string> g_log;

// Logs one "tag:hook" entry per call, so several recorders in one scene can be told apart. With
// the default tag an Awake shows up as "r:Awake".
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { if (logUpdates) Note("Update"); }
  void LateUpdate() override { if (logUpdates) Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Unpause"); }
  // Silences only the two per-frame hooks. Tests that step frames but care about one-time hooks
  // turn it off, which keeps the expected list independent of the number of frames.
  bool logUpdates = true;

 private:
  void Note(const char* what) { g_log.push_back(tag_ + ":" + what); }
  std::string tag_;
};

// The world is a member, so it exists before SetUp and is destroyed after the test body. Clearing
// in SetUp therefore also drops whatever the teardown of the previous test's world logged.
struct LifecycleTest : ::testing::Test {
  void SetUp() override { g_log.clear(); }
  engine::testing::World world;
};

TEST_F(LifecycleTest, OrderOnActiveObject) {
  Object* o = Object::Create("a");
  o->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the next frame,
  // where it comes ahead of that frame's Update.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  world.StepFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnActivation) {
  Object* parent = Object::Create("p");
  parent->SetActive(false);
  Object* child = Object::Create("c", parent);
  // The child's own flag is on, but its parent is off, so adding the component runs no hook and
  // stepping frames does not either.
  child->AddComponent<Recorder>();
  world.StepFrames(2);
  EXPECT_TRUE(g_log.empty());
  parent->SetActive(true);
  // Activation wakes the component at once, inside SetActive. No frame is stepped before the
  // parent is hidden again, so Start never appears in this test.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  g_log.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:OnDisable"}));
  g_log.clear();
  // An inactive child stays untouched when the parent toggles.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrStart) {
  Object* o = Object::Create("a");
  // The object is made inactive first so that the component can be disabled before its Awake would
  // run.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  o->SetActive(true);
  world.StepFrames(1);
  // Awake depends only on the object being active; OnEnable and Start also need the component
  // enabled. Enabling it later supplies the missing hooks without a second Awake.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake"}));
  r->SetEnabled(true);
  world.StepFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossReenable) {
  Object* o = Object::Create("a");
  auto* r = o->AddComponent<Recorder>();
  r->logUpdates = false;
  world.StepFrames(1);
  o->SetActive(false);
  // Off and on again gives a second OnDisable and OnEnable pair, but the frame that follows must
  // not run Start again.
  o->SetActive(true);
  world.StepFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:OnDisable", "r:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameAndRefBecomesNull) {
  Object* o = Object::Create("a");
  Object* child = Object::Create("b", o);
  auto* r = child->AddComponent<Recorder>();
  r->logUpdates = false;
  // A Ref compares equal to null once its target is gone, which a raw pointer cannot tell. One
  // watches the destroyed object and the other a component on its child, to show that the whole
  // subtree goes.
  Ref<Object> ref(o);
  Ref<Recorder> rref(r);
  world.StepFrames(1);
  g_log.clear();
  Destroy(o);
  EXPECT_TRUE(ref != nullptr);  // still there until the end of the frame
  EXPECT_EQ(FindObject("a"), nullptr);  // but gone from lookups
  EXPECT_TRUE(g_log.empty());
  // The deferred destroy is carried out at the end of this frame, which is when the child's
  // component gets OnDisable and then OnDestroy.
  world.StepFrames(1);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(rref == nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
  Object* a = Object::Create("a");
  Ref<Object> ra(a);
  DestroyImmediate(a);
  EXPECT_TRUE(ra == nullptr);

  Object* b = Object::Create("b");
  Ref<Object> rb(b);
  // The two advances add up to 0.9 and then 1.1 seconds, one on each side of the 1 second delay.
  Destroy(b, 1.0f);
  world.Advance(0.9);
  EXPECT_TRUE(rb != nullptr);
  world.Advance(0.2);
  EXPECT_TRUE(rb == nullptr);
}

// A hook that frees its own object while the object is hidden or torn down: the object's other
// components get their OnDisable and OnDestroy from that free, once, and nothing runs on freed
// memory. An object with more components than the usual few is hidden in their order.
class Freer : public Recorder {
 public:
  using Recorder::Recorder;
  // The entry is logged first because the free may destroy this very component. Nothing may touch
  // a member after DestroyImmediate here.
  void OnDisable() override {
    Recorder::OnDisable();
    if (freeOnDisable) DestroyImmediate(freeOnDisable);
  }
  // Null means the component only records. The hook frees whatever object this points to, which in
  // the test is its own.
  Object* freeOnDisable = nullptr;
};

TEST_F(LifecycleTest, AHookFreeingItsObjectWhileItIsHiddenOrTornDownEndsThatObjectOnce) {
  struct Case {
    const char* what;
    bool hide;  // hidden with SetActive(false), else its parent destroyed
    bool frees;
    int components;
  };
  for (const Case& k : {Case{"hidden", true, true, 2}, Case{"torn down", false, true, 2},
                        Case{"hidden, many", true, false, 11}}) {
    SCOPED_TRACE(k.what);
    Object* parent = Object::Create("p");
    Object* o = Object::Create("o", parent);
    auto* first = o->AddComponent<Freer>("c0");
    for (int i = 1; i < k.components; ++i) o->AddComponent<Recorder>("c" + std::to_string(i));
    // The freeing component is the first one, so at the moment of the free the others on the
    // object have not yet been told OnDisable.
    if (k.frees) first->freeOnDisable = o;
    Ref<Object> ref(o);
    g_log.clear();
    if (k.hide) o->SetActive(false);
    else DestroyImmediate(parent);
    // In both freeing cases the object must be gone, whether it was only being hidden or already
    // being torn down. Plain hiding must leave it alive.
    EXPECT_EQ(ref == nullptr, k.frees);
    std::vector<std::string> want;
    // Builds hook by hook, then component by component. With two components and a free this is
    // c0:OnDisable, c1:OnDisable, c0:OnDestroy, c1:OnDestroy; with eleven and no free it is only
    // c0 to c10 with OnDisable, since hiding alone destroys nothing.
    for (const char* hook : {"OnDisable", "OnDestroy"})
      for (int i = 0; i < k.components && (k.frees || hook == std::string("OnDisable")); ++i)
        want.push_back("c" + std::to_string(i) + ":" + hook);
    EXPECT_EQ(g_log, want);
    // The torn down case has already freed the parent, so only the hidden cases still have one to
    // remove.
    if (k.hide) DestroyImmediate(parent);
  }
}

// A wide subtree torn down, with hooks freeing siblings ahead of the passes: every OnDisable,
// then every OnDestroy, in pre-order, a freed sibling ending at once inside the hook; then the
// components are destroyed in pre-order, each object's before its children's.
class Teller : public Recorder {
 public:
  // The base copies the tag before the member initializer moves it, because bases are initialized
  // first. The second copy is needed since Recorder keeps its own tag private and the destructor
  // has to log a name too.
  explicit Teller(std::string tag) : Recorder(tag), name_(std::move(tag)) {}
  // Marks the moment the component's memory goes, which comes later than OnDestroy and has an
  // order of its own to check.
  ~Teller() override { g_log.push_back("~" + name_); }
  void OnDisable() override {
    Recorder::OnDisable();
    for (Object* o : freeOnDisable) DestroyImmediate(o);
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    for (Object* o : freeOnDestroy) DestroyImmediate(o);
  }
  // Meant for siblings only: the loops read these vectors from this component while freeing, so an
  // entry leading to its own object would destroy the list being walked.
  std::vector<Object*> freeOnDisable, freeOnDestroy;

 private:
  std::string name_;
};

TEST_F(LifecycleTest, AWideTeardownKeepsItsOrderWhenHooksFreeSiblingsAhead) {
  constexpr int kChildren = 40;
  Object* parent = Object::Create("p");
  parent->AddComponent<Teller>("p");
  std::vector<Object*> child;
  std::vector<Teller*> first;
  // Child i carries two components, "i.0" and "i.1". Child 5 also has a child of its own with
  // "5g", so the expected order has to go down a level before it reaches child 6.
  for (int i = 0; i < kChildren; ++i) {
    child.push_back(Object::Create("c", parent));
    first.push_back(child.back()->AddComponent<Teller>(std::to_string(i) + ".0"));
    child.back()->AddComponent<Teller>(std::to_string(i) + ".1");
    if (i == 5) Object::Create("g", child.back())->AddComponent<Teller>("5g");
  }
  // These three are freed from inside 0.0's OnDisable, before 0.1 has been told anything. Each
  // must get both hooks and its destructors right there, and the passes must then skip it.
  first[0]->freeOnDisable = {child[1], child[3], child[12]};  // the next one and a few ahead
  first[20]->freeOnDestroy = {child[21]};                     // already told OnDisable
  g_log.clear();
  DestroyImmediate(parent);

  // What one object's components log for each hook, its grandchild after them.
  auto tags = [](int i) {
    std::vector<std::string> t{std::to_string(i) + ".0", std::to_string(i) + ".1"};
    if (i == 5) t.push_back("5g");
    return t;
  };
  // The entries of one child for one hook: for child 5 and "OnDisable" they are 5.0, 5.1 and 5g,
  // each followed by ":OnDisable".
  auto all = [&](int i, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& t : tags(i)) out.push_back(t + ":" + hook);
    return out;
  };
  auto add = [](std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
  };
  // The complete end of a child freed inside a hook, destructors included. The flag says its
  // OnDisable was already delivered, so child 21 contributes only 21.0:OnDestroy, 21.1:OnDestroy,
  // ~21.0 and ~21.1.
  auto freedAlone = [&](int i, bool disabled) {
    std::vector<std::string> out;
    if (!disabled) add(out, all(i, "OnDisable"));
    add(out, all(i, "OnDestroy"));
    for (const auto& t : tags(i)) out.push_back("~" + t);
    return out;
  };
  // Children that a hook frees before the final destruction, and so left out of the later passes.
  // Child 21 is the exception in the OnDisable pass, because it is freed only once the OnDestroy
  // pass is under way.
  auto gone = [](int i) { return i == 1 || i == 3 || i == 12 || i == 21; };
  // The parent comes first in pre-order. The three freed siblings are then nested between 0.0 and
  // 0.1, since the free happens within the first component's hook.
  std::vector<std::string> want{"p:OnDisable", "0.0:OnDisable"};
  for (int i : {1, 3, 12}) add(want, freedAlone(i, false));
  want.push_back("0.1:OnDisable");
  for (int i = 1; i < kChildren; ++i)
    if (!gone(i) || i == 21) add(want, all(i, "OnDisable"));
  want.push_back("p:OnDestroy");
  for (int i = 0; i < kChildren; ++i) {
    if (gone(i)) continue;
    // Child 20 is spelled out by hand because the end of child 21 falls between the OnDestroy of
    // its two components.
    if (i == 20) {
      want.push_back("20.0:OnDestroy");
      add(want, freedAlone(21, true));
      want.push_back("20.1:OnDestroy");
      continue;
    }
    add(want, all(i, "OnDestroy"));
  }
  // Destructors of everything still left run only after the last OnDestroy. Freed children logged
  // theirs earlier, so listing them again here would expect a double free.
  want.push_back("~p");
  for (int i = 0; i < kChildren; ++i)
    if (!gone(i))
      for (const auto& t : tags(i)) want.push_back("~" + t);
  EXPECT_EQ(g_log, want);
}

TEST_F(LifecycleTest, DestroyComponentOnly) {
  Object* o = Object::Create("a");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  // Lookup stops finding the component at once, while the Ref stays valid until the frame ends.
  // The object itself must survive.
  Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(ref != nullptr);
  world.StepFrames(1);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(Ref<Object>(o) != nullptr);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      if (!done) {
        done = true;
        // Runs while the update pass is under way. The new component gets Awake and OnEnable
        // inside this call, but its Start belongs to the following frame.
        AddComponent<Recorder>("late")->logUpdates = false;
      }
    }
    // Limits the spawning to one, so the second frame's last entry is the Start of the first spawn
    // and not the waking of another.
    bool done = false;
  };
  Object::Create("a")->AddComponent<Spawner>();
  world.StepFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  world.StepFrames(1);
  EXPECT_EQ(g_log.back(), "late:Start");
}

TEST_F(LifecycleTest, PauseAndBackgroundStopGameTime) {
  Object::Create("a")->AddComponent<Recorder>()->logUpdates = false;
  world.StepFrames(3);
  float game = Time::time();
  float real = Time::realtimeSinceStartup();
  int64_t wall = Time::WallUtcMilliseconds();
  // Game time must move only by the one frame stepped afterwards, 1/30 s, while real time moves by
  // 100 s plus that frame. On the wall clock this is 100000 + 33.3 ms, hence 100033 with a little
  // room for rounding.
  world.Background(100);
  world.StepFrames(1);
  EXPECT_NEAR(Time::time() - game, 1.0f / 30, 1e-4);
  EXPECT_NEAR(Time::realtimeSinceStartup() - real, 100.0f + 1.0f / 30, 1e-3);
  EXPECT_NEAR(static_cast<double>(Time::WallUtcMilliseconds() - wall), 100033.0, 2.0);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "r:Pause"), g_log.end());
  // With the update entries switched off, the resume notice is the last thing logged, which also
  // shows it came after the pause.
  EXPECT_EQ(g_log.back(), "r:Unpause");
}

TEST_F(LifecycleTest, TimeScaleAndDeltaCap) {
  world.StepFrames(1);
  Time::SetTimeScale(2);
  float t = Time::time();
  // Three frames of 1/30 s at double speed make 0.2 s of game time, and the delta of a single
  // frame is 2/30.
  world.StepFrames(3);
  EXPECT_NEAR(Time::time() - t, 0.2f, 1e-4);
  EXPECT_NEAR(Time::deltaTime(), 2.0f / 30, 1e-5);
  // Back to normal speed, so the capped delta below can be compared with the maximum without a
  // factor.
  Time::SetTimeScale(1);
  world.app().Frame(5.0);  // a long frame is capped
  EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-5);
}

TEST_F(LifecycleTest, GetComponentVariants) {
  struct A : Component {};
  struct B : A {};
  Object* root = Object::Create("root");
  Object* mid = Object::Create("mid", root);
  Object* leaf = Object::Create("leaf", mid);
  auto* b = leaf->AddComponent<B>();
  auto* a = mid->AddComponent<A>();
  EXPECT_EQ(leaf->GetComponent<A>(), b);  // subclasses match
  // The search looks at a parent before its children, so the component on mid wins over the one on
  // leaf.
  EXPECT_EQ(root->GetComponentInChildren<A>(), a);  // pre-order
  EXPECT_EQ(root->GetComponentsInChildren<A>().size(), 2u);
  // The upward search begins at the object itself; leaf's own component is found before the one on
  // mid.
  EXPECT_EQ(leaf->GetComponentInParent<A>(), b);
  // Hiding mid takes leaf out too, so the default search finds neither component. Passing true
  // brings inactive ones back into the search.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<A>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<A>(true), a);
  // Find takes a path relative to the object it is called on and still works through the inactive
  // mid. Path, in contrast, begins with the root's own name.
  EXPECT_EQ(root->Find("mid/leaf"), leaf);
  EXPECT_EQ(leaf->transform().Path(), "root/mid/leaf");
  EXPECT_EQ(FindObject("root/mid/leaf"), nullptr);  // scene lookups find active objects only
}

TEST_F(LifecycleTest, MessagesReachRegisteredComponentsOnly) {
  struct Listener : Component {
    // Handlers are reachable only under the names registered here. One takes no argument and the
    // other a bool, covering both forms of SendMessage used below.
    Listener() { RegisterMessage("OnClick", &Listener::OnClick); RegisterMessage("OnSelect", &Listener::OnSelect); }
    void OnClick() { ++clicks; }
    void OnSelect(bool v) { selected = v; }
    int clicks = 0;
    bool selected = false;
  };
  struct Other : Component {};
  Object* o = Object::Create("a");
  auto* l1 = o->AddComponent<Listener>();
  // Sits between the two listeners and registers nothing, so delivery has to pass over it to reach
  // the second one.
  o->AddComponent<Other>();
  auto* l2 = o->AddComponent<Listener>();
  o->SendMessage("OnClick");
  o->SendMessage("OnSelect", true);
  EXPECT_EQ(l1->clicks, 1);
  EXPECT_EQ(l2->clicks, 1);
  EXPECT_TRUE(l2->selected);
  // A message that no component on the object has registered is reported as an error carrying its
  // name.
  LogCapture cap;
  o->SendMessage("NoSuchMessage");
  EXPECT_TRUE(cap.Contains("NoSuchMessage", LogLevel::Error));
}

TEST_F(LifecycleTest, InvokeAndCancel) {
  struct Caller : Component {
    Caller() { RegisterMessage("Tick", &Caller::Tick); }
    void Tick() { ++ticks; }
    int ticks = 0;
  };
  auto* c = Object::Create("a")->AddComponent<Caller>();
  // After 0.4 s the call is still pending; after 0.6 s it has run once and IsInvoking no longer
  // reports it.
  c->Invoke("Tick", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Tick"));
  world.Advance(0.4);
  EXPECT_EQ(c->ticks, 0);
  world.Advance(0.2);
  EXPECT_EQ(c->ticks, 1);
  EXPECT_FALSE(c->IsInvoking("Tick"));
  // With no initial delay and a 0.25 s period, calls fall at 0, 0.25, 0.5 and 0.75 s. Added to the
  // earlier tick that makes at least 5; the call due at exactly 1.0 s may or may not fit, so the
  // check is a lower bound.
  c->InvokeRepeating("Tick", 0, 0.25f);
  world.Advance(1.0);
  EXPECT_GE(c->ticks, 5);
  // Without a name this also ends the repeating call, so a further second must leave the count
  // unchanged.
  c->CancelInvoke();
  int n = c->ticks;
  world.Advance(1.0);
  EXPECT_EQ(c->ticks, n);
  LogCapture cap;
  // The error is expected from Invoke itself: no frame is stepped between the call and the check.
  c->Invoke("Missing", 0);
  EXPECT_TRUE(cap.Contains("Missing", LogLevel::Error));
}

TEST_F(LifecycleTest, ReparentKeepsWorldPosition) {
  Object* a = Object::Create("a");
  a->transform().SetLocalPosition({10, 0, 0});
  a->transform().SetLocalScale({2, 2, 1});
  Object* b = Object::Create("b");
  b->transform().SetLocalPosition({4, 6, 0});
  // Keeping the world place means new local values: x is (4 - 10) / 2 = -3 and y is (6 - 0) / 2 =
  // 3, from the new parent's position and its scale of 2.
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().x, 4, 1e-5);
  EXPECT_NEAR(b->transform().localPosition().x, -3, 1e-5);
  EXPECT_NEAR(b->transform().localPosition().y, 3, 1e-5);
  // The version must also rise when only an ancestor changes, so that anything comparing versions
  // notices the child has moved.
  unsigned v = b->transform().version();
  a->transform().Translate({1, 0, 0});
  EXPECT_GT(b->transform().version(), v);
  EXPECT_NEAR(b->transform().position().x, 5, 1e-5);
}

// The world matrix is cached between changes: after every kind of change anywhere in the chain,
// each transform's matrix equals one composed afresh from the local values.
TEST_F(LifecycleTest, CachedWorldMatrixFollowsEveryChangeInTheChain) {
  Object* top = Object::Create("top");
  Object* mid = Object::Create("mid", top);
  Object* leaf = Object::Create("leaf", mid);
  Object* other = Object::Create("other");
  other->transform().SetLocalPosition({-3, 1, 0});
  other->transform().SetLocalEulerAngles({0, 0, 30});
  // Composes parent times local up to the root without looking at any cached matrix. It is a
  // std::function because a plain lambda cannot call itself by name.
  std::function<Mat4(const Transform&)> fresh = [&](const Transform& t) {
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? fresh(*t.parent()) * local : local;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and their order matters: once the middle hangs under the other
  // root, the last two changes must travel down two levels to reach the leaf.
  const Step steps[] = {
      {"move the top", [&] { top->transform().SetLocalPosition({2, 5, 1}); }},
      {"turn the middle", [&] { mid->transform().SetLocalEulerAngles({0, 0, 45}); }},
      {"scale the top", [&] { top->transform().SetLocalScale({2, 0.5f, 1}); }},
      {"place the leaf in world space", [&] { leaf->transform().SetPosition({7, -2, 0}); }},
      {"turn the leaf in world space", [&] { leaf->transform().SetRotation(Quat::Euler({0, 0, 10})); }},
      {"reparent the leaf, keeping its world place", [&] { leaf->transform().SetParent(&other->transform()); }},
      {"reparent the leaf, keeping its local values", [&] { leaf->transform().SetParent(&mid->transform(), false); }},
      {"reparent the middle to the scene root", [&] { mid->transform().SetParent(nullptr, false); }},
      {"put the middle under the other", [&] { mid->transform().SetParent(&other->transform(), false); }},
      {"turn the other", [&] { other->transform().SetLocalEulerAngles({0, 0, -60}); }},
      {"translate the other", [&] { other->transform().Translate({0.25f, 0, 0}); }},
  };
  // Compares bit for bit without a tolerance, so the cached matrix must come from the same
  // multiplications as the fresh one.
  auto same = [](const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        if (a.m[c][r] != b.m[c][r]) return false;
    return true;
  };
  for (const Step& step : steps) {
    // Reading every matrix first fills the caches. Without this, a change that fails to invalidate
    // one could go unnoticed, because the matrix would be computed for the first time afterwards.
    for (Object* o : {top, mid, leaf, other}) (void)o->transform().localToWorld();  // cached before the change
    step.change();
    for (Object* o : {top, mid, leaf, other}) {
      EXPECT_TRUE(same(o->transform().localToWorld(), fresh(o->transform()))) << step.what << ": " << o->name();
      Vec3 p = fresh(o->transform()).MultiplyPoint({1, 1, 0});
      EXPECT_EQ(o->transform().TransformPoint({1, 1, 0}), p) << step.what << ": " << o->name();
    }
  }
}

// A change made by a component during the update pass takes effect at once for the components
// still to come; the LateUpdate pass sees the scene as it is by then (order included).
TEST_F(LifecycleTest, ChangesMadeDuringAnUpdateTakeEffectForTheRestOfTheFrame) {
  // The actor logs its own Update before making the change, so entries caused by the change come
  // after "a:Update". The exchange empties act before calling it, so the change is made in one
  // frame only.
  struct Actor : Recorder {
    using Recorder::Recorder;
    std::function<void()> act;
    void Update() override {
      Recorder::Update();
      if (act) std::exchange(act, nullptr)();
    }
  };
  struct Setup {
    Object* holder;  // root of the target
    Object* target;  // carries the recorder "t"
    Object* parked;  // an inactive root
    Object* actor;
  };
  using Steps = std::vector<std::string>;
  // The two expected logs separate what the change does within its own frame from the state that
  // remains in the next. An empty before or settled function is skipped.
  struct Case {
    const char* what;
    bool targetFirst;                     // the target's root comes before the actor's
    std::function<void(Setup&)> before;   // run before the target's component is added
    std::function<void(Setup&)> settled;  // run after the first frame
    std::function<void(Setup&)> change;   // run by the actor's Update a frame later
    Steps frame;                         // the log of that frame
    Steps next;                          // and of the frame after it
  };
  // The recurring outcomes. In offNow the target is told OnDisable inside the actor's Update and
  // then gets neither its Update nor its LateUpdate in that frame.
  const Steps quiet = {"a:Update", "a:LateUpdate"};
  const Steps both = {"a:Update", "t:Update", "a:LateUpdate", "t:LateUpdate"};
  const Steps offNow = {"a:Update", "t:OnDisable", "a:LateUpdate"};
  // Activation shows the difference between the passes. A target that has already started misses
  // the Update pass under way but joins LateUpdate in the same frame. One that never started gets
  // Awake and OnEnable at once, then waits for its Start at the beginning of the next frame before
  // any per-frame hook. In the reordering case the running pass keeps its old order and LateUpdate
  // already uses the new one.
  const Case cases[] = {
      {"deactivate a later object", false, {}, {}, [](Setup& s) { s.target->SetActive(false); }, offNow, quiet},
      {"deactivate a later object's parent", false, {}, {}, [](Setup& s) { s.holder->SetActive(false); }, offNow, quiet},
      {"disable a later component", false, {}, {},
       [](Setup& s) { s.target->GetComponent<Recorder>()->SetEnabled(false); }, offNow, quiet},
      {"reparent a later object under an inactive one", false, {}, {},
       [](Setup& s) { s.target->transform().SetParent(&s.parked->transform()); }, offNow, quiet},
      // Destroy takes the object out of lookups: the pass already under way still updates it,
      // the LateUpdate pass no longer finds it.
      {"destroy a later object", false, {}, {}, [](Setup& s) { Destroy(s.target); },
       {"a:Update", "t:Update", "a:LateUpdate", "t:OnDisable", "t:OnDestroy"}, quiet},
      {"deactivate an earlier object", true, {}, {}, [](Setup& s) { s.target->SetActive(false); },
       {"t:Update", "a:Update", "t:OnDisable", "a:LateUpdate"}, quiet},
      {"activate a started object", false, {}, [](Setup& s) { s.holder->SetActive(false); },
       [](Setup& s) { s.holder->SetActive(true); }, {"a:Update", "t:OnEnable", "a:LateUpdate", "t:LateUpdate"}, both},
      {"activate a never-started object", false, [](Setup& s) { s.target->transform().SetParent(&s.parked->transform()); },
       {}, [](Setup& s) { s.target->transform().SetParent(&s.holder->transform()); },
       {"a:Update", "t:Awake", "t:OnEnable", "a:LateUpdate"},
       {"t:Start", "a:Update", "t:Update", "a:LateUpdate", "t:LateUpdate"}},
      {"move a later object before the actor", false, {}, {}, [](Setup& s) { s.holder->transform().SetAsFirstSibling(); },
       {"a:Update", "t:Update", "t:LateUpdate", "a:LateUpdate"},
       {"t:Update", "a:Update", "t:LateUpdate", "a:LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Setup s{};
    auto makeTarget = [&] {
      s.holder = Object::Create("holder");
      s.target = Object::Create("target", s.holder);
    };
    // Roots update in the order they were created, so this choice decides whether the target comes
    // before or after the actor.
    if (c.targetFirst) makeTarget();
    s.actor = Object::Create("actor");
    if (!c.targetFirst) makeTarget();
    s.parked = Object::Create("parked");
    s.parked->SetActive(false);
    // Must precede AddComponent below: a target parked under an inactive root takes its component
    // without waking it.
    if (c.before) c.before(s);
    s.target->AddComponent<Recorder>("t");
    auto* actor = s.actor->AddComponent<Actor>("a");
    world.StepFrames(1);
    // Runs between two frames, so the target has had its Start by now, and the hooks this causes
    // are flushed before the log is cleared.
    if (c.settled) c.settled(s);
    world.StepFrames(1);
    g_log.clear();
    // The captured case and setup both outlive the next frame, which is where the actor calls
    // this.
    actor->act = [&] { c.change(s); };
    world.StepFrames(1);
    EXPECT_EQ(g_log, c.frame);
    g_log.clear();
    world.StepFrames(1);
    EXPECT_EQ(g_log, c.next);
    // The target needs no entry of its own, as it goes with the holder or the parked root unless a
    // case destroyed it already. The Ref skips roots that no longer exist.
    for (Object* o : {s.holder, s.actor, s.parked})
      if (Ref<Object>(o)) DestroyImmediate(o);
    world.StepFrames(1);
    g_log.clear();
  }
}

// The frame loop leaves out a hook a class does not override; the hooks it does override run
// every frame, also after the component was disabled and enabled again or moved.
TEST_F(LifecycleTest, AClassWithOnlyOneHookGetsItEveryFrame) {
  struct LateOnly : Component {
    void LateUpdate() override { g_log.push_back("late"); }
  };
  struct EarlyOnly : Component {
    void Update() override { g_log.push_back("early"); }
  };
  Object* a = Object::Create("a");
  auto* late = a->AddComponent<LateOnly>();
  Object::Create("b", a)->AddComponent<EarlyOnly>();
  // The Update of the child b comes before the LateUpdate of its parent a, because the whole
  // update pass finishes before the late one starts.
  const std::vector<std::string> frame = {"early", "late"};
  for (int i = 0; i < 3; ++i) {
    g_log.clear();
    world.StepFrames(1);
    EXPECT_EQ(g_log, frame) << "frame " << i;
  }
  // Toggled with no frame in between, then moved under a new root; neither may lose the hook or
  // make it run twice in a frame.
  late->SetEnabled(false);
  late->SetEnabled(true);
  a->transform().SetParent(&Object::Create("c")->transform());
  g_log.clear();
  world.StepFrames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"early", "late", "early", "late"}));
}

// A class without a per-frame hook is found out in the first pass that reaches it; its
// components leave the cached list in that pass, so the frame after a thousand of them arrive
// the lists hold only the components that update.
TEST_F(LifecycleTest, ComponentsWithoutHooksLeaveTheCachedListsInThePassThatFindsOut) {
  struct Quiet : Component {};
  struct EarlyOnly : Component {
    void Update() override { g_log.push_back("early"); }
  };
  Object* root = Object::Create("root");
  root->AddComponent<EarlyOnly>();
  // A thousand objects whose class overrides no hook all enter the lists when they arrive, and one
  // frame has to be enough to drop them again.
  for (int i = 0; i < 1000; ++i) Object::Create("q", root)->AddComponent<Quiet>();
  g_log.clear();
  world.StepFrames(1);
  // The lists are read from the app's internals because a hook that does nothing leaves no trace
  // in the log. The bound of 10 is loose on purpose: it tells a handful from a thousand without
  // fixing the exact size.
  const App::Internals& in = App::Current().internals();
  EXPECT_LT(in.updateList->size(), 10u);
  EXPECT_LT(in.lateUpdateList->size(), 10u);
  world.StepFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"early", "early"}));
}

// Hiding and showing a branch: one without updating components (nothing, or a component whose
// class has no per-frame hook) leaves the update lists alone; one holding an updating component,
// itself or below, stops and resumes its updates; a sibling updates throughout.
TEST(LifecycleUpdates, HidingAndShowingABranchStopsAndResumesExactlyItsUpdates) {
  struct Quiet : Component {};
  struct Ticker : Component {
    explicit Ticker(std::string tag) : tag_(std::move(tag)) {}
    void Update() override { g_log.push_back(tag_); }
    std::string tag_;
  };
  enum class Holds { Nothing, Quiet, Ticker, TickerBelow };
  for (Holds holds : {Holds::Nothing, Holds::Quiet, Holds::Ticker, Holds::TickerBelow}) {
    // A new world per case keeps objects of the previous case out of the update lists, and the log
    // is cleared by hand since there is no fixture here.
    engine::testing::World w;
    g_log.clear();
    Object* root = Object::Create("root");
    root->AddComponent<Ticker>("sibling");
    Object* branch = Object::Create("branch", root);
    if (holds == Holds::Quiet) branch->AddComponent<Quiet>();
    if (holds == Holds::Ticker) branch->AddComponent<Ticker>("branch");
    if (holds == Holds::TickerBelow) Object::Create("leaf", branch)->AddComponent<Ticker>("branch");
    const bool ticks = holds == Holds::Ticker || holds == Holds::TickerBelow;
    // The sibling ticks first because its component sits on the root, ahead of the branch in
    // pre-order. In both ticking cases the tag is "branch", so the same list fits them.
    const std::vector<std::string> shown = ticks ? std::vector<std::string>{"sibling", "branch"} : std::vector<std::string>{"sibling"};
    const std::vector<std::string> hidden = {"sibling"};
    w.StepFrames(2);
    // The second round begins with the branch shown again, so its first check is what proves that
    // the updates resumed.
    for (int round = 0; round < 2; ++round) {
      g_log.clear();
      w.StepFrames(1);
      EXPECT_EQ(g_log, shown) << static_cast<int>(holds) << " round " << round;
      branch->SetActive(false);
      Object::Create("other");  // the lists are made again while the branch is hidden
      g_log.clear();
      w.StepFrames(1);
      EXPECT_EQ(g_log, hidden) << static_cast<int>(holds) << " round " << round;
      branch->SetActive(true);
    }
  }
}

// Whether an object is active in the hierarchy is kept on the object; after every kind of change
// it equals a fresh walk up its parents, for every object, also while callbacks run.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryActivationAndMove) {
  Object* a = Object::Create("a");
  Object* b = Object::Create("b", a);
  Object* c = Object::Create("c", b);
  Object* d = Object::Create("d");
  // The reference answer: an object is active only if its own flag and that of each ancestor is
  // on.
  auto fresh = [](const Object* o) {
    for (; o; o = o->parent())
      if (!o->activeSelf()) return false;
    return true;
  };
  std::vector<Object*> all = {a, b, c, d};
  // Looks at every object after any change, not only the one changed, and at each component, which
  // also needs its own enabled flag. It reads the list by reference, so an object created by a
  // later step is included from then on.
  auto check = [&](const std::string& what) {
    for (Object* o : all) {
      EXPECT_EQ(o->IsActiveInHierarchy(), fresh(o)) << what << ": " << o->name();
      for (Component* comp : o->components())
        EXPECT_EQ(comp->isActiveAndEnabled(), comp->enabled() && fresh(o)) << what << ": " << o->name();
    }
  };
  // A component that, while it is being disabled, activates the other tree: the flags are
  // already right inside the callback.
  struct Flipper : Component {
    // Checking both before and after activating the other tree shows that the flags are settled
    // when the callback begins and stay right after a nested change.
    Object* other = nullptr;
    std::function<void(const std::string&)> check;
    void OnDisable() override {
      if (check) check("inside OnDisable");
      if (other) other->SetActive(true);
      if (check) check("after the callback's activation");
    }
  };
  auto* flip = c->AddComponent<Flipper>();
  flip->check = check;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Each step starts from the state the previous one left. By the time the leaf's callback runs,
  // the middle hangs under d and the top under the leaf, so one SetActive turns one tree off while
  // the callback inside it turns the other on.
  const Step steps[] = {
      {"deactivate the top", [&] { a->SetActive(false); }},
      {"deactivate the middle while the top is off", [&] { b->SetActive(false); }},
      {"activate the top again", [&] { a->SetActive(true); }},
      {"create a child under an inactive object", [&] { all.push_back(Object::Create("e", b)); }},
      {"hide and show that bare leaf", [&] {
         all.back()->SetActive(false);
         check("bare leaf hidden");
         all.back()->SetActive(true);
       }},
      {"activate the middle", [&] { b->SetActive(true); }},
      {"deactivate the other root", [&] { d->SetActive(false); }},
      {"reparent the middle under the inactive root", [&] { b->transform().SetParent(&d->transform()); }},
      {"move the leaf to the scene root", [&] { c->transform().SetParent(nullptr); }},
      {"reparent the top under the leaf", [&] { a->transform().SetParent(&c->transform(), false); }},
      {"activate the other root", [&] { d->SetActive(true); }},
      {"deactivate the leaf, whose callback activates the other root",
       [&] {
         d->SetActive(false);
         flip->other = d;
         c->SetActive(false);
       }},
      {"keep the leaf across scenes", [&] { KeepAcrossScenes(c); }},
      {"activate the leaf in the persistent scene", [&] { c->SetActive(true); }},
      {"disable and enable a component", [&] {
         flip->SetEnabled(false);
         check("component disabled");
         flip->SetEnabled(true);
       }},
  };
  check("start");
  for (const Step& step : steps) {
    step.change();
    check(step.what);
  }
  // The checker refers to locals of this test, which no longer exist when the fixture's world is
  // destroyed. An OnDisable during that teardown must not call it.
  flip->check = nullptr;
  flip->other = nullptr;  // the other root may go first when the world is torn down
}

TEST_F(LifecycleTest, ScenesSwapAtEndOfFrameAndKeepPersistentRoots) {
  int built = 0;
  // The builder runs when the scene is swapped in, and the counter shows that one load runs it
  // once.
  world.app().RegisterScene("Town", [&] { ++built; Object::Create("townRoot"); });
  Object* keep = Object::Create("keep");
  KeepAcrossScenes(keep);
  Object::Create("old");
  // Only asks for the swap: the old object can still be found until the frame ends. After that the
  // object marked as kept and the newly built root remain.
  world.app().LoadScene("Town");
  EXPECT_NE(FindObject("old"), nullptr);
  world.StepFrames(1);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(FindObject("old"), nullptr);
  EXPECT_NE(FindObject("keep"), nullptr);
  EXPECT_NE(FindObject("townRoot"), nullptr);
}

}  // namespace

namespace {

// Throws from the one hook it is told to; every other hook records that it ran.
class Thrower : public Component {
 public:
  explicit Thrower(std::string hook) : hook_(std::move(hook)) {}
  void Awake() override { Run("Awake"); }
  void OnEnable() override { Run("OnEnable"); }
  void Start() override { Run("Start"); }
  void Update() override { Run("Update"); }
  void LateUpdate() override { Run("LateUpdate"); }
  void OnDisable() override { Run("OnDisable"); }
  void OnDestroy() override { Run("OnDestroy"); }
  void OnApplicationPause(bool) override { Run("OnApplicationPause"); }
  // The error log names the component with this string. Recorder does not override it and is
  // reported as "Component" in the delayed call test further down.
  std::string_view TypeName() const override { return "Thrower"; }

 private:
  void Run(const std::string& hook) {
    if (hook == hook_) throw std::runtime_error("boom in " + hook);
  }
  std::string hook_;
};

TEST_F(LifecycleTest, AThrowingHookIsLoggedWithItsPathAndTheFrameGoesOn) {
  // One pass per hook. The block below reaches all of them: adding gives Awake and OnEnable, two
  // frames give Start, Update and LateUpdate, then come pause, hiding and destruction.
  for (std::string hook : {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy",
                           "OnApplicationPause"}) {
    SCOPED_TRACE(hook);
    g_log.clear();
    LogCapture log;
    Object* parent = Object::Create("Town");
    Object* o = Object::Create("Mill", parent);
    Object* other = Object::Create("Bakery");
    EXPECT_NO_THROW({
      o->AddComponent<Thrower>(hook);
      other->AddComponent<Recorder>("next");
      world.StepFrames(2);
      world.app().Pause();
      world.app().Resume();
      o->SetActive(false);
      DestroyImmediate(parent);
    });
    // For Update the line reads "Update of Thrower on Town/Mill failed: boom in Update", so it
    // carries the hook, the type, the path from the root and the exception's text.
    EXPECT_TRUE(log.Contains(hook + " of Thrower on Town/Mill failed: boom in " + hook, LogLevel::Error))
        << (log.entries().empty() ? "" : log.entries().back().text);
    // The other component's hooks all ran, every frame.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "next:Update"), 2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "next:LateUpdate"), 2);
    // Stands outside Town, so destroying the parent left it alive; it must go before the next case
    // counts its entries.
    DestroyImmediate(other);
  }
}

// Throws from one teardown hook after freeing what it is told to.
class FreeingThrower : public Component {
 public:
  enum class Frees { Nothing, Itself, ItsObject };
  FreeingThrower(std::string hook, Frees frees) : hook_(std::move(hook)), frees_(frees) {}
  void OnDisable() override { Run("OnDisable"); }
  void OnDestroy() override { Run("OnDestroy"); }
  std::string_view TypeName() const override { return "FreeingThrower"; }

 private:
  void Run(const std::string& hook) {
    if (hook != hook_) return;
    // Everything needed later is copied to locals first, because either free below destroys this
    // component along with hook_ and frees_.
    const std::string message = "boom in " + hook;
    const Frees frees = frees_;
    Object* own = &object();
    if (frees == Frees::Itself) DestroyImmediate(this);
    if (frees == Frees::ItsObject) DestroyImmediate(own);
    throw std::runtime_error(message);  // nothing of this component is read past the free
  }
  std::string hook_;
  Frees frees_;
};

TEST_F(LifecycleTest, AHookThrowingInATeardownIsNamedUnlessItFreedItselfAndTheTeardownGoesOn) {
  using Frees = FreeingThrower::Frees;
  // The thrower logs nothing itself, so these lists show only what its neighbours were told.
  const std::vector<std::string> inOrder = {"before:OnDisable", "beside:OnDisable", "after:OnDisable",
                                            "before:OnDestroy", "beside:OnDestroy", "after:OnDestroy"};
  // Freeing the mill from its OnDisable tells its other component at once.
  const std::vector<std::string> millFirst = {"before:OnDisable", "beside:OnDisable", "beside:OnDestroy",
                                              "after:OnDisable",  "before:OnDestroy", "after:OnDestroy"};
  // The list is held by reference and points at one of the two above, which outlive the loop.
  struct Case {
    const char* hook;
    Frees frees;
    const char* source;
    const std::vector<std::string>& told;
  };
  // The source turns into "(destroyed)" whenever the component is gone before its exception is
  // caught, as no name or path can be read from it then. Freeing the mill changes the order only
  // in OnDisable; in the OnDestroy pass "beside" comes ahead of the thrower and has already had
  // both hooks.
  for (const Case& c : {Case{"OnDisable", Frees::Nothing, "FreeingThrower on Town/Mill", inOrder},
                        Case{"OnDisable", Frees::Itself, "(destroyed)", inOrder},
                        Case{"OnDisable", Frees::ItsObject, "(destroyed)", millFirst},
                        Case{"OnDestroy", Frees::Nothing, "FreeingThrower on Town/Mill", inOrder},
                        Case{"OnDestroy", Frees::Itself, "(destroyed)", inOrder},
                        Case{"OnDestroy", Frees::ItsObject, "(destroyed)", inOrder}}) {
    SCOPED_TRACE(std::string(c.hook) + " " + std::to_string(static_cast<int>(c.frees)));
    g_log.clear();
    LogCapture log;
    Object* town = Object::Create("Town");
    Object::Create("Well", town)->AddComponent<Recorder>("before");
    Object* mill = Object::Create("Mill", town);
    mill->AddComponent<Recorder>("beside");
    mill->AddComponent<FreeingThrower>(c.hook, c.frees);  // last, so a free of itself moves no one
    Object::Create("Bakery", town)->AddComponent<Recorder>("after");
    world.StepFrames(1);
    g_log.clear();
    EXPECT_NO_THROW(DestroyImmediate(town));
    EXPECT_TRUE(log.Contains(std::string(c.hook) + " of " + c.source + " failed: boom in " + c.hook, LogLevel::Error))
        << (log.entries().empty() ? "" : log.entries().back().text);
    EXPECT_EQ(g_log, c.told);
    // The exception must not cut the teardown short and leave a root behind in the scene.
    EXPECT_TRUE(world.app().activeScene().roots().empty());
  }
}

// Frees itself from one teardown hook.
class SelfFreer : public Component {
 public:
  explicit SelfFreer(std::string hook) : hook_(std::move(hook)) {}
  void OnDisable() override { Run("OnDisable"); }
  void OnDestroy() override { Run("OnDestroy"); }

 private:
  // The free is the last thing the hook does, since the component and its hook_ are gone
  // afterwards.
  void Run(const char* hook) {
    if (hook_ == hook) DestroyImmediate(this);
  }
  std::string hook_;
};

TEST_F(LifecycleTest, AComponentFreeingItselfInATeardownHookLeavesTheNextOnItsObjectBothHooks) {
  for (const char* hook : {"OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(hook);
    Object* town = Object::Create("Town");
    Object* mill = Object::Create("Mill", town);
    // Added first, so its removal shifts the components behind it. A walk that simply moved on to
    // the next index would skip "beside" and lose one of its hooks.
    mill->AddComponent<SelfFreer>(hook);
    mill->AddComponent<Recorder>("beside");
    mill->AddComponent<Recorder>("last");
    Object::Create("Bakery", town)->AddComponent<Recorder>("after");
    world.StepFrames(1);
    g_log.clear();
    DestroyImmediate(town);
    EXPECT_EQ(g_log, (std::vector<std::string>{"beside:OnDisable", "last:OnDisable", "after:OnDisable",
                                               "beside:OnDestroy", "last:OnDestroy", "after:OnDestroy"}));
    EXPECT_TRUE(world.app().activeScene().roots().empty());
  }
}

TEST_F(LifecycleTest, ThrowingDelayedCallsAndMessagesAreLoggedAndOthersStillRun) {
  LogCapture log;
  Object* o = Object::Create("Shop");
  Recorder* r = o->AddComponent<Recorder>();
  r->logUpdates = false;
  // Registers a callable directly on the component from outside, taking the raw std::any argument
  // instead of going through a member function.
  r->RegisterMessage("Refresh", [](const std::any&) { throw std::runtime_error("no stock"); });
  int later = 0;
  // The component passed last gives the log its context, "Component on Shop". The second call has
  // no owner, is due at the same time, and must run although the first one throws.
  world.app().CallLater(0.01f, [] { throw std::logic_error("late"); }, r);
  world.app().CallLater(0.01f, [&] { ++later; });
  EXPECT_NO_THROW(o->SendMessage("Refresh"));
  // Three frames, about 0.1 s, are well past the 0.01 s delay. The counter must still end at 1, as
  // a delayed call runs once.
  EXPECT_NO_THROW(world.StepFrames(3));
  EXPECT_TRUE(log.Contains("Refresh of Component on Shop failed: no stock", LogLevel::Error));
  EXPECT_TRUE(log.Contains("delayed call of Component on Shop failed: late", LogLevel::Error));
  EXPECT_EQ(later, 1);
}

}  // namespace

namespace {

// A clock that records the waits the frame loop asks for.
class WaitRecordingClock final : public Clock {
 public:
  double MonotonicSeconds() const override { return now_; }
  int64_t WallUtcMilliseconds() const override { return 0; }
  int LocalOffsetSeconds() const override { return 0; }
  // Jumps to the requested time instead of sleeping, so the test takes no real time, and does not
  // move backwards when that time has already passed.
  void SleepUntil(double t) override {
    ++waits;
    if (t > now_) now_ = t;
  }
  int waits = 0;

 private:
  double now_ = 0;
};

}  // namespace

TEST(FrameRate, ThePlatformDefaultRunsRealTimeFramesBackToBackAndStepsFastFramesAtThirty) {
  struct Case {
    int rate;
    double fastFrame;   // seconds a fast-mode frame advances
    bool realWaits;     // whether a real-time frame waits for its time
  };
  // A positive rate sets both the length of a fast frame and the pacing of real-time ones. With -1
  // and 0 fast frames fall back to 1/30 s and real-time frames are not held back.
  for (const Case& c : {Case{60, 1.0 / 60, true}, Case{30, 1.0 / 30, true}, Case{-1, 1.0 / 30, false},
                        Case{0, 1.0 / 30, false}}) {
    SCOPED_TRACE(c.rate);
    {
      // The inner block ends this world before the real-time app below is created, so the two do
      // not exist side by side.
      engine::testing::World world(30);
      world.app().SetTargetFrameRate(c.rate);
      const double before = Time::realtimeSinceStartupAsDouble();
      world.StepFrames(3);
      EXPECT_NEAR(Time::realtimeSinceStartupAsDouble() - before, 3 * c.fastFrame, 1e-9);
      world.Advance(1.0);  // whole frames of that length, then the rest
      EXPECT_NEAR(Time::realtimeSinceStartupAsDouble() - before, 3 * c.fastFrame + 1.0, 1e-9);
    }
    // The test keeps its own handle to the clock so it can read the number of waits after the app
    // has run its frames.
    auto clock = std::make_shared<WaitRecordingClock>();
    App app(clock, App::Mode::RealTime);
    app.SetTargetFrameRate(c.rate);
    app.Frame();
    app.Frame();
    // A paced app waits once in each of the two frames; an unpaced one must not ask for a wait at
    // all.
    EXPECT_EQ(clock->waits, c.realWaits ? 2 : 0);
  }
}
