// Flower fields and fruit trees of the caller's town, decided by the server from the tables and
// its own clock ("reqTime" and the client's price are read for their type only):
//
// "plant.putSoil" [user id, field item, [start, end], block ids, orientation, second]: places one
//   field from stock where a thing may stand (the footprint, land, road, layer, level and limit
//   rules of "building.put"). Answers the cell record and the field's building record.
// "plant.plant" [user id, field start cell, seed id, second]: sows one seed from stock on the
//   caller's empty field of the seed's field type; ripe at now + growth. Answers the crop.
// "plant.harvest" [user id, field start cell, second]: a crop ripe by the server's clock gives
//   trunc(crop cropCount x field cropCount) flowers (the seed's item) and the crop's experience,
//   once. Answers the harvested crop.
// "plant.payForSpeedUp" [user id, cell, client's price, second]: the speed-up row of the crop
//   prices the seconds left; the diamonds are taken and the crop is ripe now.
// "plant.freeSpeedUp" [user id, cell, second]: the same without a price, for the tutorial's
//   ripening: only while the caller's last tutorial footprint is the step before a ripening step,
//   and only for the crops growing when that step first asked, each once (else 30921; a developer
//   server grants it always).
// "tree.plant" [user id, [start, end], block ids, orientation, second, tree item, bought flag]:
//   places one tree from stock like a field; with the flag 1 and none in stock, one is bought
//   at its store price. Answers the new tree.
// "tree.harvestFruit" [user id, cell, layer, second]: a ripe living tree gives harvestCount
//   fruit and exp x harvestCount; it regrows for growCycle seconds, or dies after its last round.
// "tree.speedUp" [user id, cell, layer, client's price, second]: as for a crop.
// "tree.requireRevive" [user id, cell, layer]: the owner calls for help on a dead tree with
//   revivals left, no open call and no reviver recorded (else 20157).
// "tree.helpRevive" [waterer's user id, owner's user id, cell, layer]: the caller waters another
//   player's dead tree with an open call, within the day's limit; the tree gets one round and a
//   full growth, and records the caller as its reviver.
// "tree.thanksHelp" [user id, cell, layer]: the owner thanks the recorded reviver, once.
// "tree.sendThanksMail" [user id]: acknowledged; the server keeps no mail.
// "tree.clearDrop" [user id, cell, layer]: a dead tree is cleared for its removal cost; it gives
//   its gift and giftExp. Answers state 2 and the cleared tree.
// "robot.autoWater" [user id, second]: while the caller's level lies in the robot's band, the
//   robot friend waters each tree whose call for help is older than its idle time. Answers the
//   watered trees (none when nothing is due).
// Experience climbs the level table as the client climbs it. A refusal changes nothing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/farm.h"
#include "server/api/grants.h"
#include "server/api/guide_content.h"
#include "server/api/map_params.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/placement.h"
#include "server/api/server_day.h"
#include "server/api/speedup_price.h"
#include "server/api/store_purchase.h"
#include "server/api/town_records.h"
#include "server/api/town_rules.h"
#include "server/store/farm.h"
#include "server/store/guide.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/social.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr int kFieldType = 21, kTreeType = 26, kFlowerType = 40;
constexpr int kHeadIconInfo = 2, kWateringInfo = 3;
constexpr int kClearedState = 2;
constexpr std::int64_t kFarmMaxAmount = std::numeric_limits<std::int32_t>::max();

Message FarmTooMuch() { return AmountTooLarge(); }

struct FarmTown {
  store::Player player;
  std::vector<store::PlacedBuilding> things;
};

std::variant<FarmTown, Message> LoadTown(store::Transaction& tx, std::int64_t userId) {
  auto player = store::LoadPlayer(tx, userId);
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "that player has no town");
  return FarmTown{*player, store::LoadBuildings(tx, userId)};
}

// Grants a harvest, fruit or gift through the depot check and saves the player.
std::optional<Message> GrantSaved(Context& c, const GameContent& content, store::Player& player, const Cost& gain) {
  if (auto refusal = Grant(c, content, player, gain)) return refusal;
  store::SavePlayer(c.tx(), player);
  return std::nullopt;
}

