#include "src/social/sensitive_expression.h"

#include <algorithm>
#include <cctype>

#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_banedtextConfig.h"
#include "src/config/rows/Bm_game_banedtext_nameConfig.h"

namespace {

using Bellmeadow::Config::ConfigManager;

// ASCII letters only: other scripts are compared as they are.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

template <class Row>
std::vector<std::string> WordsOf() {
  std::vector<std::string> out;
  if (!ConfigManager::Exists()) return out;
  if (auto rows = ConfigManager::Instance()->FindTable<Row>())
    for (const Row& r : *rows) out.push_back(r.banedList);
  return out;
}

}  // namespace

SensitiveExpression::SensitiveExpression()
    : words(WordsOf<Bellmeadow::Config::Bm_game_banedtextConfig>()),
      wordsOfName(WordsOf<Bellmeadow::Config::Bm_game_banedtext_nameConfig>()) {}

bool SensitiveExpression::IsSensitive(const std::string& raw, bool isName) const {
  if (raw.empty()) return false;
  std::string text = Lower(raw);
  if (RizoraZiz::ConstValue("IsSensitiveTrimSpace") == 1) std::erase(text, ' ');
  for (const std::string& word : isName ? wordsOfName : words)
    if (!word.empty() && text.find(Lower(word)) != std::string::npos) return true;
  return false;
}
