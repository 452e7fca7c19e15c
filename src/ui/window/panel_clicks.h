// Binding a window's buttons to its own actions: the action gets the window (and, if it takes
// it, the pressed object) and does not run once the window is gone. A missing button binds
// nothing; binding again replaces the earlier action.
#pragma once

#include <type_traits>

#include "engine/core/object.h"
#include "engine/ui/event_listener.h"

template <class W, class F>
void OnClick(W* self, engine::Object* button, F f) {
  if (!button) return;
  engine::Ref<W> ref(self);
  engine::ui::EventListener::Get(button)->onClick.Set([ref, f](engine::Object* go) {
    W* p = ref.get();
    if (!p) return;
    if constexpr (std::is_invocable_v<F, W*, engine::Object*>) f(p, go);
    else f(p);
  });
}
