/*
 * Keeps handlers in a list and runs each through Guard, so one that throws does not stop the rest.
 * Handlers are removed by id or by key.
 */
#include "engine/world/world_event.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/object.h"

namespace engine::world {

int WorldEvent::Add(std::function<void()> fn) {
  handlers_.push_back({next_, {}, std::move(fn)});
  return next_++;
}

void WorldEvent::Add(const std::string& key, std::function<void()> fn) {
  // A replaced handler moves to the end of the order and gets a new id.
  Remove(key);
  handlers_.push_back({next_++, key, std::move(fn)});
}

void WorldEvent::Remove(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void WorldEvent::Remove(const std::string& key) {
  // Handlers added without a key store an empty one; without this test, removing "" would drop
  // them all.
  std::erase_if(handlers_, [&](const Handler& h) { return !h.key.empty() && h.key == key; });
}

void WorldEvent::Raise(const Object* source) const {
  // So a handler removed during a raise still runs this time, and one added waits for the next.
  auto copy = handlers_;  // a handler may add or remove handlers
  Ref<Object> from(const_cast<Object*>(source));
  for (auto& h : copy) {
    if (!h.fn) continue;
    std::string what = h.key.empty() ? std::string("world event handler") : "world event handler \"" + h.key + "\"";
    if (source) Guard(what, from, h.fn);
    else Guard(what, h.fn);
  }
}

}  // namespace engine::world
