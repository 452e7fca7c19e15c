// Calls put off by frames or seconds, run by routines on a singleton that survives scene loads.
// They cannot be cancelled and outlive whatever scheduled them: a task that touches an object
// checks that it still exists.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "src/core/singleton.h"

class Defer : public SingleInstance<Defer> {
 public:
  // 0 or less runs the task before returning; n runs it in the n-th following frame.
  static void Frames(int frameCount, std::function<void()> task);
  // After that many seconds of game time; never inside the call, even for 0.
  static void Seconds(float seconds, std::function<void()> task);
  // Resumes a routine after the current frame.
  static engine::WaitAwaiter EndOfFrame() { return engine::EndOfFrame(); }

  std::string_view TypeName() const override { return "Defer"; }
};
