/*
 * Keeps the crops of a town in a table keyed by their cell and works out their growth from the
 * server clock. Crops enter through the server's list or through sowing, each holding its config
 * row, and leave by harvest. Nothing ticks: progress, stage and speed-up cost are computed on
 * demand from the harvest time and the row's growth seconds, so changing the harvest time changes
 * them all. The cell is stored both in the record and in the key, and the two must change
 * together.
 */
#include "src/farm/plant_model.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_fruiterConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/server_time.h"
#include "src/data/item_proxy.h"
#include "src/data/vo.h"
#include "src/farm/tree_model.h"
#include "src/map/map_ctrller.h"

using namespace Bellmeadow::Config;

std::int64_t FarmNow() { return ServerTime::Instance().ServerSecond(); }

// An id without a speed-up schedule costs 0.
int SpeedUpCostOf(int coolDownId, int secondsLeft) {
  const SpeedupConfigInfo* info = GemSpeedupProxy::Instance().GetGemSpeedupInfo(coolDownId);
  return info ? info->GetCost(secondsLeft) : 0;
}

// A thing with no growth time counts as fully grown, which also avoids dividing by zero.
float BuildableObject::Progress() const {
  const int max = MaxProgressTime();
  if (max <= 0) return 1.f;
  const float p = static_cast<float>(ProgressTime()) / static_cast<float>(max);
  return std::clamp(p, 0.f, 1.f);
}

ThingCtrller* BuildableObject::Ctrller() const {
  MapCtrller* map = MapCtrller::I;
  const ItemInfo* item = itemInfo();
  if (!map || !item) return nullptr;
  const Grid g = startGrid();
  // Integer division drops the last six digits of the definition id to get the registry key:
  // 40000123 is looked up under 40.
  auto it = map->thingsOnMap.find(item->itemDefId / 1000000);
  if (it == map->thingsOnMap.end()) return nullptr;
  for (const auto& e : it->second)
    if (e->DefID == item->itemDefId && e->Start.x == g.x && e->Start.y == g.y) return e->ctrl;
  return nullptr;
}

FlowerStatus FlowerStageOf(float p) {
  // The largest single-precision values below 0.3 and 0.99.
  if (p <= 0.29999998f) return FlowerStatus::Seed;
  // The bounds make exactly 30 % a Seedling and exactly 99 % Maturity: 30 of 100 seconds gives
  // 0.3, just above the first bound.
  if (p <= 0.98999995f) return FlowerStatus::Seedling;
  return FlowerStatus::Maturity;
}

namespace {
// The first row of a table that matches, held with its table; null when none.
template <class T, class Match>
RowRef<T> FindRow(Match match) {
  auto rows = ConfigManager::Instance()->FindTable<T>();
  if (!rows) return nullptr;
  // The result points at the row but shares ownership of the whole table, so the row outlives the
  // local table pointer.
  for (const T& row : *rows)
    if (match(row)) return RowRef<T>(rows, &row);
  return nullptr;
}
}  // namespace

RowRef<Bm_plant_cropConfig> CropRow(int seedId) {
  return FindRow<Bm_plant_cropConfig>([seedId](const Bm_plant_cropConfig& r) { return r.seedId == seedId; });
}
RowRef<Bm_plant_crop_parameterConfig> FieldRow(int fieldId) {
  return FindRow<Bm_plant_crop_parameterConfig>(
      [fieldId](const Bm_plant_crop_parameterConfig& r) { return r.fieldId == fieldId; });
}
RowRef<Bm_building_fruiterConfig> FruiterRow(int id) {
  return FindRow<Bm_building_fruiterConfig>([id](const Bm_building_fruiterConfig& r) { return r.fruiterId == id; });
}

// ---- PlantInfo ----
PlantInfo::PlantInfo(RowRef<Bm_plant_cropConfig> row, const Vo::Plant& p, ItemInfo* item, int mode)
    : plant(p), row_(std::move(row)), item_(item) {
  // The cell comes from the field's building record, so the buildings of that town must be loaded
  // first. Without a valid field hasGrid_ stays false and InitFrom drops the crop.
  BuildingProxy& proxy = mode == 1 ? BuildingProxy::Neighbor() : BuildingProxy::Instance();
  if (BuildingInfo* field = proxy.GetBuildingInfoByDecorId(p.decorId); field && field->validGrid) {
    grid_ = field->startGrid;
    hasGrid_ = true;
  }
}

PlantInfo::PlantInfo(RowRef<Bm_plant_cropConfig> row, const Grid& grid, ItemInfo* item)
    : row_(std::move(row)), item_(item), grid_(grid), hasGrid_(true) {
  if (row_) {
    plant.seedId = row_->seedId;
    plant.harvestTime = static_cast<std::int32_t>(FarmNow() + row_->growth);
  }
}

int PlantInfo::Type() const { return item_ && item_->itemDef ? item_->itemDef->type : 0; }

int PlantInfo::ProgressTime() const {
  if (!row_) return 0;
  // The start is implied as harvest time minus growth. With growth 600, harvest at 1000 and the
  // clock at 700, 300 seconds are done; past 1000 the clamp holds it at 600.
  const std::int64_t done = FarmNow() + row_->growth - plant.harvestTime;
  return static_cast<int>(std::clamp<std::int64_t>(done, 0, row_->growth));
}

