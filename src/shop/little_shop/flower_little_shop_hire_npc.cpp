/*
 * Keeps one partner on the town map in step with the shop's partner data. CheckStartNPC or
 * ForceNPCEnterTown creates him, and StartNPC hands the routes to the path controller, puts him at
 * his working cell and asks for the data; he stays hidden until the reply. From then on Update
 * compares the state the data asks for with m_CurrStateCache, and a difference goes through
 * ChangeToState, which starts a walk, the bubble or an animation. A walk runs as a routine on the
 * path controller, which calls back for the view, the cell and the arrival. The arrival callbacks
 * change flags in the data, and those flags choose the next state.
 */
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/root.h"
#include "src/config/app_data.h"
#include "src/core/defer.h"
#include "src/core/game_events.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/shop/little_shop/flower_little_shop_ui.h"
#include "src/shop/little_shop/little_shop_requests.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/ui/fx/skeleton_resources.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_assets.h"

namespace {
engine::Ref<FlowerLittleShopHireNPC> ms_NPC;
// Set before creation is tried, so a template that fails to load is not tried again on each call.
// Only ClearNPC sets it back, so it can be true while ms_NPC is null.
bool ms_IsNPCStarted = false;
constexpr int kPartnerFeature = 17000042;
// Seconds since startup. m_NextTalkingTime and delayShownUntil_ are set and compared on this clock
// here, so new talk timers must use it too.
float HireNow() { return engine::Time::realtimeSinceStartup(); }
bool SameCell(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

// Each entry plays twice before the next one is asked for. The walking states have no entry: their
// animations are chosen per segment in OnChangeCrosspoint, and UpdateAnimation returns without
// playing when it finds no list.
std::vector<FlowerLittleShopHireNPC::StateData> FlowerLittleShopHireNPC::DefaultStates() {
  auto state = [](State s, std::vector<std::string> anims) {
    StateData d;
    d.state = s;
    for (auto& a : anims) d.listPlayCount.push_back(AnimPlayCount{std::move(a), 2, 0});
    return d;
  };
  return {state(State::HireMe, {"hireme", "idle"}), state(State::Ready, {"ready"}), state(State::Rest, {"rest"}),
          state(State::Hello, {"hello", "idle"}), state(State::Idle, {"idle"})};
}

// ---- routes ----

std::vector<Grid> FlowerLittleShopHireNPC::EnterPath() { return {Grid(37, 105), Grid(37, 77), Grid(54, 77), NPCStartPos}; }
// The enter route in reverse. Both must keep NPCStartPos as their shared end, because workingPoint
// reads the first cell of this route as the place where he stands.
std::vector<Grid> FlowerLittleShopHireNPC::ExitPath() { return {NPCStartPos, Grid(54, 77), Grid(37, 77), Grid(37, 105)}; }

// Joins a cell to a route: the result is p followed by the rest of the route from the end of the
// chosen segment. If p lies on the route, the first segment holding it is chosen, otherwise the
// one whose end is nearest. From (40, 80) on the enter route the squared distances to the segment
// ends are 18, 205 and 229, so he goes to (37, 77) and on to (55, 78).
std::optional<std::vector<Grid>> FlowerLittleShopHireNPC::NearestPath(const Grid& p, const std::vector<Grid>& route) {
  if (route.size() < 2) return std::nullopt;
  int taken = -1;
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const Grid& a = route[i];
    const Grid& b = route[i + 1];
    // Here route[i + 1] is p itself, so the result starts with p twice. Walk accepts that as a
    // segment of length zero.
    if (SameCell(b, p)) {
      taken = int(i);
      break;
    }
    // P on the segment: (P - a) and (b - P) point the same way (or P is a).
    const float ux = float(p.x - a.x), uy = float(p.y - a.y), vx = float(b.x - p.x), vy = float(b.y - p.y);
    // The cross product is zero when p is on the line through a and b, and a positive dot puts it
    // between them. For (37, 90) between (37, 105) and (37, 77) the vectors are (0, -15) and (0,
    // -13), giving cross 0 and dot 195.
    const float cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
    if ((ux == 0 && uy == 0) || (cross == 0 && dot > 0)) {
      taken = int(i);
      break;
    }
    const float d = vx * vx + vy * vy;
    // The strict comparison keeps the earlier segment when two ends are equally near.
    if (d < best) {
      best = d;
      taken = int(i);
    }
  }
  if (taken < 0) return std::nullopt;
  std::vector<Grid> out{p};
  out.insert(out.end(), route.begin() + taken + 1, route.end());
  return out;
}

// A start path of two or more cells is walked as given and then straight to the last cell of the
// enter route. A single cell is joined onto the enter route by NearestPath. An empty start or a
// null argument gives no path, which Walk later treats as an arrival at once.
std::optional<std::vector<Grid>> FlowerLittleShopHireNPC::ForceEnterPath(const std::vector<Grid>* start,
                                                                         const std::vector<Grid>* enter,
                                                                         const std::vector<Grid>* exit) {
  if (!start || !enter || !exit) return std::nullopt;
  if (start->size() >= 2) {
    std::vector<Grid> out = *start;
    if (!enter->empty()) out.push_back(enter->back());
    return out;
  }
  if (start->size() == 1) {
    if (auto joined = NearestPath(start->front(), *enter)) return joined;
    // Reached only when the enter route has fewer than two cells. The exit route turned round
    // serves as a way in.
    std::vector<Grid> back(exit->rbegin(), exit->rend());
    return NearestPath(start->front(), back);
  }
  return std::nullopt;
}

// Picks the view from the direction in cells, not in world units. On the way out (54, 77) to (37,
// 77) gives dx -17, dy 0: front, not mirrored. Then (37, 77) to (37, 105) gives dx 0, dy 28: back,
// mirrored. Without an old point the default front view stays; without a new one, at the end of a
// route, it is the back view, until StopWalk turns him to the front.
FlowerLittleShopHireNPC::SegmentView FlowerLittleShopHireNPC::ViewFor(std::optional<Grid> oldPoint, std::optional<Grid> newPoint) {
  SegmentView v;
  if (!oldPoint) return v;
  if (!newPoint) {
    v.front = false;
    return v;
  }
  const int dx = newPoint->x - oldPoint->x, dy = newPoint->y - oldPoint->y;
  v.front = dx <= 0 && (dy <= 0 || std::abs(dx) >= std::abs(dy));
  v.mirrored = std::abs(dx) < std::abs(dy);
  return v;
}

// ---- path controller ----

void FlowerLittleShopHireNPCPathCtrller::SetPath(std::optional<Path> forceEnter, Path enter, Path exit) {
  m_ForceEnterPath = std::move(forceEnter);
  m_EnterPath = std::move(enter);
  m_ExitPath = std::move(exit);
}

// The working cell is the start of the exit route, so SetPath has to come before
// SetToWorkPosition, which otherwise does nothing.
std::optional<Grid> FlowerLittleShopHireNPCPathCtrller::workingPoint() const {
  if (m_ExitPath.listPoint.empty()) return std::nullopt;
  return m_ExitPath.listPoint.front();
}

void FlowerLittleShopHireNPCPathCtrller::SetToWorkPosition() {
  auto point = workingPoint();
  if (!m_HireNPC || !point) return;
  SetNPCPosition(MapMath::Grid2WorldPosition(*point));
}

void FlowerLittleShopHireNPCPathCtrller::SetNPCPosition(engine::Vec2 world) {
  FlowerLittleShopHireNPC* npc = m_HireNPC.get();
  if (!npc) return;
  // Walking changes only x and y. The z is kept because it is set separately through SetZ, which
  // in turn leaves x and y alone.
  const engine::Vec3 p = npc->transform().localPosition();
  npc->transform().SetLocalPosition({world.x, world.y, p.z});
  // A cell's point is its diamond's bottom vertex: the centre, half a diamond up, names the cell
  // without the rounding of the vertex itself.
  npc->OnChangePathPoint(MapMath::WorldPosToGrid({world.x, world.y + 0.64f}));
}

// One walk at a time: a running walk is stopped first, and since Walk calls its callback only on
// reaching its end, the replaced walk's callback is not called.
void FlowerLittleShopHireNPCPathCtrller::StartWalk(const std::optional<Path>& path, StartWalkState state, Arrived callback,
                                               float speed) {
  if (m_WalkEnumerator) engine::StopRoutine(m_WalkEnumerator);
  m_WalkEnumerator = {};
  std::vector<Grid> points = path ? path->listPoint : std::vector<Grid>{};
  m_WalkEnumerator = engine::StartRoutine(this, Walk(speed, state, std::move(points), path.has_value(), std::move(callback)));
}

// Goes through the points segment by segment, moving him by speed times the frame time in world
// units. The handle is a member, so walking() is true from StartWalk until the end of the walk.
engine::Routine FlowerLittleShopHireNPCPathCtrller::Walk(float speed, StartWalkState state, std::vector<Grid> points,
                                                         bool, Arrived callback) {
  FlowerLittleShopHireNPC* npc = m_HireNPC.get();
  if (!npc) co_return;
  npc->StartWalk(speed, state);
  // No path and an empty path end here at once, and the callback gets no cell. The callers'
  // arrival work still runs, so the flag that started the walk is cleared and he does not stay in
  // a walking state.
  if (points.empty()) {
    npc->StopWalk();
    m_WalkEnumerator = {};
    if (callback) callback(std::nullopt);
    co_return;
  }
  std::size_t i = 0;
  const std::size_t n = points.size();
  engine::Vec2 current{}, target{}, velocity{};
  while (i < n) {
    // Called at each point before he moves, so the view is right from the first frame of the
    // segment. The last point has no next one and only places him.
    npc->OnChangeCrosspoint(points[i], i + 1 < n ? std::optional<Grid>(points[i + 1]) : std::nullopt);
    if (i + 1 >= n) {
      SetNPCPosition(MapMath::Grid2WorldPosition(points[i]));
      ++i;
      break;
    }
    current = MapMath::Grid2WorldPosition(points[i]);
    target = MapMath::Grid2WorldPosition(points[i + 1]);
    const float dx = target.x - current.x, dy = target.y - current.y, len = std::sqrt(dx * dx + dy * dy);
    // The test on len avoids a division by zero when two neighbouring points are the same cell, as
    // NearestPath can return.
    velocity = len > 0 ? engine::Vec2{dx / len * speed, dy / len * speed} : engine::Vec2{0, 0};
    SetNPCPosition(current);
    co_await engine::NextFrame();
    // Each later frame: the segment's end once this frame's step reaches it (never past it).
    while (true) {
      const float step = speed * engine::Time::deltaTime();
      const float rx = target.x - current.x, ry = target.y - current.y;
      // Compares the distance left with this frame's step. At speed 2 and a frame of 0.05 s the
      // step is 0.1, so from 0.08 away he is put exactly on the target. The rest of the step is
      // not carried into the next segment.
      if (std::sqrt(rx * rx + ry * ry) <= step) {
        SetNPCPosition(target);
        ++i;
        break;
      }
      current = {current.x + velocity.x * engine::Time::deltaTime(), current.y + velocity.y * engine::Time::deltaTime()};
      SetNPCPosition(current);
      co_await engine::NextFrame();
    }
    // He can be destroyed while the routine waits for a frame. The raw npc pointer is used again
    // at the top of the loop, so this test must stay between the last wait and that use.
    if (!m_HireNPC) co_return;
  }
  // Cleared before the callback, so that walking() already answers false there and a walk started
  // by the callback keeps its own handle.
  m_WalkEnumerator = {};
  // StopWalk comes before the callback because it shows the front view again; the arrival of
  // RunOut then hides all three views. In the other order he would stand visible outside the town.
  if (FlowerLittleShopHireNPC* still = m_HireNPC.get()) still->StopWalk();
  if (callback) callback(points.back());
}

// ---- the partner ----

FlowerLittleShopHireNPC* FlowerLittleShopHireNPC::Npc() { return ms_NPC.get(); }
bool FlowerLittleShopHireNPC::started() { return ms_IsNPCStarted; }

namespace {
// Returns the existing partner if there is one, otherwise builds him from his template under the
// shoppers' manager. Null means no manager, no template or a failed build, and the callers then
// simply start nobody.
FlowerLittleShopHireNPC* CreateHireNPC() {
  if (ms_NPC) return ms_NPC.get();
  if (!NPCManager2::Exists()) return nullptr;
  NPCManager2* manager = NPCManager2::Instance();
  engine::assets::TemplatePtr t = manager->GetNPCPrefab(FlowerLittleShopHireNPC::NPCID);
  if (!t) {
    engine::Log::Warning("the partner has no template: no partner until the town is cleared");
    return nullptr;
  }
  auto made = engine::assets::Instantiate(*t, &manager->object(), engine::assets::ComponentRegistry::Global(),
                                          UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("partner not made: " + made.error());
    return nullptr;
  }
  // The template is plain art (other rooms build every shipped template): the partner's
  // components come here, with the animations of his states.
  if (!(*made)->GetComponent<FlowerLittleShopHireNPCPathCtrller>()) (*made)->AddComponent<FlowerLittleShopHireNPCPathCtrller>();
  auto* npc = (*made)->GetComponent<FlowerLittleShopHireNPC>();
  if (!npc) {
    npc = (*made)->AddComponent<FlowerLittleShopHireNPC>();
    // Only a partner component added here gets the default lists. One that came with the template
    // keeps its own.
    npc->m_ListState = FlowerLittleShopHireNPC::DefaultStates();
  }
  if (auto data = manager->GetNPCConfigData(FlowerLittleShopHireNPC::NPCID, false, NPCConfigType::HireNPC))
    npc->m_ConfigData = std::make_shared<NPCConfigData>(std::move(*data));
  ms_NPC = npc;
  return npc;
}
}  // namespace

bool FlowerLittleShopHireNPC::tutorialHolds() {
  constexpr int kPartnerGroup = 32;
  if (!GuideHooks::IsEnabled() || GuideHooks::GroupKeyCompleted(kPartnerGroup)) return false;
  // The hook may be unset; that counts as not skipped, so the partner is still held back.
  const auto& skipped = GuideHooks::Get().groupSkipLevel;
  return !(skipped && skipped(kPartnerGroup));
}

// Can be called again and again: until the data, the tutorial and the feature all allow him it
// returns without a trace, and once he has been started it returns at the first test.
void FlowerLittleShopHireNPC::CheckStartNPC() {
  if (ms_IsNPCStarted || !DataManager::Available()) return;
  if (tutorialHolds()) return;
  if (!FeatureProxy::Automatic().IsAvailable(static_cast<FeatureCategory>(kPartnerFeature), -1)) return;
  ms_IsNPCStarted = true;
  if (FlowerLittleShopHireNPC* npc = CreateHireNPC()) npc->StartNPC(std::nullopt);
}

// Does not ask tutorialHolds, since this is the entry used while the tutorial holds him back. If
// it returns early, or he cannot be made, the path and the callback are dropped and the callback
// is not called.
void FlowerLittleShopHireNPC::ForceNPCEnterTown(std::vector<Grid> startPath, std::function<void()> forceEnterEndCallback) {
  if (ms_IsNPCStarted || !DataManager::Available()) return;
  if (!FeatureProxy::Automatic().IsAvailable(static_cast<FeatureCategory>(kPartnerFeature), -1)) return;
  ms_IsNPCStarted = true;
  if (FlowerLittleShopHireNPC* npc = CreateHireNPC()) {
    // Stored before StartNPC, which sends the request that leads to the forced walk. The end of
    // that walk takes the callback from here.
    npc->m_ForceEnterEndCallback = std::move(forceEnterEndCallback);
    npc->StartNPC(std::move(startPath));
  }
}

void FlowerLittleShopHireNPC::ClearNPC() {
  if (FlowerLittleShopHireNPC* npc = ms_NPC.get()) {
    // Takes him out of the depth sorting while the object still exists. OnDestroy calls StopNPC
    // again, which then finds inDepth_ false and removes nothing.
    npc->StopNPC();
    engine::DestroyImmediate(&npc->object());
  }
  ms_NPC = nullptr;
  ms_IsNPCStarted = false;
}

// Returns the player of one view, or null when the object has no such child, so each caller has to
// check the result.
engine::skeleton::SkeletonAnimationPlayer* FlowerLittleShopHireNPC::Player(const char* child) {
  engine::Object* o = object().Find(child);
  if (!o) return nullptr;
  const auto* skel = o->GetComponent<engine::skeleton::SkeletonAnimation>();
  auto* player = o->GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
  if (player && skel && skel->valid()) return player;
  // Art without skeleton data gets a stand-in figure, as the shoppers do: his picture by the
  // template's name ("_back" for the back views), playing the animations the states name.
  std::vector<std::string> names{"walk", "walk_box"};
  for (const StateData& s : m_ListState)
    for (const AnimPlayCount& a : s.listPlayCount) names.push_back(a.animName);
  const std::string picture = object().name() + (std::string_view(child) == "front" ? "" : "_back");
  return StandInFigure(o, std::string("partner_") + child, picture, {}, names);
}

// Joins the boxes of the views that are active, enabled, visible and not empty. When there is none
// it returns false and leaves min and max as the caller passed them.
bool FlowerLittleShopHireNPC::FigureBounds(engine::Vec2& min, engine::Vec2& max) const {
  bool any = false;
  for (const char* c : {"front", "back", "back_box"}) {
    const engine::Object* o = object().Find(c);
    const auto* skel = o && o->activeInHierarchy() ? o->GetComponent<engine::skeleton::SkeletonAnimation>() : nullptr;
    if (!skel || !skel->enabled() || !skel->visible()) continue;
    const engine::skeleton::SkeletonBounds b = skel->Bounds();
    if (b.empty) continue;
    // The first box replaces whatever the caller had in min and max; without this the join would
    // include those unset values.
    if (!any) min = {b.min.x, b.min.y}, max = {b.max.x, b.max.y};
    min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y)};
    max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y)};
    any = true;
  }
  return any;
}

