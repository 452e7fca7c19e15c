/*
 * Checks and masks texts against two compiled word lists. The queries that need a list first run
 * Compile, which rebuilds a matcher only when its source list no longer fits the mark taken at the
 * last compile, so a list replaced at run time takes effect without a further call. The default
 * constructor fills both lists from the configuration tables; before ConfigManager exists it finds
 * none and they start empty.
 */
#include "src/social/sensitive_expression.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/text/pattern.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_banedtextConfig.h"
#include "src/config/rows/Bm_game_banedtext_nameConfig.h"

namespace {

using Bellmeadow::Config::ConfigManager;

template <class Row>
std::vector<std::string> WordsOf() {
  std::vector<std::string> out;
  if (!ConfigManager::Exists()) return out;
  if (auto rows = ConfigManager::Instance()->FindTable<Row>())
    for (const Row& r : *rows) out.push_back(r.banedList);
  return out;
}

engine::BannedWords CompileList(const std::vector<std::string>& list) {
  engine::BannedWords out(list);
  for (const std::string& w : out.leftOut()) engine::Log::Warning("SensitiveExpression: a word is left out: " + w);
  return out;
}

}  // namespace

SensitiveExpression::SensitiveExpression()
    : SensitiveExpression(WordsOf<Bellmeadow::Config::Bm_game_banedtextConfig>(),
                          WordsOf<Bellmeadow::Config::Bm_game_banedtext_nameConfig>()) {}

SensitiveExpression::SensitiveExpression(std::vector<std::string> general, std::vector<std::string> names)
    : words(std::move(general)), wordsOfName(std::move(names)) {
  Compile();
}

SensitiveExpression::~SensitiveExpression() = default;

// Const because the queries are; the matchers and marks it refreshes are mutable. An empty list
// can equal a default mark, so the compiled flags, not the marks, force the first build.
void SensitiveExpression::Compile() const {
  if (!namesCompiled_ || !compiledNames_.Same(wordsOfName)) {
    names_ = CompileList(wordsOfName);
    compiledNames_ = ListMark::Of(wordsOfName);
    namesCompiled_ = true;
  }
  if (!wordsCompiled_ || !compiledWords_.Same(words)) {
    general_ = CompileList(words);
    compiledWords_ = ListMark::Of(words);
    wordsCompiled_ = true;
  }
}

bool SensitiveExpression::IsSensitive(const std::string& raw, bool isName) const {
  return IsSensitive(raw, isName, RizoraZiz::ConstValue("IsSensitiveTrimSpace") == 1);
}

bool SensitiveExpression::IsSensitive(const std::string& raw, bool isName, bool trimSpace) const {
  Compile();
  return (isName ? names_ : general_).Holds(raw, trimSpace);
}

std::string SensitiveExpression::ConvertWordWithFilter(const std::string& raw) const {
  Compile();
  return general_.Mask(raw);
}

std::string SensitiveExpression::getPattern() const {
  Compile();
  return general_.LiteralAlternation();
}

std::string SensitiveExpression::WordsFilter(const std::string& raw) const {
  Compile();
  return general_.MaskLiterals(raw);
}

std::string SensitiveExpression::trimSpecificSymbol(const std::string& src) {
  std::string out;
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay, so such letters survive
  // whole; a-b c becomes abc. The unsigned type matters: isalnum is undefined for negative values
  // other than EOF.
  for (unsigned char c : src)
    if (c >= 0x80 || std::isalnum(c) || c == '\n') out += static_cast<char>(c);
  return out;
}
