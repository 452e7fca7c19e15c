// Growing things of the town that diamonds can finish (crops on fields, fruit trees), the crop
// record with its growth arithmetic, and the per-town crop table with its speed-up chain queue.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_plant_cropConfig.h"
#include "src/config/rows/Bm_plant_crop_parameterConfig.h"
#include "src/core/grid.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

using Json = engine::json::Json;

class ItemInfo;
class ThingCtrller;

namespace Vo {
// The server's record of one crop.
struct Plant {
  std::int32_t decorId = 0, userId = 0, seedId = 0, harvestTime = 0;
};
BM_FIELDS(Plant, decorId, userId, seedId, harvestTime)
}  // namespace Vo

// The stage of a crop: each value is the highest growth percentage it stands for.
enum class FlowerStatus : int { None = 0, Seed = 30, Seedling = 99, Maturity = 100 };

class BuildableObject {
 public:
  enum class ObjectStatus : int { None = 0, Running = 1, Completed = 2 };
  virtual ~BuildableObject() = default;
  virtual ItemInfo* itemInfo() const = 0;
  virtual Grid startGrid() const = 0;
  virtual void setStartGrid(const Grid& g) = 0;
  virtual int ID() const = 0;
  virtual int Type() const = 0;
  virtual int ProgressTime() const = 0;
  virtual int MaxProgressTime() const = 0;
  virtual int AccelerateCost() const = 0;
  virtual ObjectStatus Status() const = 0;
  virtual bool IsTree() const { return false; }

  int RemainingProgressTime() const { return MaxProgressTime() - ProgressTime(); }
  float Progress() const;
  // The map object showing this thing: the registry entry of its kind and definition whose
  // start cell is this object's cell; null when none.
  ThingCtrller* Ctrller() const;
};

// A table row held with its table: a reload of the tables replaces the tables, and a crop or
// tree keeps reading the row it was made with until its town is loaded again.
template <class T>
using RowRef = std::shared_ptr<const T>;

// Diamonds that finish a growth of the given speed-up schedule with seconds left.
int SpeedUpCostOf(int coolDownId, int secondsLeft);
std::int64_t FarmNow();

class PlantInfo : public BuildableObject {
 public:
  // A crop from the server: its cell is the ground cell of the field record with its decorId
  // in the town of mode (0 own, 1 visited).
  PlantInfo(RowRef<Bellmeadow::Config::Bm_plant_cropConfig> row, const Vo::Plant& plant, ItemInfo* item, int mode);
  // A crop sown now on a cell.
  PlantInfo(RowRef<Bellmeadow::Config::Bm_plant_cropConfig> row, const Grid& grid, ItemInfo* item);

  ItemInfo* itemInfo() const override { return item_; }
  Grid startGrid() const override { return grid_; }
  void setStartGrid(const Grid& g) override { grid_ = g; }
  int ID() const override { return row_ ? row_->seedId : 0; }
  int Type() const override;
  int ProgressTime() const override;
  int MaxProgressTime() const override { return row_ ? row_->growth : 0; }
  int AccelerateCost() const override;
  ObjectStatus Status() const override;
  FlowerStatus flowerStatus() const;
  void Move(const Grid& to) { grid_ = to; }
  bool hasGrid() const { return hasGrid_; }

  const Bellmeadow::Config::Bm_plant_cropConfig* cropConfig() const { return row_.get(); }
  const RowRef<Bellmeadow::Config::Bm_plant_cropConfig>& cropRow() const { return row_; }
  Vo::Plant plant;

 private:
  RowRef<Bellmeadow::Config::Bm_plant_cropConfig> row_;
  ItemInfo* item_ = nullptr;
  Grid grid_;
  bool hasGrid_ = false;
};

// Stage from a growth fraction: Seed below 30 %, Seedling below 99 %, else Maturity.
FlowerStatus FlowerStageOf(float progress);

RowRef<Bellmeadow::Config::Bm_plant_cropConfig> CropRow(int seedId);
RowRef<Bellmeadow::Config::Bm_plant_crop_parameterConfig> FieldRow(int fieldId);

class PlantProxy : public Proxy<PlantProxy>, public IProxy {
 public:
  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // Fills from the payload's plantList (an object of Vo.Plant records).
  void InitFrom(const Json& plantList);

  PlantInfo* GetPlant(const Grid& grid) const;
  PlantInfo* AddPlant(const Grid& grid, int seedId);
  void HarvestPlant(const Grid& grid);
  void UpdatePlant(const Grid& from, const Grid& to);
  void PayForSpeedUp(const Grid& grid);
  // The crop of the cell, else the tree of the cell in the same town; null when neither.
  BuildableObject* GetBuildableObject(const Grid& grid) const;
  std::vector<PlantInfo*> All() const;
  std::vector<PlantInfo*> FindAll(const std::function<bool(const PlantInfo&)>& match) const;

  void RecordStartGrid(const Grid& g) { startPlantGrid_ = g, hasStart_ = true; }
  PlantInfo* GetRecordPlant() const { return hasStart_ ? GetPlant(startPlantGrid_) : nullptr; }
  void UpdateStartGrid(const Grid& g) {
    if (hasStart_ && g.x == startPlantGrid_.x && g.y == startPlantGrid_.y) hasStart_ = false;
  }

  // The speed-up chain: the crops finished in the current chain, oldest first.
  void EnQueue(ThingCtrller* c);
  ThingCtrller* DeQueue();
  std::size_t QueueCount() const { return queue_.size(); }
  void ClearQueue() { queue_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<PlantInfo>> plants_;
  std::deque<engine::Ref<ThingCtrller>> queue_;
  Grid startPlantGrid_;
  bool hasStart_ = false;
};
