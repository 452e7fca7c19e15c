/*
 * Turns the parsed production tables into typed rows keyed by id and hands them out through const
 * lookups. FromJson does the reading in one pass and its order matters in two places: workshops go
 * in before workbenches so that they win a shared id, and flower parts are collected before the
 * arrangements that resolve them into flowers. A mismatched list or an unusable entity id throws
 * ContentError, so no half-filled object is returned. Ids that point from one table to another,
 * such as a producer's recipes or a mine's tools, are not matched here, so a lookup can still
 * return null for them.
 */
#include "server/api/production_content.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// "07201" + the item id as eight digits: one unit of an item gained.
std::string GainEntity(int itemDefId) {
  std::string digits = std::to_string(itemDefId);
  // Item 1234 gives "07201" + "0000" + "1234", thirteen characters. The size test comes before the
  // subtraction because both operands are unsigned: with nine digits, 8 - 9 would wrap to a huge
  // length. An id of eight digits or more goes in unpadded.
  return "07201" + std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
}

// Workshops and workbenches share this reader; their tables differ only in the names of the id and
// list columns, which the caller passes in. `w` names the table row and prefixes the error texts.
ProducerRow ReadProducer(const Json& r, const std::string& w, ProducerRow::Kind kind, const char* idColumn,
                         const char* listColumn) {
  ProducerRow p;
  p.kind = kind;
  p.buildingDefId = int(Int(r, idColumn, w, 1));
  p.recipes = IntList(r, listColumn, w);
  p.unlockLevels = IntList(r, "produceListUnlocks", w);
  // Recipe and level are paired by index, so unequal lengths would leave a recipe without a level
  // or a level without a recipe. Two empty lists pass.
  if (p.unlockLevels.size() != p.recipes.size())
    throw ContentError(w + ".produceListUnlocks does not give a level for every recipe");
  p.slotLimit = int(Int(r, "produceQueueLimit", w));
  p.freeSlots = int(Int(r, "produceQueueOwen", w));
  // Free slots are part of the limit, not added to it: limit 6 with 2 free leaves 4 locked. Equal
  // numbers are accepted and mean that no slot is locked.
  if (p.freeSlots > p.slotLimit) throw ContentError(w + ".produceQueueOwen is above produceQueueLimit");
  p.slotPrices = IntList(r, "produceQueuePrices", w);
  for (int price : p.slotPrices)
    if (price < 0) throw ContentError(w + ".produceQueuePrices holds a negative price");
  p.parallel = Int(r, "produceType", w, std::numeric_limits<std::int32_t>::min()) == 1;
  p.coolDownId = int(Int(r, "coolDownId", w, std::numeric_limits<std::int32_t>::min()));
  return p;
}

}  // namespace

const std::vector<std::string>& ProductionContent::TableNames() {
  // Built once, on the first call, so the returned reference stays valid for later callers. The
  // names are the ones FromJson passes to Rows; a table added there belongs in this list too.
  static const std::vector<std::string> kNames = {
      "Bm_building_workmenConfig", "Bm_building_produceConfig",   "Bm_flower_workbenchConfig",
      "Bm_flower_arrangementConfig", "Bm_flower_partConfig",      "Bm_building_mineConfig",
      "Bm_building_mine_dropConfig"};
  return kNames;
}

