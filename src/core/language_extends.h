// Picks the translated variant of a sprite that carries text: the sprite name plus the suffix of
// the current game language.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class LanguageExtends {
 public:
  // The settings holder installs the reader of the player's language index (1 English,
  // 2 German, 3 French, 4 Spanish, 5 Portuguese); without one the language is English.
  static void SetLanguageSource(std::function<int()> languageIndex);

  // French "_fr", German "_de", Portuguese "_pt", Spanish "_es"; English and anything else: none.
  static std::string AutoLanguageSpriteName(std::string_view spriteName);
};