bool FlowerLittleShopHireNPC::DrawnAt(engine::Vec2 screen, engine::Vec2 world) const {
  if (const FlowerLittleShopTipUI* tip = m_TipUI.get(); tip && tip->Covers(screen)) return true;
  engine::Vec2 min, max;
  // The order matters: min and max have values only once FigureBounds has returned true. The edges
  // count as hits.
  return FigureBounds(min, max) && world.x >= min.x && world.x <= max.x && world.y >= min.y && world.y <= max.y;
}

void FlowerLittleShopHireNPC::Awake() {
  // The tutorial opens his window by sending the tap by name.
  RegisterMessage("_OnClicked", &FlowerLittleShopHireNPC::_OnClicked);
  if (engine::Object* root = engine::ui::Root::FindRootObject()) {
    // If any step here fails, m_TipUI stays null and he works without a bubble, which is why every
    // use of it tests the pointer first.
    auto t = UIAssets::LoadNow("widgets/FlowerLittleShopTipUI.prefab" + UIAssets::BundleExt());
    if (t && *t)
      if (auto made = engine::assets::Instantiate(**t, root, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource()))
        if (auto* tip = (*made)->GetComponent<FlowerLittleShopTipUI>()) {
          m_TipUI = tip;
          // The bubble hangs under the UI root and not under the partner, so its tap callback may
          // be called after he is gone. The Ref turns that into a null test. For the same reason
          // OnDestroy has to destroy the bubble itself.
          engine::Ref<FlowerLittleShopHireNPC> self(this);
          engine::Object* anchor = object().Find("top");
          tip->SetTarget(anchor ? anchor : &object(), [self] {
            if (FlowerLittleShopHireNPC* n = self.get()) n->_OnClicked();
          });
          tip->Hide();
        }
  }
  m_PathCtrller = GetComponent<FlowerLittleShopHireNPCPathCtrller>();
}

