// A town on a small fixture: an outdoor block with a road through it, a locked neighbour, a
// shop block, building rows of 1x1 and 2x1 decorations and a depot, and a built map.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/buildings/building_info.h"
#include "src/buildings/construction_manager.h"
#include "src/config/rows/Bm_bgConfig.h"
#include "src/config/rows/Bm_bg_resourceConfig.h"
#include "src/config/rows/Bm_bg_sideConfig.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_building_upgradeConfig.h"
#include "src/config/rows/Bm_ground_areaConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/config/rows/Bm_ground_block_costConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/block_proxy.h"
#include "engine/world/map_camera.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_setup.h"
#include "engine/core/notice.h"
#include "src/data/item_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace map_test {

using namespace Bellmeadow::Config;

inline Bm_ground_blockConfig Block(int id, std::vector<int> areas, int type, int level = 1, std::vector<int> pre = {-1}) {
  Bm_ground_blockConfig b;
  b.blockId = id;
  b.areaIds = std::move(areas);
  b.blockType = type;
  b.unlockLv = level;
  b.preBlocks = std::move(pre);
  return b;
}
inline Module_item_defConfig Res(int id, std::string resource) {
  Module_item_defConfig d = data_test::Def(id, id / 10000);
  d.resourceId = std::move(resource);
  return d;
}
// A depot has no generic template: it stands on its own.
inline Module_item_defConfig Depot() {
  Module_item_defConfig d = data_test::Def(24010001, 2401);
  d.resourceId = "depot_goods";
  return d;
}
inline Bm_buildingConfig Row(int id, int w, int h, bool storable = true, int position = 1) {
  Bm_buildingConfig r;
  r.buildingDefId = id;
  r.layer = 3;
  r.movable = r.rotatable = true;
  r.storable = storable;
  r.orient = 3;
  r.areas = {w, h};
  r.position = position;
  return r;
}
// One step of a building chain without costs; `next` -1 ends the chain.
inline Bm_building_upgradeConfig ChainStep(int id, int type, int time, int next, int coolDown, bool ribbon = false) {
  Bm_building_upgradeConfig c;
  c.buildingDefId = id;
  c.upgradeType = type;
  c.upgradeTime = time;
  c.upgradeBuildingId = next;
  c.coolDownId = coolDown;
  c.cutRibbon = ribbon;
  c.upgradeItemId_1 = c.upgradeItemId_2 = c.upgradeItemId_3 = "-1";
  return c;
}
inline Bm_ground_block_costConfig Cost(int index, std::string id1 = "-1", int q1 = 0, std::string id2 = "-1", int q2 = 0) {
  Bm_ground_block_costConfig c;
  c.indexId = index;
  c.unlockItemId_1 = std::move(id1);
  c.unlockItemQuantity_1 = q1;
  c.unlockItemId_2 = std::move(id2);
  c.unlockItemQuantity_2 = q2;
  for (std::string* s : {&c.unlockItemId_3, &c.unlockItemId_4, &c.unlockItemId_5}) *s = "-1";
  return c;
}

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Module_profile_levelConfig> levels;
    for (int l = 1; l <= 7; ++l) levels.push_back({l, 10 * (l - 1)});
    config_test::ConfigBundle bundle;
    bundle.Table(levels);
    AddTables(bundle);
    path_ = roots_.data() + "/tables.ab";
    engine::Files::WriteAtomic(path_, bundle.Bytes());
    auto r = ConfigManager::Instance()->LoadBundleFile(path_);
    ASSERT_TRUE(r.ok) << r.error;
    DataManager::Instance();
  }
  GameInitAck Payload(const std::string& text) { return *DataUtility::CopyDataStructure<GameInitAck>(text); }
  // Sets the server clock and runs one frame on it.
  void Clock(std::int64_t s) {
    ServerTime::Instance().SetServerSecond(s);
    world_.StepFrames(1);
  }

  // Block 1: outdoor cells 0..9 x 0..9 with a road column x = 5 (block 2); block 3 locked
  // outdoor land 10..14 x 0..9 next to block 1; block 4 shop land 0..9 x 10..12.
  virtual void AddTables(config_test::ConfigBundle& b) {
    b.Table(AreaRows());
    b.Table(BlockRows());
    b.Table(CostRows());
    b.Table(std::vector<Bm_buildingConfig>{Row(22010001, 1, 1), Row(22020001, 2, 1), Row(24010001, 2, 2, false),
                                           Row(23030001, 1, 1, true, 2), Row(28010001, 1, 1), Row(28020001, 1, 1)});
    // Every building a finished one-level chain: built, nothing more to do.
    std::vector<Bm_building_upgradeConfig> chain;
    for (int id : {22010001, 22020001, 24010001, 23030001, 28010001, 28020001}) {
      Bm_building_upgradeConfig c;
      c.buildingDefId = id;
      c.upgradeType = 1;
      c.upgradeBuildingId = -1;
      chain.push_back(c);
    }
    b.Table(chain);
    std::vector<Module_item_defConfig> defs = {data_test::Def(42010001, 4201, 2.5), data_test::Def(40010001, 4001, 0.5),
                                               data_test::Def(22010001, 2201), data_test::Def(22020001, 2202),
                                               Depot(), data_test::Def(41010001, 4101, 2.0), Res(28010001, "../views/LoginPanel"),
                                               Res(28020001, "no_such_thing"),
                                               data_test::Def(10000001, 1000), data_test::Def(11000001, 1100)};
    b.Table(defs);
    b.Table(Unlocks());
    Module_item_storeConfig store;
    store.itemDefId = 22020001;
    store.moneyType = "0741111000001";
    store.priceBase = 120;
    store.priceRiseRate = 20;
    store.discount = 1.0;
    store.level = 1;
    b.Table(std::vector<Module_item_storeConfig>{store});
  }
  virtual std::vector<Bm_game_system_unlockConfig> Unlocks() const {
    return {{17000013, 4}, {17000032, 1}, {17000025, 1}, {17000001, 1}};
  }
  virtual std::vector<Bm_ground_areaConfig> AreaRows() const {
    return {{1, 0, 0, 9, 9}, {2, 5, 0, 5, 9}, {3, 10, 0, 14, 9}, {4, 0, 10, 9, 12}};
  }
  // The road block comes first: it owns the column it shares with block 1.
  virtual std::vector<Bm_ground_blockConfig> BlockRows() const {
    return {Block(2, {2}, 3), Block(1, {1}, 1), Block(3, {3}, 1, 1, {1}), Block(4, {4}, 2)};
  }
  virtual std::vector<Bm_ground_block_costConfig> CostRows() const {
    return {Cost(1), Cost(2), Cost(3), Cost(4, "0741111000001", 200, "0740141010001", 2)};
  }

  // Without the settings every user-info type reads as the key "": the one entry is the town's
  // unlocked blocks (and stands in for its name).
  // The payload of a town with its unlocked blocks and placed things ("x,y" -> decor, def, orient).
  struct Placed {
    int x, y, decorId, defId, orient = 3;
  };
  std::string TownText(const std::string& blocks, const std::vector<Placed>& things, int token = 500, int money = 20) {
    std::string grounds, buildings;
    for (const Placed& p : things) {
      const std::string cell = std::to_string(p.x) + "x" + std::to_string(p.y);
      grounds += std::string(grounds.empty() ? "" : ",") + "\"" + cell + "\":{\"userId\":7,\"gridId\":\"" + cell +
                 "\",\"layer3\":" + std::to_string(p.decorId) + "}";
      buildings += std::string(buildings.empty() ? "" : ",") + "\"" + std::to_string(p.decorId) + "\":{\"decorId\":" +
                   std::to_string(p.decorId) + ",\"userId\":7,\"buildingDefId\":" + std::to_string(p.defId) +
                   ",\"orient\":" + std::to_string(p.orient) + "}";
    }
    return R"({"profile":{"userId":7,"level":1,"exp":0,"token":)" + std::to_string(token) +
           R"(},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},"":{"userId":7,"infoType":6,"info":")" + blocks + R"("}},)"
           R"("profilePayment":{"money":)" + std::to_string(money) +
           R"(},"itemList":{"a":{"1":{"itemDefId":22010001,"count":1}}},"townName":"\"Home\"","groundList":{)" + grounds +
           R"(},"buildingList":{)" + buildings + "}}";
  }

  // Enters the town and runs frames until the map is built.
  void Enter(const std::string& payload) {
    InstallTownMap();
    RequestQueueManager::AllowSendManually = false;
    ConstructionManager::Instance().Clear();
    GuideLog::Events().clear();
    MapStatus::Instance() = MapStatus{};
    DataManager::Instance()->Init(Payload(payload));
    for (int i = 0; i < 400 && !(MapCtrller::I && MapCtrller::I->bInitedData); ++i) world_.StepFrames(1);
    ASSERT_TRUE(MapCtrller::I && MapCtrller::I->bInitedData);
    map_ = MapCtrller::I;
  }
  void TearDown() override { RequestQueueManager::AllowSendManually = true; }

  // Gives the camera room in a small town and looks at cells ever further up from `cell` until
  // the thing there is still on screen but outside the central area; dst is where the map's glide
  // would take the camera. False when no such view was found.
  bool LookOffCentre(const ThingCtrller* thing, const Grid& cell, engine::Vec3& dst) {
    map_->touch()->SetBoundary({-100, -100}, {100, 100});
    engine::world::MapCamera* cam = map_->camera();
    const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
    for (int k = 1; k < 20; ++k) {
      map_->LookAt(Grid(cell.x + k, cell.y + k));
      world_.StepFrames(1);
      auto at = map_->CellScreenPoint(cell);
      if (at && at->x > 0 && at->y > 0 && at->x < w && at->y < h && map_->NeedMoveThingToCenterArea(thing, dst))
        return true;
    }
    return false;
  }

  // The requests waiting in the held queue, as "name params".
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName != "game.sync") out.push_back(r->APIName + " " + r->APIParams.dump());
    return out;
  }
  ThingCtrller* At(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e ? e->ctrl : nullptr;
  }

  MapCtrller* map_ = nullptr;
  config_test::TempRoots roots_;
  engine::testing::World world_;
  std::string path_;
};

}  // namespace map_test
