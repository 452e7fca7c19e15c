/*
 * Turns the parsed farm tables into typed rows for crops, fields, fruit trees, the robot helper
 * and the level table, and answers lookups on them. FromJson builds the whole object in one pass
 * and throws ContentError on values it rejects, so a bad table stops the build instead of
 * surfacing during a request. The farm handlers then reach the rows through Crop, Field and
 * Fruiter, which give null for an unknown id. CheckTownFarm needs a finished content object,
 * because it compares a town's buildings with those rows.
 */
#include "server/api/farm_content.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {
namespace {

using namespace content;

// A decimal integer with blanks around it and an optional sign; nothing for any other text.
std::optional<std::int64_t> Decimal(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "12a"; a number too large for 64 bits arrives as
  // an error code.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void LevelTable::Add(int level, int exp) { rows_.emplace_back(level, exp); }

// The highest reachable level is one below the highest level in the table: rows 1 to 50 give 49.
// An empty table gives 0, which keeps Climb from moving at all.
int LevelTable::MaxLevel() const {
  if (rows_.empty()) return 0;
  int top = std::numeric_limits<int>::min();
  for (auto [level, exp] : rows_) top = std::max(top, level);
  return top - 1;
}

// Levels above MaxLevel are answered with MaxLevel's figure. Rows are scanned in the order added,
// so the first of two rows for a level counts, and a level without a row costs 0.
int LevelTable::ExpFor(int level) const {
  if (level <= 1) return 0;
  level = std::min(level, MaxLevel());
  for (auto [l, exp] : rows_)
    if (l == level) return exp;
  return 0;
}

// Experience is compared with each level's threshold and not spent. With 100 for level 2 and 250
// for level 3, level 1 with 260 climbs to 3, if the table's top allows it. A level already at or
// above the top is returned unchanged.
std::int64_t LevelTable::Climb(std::int64_t level, std::int64_t exp) const {
  int top = MaxLevel();
  while (level < top && exp >= ExpFor(int(level + 1))) ++level;
  return level;
}

const std::vector<std::string>& FarmContent::TableNames() {
  static const std::vector<std::string> kNames = {
      "Bm_plant_cropConfig",          "Bm_plant_crop_parameterConfig", "Bm_building_fruiterConfig",
      "Bm_game_npc_settingConfig",    "Bm_game_npc_friendsConfig",
      "Module_profile_levelConfig"};
  return kNames;
}

FarmContent FarmContent::FromJson(const MapContent::Tables& tables, const Json& gameTable) {
  FarmContent f;
  const std::string wc = "Bm_plant_cropConfig.json";
  const Json& crops = Rows(tables, "Bm_plant_cropConfig");
  for (std::size_t i = 0; i < crops.size(); ++i) {
    const std::string w = At(wc, i);
    const Json& r = crops[i];
    CropRow c;
    c.seedId = int(Int(r, "seedId", w, 1));
    c.type = int(Int(r, "type", w));
    c.growth = int(Int(r, "growth", w, 1));
    c.cropCount = int(Int(r, "cropCount", w));
    c.exp = int(Int(r, "exp", w));
    c.coolDownId = int(Int(r, "coolDownId", w));
    f.crops_.emplace(c.seedId, c);  // the first row of an id wins, as the client's lookups take the first
  }

  const std::string wp = "Bm_plant_crop_parameterConfig.json";
  const Json& fields = Rows(tables, "Bm_plant_crop_parameterConfig");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string w = At(wp, i);
    FieldRow p;
    p.fieldId = int(Int(fields[i], "fieldId", w, 1));
    p.type = int(Int(fields[i], "type", w));
    p.cropCount = Real(fields[i], "cropCount", w);
    // Harvest multiplies by this factor and truncates, so 5 flowers on a 1.5 field give 7; a
    // negative factor would yield a negative grant.
    if (p.cropCount < 0) throw ContentError(w + ".cropCount is below 0");
    f.fields_.emplace(p.fieldId, p);
  }

  const std::string wf = "Bm_building_fruiterConfig.json";
  const Json& fruiters = Rows(tables, "Bm_building_fruiterConfig");
  for (std::size_t i = 0; i < fruiters.size(); ++i) {
    const std::string w = At(wf, i);
    const Json& r = fruiters[i];
    FruiterRow t;
    t.fruiterId = int(Int(r, "fruiterId", w, 1));
    t.fruitId = Text(r, "fruitId", w);
    t.fruit = CostSlot(r, "fruitId", "harvestCount", w);
    t.growCycle = int(Int(r, "growCycle", w, 1));
    // Despite its name this is a number of rounds: PlantTree copies it into roundCount, and each
    // harvest takes one off.
    t.harvestTime = int(Int(r, "harvestTime", w, 1));
    t.harvestCount = int(Int(r, "harvestCount", w));
    t.exp = int(Int(r, "exp", w));
    t.reviveCount = int(Int(r, "reviveCount", w));
    t.coolDownId = int(Int(r, "coolDownId", w));
    t.removeCost = CostSlot(r, "removeItemId", "removeItemQuantity", w);
    t.gift = CostSlot(r, "giftId", "giftQuantity", w);
    t.giftExp = int(Int(r, "giftExp", w));
    f.fruiters_.emplace(t.fruiterId, t);
  }

  const std::string wn = "Bm_game_npc_settingConfig.json";
  const Json& npcs = Rows(tables, "Bm_game_npc_settingConfig");
  // The first "revive" row settles the search, whether or not its band is usable.
  for (std::size_t i = 0; i < npcs.size() && !f.robotHelp_; ++i) {
    const std::string w = At(wn, i);
    if (Text(npcs[i], "indexId", w) != "revive") continue;
    const Json& idle = List(npcs[i], "idleTimes", w);
    // Without a band of two entries the robot does not help.
    if (idle.size() < 2) break;
    RobotHelp help;
    auto level = [&](std::size_t k) {
      const std::string wk = At(w + ".idleTimes", k);
      auto v = Decimal(Text(idle[k], "level", wk));
      if (!v) throw ContentError(wk + ".level is not a number");
      return *v;
    };
    // AutoWater treats the band as half open: levels 5 and 10 cover players from 5 to 9. The idle
    // time comes from the first entry alone.
    help.fromLevel = level(0);
    help.toLevel = level(1);
    help.idleTime = Int(idle[0], "idleTime", At(w + ".idleTimes", 0));
    f.robotHelp_ = help;
  }

  const std::string wr = "Bm_game_npc_friendsConfig.json";
  const Json& friends = Rows(tables, "Bm_game_npc_friendsConfig");
  // Only the first friend becomes the robot. Without a row robot_ stays unset and AutoWater waters
  // nothing.
  if (!friends.empty()) {
    const std::string w = At(wr, 0);
    RobotFriend robot;
    auto uid = Decimal(Text(friends[0], "uid", w));
    auto icon = Decimal(Text(friends[0], "npcIcon", w));
    // The id is later stored as a tree's reviver, where ValidReviver reads user id 0 as no
    // reviver.
    if (!uid || *uid <= 0 || *uid > std::numeric_limits<std::int32_t>::max())
      throw ContentError(w + ".uid is not a user id");
    if (!icon) throw ContentError(w + ".npcIcon is not a head icon id");
    robot.userId = *uid;
    robot.iconId = *icon;
    robot.name = Text(friends[0], "npcName", w);
    robot.level = Int(friends[0], "npcLevel", w);
    f.robot_ = robot;
  }

  // HelpRevive refuses once the day's count reaches this limit, so 0 refuses every watering.
  if (gameTable.is_array() && !gameTable.empty())
    f.helpDailyLimit_ = IntOr(gameTable[0], "helpTimeDailyLimit", "Bm_gameConfig.json[0]", 0);

  const std::string wl = "Module_profile_levelConfig.json";
  const Json& levels = Rows(tables, "Module_profile_levelConfig");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string w = At(wl, i);
    f.levels_.Add(int(Int(levels[i], "level", w)), int(Int(levels[i], "exp", w)));
  }
  return f;
}

