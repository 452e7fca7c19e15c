#include "server/api/placement.h"

#include "server/api/town_records.h"
#include "server/api/town_rules.h"
#include "server/wire/codes.h"

namespace server {

std::variant<Rect, Message> CheckFootprint(const MapContent& map, const BuildingRow& row, const Rect& sent,
                                           int orient, const std::vector<int>& blocks) {
  auto rect = map.Footprint(row, sent.start, orient);
  if (!rect || !(rect->end == sent.end))
    return Message::Fail(codes::kFootprintMismatch, "the end cell is not the thing's");
  if (!SameBlocks(map, *rect, blocks))
    return Message::Fail(codes::kFootprintMismatch, "the block ids are not those under it");
  return *rect;
}

std::optional<Message> CheckPlacement(store::Transaction& tx, const GameContent& content, const BuildingRow& row,
                                      std::int64_t itemDefId, const Rect& rect, const store::Player& player,
                                      const std::vector<store::PlacedBuilding>& things) {
  if (player.level < NeedLevel(content, int(itemDefId))) return Message::Fail(codes::kLevelTooLow, "the level is too low");
  int same = 0;
  for (const store::PlacedBuilding& b : things) same += b.buildingDefId / 10000 == itemDefId / 10000;
  if (same >= LimitAt(row, player.level)) return Message::Fail(codes::kLimitReached, "the limit is reached");
  TownLand land = LoadLand(tx, content, player.userId, player.level);
  if (int code = land.CheckPlace(row, rect, Standings(content, land, things)))
    return Message::Fail(code, "it cannot stand there");
  return std::nullopt;
}

}  // namespace server
