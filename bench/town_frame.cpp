// One frame of the town: N placed things in depth order, 50 movers slotted in by the moving
// pass every 0.2 s, and the thing updater ticking a tenth of the things, next to a same-run
// baseline of as many engine objects with an empty per-frame component. x_anchor is the town
// frame's median divided by the baseline's. Also a full static pass and one drag step (the
// occupancy walk of a dragged 2x2 thing), each the median of a few, and the peak memory, at
// 1,000, 10,000 and 20,000 things.
// The countdown case: 1,000 buildings counting down, each with its timer bubble showing the
// seconds left and the price for the server clock of every frame (284 of them in view), against
// the same town whose buildings have finished (x_quiet, goal at most 1.2) and the same baseline
// (x_anchor).
//
// Figures (Release -O2, a machine shared with other builds, three runs: median [low-high]):
//   before the update passes kept their lists: town_ms 0.70 [0.66-0.74], quiet_ms 0.30
//     [0.29-0.32], baseline_ms 0.069, x_quiet 2.31 [2.29-2.31], x_anchor 10.1 [9.8-10.6];
//   after (lists reused until the hierarchy changes, hooks a class lacks left out, active flag
//     kept on each object, the updater ticking in place): town_ms 0.081 [0.056-0.090],
//     quiet_ms 0.047 [0.035-0.048], baseline_ms 0.0042 [0.0028-0.0055], x_quiet 1.72
//     [1.60-1.89], x_anchor 21 [10-29] (the baseline's empty components are no longer walked).
//   TownFrame after: 1,000 things 0.030 ms, 10,000 0.44 ms, 20,000 1.01 ms (x_anchor 5.0-7.4).
//   Again with the rows held by their tables (no change to the frame): town_ms 0.066 [0.052-0.087],
//     quiet_ms 0.032 [0.032-0.050], x_quiet 1.75 [1.61-2.07], x_anchor 19.7 [18.2-25.6]. The
//     camera's visibility pass is the same work in both towns, so caching it would lower both
//     times but not the ratio.
//   With the camera keeping each renderer's bounds until its transform chain or picture changes
//     (2026-12-27, load 15-18): countdown town_ms 0.055 [0.054-0.056] -> 0.060 [0.055-0.063],
//     quiet_ms 0.033 [0.032-0.042] -> 0.023 [0.023-0.024], x_quiet 1.67 [1.32-1.70] -> 2.50
//     [2.36-2.75] (goal 1.2 missed: the quiet town lost the pass's cost, the countdown town's
//     own work remains); TownFrame town_ms 1,000 things 0.030 [0.025-0.031] -> 0.017
//     [0.016-0.019], 10,000 0.41 [0.40-0.43] -> 0.24 [0.23-0.31], 20,000 0.92 [0.89-1.03] ->
//     0.64 [0.64-0.68].
//   With the countdowns scheduled (2026-12-27, load 2-5; the build before and after run in turn,
//     three runs each): countdown town_ms 0.060 [0.058-0.067] -> 0.026 [0.026-0.030], quiet_ms
//     0.025 [0.021-0.028] -> 0.024 [0.023-0.027], x_quiet 2.40 [2.38-2.73] -> 1.11 [1.10-1.15]
//     (goal 1.2 met); the countdown's own cost (town_ms - quiet_ms) 37 [35-39] -> 3.1 [2.5-3.4]
//     us a frame. Frame times on this machine fall in two bands (about 12 and 19 us for the
//     quiet town); over 600 frames the towns' 10th percentiles differ by about 0.5 us.
// The countdown town's buildings and bubbles do nothing in a frame where nothing they show
// changes: a building's record carries a change version, the thing updater keeps each countdown
// in a min-heap by its end second and wakes it only then, on a record change or a server clock
// that passed the end; each bubble is ticked by its helper at the next second its text, price or
// end changes, when shown or moved, and all at once when the server clock goes back. What is
// left each frame is one heap-top check for the buildings and one for the bubbles; once a second
// the timers in view rewrite their text (under an hour they show seconds), which the median
// frame does not see.
//   On main with the map camera testing only renderers that changed (2026-12-27, load under 1,
//     five runs): quiet_ms 0.40 us [0.38-0.44], town_ms 0.46 us [0.45-0.53], x_quiet 1.18
//     [1.12-1.20] (goal 1.2 met, narrowly: both towns are still frames of well under a
//     microsecond, and the countdown town's three extra hooks — the updater's tick and frame-end
//     sweep, the bubbles' watch — are about 60 ns of them; at 2,000 frames a run the ratio
//     stays within 1.0-1.3 on this shared machine).
//   With the map controller holding its camera instead of finding it by name on every call (the
//     bubbles' watch asked for it each frame; callgrind, 60 frames with no second passing):
//     countdown frame 5,410 -> 5,170 instructions, quiet frame 4,760 (unchanged), ratio in
//     instructions 1.14 -> 1.09. Timed, nine rounds a run (three before), load under 1, ten
//     runs: quiet_ms 0.42 us [0.39-0.61], town_ms 0.50 us [0.42-0.69], x_quiet 1.13 [1.02-1.38]
//     (goal 1.2 met by the median; a run in five lands in the slower of the two bands).
// Restated (2026-12-28): TownCountdown's x_anchor is the countdown town's mean frame (1,000
// buildings counting down, their bubbles' texts changing each second) against the same town
// finished with 1,000 bare text meshes set to the countdown's text whenever the server second
// moves (goal at most 1.2); x_quiet stays the median against the finished town and x_empty the
// old empty-component baseline. Same flags, load 18-28, three runs: bubbles 30-37 us a frame,
// meshes 11.2-12.2 us, x_anchor 2.7-3.2 (goal missed; x_quiet 1.18-1.20). Once a second the 284
// bubbles in view rewrite their countdown (and price) labels, about 2.5 us each a second against
// about 0.35 us for a text mesh's SetText; that label work is the cost, not found further here.
//   Callgrind of the bubbles' label refreshes: 82% is the label's SetText, whose wrap summed the
//   whole line's advances again after every glyph (quadratic, a font look-up each), its glyph
//   vectors grew one push at a time, and 14% the countdown text built from five small formatted
//   strings. Now the wrap keeps the line's width as a running sum, the glyph vectors are
//   reserved, and the countdown is written with to_chars into one buffer (unchanged labels were
//   already skipped): the refreshes' instructions 130 M -> 69 M. Same flags, six runs (load 14-25): bubbles 12.6-27.2 us a frame,
//   meshes 7.0-12.5 us, x_anchor 1.66-2.18 (2.7-3.2 before; goal 1.2 missed), x_quiet 1.18-1.68.
//   A resizing label's text without line breaks is now one line as parsed: no wrap pass, no
//   copies of its glyphs into lines and a visible cut, the parse's buffer kept by the label and
//   no colour stack for plain text. Same flags, load 13-16, three runs each, the build before and
//   after in the same hour: before bubbles 12.6 us [11.2-13.1], meshes 7.0 [6.95-7.5], x_anchor
//   1.80 [1.46-1.82]; after bubbles 13.5 [12.8-18.8], meshes 11.6 [11.55-11.64], x_anchor 1.24
//   [1.07-1.56] (goal 1.2 missed narrowly by the median), x_quiet 1.31 [1.17-1.36]. Again with
//   the leaf activations that tell no one returning at once: bubbles 12.0 us [8.6-13.8], meshes
//   8.1 [6.7-11.4], x_anchor 1.21 [1.13-1.26], x_quiet 1.41 [1.36-1.53].
//   Callgrind of the measured frames (one round): the bubbles' frames run 3.9 M instructions
//   against the meshes' 5.0 M, so what keeps the ratio up is memory, not work: a bubble's tick
//   reads its schedule entry, component, object, two labels and their glyph buffers, spread
//   over the heap, where a mesh's SetText touches one string. Now a parse writes over the glyphs
//   the label keeps (their texts keep their buffers) and the helper's two tick buffers trade
//   places without giving up their room. The build before and after in turn, three runs each:
//   at load about 20, before bubbles 7.8 us [7.2-8.0], meshes 6.5 [6.3-6.5], x_anchor 1.18
//   [1.08-1.22]; after bubbles 6.4 [6.2-7.8], meshes 6.5 [6.4-6.5], x_anchor 1.02 [0.95-1.20]
//   (goal 1.2 met); at load 35-40 both spread widely: before x_anchor 1.46 [1.17-2.00], after
//   1.44 [0.96-2.08] (bubbles 20.2 -> 11.9 us, meshes 12.5 -> 10.6).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/testing/world.h"
#include "bench/bench_town.h"
#include "engine/world/text_mesh.h"
#include "src/map/map_geometry.h"
#include "src/buildings/building_info.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/speed_up_ui.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/config/rows/Bm_ground_areaConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/user_data_manager.h"
#include "src/map/block_proxy.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/nrbf/encoding.h"
#include "src/config/config_table.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/config/config_fixture.h"

