/*
 * Loads the guild rules once from the content tables and answers lookups on them. FromJson reads
 * the tables first and the game row after, because the starting logo and country are checked
 * against the sets filled before. LevelAfter builds on ReachExp and maxLevel, and so depends on
 * the levels being sorted.
 */
#include "server/api/guild_content.h"

#include <algorithm>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// The lowest and highest join type; FromJson replaces a value outside 1 to 3 with the lowest.
constexpr std::int64_t kJoinEveryone = 1, kJoinInvite = 3;

}  // namespace

const std::vector<std::string>& GuildContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_coc_levelConfig", "Bm_coc_memberConfig", "Bm_coc_logoConfig",
                                                  "Bm_coc_countryConfig"};
  return kNames;
}

GuildContent GuildContent::FromJson(const MapContent::Tables& tables, const Json& gameTable) {
  GuildContent out;
  const Json& levels = Rows(tables, "Bm_coc_levelConfig");
  // Adding 1 to i rather than subtracting 1 from size() keeps an empty table from wrapping the
  // unsigned count; a table of one row yields no levels either.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {  // the last row is the sentinel
    const std::string w = At("Bm_coc_levelConfig", i);
    out.levels_.push_back({Int(levels[i], "level", w), Int(levels[i], "exp", w)});
  }
  // The stable sort keeps rows of equal level in table order, so ReachExp finds the earlier one.
  // maxLevel reads the last element and needs this order.
  std::stable_sort(out.levels_.begin(), out.levels_.end(),
                   [](const GuildLevel& a, const GuildLevel& b) { return a.level < b.level; });
  if (!out.levels_.empty() && out.levels_.front().level != 1) out.levels_.insert(out.levels_.begin(), {1, 0});

  const Json& members = Rows(tables, "Bm_coc_memberConfig");
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string w = At("Bm_coc_memberConfig", i);
    out.memberLimits_.emplace_back(Int(members[i], "level", w), Int(members[i], "memberLimit", w));
  }
  const Json& logos = Rows(tables, "Bm_coc_logoConfig");
  for (std::size_t i = 0; i < logos.size(); ++i) out.logos_.insert(Int(logos[i], "index", At("Bm_coc_logoConfig", i)));
  const Json& countries = Rows(tables, "Bm_coc_countryConfig");
  for (std::size_t i = 0; i < countries.size(); ++i)
    out.countries_.insert(Int(countries[i], "index", At("Bm_coc_countryConfig", i)));

  // Without a game row the members keep the initial values given in the class.
  if (gameTable.is_array() && !gameTable.empty()) {
    const Json& g = gameTable[0];
    const std::string w = "Bm_gameConfig.json[0]";
    out.nameBit_ = IntOr(g, "cocNameBit", w, -1);
    out.createGold_ = IntOr(g, "cocCreateGold", w, 0);
    out.initLogo_ = IntOr(g, "initcocLogo", w, 0);
    out.initCountry_ = IntOr(g, "initcocCountry", w, 0);
    out.initJoinType_ = IntOr(g, "cocJoinType", w, kJoinEveryone);
    out.initJoinLevel_ = IntOr(g, "cocJoinLv", w, 0);
    // The member's own initial value is the fallback here, so a row without these columns leaves
    // 140 and 50 in place.
    out.messageBit_ = IntOr(g, "messageBit", w, out.messageBit_);
    out.messageCoc_ = IntOr(g, "messageCoc", w, out.messageCoc_);
    out.messageCocInterval_ = IntOr(g, "messageCocInterval", w, 0);
  }
  // A new guild's settings are values the settings window could choose.
  if (!out.logos_.empty() && !out.logos_.contains(out.initLogo_)) out.initLogo_ = *out.logos_.begin();
  // The set is ordered, so the replacement is the smallest index the table has.
  if (!out.countries_.empty() && !out.countries_.contains(out.initCountry_)) out.initCountry_ = *out.countries_.begin();
  if (out.initJoinType_ < kJoinEveryone || out.initJoinType_ > kJoinInvite) out.initJoinType_ = kJoinEveryone;
  return out;
}

std::int64_t GuildContent::ReachExp(std::int64_t level) const {
  if (level <= 1) return 0;
  for (const GuildLevel& l : levels_)
    if (l.level == level) return l.exp;
  return 0;
}

// With level 2 at 100 and level 3 at 300, a level 1 guild with 350 climbs to 3 and stops there as
// the highest; a level 3 guild with 50 stays at 3. Without levels maxLevel is -1 and the level
// comes back unchanged.
std::int64_t GuildContent::LevelAfter(std::int64_t level, std::int64_t exp) const {
  while (level < maxLevel() && exp >= ReachExp(level + 1)) ++level;
  return level;
}

// A level without a row gets a cap of 0, so a check of the member count against it, as in
// SeedGuild, refuses even a lone chairman.
std::int64_t GuildContent::MemberLimit(std::int64_t level) const {
  for (const auto& [l, cap] : memberLimits_)
    if (l == level) return cap;
  return 0;
}

}  // namespace server
