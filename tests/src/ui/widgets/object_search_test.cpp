/*
 * Small object trees are built in a test world, and the widget helpers are checked on what they
 * return or leave behind. The searches share one fixture tree, while the child switching, grid
 * resizing, delegate and loader tests set up their own objects. Several tests call a helper
 * repeatedly on the same objects, so the expected value of a later step depends on the state the
 * earlier steps left, and the calls cannot be reordered freely.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/testing/world.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/resource_loader.h"
#include "src/core/script_host.h"
#include "src/ui/widgets/child_util.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/widgets/widget_components.h"

namespace {

using engine::Object;
using testing::ElementsAre;

Object* Child(Object* parent, const std::string& name) { return Object::Create(name, parent); }

std::vector<std::string> Names(const std::vector<engine::Transform*>& list) {
  std::vector<std::string> out;
  for (auto* t : list) out.push_back(t->object().name());
  return out;
}

// The two children named "A" are what the name searches turn on, so adding, removing or reordering
// objects here changes the expected results. The world is a member and therefore exists before
// SetUp creates objects in it.
class SearchTest : public ::testing::Test {
 protected:
  // root(Label) / A(no label) / B(Label) ; root / A (second, Label) / C
  void SetUp() override {
    root = Object::Create("root");
    rootLabel = root->AddComponent<engine::ui::Label>();
    Object* a1 = Child(root, "A");
    inner = Child(a1, "B")->AddComponent<engine::ui::Label>();
    Object* a2 = Child(root, "A");
    second = a2->AddComponent<engine::ui::Label>();
    Child(a2, "C");
  }
  engine::testing::World world;
  Object* root = nullptr;
  engine::ui::Label *rootLabel = nullptr, *inner = nullptr, *second = nullptr;
};

TEST_F(SearchTest, FindComponentByNameSkipsSameNamedObjectsWithoutOne) {
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(root), rootLabel);
  // The first "A" has no label and its child "B" is not named "A": the second "A" answers.
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(root, "A"), second);
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(root, "B"), inner);
  // "C" exists but carries no label; the label on its parent is not taken instead.
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(root, "C"), nullptr);
  EXPECT_EQ(Utility::FindComponent<engine::ui::Label>(nullptr), nullptr);
}

TEST_F(SearchTest, FindAllAndGetAllDifferOnMissingRoots) {
  // The order is depth first: "B" under the first "A" comes before the second "A". A
  // level-by-level walk would give rootLabel, second, inner.
  EXPECT_THAT(Utility::FindAllComponent<engine::ui::Label>(root), ElementsAre(rootLabel, inner, second));
  EXPECT_THAT(Utility::FindAllComponent<engine::ui::Label>(root, "A"), ElementsAre(second));
  // For a null root this search gives an empty list, whereas GetAllComponents gives no value at
  // all, so its callers must test the optional before using it.
  EXPECT_TRUE(Utility::FindAllComponent<engine::ui::Label>(nullptr).empty());
  EXPECT_FALSE(GameObjectExtends::GetAllComponents<engine::ui::Label>(nullptr).has_value());
  // Passing false keeps the search on the root object itself, leaving out the two labels below it.
  auto own = GameObjectExtends::GetAllComponents<engine::ui::Label>(root, false);
  ASSERT_TRUE(own.has_value());
  EXPECT_THAT(*own, ElementsAre(rootLabel));
}

TEST_F(SearchTest, FindGameObjectAndPaths) {
  // Both candidate parents are named "A", so the parent is identified by its label instead of its
  // name.
  EXPECT_EQ(Utility::FindGameObject(root, "C")->parent()->GetComponent<engine::ui::Label>(), second);
  // An empty name finds nothing; it does not stand for the root.
  EXPECT_EQ(Utility::FindGameObject(root, ""), nullptr);
  engine::Object* c = Utility::FindGameObject(root, "C");
  // Names run from the topmost object down, each followed by a slash, and the second argument is
  // appended as it is. An empty one therefore leaves the trailing slash, and a null transform
  // leaves just that argument.
  EXPECT_EQ(Utility::GetPath(&c->transform(), ""), "root/A/C/");
  EXPECT_EQ(Utility::GetPath(&c->transform(), "x"), "root/A/C/x");
  EXPECT_EQ(Utility::GetPath(nullptr, "x"), "x");
}

TEST(ChildUtilTest, RadioSwitchAndFlip) {
  engine::testing::World world;
  Object* go = Object::Create("go");
  for (const char* n : {"a", "b", "c"}) Child(go, n);
  // One digit per child in child order, so "010" means that only "b" is active.
  auto states = [&] {
    std::string s;
    for (auto& c : go->children()) s += c->activeSelf() ? '1' : '0';
    return s;
  };
  // The named child gets the flag and its siblings get the opposite, so passing false for "b"
  // switches "a" and "c" on.
  ChildUtil::SetActiveOneChildren(go, true, "b");
  EXPECT_EQ(states(), "010");
  ChildUtil::SetActiveOneChildren(go, false, "b");
  EXPECT_EQ(states(), "101");
  ChildUtil::SetActiveChildren(go, false);
  EXPECT_EQ(states(), "000");
  // With a name, the siblings are left as they were: "a" and "b" stay off from the call before. A
  // name that matches no child changes nothing.
  ChildUtil::SetActiveChildren(go, true, "c");
  EXPECT_EQ(states(), "001");
  ChildUtil::SetActiveChildren(go, true, "missing");
  EXPECT_EQ(states(), "001");

  // The flag sets the sign of x from its magnitude and does not toggle it: -2 with flip stays -2,
  // and -2 without flip becomes 2. Repeating a call is therefore harmless, and y and z keep their
  // values.
  struct Case {
    float x;
    bool flip;
    float want;
  } cases[] = {{-2, false, 2}, {2, true, -2}, {-2, true, -2}, {3, false, 3}};
  for (const Case& c : cases) {
    go->transform().SetLocalScale({c.x, 5, 1});
    ChildUtil::FlipMe(go, c.flip, true);
    EXPECT_EQ(go->transform().localScale(), (engine::Vec3{c.want, 5, 1})) << c.x << " " << c.flip;
  }
}

TEST(ResizeByTemplateTest, HidesSurplusFromTheFrontAndReusesItBeforeCopying) {
  engine::testing::World world;
  WidgetComponentRegistry();
  auto cell = engine::assets::Template::Parse(R"({"name": "Cell", "components": [{"type": "Sprite"}]})", "Cell");
  ASSERT_TRUE(cell);
  Object* go = Object::Create("Grid");
  auto* grid = go->AddComponent<engine::ui::Grid>();
  grid->sorting = engine::ui::Grid::Sorting::Alphabetic;
  // Created in reverse, so the expected order can come only from the alphabetic sorting, not from
  // the order of creation.
  for (const char* n : {"e", "d", "c", "b", "a"}) Child(go, n);

  // Five children for three places: 5 - 3 = 2 are hidden, "a" and "b" at the front of the sorted
  // order. They stay in the grid as inactive children.
  auto active = Utility::ResizeByTemplate(grid, **cell, 3);
  ASSERT_TRUE(active.has_value());
  EXPECT_THAT(Names(*active), ElementsAre("c", "d", "e"));
  EXPECT_FALSE(go->Find("a")->activeSelf());
  EXPECT_FALSE(go->Find("b")->activeSelf());

  active = Utility::ResizeByTemplate(grid, **cell, 5);
  EXPECT_THAT(Names(*active), ElementsAre("a", "b", "c", "d", "e"));
  // Still five children: the two hidden ones were switched on again and no copy was made.
  EXPECT_EQ(go->children().size(), 5u);

  // Zero is a valid size, giving an empty list that has a value, unlike the null grid at the end,
  // which gives none.
  active = Utility::ResizeByTemplate(grid, **cell, 0);
  EXPECT_TRUE(active->empty());
  for (auto& c : go->children()) EXPECT_FALSE(c->activeSelf());

  // All five hidden children are used first, then 7 - 5 = 2 copies are made. The last entry
  // returned is a copy, active and named after the template.
  active = Utility::ResizeByTemplate(grid, **cell, 7);
  EXPECT_EQ(active->size(), 7u);
  EXPECT_EQ(go->children().size(), 7u);
  EXPECT_EQ(active->back()->object().name(), "Cell");
  EXPECT_TRUE(active->back()->object().activeSelf());

  EXPECT_FALSE(Utility::ResizeByTemplate(nullptr, **cell, 2).has_value());
}

}  // namespace

namespace {

// Both methods have the same signature, so delegates bound to them can differ just by method or by
// target.
struct Listener {
  void OnA(int) {}
  void OnB(int) {}
};

TEST(ContainDelegateTest, MatchesTargetAndMethodOnly) {
  Listener one, two;
  // The source holds a single delegate. The first case binds an equal one afresh, so a match must
  // come from comparing target and method, not from being the same delegate object.
  MulticastDelegate<int> source;
  source.Add(Delegate<int>::Bind(&one, &Listener::OnA));
  struct Case {
    const char* what;
    const MulticastDelegate<int>* source;
    Delegate<int> me;
    bool want;
  } cases[] = {
      {"same target and method", &source, Delegate<int>::Bind(&one, &Listener::OnA), true},
      {"other method", &source, Delegate<int>::Bind(&one, &Listener::OnB), false},
      {"other target", &source, Delegate<int>::Bind(&two, &Listener::OnA), false},
      {"no source", nullptr, Delegate<int>::Bind(&one, &Listener::OnA), false},
      {"no callback", &source, Delegate<int>(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utility::ContainDelegate(c.source, c.me), c.want) << c.what;
}

}  // namespace

namespace release_test {

// Finishes within Init itself, so no frames have to be run before the loader has its result. The
// base Init comes first, then OnFinish with a non-null value.
class FinishedLoader : public KavelEngine::KAbstractResourceLoader {
 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override {
    KAbstractResourceLoader::Init(url, args);
    OnFinish(std::make_shared<int>(1));
  }
};

// Counts the garbage collections asked for; the other calls give fixed answers and run no script.
class CountingHost : public ScriptHost {
 public:
  int collections = 0;
  Env NewEnv() override { return 1; }
  void SetObject(Env, const std::string&, const void*) override {}
  bool DoFile(const std::string&, Env) override { return true; }
  bool HasFunction(Env, const std::string&) override { return false; }
  bool Call(Env, const std::string&) override { return true; }
  void Release(Env) override {}
  void CollectGarbage() override { ++collections; }
};

// A loader its last user released waits for the next disposal pass; freeing what nothing holds
// disposes it at once, after a full script collection, and leaves held loaders alone.
TEST(ReleaseAimlesslyTest, CollectsScriptsAndDisposesReleasedLoadersAtOnce) {
  engine::testing::World world;
  CountingHost host;
  ScriptHost::Install(&host);
  using KavelEngine::KAbstractResourceLoader;
  auto held = KAbstractResourceLoader::AutoNew<FinishedLoader>("held/a.ab");
  KAbstractResourceLoader::AutoNew<FinishedLoader>("released/b.ab")->Release();
  // Release alone does not remove a loader: the one with no user left is still counted beside the
  // held one.
  ASSERT_EQ(KAbstractResourceLoader::GetCount<FinishedLoader>(), 2);
  Utility::UnloadOperation op = Utility::ReleaseAimlessly();
  EXPECT_TRUE(op.isDone);
  EXPECT_EQ(op.disposedLoaders, 1);
  EXPECT_EQ(host.collections, 1);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<FinishedLoader>(), 1);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<FinishedLoader>("held/a.ab"), 1);
  held->Release();
  // The installed host is a local, so it is uninstalled before it goes out of scope. Doing so here
  // also lets the next call run without a host, when the loader just released is the one left to
  // dispose.
  ScriptHost::Uninstall(&host);
  EXPECT_EQ(Utility::ReleaseAimlessly().disposedLoaders, 1) << "no script host: the loaders still go";
}

}  // namespace release_test
