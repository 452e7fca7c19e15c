/*
 * Gathers log lines that report missing assets through a log callback that captures this object,
 * so the destructor must unset it.
 */
#include "engine/console/missing_assets.h"

#include <algorithm>

namespace engine::console {

MissingAssetWatch::MissingAssetWatch() {
  Log::SetWatch([this](LogLevel, std::string_view text) {
    if (!Names(text)) return;
    if (std::find(lines_.begin(), lines_.end(), text) == lines_.end()) lines_.emplace_back(text);
  });
}

MissingAssetWatch::~MissingAssetWatch() { Log::SetWatch(nullptr); }

bool MissingAssetWatch::Names(std::string_view text) {
  if (text.find("art: no pixels for ") != std::string_view::npos) return true;
  // Only text from the first "template" on counts: "template hut not found" matches, "not found:
  // template hut" does not.
  const auto at = text.find("template");
  if (at == std::string_view::npos) return false;
  const std::string_view rest = text.substr(at);
  return rest.find("not found") != std::string_view::npos || rest.find("not loaded") != std::string_view::npos;
}

}  // namespace engine::console
