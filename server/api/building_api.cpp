// The placed things of the caller's town, decided by the server from the tables:
//
// "building.put" [user id, item id, [start cell, end cell], block ids, orientation, from stock
//   (1) or bought for this placement (0), client second]: takes one unit of the item from the
//   caller's stock (a bought unit arrived there with "item.buy" first) and places it. A unit
//   bought earlier in the same package is new: it counts down the construction step leading to
//   its definition and waits for its ribbon cutting when its chain row asks; any other unit is
//   finished at once. The flag sent is checked for its form only. The server
//   computes the footprint (West stands for the row's own orientation; East swaps the sizes) and
//   the blocks under it; the end cell and the block ids sent must be those. Every cell must lie
//   on an unlocked block of the row's land kind, off roads and rails, free on the thing's layer
//   (placed things and obstacles), and the player must reach the thing's level and stay within
//   its limit. Answers the cell record and the new thing's record with its decorId.
// "building.buy" [user id, item id, [start cell, end cell], block ids, orientation, client
//   second]: "item.buy" of one unit and the placement of that new unit, as one request.
// "building.move" [user id, origin cell, layer, [new start, new end], block ids]: the caller's
//   movable thing starting there goes to the new cells under the same rules (it does not block
//   itself). Answers the cell records of the origin and the target.
// "building.rotate" [user id, [start, end] after the turn, block ids, layer, orientation]: the
//   caller's rotatable thing starting there turns; the same orientation changes nothing.
// "building.takeback" [user id, start cell, layer]: the caller's storable, finished thing goes
//   back into the stock.
// Moving, turning and storing need the feature that opens them. A refusal changes nothing.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/map_params.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/placement.h"
#include "server/api/store_purchase.h"
#include "server/api/town_records.h"
#include "server/api/town_rules.h"
#include "server/store/goods.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/production.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr int kFeatureManipulate = 17000032;
constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int32_t>::max();

// Main types a put places: the flower shop's walls and floors, outdoor and indoor decorations,
// workshops, workbenches, buildings.
bool Placeable(int itemDefId) {
  int type = itemDefId / 1000000;
  return type == 20 || type == 22 || type == 23 || type == 25 || type == 27 || type == 28;
}

bool IsOrient(std::int64_t v) { return v >= kEast && v <= kNorth; }

struct Town {
  store::Player player;
  std::vector<store::PlacedBuilding> things;
};

std::variant<Town, Message> LoadTown(Context& c) {
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  return Town{*player, store::LoadBuildings(c.tx(), c.userId())};
}

// The caller's thing starting at the cell on the layer, with its row.
struct Thing {
  store::PlacedBuilding placed;
  const BuildingRow* row = nullptr;
};

std::variant<Thing, Message> FindThing(const GameContent& content, const Town& town, Cell cell, std::int64_t layer) {
  for (const store::PlacedBuilding& b : town.things)
    if (b.x == cell.x && b.y == cell.y && b.layer == layer) {
      const BuildingRow* row = content.map().Building(int(b.buildingDefId));
      if (!row) return Refuse(codes::kNotPlaceable, "the thing has no row");
      if (town.player.level < content.map().FeatureLevel(kFeatureManipulate))
        return Refuse(codes::kLevelTooLow, "moving, turning and storing are not open yet");
      return Thing{b, row};
    }
  return Refuse(codes::kNothingThere, "no thing of yours starts at " + CellId(cell) + " on that layer");
}

