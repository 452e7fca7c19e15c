// Mapping a game-init answer into the data proxies (text to the proxies' state) next to the
// library DOM parse every C++ user knows, nlohmann::json::parse of the same text, as the anchor,
// and simdjson's parse as the floor, all in the same run. The answer holds 2,000 owned items and
// 10,000 ground and 10,000 building records per step of its size argument (2.5 MB a step).
// x_anchor is the mapping's time divided by the anchor's; x_floor the same against simdjson.
// BM_MapProduction maps a town of 200 workshops with 10 production records each (2,000 records:
// the login sort inserts per building) into the building and production proxies, next to the
// same two parses of its text.
// BM_MapTown maps a town in the reference server's own shape (its cell and building lists made
// by the server's builders) with every proxy the program registers, at 1,000, 5,000 and 20,000
// things in eight kinds and in one kind; us_per_thing compares the sizes.
// RelWithDebInfo, 15-core machine shared with seven builds (load 12–17), median of three runs:
// town, eight kinds: x_anchor 0.69 / 0.64 / 0.69 (4.5 / 4.3 / 6.6 us a thing; the anchor's own
// 6.5 / 6.7 / 9.6 us); one kind: 0.67 / 0.63 / 0.72 (4.6 / 4.6 / 5.9 us a thing). Before the
// building records found their place by hash, one kind of 20,000 things took 1.1-1.3 s (12-16x).
// Production: x_anchor 1.48 before (most of the mapping was the workshops' slot and product
// records being made, 2,000 records at about 12,000 instructions each). The profile named: each
// produce copied its recipe's table row (a dozen strings), the login handed the workshop lists
// to their parser as deep copies, each record's building was found again by cell through a walk
// of its kind that built the cell id once per building looked at, and records were grouped by a
// linear search. Now the wrappers hold the row with its table, the lists are read in place, a
// producer is found once per building, groups are found by hash, and a record's produce takes
// the record's products at once. The tables carry the product's and material's item rows, as
// the content does. After (load 15-35, four runs of three repetitions): x_anchor medians 0.97 /
// 0.99 / 0.95 [0.93-1.03], 1.05 in one run beside a test run; goal 1.0 met, narrowly.
// Town after (same runs): eight kinds 0.69 / 0.68 / 0.79 (5.9 / 6.4 / 8.4 us a thing), one kind
// 0.70 / 0.64 / 0.76 (5.2 / 4.4 / 8.6 us a thing).
// 2026-12-29, the JSON type's nodes and short lists from the engine's pool (engine/core/json_fwd.h;
// the anchor's tree keeps the standard allocator), two runs of each build alternating, pinned to
// two cores, load 4-6, x_anchor before -> after: into proxies 0.24-0.25 / 0.35-0.37 / 0.37 ->
// 0.245 / 0.33-0.34 / 0.33-0.35; production 1.00-1.04 -> 0.88-0.94; town, eight kinds 0.72-0.73
// / 0.68-0.69 / 0.72-0.74 -> 0.66-0.71 / 0.66-0.68 / 0.66-0.71, one kind 0.71 / 0.65-0.68 /
// 0.69-0.73 -> 0.70-0.77 / 0.64-0.65 / 0.64-0.67. Peak at 20,000 things, three runs each alone:
// eight kinds 118.8-119.0 -> 120.3-120.5 MiB, one kind 123.3-123.5 -> 121.3-121.6 MiB (with every
// block of a tree from the pool, the records' member lists too, 133.6-133.9 MiB both).
// 2026-12-30, later: production's mapping spent its time on the produces' recipes (each produce
// made its own recipe object: a table search by a class name built per call, the recipe's needs
// built and copied, its icon entity) and on freeing them again at the next entry (with malloc's
// consolidation of the freed blocks landing in the next large block asked for), on each record
// going through std::any, on a table of id texts, and on the last payload's trees freed through
// the library's teardown. Now one recipe per recipe id serves a pass's produces, the production
// objects and records come from the engine's pool, queue keys find their records in a sorted id
// list, a payload the session lets go frees its raw members from the leaves up, and table names
// are made once. x_anchor, medians of three, before (load 9) -> after (load 2-31, 13 runs):
// production 0.88 / 0.89 / 0.90 -> 0.63-0.69 (5.7-6.9 ms). At load 2-13, three runs: into
// proxies 0.19 / 0.29-0.30 / 0.29-0.31 (0.245 / 0.33-0.34 / 0.33-0.35 a round before); town
// as before (eight kinds 0.64-0.66 / 0.67-0.69 / 0.66-0.67, one kind 0.66-0.70 / 0.73-0.74 /
// 0.68-0.72).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/nrbf/encoding.h"
#include "engine/testing/world.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_building_produceConfig.h"
#include "src/config/rows/Bm_building_workmenConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/server_time.h"
#include "src/production/workmen_proxy.h"
#include "src/config/settings_table.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/farm/plant_model.h"
#include "src/farm/tree_model.h"
#include "src/map/block_proxy.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/special/functional_building_proxy.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/shop/stands/flower_stand_proxy.h"
#include "server/api/town_records.h"

