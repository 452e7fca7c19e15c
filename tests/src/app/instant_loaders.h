// Launch loaders that finish at once, for tests whose shipped tree holds no tables or templates.
#pragma once

#include <functional>
#include <string>

#include "src/app/flows.h"

namespace app::testing {

// The window-template count the instant loaders report and then count off one by one.
inline constexpr int kInstantWindowTemplates = 45;

inline InitResourceFlow::Loaders InstantLoaders() {
  return {
      [](std::function<void()> done) { done(); },
      [](const std::string&, std::function<void(bool)> done) { done(true); },
      [] { return kInstantWindowTemplates; },
      [](std::function<void()> one) {
        for (int i = 0; i < kInstantWindowTemplates; ++i) one();
      },
  };
}

}  // namespace app::testing