namespace {

using namespace bench_town;

long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A table bundle as the configuration loader reads it (the tests' bundle writer).
using Tables = config_test::ConfigBundle;

// The tables of the countdown town: one unlocked block under everything, a chain into the
// building (a 3,600 s construction) and its speed-up tiers.
void LoadCountdownTables(const std::string& folder) {
  using namespace Bellmeadow::Config;
  Tables b;
  b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 99, 99}});
  Bm_ground_blockConfig block;
  block.blockId = 1;
  block.areaIds = {1};
  block.blockType = 1;
  block.unlockLv = 1;
  block.preBlocks = {-1};
  b.Table(std::vector<Bm_ground_blockConfig>{block});
  b.Table(std::vector<Bm_buildingConfig>{Row()});
  Module_item_defConfig def;
  def.itemDefId = 22010001;
  def.type = 2201;
  def.resourceId = "bench";
  def.unlockLv = 1;
  b.Table(std::vector<Module_item_defConfig>{def});
  Bm_building_upgradeConfig site, built;
  site.buildingDefId = 22010000;
  site.upgradeType = 1;
  site.upgradeTime = 3600;
  site.upgradeBuildingId = 22010001;
  site.coolDownId = 1;
  built = site;
  built.buildingDefId = 22010001;
  built.upgradeType = 2;
  built.upgradeBuildingId = -1;
  for (auto* r : {&site, &built}) r->upgradeItemId_1 = r->upgradeItemId_2 = r->upgradeItemId_3 = "-1";
  b.Table(std::vector<Bm_building_upgradeConfig>{site, built});
  Bm_game_speedupConfig tiers;
  tiers.coolDownId = 1;
  tiers.gemCosts = {{"0", 1}, {"30", 2}, {"120", 3}, {"600", 5}, {"3600", 10}};
  b.Table(std::vector<Bm_game_speedupConfig>{tiers});
  const std::string path = folder + "/tables.ab";
  engine::Files::WriteAtomic(path, b.Bytes());
  auto r = ConfigManager::Instance()->LoadBundleFile(path);
  if (!r.ok) std::fprintf(stderr, "countdown tables: %s\n", r.error.c_str());
}