void FlowerLittleShopHireNPC::OnEnable() {
  // A request whose reply has not arrived must not block UpdateShopInfo for good. Late replies are
  // told apart by loads_.
  m_IsUpdatingShopInfo = false;
  Messenger::AddListener(FlowerLittleShopEvent::RefreshPartnerState,
                         CallbackDelegate::Bind(this, &FlowerLittleShopHireNPC::OnRefreshPartnerState));
  Messenger::AddListener(EntityBehaviourEvent::ConsumeLastFlower,
                         CallbackDelegate::Bind(this, &FlowerLittleShopHireNPC::OnConsumeLastFlowerEvent));
  Messenger::AddListener(SettingEvent::LanguageChanged, CallbackDelegate::Bind(this, &FlowerLittleShopHireNPC::OnLanguageChanged));
}

void FlowerLittleShopHireNPC::OnDisable() {
  // The same three pairs as in OnEnable. A listener added there must be listed here as well, or
  // the messenger keeps a delegate bound to this object.
  for (const auto& [name, method] :
       {std::pair{&FlowerLittleShopEvent::RefreshPartnerState, &FlowerLittleShopHireNPC::OnRefreshPartnerState},
        {&EntityBehaviourEvent::ConsumeLastFlower, &FlowerLittleShopHireNPC::OnConsumeLastFlowerEvent},
        {&SettingEvent::LanguageChanged, &FlowerLittleShopHireNPC::OnLanguageChanged}})
    if (Messenger::HasEvent(*name)) Messenger::RemoveListener(*name, CallbackDelegate::Bind(this, method));
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) tip->Hide();
}

