/*
 * Each call wraps its task in a waiting routine and starts that on the singleton.
 */
#include "src/core/defer.h"

namespace {
// Parameters are taken by value because the routine's frame must own them after the caller has
// returned.
engine::Routine AfterFrames(int frameCount, std::function<void()> task) {
  for (int counter = 0; counter < frameCount; ++counter) co_await engine::NextFrame();
  task();
}

engine::Routine AfterSeconds(float seconds, std::function<void()> task) {
  co_await engine::Seconds(seconds);
  task();
}
}  // namespace

void Defer::Frames(int frameCount, std::function<void()> task) {
  Instance()->StartRoutine(AfterFrames(frameCount, std::move(task)));
}

void Defer::Seconds(float seconds, std::function<void()> task) {
  Instance()->StartRoutine(AfterSeconds(seconds, std::move(task)));
}
