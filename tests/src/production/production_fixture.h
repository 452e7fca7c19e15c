// A town with a serial workshop at (1,1), a parallel one at (3,1), the flower workbench at (6,1)
// and the mine at (7,4), their recipes, tools and speed-up tiers, on a stepped server clock.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "src/config/app_data.h"
#include "src/config/rows/Bm_building_mineConfig.h"
#include "src/config/rows/Bm_building_mine_dropConfig.h"
#include "src/config/rows/Bm_building_produceConfig.h"
#include "src/config/rows/Bm_building_workmenConfig.h"
#include "src/config/rows/Bm_flower_arrangementConfig.h"
#include "src/config/rows/Bm_flower_partConfig.h"
#include "src/config/rows/Bm_flower_workbenchConfig.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/server_time.h"
#include "src/production/production_handlers.h"
#include "src/production/workmen_proxy.h"
#include "tests/src/map/map_fixture.h"

namespace production_test {

using namespace Bellmeadow::Config;

// The tests find buildings by cell text, recipes by product id and tools by their own id, so these
// numbers must agree across the tables built below.
constexpr int kSerial = 25070001, kParallel = 25090001, kBench = 27060001, kMine = 25080002;
constexpr int kPlank = 31010001, kCrate = 31010002, kBread = 31020001, kPosy = 32010001, kBouquet = 32010002;
constexpr int kLog = 30010001, kFlour = 30010002, kRose = 42010101, kTulip = 42010102, kOre = 30030001, kGem = 30030002;
constexpr int kPick = 42070001, kDrill = 42070002;

// Builds one recipe row from a short list of needs. Missing needs are padded up to the row's eight
// requirement columns, and needs beyond the eighth are dropped.
inline Bm_building_produceConfig Recipe(int id, int time, int exp, std::vector<std::pair<std::string, int>> needs,
                                        std::string product, int high = 1) {
  Bm_building_produceConfig r;
  r.produceId = id;
  r.produceTime = time;
  r.exp = exp;
  // The numbered columns are separate members, so these pointers let one loop fill them. They
  // point into r and must not outlive this function.
  std::string* ids[] = {&r.requireId_1, &r.requireId_2, &r.requireId_3, &r.requireId_4,
                        &r.requireId_5, &r.requireId_6, &r.requireId_7, &r.requireId_8};
  int* counts[] = {&r.requireCount_1, &r.requireCount_2, &r.requireCount_3, &r.requireCount_4,
                   &r.requireCount_5, &r.requireCount_6, &r.requireCount_7, &r.requireCount_8};
  // With the three needs of kCrate, columns 1 to 3 take the list (its second entry is itself "-1"
  // with 0) and columns 4 to 8 get "-1" and 0.
  for (int i = 0; i < 8; ++i) {
    *ids[i] = i < static_cast<int>(needs.size()) ? needs[static_cast<std::size_t>(i)].first : "-1";
    *counts[i] = i < static_cast<int>(needs.size()) ? needs[static_cast<std::size_t>(i)].second : 0;
  }
  r.productId_1 = std::move(product);
  // Both limits take the same number, so a recipe here has no range between lower and higher.
  r.productLimitLower_1 = r.productLimitHigher_1 = high;
  r.productId_2 = r.productId_3 = r.productId_4 = "-1";
  return r;
}

// Joins the behaviour padded to three digits, "01" and the item padded to eight: Id(74, kLog)
// gives "0740130010001". The pad lengths are unsigned subtractions, so behaviour may have at most
// three digits and item at most eight.
inline std::string Id(int behaviour, int item) {
  std::string s = std::to_string(item);
  return std::to_string(behaviour).insert(0, 3 - std::to_string(behaviour).size(), '0') + "01" +
         std::string(8 - s.size(), '0') + s;
}

// Tests enter with EnterTown(Town(...)), act on a Producer, then inspect the sent requests through
// Count and Last or complete them with Answer. Time moves only when a test sets it, so end times
// can be checked to the second.
class ProductionTest : public map_test::MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{map_test::Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{map_test::Cost(1)});
    b.Table(std::vector<Bm_buildingConfig>{map_test::Row(kSerial, 2, 2), map_test::Row(kParallel, 1, 1),
                                           map_test::Row(kBench, 1, 1), map_test::Row(kMine, 2, 2)});
    std::vector<Bm_building_upgradeConfig> chain;
    // Each building gets a single upgrade row with -1 as its next building, so no upgrade chain
    // leads to a building without a row.
    for (int id : {kSerial, kParallel, kBench, kMine}) {
      Bm_building_upgradeConfig c;
      c.buildingDefId = id;
      c.upgradeType = 1;
      c.upgradeBuildingId = -1;
      chain.push_back(c);
    }
    b.Table(chain);
    std::vector<Module_item_defConfig> defs;
    // Every id used by the recipes, parts and tools needs a definition here. The second argument
    // drops the last four digits, so kLog 30010001 passes 3001; kLog alone gets 1.0 as the last
    // argument.
    for (int id : {kSerial, kParallel, kBench, kMine, kPlank, kCrate, kBread, kPosy, kBouquet, kLog, kFlour, kRose,
                   kTulip, kOre, kGem, kPick, kDrill, 10000001, 11000001})
      defs.push_back(data_test::Def(id, id / 10000, id == kLog ? 1.0 : 0.0));
    b.Table(defs);
    Bm_building_workmenConfig serial;
    serial.workmenId = kSerial;
    // The two lists run in parallel: kPlank opens at level 1 and kCrate at level 3. Keep them the
    // same length and in the same order.
    serial.produceLists = {kPlank, kCrate};
    serial.produceListUnlocks = {1, 3};
    // Two of the four slots start open. The prices belong to the remaining ones in order: 10 for
    // the third, 20 for the fourth.
    serial.produceQueueLimit = 4;
    serial.produceQueueOwen = 2;
    serial.produceQueuePrices = {10, 20};
    serial.produceType = 2;
    serial.coolDownId = 5;
    // Copied from the serial row, so it keeps the slot limits, prices and cool-down id. A change
    // to those fields above changes both workshops.
    Bm_building_workmenConfig parallel = serial;
    parallel.workmenId = kParallel;
    parallel.produceLists = {kBread};
    parallel.produceListUnlocks = {1};
    parallel.produceType = 1;
    b.Table(std::vector<Bm_building_workmenConfig>{serial, parallel});
    // The crate's "-1" need sits between two real ones, so a reader that stops at the first gap
    // would miss the log. Its limit of 3 and the bread's limit of 0 give the experience tests a
    // multiplier and a zero to handle.
    b.Table(std::vector<Bm_building_produceConfig>{
        Recipe(kPlank, 20, 2, {{Id(74, kLog), 2}}, Id(72, kPlank)),
        Recipe(kCrate, 40, 5, {{Id(74, kPlank), 2}, {"-1", 0}, {Id(74, kLog), 1}}, Id(72, kCrate), 3),
        Recipe(kBread, 30, 3, {{Id(74, kFlour), 1}}, Id(72, kBread), 0)});
    Bm_flower_workbenchConfig bench;
    bench.flowerWorkbenchId = kBench;
    bench.flowerArrangementLists = {kPosy, kBouquet};
    bench.produceListUnlocks = {1, 2};
    bench.produceQueueLimit = 3;
    bench.produceQueueOwen = 2;
    bench.produceQueuePrices = {10, 20};
    bench.produceType = 1;
    bench.coolDownId = 5;
    b.Table(std::vector<Bm_flower_workbenchConfig>{bench});
    Bm_flower_arrangementConfig posy;
    posy.flowerArrangementId = kPosy;
    posy.flowerRequirement_1s = {1};
    posy.itemDefId = kPosy;
    posy.productCount = 1;
    posy.produceTime = 20;
    posy.exp = 4;
    // Starts as a copy of posy and so keeps its produceTime of 20. Part 1 appears in the first and
    // third requirement columns, which lets a test see whether repeated parts are merged.
    Bm_flower_arrangementConfig bouquet = posy;
    bouquet.flowerArrangementId = kBouquet;
    bouquet.flowerRequirement_1s = {1, 0, 9};  // 0 and an id without a row are skipped
    bouquet.flowerRequirement_2s = {2};
    bouquet.flowerRequirement_3s = {1};
    bouquet.itemDefId = kBouquet;
    bouquet.productCount = 3;
    bouquet.exp = 5;
    b.Table(std::vector<Bm_flower_arrangementConfig>{posy, bouquet});
    b.Table(std::vector<Bm_flower_partConfig>{{1, kRose, 2, "", ""}, {2, kTulip, 1, "", ""}});
    Bm_game_speedupConfig tiers;
    // This id must equal the coolDownId of the workshops and the bench, which is how they share
    // these tiers.
    tiers.coolDownId = 5;
    tiers.gemCosts = {{"0", 1}, {"20", 2}, {"60", 4}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers});
    Bm_building_mineConfig mine;
    mine.itemDefId = kMine;
    mine.mineIds = {kPick, kDrill};
    mine.unlockLevels = {1, 3};
    b.Table(std::vector<Bm_building_mineConfig>{mine});
    // Only kPick gets a drop row; kDrill is listed by the mine, with unlock level 3, but has none.
    Bm_building_mine_dropConfig pick;
    pick.mineId = kPick;
    pick.requireId = Id(74, kPick);
    pick.cost = 1;
    pick.exp = 5;
    b.Table(std::vector<Bm_building_mine_dropConfig>{pick});
  }

  void SetUp() override {
    MapTest::SetUp();
    // The same user id stands in the answers ProduceAck builds.
    AppData::USER_ID = 7;
    ServerTime::Instance().SetServerSecond(1000);
    InstallProduction();
  }
  // The town payload with the production members (JSON texts, "" for none) and stock.
  std::string Town(const std::string& members = "", const std::vector<std::pair<int, int>>& stock = {}, int level = 1) {
    std::string items;
    // A stock pair {kLog, 5} becomes "i30010001":{"1":{"itemDefId":30010001,"count":5}}, with a
    // comma before each entry but the first.
    for (auto [def, n] : stock)
      items += std::string(items.empty() ? "" : ",") + "\"i" + std::to_string(def) + "\":{\"1\":{\"itemDefId\":" +
               std::to_string(def) + ",\"count\":" + std::to_string(n) + "}}";
    std::string t = TownText("[1]", {{1, 1, 11, kSerial}, {3, 1, 12, kParallel}, {6, 1, 13, kBench}, {7, 4, 14, kMine}});
    // Replaces the nine characters of the first "level":1 in the text, so that first match has to
    // be the player's level.
    if (level != 1) t.replace(t.find("\"level\":1"), 9, "\"level\":" + std::to_string(level));
    // The offset 12 is the length of "itemList":{ and puts the stock right behind the brace. The
    // comma added after it requires that the list already holds an entry, or the JSON would not
    // parse.
    if (!items.empty()) t.replace(t.find(R"("itemList":{)") + 12, 0, items + ",");
    // Goes in before the closing brace of the payload, so members must be bare name and value
    // pairs without a leading comma.
    if (!members.empty()) t.insert(t.size() - 1, "," + members);
    return t;
  }
  BuildingWorkmenInfo* Producer(const std::string& grid) {
    return BuildingWorkmenProxy::Instance().GetBuildingWorkmenInfo(grid, false);
  }
  // Enters the town with the server clock at 1000.
  void EnterTown(const std::string& payload) {
    Enter(payload);
    // Set after entering, so the tests start at 1000 whatever the entry did to the clock.
    ServerTime::Instance().SetServerSecond(1000);
  }
  // The answer to a produce request of the serial workshop (decor 11): one plank in the slot.
  static Json ProduceAck(int prodId, int recipe, int end, int slot = 0) {
    return Json{{"produceInfo",
                 {{"prodId", prodId}, {"produceId", recipe}, {"endTime", end}, {"produce", {{Id(72, kPlank), 1}}},
                  {"decorId", 11}, {"slotid", slot}}},
                {"produceQueue", {{"userId", 7}, {"decorId", 11}, {"prodIdArr", {{std::to_string(prodId), slot}}}}}};
  }
  // Answers the first held request of that name not answered yet with the message.
  bool Answer(const std::string& api, const Json& message) {
    // Requests already answered are skipped, so repeated calls with one name work through its
    // requests in order. Returns false when none is left to answer.
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && r->successCallBack && !answered_.count(r.get())) {
        // Marked before the callback runs, so a nested Answer from inside it cannot pick the same
        // request again.
        answered_.insert(r.get());
        r->RunSucess(message);
        return true;
      }
    return false;
  }
  // Compared by address only and never dereferenced.
  std::set<const Request*> answered_;
  int Count(const std::string& api) {
    int n = 0;
    // The space after the name keeps one api from also counting another whose name merely begins
    // with it.
    for (const std::string& s : Sent()) n += s.rfind(api + " ", 0) == 0;
    return n;
  }
  // Runs through the whole list so that the latest match wins, and returns the text after the name
  // and its space, or "" when nothing was sent.
  std::string Last(const std::string& api) {
    std::string out;
    for (const std::string& s : Sent())
      if (s.rfind(api + " ", 0) == 0) out = s.substr(api.size() + 1);
    return out;
  }
};

}  // namespace production_test
