/*
 * Drives an App on a test clock, frame by frame, so that time moves only as the test asks.
 */
#include "engine/testing/world.h"

#include "engine/core/reset.h"

namespace engine::testing {

World::World(int targetFrameRate) : clock_(std::make_shared<TestClock>()) {
  RunResetHooks();
  app_ = std::make_unique<App>(clock_, App::Mode::Fast);
  app_->SetTargetFrameRate(targetFrameRate);
}

World::~World() {
  // The app goes first, so that the hooks reset shared state only after its teardown has finished
  // using it.
  app_.reset();
  RunResetHooks();
}

void World::StepFrames(int n) {
  for (int i = 0; i < n; ++i) app_->Frame();
}

void World::Advance(double seconds) {
  // At the platform default (0 or less) a fast frame is 1/30 s, as App::Frame steps it.
  const int rate = app_->targetFrameRate();
  double frame = 1.0 / (rate > 0 ? rate : 30);
  double target = clock_->MonotonicSeconds() + seconds;
  while (clock_->MonotonicSeconds() + frame <= target + 1e-9) app_->Frame();
  // At 30 frames a second, Advance(0.05) runs one whole frame and then one of about 0.0167 s. The
  // 1e-9 margins keep rounding from dropping a whole frame or adding a tiny one.
  double rest = target - clock_->MonotonicSeconds();
  if (rest > 1e-9) app_->Frame(rest);
}

// The predicate is tested before each frame, so one that already holds runs no frame.
bool World::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    app_->Frame();
  }
  return pred();
}

}  // namespace engine::testing
