/*
 * Turns ranks and names into the texts shown to the player, with the ordinal form picked by
 * language index and English endings as the fallback.
 */
#include "src/rankings/rank_text.h"

#include "engine/core/format.h"
#include "engine/ui/markup.h"
#include "src/config/config_manager.h"
#include "src/core/string_x.h"
#include "src/rankings/rank_reward_config.h"
#include "src/ui/ui_text.h"

namespace RankText {

std::string Ordinal(int place, int language) {
  const std::string n = std::to_string(place);
  switch (language) {
    case 2: return n + ".";
    case 3: return place == 1 ? n + "er" : n + "e";
    case 4:
    case 5: return n + ".\u00ba";
    default: break;
  }
  const int lastTwo = (place < 0 ? -place : place) % 100, last = lastTwo % 10;
  const char* suffix = "th";
  // 11 to 13 keep "th" although they end in 1 to 3: 112 gives "112th", while 22 gives "22nd".
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    else if (last == 2) suffix = "nd";
    else if (last == 3) suffix = "rd";
  }
  return n + suffix;
}

std::string Ordinal(int place) { return Ordinal(place, Bellmeadow::Config::ConfigManager::LanguageIndex()); }

std::string BandRanks(const RankRewardConfig& band) {
  const int best = band.minRank();
  // A band starting at 1 to 3 is shown by its best rank alone, whatever its worst; a band from 4
  // to 10 gives "4~10".
  if (best >= 1 && best <= 3)
    return engine::Format(UIText::GetTextByConfigId("common_txt_number1"), best);
  return std::to_string(best) + "~" + std::to_string(band.maxRank());
}

std::string ShownName(const std::string& wireName) {
  // Only the server's pair of quotes comes off: a quote the player typed at either end stays.
  return engine::ui::EscapeMarkup(StringX::WipeQuotationMark(wireName));
}

}  // namespace RankText
