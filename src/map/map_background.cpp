/*
 * Builds the town's ground, lock art and shore pieces from three config tables, all through Piece,
 * which turns a table cell into a positioned sprite object. A routine lays the ground over several
 * frames, while lock art and shore are made in one go. dicBlockResource maps a block to its lock
 * art and waterGoDict a side row to its shore piece. GeneratelockResource fills both, so before it
 * has run, unlocking and blinking find no art to act on.
 */
#include "src/map/map_background.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/world/mixed_sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_bgConfig.h"
#include "src/config/rows/Bm_bg_resourceConfig.h"
#include "src/config/rows/Bm_bg_sideConfig.h"
#include "src/map/block_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/ui/window/ui_assets.h"

using namespace Bellmeadow::Config;

namespace {
engine::Object* LayerRoot(const std::string& name) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  if (engine::Object* r = map->object().Find(name)) return r;
  return engine::Object::Create(name, &map->object());
}
bool Unlocked(int blockId) {
  BlockInfo* b = BlockProxy::Automatic().GetBlockById(blockId);
  return b && b->bUnlock;
}
}  // namespace

engine::Object* MapBackgroundBatcher::Piece(engine::Object* parent, int x, int y, const std::string& resource, int layer,
                                            bool mirrored) {
  engine::Object* o = engine::Object::Create("MapPiece", parent);
  auto* v = o->AddComponent<MapPieceView>();
  v->resource = resource;
  v->mirrored = mirrored;
  o->AddComponent<engine::world::SpriteRenderer>();
  o->AddComponent<engine::world::MixedSprite>()->SetSprite(resource);
  const engine::Vec2 w = MapMath::Grid2WorldPosition(Grid(x, y));
  o->transform().SetLocalPosition({w.x, w.y, MapMath::GridDepth(Grid(x, y), static_cast<PutItemLayer>(layer), 0)});
  if (mirrored) o->transform().SetLocalScale({-1, 1, 1});
  return o;
}

void MapBackgroundBatcher::GenerateBackground(engine::Component* host, std::function<void()> done) {
  auto build = [this, host, done] {
    engine::Object* old = MapCtrller::I ? MapCtrller::I->object().Find("layer_ground_grass") : nullptr;
    // The old ground must go before LayerRoot looks the name up, or the new pieces would land in
    // the old layer. Its removal also ends a Ground routine still filling it.
    if (old) engine::DestroyImmediate(old);
    engine::Object* root = LayerRoot("layer_ground_grass");
    if (!root || !host) {
      if (done) done();
      return;
    }
    host->StartRoutine(Ground(root, done));
  };
  if (pieceLoaded) {
    build();
    return;
  }
  UIAssets::Load("Thing/MapPieces.prefab" + UIAssets::BundleExt(), [this, build, done](UITemplateResult r) {
    if (!r || !*r) {
      // Reported; the town is built without ground pieces.
      errors.push_back("MapPieces not loaded: " + (r ? std::string("empty") : r.error()));
      engine::Log::Error("Map: " + errors.back());
      if (done) done();
      return;
    }
    // Set only on success, so a call after a failed load tries the template again.
    pieceLoaded = true;
    build();
  });
}

engine::Routine MapBackgroundBatcher::Ground(engine::Object* root, std::function<void()> done) {
  engine::Ref<engine::Object> parent(root);
  groundPieces = 0;
  auto rows = ConfigManager::Instance()->FindTable<Bm_bgConfig>();
  // Groups by layer in the order a layer first occurs, rows in table order.
  std::vector<int> layers;
  if (rows)
    for (const auto& r : *rows)
      if (std::find(layers.begin(), layers.end(), r.layer) == layers.end()) layers.push_back(r.layer);
  for (int layer : layers) {
    struct Entry {
      int x, y;
      // Points into the table across frames, so the rows must stay in place until the routine
      // ends.
      const Bm_bgConfig* row;
    };
    std::vector<Entry> entries;
    for (const auto& r : *rows) {
      if (r.layer != layer) continue;
      if (r.carvel != 1) {
        entries.push_back({r.startingX, r.startingY, &r});
        continue;
      }
      // A step below 1 would never end the tiling: the row is refused.
      if (r.sizes.size() < 2 || r.sizes[0] < 1 || r.sizes[1] < 1) {
        errors.push_back("background row " + std::to_string(r.indexId) + " refused: tiling step below 1");
        engine::Log::Warning("Map: " + errors.back());
        continue;
      }
      // Both ends are included: x from 0 to 8 with step 4 gives 0, 4 and 8, and the same range in
      // y makes nine pieces.
      for (int x = r.startingX; x <= r.endingX; x += r.sizes[0])
        for (int y = r.startingY; y <= r.endingY; y += r.sizes[1]) entries.push_back({x, y, &r});
    }
    for (std::size_t j = 0; j < entries.size(); ++j) {
      // Waits before a layer's first piece and again after every 200: a layer of 450 pieces waits
      // at 0, 200 and 400, so it spreads over three frames.
      if (j % kBatch == 0) co_await engine::NextFrame();
      if (!parent.get()) co_return;  // the ground was replaced meanwhile
      const Entry& e = entries[j];
      // Ground rows number their layers SUBCOUNT higher than the depth calculation takes them: 8
      // in the row becomes 2.
      Piece(parent.get(), e.x, e.y, e.row->resource, e.row->layer - SUBCOUNT, e.row->direction == 2);
      ++groundPieces;
    }
  }
  if (done) done();
}