// Experience is capped at what a count holds; the level climbs the table with its rewards.
std::optional<Message> FarmGainExp(Context& c, const GameContent& content, store::Player& player, std::int64_t exp) {
  if (exp <= 0) return std::nullopt;
  player.exp = std::min(player.exp + exp, kFarmMaxAmount);
  CountCondition(c, content, kObtainExpCount, 0, exp);
  if (auto refusal = ClimbLevels(c, content, player)) return refusal;
  store::SavePlayer(c.tx(), player);
  return std::nullopt;
}

// Places one unit of a field or tree for the caller under the map's rules: from stock, or, when
// `mayBuy` and none is in stock, bought at its store price.
std::variant<store::PlacedBuilding, Message> Place(Context& c, const GameContent& content, std::int64_t id,
                                                   const Rect& sent, std::int64_t orient,
                                                   const std::vector<int>& blocks, bool mayBuy) {
  const MapContent& map = content.map();
  const BuildingRow* row = map.Building(int(id));
  auto footprint = CheckFootprint(map, *row, sent, int(orient), blocks);
  if (auto* refusal = std::get_if<Message>(&footprint)) return *refusal;
  const Rect rect = std::get<Rect>(footprint);
  auto loaded = LoadTown(c.tx(), c.userId());
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  FarmTown& town = std::get<FarmTown>(loaded);
  if (auto refusal = CheckPlacement(c.tx(), content, *row, id, rect, town.player, town.things)) return *refusal;
  const ItemDef* item = content.Item(id);
  auto held = store::FindItem(c.tx(), c.userId(), id);
  if (held && held->count >= 1) {
    store::SetItemCount(c.tx(), c.userId(), id, item->type, held->count - 1, c.gmt());
  } else {
    const StoreRow* offer = map.Store(int(id));
    if (!mayBuy || !offer) return Refuse(codes::kItemCountNotEnough, "no unit of the item in stock");
    std::int64_t bought = store::BoughtCount(c.tx(), c.userId(), id);
    auto price = StoreUnitPrice(*offer, bought, c.gmt());
    if (!price) return FarmTooMuch();
    std::vector<Cost> cost{{offer->money, offer->moneyItemDefId, *price}};
    if (int code = CheckFunds(c.tx(), town.player, cost)) return Refuse(code, "the price is more than is held");
    Charge(c.tx(), content, town.player, cost, c.gmt());
    store::SetBoughtCount(c.tx(), c.userId(), id, bought + 1);
  }
  store::PlacedBuilding placed;
  placed.userId = c.userId();
  placed.buildingDefId = id;
  placed.x = rect.start.x;
  placed.y = rect.start.y;
  placed.layer = row->layer;
  placed.orient = MapContent::Effective(*row, int(orient));
  placed.decorId = store::InsertBuilding(c.tx(), placed);
  return placed;
}

// The caller's field starting at the cell, with its rows.
struct FieldAt {
  FarmTown town;
  store::PlacedBuilding field;
  const FieldRow* row = nullptr;
};

std::variant<FieldAt, Message> FindField(Context& c, const GameContent& content, std::size_t cellIndex) {
  auto cell = CellParam(c, cellIndex);
  if (!cell) return BadParameter("parameter " + std::to_string(cellIndex + 1) + " is not a cell");
  auto loaded = LoadTown(c.tx(), c.userId());
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  FarmTown& town = std::get<FarmTown>(loaded);
  for (const store::PlacedBuilding& b : town.things)
    if (b.x == cell->x && b.y == cell->y && b.buildingDefId / 1000000 == kFieldType) {
      const FieldRow* row = content.farm().Field(b.buildingDefId);
      if (!row) return Refuse(codes::kNotPlaceable, "the field has no field row");
      return FieldAt{std::move(town), b, row};
    }
  return Refuse(codes::kNothingThere, "no field of yours starts at " + CellId(*cell));
}

// The player's tree starting at the cell on the layer, with its record and row.
struct TreeAt {
  store::Tree tree;
  const FruiterRow* row = nullptr;
};