namespace {

std::string MakePayload(int steps) {
  const int items = 2000 * steps, records = 10000 * steps;
  std::string s = R"({"profile":{"userId":7,"level":12,"exp":340,"token":5000},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
                  R"("1":{"userId":7,"infoType":1,"info":"\"Home\""}},)"
                  R"("profilePayment":{"money":300},)";
  s += R"("itemList":{"a":{)";
  for (int i = 0; i < items; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i + 1) + R"(":{"itemId":)" + std::to_string(i + 1) + R"(,"userId":7,"itemDefId":)" +
         std::to_string(40010000 + i) + R"(,"type":4001,"count":)" + std::to_string(i % 97) +
         R"(,"expireTime":0,"updateTime":1700000000})";
  }
  s += R"(}},"groundList":{)";
  for (int i = 0; i < records; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i) + R"(":{"groundId":)" + std::to_string(i) + R"(,"userId":7,"groundDefId":21010001,"x":)" +
         std::to_string(i % 100) + R"(,"y":)" + std::to_string(i / 100) + R"(,"state":1})";
  }
  s += R"(},"buildingList":{)";
  for (int i = 0; i < records; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i) + R"(":{"buildingId":)" + std::to_string(i) +
         R"(,"userId":7,"buildingDefId":22010001,"x":)" + std::to_string(i % 100) + R"(,"y":)" +
         std::to_string(i / 100) + R"(,"flip":0,"state":2,"level":1,"startTime":1700000000,"endTime":0})";
  }
  s += R"(},"townName":"\"Home\"","timezoneOffset":0,"uniqueCode":"abc"})";
  return s;
}

const std::string& Payload(int steps) {
  static std::map<int, std::string> made;
  auto it = made.find(steps);
  if (it == made.end()) it = made.emplace(steps, MakePayload(steps)).first;
  return it->second;
}

using Clock = std::chrono::steady_clock;

// Repetitions also report their lowest and highest figures.
void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Ours: the login payload mapped into its answer and entered into every proxy; false (the case
// skipped) when it does not map.
bool MapAndEnter(benchmark::State& state, const std::string& payload) {
  auto ack = DataUtility::CopyDataStructure<GameInitAck>(payload);
  if (!ack) {
    state.SkipWithError("the payload did not map");
    return false;
  }
  DataManager::Instance()->Init(std::move(*ack));
  return true;
}

// The anchor: the same payload parsed into a JSON tree.
void ParseAnchor(const std::string& payload) {
  auto doc = nlohmann::json::parse(payload);
  benchmark::DoNotOptimize(doc.size());
}

void Report(benchmark::State& state, const std::string& payload) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(payload.size()));
  state.counters["payload_MB"] = static_cast<double>(payload.size()) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each iteration maps the answer, then runs the anchor and the floor on the same text; the
