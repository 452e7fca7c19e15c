// Names the game publishes as they happen (event bus broadcasts, flow states). The console's
// `until EVENT` waits on them; tests read them.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Notices {
 public:
  static void Publish(std::string_view name);
  // How many times the name was published since the last reset.
  static int Count(std::string_view name);
  static void Clear();
};

}  // namespace engine