std::variant<TreeAt, Message> FindTreeAt(Context& c, const GameContent& content, std::int64_t owner,
                                         std::size_t cellIndex) {
  auto cell = CellParam(c, cellIndex);
  auto layer = IntParam(c, cellIndex + 1);
  if (!cell) return BadParameter("parameter " + std::to_string(cellIndex + 1) + " is not a cell");
  if (!layer) return BadParameter("parameter " + std::to_string(cellIndex + 2) + " is not a layer");
  auto placed = store::FindBuilding(c.tx(), owner, cell->x, cell->y, int(*layer));
  std::optional<store::Tree> tree;
  if (placed && placed->buildingDefId / 1000000 == kTreeType) tree = store::FindTree(c.tx(), placed->decorId);
  if (!tree) return Refuse(codes::kNothingThere, "no tree starts at " + CellId(*cell) + " on that layer");
  const FruiterRow* row = content.farm().Fruiter(placed->buildingDefId);
  if (!row) return Refuse(codes::kNotPlaceable, "the tree has no fruit-tree row");
  return TreeAt{*tree, row};
}

bool Dead(const store::Tree& t) { return t.roundCount < 1 && (t.isDestroy != 0 || t.canRevive != 0); }
bool Ripe(const store::Tree& t, std::int64_t now) { return t.roundCount >= 1 && now >= t.grownTime; }
bool Growing(const store::Tree& t, std::int64_t now) { return t.roundCount >= 1 && now < t.grownTime; }
bool ValidReviver(const store::Tree& t) {
  return t.reviver && t.reviver->iconId != 0 && t.reviver->userId != 0 && !t.reviver->nickName.empty();
}

// One more round with a full growth, recorded as the reviver's doing.
void Revive(store::Tree& t, const FruiterRow& row, const store::Reviver& by, std::int64_t now) {
  t.canRevive = 0;
  t.isDestroy = 0;
  t.roundCount = 1;
  t.grownTime = now + row.growCycle;
  t.reviver = by;
}

// Takes the speed-up price of the seconds left in diamonds.
std::variant<std::int64_t, Message> PaySpeedUp(Context& c, store::Player& player, const GameContent& content,
                                               int coolDownId, std::int64_t seconds) {
  std::int64_t cost = content.speedups().Price(coolDownId, seconds);
  if (auto refusal = TakeDiamonds(c.tx(), player, cost)) return *refusal;
  return cost;
}

Message PutSoil(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto read = ReadPlaceParams(c);
  if (auto* refusal = std::get_if<Message>(&read)) return *refusal;
  const PlaceParams& put = std::get<PlaceParams>(read);
  const std::int64_t id = put.itemDefId;
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  const BuildingRow* row = content.map().Building(int(id));
  if (id / 1000000 != kFieldType || !row || row->disabled || !content.Item(id) || !content.farm().Field(id))
    return Refuse(codes::kNotPlaceable, "item " + std::to_string(id) + " is not a field");
  auto placed = Place(c, content, id, put.sent, put.orient, put.blocks, false);
  if (auto* refusal = std::get_if<Message>(&placed)) return *refusal;
  const store::PlacedBuilding& field = std::get<store::PlacedBuilding>(placed);
  CountPlaced(c, content, id);
  return Message::Ok(Json{{"ground", GroundJson(c.userId(), {field.x, field.y}, store::LoadBuildings(c.tx(), c.userId()))},
                          {"building", BuildingJson(field)}});
}