void FlowerLittleShopHireNPC::OnDestroy() {
  StopNPC();
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) engine::DestroyImmediate(&tip->object());
  // Cleared only if it still points to this partner, so that destroying an older one does not drop
  // a newer one.
  if (ms_NPC.get() == this) ms_NPC = nullptr;
}

void FlowerLittleShopHireNPC::SetZ(float z) {
  auto p = object().transform().localPosition();
  object().transform().SetLocalPosition({p.x, p.y, z});
}

void FlowerLittleShopHireNPC::StartNPC(std::optional<std::vector<Grid>> forceIntoStartPath) {
  m_IsRunning = true;
  m_DepthStartGrid = Grid(0, 0);
  // Remembered until the reply comes, since the data that carries the flag does not exist yet. An
  // empty start path also counts as forced: no path is joined, and the walk ends as soon as it
  // starts.
  m_IsForceEnter = forceIntoStartPath.has_value();
  if (!m_PathCtrller) m_PathCtrller = GetComponent<FlowerLittleShopHireNPCPathCtrller>();
  FlowerLittleShopHireNPCPathCtrller* path = m_PathCtrller.get();
  if (!path) return;
  const std::vector<Grid> enter = EnterPath(), exit = ExitPath();
  std::optional<FlowerLittleShopHireNPCPathCtrller::Path> force;
  if (forceIntoStartPath)
    if (auto joined = ForceEnterPath(&*forceIntoStartPath, &enter, &exit)) force = FlowerLittleShopHireNPCPathCtrller::Path{*joined};
  // SetToWorkPosition needs both the partner and the exit route, so it comes last of the three. It
  // also sets m_DepthStartGrid through OnChangePathPoint, so he enters the depth sorting with his
  // real cell and not (0, 0).
  path->SetNPC(this);
  path->SetPath(force, {enter}, {exit});
  path->SetToWorkPosition();
  // The partner is sorted with the movers even while he stands: his coming and going (a login,
  // a visit's return) then never shifts the depth of the town's standing things.
  if (MapCtrller* map = MapCtrller::I) {
    map->depth.AddMovingThing(this);
    inDepth_ = moving_ = true;
  }
  // Hidden until the reply says what he is doing. The reply shows the body, and a state's
  // animation or a walk then shows the right view.
  if (engine::Object* body = object().Find("body")) body->SetActive(false);
  for (const char* p : {"front", "back", "back_box"})
    if (engine::Object* o = object().Find(p)) o->SetActive(false);
  UpdateShopInfo(true);
}

