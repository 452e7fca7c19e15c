// Butterflies over the town's flowers: planted flowers are gathered into groups of neighbouring
// cells; each group has a spawner that shows up to two butterflies, which fly from cell to cell
// over the group's area, rest 2 to 8 seconds where a flower stands and fly on. Nothing of it
// reaches the server.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/map/map_ctrller.h"
#include "src/map/path_finding.h"

class ButterFlyCtrller : public ThingCtrller {
 public:
  std::vector<std::string> skins;  // from the template; one is chosen at start
  bool EnableFlip = true;
  // What the butterfly shows: "fly" or "idle", mirrored while heading toward larger x.
  std::string anim;
  bool flipped = false;
  std::string skin;

  const std::vector<Grid>& roads() const { return mroads_; }
  // Restarts the butterfly over the cells: a random cell, then the first flight.
  void SetRoads(const std::vector<Grid>& cells);
  void Fly();

  bool UseNewDepth() const override { return true; }
  bool IsMovingDepthThing() const override { return true; }
  int priority() const override { return 60000; }
  Grid sGrid() const override;
  Grid eGrid() const override { return sGrid(); }
  bool resting() const { return static_cast<bool>(rest_); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ButterFlyCtrller"; }
  std::string Describe() const override;

 private:
  void OnEndOrStationaryForAWhile();
  void OnFlip(bool flip);
  engine::Routine RestThenFly(float seconds);
  std::vector<Grid> mroads_;
  std::vector<PathFindingNode> myRoad_;
  mutable engine::Vec3 posCache_{1e30f, 1e30f, 0};
  mutable Grid gridCache_;
  engine::RoutineHandle rest_;
  bool standing_ = false;  // inside the call that starts a flight
};

// One spawner: the flight area of a group of flower cells and its butterflies.
class ButterFlyCreater {
 public:
  std::vector<engine::Ref<ButterFlyCtrller>> mButterFlys;
  std::vector<Grid> mFields;
  int mButterFlyCount = 0;
  bool bHaveCreate = false;

  void ReFreshButterFly(const std::vector<Grid>& group);
  void GenerateButterFly(const std::vector<Grid>& group);
  void UpdateButterFlyActive();
  void DestroyButterFly();
  bool Holds(const Grid& g) const;

 private:
  // Loads in flight hold it weakly: a destroyed spawner or an old generation adds nothing.
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class ButterFlyProxy {
 public:
  static ButterFlyProxy& Instance();
  std::vector<std::unique_ptr<ButterFlyCreater>> mButterCreaters;
  // Whether a crop grows on a cell; the farming room answers it. Without it no cell has one.
  std::function<bool(const Grid&)> hasCrop;
  // The butterfly templates, by item id.
  static constexpr int kTemplates[2] = {99010006, 99010007};

  void RefreshButterFly();
  void DestroyAllButterFly();
  // Groups in creation order: a cell joins the first group holding a cell next to it (8 ways).
  static std::vector<std::vector<Grid>> AllGroupGrids(const std::vector<Grid>& cells);
};
