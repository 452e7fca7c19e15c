/*
 * Finds the sorting group an object draws in by walking up from the object through its parents;
 * disabled groups and those on inactive objects are passed over.
 */
#include "engine/world/sorting_group.h"

namespace engine::world {

SortingGroup* SortingGroup::Of(const Object& o) {
  if (!any()) return nullptr;
  for (const Object* at = &o; at; at = at->parent())
    if (SortingGroup* g = at->GetComponent<SortingGroup>(); g && g->enabled() && at->activeInHierarchy()) return g;
  return nullptr;
}

// Starts at the parent, because Of on the group's own object could return this same group.
SortingGroup* SortingGroup::outer() const {
  const Object* up = object().parent();
  return up ? Of(*up) : nullptr;
}

std::string SortingGroup::Describe() const { return "sorting group order=" + std::to_string(sortingOrder); }

}  // namespace engine::world