void FlowerLittleShopHireNPC::StopNPC() {
  if (inDepth_)
    if (MapCtrller* map = MapCtrller::I) map->depth.DelThing(this);
  inDepth_ = false;
  // Also ends the animation chain and the timed retry, which both test this flag before going on.
  m_IsRunning = false;
}

// Asks for the partner data, one request at a time; a second call while one is pending only shows
// a hint. With resetPartnerData the old data is dropped first, so CheckState does nothing until
// the reply.
void FlowerLittleShopHireNPC::UpdateShopInfo(bool resetPartnerData) {
  if (m_IsUpdatingShopInfo) {
    MapFeedback::Toast("common_hint_serverLoading");
    return;
  }
  m_IsUpdatingShopInfo = true;
  if (resetPartnerData) m_PartnerData = nullptr;
  engine::Ref<FlowerLittleShopHireNPC> self(this);
  // Each request takes the next number and its reply is used only if no later request was sent.
  // With request 2 out, a late reply to request 1 is ignored, whether it succeeded or failed.
  const std::uint64_t load = ++loads_;
  FlowerLittleShopNetManager::Instance().SendGetPartnerInfo(
      [self, load](FlowerLittleShopPartnerData& data) {
        FlowerLittleShopHireNPC* n = self.get();
        if (!n || n->loads_ != load) return;
        n->m_IsUpdatingShopInfo = false;
        // The address of the reply's object is kept, not a copy. The walk callbacks therefore
        // write their flags into that same object, and CheckState reads them back from it.
        n->m_PartnerData = &data;
        data.npcConfigData = n->m_ConfigData;
        data.isForceEntering = n->m_IsForceEnter;
        // The forced entry is handed over once, before the broadcast, so listeners see it in the
        // data and a later reply does not make him walk in again.
        n->m_IsForceEnter = false;
        if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshPartnerData))
          Messenger::Broadcast(FlowerLittleShopEvent::RefreshPartnerData, Values{&data});
        if (engine::Object* body = n->object().Find("body")) body->SetActive(true);
        n->CheckState();
        engine::Notices::Publish("FlowerLittleShopHireNPC.Loaded");
      },
      [self, load](FailResponse&) {
        FlowerLittleShopHireNPC* n = self.get();
        if (!n || n->loads_ != load) return;
        n->m_IsUpdatingShopInfo = false;
        // A refused or failed look stays hidden: the next look is a minute later.
        engine::Ref<FlowerLittleShopHireNPC> again(n);
        Defer::Seconds(60, [again] {
          if (FlowerLittleShopHireNPC* m = again.get(); m && m->m_IsRunning && !m->m_PartnerData) m->UpdateShopInfo(true);
        });
      });
}

