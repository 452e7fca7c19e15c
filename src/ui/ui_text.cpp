/*
 * Fetches a text from a replaceable source or, with none set, from the language table, and
 * unescapes line breaks from either.
 */
#include "src/ui/ui_text.h"

#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"

namespace {
std::function<std::string(const std::string&)>& Source() {
  // Built on first use, so it exists whichever static initialiser reaches it first.
  static std::function<std::string(const std::string&)> source;
  return source;
}
const bool kUiTextHooked = [] {
  engine::AddResetHook([] { Source() = nullptr; });
  return true;
}();
}  // namespace

void UIText::SetSource(std::function<std::string(const std::string&)> source) { Source() = std::move(source); }

std::string UIText::GetTextByConfigId(const std::string& id) {
  std::string text = Source() ? Source()(id) : Bellmeadow::Config::ConfigManager::Instance()->GetLanguageTxt(id);
  return Bellmeadow::Config::ConfigManagerExt::UnescapeLineBreaks(text);
}