Message Sow(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto seed = IntParam(c, 2);
  if (!seed) return BadParameter("parameter 3 is not a seed id");
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  const CropRow* crop = content.farm().Crop(*seed);
  const ItemDef* item = content.Item(*seed);
  if (*seed / 1000000 != kFlowerType || !crop || !item)
    return Refuse(codes::kNotPlaceable, "item " + std::to_string(*seed) + " is not a seed");
  auto found = FindField(c, content, 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  FieldAt& at = std::get<FieldAt>(found);
  if (at.row->type != crop->type) return Refuse(codes::kWrongFieldType, "the seed grows on another kind of field");
  if (store::FindCrop(c.tx(), at.field.decorId)) return Refuse(codes::kFieldSown, "the field holds a crop");
  if (at.town.player.level < item->unlockLv) return Refuse(codes::kLevelTooLow, "the level is too low");
  auto held = store::FindItem(c.tx(), c.userId(), *seed);
  if (!held || held->count < 1) return Refuse(codes::kItemCountNotEnough, "no seed in stock");
  store::SetItemCount(c.tx(), c.userId(), *seed, item->type, held->count - 1, c.gmt());
  store::Crop sown{at.field.decorId, c.userId(), *seed, c.gmt() + crop->growth};
  store::SaveCrop(c.tx(), sown);
  CountCondition(c, content, kPlantFlower, *seed, 1);
  return Message::Ok(Json{{"plant", CropJson(sown)}});
}

// The caller's crop on the field at parameter 2.
struct CropAt {
  FieldAt at;
  store::Crop crop;
  const CropRow* row = nullptr;
};

std::variant<CropAt, Message> FindCrop(Context& c, const GameContent& content) {
  auto found = FindField(c, content, 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  FieldAt& at = std::get<FieldAt>(found);
  auto crop = store::FindCrop(c.tx(), at.field.decorId);
  if (!crop) return Refuse(codes::kFieldEmpty, "the field holds no crop");
  const CropRow* row = content.farm().Crop(crop->seedId);
  if (!row) return Refuse(codes::kUnknownItem, "the crop has no crop row");
  return CropAt{std::move(at), *crop, row};
}

Message Harvest(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!CellParam(c, 1)) return BadParameter("parameter 2 is not a cell");
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a second");
  auto found = FindCrop(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  CropAt& at = std::get<CropAt>(found);
  if (c.gmt() < at.crop.harvestTime) return Refuse(codes::kNotRipe, "the crop is not ripe");
  // The client multiplies in double precision and truncates toward zero.
  auto count = std::int64_t(double(at.row->cropCount) * at.at.row->cropCount);
  store::Player& player = at.at.town.player;
  if (auto refusal = GrantSaved(c, content, player, {Cost::kItem, at.crop.seedId, count})) return *refusal;
  if (auto refusal = FarmGainExp(c, content, player, at.row->exp)) return *refusal;
  store::DeleteCrop(c.tx(), at.crop.decorId);
  CountCondition(c, content, kCollectFlower, at.crop.seedId, count);
  return Message::Ok(Json{{"plant", CropJson(at.crop)}});
}

Message PlantSpeedUp(Context& c, const GameContent& content, bool free) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!CellParam(c, 1)) return BadParameter("parameter 2 is not a cell");
  if (!free && !IntParam(c, 2)) return BadParameter("parameter 3 is not a price");
  if (!IntParam(c, free ? 2 : 3)) return BadParameter("the last parameter is not a second");
  auto found = FindCrop(c, content);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  CropAt& at = std::get<CropAt>(found);
  if (free && !c.developerMode()) {
    std::optional<GuideStep> last;
    if (auto f = store::LastGuideFootprint(c.tx(), c.userId())) last = GuideStep{f->group, f->step};
    auto step = content.guide().RipeningStep(last, at.at.town.player.level);
    if (!step) return Refuse(codes::kNotAtRipeningStep, "the tutorial is not at a ripening step");
    // The step ripens the crops growing when it first asks, each once: a client that stays on it
    // cannot ripen crops sown later, nor a field twice.
    if (!store::HasRipeningFields(c.tx(), c.userId(), step->group, step->step)) {
      std::vector<std::int64_t> growing;
      for (const store::Crop& crop : store::LoadCrops(c.tx(), c.userId()))
        if (crop.harvestTime > c.gmt()) growing.push_back(crop.decorId);
      store::AddRipeningFields(c.tx(), c.userId(), step->group, step->step, growing);
    }
    if (!store::UseRipeningField(c.tx(), c.userId(), step->group, step->step, at.crop.decorId))
      return Refuse(codes::kNotAtRipeningStep, "the ripening step ripened this field already or found it empty");
  }
  std::int64_t left = at.crop.harvestTime - c.gmt();
  if (left <= 0) return Refuse(codes::kNotGrowing, "the crop is ripe");
  std::int64_t cost = 0;
  store::Player& player = at.at.town.player;
  if (!free) {
    auto paid = PaySpeedUp(c, player, content, at.row->coolDownId, std::min<std::int64_t>(left, at.row->growth));
    if (auto* refusal = std::get_if<Message>(&paid)) return *refusal;
    cost = std::get<std::int64_t>(paid);
  }
  at.crop.harvestTime = c.gmt();
  store::SaveCrop(c.tx(), at.crop);
  if (free) return Message::Ok(Json::object());
  return Message::Ok(Json{{"cost", cost}, {"money", player.money}});
}