// The walking flags come before the partner's own state, so a partner who has goods ready but is
// still on his way in stays in RunIn. Without data the cached state is returned, which means no
// change.
FlowerLittleShopHireNPC::State FlowerLittleShopHireNPC::DerivedState() const {
  const FlowerLittleShopPartnerData* d = m_PartnerData;
  if (!d) return m_CurrStateCache;
  if (d->isForceEntering) return State::ForceRunIntoTown;
  if (d->isEntering) return State::RunIn;
  if (d->isExiting) return State::RunOut;
  if (d->canAccept()) return State::Ready;
  using P = FlowerLittleShopPartnerData::PartnerState;
  switch (d->currentState()) {
    case P::Trial:
    case P::Active: return State::Hello;
    case P::CD: return State::Rest;
    case P::Inactive: return State::HireMe;
    default: return State::Idle;
  }
}

void FlowerLittleShopHireNPC::CheckState() {
  if (!m_PartnerData) return;
  const State s = DerivedState();
  if (s != m_CurrStateCache) ChangeToState(s);
}

void FlowerLittleShopHireNPC::ChangeToState(State state) {
  if (state == m_CurrStateCache) return;
  const State old = m_CurrStateCache;
  // The cache changes before the other steps because UpdateAnimation finds its list by it.
  // UpdateAnimation comes after EnterState, so the bubble or walk is already set up when the new
  // animation starts.
  m_CurrStateCache = state;
  ExitState(old);
  EnterState(state);
  UpdateAnimation();
  engine::Notices::Publish("FlowerLittleShopHireNPC.State");
}

void FlowerLittleShopHireNPC::ExitState(State state) {
  if (state == State::Ready)
    if (FlowerLittleShopTipUI* tip = m_TipUI.get()) tip->Hide();
}

void FlowerLittleShopHireNPC::EnterState(State state) {
  FlowerLittleShopHireNPCPathCtrller* path = m_PathCtrller.get();
  MapCtrller* map = MapCtrller::I;
  engine::Ref<FlowerLittleShopHireNPC> self(this);
  // Standing or walking, he stays with the movers (see StartNPC).
  auto toMoving = [this, map] {
    if (!map || moving_) return;
    if (inDepth_) map->depth.DelThing(this);
    map->depth.AddMovingThing(this);
    inDepth_ = moving_ = true;
  };
  auto toStatic = [] {};
  switch (state) {
    case State::Ready: ShowTipUIForReadyState(); break;
    case State::ForceRunIntoTown:
      toMoving();
      if (path)
        path->ForceEnter(
            [self, toStatic](std::optional<Grid>) {
              FlowerLittleShopHireNPC* n = self.get();
              if (!n) return;
              toStatic();
              if (n->m_PartnerData) n->m_PartnerData->isForceEntering = false;
              // The flag is cleared first, so the callback already sees the entry as finished. The
              // exchange empties the member before the call, so the callback runs once at most.
              if (auto cb = std::exchange(n->m_ForceEnterEndCallback, nullptr)) cb();
            },
            walkSpeed());
      break;
    case State::RunOut:
      toMoving();
      if (path)
        path->Exit(
            [self](std::optional<Grid>) {
              FlowerLittleShopHireNPC* n = self.get();
              if (!n) return;
              for (const char* p : {"front", "back", "back_box"})
                if (engine::Object* o = n->object().Find(p)) o->SetActive(false);
              if (n->m_PartnerData) {
                // Out of sight, he turns round at once: with isEntering set and isExiting cleared,
                // the next CheckState gives RunIn.
                n->m_PartnerData->isEntering = true;
                n->m_PartnerData->isExiting = false;
              }
              engine::Notices::Publish("FlowerLittleShopHireNPC.Out");
            },
            walkSpeed());
      break;
    case State::RunIn:
      if (path)
        path->Enter(
            [self, toStatic](std::optional<Grid>) {
              FlowerLittleShopHireNPC* n = self.get();
              if (!n) return;
              toStatic();
              // Clearing the flag is what ends RunIn. The next CheckState then falls through to
              // Ready, Hello, Rest or whatever the data says.
              if (n->m_PartnerData) n->m_PartnerData->isEntering = false;
              engine::Notices::Publish("FlowerLittleShopHireNPC.Back");
            },
            walkSpeed());
      break;
    default: break;
  }
}

void FlowerLittleShopHireNPC::Update() {
  if (!m_IsRunning) return;
  CheckState();
  CheckTalking();
  // A delayed line hid the bubble in CheckTalking. When its time is over the bubble comes back,
  // but only if he is still Ready. A value of -1 means nothing is waiting.
  if (delayShownUntil_ >= 0 && HireNow() >= delayShownUntil_) {
    delayShownUntil_ = -1;
    if (m_CurrStateCache == State::Ready) ShowTipUIForReadyState();
  }
}

// Reached from the bubble's tap and by the message name registered in Awake. While he walks or
// idles a tap gives only the sound.
void FlowerLittleShopHireNPC::_OnClicked() {
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
  switch (m_CurrStateCache) {
    case State::HireMe:
    case State::Ready:
    case State::Rest:
    case State::Hello: FlowerLittleShopUI::Open(FlowerLittleShopUI::SubUIType::Partner); break;
    default: break;
  }
}