// Buildings with the building controller: counting down (end an hour ahead) or finished.
struct CountdownTown {
  engine::testing::World world;
  std::vector<std::unique_ptr<BuildingInfo>> infos;
  MapCtrller* map = nullptr;

  CountdownTown(int things, bool countingDown, const std::string& folder) {
    UIAssets::SetFallbackFolder(std::string(BM_SOURCE_DIR) + "/content/templates");
    LoadCountdownTables(folder);
    ServerTime::Instance().SetServerSecond(100000);
    Vo::ModuleProfile profile;
    profile.level = 1;
    UserDataManager::Instance().user = profile;
    BlockProxy::Instance().InitFrom("[1]");
    map = MapCtrller::Ensure();
    map->bInitedData = true;
    for (int i = 0; i < things; ++i) {
      auto g = std::make_shared<Vo::Ground>();
      g->gridId = std::to_string(i % 100) + "x" + std::to_string(i / 100);
      auto b = std::make_shared<Vo::Building>();
      b->buildingDefId = 22010001;
      b->decorId = i + 1;
      b->cutRibbon = 1;
      b->effectiveTime = countingDown ? 100000 + 3600 : 0;
      infos.push_back(std::make_unique<BuildingInfo>(std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig>(std::shared_ptr<void>(), &Row()), nullptr, b, g));
      PutItem item;
      item.itemDefId = 22010001;
      item.buidlingInfo = infos.back().get();
      item.mresName = "bench";
      map->PutThing(item, false, false);
    }
    world.StepFrames(1);
    map->depth.SortStaticThings();
    // A phone's view of the town: the timers of the buildings in it draw, the others wait.
    map->LookAt(Grid(50, 5));
    for (int i = 0; i < 50; ++i) {
      auto* w = engine::Object::Create("walker", &map->object())->AddComponent<Walker>();
      map->depth.AddMovingThing(w);
    }
    world.StepFrames(2);
  }
  int counting() const {
    int n = 0;
    for (ThingOnMap* e : map->All())
      if (auto* c = dynamic_cast<ConstructionCtrller2*>(e->ctrl)) n += c->isCountdown() && c->speedUpUI() != nullptr;
    return n;
  }
};

