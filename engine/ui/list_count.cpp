/*
 * Finds the count component on an object, or adds one, and overwrites its count and entries.
 */
#include "engine/ui/list_count.h"

#include <utility>

namespace engine::ui {

ListCount& ListCount::Set(Object& list, int count, std::vector<Ref<Object>> entries) {
  ListCount* c = list.GetComponent<ListCount>();
  if (!c) c = list.AddComponent<ListCount>();
  c->count = count;
  c->entries = std::move(entries);
  return *c;
}

}  // namespace engine::ui
