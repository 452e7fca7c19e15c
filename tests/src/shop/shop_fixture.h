// A world with the flower shop's tables: sell rows, wrapping and gift store rows, shelf rows, the
// game row with the shop's pivot and shopper timings, and two shoppers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_npcConfig.h"
#include "src/config/rows/Bm_item_flowersellConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "tests/src/data/data_fixture.h"

namespace shop_test {

using namespace Bellmeadow::Config;

inline Module_item_storeConfig Store(int id, double priceForSale) {
  Module_item_storeConfig s;
  s.itemDefId = id;
  s.storeType = 2;
  s.priceForSale = priceForSale;
  s.moneyType = "0741111000001";
  s.priceBase = 20;
  s.count = 5;
  return s;
}

class ShopTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    // Daisy: 10 coins, 10 s a unit; water lily: 10 coins at increase rate 2.
    b.Table(std::vector<Bm_item_flowersellConfig>{{40010001, 1, 10, 1, 10, 16990001}, {40020001, 2, 10, 2, 10, 16990001}});
    b.Table(std::vector<Module_item_storeConfig>{Store(50010001, 0.25), Store(50010002, 0.01), Store(50010003, 0.0),
                                                 Store(50020001, 7.0), Store(50020002, 0.0)});
    b.Table(std::vector<Bm_building_flowershelfConfig>{{28120001, 10}});
    Bm_gameConfig game;
    game.wallMiddles = {45, 71};
    game.npcCreateTimes = {10, 20};
    game.npcCounts = {2, 6};
    b.Table(std::vector<Bm_gameConfig>{game});
    Bm_game_npcConfig n;
    n.npcId = 1;
    n.type = 1;
    n.initPositions = {46, 62};
    n.keepTimes = {40, 80};
    n.idleTimes = {2, 5};
    n.resouce = "npc_shopper_1";
    n.tags = {"npc_talk_1", "npc_talk_2"};
    b.Table(std::vector<Bm_game_npcConfig>{n});
  }
  void SetSecond(std::int64_t s) { ServerTime::Instance().SetServerSecond(s); }
};

}  // namespace shop_test
