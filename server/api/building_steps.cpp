// The life of the caller's placed buildings after the placement, decided by the server clock and
// the chain rows (the step of a definition leads to its `next`):
//
// "building.upgrade" [user id, start cell, layer, client second]: starts the step of the
//   thing's definition: takes the step's costs (consume and reduce entities; a paint entity
//   only marks the step), switches the thing to the next definition, sets its end second to now
//   + the step's time and its ribbon to pending when the next row asks for a cutting. The next
//   row's experience is given now when it needs no ribbon, else at the cutting. A depot's step
//   is immediate and gives the experience of the row it leaves, as the depot's level-up does.
//   Refused without a next level, while a step runs (beyond the clock skew) or a ribbon waits
//   (kCannotUpgrade), below the row's player level, or when the costs are not held.
// "building.cutRibbon" [user id, start cell, layer, client second]: when the thing's row asks for
//   a ribbon that is still pending and its step has ended, the ribbon is cut and the row's
//   experience given.
// "building.payForSpeedUp" [user id, start cell, layer, cost, client second]: ends the running
//   step now for diamonds. The server charges its own tier price of the seconds left by its
//   clock (the thing's row names the tiers); the cost sent must be a tier price of some second
//   within the clock skew of them. A step that has ended by the server's clock is refused
//   (kNothingToSpeedUp), so each step is charged once.
// "building.sell" [user id, start cell, layer]: removes the thing for its item's recycle price.
// "game.getBuildingItems" [user id]: the building items in the caller's stock,
//   {"<user id>": {"<item id>": {itemDefId, count, updateTime}}}.
//
// Experience raises the level by the level table, as the client's mirror does. The client's
// second is read for its form only. A refusal changes nothing.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/speedup_price.h"
#include "server/api/town_records.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/production.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kStepsMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kDiamondId = 10000001;
constexpr std::int64_t kCoinId = 11000001;
// How far the client's clock may be from the server's when it says a step has ended or prices
// the seconds left.
constexpr std::int64_t kClockSkew = 5;
constexpr int kConsume = 74, kReduce = 73;

struct Target {
  store::Player player;
  std::vector<store::PlacedBuilding> town;
  store::PlacedBuilding thing;
  Cell cell;
};

// Reads [user id, cell, layer] and finds the caller's thing starting there.
std::variant<Target, Message> FindTarget(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto text = TextParam(c, 1);
  auto cell = text ? ParseCellId(*text) : std::nullopt;
  auto layer = IntParam(c, 2);
  if (!cell) return BadParameter("parameter 2 is not a cell");
  if (!layer || *layer < kLand || *layer > kBuilding) return BadParameter("parameter 3 is not a layer");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  Target t{*player, store::LoadBuildings(c.tx(), c.userId()), {}, *cell};
  for (const store::PlacedBuilding& b : t.town)
    if (b.x == cell->x && b.y == cell->y && b.layer == *layer) {
      t.thing = b;
      return t;
    }
  return Message::Fail(codes::kNothingThere, "no thing of yours starts at " + *text + " on that layer");
}

// Adds experience (kept within a count) and raises the level by the level table with its
// rewards; saves.
std::optional<Message> GainExp(Context& c, const GameContent& content, store::Player& player, std::int64_t exp) {
  if (exp <= 0) return std::nullopt;
  player.exp = std::min(player.exp + exp, kStepsMaxAmount);
  CountCondition(c, content, kObtainExpCount, 0, exp);
  if (auto refusal = ClimbLevels(c, content, player)) return refusal;
  store::SavePlayer(c.tx(), player);
  return std::nullopt;
}

void Save(Context& c, Target& t) {
  store::UpdateBuilding(c.tx(), t.thing);
  for (store::PlacedBuilding& b : t.town)
    if (b.decorId == t.thing.decorId) b = t.thing;
}

Json GroundAndBuilding(const Context& c, const Target& t) {
  return Json{{"ground", GroundJson(c.userId(), t.cell, t.town)}, {"building", BuildingJson(t.thing)}};
}

Message Upgrade(Context& c, const GameContent& content) {
  auto found = FindTarget(c);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Target& t = std::get<Target>(found);
  const MapContent& map = content.map();
  const int def = int(t.thing.buildingDefId);
  const ChainStep* step = content.buildings().Step(def);
  const BuildingRow* nextRow = step && step->next > 0 ? map.Building(step->next) : nullptr;
  if (!nextRow) return Message::Fail(codes::kCannotUpgrade, "the thing has no next level");
  const bool depot = map.WarehouseOf(def) != 0;
  if (!depot && t.thing.effectiveTime > c.gmt() + kClockSkew)
    return Message::Fail(codes::kCannotUpgrade, "its step is still running");
  if (!depot && t.thing.cutRibbon == 0 && step->cutRibbon)
    return Message::Fail(codes::kCannotUpgrade, "its ribbon waits to be cut");
  if (t.player.level < step->playerLevel) return Message::Fail(codes::kLevelTooLow, "the level is too low");
  const BuildingRow* row = map.Building(def);
  if (row && (row->sizeX != nextRow->sizeX || row->sizeY != nextRow->sizeY)) {
    auto rect = map.Footprint(*nextRow, t.cell, t.thing.orient);
    TownLand land = LoadLand(c.tx(), content, c.userId(), t.player.level);
    int code = rect ? land.CheckPlace(*nextRow, *rect, Standings(content, land, t.town), t.thing.decorId)
                    : codes::kLandLocked;
    if (code != codes::kSuccess) return Message::Fail(code, "the next level does not fit there");
  }
  std::vector<Cost> costs;
  for (const StepCost& sc : step->costs)
    if (sc.behaviour == kConsume || sc.behaviour == kReduce) costs.push_back(sc.cost);
  if (int code = CheckFunds(c.tx(), t.player, costs)) return Message::Fail(code, "the step costs more than is held");
  Charge(c.tx(), content, t.player, costs, c.gmt());
  t.thing.buildingDefId = step->next;
  std::int64_t exp = 0;
  if (depot) {
    exp = step->exp;
  } else {
    const ChainStep* reached = content.buildings().Step(step->next);
    t.thing.effectiveTime = c.gmt() + step->upgradeTime;
    t.thing.status = 0;
    t.thing.cutRibbon = reached && !reached->cutRibbon ? 1 : 0;
    if (reached && !reached->cutRibbon) exp = reached->exp;
  }
  Save(c, t);
  if (auto refusal = GainExp(c, content, t.player, exp)) return *refusal;
  return Message::Ok(GroundAndBuilding(c, t));
}

