/*
 * Turns stored configuration into values ready for use: display texts, a random loading tip,
 * quoted strings, input checks, store prices and grid cells. Texts come from ConfigManager's
 * lookup, and RandomTip builds an id and then takes the same route, so a missing tip shows its id.
 * The price and grid helpers work from the row they are given and accept a null one.
 */
#include "src/config/config_manager_ext.h"

#include <random>

#include "engine/core/format.h"
#include "engine/core/semantics.h"
#include "src/config/config_manager.h"
#include "src/core/string_x.h"
#include "src/config/rizora_ziz.h"
#include "src/core/server_time.h"

namespace Bellmeadow::Config {

namespace {

std::string_view TrimSpace(std::string_view s) { return StringX::TrimBlanks(s); }

}  // namespace

std::string ConfigManagerExt::GetTextByConfigId(std::string_view txtId) {
  return UnescapeLineBreaks(ConfigManager::Instance()->GetLanguageTxt(txtId));
}

std::string ConfigManagerExt::UnescapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a complete pair is replaced; a lone backslash, also one at the very end, is copied. The
    // output never outgrows the input, so the reserve above suffices.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ConfigManagerExt::GetTextByConfigId(std::string_view txtId, int /*systemLanguage*/) {
  return ConfigManager::Instance()->GetLanguageTxt(txtId);
}

std::string ConfigManagerExt::RandomTip() {
  std::int32_t start = RizoraZiz::ConstValue("LoadingTipKeyStart");
  std::int32_t end = RizoraZiz::ConstValue("LoadingTipKeyEnd");
  std::string prefix = RizoraZiz::ConstString("LoadingTipKeyPrefix");
  // Seeded once and shared by later calls.
  static std::mt19937 rng{std::random_device{}()};
  std::int32_t drawn = start;
  // The distribution includes both bounds, hence end - 1: 1 and 4 draw 1, 2 or 3. An empty or
  // reversed range would break its precondition, so such a range yields start.
  if (end > start) drawn = std::uniform_int_distribution<std::int32_t>(start, end - 1)(rng);
  return GetTextByConfigId(engine::Format(prefix, drawn));
}

std::string ConfigManagerExt::RemoveServerChar(std::string_view text) {
  std::string out;
  // Drops these characters everywhere, not just at the ends, so a written line break loses its
  // backslash and leaves an "n".
  for (char c : text)
    if (c != '"' && c != '\\') out += c;
  return out;
}

std::string ConfigManagerExt::AddServerChar(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Only a lone "0" is refused; an empty text and "00" pass.
bool ModuleProfileInfoX::IsValidStringForServer(std::string_view text) { return TrimSpace(text) != "0"; }

bool ModuleProfileInfoX::IsValidStringForServerEx(std::string_view text) {
  if (TrimSpace(text) == "0") return false;
  // Searches the untrimmed text, so a trailing line break counts too.
  return text.find_first_of("\n\r\t") == std::string_view::npos;
}

std::int32_t Module_item_storeConfigX::getPrice(const Module_item_storeConfig* row,
                                                std::optional<std::int32_t> purchaseCount) {
  return getPrice(row, purchaseCount, ServerTime::Instance().ServerSecond());
}

std::int32_t Module_item_storeConfigX::getPrice(const Module_item_storeConfig* row,
                                                std::optional<std::int32_t> purchaseCount, std::int64_t now) {
  if (!row) return 0;
  std::int64_t start = 0, end = 0;
  // Both cells must parse; otherwise the factor stays 1.
  bool window = engine::TryParseLong(row->discountStart, start) && engine::TryParseLong(row->discountEnd, end);
  float factor = window && start <= now && now <= end ? static_cast<float>(row->discount) : 1.0f;
  std::int32_t base = row->priceBase;
  // Overflow wraps to 32 bits instead of being undefined. With base 105, rise 10 and count 2 this
  // gives 125; a factor of 0.5 makes 62.5, rounded up to 63.
  if (purchaseCount) base = engine::AddWrap(base, engine::MulWrap(*purchaseCount, row->priceRiseRate));
  return engine::CeilToInt(factor * static_cast<float>(base));
}

std::vector<std::pair<std::int32_t, std::int32_t>> Bm_bgConfigUtil::grids(const Bm_bgConfig* row) {
  std::vector<std::pair<std::int32_t, std::int32_t>> cells;
  // A step below 1 would keep the loops from reaching their end.
  if (!row || row->sizes.size() < 2 || row->sizes[0] < 1 || row->sizes[1] < 1) return cells;
  // The 64-bit counters can step past an end close to the 32-bit maximum without wrapping. x from
  // 0 to 2 by 2 and y from 0 to 1 by 1 give (0,0), (0,1), (2,0), (2,1).
  for (std::int64_t x = row->startingX; x <= row->endingX; x += row->sizes[0])
    for (std::int64_t y = row->startingY; y <= row->endingY; y += row->sizes[1])
      cells.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  return cells;
}

}  // namespace Bellmeadow::Config