// Plays the next entry of the current state's list and asks to be called again when it is done, so
// a standing state keeps itself animated until the state changes.
void FlowerLittleShopHireNPC::UpdateAnimation() {
  auto it = std::find_if(m_ListState.begin(), m_ListState.end(), [this](const StateData& s) { return s.state == m_CurrStateCache; });
  if (it == m_ListState.end() || it->listPlayCount.empty()) return;
  StateData& data = *it;
  if (data.currIdx < 0 || std::size_t(data.currIdx) >= data.listPlayCount.size()) data.currIdx = 0;
  // Taken as a copy, since the list's counters are reset below.
  const AnimPlayCount entry = data.listPlayCount[std::size_t(data.currIdx)];
  ++data.currIdx;
  // The index goes back to 0 after the last entry. In Ready, with one entry, it goes from 0 to 1,
  // reaches the size and returns to 0, so the same animation repeats.
  if (m_CurrStateCache != m_LastPartnerAnimState || std::size_t(data.currIdx) >= data.listPlayCount.size()) {
    data.currIdx = 0;
    for (AnimPlayCount& a : data.listPlayCount) a.currCount = 0;
  }
  m_LastPartnerAnimState = m_CurrStateCache;
  engine::skeleton::SkeletonAnimationPlayer* front = Player("front");
  if (!front) return;
  front->object().SetActive(true);
  engine::Ref<FlowerLittleShopHireNPC> self(this);
  const State state = m_CurrStateCache;
  PlayOn(front, entry.animName, entry.totalCount, false, [self, state](engine::skeleton::SkeletonPlayParam&) {
    FlowerLittleShopHireNPC* n = self.get();
    // The callback belongs to the state that started it. If the state has changed or he was
    // stopped, the chain ends here and does not run beside the new state's chain.
    if (n && n->m_CurrStateCache == state && n->m_IsRunning) n->UpdateAnimation();
  });
}

void FlowerLittleShopHireNPC::PlayOn(engine::skeleton::SkeletonAnimationPlayer* p, const std::string& anim, int count,
                                     bool mirrored, engine::skeleton::SkeletonCallBack done) {
  if (!p) return;
  if (auto* skel = p->object().GetComponent<engine::skeleton::SkeletonAnimation>()) skel->SetFlipX(mirrored);
  p->Play(anim, count, true, std::move(done), "default", true, false);
  if (&p->object() == object().Find("front")) lastAnim_ = anim;
}

// All three views get the speed, as a corner can switch from one to another in mid-walk. At the
// default speed of 2 the walk animation runs at double rate. StopWalk must set it back to 1, or
// the standing animations would run fast too.
void FlowerLittleShopHireNPC::StartWalk(float speed, FlowerLittleShopHireNPCPathCtrller::StartWalkState) {
  for (const char* c : {"front", "back", "back_box"})
    if (engine::skeleton::SkeletonAnimationPlayer* p = Player(c))
      if (auto* skel = p->object().GetComponent<engine::skeleton::SkeletonAnimation>()) skel->timeScale = speed;
}

void FlowerLittleShopHireNPC::StopWalk() {
  if (engine::skeleton::SkeletonAnimationPlayer* f = Player("front")) {
    f->object().SetActive(true);
    if (auto* skel = f->object().GetComponent<engine::skeleton::SkeletonAnimation>()) {
      skel->timeScale = 1;
      skel->SetFlipX(false);
    }
  }
  for (const char* c : {"back", "back_box"})
    if (engine::skeleton::SkeletonAnimationPlayer* p = Player(c)) {
      p->object().SetActive(false);
      if (auto* skel = p->object().GetComponent<engine::skeleton::SkeletonAnimation>()) skel->timeScale = 1;
    }
}

void FlowerLittleShopHireNPC::OnChangePathPoint(std::optional<Grid> pathPoint) {
  if (!pathPoint) return;
  // The single cell serves as both sGrid and eGrid, so for the depth sorting he covers one cell
  // that moves along with him.
  m_DepthStartGrid.x = pathPoint->x;
  m_DepthStartGrid.y = pathPoint->y;
}

void FlowerLittleShopHireNPC::OnChangeCrosspoint(std::optional<Grid> oldPoint, std::optional<Grid> newPoint) {
  if (!oldPoint || !m_PartnerData) return;
  const bool entering = m_PartnerData->isEntering;
  const SegmentView v = ViewFor(oldPoint, newPoint);
  engine::skeleton::SkeletonAnimationPlayer* front = Player("front");
  engine::skeleton::SkeletonAnimationPlayer* back = Player("back");
  engine::skeleton::SkeletonAnimationPlayer* box = Player("back_box");
  // At most one view stays active: the front one, or one of the two back ones, with the box when
  // isEntering is set. On the first segment in, (37, 105) to (37, 77), that is the front view,
  // mirrored, playing walk_box.
  if (front) front->object().SetActive(v.front);
  if (back) back->object().SetActive(!v.front && !entering);
  if (box) box->object().SetActive(!v.front && entering);
  engine::skeleton::SkeletonAnimationPlayer* chosen = v.front ? front : (entering ? box : back);
  PlayOn(chosen, entering ? "walk_box" : "walk", 0, v.mirrored, nullptr);
  // PlayOn records only what the front view plays, so the back views are noted here, for example
  // as "walk_box back".
  if (v.front) lastAnim_ = entering ? "walk_box" : "walk";
  else lastAnim_ = std::string(entering ? "walk_box" : "walk") + " back";
}