ProductionContent ProductionContent::FromJson(const MapContent::Tables& tables) {
  ProductionContent c;
  // The first row of an id wins, as the client's lookups take the first.
  const std::string wk = "Bm_building_workmenConfig.json";
  const Json& workshops = Rows(tables, "Bm_building_workmenConfig");
  for (std::size_t i = 0; i < workshops.size(); ++i) {
    ProducerRow p = ReadProducer(workshops[i], At(wk, i), ProducerRow::kWorkshop, "workmenId", "produceLists");
    // The row is read and checked before emplace looks at the key, so a repeated id with a broken
    // row still throws, although a sound repeat is simply dropped.
    c.producers_.emplace(p.buildingDefId, std::move(p));
  }
  const std::string wb = "Bm_flower_workbenchConfig.json";
  const Json& benches = Rows(tables, "Bm_flower_workbenchConfig");
  for (std::size_t i = 0; i < benches.size(); ++i) {
    ProducerRow p =
        ReadProducer(benches[i], At(wb, i), ProducerRow::kWorkbench, "flowerWorkbenchId", "flowerArrangementLists");
    c.producers_.emplace(p.buildingDefId, std::move(p));  // a workshop row of the id stays
  }

  const std::string wr = "Bm_building_produceConfig.json";
  const Json& recipes = Rows(tables, "Bm_building_produceConfig");
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    const std::string w = At(wr, i);
    const Json& r = recipes[i];
    RecipeRow row;
    row.recipeId = int(Int(r, "produceId", w, 1));
    for (int n = 1; n <= 8; ++n) {
      const std::string id = "requireId_" + std::to_string(n), count = "requireCount_" + std::to_string(n);
      // An unused slot gives no cost and is passed over, so gaps between the columns are allowed.
      // The materials close up: an index in the vector need not match the column number.
      if (auto cost = CostSlot(r, id.c_str(), count.c_str(), w, 1)) row.materials.push_back(*cost);
    }
    for (int n = 1; n <= 4; ++n) {
      const std::string id = "productId_" + std::to_string(n), suffix = "_" + std::to_string(n);
      std::string entity = Text(r, id.c_str(), w);
      // Skipping comes before the limits and the probability are read, so those cells are not
      // looked at for an unused product column.
      if (EmptySlot(entity)) continue;
      // The parsed cost serves only as a test of the id; the product keeps the text itself.
      if (!ParseCost(entity, 1)) throw ContentError(w + "." + id + " names no coins, diamonds or item");
      ProductColumn p;
      p.entityId = entity;
      p.lower = int(Int(r, ("productLimitLower" + suffix).c_str(), w));
      p.higher = int(Int(r, ("productLimitHigher" + suffix).c_str(), w));
      p.probability = Real(r, ("productProbability" + suffix).c_str(), w);
      if (p.higher < p.lower) throw ContentError(w + ".productLimitHigher" + suffix + " is below the lower limit");
      row.products.push_back(std::move(p));
    }
    // Besides rejecting a useless recipe, this guarantees the first product that the experience
    // below is computed from.
    if (row.products.empty()) throw ContentError(w + " yields nothing");
    row.seconds = int(Int(r, "produceTime", w));
    // Experience scales with the upper limit of the first product in use, and with at least 1.
    // With exp 5, a limit of 3 stores 15, while a limit of 0 still stores 5. Further products have
    // no influence.
    std::int64_t higher = std::max(1, row.products.front().higher);
    row.exp = int(Int(r, "exp", w) * higher);
    c.recipes_.emplace(row.recipeId, std::move(row));
  }

  // A lookup needed only while reading. It must be full before the arrangements are read, since a
  // part id missing from it is silently left out of the recipe.
  std::map<int, std::pair<int, int>> parts;  // part id -> (flower, count)
  const std::string wp = "Bm_flower_partConfig.json";
  const Json& partRows = Rows(tables, "Bm_flower_partConfig");
  for (std::size_t i = 0; i < partRows.size(); ++i) {
    const std::string w = At(wp, i);
    parts.emplace(int(Int(partRows[i], "flowerArrangementPartId", w, 1)),
                  std::pair{int(Int(partRows[i], "flowerId", w, 1)), int(Int(partRows[i], "flowerCount", w))});
  }
  const std::string wa = "Bm_flower_arrangementConfig.json";
  const Json& arrangements = Rows(tables, "Bm_flower_arrangementConfig");
  for (std::size_t i = 0; i < arrangements.size(); ++i) {
    const std::string w = At(wa, i);
    const Json& r = arrangements[i];
    RecipeRow row;
    row.recipeId = int(Int(r, "flowerArrangementId", w, 1));
    // Columns 1 to 8, ids in order; ids of 0 or less and ids without a part row are skipped.
    for (int n = 1; n <= 8; ++n) {
      const std::string column = "flowerRequirement_" + std::to_string(n) + "s";
      if (!r.contains(column)) continue;
      for (int id : IntList(r, column.c_str(), w)) {
        auto it = parts.find(id);
        if (id <= 0 || it == parts.end()) continue;
        // Both vectors grow together, so parts[i] and materials[i] describe the same requirement.
        // If part 7 is 2 of flower 300, this adds 7 to one and 2 of item 300 to the other. A part
        // listed twice is added twice, not merged.
        row.parts.push_back(id);
        row.materials.push_back(Cost{Cost::kItem, it->second.first, it->second.second});
      }
    }
    int count = int(Int(r, "productCount", w));
    // Equal limits and probability 1 express a fixed yield in the same form as a workshop product.
    row.products.push_back({GainEntity(int(Int(r, "itemDefId", w, 1))), count, count, 1});
    row.seconds = int(Int(r, "produceTime", w));
    // Same rule as for workshops, with the fixed count as the factor: exp 10 and count 3 store 30,
    // count 0 stores 10.
    row.exp = int(Int(r, "exp", w) * std::max(1, count));
    c.arrangements_.emplace(row.recipeId, std::move(row));
  }

  const std::string wm = "Bm_building_mineConfig.json";
  const Json& mines = Rows(tables, "Bm_building_mineConfig");
  for (std::size_t i = 0; i < mines.size(); ++i) {
    const std::string w = At(wm, i);
    MineRow m;
    m.buildingDefId = int(Int(mines[i], "itemDefId", w, 1));
    m.tools = IntList(mines[i], "mineIds", w);
    m.unlockLevels = IntList(mines[i], "unlockLevels", w);
    // As with recipes, tool and level belong together by index.
    if (m.unlockLevels.size() != m.tools.size()) throw ContentError(w + ".unlockLevels does not match mineIds");
    c.mines_.emplace(m.buildingDefId, std::move(m));
  }
  const std::string wd = "Bm_building_mine_dropConfig.json";
  const Json& drops = Rows(tables, "Bm_building_mine_dropConfig");
  for (std::size_t i = 0; i < drops.size(); ++i) {
    const std::string w = At(wd, i);
    const Json& r = drops[i];
    DropRow d;
    d.toolId = int(Int(r, "mineId", w, 1));
    // The id says what one use is paid in, the cost column how much of it.
    auto cost = ParseCost(Text(r, "requireId", w), Int(r, "cost", w));
    if (!cost) throw ContentError(w + ".requireId names no coins, diamonds or item");
    d.cost = *cost;
    d.units = int(Int(r, "dropCountLimit", w));
    const Json& items = List(r, "dropItems", w);
    for (std::size_t k = 0; k < items.size(); ++k) {
      const std::string wi = At(w + ".dropItems", k);
      std::string entity = Text(items[k], "itemId", wi);
      if (entity.empty()) continue;  // the empty cell of a list without entries
      if (!ParseCost(entity, 1)) throw ContentError(wi + ".itemId names no coins, diamonds or item");
      int weight = int(Int(items[k], "weight", wi));
      // Entries without weight are left out, so the stored weights are all positive. The id was
      // checked first, so a bad id throws even at weight 0.
      if (weight > 0) d.drops.emplace_back(entity, weight);
    }
    // A roll needs at least one weighted entry to pick from. A row with 0 units may have an empty
    // list.
    if (d.units > 0 && d.drops.empty()) throw ContentError(w + " drops units but lists no weighted item");
    d.expPerUnit = int(Int(r, "exp", w));
    c.drops_.emplace(d.toolId, std::move(d));
  }

  return c;
}

// Null means an unknown id. Otherwise the pointer leads into this object's map and must not
// outlive it; the same holds for the lookups below.
const ProducerRow* ProductionContent::Producer(int buildingDefId) const {
  auto it = producers_.find(buildingDefId);
  return it == producers_.end() ? nullptr : &it->second;
}

// The two recipe tables have separate id spaces, so one number can name a recipe in each. The kind
// must therefore come from the producer whose list held the id.
const RecipeRow* ProductionContent::Recipe(ProducerRow::Kind kind, int recipeId) const {
  const auto& table = kind == ProducerRow::kWorkshop ? recipes_ : arrangements_;
  auto it = table.find(recipeId);
  return it == table.end() ? nullptr : &it->second;
}

const MineRow* ProductionContent::Mine(int buildingDefId) const {
  auto it = mines_.find(buildingDefId);
  return it == mines_.end() ? nullptr : &it->second;
}

const DropRow* ProductionContent::Drop(int toolId) const {
  auto it = drops_.find(toolId);
  return it == drops_.end() ? nullptr : &it->second;
}

}  // namespace server
