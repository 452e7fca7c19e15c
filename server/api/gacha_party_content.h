// The gacha and party events as the server reads them: the event rows of Bm_game_eventConfig
// (type 6 gacha, type 3 party), each gacha's draw row and prize amounts, each party's row. Times
// are server seconds; an event runs while starting <= now < ending.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/api/map_content.h"
#include "server/api/mission_content.h"

namespace server {

inline constexpr int kGachaEventType = 6, kPartyEventType = 3;
inline constexpr int kPartyFeature = 17000040;

struct GachaPartyEventRow {
  int indexId = 0;
  int type = 0;
  std::string eventId;
  int triggerLv = 0;
  std::int64_t preview = 0, starting = 0, ending = 0;
  bool Running(std::int64_t now) const { return starting <= now && now < ending; }
};

// One wheel position: the item the wheel shows, its weight and what winning it grants.
struct GachaPrize {
  std::int64_t itemId = 0;
  double weight = 0;
  std::string entity;  // gain entity id
  std::int64_t amount = 1;
  int limit = -1;      // most wins per activity; -1 without a limit
};

struct DrawRow {
  std::string drawId;
  std::vector<GachaPrize> prizes;  // wheel order; position = index + 1
  std::int64_t freeResetStartTime = 0, freeResetInterval = 0, freeLimit = 0;
  // Single-draw price steps: from draw number `from` on (ascending), the cost.
  struct Step {
    std::int64_t from = 0;
    Cost cost;
  };
  std::vector<Step> singleSteps;
  int multipleTime = 0;
  std::optional<Cost> multipleCost;

  // The price of the paid single draw number n (1 for the first): the step whose range holds n,
  // else the last step (n below the first threshold or at or beyond the last).
  const Cost* SinglePrice(std::int64_t n) const;
  // The refill period of a second; nothing when the row never refills.
  std::optional<std::int64_t> Period(std::int64_t second) const;
};

struct PartyRow {
  std::string partyId;
  std::vector<Reward> unlockElements, joinRewards, phaseRewards;
  std::vector<std::int64_t> durations;
  std::vector<int> joins;
  std::vector<std::vector<int>> tasks;  // party missions by phase
  std::int64_t npcCostPerJoin = 0;
  int joinLimit = 0;
  int Phases() const { return int(phaseRewards.size()); }
  int Joins(int phase) const { return phase >= 0 && phase < int(joins.size()) ? joins[std::size_t(phase)] : 0; }
  std::int64_t Duration(int phase) const {
    return phase >= 0 && phase < int(durations.size()) ? durations[std::size_t(phase)] : 0;
  }
};

class GachaPartyContent {
 public:
  static const std::vector<std::string>& TableNames();
  // Throws ContentError naming the row at fault.
  static GachaPartyContent FromJson(const MapContent::Tables& tables);

  const GachaPartyEventRow* Event(int indexId, int type) const;
  // The first row of the type in table order whose window holds now.
  const GachaPartyEventRow* Running(int type, std::int64_t now) const;
  const DrawRow* Draw(const std::string& drawId) const;
  const PartyRow* Party(const std::string& partyId) const;

 private:
  std::vector<GachaPartyEventRow> events_;
  std::map<std::string, DrawRow> draws_;
  std::map<std::string, PartyRow> parties_;
};

}  // namespace server