// iteration's time is the mapping's.
void BM_MapIntoProxies(benchmark::State& state) {
  const std::string& payload = Payload(static_cast<int>(state.range(0)));
  engine::testing::World world;
  // This explicit load stands in for the first-use load from the settings file, which a bench
  // does not have (that load would log its failure in every run).
  AppSettings::GameConfigTypeDefines::ReloadCount = 1;
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString("TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_TOWN_NAME\t1\n");
  DataManager::Instance();
  const simdjson::padded_string padded(payload);
  simdjson::dom::parser floorParser;
  double ours = 0, anchor = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!MapAndEnter(state, payload)) break;
    benchmark::DoNotOptimize(DataManager::Instance()->current());
    auto t1 = Clock::now();
    ParseAnchor(payload);
    auto t2 = Clock::now();
    simdjson::dom::element root;
    if (floorParser.parse(padded).get(root)) {
      state.SkipWithError("simdjson refused the payload");
      break;
    }
    benchmark::DoNotOptimize(root);
    auto t3 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    floor += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["x_floor"] = floor > 0 ? ours / floor : 0;
  Report(state, payload);
}
BENCHMARK(BM_MapIntoProxies)->Apply(WithRange)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kProducers = 200, kRecordsEach = 10, kWorkshop = 25070001, kRecipe = 31010001;

std::string ProductionPayload() {
  std::string grounds, buildings, nums, infos, arrs;
  int prodId = 1;
  for (int b = 0; b < kProducers; ++b) {
    const int decor = 1000 + b;
    const std::string cell = std::to_string(b % 20 * 2) + "x" + std::to_string(b / 20 * 2);
    const std::string sep = b ? "," : "";
    grounds += sep + "\"" + cell + "\":{\"userId\":7,\"gridId\":\"" + cell + "\",\"layer3\":" + std::to_string(decor) + "}";
    buildings += sep + "\"" + std::to_string(decor) + "\":{\"decorId\":" + std::to_string(decor) +
                 ",\"userId\":7,\"buildingDefId\":" + std::to_string(kWorkshop) + ",\"orient\":3}";
    nums += sep + "\"" + std::to_string(decor) + "\":{\"userId\":7,\"decorId\":" + std::to_string(decor) + ",\"queueNumber\":2}";
    std::string ids;
    for (int r = 0; r < kRecordsEach; ++r, ++prodId) {
      const int start = 1000 + (r * 7919) % 500;
      infos += std::string(infos.empty() ? "" : ",") + "\"" + std::to_string(prodId) + "\":{\"prodId\":" +
               std::to_string(prodId) + ",\"userId\":7,\"produceId\":" + std::to_string(kRecipe) +
               ",\"workmenId\":" + std::to_string(kWorkshop) + ",\"produceType\":2,\"startTime\":" + std::to_string(start) +
               ",\"endTime\":" + std::to_string(start + (r % 2 ? 20 : 5000)) +
               ",\"produce\":{\"0720131010001\":1},\"exp\":2,\"decorId\":0,\"slotid\":0}";
      ids += std::string(ids.empty() ? "" : ",") + "\"" + std::to_string(prodId) + "\":" + std::to_string(r);
    }
    arrs += sep + "\"" + std::to_string(decor) + "\":{\"userId\":7,\"decorId\":" + std::to_string(decor) +
            ",\"prodIdArr\":{" + ids + "}}";
  }
  return R"({"profile":{"userId":7,"level":12,"exp":340,"token":5000},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
         R"("1":{"userId":7,"infoType":1,"info":"\"Home\""}},"groundList":{)" + grounds + R"(},"buildingList":{)" +
         buildings + R"(},"produceListNum":{)" + nums + R"(},"produceInfoList":{)" + infos + R"(},"produceArrList":{)" + arrs +
         R"(},"townName":"\"Home\"","timezoneOffset":0})";
}

