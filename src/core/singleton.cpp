/*
 * Helpers the singleton templates share: readable type names for scene objects and one-time
 * registration of reset hooks.
 */
#include "src/core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace singleton_detail {

std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  std::free(raw);
  // Drop template arguments, then every enclosing namespace or class.
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // The order matters: with the arguments still there, a::B<c::D> would be cut to D> instead of B.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void HookReset(bool& hooked, void (*reset)()) {
  if (hooked) return;
  hooked = true;
  engine::AddResetHook(reset);
}

}  // namespace singleton_detail
