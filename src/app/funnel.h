// The start-up funnel log: numbered steps with an action word, posted while the version file's
// switch allows it and before the game login. Records are kept for the platform sender, which
// belongs to the platform room (installed with SetPoster), and published as "Funnel.<step>.<action>".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

struct FunnelRecord {
  int step = 0;
  std::string action;
};

class Funnel {
 public:
  static void Post(int step, const std::string& action);
  static void SetEnabled(bool enabled);
  static void SetLoggedIn(bool loggedIn);
  static const std::vector<FunnelRecord>& Posted();
  // The sender each recorded step is handed to (none until the platform room installs one).
  static void SetPoster(std::function<void(int step, const std::string& action)> poster);
};

}  // namespace app