void FlowerLittleShopHireNPC::ShowTipUIForReadyState() {
  FlowerLittleShopTipUI* tip = m_TipUI.get();
  if (!tip || !m_PartnerData) return;
  tip->Show();
  const auto& batches = m_PartnerData->goodsList();
  // Only the first batch is shown. An item id of -1 or an empty list falls back to the sale text.
  if (!batches.empty() && batches.front().itemDefId() != -1) tip->UpdateState(false, "", batches.front().itemDefId());
  else tip->UpdateState(false, UIText::GetTextByConfigId("flowerlittleshop_sale"), -1);
}

// Queued lines go before his usual hire talk, and nothing is said while he walks or is still
// talking. With the defaults, a queued line at 100 s lasts until 104 s, when the bubble may
// return, and the next line can start at 110 s.
void FlowerLittleShopHireNPC::CheckTalking() {
  if (!m_PartnerData || m_PartnerData->isWalking() || isTalking()) return;
  const float now = HireNow();
  if (now < m_NextTalkingTime) return;
  if (m_ListNPCDelayTalk.empty()) {
    m_IsLastShowDelayTalk = false;
    if (m_CurrStateCache != State::HireMe) return;
    const float before = m_NextTalkingTime;
    m_NextTalkingTime = now + _talkingDeltaTime();
    // A time of 0 means no talk was planned yet. The first pass only sets the timer, so he does
    // not speak the moment he appears.
    if (before != 0) _StartTalking(TalkingTxt(), TalkingDurationTime);
    return;
  }
  m_IsLastShowDelayTalk = true;
  m_NextTalkingTime = now + m_NPCDelayTalkDelta;
  // Copied before the erase, which would leave a reference to the first element invalid.
  const std::string line = m_ListNPCDelayTalk.front();
  m_ListNPCDelayTalk.erase(m_ListNPCDelayTalk.begin());
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) tip->Hide();
  _StartTalking(line, m_NPCDelayTalkDuration);
  delayShownUntil_ = now + m_NPCDelayTalkDuration;
}

// Queues lines that name the flowers just used up. The rounds are counted per user in the saved
// prefs, so the limit holds across restarts. With the defaults that is three rounds of three lines
// each.
void FlowerLittleShopHireNPC::OnConsumeLastFlowerEvent(const std::string&, const Values& v) {
  const std::string key = std::string(DelayTalkLocalKey) + std::to_string(AppData::USER_ID);
  const int rounds = engine::Prefs::GetInt(key, 0);
  if (rounds >= m_NPCDelayTalkMaxRoundCount) return;
  engine::Prefs::SetInt(key, rounds + 1);
  engine::Prefs::Save();
  std::vector<int> ids;
  if (!v.empty())
    if (const auto* list = std::any_cast<std::vector<int>>(&v[0])) ids = *list;
  if (!ids.empty()) {
    std::string names;
    for (int id : ids) {
      ItemInfo* info = ItemProxy::Instance().GetItemInfo(id);
      // An unknown item still gets a text key built from its id, such as item_12_name for 12.
      const std::string name = UIText::GetTextByConfigId(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(id) + "_name");
      names += (names.empty() ? "" : ",") + name;
    }
    std::string line = UIText::GetTextByConfigId("variety_npcLines2");
    const auto at = line.find("{0}");
    // The 3 is the length of "{0}". If the text has no such mark, the line is just the names.
    line = at == std::string::npos ? names : line.replace(at, 3, names);
    for (int k = 0; k < m_NPCDelayTalkCountPerRound; ++k) m_ListNPCDelayTalk.push_back(line);
  }
  // If the last talk was a queued line, the running pause is kept, so new lines follow at the same
  // spacing. Otherwise the first one waits a full m_NPCDelayTalkDelta from now.
  if (!m_IsLastShowDelayTalk) m_NextTalkingTime = HireNow() + m_NPCDelayTalkDelta;
}

// The same check as in Update, made at once when the data is announced as changed.
void FlowerLittleShopHireNPC::OnRefreshPartnerState(const std::string&, const Values&) { CheckState(); }

void FlowerLittleShopHireNPC::OnLanguageChanged(const std::string&, const Values&) {
  // The bubble's text was looked up in the old language when it was shown, so it has to be filled
  // again.
  if (m_CurrStateCache == State::Ready) ShowTipUIForReadyState();
}

std::string FlowerLittleShopHireNPC::Describe() const {
  // Indexed by the number of the state, so the order must match the State enum and a new state
  // needs its name here. Ready is 4 and gives, for example, "partner Ready at 55,78 anim ready".
  static const char* const kNames[] = {"None", "Idle", "ForceRunIntoTown", "HireMe", "Ready", "Rest", "Hello", "RunIn", "RunOut"};
  std::string out = std::string("partner ") + kNames[int(m_CurrStateCache)] + " at " + std::to_string(m_DepthStartGrid.x) + "," +
                    std::to_string(m_DepthStartGrid.y);
  if (!lastAnim_.empty()) out += " anim " + lastAnim_;
  if (const FlowerLittleShopTipUI* tip = m_TipUI.get()) out += ", bubble " + tip->Describe();
  return out;
}
