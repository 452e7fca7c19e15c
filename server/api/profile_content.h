// What the game server reads for the player's own settings and the main screen: the language
// table (Bm_game_languageConfig), the head icons (Bm_game_player_iconConfig), the words a name
// may not hold (Bm_game_banedtext_nameConfig, the client's own name list) and those free text may
// not hold (Bm_game_banedtextConfig, the general list), the longest town name
// in UTF-8 bytes (Bm_gameConfig.playerNameBit), and from the content's server folder the gift
// codes (gift_codes.json) and the notices (notices.json). A broken row is a ContentError naming
// its file, row and member.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/text/banned_words.h"
#include "server/api/map_content.h"
#include "server/wire/package.h"

namespace server {

struct GiftCode {
  std::string code;
  std::string batch;            // a player redeems one code of a batch; "" for none
  wire::Json rewards;           // entity id -> amount
  std::int64_t startTime = 0;   // server seconds; 0: from the start
  std::int64_t endTime = 0;     // 0: for ever
  std::int64_t uses = 0;        // redemptions over all players; 0: no limit
};

class ProfileContent {
 public:
  // `docs` holds the server folder's documents by file name without ".json"; absent ones are empty.
  static ProfileContent FromJson(const MapContent::Tables& tables, const wire::Json& gameTable,
                                 const MapContent::Tables& docs);
  static const std::vector<std::string>& TableNames();
  static const std::vector<std::string>& DocumentNames();

  bool HasLanguage(std::int64_t indexId) const { return languages_.contains(indexId); }
  bool HasIcon(std::int64_t index) const { return icons_.contains(index); }
  std::int64_t playerNameBit() const { return playerNameBit_; }
  // Whether the text holds a banned word of the name list (or of the general list), as the client
  // tests it: case ignored, the text's spaces removed while "IsSensitiveTrimSpace" is 1 (also
  // without the settings).
  bool HasBannedWord(const std::string& text) const;
  bool HasBannedGeneralWord(const std::string& text) const;
  // The text with the general list's words masked, as the client's chat masks it.
  std::string MaskBannedWords(const std::string& text) const;
  const GiftCode* Gift(const std::string& code) const;
  // Bm_gameConfig's social limits and the like bonus (type define "LikeCurrencyBonusCount").
  std::int64_t friendsLimit() const { return friendsLimit_; }
  std::int64_t followingLimit() const { return followingLimit_; }
  std::int64_t fansLimit() const { return fansLimit_; }
  std::int64_t dailyLikeLimit() const { return dailyLikeLimit_; }
  std::int64_t mailTitleBit() const { return mailTitleBit_; }
  std::int64_t mailBit() const { return mailBit_; }
  std::int64_t likeBonusCoins() const { return likeBonusCoins_; }
  // The notice records as the content lists them.
  const wire::Json& notices() const { return notices_; }

 private:
  std::set<std::int64_t> languages_, icons_;
  std::int64_t playerNameBit_ = 0;
  std::int64_t friendsLimit_ = 0, followingLimit_ = 0, fansLimit_ = 0, dailyLikeLimit_ = 0, mailTitleBit_ = 0,
               mailBit_ = 0, likeBonusCoins_ = 0;
  bool trimSpace_ = true;
  std::shared_ptr<const engine::BannedWords> bannedNames_ = std::make_shared<engine::BannedWords>(),
                                     bannedGeneral_ = std::make_shared<engine::BannedWords>();
  std::map<std::string, GiftCode> gifts_;
  wire::Json notices_ = wire::Json::array();
};

}  // namespace server
