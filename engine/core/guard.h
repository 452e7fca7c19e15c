// An error in one component stays in it. Hooks, messages, delayed calls and event handlers run
// through Guard: what they throw is logged with the object's path and the frame goes on.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/ref.h"

namespace engine {

class Object;
class Component;

// Logs "<what> on <path> failed: <message>" ("<what> failed: ..." without a source object).
// A source destroyed by the failing call is named "(destroyed)".
void ReportThrown(std::string_view what, std::exception_ptr error) noexcept;
void ReportThrown(std::string_view what, const Ref<Object>& source, std::exception_ptr error) noexcept;
void ReportThrown(std::string_view what, const Ref<Component>& source, std::exception_ptr error) noexcept;

// Runs fn; returns false when it threw (the error is logged, never rethrown).
template <class Source, class F>
bool Guard(std::string_view what, const Source& source, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    ReportThrown(what, source, std::current_exception());
    return false;
  }
}

template <class F>
bool Guard(std::string_view what, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    ReportThrown(what, std::current_exception());
    return false;
  }
}

}  // namespace engine