Message PlantTreeApi(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto sent = RectParam(c, 1);
  auto blocks = IdsParam(c, 2);
  auto orient = IntParam(c, 3);
  auto id = IntParam(c, 5);
  auto bought = IntParam(c, 6);
  if (!sent) return BadParameter("parameter 2 is not a [start, end] pair of cells");
  if (!blocks) return BadParameter("parameter 3 is not a list of block ids");
  if (!orient || *orient < kEast || *orient > kNorth) return BadParameter("parameter 4 is not an orientation");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  if (!id) return BadParameter("parameter 6 is not an item id");
  if (!bought || (*bought != 0 && *bought != 1)) return BadParameter("parameter 7 is not 0 or 1");
  const BuildingRow* row = content.map().Building(int(*id));
  const FruiterRow* tree = content.farm().Fruiter(*id);
  if (*id / 1000000 != kTreeType || !row || row->disabled || !content.Item(*id) || !tree)
    return Refuse(codes::kNotPlaceable, "item " + std::to_string(*id) + " is not a fruit tree");
  auto placed = Place(c, content, *id, *sent, *orient, *blocks, *bought == 1);
  if (auto* refusal = std::get_if<Message>(&placed)) return *refusal;
  const store::PlacedBuilding& thing = std::get<store::PlacedBuilding>(placed);
  CountPlaced(c, content, *id);
  return Message::Ok(Json{{"Tree", TreeJson(PlantTree(c.tx(), *tree, c.userId(), thing.decorId, c.gmt()))}});
}

Message HarvestFruit(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto found = FindTreeAt(c, content, c.userId(), 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  auto& [tree, row] = std::get<TreeAt>(found);
  if (!Ripe(tree, c.gmt())) return Refuse(codes::kNotRipe, "the tree bears no ripe fruit");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "the session's user has no town");
  if (row->fruit)
    if (auto refusal = GrantSaved(c, content, *player, *row->fruit)) return *refusal;
  if (auto refusal = FarmGainExp(c, content, *player, std::int64_t(row->exp) * row->harvestCount)) return *refusal;
  tree.roundCount -= 1;
  tree.grownTime = c.gmt() + row->growCycle;
  tree.isHarvest = 1;
  if (tree.roundCount == 0) {
    tree.isDestroy = 1;
    tree.canRevive = 0;
  }
  store::SaveTree(c.tx(), tree);
  if (row->fruit) CountCondition(c, content, kCollectTree, row->fruit->itemDefId, row->fruit->amount);
  else CountCondition(c, content, kCollectTree, row->fruiterId, 1);
  return Message::Ok(Json{{"tree", TreeJson(tree)}});
}

Message TreeSpeedUp(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto found = FindTreeAt(c, content, c.userId(), 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a price");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto& [tree, row] = std::get<TreeAt>(found);
  if (!Growing(tree, c.gmt())) return Refuse(codes::kNotGrowing, "the tree is not growing");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "the session's user has no town");
  std::int64_t left = std::min<std::int64_t>(tree.grownTime - c.gmt(), row->growCycle);
  auto paid = PaySpeedUp(c, *player, content, row->coolDownId, left);
  if (auto* refusal = std::get_if<Message>(&paid)) return *refusal;
  tree.grownTime = c.gmt();
  store::SaveTree(c.tx(), tree);
  return Message::Ok(Json{{"Tree", TreeJson(tree)}, {"cost", std::get<std::int64_t>(paid)}, {"money", player->money}});
}

Message RequireRevive(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto found = FindTreeAt(c, content, c.userId(), 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  store::Tree& tree = std::get<TreeAt>(found).tree;
  if (!Dead(tree) || tree.canRevive != 0 || tree.reviveCount <= 0 || ValidReviver(tree))
    return Refuse(codes::kCannotCallForHelp, "the tree cannot call for help");
  tree.isDestroy = 1;
  tree.reviveCount -= 1;
  tree.canRevive = 1;
  tree.callTime = c.gmt();
  store::SaveTree(c.tx(), tree);
  return Message::Ok(Json{{"tree", TreeJson(tree)}});
}

// The caller's waterings of the current day, from the user-info entry {"count", "theLastTime"};
// a count of an earlier day (on the server's wall clock) no longer counts.
std::int64_t WateringsToday(store::Transaction& tx, const store::Player& player, std::int64_t now) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, player.userId)) {
    if (e.infoType != kWateringInfo) continue;
    Json record = Json::parse(e.info, nullptr, false);
    if (!record.is_object()) return 0;
    auto count = record.find("count");
    auto last = record.find("theLastTime");
    if (count == record.end() || last == record.end() || !count->is_number_integer() || !last->is_number_integer())
      return 0;
    return ServerDay(player, last->get<std::int64_t>()) == ServerDay(player, now) ? std::max<std::int64_t>(count->get<std::int64_t>(), 0) : 0;
  }
  return 0;
}

