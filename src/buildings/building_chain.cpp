/*
 * Reads the upgrade table as a linked chain and derives from it what a building is doing. The free
 * functions search rows by level or by next level and test their costs; DeriveConstructionState
 * combines two rows with the clock and some cached answers. BuildingUpgradeInfo keeps a copy of
 * one row, and the proxy caches these wrappers by definition id until NewOrClear, which also runs
 * as a reset hook.
 */
#include "src/buildings/building_chain.h"

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/map/map_ctrller.h"

using Bellmeadow::Config::ConfigManager;

namespace BuildingChain {

const Row* GetUpgradeInfoById(int id) {
  return ConfigManager::Instance()->Find<Row>([id](const Row& r) { return r.buildingDefId == id; });
}

const Row* GetPrevBuildingInfo(int id) {
  if (id <= 0) return nullptr;
  return ConfigManager::Instance()->Find<Row>([id](const Row& r) { return r.upgradeBuildingId == id; });
}

std::shared_ptr<const Row> UpgradeRow(int id) {
  return ConfigManager::Instance()->FindRow<Row>([id](const Row& r) { return r.buildingDefId == id; });
}

std::shared_ptr<const Row> PrevUpgradeRow(int id) {
  if (id <= 0) return nullptr;
  return ConfigManager::Instance()->FindRow<Row>([id](const Row& r) { return r.upgradeBuildingId == id; });
}

bool HasCostOfBehaviour(const Row* row, int type) {
  if (!row) return false;
  for (const std::string* id : {&row->upgradeItemId_1, &row->upgradeItemId_2, &row->upgradeItemId_3}) {
    // Ids under four characters, such as "-1" or an empty slot, carry no type. A longer one is
    // judged by its first three: "0601234" gives "060", which reads as 60, the paint type.
    if (id->size() < 4) continue;
    try {
      if (std::stoi(id->substr(0, 3)) == type) return true;
    } catch (const std::exception&) {
    }
  }
  return false;
}

bool HaveNextLevel(const Row* row) { return row && row->upgradeBuildingId != -1 && row->upgradeBuildingId != 0; }

std::vector<int> Walk(int from) {
  std::vector<int> out;
  std::set<int> seen;
  // The walk ends at 0, at a negative id, or after an id without a row, which is itself still
  // listed.
  for (int id = from; id > 0;) {
    if (!seen.insert(id).second) {
      engine::Log::Warning("building chain loops at " + std::to_string(id));
      break;
    }
    out.push_back(id);
    const Row* r = GetUpgradeInfoById(id);
    if (!r) break;
    id = r->upgradeBuildingId;
  }
  return out;
}

}  // namespace BuildingChain

bool NeedsPaint(const BuildingChain::Row* row) {
  return BuildingChain::HaveNextLevel(row) && BuildingChain::HasCostOfBehaviour(row, BuildingChain::kPaint);
}
bool NeedsRepair(const BuildingChain::Row* row) {
  return BuildingChain::HaveNextLevel(row) && BuildingChain::HasCostOfBehaviour(row, BuildingChain::kConsume);
}

namespace {
// A missing row or one of another upgrade type counts as ended. The end second itself is past the
// step: with effectiveTime 100, now 99 is running and now 100 is ended.
bool StepEnded(const BuildingChain::Row* prev, int type, const ConstructionStateInputs& in) {
  if (!prev || prev->upgradeType != type) return true;
  return in.now >= in.effectiveTime;
}
}  // namespace

ConstructionState DeriveConstructionState(const ConstructionStateInputs& in) {
  if (in.lock != ConstructionLockType::Unlock) return ConstructionState::Lock;
  if (!StepEnded(in.prev, 1, in)) return ConstructionState::Construct;
  if (!StepEnded(in.prev, 2, in)) return ConstructionState::Upgrade;
  if (in.current && in.current->cutRibbon && !in.ribbonCut) return ConstructionState::RibbonCutting;
  if (in.needPaint) return ConstructionState::NeedPaint;
  if (in.needRepair) return ConstructionState::NeedRepair;
  if (in.canAutoUpgrade && BuildingChain::HaveNextLevel(in.current)) return ConstructionState::AutoUpgrade;
  return ConstructionState::Finish;
}

BuildingUpgradeInfo::BuildingUpgradeInfo(const BuildingChain::Row& config) : upgradeConfig_(config) {
  const std::pair<const std::string*, int> costs[] = {{&config.upgradeItemId_1, config.upgradeItemCount_1},
                                                      {&config.upgradeItemId_2, config.upgradeItemCount_2},
                                                      {&config.upgradeItemId_3, config.upgradeItemCount_3}};
  // An empty id and "-1" both mark an unused cost slot, so costs_ can be shorter than three.
  for (const auto& [id, count] : costs)
    if (!id->empty() && *id != "-1") costs_.emplace_back(*id, count);
  if (const BuildingChain::Row* prev = BuildingChain::GetPrevBuildingInfo(config.buildingDefId))
    mPrevBuildingDefId = prev->buildingDefId;
}

std::vector<EntityData> BuildingUpgradeInfo::upgradeEntitys() const {
  std::vector<EntityData> out;
  for (const auto& [id, count] : costs_) out.emplace_back(id, count);
  return out;
}

bool BuildingUpgradeInfo::bCanUpgrade() const {
  for (const EntityData& e : upgradeEntitys())
    if (!e.bOk()) return false;
  return true;
}

BuildingUpgradeInfo* BuildingUpgradeInfo::GetPrevBuildingInfo() const {
  if (mPrevBuildingDefId == -1) return nullptr;
  return BuildingUpgradeInfoProxy::Instance().GetUpgradeInfoById(mPrevBuildingDefId);
}

BuildingUpgradeInfoProxy& BuildingUpgradeInfoProxy::Instance() {
  static BuildingUpgradeInfoProxy proxy;
  // The static's initialiser adds the hook once, on the first call; the comma expression only
  // gives the static a value.
  static const bool hooked = (engine::AddResetHook([] { proxy.NewOrClear(); }), true);
  (void)hooked;
  return proxy;
}

BuildingUpgradeInfo* BuildingUpgradeInfoProxy::GetUpgradeInfoById(int id) {
  if (auto it = mUpgradeDic.find(id); it != mUpgradeDic.end()) return it->second.get();
  const BuildingChain::Row* row = BuildingChain::GetUpgradeInfoById(id);
  if (!row) return nullptr;
  // The map owns the wrapper through a unique_ptr, so its address survives later insertions, but
  // the pointer is dead after NewOrClear.
  return (mUpgradeDic[id] = std::make_unique<BuildingUpgradeInfo>(*row)).get();
}
