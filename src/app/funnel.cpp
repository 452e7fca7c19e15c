/*
 * Keeps the start-up log in one shared state that every method reaches through State. A step is
 * dropped while logging is off or after login; otherwise it is recorded, published as a notice and
 * handed to the poster, if one is set.
 */
#include "src/app/funnel.h"

#include "engine/core/notice.h"
#include "engine/core/reset.h"

namespace app {
namespace {
struct FunnelState {
  bool enabled = true;
  bool loggedIn = false;
  std::vector<FunnelRecord> posted;
  std::function<void(int, const std::string&)> poster;
};
FunnelState& State() {
  static FunnelState state;
  // Registers the reset hook once, on first use; a reset also drops the installed poster.
  static bool hooked = [] {
    engine::AddResetHook([] { state = FunnelState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}
}  // namespace

void Funnel::Post(int step, const std::string& action) {
  auto& s = State();
  if (!s.enabled || s.loggedIn) return;
  s.posted.push_back({step, action});
  engine::Notices::Publish("Funnel." + std::to_string(step) + "." + action);
  if (s.poster) s.poster(step, action);
}
void Funnel::SetEnabled(bool enabled) { State().enabled = enabled; }
void Funnel::SetLoggedIn(bool loggedIn) { State().loggedIn = loggedIn; }
const std::vector<FunnelRecord>& Funnel::Posted() { return State().posted; }
void Funnel::SetPoster(std::function<void(int, const std::string&)> poster) { State().poster = std::move(poster); }

}  // namespace app
