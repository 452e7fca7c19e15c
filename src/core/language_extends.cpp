/*
 * Maps the language index from an installed callback to a sprite name suffix; the callback runs on
 * each lookup, so a language change shows at the next call.
 */
#include "src/core/language_extends.h"

#include "engine/core/reset.h"

namespace {
std::function<int()>& LanguageSource() {
  static std::function<int()> source;
  // Hooked once, at first access; after a reset names stay unsuffixed until a source is installed
  // again.
  static bool hooked = (engine::AddResetHook([] { source = nullptr; }), true);
  (void)hooked;
  return source;
}
}  // namespace

void LanguageExtends::SetLanguageSource(std::function<int()> languageIndex) { LanguageSource() = std::move(languageIndex); }

std::string LanguageExtends::AutoLanguageSpriteName(std::string_view spriteName) {
  std::string name(spriteName);
  switch (LanguageSource() ? LanguageSource()() : 1) {
    case 2: return name + "_de";
    case 3: return name + "_fr";
    case 4: return name + "_es";
    case 5: return name + "_pt";
    default: return name;
  }
}