// The workshop's rows, loaded as the content's bundle would be.
bool LoadProductionTables(const std::string& folder) {
  using namespace Bellmeadow::Config;
  Bm_buildingConfig row;
  row.buildingDefId = kWorkshop;
  row.layer = 3;
  row.orient = 3;
  row.areas = {1, 1};
  Bm_building_workmenConfig workshop;
  workshop.workmenId = kWorkshop;
  workshop.produceLists = {kRecipe};
  workshop.produceListUnlocks = {1};
  workshop.produceQueueLimit = 12;
  workshop.produceQueueOwen = 2;
  workshop.produceQueuePrices = {5, 10};
  workshop.produceType = 2;
  Bm_building_produceConfig recipe;
  recipe.produceId = kRecipe;
  recipe.produceTime = 20;
  recipe.requireId_1 = "0740130010001";
  recipe.requireCount_1 = 2;
  for (std::string* id : {&recipe.requireId_2, &recipe.requireId_3, &recipe.requireId_4, &recipe.requireId_5,
                          &recipe.requireId_6, &recipe.requireId_7, &recipe.requireId_8, &recipe.productId_2,
                          &recipe.productId_3, &recipe.productId_4})
    *id = "-1";
  recipe.productId_1 = "0720131010001";
  recipe.productLimitHigher_1 = 1;
  // The product's and the material's item rows, which the content always has.
  std::vector<Module_item_defConfig> items(2);
  items[0].itemDefId = 31010001;
  items[1].itemDefId = 30010001;
  for (auto& item : items) item.type = item.itemDefId / 10000;
  engine::assets::BundleWriter w;
  w.Add(FullNameOf<Bm_buildingConfig>() + ".bytes", engine::nrbf::WriteList(std::vector{row}, {FullNameOf<Bm_buildingConfig>()}));
  w.Add(FullNameOf<Module_item_defConfig>() + ".bytes", engine::nrbf::WriteList(items, {FullNameOf<Module_item_defConfig>()}));
  w.Add(FullNameOf<Bm_building_workmenConfig>() + ".bytes",
        engine::nrbf::WriteList(std::vector{workshop}, {FullNameOf<Bm_building_workmenConfig>()}));
  w.Add(FullNameOf<Bm_building_produceConfig>() + ".bytes",
        engine::nrbf::WriteList(std::vector{recipe}, {FullNameOf<Bm_building_produceConfig>()}));
  auto bytes = w.Finish();
  if (!bytes) return false;
  const std::string path = folder + "/production-tables.ab";
  engine::Files::WriteAtomic(path, *bytes);
  return ConfigManager::Instance()->LoadBundleFile(path).ok;
}

void BM_MapProduction(benchmark::State& state) {
  static const std::string payload = ProductionPayload();
  engine::testing::World world;
  const std::string folder = std::filesystem::temp_directory_path().string();
  if (!LoadProductionTables(folder)) {
    state.SkipWithError("the tables did not load");
    return;
  }
  AppSettings::GameConfigTypeDefines::ReloadCount = 1;
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString("TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_TOWN_NAME\t1\n");
  DataManager::Instance();
  RegisterBuildingProxy();
  RegisterBuildingWorkmenProxy();
  ServerTime::Instance().SetServerSecond(1200);
  const simdjson::padded_string padded(payload);
  simdjson::dom::parser floorParser;
  double ours = 0, anchor = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!MapAndEnter(state, payload)) break;
    benchmark::DoNotOptimize(BuildingWorkmenProxy::Instance().workmenList().size());
    auto t1 = Clock::now();
    ParseAnchor(payload);
    auto t2 = Clock::now();
    simdjson::dom::element root;
    if (floorParser.parse(padded).get(root)) {
      state.SkipWithError("simdjson refused the payload");
      break;
    }
    benchmark::DoNotOptimize(root);
    auto t3 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    floor += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  if (BuildingWorkmenProxy::Instance().workmenList().size() != static_cast<std::size_t>(kProducers))
    state.SkipWithError("the producers did not map");
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["x_floor"] = floor > 0 ? ours / floor : 0;
  Report(state, payload);
}
BENCHMARK(BM_MapProduction)->Apply(WithRange)->UseManualTime()->Unit(benchmark::kMillisecond);

// A town's "game.init" as the reference server answers it: its cell and building lists made by
// the server's own builders from placed things (one kind, or eight), the rest of the payload's
// members as a new player's, mapped with every proxy the program registers.
constexpr int kTownKind = 22010001, kTownKinds = 8;

