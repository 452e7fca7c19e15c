/*
 * Keeps a table of factories by handler name and builds the handlers from it. Provide must run
 * before RegistHandlers, which looks up the factories at that moment. Unregistering ends the
 * subscriptions but keeps the objects.
 */
#include "src/core/cs_event_handlers_register.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace {
std::map<std::string, CSEventHandlersRegister::Factory, std::less<>>& Factories() {
  // Built on first use, so Provide also works during static initialization.
  static std::map<std::string, CSEventHandlersRegister::Factory, std::less<>> factories;
  return factories;
}
}  // namespace

void CSEventHandlersRegister::Provide(std::string_view handlerName, Factory factory) {
  if (std::find(kHandlerOrder.begin(), kHandlerOrder.end(), handlerName) == kHandlerOrder.end())
    throw std::invalid_argument("CSEventHandlersRegister: \"" + std::string(handlerName) + "\" is not a feature handler");
  // Factories are code, not state: they stay across test resets.
  Factories()[std::string(handlerName)] = std::move(factory);
}

void CSEventHandlersRegister::RegistHandlers() {
  for (std::string_view name : kHandlerOrder) {
    auto it = Factories().find(name);
    if (it == Factories().end() || !it->second) {
      engine::Log::Error("CSEventHandlersRegister: no factory provided for " + std::string(name));
      continue;
    }
    // Appends without clearing, so a second call would create a second set.
    handlers_.push_back(it->second());
  }
}

void CSEventHandlersRegister::UnregisterHandlers() {
  for (auto& h : handlers_) h->Unregister();
}
