// Production in the caller's town, decided by the server from the tables and its own clock:
//
// Workshops ("building.*") and the flower workbench ("flower.*"):
// "building.produce" [user id, recipe index, cell, layer, client second]
// "flower.make" [user id, cell, layer, arrangement id, part ids, client second]
//   The producer is the caller's finished workshop (workbench) starting at the cell on the
//   layer. The recipe is the one at that index of the producer's list (the arrangement must be
//   in it), and the player's level must reach its unlock level; an arrangement's part list must
//   be the one its columns give. A start needs an open slot without a working product and
//   waiting plus working products below three times the open slots. The materials (the recipe's
//   rows; an arrangement's parts' flowers) are taken from the stock. The product ends at server
//   now + the recipe's time, in a serial producer after the last end of its queue. A workshop's
//   products are rolled from the recipe's product columns and kept with the record.
// "building.produceUpSpeed" / "flower.payForSpeedUp" [user id, cell, layer, record id, cost,
//   client second]: finishes a working product now for the price of the server's remaining
//   seconds; the cost sent must be a price of the remaining seconds within the clock skew.
// "building.queueUnlock" [user id, cell, layer] / "flower.unlockQueue" [user id, cell, layer,
//   client second]: opens the next slot for the next of the producer's slot prices.
// "building.acceptProduce" / "flower.finish" [user id, cell, layer, record id, client second]:
//   after the server's end, grants the record's products and experience once.
//
// The mine:
// "mine.burst" [user id, cell, layer, tool id, client second]: the tool must be one of the
//   mine's, unlocked by the player's level, with a drop row; the use costs the row's cost and
//   rolls dropCountLimit units by the drop weights. Refused while drops wait.
// "mine.receive" [user id, client second]: grants the waiting drops and the row's experience
//   per unit once.
//
// The client's seconds decide nothing. A refusal changes nothing.
#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/grants.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/production_payload.h"
#include "server/api/speedup_price.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/production.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kProductionMaxAmount = std::numeric_limits<std::int32_t>::max();
// How far the client's clock may be from the server's when it prices a speed-up.
constexpr std::int64_t kClockSkewSeconds = 5;
// Waiting and working products may reach this many per open slot.
constexpr std::int64_t kCeilingPerSlot = 3;

class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed ? seed : std::random_device{}()) {}
  // From lo to hi, both included.
  std::int64_t Int(std::int64_t lo, std::int64_t hi) {
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
  }
  double Chance() {
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
  }

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

struct ProductionShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<Dice> dice;
};

Message ProductionTooMuch() { return AmountTooLarge(); }

// The caller's finished thing at the cell and layer of parameters `cellAt` and `cellAt` + 1.
std::variant<store::PlacedBuilding, Message> FindFinished(Context& c, std::size_t cellAt) {
  auto text = TextParam(c, cellAt);
  auto cell = text ? ParseCellId(*text) : std::nullopt;
  auto layer = IntParam(c, cellAt + 1);
  if (!cell) return BadParameter("parameter " + std::to_string(cellAt + 1) + " is not a cell");
  if (!layer) return BadParameter("parameter " + std::to_string(cellAt + 2) + " is not a layer");
  auto b = store::FindBuilding(c.tx(), c.userId(), cell->x, cell->y, int(*layer));
  if (!b) return Refuse(codes::kNothingThere, "no thing of yours starts at " + *text + " on that layer");
  if (b->effectiveTime > c.gmt() || b->cutRibbon != 1) return Refuse(codes::kNotFinished, "it is not finished");
  return *b;
}

struct Producer {
  store::PlacedBuilding building;
  const ProducerRow* row = nullptr;
  std::vector<store::ProduceRecord> records;  // not harvested, by prodId
  std::int64_t bought = 0;

  std::int64_t OpenSlots() const {
    return std::min<std::int64_t>(row->slotLimit, row->freeSlots + bought);
  }
  std::int64_t Working(std::int64_t now) const {
    return std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.endTime > now; });
  }
};