// The key is an int, so a wider id is narrowed for the search and then compared in full; otherwise
// 4294967296 + 5 would find row 5. The pointer refers into this object and must not outlive it.
const CropRow* FarmContent::Crop(std::int64_t seedId) const {
  auto it = crops_.find(int(seedId));
  return it == crops_.end() || seedId != it->first ? nullptr : &it->second;
}

const FieldRow* FarmContent::Field(std::int64_t fieldId) const {
  auto it = fields_.find(int(fieldId));
  return it == fields_.end() || fieldId != it->first ? nullptr : &it->second;
}

const FruiterRow* FarmContent::Fruiter(std::int64_t fruiterId) const {
  auto it = fruiters_.find(int(fruiterId));
  return it == fruiters_.end() || fruiterId != it->first ? nullptr : &it->second;
}

void CheckStartingFarm(const GameContent& content) { CheckTownFarm(content, content.start(), "new_player.json"); }

// Throws at the first field or tree without a row, since FindField and FindTreeAt would refuse
// every action on it.
void CheckTownFarm(const GameContent& content, const StartingState& town, const std::string& where) {
  const auto& buildings = town.buildings;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    std::int64_t id = buildings[i].itemDefId;
    // Dividing by 1000000 leaves the item's type, so 21000003 is a field (21) and 26000001 a tree
    // (26); other types pass unchecked.
    bool missing = (id / 1000000 == 21 && !content.farm().Field(id)) || (id / 1000000 == 26 && !content.farm().Fruiter(id));
    if (missing)
      throw ContentError(where + ".buildings[" + std::to_string(i) + "]: item " + std::to_string(id) +
                         " has no field or fruit-tree row");
  }
}

}  // namespace server
