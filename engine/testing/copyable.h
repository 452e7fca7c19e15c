// For tests: the registered component types a live copy cannot be made of (setter fields without
// a copy hook), each as "Name: field field"; empty when every type copies.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/component_registry.h"

namespace engine::testing {

inline std::vector<std::string> UncopyableTypes(const assets::ComponentRegistry& registry) {
  std::vector<std::string> out;
  for (const std::string& name : registry.typeNames()) {
    const assets::ComponentType* type = registry.Find(name);
    if (type->copyable()) continue;
    std::string line = name + ":";
    for (const auto& f : type->uncopiedFields()) line += " " + f;
    out.push_back(line);
  }
  return out;
}

}  // namespace engine::testing