std::variant<Producer, Message> FindProducer(Context& c, const GameContent& content, std::size_t cellAt,
                                             ProducerRow::Kind kind) {
  auto found = FindFinished(c, cellAt);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer p;
  p.building = std::get<store::PlacedBuilding>(found);
  p.row = content.production().Producer(int(p.building.buildingDefId));
  if (!p.row || p.row->kind != kind)
    return Refuse(codes::kNotAProducer, kind == ProducerRow::kWorkshop ? "it is no workshop" : "it is no workbench");
  p.records = store::LoadProduce(c.tx(), c.userId(), p.building.decorId);
  p.bought = store::BoughtSlots(c.tx(), c.userId(), p.building.decorId);
  return p;
}

// Experience raises the level as the client's level loop does, so both agree at the next login.
std::optional<Message> AddExp(Context& c, const GameContent& content, store::Player& player, std::int64_t exp) {
  if (player.exp + exp > kProductionMaxAmount) return ProductionTooMuch();
  player.exp += exp;
  CountCondition(c, content, kObtainExpCount, 0, exp);
  return ClimbLevels(c, content, player);
}

// The item a start makes, for the mission counts: its first product's item; 0 when that is none.
std::int64_t MadeItem(const RecipeRow& recipe) {
  if (recipe.products.empty()) return 0;
  auto cost = ParseCost(recipe.products.front().entityId, 1);
  return cost && cost->kind == Cost::kItem ? cost->itemDefId : 0;
}

// The checks of a start that do not depend on the kind; nothing when it may start.
std::optional<Message> CheckStart(Context& c, const Producer& p, const store::Player& player, std::size_t index,
                                  const RecipeRow& recipe) {
  if (player.level < p.row->unlockLevels[index]) return Refuse(codes::kLevelTooLow, "the recipe is not unlocked yet");
  std::int64_t open = p.OpenSlots();
  if (p.Working(c.gmt()) >= open) return Refuse(codes::kNoIdleSlot, "every open slot is working");
  if (std::int64_t(p.records.size()) >= kCeilingPerSlot * open)
    return Refuse(codes::kProductionCeiling, "collect the finished products first");
  if (int code = CheckFunds(c.tx(), player, recipe.materials)) return Refuse(code, "the materials are not in stock");
  return std::nullopt;
}

// Inserts the record of a start whose checks passed: end after the queue in a serial producer.
store::ProduceRecord Start(Context& c, const GameContent& content, Producer& p, store::Player& player,
                           const RecipeRow& recipe, Json products, std::string parts) {
  Charge(c.tx(), content, player, recipe.materials, c.gmt());
  std::int64_t begin = c.gmt();
  if (!p.row->parallel)
    for (const store::ProduceRecord& r : p.records) begin = std::max(begin, r.endTime);
  store::ProduceRecord r;
  r.userId = c.userId();
  r.decorId = p.building.decorId;
  r.kind = p.row->kind;
  r.recipeId = recipe.recipeId;
  r.startTime = begin;
  r.endTime = begin + recipe.seconds;
  r.products = products.dump();
  r.exp = recipe.exp;
  r.parts = std::move(parts);
  r.prodId = store::InsertProduce(c.tx(), r);
  p.records.push_back(r);
  return r;
}

Json RollProducts(Dice& dice, const RecipeRow& recipe) {
  Json out = Json::object();
  for (const ProductColumn& col : recipe.products) {
    if (col.probability < 1 && !(dice.Chance() < col.probability)) continue;
    std::int64_t amount = col.lower == col.higher ? col.lower : dice.Int(col.lower, col.higher);
    if (amount <= 0) continue;
    std::int64_t before = out.contains(col.entityId) ? out[col.entityId].get<std::int64_t>() : 0;
    out[col.entityId] = std::min(kProductionMaxAmount, before + amount);
  }
  return out;
}

// The recipe at the index, or the refusal.
std::variant<const RecipeRow*, Message> RecipeAt(const GameContent& content, const Producer& p, std::int64_t index) {
  if (index < 0 || index >= std::int64_t(p.row->recipes.size()))
    return Refuse(codes::kUnknownRecipe, "the producer has no recipe at that index");
  const RecipeRow* recipe = content.production().Recipe(p.row->kind, p.row->recipes[std::size_t(index)]);
  if (!recipe) return Refuse(codes::kUnknownRecipe, "the recipe has no row");
  return recipe;
}