std::int64_t HeadIcon(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kHeadIconInfo) {
      std::string text = e.info;
      std::erase(text, '"');
      try {
        std::size_t used = 0;
        long long v = std::stoll(text, &used);
        return used == text.size() && v >= 0 && v <= kFarmMaxAmount ? v : 0;
      } catch (const std::exception&) {
        return 0;
      }
    }
  return 0;
}

Message HelpRevive(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto owner = IntParam(c, 1);
  if (!owner) return BadParameter("parameter 2 is not a user id");
  if (*owner == c.userId()) return Refuse(codes::kOwnTree, "a player waters other players' trees");
  if (!store::LoadPlayer(c.tx(), *owner)) return Refuse(codes::kVisitTargetUnavailable, "that player has no town");
  auto found = FindTreeAt(c, content, *owner, 2);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto& [tree, row] = std::get<TreeAt>(found);
  if (!Dead(tree) || tree.canRevive != 1) return Refuse(codes::kNoCallForHelp, "the owner has not called for help");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "the session's user has no town");
  std::int64_t done = WateringsToday(c.tx(), *player, c.gmt());
  if (done >= content.farm().helpDailyLimit()) return Refuse(codes::kWateringLimit, "no watering left today");
  store::Reviver by{c.userId(), HeadIcon(c.tx(), c.userId()), player->townName, player->level, 0};
  Revive(tree, *row, by, c.gmt());
  store::SaveTree(c.tx(), tree);
  Json count{{"count", done + 1}, {"theLastTime", c.gmt()}};
  store::SetInfo(c.tx(), c.userId(), {kWateringInfo, count.dump(), c.gmt()});
  // The owner's footsteps list the helper.
  store::SaveFootstep(c.tx(), *owner, c.userId(), store::Footstep::kHelp, c.gmt());
  return Message::Ok(Json{{"Tree", TreeJson(tree)}});
}

Message ThanksHelp(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto found = FindTreeAt(c, content, c.userId(), 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  store::Tree& tree = std::get<TreeAt>(found).tree;
  if (!ValidReviver(tree) || tree.reviver->isSend != 0) return Refuse(codes::kNoThanksDue, "no reviver waits for thanks");
  tree.reviver->isSend = 1;
  store::SaveTree(c.tx(), tree);
  return Message::Ok(Json{{"Tree", TreeJson(tree)}});
}

Message ClearDrop(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto found = FindTreeAt(c, content, c.userId(), 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto& [tree, row] = std::get<TreeAt>(found);
  if (!Dead(tree)) return Refuse(codes::kTreeAlive, "only a dead tree is cleared");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "the session's user has no town");
  std::vector<Cost> cost;
  if (row->removeCost) cost.push_back(*row->removeCost);
  if (int code = CheckFunds(c.tx(), *player, cost)) return Refuse(code, "the removal cost is more than is held");
  Charge(c.tx(), content, *player, cost, c.gmt());
  // After the removal cost, as the client checks the axe and the gift as one list.
  if (row->gift)
    if (auto refusal = GrantSaved(c, content, *player, *row->gift)) return *refusal;
  if (auto refusal = FarmGainExp(c, content, *player, row->giftExp)) return *refusal;
  store::DeleteTree(c.tx(), tree.decorId);
  store::DeleteBuilding(c.tx(), tree.decorId);
  return Message::Ok(Json{{"state", kClearedState}, {"tree", TreeJson(tree)}});
}

Message AutoWater(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 1)) return BadParameter("parameter 2 is not a second");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kVisitTargetUnavailable, "the session's user has no town");
  Json watered = Json::object();
  const auto& help = content.farm().robotHelp();
  const auto& robot = content.farm().robot();
  if (help && robot && player->level >= help->fromLevel && player->level < help->toLevel) {
    store::Reviver by{robot->userId, robot->iconId, robot->name, robot->level, 0};
    std::vector<store::PlacedBuilding> things = store::LoadBuildings(c.tx(), c.userId());
    for (store::Tree& tree : store::LoadTrees(c.tx(), c.userId())) {
      if (!Dead(tree) || tree.canRevive != 1 || c.gmt() < tree.callTime + help->idleTime) continue;
      auto thing = std::find_if(things.begin(), things.end(),
                                [&](const store::PlacedBuilding& b) { return b.decorId == tree.decorId; });
      const FruiterRow* row = thing == things.end() ? nullptr : content.farm().Fruiter(thing->buildingDefId);
      if (!row) continue;
      Revive(tree, *row, by, c.gmt());
      store::SaveTree(c.tx(), tree);
      watered[std::to_string(tree.decorId)] = TreeJson(tree);
    }
  }
  return Message::Ok(Json{{"tree", watered}});
}

}  // namespace