std::vector<double> CountdownFrames(int things, bool countingDown, std::size_t frames, int& counting, int& shown) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/bm-town-countdown-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  std::vector<double> out;
  {
    CountdownTown town(things, countingDown, folder);
    counting = town.counting();
    shown = static_cast<int>(SpeedUpUIHelper::Instance().shownTimers());
    for (std::size_t i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      town.world.app().Frame();
      out.push_back(Seconds(Clock::now() - t0));
    }
  }
  std::filesystem::remove_all(folder);
  return out;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// The anchor of the countdown town: the same town with its buildings finished (no bubbles) and
// one bare text mesh per building, all set to the countdown's text whenever the server second
// moves, as the bubbles' texts change; each frame timed with its text changes.
std::vector<double> TextMeshFrames(int things, std::size_t frames) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/bm-town-meshes-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  std::vector<double> out;
  {
    CountdownTown town(things, false, folder);
    std::vector<engine::world::TextMesh*> meshes;
    for (int i = 0; i < things; ++i) {
      engine::Object* o = engine::Object::Create("timer", &town.map->object());
      const engine::Vec2 w = MapMath::Grid2WorldPosition(Grid(i % 100, i / 100));
      o->transform().SetLocalPosition({w.x, w.y + 1, 0});
      meshes.push_back(o->AddComponent<engine::world::TextMesh>());
    }
    town.world.StepFrames(2);
    std::int64_t shownSecond = -1;
    const std::int64_t end = 100000 + 3600;
    for (std::size_t i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      if (const std::int64_t now = ServerTime::Instance().ServerSecond(); now != shownSecond) {
        shownSecond = now;
        const std::string text = TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, end - now)), 0);
        for (engine::world::TextMesh* m : meshes) m->SetText(text);
      }
      town.world.app().Frame();
      out.push_back(Seconds(Clock::now() - t0));
    }
  }
  std::filesystem::remove_all(folder);
  return out;
}