void MapBackgroundBatcher::GeneratelockResource() {
  if (engine::Object* old = blockRoot_.get()) engine::DestroyImmediate(old);
  engine::Object* building = LayerRoot("layer_Building");
  if (!building) return;
  engine::Object* root = engine::Object::Create("blockResource", building);
  blockRoot_ = root;
  dicBlockResource.clear();
  auto rows = ConfigManager::Instance()->FindTable<Bm_bg_resourceConfig>();
  std::vector<int> order;
  if (rows)
    for (const auto& r : *rows)
      if (std::find(order.begin(), order.end(), r.blockId) == order.end()) order.push_back(r.blockId);
  for (int id : order) {
    BlockInfo* b = BlockProxy::Automatic().GetBlockById(id);
    if (b && b->bUnlock) continue;
    const int name = b ? id : 999;  // art of a block the table lacks stays for good
    engine::Object* box = engine::Object::Create("block_" + std::to_string(name), root);
    for (const auto& r : *rows)
      if (r.blockId == id) Piece(box, r.anchorX, r.anchorY, r.resource, r.layer, r.direction == 3);
    // Keyed by the table's id even when the box is named 999: a block 57 missing from the block
    // table has its box block_999 under 57.
    dicBlockResource[id].push_back(box);
  }
  waterGoDict.clear();
  engine::Object* water = engine::Object::Create("block_water", root);
  if (auto sides = ConfigManager::Instance()->FindTable<Bm_bg_sideConfig>())
    for (const auto& r : *sides) waterGoDict[r.indexId] = Piece(water, r.anchorX, r.anchorY, r.resource, r.layer, r.direction == 3);
  ApplySideRules();
}

void MapBackgroundBatcher::ApplySideRules() {
  auto sides = ConfigManager::Instance()->FindTable<Bm_bg_sideConfig>();
  if (!sides) return;
  for (const auto& r : *sides) {
    auto it = waterGoDict.find(r.indexId);
    if (it == waterGoDict.end() || !it->second.get()) continue;
    // A shore piece needs its own block open and the block it faces still locked. With blockId 3
    // and triggerBlockId 4 it appears when 3 opens and goes when 4 opens; with -1 it stays once 3
    // is open.
    const bool shown = Unlocked(r.blockId) && (r.triggerBlockId == -1 || !Unlocked(r.triggerBlockId));
    it->second->SetActive(shown);
  }
}

// The block must already be marked unlocked in BlockProxy, since the side rules read bUnlock from
// there.
void MapBackgroundBatcher::UnlockBlock(int blockId) {
  auto it = dicBlockResource.find(blockId);
  if (it == dicBlockResource.end()) return;
  BlockInfo* b = BlockProxy::Automatic().GetBlockById(blockId);
  // The effect is logged only while there is lock art left to remove, so a repeated call adds no
  // second entry. An area from 10 to 14 gives 12 as its middle.
  if (b && !b->areaList.empty() && !it->second.empty()) {
    const auto& a = b->areaList.front();
    MapEffectLog::Entries().push_back("EF_dikuaijiesuo at " +
                                      GridText(Grid((a.startingX + a.endingX) / 2, (a.startingY + a.endingY) / 2)));
  }
  for (auto& box : it->second)
    if (engine::Object* o = box.get()) engine::DestroyImmediate(o);
  it->second.clear();
  ApplySideRules();
}

// Stops the previous blinking first, so an id without lock art simply ends it.
void MapBackgroundBatcher::BlinkLockBlock(int blockId) {
  for (auto& o : lstCurBlinkLayers)
    if (o.get() && stopBlinkLayer) stopBlinkLayer(o.get());
  lstCurBlinkLayers.clear();
  blinkBlock = 0;
  auto it = dicBlockResource.find(blockId);
  if (it == dicBlockResource.end()) return;
  blinkBlock = blockId;
  for (auto& o : it->second)
    if (o.get()) {
      lstCurBlinkLayers.push_back(o);
      if (startBlinkLayer) startBlinkLayer(o.get());
    }
}

// Removes lock art and shore pieces only; the ground layer and the loaded flag stay.
void MapBackgroundBatcher::Clear() {
  if (engine::Object* old = blockRoot_.get()) engine::DestroyImmediate(old);
  dicBlockResource.clear();
  waterGoDict.clear();
}