Json CropJson(const store::Crop& crop) {
  return Json{{"decorId", crop.decorId}, {"userId", crop.userId}, {"seedId", crop.seedId},
              {"harvestTime", crop.harvestTime}};
}

Json TreeJson(const store::Tree& t) {
  Json reviver = nullptr;
  if (t.reviver)
    reviver = Json{{"iconId", t.reviver->iconId}, {"nickName", t.reviver->nickName}, {"userLv", t.reviver->userLv},
                   {"userId", t.reviver->userId}, {"isSend", t.reviver->isSend}};
  return Json{{"userId", t.userId},         {"decorId", t.decorId},         {"grownTime", t.grownTime},
              {"roundCount", t.roundCount}, {"isHarvest", t.isHarvest},     {"isDestroy", t.isDestroy},
              {"fruit", t.fruit},           {"fruitCount", t.fruitCount},   {"reviveCount", t.reviveCount},
              {"canRevive", t.canRevive},   {"reviveUser", std::move(reviver)}};
}

Json PlantList(store::Transaction& tx, std::int64_t userId) {
  Json list = Json::object();
  for (const store::Crop& crop : store::LoadCrops(tx, userId)) list[std::to_string(crop.decorId)] = CropJson(crop);
  return list;
}

Json TreeList(store::Transaction& tx, std::int64_t userId) {
  Json list = Json::object();
  for (const store::Tree& tree : store::LoadTrees(tx, userId)) list[std::to_string(tree.decorId)] = TreeJson(tree);
  return list;
}

store::Tree PlantTree(store::Transaction& tx, const FruiterRow& row, std::int64_t userId, std::int64_t decorId,
                      std::int64_t now) {
  store::Tree tree;
  tree.decorId = decorId;
  tree.userId = userId;
  tree.grownTime = now + row.growCycle;
  tree.roundCount = row.harvestTime;
  tree.fruit = row.fruitId;
  tree.fruitCount = row.harvestCount;
  tree.reviveCount = row.reviveCount;
  store::SaveTree(tx, tree);
  return tree;
}

void RegisterFarmApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  auto add = [&](const char* name, Access access, Message (*handler)(Context&, const GameContent&)) {
    api.Register(name, access, [content, handler](Context& c) { return handler(c, *content); });
  };
  add("plant.putSoil", Access::kSession, PutSoil);
  add("plant.plant", Access::kSession, Sow);
  add("plant.harvest", Access::kSession, Harvest);
  api.Register("plant.payForSpeedUp", Access::kSession,
               [content](Context& c) { return PlantSpeedUp(c, *content, false); });
  api.Register("plant.freeSpeedUp", Access::kSession,
               [content](Context& c) { return PlantSpeedUp(c, *content, true); });
  add("tree.plant", Access::kSession, PlantTreeApi);
  add("tree.harvestFruit", Access::kSession, HarvestFruit);
  add("tree.speedUp", Access::kSession, TreeSpeedUp);
  add("tree.requireRevive", Access::kSession, RequireRevive);
  add("tree.helpRevive", Access::kSession, HelpRevive);
  add("tree.thanksHelp", Access::kSession, ThanksHelp);
  api.Register("tree.sendThanksMail", Access::kSession, [](Context& c) {
    if (auto refusal = CheckCaller(c)) return *refusal;
    return Message::Ok(Json::object());
  });
  add("tree.clearDrop", Access::kSession, ClearDrop);
  add("robot.autoWater", Access::kSession, AutoWater);
}

}  // namespace server
