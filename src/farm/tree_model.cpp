/*
 * Keeps a town's trees in a table keyed by their cell and works out each tree's stage from its
 * record and the clock. InitFrom joins tree records with the building records of the same key;
 * later actions change the record in place, and GetStatus reads it anew, so no stage is stored.
 * The stage rests mainly on grownTime, when the present growth ends, and roundCount, the harvests
 * left. The robot's help runs from RobotAutoHelp through a delayed AutoHelp request to TakeRecord,
 * which puts the server's record over the local one.
 */
#include "src/farm/tree_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_npc_settingConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/defer.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/farm/farm_requests.h"

using namespace Bellmeadow::Config;

const char* TreeStatusName(TreeStatus s) {
  switch (s) {
    case TreeStatus::Seed: return "Seed";
    case TreeStatus::Seedling: return "Seedling";
    case TreeStatus::Mature: return "Mature";
    case TreeStatus::Perennial: return "Perennial";
    case TreeStatus::DieAway: return "DieAway";
  }
  return "None";
}

// Empty or unreadable text gives 0, and with 0 a first growth stays Seed until it is Mature.
float TreeSeedlingRate() {
  const std::string text = RizoraZiz::ConstString("tree_seed_seeding_rate");
  if (text.empty()) return 0.f;
  try {
    return std::stof(text);
  } catch (...) {
    return 0.f;
  }
}

// ---- TreeInfo ----
TreeInfo::TreeInfo(RowRef<Bm_building_fruiterConfig> row, const Vo::Tree& t, ItemInfo* item, int mode)
    : config(std::move(row)), tree(t), item_(item) {
  // The mode picks whose buildings are searched. Without a valid building hasGrid_ stays false,
  // and InitFrom then drops the tree.
  BuildingProxy& proxy = mode == 1 ? BuildingProxy::Neighbor() : BuildingProxy::Instance();
  if (BuildingInfo* b = proxy.GetBuildingInfoByDecorId(t.decorId); b && b->validGrid) {
    grid_ = b->startGrid;
    hasGrid_ = true;
  }
}

TreeInfo::TreeInfo(RowRef<Bm_building_fruiterConfig> tableRow, const Grid& grid, ItemInfo* item)
    : config(std::move(tableRow)), item_(item), grid_(grid), hasGrid_(true) {
  // The parameter was moved from in the initialiser list, so the row may only be read through
  // config.
  if (!config) return;
  const Bm_building_fruiterConfig* row = config.get();
  tree.grownTime = static_cast<std::int32_t>(FarmNow() + row->growCycle);
  tree.roundCount = row->harvestTime;
  tree.fruit = row->fruitId;
  tree.fruitCount = row->harvestCount;
  tree.reviveCount = row->reviveCount;
}

int TreeInfo::Type() const { return item_ && item_->itemDef ? item_->itemDef->type : 0; }

int TreeInfo::ProgressTime() const {
  const int cycle = MaxProgressTime();
  // Growth began one cycle before grownTime: with a cycle of 600 and 200 seconds left, done is
  // 400. The clamp holds a ripe tree at the full cycle.
  const std::int64_t done = FarmNow() + cycle - tree.grownTime;
  return static_cast<int>(std::clamp<std::int64_t>(done, 0, cycle));
}

int TreeInfo::AccelerateCost() const { return config ? SpeedUpCostOf(config->coolDownId, RemainingProgressTime()) : 0; }

TreeStatus TreeInfo::GetStatus() const {
  // This test comes before the clock: without a harvest left, a grownTime in the past must not
  // make the tree Mature.
  if (tree.roundCount < 1) return tree.isDestroy != 0 || tree.canRevive != 0 ? TreeStatus::DieAway : TreeStatus::Perennial;
  if (FarmNow() >= tree.grownTime) return TreeStatus::Mature;
  // Harvest lowers roundCount, so a tree set up for 3 harvests is Seed or Seedling at 3 and
  // Perennial while it grows at 2.
  if (config && tree.roundCount == config->harvestTime) return seedOrSeeding();
  return TreeStatus::Perennial;
}

TreeStatus TreeInfo::seedOrSeeding() const {
  const float f = TreeSeedlingRate();
  // With a cycle of 600 and a rate of 0.5, 300 seconds left is Seedling and 301 is still Seed.
  const double seedling = std::floor(static_cast<double>(MaxProgressTime()) * f);
  return seedling >= static_cast<double>(tree.grownTime - FarmNow()) ? TreeStatus::Seedling : TreeStatus::Seed;
}

