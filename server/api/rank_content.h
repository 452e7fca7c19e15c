// What the game server reads of the running rankings: the lists (Bm_rank_listConfig: how many
// ranks, which reward bands), the bands (Bm_rank_rewardConfig: rank range, end-of-period
// rewards), the current-rank rewards (Bm_rank_currentConfig) and, from the server document
// rank_lists.json, the player action each list counts and how often a running ranking is
// refreshed. A row of the wrong shape is a ContentError naming the row and member.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"
#include "server/wire/package.h"

namespace server {

// The action a running ranking counts; the server's handlers of that action add the scores.
enum class RankAction { kNone, kLikesReceived, kCoinsEarned, kBigOrderPoints };

struct RankBand {
  std::int64_t rankRewardId = 0;
  std::int64_t rewardType = 0;
  std::int64_t minRank = -1;  // both ends inclusive; -1 when the row names no ranks
  std::int64_t maxRank = -1;
  wire::Json rewards = wire::Json::object();  // end-of-period rewards, entity id -> amount
  wire::Json currentReward = wire::Json::object();  // the current-rank reward of the band's worst rank
};

struct RankedList {
  std::int64_t listId = 0;
  std::int64_t ranking = 0;     // how many ranks the list has
  std::int64_t rewardType = 0;
  RankAction action = RankAction::kNone;
  std::string name;  // as the client shows it (its name text in English), else "list <id>"
};

class RankContent {
 public:
  static RankContent FromJson(const MapContent::Tables& tables, const MapContent::Tables& serverDocs);
  static const std::vector<std::string>& TableNames();
  static constexpr const char* kDocument = "rank_lists";

  // Lists the server ranks (those with a counted action), or null.
  const RankedList* List(std::int64_t listId) const;
  const std::vector<RankedList>& Lists() const { return lists_; }
  // The bands of the list's reward type, in table order.
  std::vector<const RankBand*> Bands(std::int64_t rewardType) const;
  const RankBand* Band(std::int64_t rewardType, std::int64_t rankRewardId) const;
  // How many of a list's best players a running ranking sends (above 0).
  int shownRanks() const { return shownRanks_; }
  // Seconds between the running rankings' refreshes (above 0).
  std::int64_t refreshSeconds() const { return refreshSeconds_; }

 private:
  std::vector<RankedList> lists_;
  std::vector<RankBand> bands_;
  std::int64_t refreshSeconds_ = 300;
  int shownRanks_ = 10;
};

}  // namespace server
