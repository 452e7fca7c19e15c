// A fresh engine per test: a current App in fast mode on a TestClock, every reset hook run
// before and after, so tests never leak state into each other.
#pragma once

#include <memory>

#include "engine/core/app.h"
#include "engine/core/time.h"

namespace engine::testing {

class World {
 public:
  explicit World(int targetFrameRate = 30);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  App& app() { return *app_; }
  TestClock& clock() { return *clock_; }

  // Runs n frames, each advancing the clock by 1/targetFrameRate.
  void StepFrames(int n);
  // Runs frames until at least `seconds` of clock time passed (the last frame may be shorter).
  void Advance(double seconds);
  // Runs frames until pred() holds or maxFrames ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 10000);
  // Pauses the app, lets `seconds` of real time pass, resumes.
  void Background(double seconds) { app_->Background(seconds); }

 private:
  std::shared_ptr<TestClock> clock_;
  std::unique_ptr<App> app_;
};

}  // namespace engine::testing
