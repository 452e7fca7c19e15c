/*
 * Runs the map's ambient animations, its backdrop and its clouds. Ensure creates the animation
 * object under the map; its Start readies each entry's player and effect, hides them and starts a
 * loop that calls AutoCheck every second to replay entries whose time has come. Playing, pausing
 * and stopping look an entry up by type and act on its skeleton object and its particles together.
 * MapParallax hangs under the camera and shifts against it at each move, while clouds drift by
 * themselves each frame.
 */
#include "src/map/environment_animation.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/world/map_camera.h"
#include "engine/world/renderer.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_random.h"
#include "src/ui/window/ui_assets.h"

EnvironmentAnimation* EnvironmentAnimation::Instance = nullptr;

namespace {
constexpr EnvironmentAnimType kAll[] = {EnvironmentAnimType::Sunshine, EnvironmentAnimType::FallingFlower,
                                        EnvironmentAnimType::CloudFlow, EnvironmentAnimType::CloudStationary};
constexpr int kEnvironmentLayer = 9;  // the engine layer named "Environment"
const char* TypeText(EnvironmentAnimType t) {
  switch (t) {
    case EnvironmentAnimType::Sunshine: return "Sunshine";
    case EnvironmentAnimType::FallingFlower: return "FallingFlower";
    case EnvironmentAnimType::CloudFlow: return "CloudFlow";
    default: return "CloudStationary";
  }
}
void SetLayerUnder(engine::Object& o, int layer) {
  o.SetLayer(layer);
  for (int i = 0; i < o.transform().childCount(); ++i) SetLayerUnder(o.transform().GetChild(i)->object(), layer);
}
std::vector<engine::fx::ParticleSystem*> Particles(engine::Object* o) {
  return o ? o->GetComponentsInChildren<engine::fx::ParticleSystem>(true) : std::vector<engine::fx::ParticleSystem*>{};
}
}  // namespace

