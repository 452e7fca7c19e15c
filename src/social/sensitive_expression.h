// The banned-word test of texts the player types: the general list (Bm_game_banedtextConfig)
// for free text, the name list (Bm_game_banedtext_nameConfig) for names. The lists are read on
// first use; words are kept as the tables give them.
#pragma once

#include <string>
#include <vector>

#include "src/core/singleton.h"

class SensitiveExpression : public SingletonProvider<SensitiveExpression> {
 public:
  SensitiveExpression();
  // Whether the lower-cased text (without its " " when the setting "IsSensitiveTrimSpace" is 1)
  // holds a non-empty word of the chosen list, lower-cased, anywhere. An empty text holds none.
  bool IsSensitive(const std::string& raw, bool isName) const;

  std::vector<std::string> words, wordsOfName;
};