// Places one unit of the item from the caller's stock. The unit is new when the package bought
// it before this request (always for "building.buy"): a new unit counts down the construction
// step that leads to its definition and waits for its ribbon cutting when its row asks for one;
// a unit that was in stock before is finished at once.
Message Place(Context& c, const GameContent& content, std::int64_t id, const Rect& sent, const std::vector<int>& blocks,
              int orient, bool bought) {
  const MapContent& map = content.map();
  const BuildingRow* row = map.Building(int(id));
  const ItemDef* item = content.Item(id);
  if (!row || !item || row->disabled || !Placeable(int(id)))
    return Refuse(codes::kNotPlaceable, "item " + std::to_string(id) + " is not placed on the map");
  auto footprint = CheckFootprint(map, *row, sent, orient, blocks);
  if (auto* refusal = std::get_if<Message>(&footprint)) return *refusal;
  const Rect rect = std::get<Rect>(footprint);
  auto loaded = LoadTown(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  const Town& town = std::get<Town>(loaded);
  if (auto refusal = CheckPlacement(c.tx(), content, *row, id, rect, town.player, town.things)) return *refusal;
  auto held = store::FindItem(c.tx(), c.userId(), id);
  if (!held || held->count < 1) return Refuse(codes::kItemCountNotEnough, "no unit of the item in stock");
  std::int64_t& fresh = c.notes()[BoughtNote(id)];
  fresh = std::min(fresh, held->count);
  bool isNew = bought || held->count - fresh < 1;
  if (isNew && fresh > 0) --fresh;
  store::SetItemCount(c.tx(), c.userId(), id, item->type, held->count - 1, c.gmt());
  store::PlacedBuilding placed;
  placed.userId = c.userId();
  placed.buildingDefId = id;
  placed.x = rect.start.x;
  placed.y = rect.start.y;
  placed.layer = row->layer;
  placed.orient = MapContent::Effective(*row, orient);
  placed.cutRibbon = !isNew || !map.NeedsRibbon(int(id)) ? 1 : 0;
  if (const ChainStep* leading = content.buildings().Leading(int(id)); isNew && leading && leading->upgradeType == 1)
    placed.effectiveTime = c.gmt() + leading->upgradeTime;
  placed.decorId = store::InsertBuilding(c.tx(), placed);
  std::vector<store::PlacedBuilding> after = town.things;
  after.push_back(placed);
  CountPlaced(c, content, id);
  return Message::Ok(Json{{"ground", GroundJson(c.userId(), rect.start, after)}, {"building", BuildingJson(placed)}});
}

// The flag the client sends for "from stock" is read but not trusted: the package decides.
Message Put(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto read = ReadPlaceParams(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const PlaceParams& put = std::get<PlaceParams>(read);
  auto fromStock = IntParam(c, 5);
  if (!fromStock || (*fromStock != 0 && *fromStock != 1)) return BadParameter("parameter 6 is not 0 or 1");
  if (!IntParam(c, 6)) return BadParameter("parameter 7 is not a second");
  return Place(c, content, put.itemDefId, put.sent, put.blocks, put.orient, false);
}

Message BuyAndPut(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto read = ReadPlaceParams(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const PlaceParams& put = std::get<PlaceParams>(read);
  const std::int64_t id = put.itemDefId;
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  if (!content.map().Building(int(id)) || !Placeable(int(id)))
    return Refuse(codes::kNotPlaceable, "item " + std::to_string(id) + " is not placed on the map");
  Message bought = BuyFromStore(c, content, id, 1);
  if (bought.code != codes::kSuccess) return bought;
  // A refused placement refuses the request, and the purchase goes with it.
  return Place(c, content, id, put.sent, put.blocks, put.orient, true);
}

Message Move(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto origin = CellParam(c, 1);
  auto layer = IntParam(c, 2);
  auto sent = RectParam(c, 3);
  auto blocks = IdsParam(c, 4);
  if (!origin) return BadParameter("parameter 2 is not a cell");
  if (!layer) return BadParameter("parameter 3 is not a layer");
  if (!sent) return BadParameter("parameter 4 is not a [start, end] pair of cells");
  if (!blocks) return BadParameter("parameter 5 is not a list of block ids");
  auto loaded = LoadTown(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  Town& town = std::get<Town>(loaded);
  auto found = FindThing(content, town, *origin, *layer);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Thing& target = std::get<Thing>(found);
  store::PlacedBuilding& thing = target.placed;
  const BuildingRow* row = target.row;
  if (!row->movable) return Refuse(codes::kNotMovable, "the thing does not move");
  auto footprint = CheckFootprint(content.map(), *row, *sent, thing.orient, *blocks);
  if (auto* refusal = std::get_if<Message>(&footprint)) return *refusal;
  const Rect rect = std::get<Rect>(footprint);
  if (!(rect.start == *origin)) {
    TownLand land = LoadLand(c.tx(), content, c.userId(), town.player.level);
    if (int code = land.CheckPlace(*row, rect, Standings(content, land, town.things), thing.decorId))
      return Refuse(code, "it cannot stand there");
    thing.x = rect.start.x;
    thing.y = rect.start.y;
    store::UpdateBuilding(c.tx(), thing);
    for (store::PlacedBuilding& b : town.things)
      if (b.decorId == thing.decorId) b = thing;
  }
  return Message::Ok(Json{{"originGround", GroundJson(c.userId(), *origin, town.things)},
                          {"targetGround", GroundJson(c.userId(), rect.start, town.things)}});
}

Message Rotate(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto sent = RectParam(c, 1);
  auto blocks = IdsParam(c, 2);
  auto layer = IntParam(c, 3);
  auto orient = IntParam(c, 4);
  if (!sent) return BadParameter("parameter 2 is not a [start, end] pair of cells");
  if (!blocks) return BadParameter("parameter 3 is not a list of block ids");
  if (!layer) return BadParameter("parameter 4 is not a layer");
  if (!orient || !IsOrient(*orient)) return BadParameter("parameter 5 is not an orientation");
  auto loaded = LoadTown(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  Town& town = std::get<Town>(loaded);
  auto found = FindThing(content, town, sent->start, *layer);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Thing& target = std::get<Thing>(found);
  store::PlacedBuilding& thing = target.placed;
  const BuildingRow* row = target.row;
  if (!row->rotatable) return Refuse(codes::kNotRotatable, "the thing does not turn");
  int turned = MapContent::Effective(*row, int(*orient));
  auto footprint = CheckFootprint(content.map(), *row, *sent, turned, *blocks);
  if (auto* refusal = std::get_if<Message>(&footprint)) return *refusal;
  if (turned != thing.orient) {
    TownLand land = LoadLand(c.tx(), content, c.userId(), town.player.level);
    if (int code = land.CheckPlace(*row, std::get<Rect>(footprint), Standings(content, land, town.things),
                                   thing.decorId))
      return Refuse(code, "it cannot turn there");
    thing.orient = turned;
    store::UpdateBuilding(c.tx(), thing);
  }
  return Message::Ok(Json{{"ground", GroundJson(c.userId(), sent->start, town.things)}});
}

Message TakeBack(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto cell = CellParam(c, 1);
  auto layer = IntParam(c, 2);
  if (!cell) return BadParameter("parameter 2 is not a cell");
  if (!layer) return BadParameter("parameter 3 is not a layer");
  auto loaded = LoadTown(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  Town& town = std::get<Town>(loaded);
  auto found = FindThing(content, town, *cell, *layer);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Thing& target = std::get<Thing>(found);
  store::PlacedBuilding& thing = target.placed;
  const BuildingRow* row = target.row;
  if (!row->storable) return Refuse(codes::kNotStorable, "the thing is not stored");
  if (store::FindGoods(c.tx(), thing.decorId)) return Refuse(codes::kStandBusy, "the stand holds goods");
  if (thing.effectiveTime > c.gmt() || thing.cutRibbon != 1) return Refuse(codes::kNotFinished, "it is not finished");
  const ItemDef* item = content.Item(thing.buildingDefId);
  if (!item) return Refuse(codes::kNotPlaceable, "the thing has no item definition");
  std::int64_t owned = 1;
  if (auto held = store::FindItem(c.tx(), c.userId(), thing.buildingDefId)) owned += held->count;
  if (owned > kMaxAmount) return AmountTooLarge();
  store::DeleteBuilding(c.tx(), thing.decorId);
  // A stored producer starts anew when it is put again, under a new id.
  store::DeleteProducer(c.tx(), c.userId(), thing.decorId);
  store::SetItemCount(c.tx(), c.userId(), thing.buildingDefId, item->type, owned, c.gmt());
  std::erase_if(town.things, [&](const store::PlacedBuilding& b) { return b.decorId == thing.decorId; });
  return Message::Ok(Json{{"ground", GroundJson(c.userId(), *cell, town.things)}});
}

}  // namespace

void RegisterBuildingApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("building.put", Access::kSession, [content](Context& c) { return Put(c, *content); });
  api.Register("building.buy", Access::kSession, [content](Context& c) { return BuyAndPut(c, *content); });
  api.Register("building.move", Access::kSession, [content](Context& c) { return Move(c, *content); });
  api.Register("building.rotate", Access::kSession, [content](Context& c) { return Rotate(c, *content); });
  api.Register("building.takeback", Access::kSession, [content](Context& c) { return TakeBack(c, *content); });
}

}  // namespace server