// Returns the living instance or builds one now. The result is null without a map, after a failed
// load, or when the made object has no EnvironmentAnimation; a failed load is not remembered, so
// the next call tries again.
EnvironmentAnimation* EnvironmentAnimation::Ensure() {
  if (Instance) return Instance;
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  auto t = UIAssets::LoadNow("Thing/EnvironmentAnimation.prefab" + UIAssets::BundleExt());
  if (!t || !*t) {
    engine::Log::Warning("Map: no ambient animation: " + (t ? std::string("empty") : t.error()));
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**t, &map->object(), engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  if (!made) return nullptr;
  return (*made)->GetComponent<EnvironmentAnimation>();
}

void EnvironmentAnimation::Awake() { Instance = this; }

void EnvironmentAnimation::OnDestroy() {
  // A newer instance may have taken the slot, and the old one must not clear it.
  if (Instance == this) Instance = nullptr;
}

void EnvironmentAnimation::Start() {
  Instance = this;
  engine::Object* root = m_EffectRoot.get() ? m_EffectRoot.get() : &object();
  for (auto& d : m_ListAnimData) {
    // The entry's player is the child named after its animation, when the template has one.
    if (!d.animPlayer.get() && !d.animName.empty()) d.animPlayer = object().Find(d.animName);
    // An entry without an effect, or whose effect fails to load, still works with its player
    // alone.
    if (d.animEffectPrefab.empty()) continue;
    auto t = UIAssets::LoadNow(d.animEffectPrefab);
    if (!t || !*t) continue;
    auto made = engine::assets::Instantiate(**t, root, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
    if (!made) continue;
    d.animEffect = *made;
    SetLayerUnder(**made, kEnvironmentLayer);
  }
  StopAll();
  StartRoutine(AutoLoop());
}

engine::Routine EnvironmentAnimation::AutoLoop() {
  for (;;) {
    co_await engine::Seconds(1);
    AutoCheck();
  }
}

EnvironmentAnimData* EnvironmentAnimation::Find(EnvironmentAnimType type) {
  for (auto& d : m_ListAnimData)
    if (d.animType == type) return &d;
  return nullptr;
}

void EnvironmentAnimation::AutoCheck() {
  if (!m_AutoAnimation) return;
  const float now = engine::Time::realtimeSinceStartup();
  for (std::size_t i = 0; i < m_ListAnimData.size(); ++i) {
    EnvironmentAnimData& d = m_ListAnimData[i];
    // An interval of (-1, -1) leaves the entry out of timed play, and -1 in nextPlayTime means not
    // scheduled yet. With an interval of (10, 20), a first check at 100 s just sets a time from
    // 110 to 120; the play follows at the first check from then on.
    if (d.deltaTime.x == -1 && d.deltaTime.y == -1) continue;
    if (d.nextPlayTime == -1) {
      d.nextPlayTime = now + MapRandom::Range(d.deltaTime.x, d.deltaTime.y);
    } else if (d.nextPlayTime <= now) {
      d.nextPlayTime = now + MapRandom::Range(d.deltaTime.x, d.deltaTime.y);
      PlayAnimation(d.animType, true);
    }
  }
}

float EnvironmentAnimation::PlayAll(bool autoStop) {
  for (EnvironmentAnimType t : kAll) PlayAnimation(t, autoStop);
  m_AutoAnimation = true;
  return kEntranceWait;
}

void EnvironmentAnimation::PlayAnimation(EnvironmentAnimType type, bool autoStop) {
  // Set before the lookup, so even a type without an entry switches timed play on.
  m_AutoAnimation = true;
  EnvironmentAnimData* d = Find(type);
  if (!d) return;
  d->look = "playing";
  ++d->plays;
  if (engine::Object* p = d->animPlayer.get()) {
    p->SetActive(true);
    if (auto* s = p->GetComponent<engine::skeleton::SkeletonAnimation>(); s && s->valid()) {
      s->SetSkin("default");
      s->SetAnimation(0, d->animName, false);
    }
  }
  if (engine::Object* e = d->animEffect.get()) {
    e->SetActive(true);
    for (auto* ps : Particles(e)) {
      // Clearing first restarts the effect from nothing; without autoStop, particles already in
      // the air stay.
      if (autoStop) ps->Stop(true, engine::fx::ParticleSystem::StopBehavior::StopEmittingAndClear);
      ps->Play(true);
    }
  }
}

// The skeleton's tracks are cleared rather than held, so a later play begins at the start, while
// the particles keep their state. Timed play stays as it was.
void EnvironmentAnimation::PauseAnimation(EnvironmentAnimType type) {
  EnvironmentAnimData* d = Find(type);
  if (!d) return;
  d->look = "paused";
  if (engine::Object* p = d->animPlayer.get())
    if (auto* s = p->GetComponent<engine::skeleton::SkeletonAnimation>()) s->ClearTracks();
  for (auto* ps : Particles(d->animEffect.get())) ps->Pause(true);
}

void EnvironmentAnimation::PauseAll() {
  for (EnvironmentAnimType t : kAll) PauseAnimation(t);
}

void EnvironmentAnimation::StopAnimation(EnvironmentAnimType type) {
  EnvironmentAnimData* d = Find(type);
  if (!d) return;
  d->look = "stopped";
  if (engine::Object* p = d->animPlayer.get()) p->SetActive(false);
  if (engine::Object* e = d->animEffect.get()) e->SetActive(false);
}

void EnvironmentAnimation::StopAll() {
  for (EnvironmentAnimType t : kAll) StopAnimation(t);
}

void EnvironmentAnimation::Clear() {
  m_AutoAnimation = false;
  StopAll();
  // Without this reset, a time that passed meanwhile would fire at the first check after play
  // resumes; now a fresh interval is drawn instead.
  for (auto& d : m_ListAnimData) d.nextPlayTime = -1;
}

std::string EnvironmentAnimation::Describe() const {
  std::string out = "ambient";
  // "ambient" has 7 letters, so the first entry follows a space and later ones a comma: "ambient
  // Sunshine playing, CloudFlow stopped".
  for (const auto& d : m_ListAnimData) out += std::string(out.size() > 7 ? ", " : " ") + TypeText(d.animType) + " " + d.look;
  return out;
}

// ---- backdrop and clouds ----
void MapParallax::Start() {
  MapCtrller* map = MapCtrller::I;
  auto* t = map ? map->touch() : nullptr;
  if (t && t->hasBoundary()) {
    left = t->boundaryMin().x;
    right = t->boundaryMax().x;
  }
  // This is the inverse of the boundary width; 0 for a zero width avoids the division and holds p
  // in OnCameraMoved at 0.
  r_length = right != left ? 1.f / (right - left) : 0.f;
  // The callback holds a bare this, so OnDestroy has to remove it under the same key.
  if (auto* cam = map ? map->camera() : nullptr) cam->onMoved.Add("MapParallax", [this] { OnCameraMoved(); });
  OnCameraMoved();
}

void MapParallax::OnDestroy() {
  if (MapCtrller* map = MapCtrller::I)
    if (auto* cam = map->camera()) cam->onMoved.Remove("MapParallax");
}

float MapParallax::BackdropWidth() const {
  engine::world::Bounds b;
  if (engine::world::Renderer::BoundsOfChildren(object(), b)) return b.size().x;
  return imgWidth;
}

void MapParallax::OnCameraMoved() {
  MapCtrller* map = MapCtrller::I;
  auto* cam = map ? map->camera() : nullptr;
  if (!cam) return;
  const float nearZ = cam->nearClipPlane;
  const float W = cam->ViewportToWorldPoint({1, 1, nearZ}).x - cam->ViewportToWorldPoint({0, 0, nearZ}).x;
  const float u = BackdropWidth();
  const float p = (cam->ViewportToWorldPoint({0.5f, 0.5f, nearZ}).x - left) * r_length;
  const engine::Vec3 here = transform().localPosition();
  // p runs from 0 at the left boundary to 1 at the right. With a backdrop of u = 30 and a view of
  // W = 10, x goes from 15 - 0 - 5 = 10 to 15 - 20 - 5 = -10, so the edges of a centred backdrop
  // meet the view's edges at either end. Subtracting the camera's y offsets its vertical movement.
  transform().SetLocalPosition({u / 2 - p * (u - W) - W / 2, Top - cam->transform().localPosition().y, here.z});
}

void MapParallaxCloud::LateUpdate() {
  engine::Vec3 p = transform().localPosition();
  // A cloud beyond RightEdge re-enters at LeftEdge at a new random height. The test looks to the
  // right alone, so the wrap relies on a positive V, which is added once per frame.
  if (p.x > RightEdge) transform().SetLocalPosition({LeftEdge, MapRandom::Range(DowEgde, TopEdge), p.z});
  else transform().SetLocalPosition({p.x + V, p.y, p.z});
}

void BecameVisibleTrigger::Awake() {
  auto* r = GetComponent<engine::world::Renderer>();
  if (!r) return;
  // The renderer's lists keep these lambdas, so they hold a Ref and test it rather than a bare
  // this. The callbacks are looked up at call time and may be set after Awake.
  engine::Ref<BecameVisibleTrigger> self(this);
  r->onBecameVisible.push_back([self] {
    if (auto* t = self.get(); t && t->OnBecameVisibleCallback) t->OnBecameVisibleCallback(t);
  });
  r->onBecameInvisible.push_back([self] {
    if (auto* t = self.get(); t && t->OnBecameInvisibleCallback) t->OnBecameInvisibleCallback(t);
  });
}

void LoadMapParallax() {
  MapCtrller* map = MapCtrller::I;
  auto* cam = map ? map->camera() : nullptr;
  if (!cam || cam->object().Find("MapParallax")) return;
  auto t = UIAssets::LoadNow("Thing/MapParallax.prefab" + UIAssets::BundleExt());
  if (!t || !*t) return;
  auto made = engine::assets::Instantiate(**t, &cam->object(), engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  // The check at the top searches for this name, so a second call adds no second backdrop.
  if (made) (*made)->SetName("MapParallax");
}
