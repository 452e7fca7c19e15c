/*
 * Judges a request to place a thing in three steps, each giving either a result or the refusal to
 * answer. The parameters are read first, then the sent rectangle and block ids are compared with
 * the footprint worked out from the map, and the resulting rectangle is tested against level,
 * limit and land. Nothing is written here.
 */
#include "server/api/placement.h"

#include "server/api/map_params.h"
#include "server/api/params.h"
#include "server/api/town_records.h"
#include "server/api/town_rules.h"
#include "server/wire/codes.h"

namespace server {

std::variant<PlaceParams, Message> ReadPlaceParams(const Context& c) {
  auto id = IntParam(c, 1);
  auto sent = RectParam(c, 2);
  auto blocks = IdsParam(c, 3);
  auto orient = IntParam(c, 4);
  if (!id) return BadParameter("parameter 2 is not an item id");
  if (!sent) return BadParameter("parameter 3 is not a [start, end] pair of cells");
  if (!blocks) return BadParameter("parameter 4 is not a list of block ids");
  // The orientation is range-checked before it is narrowed to int; both ends of the range are
  // allowed.
  if (!orient || *orient < kEast || *orient > kNorth) return BadParameter("parameter 5 is not an orientation");
  return PlaceParams{*id, *sent, std::move(*blocks), int(*orient)};
}

std::variant<Rect, Message> CheckFootprint(const MapContent& map, const BuildingRow& row, const Rect& sent,
                                           int orient, const std::vector<int>& blocks) {
  // Only the start cell is taken from the request. The end is computed from the row and
  // orientation, and the sent one must equal it.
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
  // Ids that differ only in their last four decimal digits count as the same thing: 120003 and
  // 120017 both give 12.
  for (const store::PlacedBuilding& b : things) same += b.buildingDefId / 10000 == itemDefId / 10000;
  // The new thing must not be in `things` yet: with a limit of 3, two standing allow one more and
  // three refuse it.
  if (same >= LimitAt(row, player.level)) return Message::Fail(codes::kLimitReached, "the limit is reached");
  TownLand land = LoadLand(tx, content, player.userId, player.level);
  // A code of 0 means the land allows it; any other value is passed on as the refusal's code.
  if (int code = land.CheckPlace(row, rect, Standings(content, land, things)))
    return Message::Fail(code, "it cannot stand there");
  return std::nullopt;
}

}  // namespace server
