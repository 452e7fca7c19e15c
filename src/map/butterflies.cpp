/*
 * Keeps butterflies flying over groups of flowers that have a crop. RefreshButterFly groups the
 * flower cells and hands each group to a spawner, which loads the templates once, gives its
 * butterflies the flight cells and shows as many as the group's size allows. From then on a
 * butterfly drives itself: Fly starts a move, the path finder's EndMove leads to a rest or another
 * flight, and the rest ends in Fly again. Loads report through callbacks, so a spawner may be
 * refreshed or destroyed before they finish.
 */
#include "src/map/butterflies.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/map/map_random.h"
#include "src/ui/window/ui_assets.h"

std::mt19937& MapRandom::Engine() {
  // The seed is fixed, so the same draws in the same order give the same numbers on each run.
  static std::mt19937 e{20260101u};
  return e;
}

// ---- flowers of the map ----
std::vector<Grid> MapCtrller::GetAllFlowersGrids(int subTypeFilter) {
  std::vector<Grid> out;
  auto it = thingsOnMap.find(static_cast<int>(ThingType::Flower));
  if (it == thingsOnMap.end()) return out;
  for (const auto& e : it->second)
    if (e->Subtype == subTypeFilter) out.push_back(Grid(e->Start.x, e->Start.y));
  return out;
}

ThingOnMap* MapCtrller::GetFlowerByGrid(const Grid& g) {
  auto it = thingsOnMap.find(static_cast<int>(ThingType::Flower));
  if (it == thingsOnMap.end()) return nullptr;
  for (const auto& e : it->second)
    if (e->Start.x == g.x && e->Start.y == g.y) return e.get();
  return nullptr;
}

// ---- one butterfly ----
namespace {
engine::skeleton::SkeletonAnimation* Skeleton(engine::Component& c) {
  return c.GetComponent<engine::skeleton::SkeletonAnimation>();
}
}  // namespace

Grid ButterFlyCtrller::sGrid() const {
  const engine::Vec3 p = transform().localPosition();
  // The cell is worked out again only after x or y changed; the cache starts at a far-off
  // position, so the first call computes it.
  if (p.x != posCache_.x || p.y != posCache_.y) {
    posCache_ = p;
    gridCache_ = MapMath::WorldPosToGrid2({p.x, p.y});
  }
  return Grid(gridCache_.x, gridCache_.y);
}

void ButterFlyCtrller::Start() {
  if (skins.empty()) return;  // the template's own skin stays
  skin = skins[static_cast<std::size_t>(MapRandom::Index(static_cast<int>(skins.size())))];
  if (auto* s = Skeleton(*this); s && s->valid()) s->SetSkin(skin);
}

void ButterFlyCtrller::OnEnable() {
  if (MapCtrller::I) MapCtrller::I->depth.AddMovingThing(this);
}

void ButterFlyCtrller::OnDisable() {
  if (rest_) StopRoutine(rest_);
  rest_ = {};
  if (MapCtrller::I) MapCtrller::I->depth.DelThing(this);
}

void ButterFlyCtrller::OnDestroy() {
  if (auto* p = GetComponent<PathFinding>()) {
    // Both callbacks hold a bare this, so they are cleared in case the PathFinding component is
    // still used after this one is gone.
    p->EndMove = nullptr;
    p->OnFlip = nullptr;
  }
  if (MapCtrller::I) MapCtrller::I->depth.DelThing(this);
}

void ButterFlyCtrller::SetRoads(const std::vector<Grid>& cells) {
  mroads_ = cells;
  PathFinding* path = PathFinding::CheckPathFinding(&object());
  path->EndMove = [this] { OnEndOrStationaryForAWhile(); };
  if (!mroads_.empty()) {
    const Grid& g = mroads_[static_cast<std::size_t>(MapRandom::Index(static_cast<int>(mroads_.size())))];
    const engine::Vec2 w = MapMath::Grid2WorldPosition(g);
    transform().SetLocalPosition({w.x, w.y, -7});
  }
  Fly();
}