std::string TownPayload(int things, int kinds) {
  std::vector<server::store::PlacedBuilding> town;
  town.reserve(static_cast<std::size_t>(things));
  for (int i = 0; i < things; ++i) {
    server::store::PlacedBuilding b;
    b.decorId = 1000 + i;
    b.userId = 7;
    b.buildingDefId = kTownKind + i % kinds;
    b.x = i % 200;
    b.y = i / 200;
    b.layer = 3;
    b.orient = 3;
    b.status = 1;
    town.push_back(b);
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::parse(
      R"({"profile":{"userId":7,"level":12,"exp":340,"token":5000},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
      R"("1":{"userId":7,"infoType":1,"info":"\"Home\""}},"profilePayment":{"userId":7,"money":300},"itemList":{},)"
      R"("itemLogsList":{},"warehouseList":{}})");
  out["groundList"] = server::GroundList(7, town);
  out["buildingList"] = server::BuildingList(town);
  for (const char* name : {"orderBoardList", "produceListNum", "produceInfoList", "produceArrList", "orderList",
                           "orderBoardReward", "plantList", "treeList", "flowerBuildingList", "goodsList", "orderTrainList"})
    out[name] = nlohmann::ordered_json::object();
  out["townName"] = "\"Home\"";
  out["timezoneOffset"] = 0;
  return out.dump();
}

// The town's building rows (1 × 1 decorations), loaded as the content's bundle would be.
bool LoadTownTables(const std::string& folder) {
  using namespace Bellmeadow::Config;
  std::vector<Bm_buildingConfig> rows;
  std::vector<Module_item_defConfig> defs;
  for (int k = 0; k < kTownKinds; ++k) {
    Bm_buildingConfig row;
    row.buildingDefId = kTownKind + k;
    row.layer = 3;
    row.orient = 3;
    row.areas = {1, 1};
    rows.push_back(row);
    Module_item_defConfig def;
    def.itemDefId = kTownKind + k;
    def.type = (kTownKind + k) / 10000;
    defs.push_back(def);
  }
  engine::assets::BundleWriter w;
  w.Add(FullNameOf<Bm_buildingConfig>() + ".bytes", engine::nrbf::WriteList(rows, {FullNameOf<Bm_buildingConfig>()}));
  w.Add(FullNameOf<Module_item_defConfig>() + ".bytes", engine::nrbf::WriteList(defs, {FullNameOf<Module_item_defConfig>()}));
  auto bytes = w.Finish();
  if (!bytes) return false;
  const std::string path = folder + "/town-tables.ab";
  engine::Files::WriteAtomic(path, *bytes);
  return ConfigManager::Instance()->LoadBundleFile(path).ok;
}

void RegisterEveryProxy() {
  DataManager::Instance();
  RegisterBuildingProxy();
  RegisterBuildingWorkmenProxy();
  RegisterBlockProxy();
  RegisterOrderProxy();
  RegisterFunctionalBuildingProxy();
  RegisterTrainOrderProxy();
  RegisterFlowerStandProxy();
  DataManager::RegisterProxy("PlantProxy", [](GameMode m) -> IProxy* { return &PlantProxy::Same(m); });
  DataManager::RegisterProxy("TreeProxy", [](GameMode m) -> IProxy* { return &TreeProxy::Same(m); });
}

// Arguments: things, kinds. Also reports us_per_thing, to compare sizes.
void BM_MapTown(benchmark::State& state) {
  const int things = static_cast<int>(state.range(0)), kinds = static_cast<int>(state.range(1));
  const std::string payload = TownPayload(things, kinds);
  engine::testing::World world;
  if (!LoadTownTables(std::filesystem::temp_directory_path().string())) {
    state.SkipWithError("the tables did not load");
    return;
  }
  AppSettings::GameConfigTypeDefines::ReloadCount = 1;
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString("TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_TOWN_NAME\t1\n");
  RegisterEveryProxy();
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!MapAndEnter(state, payload)) break;
    benchmark::DoNotOptimize(BuildingProxy::Instance().dicBuildingList.size());
    auto t1 = Clock::now();
    ParseAnchor(payload);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  if (BuildingProxy::Instance().All().size() != static_cast<std::size_t>(things)) state.SkipWithError("the town did not map");
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["us_per_thing"] = ours / n * 1e6 / things;
  Report(state, payload);
}
BENCHMARK(BM_MapTown)
    ->Apply(WithRange)
    ->ArgsProduct({{1000, 5000, 20000}, {kTownKinds, 1}})
    ->ArgNames({"things", "kinds"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
