/*
 * Checks the life of a per-class singleton component: Instance() adopts one already in the scene
 * or creates a named object, and gives null after that object is destroyed. Each test builds its
 * own World, which starts the state afresh.
 */
#include "src/config/kavel_single_instance.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace {

class Manager : public Kavel::KavelSingleInstance<Manager> {
 public:
  std::string_view TypeName() const override { return "Manager"; }
};

// Shares the template but not the instance, since each class has its own.
class Other : public Kavel::KavelSingleInstance<Other> {};

TEST(KavelSingleInstance, CreatesOnceNamedAndKeptAcrossScenes) {
  engine::testing::World world;
  Manager* m = Manager::Instance();
  ASSERT_TRUE(m);
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(m->object().name(), "[singleton] Manager");
  EXPECT_EQ(engine::App::Current().persistentScene().Find("[singleton] Manager"), &m->object());
  EXPECT_NE(static_cast<void*>(Other::Instance()), static_cast<void*>(m));
}

TEST(KavelSingleInstance, TakesAnExistingComponentFromTheScene) {
  engine::testing::World world;
  engine::Object* root = engine::Object::Create("Root");
  engine::Object* child = engine::Object::Create("Child");
  // The component sits below the root object, so the search has to go into children.
  child->transform().SetParent(&root->transform());
  Manager* placed = child->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), placed);
  EXPECT_FALSE(engine::App::Current().persistentScene().Find("[singleton] Manager"));
}

TEST(KavelSingleInstance, AnswersNothingOnceDestroyed) {
  engine::testing::World world;
  Manager* m = Manager::Instance();
  engine::DestroyImmediate(&m->object());
  EXPECT_TRUE(Manager::IsQuitting());
  EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(KavelSingleInstance, AFreshAppStartsOver) {
  engine::testing::World world;
  // The test before may have left the quitting flag set; a new World must clear it.
  EXPECT_FALSE(Manager::IsQuitting());
  EXPECT_TRUE(Manager::Instance());
}

}  // namespace