Message Produce(Context& c, const ProductionShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto index = IntParam(c, 1);
  if (!index) return BadParameter("parameter 2 is not a recipe index");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = FindProducer(c, content, 2, ProducerRow::kWorkshop);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer& p = std::get<Producer>(found);
  auto recipeAt = RecipeAt(content, p, *index);
  if (auto* refusal = std::get_if<Message>(&recipeAt)) return *refusal;
  const RecipeRow& recipe = *std::get<const RecipeRow*>(recipeAt);
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = CheckStart(c, p, player, std::size_t(*index), recipe)) return *refusal;
  store::ProduceRecord r = Start(c, content, p, player, recipe, RollProducts(*s.dice, recipe), "");
  CountCondition(c, content, kProduceProduct, MadeItem(recipe), 1);
  return Message::Ok(Json{{"produceInfo", WorkshopRecordJson(r, p.building, *p.row, p.records)},
                          {"produceQueue", WorkshopQueueJson(c.userId(), p.building.decorId, p.records)}});
}

Message FlowerMake(Context& c, const ProductionShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto arrangement = IntParam(c, 3);
  const Json* parts = ParamOf(c, 4);
  if (!arrangement) return BadParameter("parameter 4 is not an arrangement id");
  if (!parts || !parts->is_array()) return BadParameter("parameter 5 is not a list of part ids");
  std::vector<int> sent;
  for (const Json& v : *parts) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > kProductionMaxAmount)
      return BadParameter("parameter 5 is not a list of part ids");
    sent.push_back(int(v.get<std::int64_t>()));
  }
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  auto found = FindProducer(c, content, 1, ProducerRow::kWorkbench);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer& p = std::get<Producer>(found);
  auto at = std::find(p.row->recipes.begin(), p.row->recipes.end(), int(*arrangement));
  if (at == p.row->recipes.end()) return Refuse(codes::kUnknownRecipe, "the workbench does not make that");
  std::size_t index = std::size_t(at - p.row->recipes.begin());
  const RecipeRow* recipe = content.production().Recipe(ProducerRow::kWorkbench, int(*arrangement));
  if (!recipe) return Refuse(codes::kUnknownRecipe, "the arrangement has no row");
  if (sent != recipe->parts) return Refuse(codes::kPartsMismatch, "the parts are not the arrangement's");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = CheckStart(c, p, player, index, *recipe)) return *refusal;
  Json products = Json::object();
  const ProductColumn& product = recipe->products.front();
  if (product.lower > 0) products[product.entityId] = product.lower;
  store::ProduceRecord r = Start(c, content, p, player, *recipe, products, parts->dump());
  store::AddArrangementCount(c.tx(), c.userId(), *arrangement);
  CountCondition(c, content, kProduceFlowerArrangement, MadeItem(*recipe), 1);
  return Message::Ok(Json{{"flowerQueueList", FlowerQueueListJson(c.userId(), p.building.decorId, p.records)},
                          {"flowerProduceInfo", FlowerRunJson(r, p.records)}});
}

// The record of the producer that parameter `at` names.
std::variant<store::ProduceRecord, Message> RecordParam(Context& c, const Producer& p, std::size_t at) {
  auto id = IntParam(c, at);
  if (!id) return BadParameter("parameter " + std::to_string(at + 1) + " is not a record id");
  for (const store::ProduceRecord& r : p.records)
    if (r.prodId == *id) return r;
  return Refuse(codes::kUnknownProduce, "the producer has no record " + std::to_string(*id));
}

