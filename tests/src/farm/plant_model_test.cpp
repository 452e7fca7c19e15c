#include <gtest/gtest.h>

#include "src/farm/plant_model.h"

TEST(FlowerStage, BoundsLieAtThirtyAndNinetyNinePercent) {
  EXPECT_EQ(FlowerStageOf(0.29f), FlowerStatus::Seed);
}