Message CutRibbon(Context& c, const GameContent& content) {
  auto found = FindTarget(c);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  Target& t = std::get<Target>(found);
  const ChainStep* step = content.buildings().Step(int(t.thing.buildingDefId));
  if (!step || !step->cutRibbon || t.thing.cutRibbon != 0) return Message::Fail(codes::kNoRibbonDue, "no ribbon waits");
  if (t.thing.effectiveTime > c.gmt() + kClockSkew) return Message::Fail(codes::kNotFinished, "its step is still running");
  t.thing.cutRibbon = 1;
  Save(c, t);
  if (auto refusal = GainExp(c, content, t.player, step->exp)) return *refusal;
  Json out = GroundAndBuilding(c, t);
  out["decorId"] = t.thing.decorId;
  return Message::Ok(std::move(out));
}

Message PayForSpeedUp(Context& c, const GameContent& content) {
  auto found = FindTarget(c);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto cost = IntParam(c, 3);
  if (!cost || *cost < 0) return BadParameter("parameter 4 is not a cost");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  Target& t = std::get<Target>(found);
  const std::int64_t left = t.thing.effectiveTime - c.gmt();
  // Ended by the server's clock: a repeated or racing speed-up of the same step charges nothing.
  if (left <= 0) return Message::Fail(codes::kNothingToSpeedUp, "no step is running");
  const ChainStep* step = content.buildings().Step(int(t.thing.buildingDefId));
  const int coolDownId = step ? step->coolDownId : 0;
  auto price = [&](std::int64_t second) { return content.speedups().Price(coolDownId, second); };
  if (!PricedWithinSkew(left, kClockSkew, *cost, price))
    return Message::Fail(codes::kPriceMismatch, "the cost is not the price of the seconds left");
  const std::int64_t charged = price(left);
  if (auto refusal = TakeDiamonds(c.tx(), t.player, charged)) return *refusal;
  t.thing.effectiveTime = c.gmt();
  Save(c, t);
  return Message::Ok(Json{{"status", true}, {"cost", charged}, {"money", t.player.money}});
}

Message Sell(Context& c, const GameContent& content) {
  auto found = FindTarget(c);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Target& t = std::get<Target>(found);
  const ItemDef* def = content.Item(t.thing.buildingDefId);
  auto gainId = def ? ParsePositiveId(def->recycleId) : std::nullopt;
  const bool currency = gainId == kCoinId || gainId == kDiamondId;
  const ItemDef* gainDef = gainId && !currency ? content.Item(*gainId) : nullptr;
  if (!gainId || def->recycleCount <= 0 || (!currency && !gainDef))
    return Message::Fail(codes::kNotRecyclable, "the thing has no recycle price");
  std::int64_t gained = def->recycleCount;
  if (currency) {
    std::int64_t& purse = *gainId == kCoinId ? t.player.token : t.player.money;
    if (purse + gained > kStepsMaxAmount) return AmountTooLarge();
    purse += gained;
    gained = purse;
    store::SavePlayer(c.tx(), t.player);
  } else {
    if (auto held = store::FindItem(c.tx(), c.userId(), *gainId)) gained += held->count;
    if (gained > kStepsMaxAmount) return AmountTooLarge();
    store::SetItemCount(c.tx(), c.userId(), *gainId, gainDef->type, gained, c.gmt());
  }
  store::DeleteBuilding(c.tx(), t.thing.decorId);
  store::DeleteProducer(c.tx(), c.userId(), t.thing.decorId);
  std::erase_if(t.town, [&](const store::PlacedBuilding& b) { return b.decorId == t.thing.decorId; });
  return Message::Ok(Json{{"ground", GroundJson(c.userId(), t.cell, t.town)},
                          {"gainId", *gainId},
                          {"gain", def->recycleCount},
                          {"gainCount", gained}});
}

Message BuildingItems(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json items = Json::object();
  for (const store::OwnedItem& item : store::LoadItems(c.tx(), c.userId()))
    if (item.count > 0 && content.map().Building(int(item.itemDefId)))
      items[std::to_string(item.itemDefId)] =
          Json{{"itemDefId", item.itemDefId}, {"count", item.count}, {"updateTime", item.updateTime}};
  return Message::Ok(Json{{std::to_string(c.userId()), std::move(items)}});
}

}  // namespace

void RegisterBuildingStepApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("building.upgrade", Access::kSession, [content](Context& c) { return Upgrade(c, *content); });
  api.Register("building.cutRibbon", Access::kSession, [content](Context& c) { return CutRibbon(c, *content); });
  api.Register("building.payForSpeedUp", Access::kSession,
               [content](Context& c) { return PayForSpeedUp(c, *content); });
  api.Register("building.sell", Access::kSession, [content](Context& c) { return Sell(c, *content); });
  api.Register("game.getBuildingItems", Access::kSession, [content](Context& c) { return BuildingItems(c, *content); });
}

}  // namespace server