FlowerStatus PlantInfo::flowerStatus() const {
  // The clock decides first; before the harvest time the fraction can still give Maturity. With
  // growth 1000 and 10 seconds left, 990 of 1000 is already Maturity, while the speed-up cost
  // still counts those 10 seconds.
  if (FarmNow() - plant.harvestTime >= 0) return FlowerStatus::Maturity;
  return FlowerStageOf(Progress());
}

BuildableObject::ObjectStatus PlantInfo::Status() const {
  switch (flowerStatus()) {
    case FlowerStatus::Seed:
    case FlowerStatus::Seedling: return ObjectStatus::Running;
    case FlowerStatus::Maturity: return ObjectStatus::Completed;
    default: return ObjectStatus::None;
  }
}

int PlantInfo::AccelerateCost() const { return row_ ? SpeedUpCostOf(row_->coolDownId, RemainingProgressTime()) : 0; }

// ---- PlantProxy ----
void PlantProxy::NewOrClear() { plants_.clear(); }

void PlantProxy::Init(const GameInitAck& ack) { InitFrom(ack.plantList); }

// Adds to the table without clearing it. A bad record is skipped alone and the rest still load.
void PlantProxy::InitFrom(const Json& list) {
  if (!list.is_object()) return;
  for (const auto& [key, value] : list.items()) {
    Vo::Plant p;
    if (auto r = engine::json::FromJson(value, p); !r) {
      engine::Log::Warning("plantList." + key + " dropped: " + r.error);
      continue;
    }
    if (p.seedId <= 0) continue;
    RowRef<Bm_plant_cropConfig> row = CropRow(p.seedId);
    if (!row) {
      engine::Log::Warning("crop " + std::to_string(p.seedId) + " has no crop row; left out");
      continue;
    }
    auto info = std::make_unique<PlantInfo>(std::move(row), p, ItemProxy::Same(mode()).GetItemInfo(p.seedId),
                                            mode() == GameMode::Other ? 1 : 0);
    if (!info->hasGrid()) {
      engine::Log::Warning("crop " + std::to_string(p.seedId) + " of field " + std::to_string(p.decorId) +
                           " stands on no field; left out");
      continue;
    }
    // The key is read from info before the assignment takes it over. A later record for the same
    // cell replaces the earlier one.
    plants_[ServerGridId(info->startGrid())] = std::move(info);
  }
}

PlantInfo* PlantProxy::GetPlant(const Grid& grid) const {
  auto it = plants_.find(ServerGridId(grid));
  return it == plants_.end() ? nullptr : it->second.get();
}

// The table owns the returned crop. Sowing on an occupied cell destroys the crop there, and
// pointers to it dangle.
PlantInfo* PlantProxy::AddPlant(const Grid& grid, int seedId) {
  if (seedId < 1) return nullptr;
  RowRef<Bm_plant_cropConfig> row = CropRow(seedId);
  if (!row) {
    engine::Log::Warning("seed " + std::to_string(seedId) + " has no crop row; not sown");
    return nullptr;
  }
  auto info = std::make_unique<PlantInfo>(std::move(row), grid, ItemProxy::Same(mode()).GetItemInfo(seedId));
  PlantInfo* out = info.get();
  plants_[ServerGridId(grid)] = std::move(info);
  return out;
}

void PlantProxy::HarvestPlant(const Grid& grid) { plants_.erase(ServerGridId(grid)); }

void PlantProxy::UpdatePlant(const Grid& from, const Grid& to) {
  auto it = plants_.find(ServerGridId(from));
  if (it == plants_.end()) return;
  // Moving onto a sown field would lose its crop: the placement rules never allow it.
  if (plants_.count(ServerGridId(to))) return;
  // The crop is taken out and stored again because its key derives from its cell. Pointers to it
  // stay valid, as only ownership moves.
  auto info = std::move(it->second);
  plants_.erase(it);
  info->Move(to);
  plants_[ServerGridId(to)] = std::move(info);
}

// Ending the growth now leaves no remaining time, so the stage becomes Maturity at once. Only
// crops are handled; a cell without one is ignored.
void PlantProxy::PayForSpeedUp(const Grid& grid) {
  if (PlantInfo* p = GetPlant(grid)) p->plant.harvestTime = static_cast<std::int32_t>(FarmNow());
}

BuildableObject* PlantProxy::GetBuildableObject(const Grid& grid) const {
  if (PlantInfo* p = GetPlant(grid)) return p;
  return TreeProxy::Same(mode()).GetTree(grid);
}

std::vector<PlantInfo*> PlantProxy::All() const {
  std::vector<PlantInfo*> out;
  for (const auto& [id, p] : plants_) out.push_back(p.get());
  return out;
}

std::vector<PlantInfo*> PlantProxy::FindAll(const std::function<bool(const PlantInfo&)>& match) const {
  std::vector<PlantInfo*> out;
  for (const auto& [id, p] : plants_)
    if (match(*p)) out.push_back(p.get());
  return out;
}

void PlantProxy::EnQueue(ThingCtrller* c) { queue_.emplace_back(c); }

// Entries whose reference has become null are discarded on the way, so null means the queue is now
// empty.
ThingCtrller* PlantProxy::DeQueue() {
  while (!queue_.empty()) {
    engine::Ref<ThingCtrller> c = queue_.front();
    queue_.pop_front();
    if (c.get()) return c.get();
  }
  return nullptr;
}
