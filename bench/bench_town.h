// The town the frame and teardown benches share: N one-cell decorations placed through the map
// (cells reused past 10,000), 50 walkers slotted in by the moving pass, the thing updater ticking
// a tenth of the things; with the timing helpers both use.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/testing/world.h"
#include "src/buildings/building_info.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/window/ui_assets.h"

namespace bench_town {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

class Empty : public engine::Component {
 public:
  void Update() override {}
};

class Walker : public engine::Component, public ISortableThing {
 public:
  Grid at{30, 50};
  Grid sGrid() const override { return at; }
  Grid eGrid() const override { return at; }
  float z() const override { return object().transform().localPosition().z; }
  void SetZ(float z) override {
    engine::Vec3 p = object().transform().localPosition();
    p.z = z;
    object().transform().SetLocalPosition(p);
  }
  void Update() override {
    step_ = (step_ + 1) % 600;
    at = Grid(26 + step_ / 10, 74 + (step_ % 4));
  }

 private:
  int step_ = 0;
};

Bellmeadow::Config::Bm_buildingConfig& Row() {
  static Bellmeadow::Config::Bm_buildingConfig row = [] {
    Bellmeadow::Config::Bm_buildingConfig r;
    r.buildingDefId = 22010001;
    r.layer = 3;
    r.areas = {1, 1};
    return r;
  }();
  return row;
}

struct Town {
  std::unique_ptr<engine::testing::World> world = std::make_unique<engine::testing::World>();
  std::vector<std::unique_ptr<BuildingInfo>> infos;
  MapCtrller* map = nullptr;
  ThingUpdater* updater = nullptr;
  double firstFrame = 0;  // the frame the objects arrive in

  explicit Town(int things) {
    UIAssets::SetFallbackFolder(std::string(BM_SOURCE_DIR) + "/content/templates");
    map = MapCtrller::Ensure();
    map->bInitedData = true;
    for (int i = 0; i < things; ++i) {
      auto g = std::make_shared<Vo::Ground>();
      const int cell = i % 10000;
      g->gridId = std::to_string(cell % 100) + "x" + std::to_string(cell / 100);
      auto b = std::make_shared<Vo::Building>();
      b->buildingDefId = 22010001;
      b->decorId = i + 1;
      infos.push_back(std::make_unique<BuildingInfo>(
          std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig>(std::shared_ptr<void>(), &Row()), nullptr, b, g));
      PutItem item;
      item.itemDefId = 22010001;
      item.buidlingInfo = infos.back().get();
      item.mresName = "bench";
      map->PutThing(item, false, false);
    }
    auto t0 = Clock::now();
    world->StepFrames(1);  // the objects arrive
    firstFrame = Seconds(Clock::now() - t0);
    map->depth.SortStaticThings();
    updater = map->object().AddComponent<ThingUpdater>();
    int n = 0;
    for (ThingOnMap* e : map->All())
      if (n++ % 10 == 0) updater->AddConstruction(e->ctrl);
    for (int i = 0; i < 50; ++i) {
      auto* w = engine::Object::Create("walker", &map->object())->AddComponent<Walker>();
      map->depth.AddMovingThing(w);
    }
    world->StepFrames(1);
  }
  // As the game quits: the scene goes before the building records its things point at.
  ~Town() { world.reset(); }
  Town(const Town&) = delete;
  Town& operator=(const Town&) = delete;

  // The map runs the moving pass itself every 0.2 s.
  void Frame(int) { world->app().Frame(); }
};

}  // namespace bench_town