BuildableObject::ObjectStatus TreeInfo::Status() const {
  switch (GetStatus()) {
    case TreeStatus::Mature: return ObjectStatus::Completed;
    case TreeStatus::DieAway: return ObjectStatus::None;
    default: return ObjectStatus::Running;
  }
}

bool TreeInfo::IsTreeReviveUserValid() const {
  const auto& r = tree.reviveUser;
  return r && r->iconId != 0 && r->userId != 0 && !r->nickName.empty();
}

int TreeInfo::layer() const {
  const int id = ID();
  const auto* row = ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [id](const Bm_buildingConfig& r) { return r.buildingDefId == id; });
  return row ? row->layer : 3;
}

// ---- TreeProxy ----
void TreeProxy::NewOrClear() { trees_.clear(); }

void TreeProxy::Init(const GameInitAck& ack) { InitFrom(ack.treeList, ack.buildingList); }

// Adds to the table without clearing it, and a bad record costs only its own tree.
void TreeProxy::InitFrom(const Json& list, const Json& buildings) {
  if (!list.is_object()) return;
  const int town = mode() == GameMode::Other ? 1 : 0;
  for (const auto& [key, value] : list.items()) {
    if (value.is_null() || !buildings.is_object() || !buildings.contains(key)) continue;
    Vo::Tree t;
    if (auto r = engine::json::FromJson(value, t); !r) {
      engine::Log::Warning("treeList." + key + " dropped: " + r.error);
      continue;
    }
    Vo::Building b;
    if (auto r = engine::json::FromJson(buildings[key], b); !r) continue;
    RowRef<Bm_building_fruiterConfig> row = FruiterRow(b.buildingDefId);
    if (!row) {
      engine::Log::Warning("tree " + std::to_string(b.buildingDefId) + " has no fruit tree row; left out");
      continue;
    }
    auto info = std::make_unique<TreeInfo>(row, t, ItemProxy::Same(mode()).GetItemInfo(row->fruiterId), town);
    if (!info->hasGrid()) continue;
    // The key comes from the building's cell, not from the list's key, because GetTree looks trees
    // up by cell.
    trees_[ServerGridId(info->startGrid())] = std::move(info);
  }
}

// A taken cell hands back its present tree, whatever treeId asks for. The table owns the tree; the
// returned pointer ends with Remove or NewOrClear.
TreeInfo* TreeProxy::AddTree(const Grid& grid, int treeId) {
  if (treeId < 1) return nullptr;
  if (TreeInfo* t = GetTree(grid)) return t;
  auto info = std::make_unique<TreeInfo>(FruiterRow(treeId), grid, ItemProxy::Same(mode()).GetItemInfo(treeId));
  TreeInfo* out = info.get();
  trees_[ServerGridId(grid)] = std::move(info);
  return out;
}

TreeInfo* TreeProxy::GetTree(const Grid& grid) const {
  auto it = trees_.find(ServerGridId(grid));
  return it == trees_.end() ? nullptr : it->second.get();
}

// The cell is the key, so the entry is taken out and put in again. The TreeInfo itself stays where
// it is and pointers to it remain valid, but a tree already on the target is destroyed.
void TreeProxy::MoveTree(const Grid& origin, const Grid& target) {
  auto it = trees_.find(ServerGridId(origin));
  if (it == trees_.end()) return;
  auto info = std::move(it->second);
  trees_.erase(it);
  info->setStartGrid(target);
  trees_[ServerGridId(target)] = std::move(info);
}

// From roundCount 2 it goes to 1, starts a new cycle and returns true; from 1 it goes to 0,
// becomes DieAway and returns false. Ripeness is not tested here.
bool TreeProxy::Harvest(const Grid& grid) {
  TreeInfo* t = GetTree(grid);
  if (!t) return false;
  if (t->tree.roundCount > 0) {
    --t->tree.roundCount;
    t->tree.grownTime = static_cast<std::int32_t>(FarmNow() + t->MaxProgressTime());
  }
  if (t->tree.roundCount == 0) {
    t->tree.isDestroy = 1;
    t->tree.canRevive = 0;
  }
  return t->tree.roundCount > 0;
}

void TreeProxy::Remove(const Grid& grid) { trees_.erase(ServerGridId(grid)); }

// Ending the growth now makes GetStatus answer Mature, provided a harvest is left.
void TreeProxy::PayForSpeedUp(const Grid& grid) {
  if (TreeInfo* t = GetTree(grid)) t->tree.grownTime = static_cast<std::int32_t>(FarmNow());
}

