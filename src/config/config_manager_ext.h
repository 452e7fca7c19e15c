// Static helpers over the table store: the text lookup every window uses, the loading tip, the
// chat quoting, MaxBy/MinBy, the input checks for names and mail, the store price and the cells
// of a background row, and the language-independent text row.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_bgConfig.h"
#include "src/config/rows/Bm_deConfig.h"
#include "src/config/rows/Bm_enConfig.h"
#include "src/config/rows/Bm_esConfig.h"
#include "src/config/rows/Bm_frConfig.h"
#include "src/config/rows/Bm_ptConfig.h"
#include "src/config/rows/Bm_zhcnConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"

namespace Bellmeadow::Config {

class ConfigManagerExt {
 public:
  // The text in the current language with each backslash-n turned into a line break; the id
  // itself when there is none.
  static std::string GetTextByConfigId(std::string_view txtId);
  // A stored text with its written "\n" pairs turned into line breaks.
  static std::string UnescapeLineBreaks(std::string_view text);
  // The same without the line-break step; the language argument does not change the result.
  static std::string GetTextByConfigId(std::string_view txtId, int systemLanguage);
  // A loading tip drawn from "LoadingTipKeyStart" (inclusive) to "LoadingTipKeyEnd" (exclusive)
  // formatted into "LoadingTipKeyPrefix".
  static std::string RandomTip();
  static std::string RemoveServerChar(std::string_view text);
  static std::string AddServerChar(std::string_view text);

  // The element with the largest (smallest) key; on equal keys the later one. Throws
  // std::invalid_argument on an empty sequence.
  template <class Range, class KeyFn>
  static auto MaxBy(const Range& items, KeyFn key) -> const std::ranges::range_value_t<Range>& {
    return Fold(items, key, [](const auto& running, const auto& next) { return running > next; });
  }
  template <class Range, class KeyFn>
  static auto MinBy(const Range& items, KeyFn key) -> const std::ranges::range_value_t<Range>& {
    return Fold(items, key, [](const auto& running, const auto& next) { return running < next; });
  }

 private:
  template <class Range, class KeyFn, class Keep>
  static auto Fold(const Range& items, KeyFn key, Keep keepRunning) -> const std::ranges::range_value_t<Range>& {
    auto it = std::begin(items);
    if (it == std::end(items)) throw std::invalid_argument("Sequence contains no elements");
    const auto* best = &*it;
    auto bestKey = key(*best);
    for (++it; it != std::end(items); ++it) {
      auto k = key(*it);
      if (!keepRunning(bestKey, k)) {
        best = &*it;
        bestKey = std::move(k);
      }
    }
    return *best;
  }
};

// One text row whatever its language, converted from a row of any per-language text table.
struct LanguageConfig {
  std::string txtId;
  std::string value;
  LanguageConfig() = default;
  LanguageConfig(std::string id, std::string text) : txtId(std::move(id)), value(std::move(text)) {}
  LanguageConfig(const Bm_enConfig& row) : txtId(row.txtId), value(row.value) {}
  LanguageConfig(const Bm_zhcnConfig& row) : txtId(row.txtId), value(row.value) {}
  LanguageConfig(const Bm_deConfig& row) : txtId(row.txtId), value(row.value) {}
  LanguageConfig(const Bm_frConfig& row) : txtId(row.txtId), value(row.value) {}
  LanguageConfig(const Bm_esConfig& row) : txtId(row.txtId), value(row.value) {}
  LanguageConfig(const Bm_ptConfig& row) : txtId(row.txtId), value(row.value) {}
  bool operator==(const LanguageConfig&) const = default;
};

class ModuleProfileInfoX {
 public:
  // The entry stored under the type-define value of `settingsKey`; none for an empty key or one
  // the settings do not hold (or hold empty).
  template <class V, class Less>
  static const V* GetByKey(const std::map<std::string, V, Less>& entries, std::string_view settingsKey) {
    if (settingsKey.empty()) return nullptr;
    std::string key = RizoraZiz::ConstString(settingsKey);
    if (key.empty()) return nullptr;
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
  // False when the trimmed text is "0".
  static bool IsValidStringForServer(std::string_view text);
  // Also false when the text holds a line feed, a carriage return or a tab.
  static bool IsValidStringForServerEx(std::string_view text);
};

class Module_item_storeConfigX {
 public:
  // ceil(discount factor * (priceBase + purchaseCount * priceRiseRate)) in single precision; the
  // row's discount applies while discountStart <= server second <= discountEnd. An empty or
  // non-numeric discount cell means no discount window. No row: 0.
  static std::int32_t getPrice(const Module_item_storeConfig* row, std::optional<std::int32_t> purchaseCount);
  static std::int32_t getPrice(const Module_item_storeConfig* row, std::optional<std::int32_t> purchaseCount,
                               std::int64_t serverSecond);
};

class Bm_bgConfigUtil {
 public:
  // The cells from start to end inclusive in steps of sizes[0] (x) and sizes[1] (y), x first.
  // Empty for no row, fewer than two sizes or a step below 1.
  static std::vector<std::pair<std::int32_t, std::int32_t>> grids(const Bm_bgConfig* row);
};

}  // namespace Bellmeadow::Config
