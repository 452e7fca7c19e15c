// While a script runs, the log lines that say an asset is missing: a template that was not
// found or not loaded, or art drawn as a placeholder because it has no pixels. A script that
// meets one fails, so a missing asset cannot pass unnoticed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::console {

class MissingAssetWatch {
 public:
  // Watches the log while alive (whatever its level filter).
  MissingAssetWatch();
  ~MissingAssetWatch();
  MissingAssetWatch(const MissingAssetWatch&) = delete;
  MissingAssetWatch& operator=(const MissingAssetWatch&) = delete;

  // Whether a log line says an asset is missing.
  static bool Names(std::string_view text);
  // The lines seen so far, each once, in the order they came.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine::console