void TreeProxy::MarkAsRequestSent(const Grid& grid) {
  TreeInfo* t = GetTree(grid);
  if (!t) return;
  t->tree.isDestroy = 1;
  --t->tree.reviveCount;
  t->tree.canRevive = 1;
}

void TreeProxy::ReviveWithWater(const Grid& grid) {
  TreeInfo* t = GetTree(grid);
  if (!t) return;
  --t->tree.reviveCount;
  t->tree.canRevive = 0;
  t->tree.isDestroy = 0;
  // The count must leave 0, or GetStatus would go on ignoring grownTime.
  t->tree.roundCount = 1;
  t->tree.grownTime = static_cast<std::int32_t>(FarmNow() + t->MaxProgressTime());
  const PersonalInfo& me = UserDataManager::Instance().personalInfo;
  Vo::ReviveUser r;
  r.userId = me.userId;
  r.iconId = me.playerIconId;
  r.nickName = me.nickName;
  t->tree.reviveUser = r;
}

void TreeProxy::ParseThanksFlags(const Json& flags) {
  if (!flags.is_object() || !flags.contains("thanksMailBubbleState")) return;
  const Json& v = flags["thanksMailBubbleState"];
  if (!v.is_number_integer()) return;
  ParseThanksFlags(std::map<std::string, int>{{"thanksMailBubbleState", v.get<int>()}});
}

void TreeProxy::ParseThanksFlags(const std::map<std::string, int>& flags) {
  auto it = flags.find("thanksMailBubbleState");
  if (it == flags.end() || it->second != 1) return;
  const auto& user = UserDataManager::Same(mode()).user;
  SendFarmRequest(MakeRequest<TreeSendThanksMailReq>(user ? static_cast<int>(user->userId) : 0), {}, false);
}

// The band includes its lower level and excludes its upper one: with levels 5 and 20 and an idle
// time of 10, players of level 5 to 19 get 15 and others -1. An unreadable level counts as 0.
int TreeProxy::RobotDelay() const {
  const auto* row = ConfigManager::Instance()->Find<Bm_game_npc_settingConfig>(
      [](const Bm_game_npc_settingConfig& r) { return r.indexId == "revive"; });
  if (!row || row->idleTimes.size() < 2) return -1;
  auto level = [](const std::string& s) {
    try {
      return std::stoi(s);
    } catch (...) {
      return 0;
    }
  };
  const auto& user = UserDataManager::Same(mode()).user;
  const int l = user ? user->level : 0;
  if (l < level(row->idleTimes[0].level) || l >= level(row->idleTimes[1].level)) return -1;
  return row->idleTimes[0].idleTime + 5;
}

bool TreeProxy::RobotAutoHelp() {
  const int delay = RobotDelay();
  if (delay < 0) return false;
  Defer::Seconds(static_cast<float>(delay), [] { TreeProxy::Instance().AutoHelp(); });
  return true;
}

void TreeProxy::AutoHelp() {
  auto r = MakeRequest<Request>("robot.autoWater", Json::array({AppData::USER_ID, FarmNow()}));
  r->bImmediate = true;
  // Captured by value, so the answer goes to the proxy of the town that asked, looked up again
  // when it arrives.
  GameMode m = mode();
  SendFarmRequest(r, [m](const std::any& ack) {
    if (const Json* j = std::any_cast<Json>(&ack)) TreeProxy::Same(m).OnAutoHelpSuccess(*j);
  });
}

void TreeProxy::OnAutoHelpSuccess(const Json& answer) {
  if (!answer.is_object() || !answer.contains("tree") || !answer["tree"].is_object()) return;
  for (const auto& [key, value] : answer["tree"].items()) {
    Vo::Tree t;
    if (engine::json::FromJson(value, t)) TakeRecord(t);
  }
}

// A record carries no cell, hence the search by decorId. The whole record is replaced, local
// changes included; one without a matching tree does nothing.
void TreeProxy::TakeRecord(const Vo::Tree& record) {
  for (auto& [id, t] : trees_)
    if (t->tree.decorId == record.decorId) t->tree = record;
}

// The pointers are borrowed from the table and must not be kept past a removal.
std::vector<TreeInfo*> TreeProxy::All() const {
  std::vector<TreeInfo*> out;
  for (const auto& [id, t] : trees_) out.push_back(t.get());
  return out;
}
