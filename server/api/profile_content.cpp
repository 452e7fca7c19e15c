/*
 * Turns parsed tables and server documents into one ProfileContent, checking them on the way, so
 * the lookups at the end read ready-made sets, a gift map and two word matchers. FromJson does all
 * the filling; a ContentError leaves the caller with no object at all, never a half-filled one.
 * Tables and documents arrive by name, while the game settings come as their own argument,
 * gameTable. Without a type_defines document the like bonus is 0 and space trimming stays on.
 */
#include "server/api/profile_content.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// The words of a banned-word table in table order; null rows and null words are skipped, as the
// client skips them.
std::vector<std::string> WordsOf(const MapContent::Tables& tables, const std::string& name) {
  std::vector<std::string> out;
  const Json& words = Rows(tables, name);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // value() yields its null default for an absent member too, so a row without banedList is
    // skipped like one holding null. is_object() has to be tested first because value() throws on
    // other JSON types.
    if (words[i].is_null() || (words[i].is_object() && words[i].value("banedList", Json()).is_null())) continue;
    out.push_back(Text(words[i], "banedList", At(name, i)));
  }
  return out;
}

// An absent document reads as an empty list, but one that is present and not a list is an error.
// The empty list is static so that the returned reference outlives the call.
const Json& Doc(const MapContent::Tables& docs, const std::string& name) {
  static const Json kNone = Json::array();
  auto it = docs.find(name);
  if (it == docs.end()) return kNone;
  if (!it->second.is_array()) throw ContentError(name + ".json is not a list");
  return it->second;
}

}  // namespace

const std::vector<std::string>& ProfileContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_game_languageConfig", "Bm_game_player_iconConfig",
                                                  "Bm_game_banedtext_nameConfig", "Bm_game_banedtextConfig"};
  return kNames;
}

const std::vector<std::string>& ProfileContent::DocumentNames() {
  static const std::vector<std::string> kNames = {"gift_codes", "notices"};
  return kNames;
}

ProfileContent ProfileContent::FromJson(const MapContent::Tables& tables, const Json& gameTable,
                                        const MapContent::Tables& docs) {
  ProfileContent out;
  const Json& languages = Rows(tables, "Bm_game_languageConfig");
  for (std::size_t i = 0; i < languages.size(); ++i)
    out.languages_.insert(Int(languages[i], "indexId", At("Bm_game_languageConfig", i)));
  const Json& icons = Rows(tables, "Bm_game_player_iconConfig");
  for (std::size_t i = 0; i < icons.size(); ++i)
    out.icons_.insert(Int(icons[i], "index", At("Bm_game_player_iconConfig", i)));
  // Only the first row counts. With no row the limits keep their initial 0.
  if (gameTable.is_array() && !gameTable.empty()) {
    const Json& row = gameTable[0];
    const char* w = "Bm_gameConfig.json[0]";
    out.playerNameBit_ = IntOr(row, "playerNameBit", w, 0);
    out.friendsLimit_ = IntOr(row, "friendsLimit", w, 0);
    out.followingLimit_ = IntOr(row, "followingLimit", w, 0);
    out.fansLimit_ = IntOr(row, "fansLimit", w, 0);
    out.dailyLikeLimit_ = IntOr(row, "dailyLikeLimit", w, 0);
    out.mailTitleBit_ = IntOr(row, "mailTitleBit", w, 0);
    out.mailBit_ = IntOr(row, "mailBit", w, 0);
  }
  if (auto defines = docs.find("type_defines"); defines != docs.end() && defines->second.is_object()) {
    // Defines are stored as strings, so a JSON number gives the fallback. stoll reads leading
    // digits ("12x" gives 12) and throws on "x" or on overflow, which also ends in the fallback.
    auto number = [&defines](const char* name, std::int64_t fallback) {
      auto it = defines->second.find(name);
      if (it == defines->second.end() || !it->is_string()) return fallback;
      try {
        return static_cast<std::int64_t>(std::stoll(it->get<std::string>()));
      } catch (const std::exception&) {
        return fallback;
      }
    };
    // A missing bonus is none, as the client counts it.
    out.likeBonusCoins_ = std::max<std::int64_t>(number("LikeCurrencyBonusCount", 0), 0);
    // Only a value of 1 trims: "0" and "2" turn it off, while an absent or unreadable define
    // counts as 1.
    out.trimSpace_ = number("IsSensitiveTrimSpace", 1) == 1;
  }

  // Copies of a ProfileContent share these matchers through the shared pointers, which is fine
  // since they are const once stored.
  out.bannedNames_ = std::make_shared<engine::BannedWords>(WordsOf(tables, "Bm_game_banedtext_nameConfig"));
  out.bannedGeneral_ = std::make_shared<engine::BannedWords>(WordsOf(tables, "Bm_game_banedtextConfig"));
  const Json& gifts = Doc(docs, "gift_codes");
  for (std::size_t i = 0; i < gifts.size(); ++i) {
    const std::string w = At("gift_codes.json", i);
    GiftCode g;
    g.code = Text(gifts[i], "code", w);
    if (g.code.empty()) throw ContentError(w + ".code is empty");
    g.batch = gifts[i].contains("batch") ? Text(gifts[i], "batch", w) : "";
    g.rewards = Member(gifts[i], "rewards", w);
    if (!g.rewards.is_object()) throw ContentError(w + ".rewards is not a map of entity ids to amounts");
    // One bad amount fails the whole load: 5 passes, while 0, -1 and 2.5 are refused.
    for (auto it = g.rewards.begin(); it != g.rewards.end(); ++it)
      if (!it->is_number_integer() || it->get<std::int64_t>() <= 0)
        throw ContentError(w + ".rewards." + it.key() + " is not a positive amount");
    g.startTime = IntOr(gifts[i], "startTime", w, 0);
    g.endTime = IntOr(gifts[i], "endTime", w, 0);
    g.uses = IntOr(gifts[i], "uses", w, 0);
    // emplace leaves an existing entry alone and returns false, which is how a repeated code is
    // noticed instead of one of the two being dropped silently.
    if (!out.gifts_.emplace(g.code, g).second) throw ContentError(w + ".code \"" + g.code + "\" is listed twice");
  }
  const Json& notices = Doc(docs, "notices");
  for (std::size_t i = 0; i < notices.size(); ++i) {
    const std::string w = At("notices.json", i);
    // The results are dropped on purpose: these calls only check the members, and the rows are
    // then kept as raw JSON.
    Int(notices[i], "noticeId", w, 1);
    Int(notices[i], "startTime", w);
    Int(notices[i], "endTime", w);
    Int(notices[i], "isValid", w);
  }
  out.notices_ = notices;
  return out;
}

bool ProfileContent::HasBannedWord(const std::string& text) const { return bannedNames_->Holds(text, trimSpace_); }
bool ProfileContent::HasBannedGeneralWord(const std::string& text) const {
  return bannedGeneral_->Holds(text, trimSpace_);
}
// trimSpace_ is not passed here, unlike in the two tests above.
std::string ProfileContent::MaskBannedWords(const std::string& text) const { return bannedGeneral_->Mask(text); }

// Exact, case-sensitive match. The pointer leads into gifts_, so it must not outlive this object;
// startTime, endTime and uses are left for the caller to check.
const GiftCode* ProfileContent::Gift(const std::string& code) const {
  auto it = gifts_.find(code);
  return it == gifts_.end() ? nullptr : &it->second;
}

}  // namespace server