void TownCountdown(benchmark::State& state) {
  const int things = static_cast<int>(state.range(0));
  std::vector<double> ours, quiet, base;
  int counting = 0, none = 0, shown = 0, shownQuiet = 0;
  std::size_t frames = 0;
  for (auto _ : state) ++frames;
  // Counting down and finished in turn, so a load change on the machine hits both alike; nine
  // rounds, since each town's frame time also depends on where its objects landed in memory.
  std::vector<double> meshRatios, oursMean, meshesMean;
  for (int round = 0; round < 9; ++round) {
    auto a = CountdownFrames(things, true, frames, counting, shown);
    auto b = CountdownFrames(things, false, frames, none, shownQuiet);
    auto m = TextMeshFrames(things, frames);
    ours.insert(ours.end(), a.begin(), a.end());
    quiet.insert(quiet.end(), b.begin(), b.end());
    // Every frame counts, the seconds in which the texts change included: means.
    oursMean.push_back(Mean(a));
    meshesMean.push_back(Mean(m));
    meshRatios.push_back(Mean(m) > 0 ? Mean(a) / Mean(m) : 0);
  }
  {
    engine::testing::World world;
    for (int i = 0; i < things + 50; ++i) engine::Object::Create("o")->AddComponent<Empty>();
    world.StepFrames(1);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      auto b0 = Clock::now();
      world.app().Frame();
      base.push_back(Seconds(Clock::now() - b0));
    }
  }
  const double town = Median(ours), still = Median(quiet), baseline = Median(base);
  state.counters["counting"] = counting;
  state.counters["counting_in_quiet"] = none;
  state.counters["timers_in_view"] = shown;
  state.counters["town_ms"] = town * 1e3;
  state.counters["quiet_ms"] = still * 1e3;
  state.counters["baseline_ms"] = baseline * 1e3;
  state.counters["x_quiet"] = still > 0 ? town / still : 0;
  state.counters["x_empty"] = baseline > 0 ? town / baseline : 0;
  state.counters["bubbles_mean_us"] = Median(oursMean) * 1e6;
  state.counters["meshes_mean_us"] = Median(meshesMean) * 1e6;
  state.counters["x_anchor"] = Median(meshRatios);
}

void TownFrame(benchmark::State& state) {
  const int things = static_cast<int>(state.range(0));
  Town town(things);
  std::vector<double> ours, base;
  // The baseline lives in its own world, built after the town's frames are measured.
  int frame = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    town.Frame(++frame);
    auto t1 = Clock::now();
    ours.push_back(Seconds(t1 - t0));
    state.SetIterationTime(Seconds(t1 - t0));
  }
  // Medians of a few repetitions: one pass alone is at the mercy of the machine's load.
  std::vector<double> passes, steps;
  for (int i = 0; i < 7; ++i) {
    auto t0 = Clock::now();
    town.map->depth.SortStaticThings();
    passes.push_back(Seconds(Clock::now() - t0));
  }
  for (int i = 0; i < 21; ++i) {
    std::vector<ThingOnMap*> hits;
    auto t0 = Clock::now();
    town.map->IsOcupiedByOther(Grid(50, 50 + i % 3), Grid(51, 51 + i % 3), &hits, nullptr);
    steps.push_back(Seconds(Clock::now() - t0));
    benchmark::DoNotOptimize(hits);
  }
  const double staticPass = Median(passes), dragStep = Median(steps);
  const long peak = PeakKb();
  {
    engine::testing::World world;
    for (int i = 0; i < things + 50; ++i) engine::Object::Create("o")->AddComponent<Empty>();
    world.StepFrames(1);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      auto b0 = Clock::now();
      world.app().Frame();
      base.push_back(Seconds(Clock::now() - b0));
    }
  }
  const double townFrame = Median(ours), baseline = Median(base);
  state.counters["things"] = things;
  state.counters["town_ms"] = townFrame * 1e3;
  state.counters["baseline_ms"] = baseline * 1e3;
  state.counters["x_anchor"] = baseline > 0 ? townFrame / baseline : 0;
  state.counters["static_pass_ms"] = staticPass * 1e3;
  state.counters["drag_step_ms"] = dragStep * 1e3;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1024.0;
}

}  // namespace

BENCHMARK(TownFrame)->Arg(1000)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

BENCHMARK(TownCountdown)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(90);

BENCHMARK_MAIN();
