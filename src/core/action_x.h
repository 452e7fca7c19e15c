// Calls of optional callbacks: nothing happens when the callback is not set. Errors the callback
// raises reach the caller.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "src/core/values.h"

// The completion callback of the window manager's loading: the loaded data and an error text.
using KCallback = std::function<void(const Values& data, const std::string& err)>;

class ActionX {
 public:
  template <class F, class... A>
  static void InvokeRobustly(const F& callback, A&&... args) {
    if (callback) callback(std::forward<A>(args)...);
  }
};