// ProductionShared by both kinds: [user id, cell, layer, record id, cost, second].
Message SpeedUp(Context& c, const ProductionShared& s, ProducerRow::Kind kind) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto cost = IntParam(c, 4);
  if (!cost || *cost < 0) return BadParameter("parameter 5 is not a diamond cost");
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  auto found = FindProducer(c, content, 1, kind);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer& p = std::get<Producer>(found);
  auto record = RecordParam(c, p, 3);
  if (auto* refusal = std::get_if<Message>(&record)) return *refusal;
  store::ProduceRecord& r = std::get<store::ProduceRecord>(record);
  std::int64_t left = r.endTime - c.gmt();
  if (left <= 0) return Refuse(codes::kProduceFinished, "it is finished already");
  auto priceOf = [&](std::int64_t second) { return content.speedups().Price(p.row->coolDownId, second); };
  std::int64_t price = priceOf(left);
  if (!PricedWithinSkew(left, kClockSkewSeconds, *cost, priceOf))
    return Refuse(codes::kPriceMismatch, "the cost is no price of the seconds left");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = TakeDiamonds(c.tx(), player, price)) return *refusal;
  store::SetProduceEnd(c.tx(), r.prodId, c.gmt());
  r.endTime = c.gmt();
  for (store::ProduceRecord& each : p.records)
    if (each.prodId == r.prodId) each.endTime = r.endTime;
  Json done = kind == ProducerRow::kWorkshop ? WorkshopRecordJson(r, p.building, *p.row, p.records)
                                             : FlowerRunJson(r, p.records);
  return Message::Ok(Json{{kind == ProducerRow::kWorkshop ? "produceInfo" : "flowerProduceInfo", std::move(done)},
                          {"cost", price},
                          {"money", player.money}});
}

Message UnlockSlot(Context& c, const ProductionShared& s, ProducerRow::Kind kind) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (kind == ProducerRow::kWorkbench && !IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  auto found = FindProducer(c, content, 1, kind);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer& p = std::get<Producer>(found);
  if (p.OpenSlots() >= p.row->slotLimit || p.bought >= std::int64_t(p.row->slotPrices.size()))
    return Refuse(codes::kNoSlotToBuy, "every slot is open");
  std::int64_t price = p.row->slotPrices[std::size_t(p.bought)];
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = TakeDiamonds(c.tx(), player, price)) return *refusal;
  store::SetBoughtSlots(c.tx(), c.userId(), p.building.decorId, p.bought + 1);
  Json slots = kind == ProducerRow::kWorkshop ? SlotCountJson(c.userId(), p.building.decorId, p.bought + 1, false)
                                              : SlotCountJson(c.userId(), p.building.decorId, p.bought + 1, true);
  return Message::Ok(Json{{kind == ProducerRow::kWorkshop ? "produceQueueNumber" : "flowerBuilding", std::move(slots)},
                          {"cost", price},
                          {"money", player.money}});
}

// ProductionShared by both kinds: [user id, cell, layer, record id, second].
Message Harvest(Context& c, const ProductionShared& s, ProducerRow::Kind kind) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = FindProducer(c, content, 1, kind);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Producer& p = std::get<Producer>(found);
  auto record = RecordParam(c, p, 3);
  if (auto* refusal = std::get_if<Message>(&record)) return *refusal;
  const store::ProduceRecord& r = std::get<store::ProduceRecord>(record);
  if (r.endTime > c.gmt()) return Refuse(codes::kProduceNotReady, "it is not ready yet");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  Json products = wire::ParseObject(r.products);
  const int counted = kind == ProducerRow::kWorkshop ? kCollectProduct : kCollectFlowerArrangement;
  for (auto it = products.begin(); it != products.end(); ++it)
    if (it->is_number_integer()) {
      if (auto refusal = GrantEntity(c, content, player, it.key(), it->get<std::int64_t>())) return *refusal;
      if (auto cost = ParseCost(it.key(), it->get<std::int64_t>()); cost && cost->kind == Cost::kItem)
        CountCondition(c, content, counted, cost->itemDefId, cost->amount);
    }
  if (auto refusal = AddExp(c, content, player, r.exp)) return *refusal;
  store::SavePlayer(c.tx(), player);
  store::DeleteProduce(c.tx(), r.prodId);
  return Message::Ok(Json{{"prodId", r.prodId}, {"produce", products}, {"exp", r.exp}, {"userExp", player.exp}});
}

