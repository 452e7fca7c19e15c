/*
 * Builds the shared debug switches on demand and stamps the start of timing sections.
 */
#include "src/core/utilities.h"

#include <memory>

#include "engine/core/app.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"

DebugSetting& DebugSetting::Instance() {
  static std::unique_ptr<DebugSetting> instance;
  // Registered once; after a reset the next call builds fresh default switches.
  static bool hooked = (engine::AddResetHook([] { instance.reset(); }), true);
  (void)hooked;
  if (!instance) instance = std::make_unique<DebugSetting>();
  return *instance;
}

void IntervalTime::Start() {
  // Without a current app the start is 0.
  startTime = engine::App::HasCurrent() ? engine::Time::realtimeSinceStartupAsDouble() : 0.0;
}
