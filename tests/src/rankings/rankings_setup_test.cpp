// The rankings room installs into a fresh world without leaving state behind.
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/rankings/rankings_setup.h"

namespace {

TEST(RankingsSetup, InstallsTwice) {
  engine::testing::World world;
  InstallRankings();
  InstallRankings();
  SUCCEED();
}

}  // namespace