void ButterFlyCtrller::Fly() {
  if (rest_) StopRoutine(rest_);
  rest_ = {};
  anim = "fly";
  if (auto* s = Skeleton(*this); s && s->valid()) s->SetAnimation(0, "fly", true);
  if (mroads_.empty()) return;
  const Grid& g = mroads_[static_cast<std::size_t>(MapRandom::Index(static_cast<int>(mroads_.size())))];
  const engine::Vec2 w = MapMath::Grid2WorldPosition(g);
  // The road is a member because the path finder gets its address, and a local would be gone after
  // the return.
  myRoad_.clear();
  myRoad_.emplace_back(transform().localPosition(), engine::Vec3{w.x, w.y, 0}, PathFindingType::TYPE_LINE_X, false, 0.f);
  PathFinding* path = PathFinding::CheckPathFinding(&object());
  path->OnFlip = [this](bool f) { OnFlip(f); };
  // EndMove can fire inside the call below, and OnEndOrStationaryForAWhile must see the flag then,
  // so it is raised before the call and lowered after it.
  standing_ = true;
  PathFinding::PathFindAccordingTo(&object(), &myRoad_, 1, {}, true);
  standing_ = false;
}

void ButterFlyCtrller::OnFlip(bool flip) {
  if (!EnableFlip) return;
  flipped = flip;
  mirrored = flip;
  if (auto* s = Skeleton(*this); s && s->valid()) s->SetFlipX(flip);
}

void ButterFlyCtrller::OnEndOrStationaryForAWhile() {
  MapCtrller* map = MapCtrller::I;
  // GetFlowerByGrid matches a flower's start cell alone. Of the four flight cells of a flower at
  // (4,7), the butterfly rests on (4,7) and flies on from the other three unless another flower
  // starts there.
  if (map && map->GetFlowerByGrid(sGrid())) {
    anim = "idle";
    if (auto* s = Skeleton(*this); s && s->valid()) s->SetAnimation(0, "idle", true);
    rest_ = StartRoutine(RestThenFly(MapRandom::Range(2.f, 8.f)));
    return;
  }
  // A flight to the cell it stood on ends inside the call; flying on at once from there could
  // recurse without end (a one-cell area), so the next one waits a frame.
  if (standing_) {
    rest_ = StartRoutine(RestThenFly(0));
    return;
  }
  Fly();
}

engine::Routine ButterFlyCtrller::RestThenFly(float seconds) {
  if (seconds > 0) co_await engine::Seconds(seconds);
  else co_await engine::NextFrame();
  // Fly stops whatever rest_ holds; emptying it first keeps Fly from stopping the very routine it
  // is called from.
  rest_ = {};
  Fly();
}

std::string ButterFlyCtrller::Describe() const {
  char z[16];
  std::snprintf(z, sizeof z, "%.4f", static_cast<double>(transform().localPosition().z));
  return "butterfly " + GridText(sGrid()) + " " + anim + (flipped ? " mirrored" : "") + " z " + z;
}

// ---- spawners ----
bool ButterFlyCreater::Holds(const Grid& g) const {
  return std::any_of(mFields.begin(), mFields.end(), [&](const Grid& f) { return f.x == g.x && f.y == g.y; });
}

void ButterFlyCreater::ReFreshButterFly(const std::vector<Grid>& group) {
  // One butterfly per two flowers, limited in effect by the two templates: 1 flower gives 0, 3
  // give 1, 4 or more show 2. It is set before GenerateButterFly because UpdateButterFlyActive
  // reads it.
  mButterFlyCount = static_cast<int>(group.size()) / 2;
  const auto& crop = ButterFlyProxy::Instance().hasCrop;
  const bool any = crop && std::any_of(group.begin(), group.end(), [&](const Grid& g) { return crop(g); });
  if (any) {
    GenerateButterFly(group);
    return;
  }
  for (auto& b : mButterFlys)
    if (b.get()) b->object().SetActive(false);
}

