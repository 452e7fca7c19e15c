// Asset names that this room builds into template paths (effect and skeleton names) must be
// plain names: letters, digits and underscores only, so a table or template value can never
// reach outside its folder.
#pragma once

#include <string_view>

namespace FxNames {
inline bool IsSafe(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}
}  // namespace FxNames
