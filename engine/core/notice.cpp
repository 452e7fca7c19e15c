/*
 * Counts published names in one map shared by all callers and created on first use. That first use
 * also registers the reset hook that empties it.
 */
#include "engine/core/notice.h"

#include <map>

#include "engine/core/reset.h"

namespace engine {
namespace {
// std::less<> allows lookup by string_view without building a string.
std::map<std::string, int, std::less<>>& Counts() {
  static std::map<std::string, int, std::less<>> counts;
  static bool hooked = (AddResetHook([] { counts.clear(); }), true);
  (void)hooked;
  return counts;
}
}  // namespace

void Notices::Publish(std::string_view name) {
  auto& c = Counts();
  auto it = c.find(name);
  if (it == c.end()) c.emplace(std::string(name), 1);
  else ++it->second;
}

int Notices::Count(std::string_view name) {
  auto& c = Counts();
  auto it = c.find(name);
  return it == c.end() ? 0 : it->second;
}

void Notices::Clear() { Counts().clear(); }

}  // namespace engine