void ButterFlyCreater::GenerateButterFly(const std::vector<Grid>& group) {
  // Each flower adds a 2 by 2 square, without duplicates: flowers at (2,3) and (3,3) give 6 cells,
  // not 8.
  mFields.clear();
  for (const Grid& g : group)
    for (const Grid& c : {Grid(g.x, g.y), Grid(g.x + 1, g.y), Grid(g.x + 1, g.y + 1), Grid(g.x, g.y + 1)})
      if (!Holds(c)) mFields.push_back(c);
  if (mButterFlys.empty()) {
    if (bHaveCreate) return;  // loading, or the templates failed
    bHaveCreate = true;
    for (int id : ButterFlyProxy::kTemplates) {
      const std::string path = "Thing/" + std::to_string(id) + ".prefab" + UIAssets::BundleExt();
      std::weak_ptr<int> alive = token_;
      UIAssets::Load(path, [this, path, alive](UITemplateResult r) {
        // This check comes before any use of the captured this, which may already be deleted.
        if (alive.expired()) return;  // destroyed meanwhile
        MapCtrller* map = MapCtrller::I;
        if (!r || !*r || !map) {
          engine::Log::Warning("Map: butterfly " + path + " not loaded");
          return;
        }
        engine::Object* layer = map->object().Find("layer_Building");
        auto made = engine::assets::Instantiate(**r, layer ? layer : &map->object(),
                                                engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
        if (!made) return;
        auto* b = (*made)->GetComponent<ButterFlyCtrller>();
        if (!b) b = (*made)->AddComponent<ButterFlyCtrller>();
        // mFields is read when the load ends, so a refresh made meanwhile is already in it.
        b->SetRoads(mFields);
        mButterFlys.emplace_back(b);
        UpdateButterFlyActive();
      });
    }
    return;
  }
  for (auto& b : mButterFlys)
    if (b.get()) b->SetRoads(mFields);
  UpdateButterFlyActive();
}

// Hides all, then shows the first mButterFlyCount that still exist; destroyed ones do not use up a
// place.
void ButterFlyCreater::UpdateButterFlyActive() {
  for (auto& b : mButterFlys)
    if (b.get()) b->object().SetActive(false);
  int shown = 0;
  for (auto& b : mButterFlys)
    if (b.get() && shown < mButterFlyCount) {
      b->object().SetActive(true);
      ++shown;
    }
}

void ButterFlyCreater::DestroyButterFly() {
  for (auto& b : mButterFlys)
    if (b.get()) engine::Destroy(&b->object());
  mButterFlys.clear();
  bHaveCreate = false;
  // Replacing the token drops the last lasting strong reference, so loads still running find
  // theirs expired. With bHaveCreate cleared, a later refresh can load again.
  token_ = std::make_shared<int>(0);
}

// ---- the proxy ----
ButterFlyProxy& ButterFlyProxy::Instance() {
  static ButterFlyProxy p;
  return p;
}

// Groups are never merged, so input order matters: (0,0), (2,0), (1,0) gives {(0,0), (1,0)} and
// {(2,0)}, though (1,0) touches both.
std::vector<std::vector<Grid>> ButterFlyProxy::AllGroupGrids(const std::vector<Grid>& cells) {
  std::vector<std::vector<Grid>> groups;
  for (const Grid& g : cells) {
    std::vector<Grid>* home = nullptr;
    for (auto& group : groups) {
      if (std::any_of(group.begin(), group.end(),
                      [&](const Grid& c) { return std::abs(c.x - g.x) <= 1 && std::abs(c.y - g.y) <= 1; })) {
        home = &group;
        break;
      }
    }
    if (home) home->push_back(g);
    else groups.push_back({g});
  }
  return groups;
}

void ButterFlyProxy::RefreshButterFly() {
  MapCtrller* map = MapCtrller::I;
  if (!map) return;
  for (const auto& group : AllGroupGrids(map->GetAllFlowersGrids(4001))) {
    ButterFlyCreater* creater = nullptr;
    // A spawner is recognised by its flight area holding one of the group's cells, so a group that
    // gains flowers keeps its butterflies.
    for (auto& c : mButterCreaters)
      if (std::any_of(group.begin(), group.end(), [&](const Grid& g) { return c->Holds(g); })) {
        creater = c.get();
        break;
      }
    if (!creater) creater = mButterCreaters.emplace_back(std::make_unique<ButterFlyCreater>()).get();
    creater->ReFreshButterFly(group);
  }
}

void ButterFlyProxy::DestroyAllButterFly() {
  // The butterflies are scene objects the spawners merely refer to, so dropping the spawners alone
  // would leave them on the map.
  for (auto& c : mButterCreaters) c->DestroyButterFly();
  mButterCreaters.clear();
}
