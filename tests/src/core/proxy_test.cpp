/*
 * Checks that a proxy class keeps two lasting objects, one per GameMode, and that its accessors
 * pick the right one. The fixture installs a mode source that reads its own field shown, so a test
 * switches the mode by assigning that field. Automatic follows the field on each call, while Same
 * goes by the mode passed to it.
 */
#include "src/core/proxy.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace {

class ItemsProxy : public Proxy<ItemsProxy> {
 public:
  // Records mode() while the object is still being built, for comparison with the mode read later.
  ItemsProxy() : modeSeenByConstructor(mode()) {}
  GameMode modeSeenByConstructor;
};
class PlantsProxy : public Proxy<PlantsProxy> {};

struct ProxyTest : ::testing::Test {
  engine::testing::World world;
  GameMode shown = GameMode::Self;
  // Captures the fixture and not the value, so assigning shown later takes effect without another
  // Set.
  void SetUp() override { GameModeSource::Set([this] { return shown; }); }
};

TEST_F(ProxyTest, InstanceAndNeighborAreTwoStableObjects) {
  ItemsProxy& own = ItemsProxy::Instance();
  ItemsProxy& visited = ItemsProxy::Neighbor();
  EXPECT_NE(&own, &visited);
  EXPECT_EQ(&own, &ItemsProxy::Instance());
  EXPECT_EQ(&visited, &ItemsProxy::Neighbor());
  EXPECT_EQ(own.mode(), GameMode::Self);
  EXPECT_EQ(visited.mode(), GameMode::Other);
  // The mode is set after construction.
  EXPECT_EQ(visited.modeSeenByConstructor, GameMode::Self);
}

TEST_F(ProxyTest, PairsByMode) {
  struct Case {
    GameMode shown;
    GameMode same;
    bool automaticIsOwn;
    bool sameIsOwn;
  };
  // In the second row Self is shown but Other is passed: Automatic gives Instance and Same gives
  // Neighbor.
  const Case cases[] = {
      {GameMode::Self, GameMode::Self, true, true},
      {GameMode::Self, GameMode::Other, true, false},
      {GameMode::Other, GameMode::Self, false, true},
      {GameMode::Other, GameMode::Other, false, false},
  };
  for (const Case& c : cases) {
    shown = c.shown;
    EXPECT_EQ(&ItemsProxy::Automatic(), c.automaticIsOwn ? &ItemsProxy::Instance() : &ItemsProxy::Neighbor());
    EXPECT_EQ(&PlantsProxy::Same(c.same), c.sameIsOwn ? &PlantsProxy::Instance() : &PlantsProxy::Neighbor());
  }
}

TEST_F(ProxyTest, AutomaticFollowsAModeSwitch) {
  ItemsProxy& before = ItemsProxy::Automatic();
  shown = GameMode::Other;
  EXPECT_EQ(&ItemsProxy::Automatic(), &ItemsProxy::Neighbor());
  shown = GameMode::Self;
  EXPECT_EQ(&ItemsProxy::Automatic(), &before);
}

TEST_F(ProxyTest, IndexerAnswersNothing) { EXPECT_FALSE(ItemsProxy::Instance()["anything"].has_value()); }

}  // namespace
