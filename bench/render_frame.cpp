// Drawing one frame with the display (engine/render) at the screen's size (1920 x 1080): the
// login screen (the login window's panel and status label, as its template lays them out) and a
// town frame (10,000 world sprites seen by the map camera, the sample scene's buildings, trees
// and roads in a 100 x 100 grid), each next to cairo filling the same number of rectangles of
// the same sizes into an image of the same size in the same run. x_anchor is the frame's time
// divided by the anchor's; a town frame should take under 33 ms (30 frames a second).
// BM_MapTownFrame draws the town map's own 10,000-thing town (src/map, the shipped placeholder
// art from the build's install tree) as the map camera sees it; its anchor fills one rectangle
// per thing in view.
// Figures (Release -O2, machine shared by eight builds; medians of 5 repetitions, three runs, the
// middle one and the spread): BM_MapTownFrame 7.4 ms (6.6-10.9), x_anchor 2.1 (2.0-2.5), 548 of
// the things in view; BM_TownFrame (placeholders) 17.2 ms (15.8-23.3), x_anchor 1.57 (1.54-1.59);
// BM_LoginFrame 0.27 ms (0.25-0.27), x_anchor 1.28 (1.26-1.31). Before upright sprites were
// composited from copies scaled to their device size: BM_MapTownFrame 31.3 ms (30.1-50.7),
// x_anchor 6.8 (6.8-7.4).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/core/device.h"
#include "engine/render/art_bundle.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/world/map_camera.h"
#include "engine/world/sprite.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite_collection.h"
#include "src/buildings/building_info.h"
#include "src/map/map_ctrller.h"
#include "src/ui/window/ui_assets.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

struct Rect {
  double x, y, w, h;
};

