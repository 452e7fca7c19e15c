#include "src/config/row_registry.h"

#include "src/config/rows/registry_chunks.h"

namespace Bellmeadow::Config {

const std::vector<RowClass>& RowClasses() {
  static const std::vector<RowClass> classes = [] {
    std::vector<RowClass> all;
    AddAllRowClasses(all);
    return all;
  }();
  return classes;
}

const RowClass* FindRowClass(std::string_view name) {
  for (const RowClass& c : RowClasses()) {
    if (c.fullName == name) return &c;
    if (std::string_view(c.fullName).substr(kNamespacePrefix.size()) == name) return &c;
  }
  return nullptr;
}

}  // namespace Bellmeadow::Config
