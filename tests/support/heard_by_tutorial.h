// What the features report to the tutorial while a recorder lives: each event's name with its
// first argument when that is an int (an item id, a count), in order. The recorder stands in for
// the tutorial's listener and takes it away again when it goes.
#pragma once

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "src/core/guide_hooks.h"

namespace test_support {

class HeardByTutorial {
 public:
  using Event = std::pair<std::string, int>;
  HeardByTutorial() {
    GuideHooks::Get().msgEvent = [this](const std::string& e, const Values& args) {
      const int* n = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
      events.emplace_back(e, n ? *n : 0);
    };
  }
  ~HeardByTutorial() { GuideHooks::Get().msgEvent = nullptr; }
  HeardByTutorial(const HeardByTutorial&) = delete;
  HeardByTutorial& operator=(const HeardByTutorial&) = delete;
  // The events whose name starts with prefix ("Thing.Drag." for every drag event).
  std::vector<Event> Starting(const std::string& prefix) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.first.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  std::vector<Event> events;
};

}  // namespace test_support