// The anchor: the same rectangles filled flat, one colour each, after clearing the image.
void FillRects(cairo_t* cr, const std::vector<Rect>& rects) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  int i = 0;
  for (const Rect& r : rects) {
    cairo_set_source_rgb(cr, (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
    ++i;
  }
}

void Run(benchmark::State& state, engine::render::Layers layers, const std::vector<Rect>& rects) {
  engine::render::Image frame(engine::Screen::width(), engine::Screen::height());
  cairo_t* frameCr = cairo_create(frame.surface());
  engine::render::Image anchorImg(engine::Screen::width(), engine::Screen::height());
  cairo_t* anchorCr = cairo_create(anchorImg.surface());
  engine::render::DrawFrame(frameCr, frame.width(), frame.height(), layers);  // warm caches
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::render::DrawFrame(frameCr, frame.width(), frame.height(), layers);
    cairo_surface_flush(frame.surface());
    auto t1 = Clock::now();
    FillRects(anchorCr, rects);
    cairo_surface_flush(anchorImg.surface());
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  cairo_destroy(frameCr);
  cairo_destroy(anchorCr);
  const double n = static_cast<double>(state.iterations());
  state.counters["rectangles"] = static_cast<double>(rects.size());
  state.counters["frame_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
}

void BM_LoginFrame(benchmark::State& state) {
  engine::testing::World world;
  engine::Screen::SetResolution(1920, 1080, true);
  engine::Object* rootObject = engine::Object::Create("UI Root");
  rootObject->SetTag("GuiRoot");
  auto* root = rootObject->AddComponent<engine::ui::Root>();
  root->manualHeight = 640;
  root->UpdateScale();
  engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();
  rootObject->AddComponent<engine::ui::Panel>();
  engine::Object* login = engine::Object::Create("LoginPanel", rootObject);
  login->AddComponent<engine::ui::Panel>()->SetDepth(10);
  engine::Object* status = engine::Object::Create("Status", login);
  status->transform().SetLocalPosition({0, -260, 0});
  auto* label = status->AddComponent<engine::ui::Label>();
  label->SetFontSize(28);
  label->SetDepth(2);
  label->SetOverflowMethod(engine::ui::Label::Overflow::ResizeFreely);
  label->SetText("Logging in");
  world.StepFrames(1);
  // The label's printed rectangle in device pixels (1080 / 640 per virtual pixel).
  double k = 1080.0 / 640.0;
  engine::Vec2 size = label->printedSize();
  Run(state, engine::render::Layers::Ui, {{960 - size.x * k / 2, 540 + 260 * k - size.y * k / 2, size.x * k, size.y * k}});
}
BENCHMARK(BM_LoginFrame)->Apply(WithRange)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TownFrame(benchmark::State& state) {
  engine::testing::World world;
  engine::Screen::SetResolution(1920, 1080, true);
  auto collection = engine::world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640, "sprites": [
           {"name": "flower_shop", "width": 256, "height": 224, "pivot": [0.5, 0], "trimmed": [12, 0, 232, 220]},
           {"name": "fountain", "width": 160, "height": 128, "pivot": [0.5, 0]},
           {"name": "tree_oak", "width": 96, "height": 160, "pivot": [0.5, 0], "trimmed": [4, 0, 88, 156]},
           {"name": "road", "width": 64, "height": 32}]})",
      "sprites.json");
  engine::world::SpriteCollections::Add(collection);
  engine::Object* camObj = engine::Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::world::MapCamera>();
  cam->orthographicSize = 20;
  // 100 x 100 things over the view (40 x 71 world units), nearer rows over farther ones; each
  // sprite scaled to its grid cell.
  const char* names[] = {"flower_shop", "fountain", "tree_oak", "road"};
  const int side = 100;
  const float viewH = 2 * cam->orthographicSize, viewW = viewH * 1920 / 1080.0f;
  const float cellW = viewW / side, cellH = viewH / side;
  std::vector<Rect> rects;
  const double pxPerUnit = 1080 / viewH;
  for (int row = 0; row < side; ++row)
    for (int col = 0; col < side; ++col) {
      engine::Object* o = engine::Object::Create("thing");
      const char* name = names[(row * 7 + col) % 4];
      const engine::world::SpriteDef* def = collection->Get(name);
      float scale = cellW * 1.4f / (def->trimWidth * collection->unitsPerPixel());
      o->transform().SetPosition({-viewW / 2 + (col + 0.5f) * cellW, -viewH / 2 + row * cellH, row * 0.01f});
      o->transform().SetLocalScale({scale, scale, 1});
      auto* s = o->AddComponent<engine::world::Sprite>();
      s->SetSprite(collection, name);
      engine::world::Bounds b = s->bounds();
      rects.push_back({(b.min().x + viewW / 2) * pxPerUnit, (viewH / 2 - b.max().y) * pxPerUnit, b.size().x * pxPerUnit,
                       b.size().y * pxPerUnit});
    }
  world.StepFrames(1);
  Run(state, engine::render::Layers::World, rects);
}
BENCHMARK(BM_TownFrame)->Apply(WithRange)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MapTownFrame(benchmark::State& state) {
  engine::testing::World world;
  engine::Screen::SetResolution(1920, 1080, true);
  std::vector<engine::assets::BundlePtr> art;
  for (const char* name : {"things", "ground"}) {
    auto bundle = engine::assets::Bundle::LoadFromFile(std::string(BM_BINARY_DIR) + "/install/BundleResources/sprites/" +
                                                       name + ".ab");
    if (!bundle.ok()) {
      state.SkipWithError("the shipped art is missing: build the content first");
      return;
    }
    art.push_back(*bundle);
  }
  engine::render::RegisterArt(art);
  UIAssets::SetFallbackFolder(std::string(BM_SOURCE_DIR) + "/content/templates");
  MapCtrller* map = MapCtrller::Ensure();
  map->bInitedData = true;
  static Bellmeadow::Config::Bm_buildingConfig row = [] {
    Bellmeadow::Config::Bm_buildingConfig r;
    r.buildingDefId = 22010001;
    r.layer = 3;
    r.areas = {1, 1};
    return r;
  }();
  std::vector<std::unique_ptr<BuildingInfo>> infos;
  const char* looks[] = {"bench", "lamp", "arch", "fountain"};
  for (int i = 0; i < 10000; ++i) {
    auto g = std::make_shared<Vo::Ground>();
    g->gridId = std::to_string(i % 100) + "x" + std::to_string(i / 100);
    auto b = std::make_shared<Vo::Building>();
    b->buildingDefId = 22010001;
    b->decorId = i + 1;
    infos.push_back(std::make_unique<BuildingInfo>(std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig>(std::shared_ptr<void>(), &row), nullptr, b, g));
    PutItem item;
    item.itemDefId = 22010001;
    item.buidlingInfo = infos.back().get();
    item.mresName = looks[i % 4];
    map->PutThing(item, false, false);
  }
  world.StepFrames(2);  // the objects arrive and take their depth
  map->depth.SortStaticThings();
  world.StepFrames(1);
  // The anchor: one rectangle per sprite the camera sees, its bounds in device pixels.
  engine::world::MapCamera* cam = map->camera();
  const engine::world::Bounds view = cam->viewBounds();
  std::vector<Rect> rects;
  for (ThingOnMap* e : map->All()) {
    auto* r = e->Trans ? e->Trans->GetComponent<engine::world::SpriteRenderer>() : nullptr;
    if (!r) continue;
    const engine::world::Bounds b = r->bounds();
    if (b.max().x < view.min().x || b.min().x > view.max().x || b.max().y < view.min().y || b.min().y > view.max().y)
      continue;
    const engine::Vec3 lo = cam->WorldToScreenPoint(b.min()), hi = cam->WorldToScreenPoint(b.max());
    rects.push_back({std::min(lo.x, hi.x), 1080 - std::max(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)});
  }
  state.counters["things"] = 10000;
  Run(state, engine::render::Layers::World, rects);
}
BENCHMARK(BM_MapTownFrame)->Apply(WithRange)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