Message Burst(Context& c, const ProductionShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto tool = IntParam(c, 3);
  if (!tool) return BadParameter("parameter 4 is not a tool id");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = FindFinished(c, 1);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  const MineRow* mine = content.production().Mine(int(std::get<store::PlacedBuilding>(found).buildingDefId));
  if (!mine) return Refuse(codes::kNotAProducer, "it is no mine");
  auto at = std::find(mine->tools.begin(), mine->tools.end(), int(*tool));
  const DropRow* drop = content.production().Drop(int(*tool));
  if (at == mine->tools.end() || !drop) return Refuse(codes::kUnknownTool, "that is no tool of this mine");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (player.level < mine->unlockLevels[std::size_t(at - mine->tools.begin())])
    return Refuse(codes::kLevelTooLow, "the tool is not unlocked yet");
  auto state = store::LoadMine(c.tx(), c.userId());
  if (state && MineDrops(*state).size() > 0) return Refuse(codes::kDropsWaiting, "collect the last drops first");
  if (int code = CheckFunds(c.tx(), player, {drop->cost})) return Refuse(code, "the tool's cost is not in stock");
  Charge(c.tx(), content, player, {drop->cost}, c.gmt());
  std::int64_t total = 0;
  for (const auto& [entity, weight] : drop->drops) total += weight;
  Json drops = Json::object();
  for (int unit = 0; unit < drop->units && total > 0; ++unit) {
    std::int64_t roll = s.dice->Int(1, total);
    for (const auto& [entity, weight] : drop->drops) {
      if ((roll -= weight) > 0) continue;
      drops[entity] = (drops.contains(entity) ? drops[entity].get<std::int64_t>() : 0) + 1;
      break;
    }
  }
  store::MineState saved{drops.empty() ? -1 : *tool, drops.dump(), drop->expPerUnit};
  store::SaveMine(c.tx(), c.userId(), saved);
  return Message::Ok(MineJson(saved));
}

Message Receive(Context& c, const ProductionShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 1)) return BadParameter("parameter 2 is not a second");
  auto state = store::LoadMine(c.tx(), c.userId());
  Json drops = state ? MineDrops(*state) : Json::object();
  if (drops.empty()) return Refuse(codes::kNothingToCollect, "the mine holds no drops");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  std::int64_t units = 0;
  for (auto it = drops.begin(); it != drops.end(); ++it) {
    if (auto refusal = GrantEntity(c, content, player, it.key(), it->get<std::int64_t>())) return *refusal;
    units += it->get<std::int64_t>();
  }
  std::int64_t exp = units * state->expPerUnit;
  if (auto refusal = AddExp(c, content, player, exp)) return *refusal;
  store::SavePlayer(c.tx(), player);
  store::SaveMine(c.tx(), c.userId(), store::MineState{-1, "{}", 0});
  return Message::Ok(Json{{"drop", drops}, {"requireId", state->toolId}, {"exp", exp}, {"userExp", player.exp}});
}

}  // namespace

void RegisterProductionApis(Api& api, const GameApiOptions& options) {
  ProductionShared s{options.content, std::make_shared<Dice>(options.randomSeed)};
  using K = ProducerRow::Kind;
  api.Register("building.produce", Access::kSession, [s](Context& c) { return Produce(c, s); });
  api.Register("building.produceUpSpeed", Access::kSession, [s](Context& c) { return SpeedUp(c, s, K::kWorkshop); });
  api.Register("building.queueUnlock", Access::kSession, [s](Context& c) { return UnlockSlot(c, s, K::kWorkshop); });
  api.Register("building.acceptProduce", Access::kSession, [s](Context& c) { return Harvest(c, s, K::kWorkshop); });
  api.Register("flower.make", Access::kSession, [s](Context& c) { return FlowerMake(c, s); });
  api.Register("flower.payForSpeedUp", Access::kSession, [s](Context& c) { return SpeedUp(c, s, K::kWorkbench); });
  api.Register("flower.unlockQueue", Access::kSession, [s](Context& c) { return UnlockSlot(c, s, K::kWorkbench); });
  api.Register("flower.finish", Access::kSession, [s](Context& c) { return Harvest(c, s, K::kWorkbench); });
  api.Register("mine.burst", Access::kSession, [s](Context& c) { return Burst(c, s); });
  api.Register("mine.receive", Access::kSession, [s](Context& c) { return Receive(c, s); });
}

}  // namespace server
