/*
 * Plays icon effects for items, debris, currency, consumption, harvests and NPC gains as routines
 * that spawn a template, run tweens on it, wait for them and then call back. The public starters
 * hand their routine to StartOrQueue, which runs it at once or, while a burst is being recorded,
 * stores it to be played in turn. Live icons are listed by Track and Untrack so that ClearAll can
 * destroy them in mid-effect; for that reason the routines hold icons as Ref and test them again
 * after waits. Screen positions become local ones of a shared high-depth panel, the flight layer.
 * UIMoveItemAnimation borrows the helper's template and Spawn but runs its own straight flight
 * outside the queue and the icon list.
 */
#include "src/ui/fx/ui_animation_helper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/assets/instantiate.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/semantics.h"
#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/tweens.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "src/ui/fx/tween_multi.h"
#include "src/ui/fx/tween_position_bezier.h"
#include "src/ui/fx/tween_waits.h"
#include "src/ui/fx/fx_registry.h"
#include "src/data/data_hooks.h"
#include "src/data/user_data_manager.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/window/ui_assets.h"

using engine::Object;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;

namespace {

// Segments used to measure a flight path; the measured length sets the flight's duration.
constexpr int kLengthPrecision = 50;
constexpr float kConsumeSpacing = 0.2f;
constexpr float kDebrisScaleSeconds = 0.35f;
constexpr int kFlightPanelDepth = 4000;  // above every window, below the loading screen's dialog

// Replaces only the first "{0}"; a pattern without one comes back unchanged. For example "item{0}"
// with the suffix ".x" gives "item.x".
std::string FormatPattern(const std::string& pattern, const std::string& suffix) {
  std::string out = pattern;
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, suffix);
  return out;
}

}  // namespace

// The map camera may not exist yet; GetCurrentUIScale and PlayAddItemAni look again while
// m_TouchCamera is empty.
void UIAnimationHelper::Awake() {
  if (auto* map = engine::world::MapCamera::main()) m_TouchCamera = map->GetComponent<engine::world::TouchCamera>();
}

// ---- start rule and bursts ----

void UIAnimationHelper::StartOrQueue(Routine routine) {
  if (!routine.valid()) return;
  if (m_IsDuringAnimQueue) {
    // A recorded effect waits under the current burst's index until EndAnimationQueue starts that
    // burst.
    m_DicQueueAnim[m_CurrQueueAnimIdx].push_back(std::move(routine));
    return;
  }
  StartRoutine(std::move(routine));
}

void UIAnimationHelper::BeginAnimationQueue() { m_IsDuringAnimQueue = true; }

// Without a matching begin this does nothing. The index moves on after the burst is started, so
// effects recorded in the next burst go to another list and the two bursts can play side by side.
void UIAnimationHelper::EndAnimationQueue() {
  if (!m_IsDuringAnimQueue) return;
  m_IsDuringAnimQueue = false;
  StartRoutine(PlayQueue(m_CurrQueueAnimIdx));
  m_CurrQueueAnimIdx = NextQueueIndex(m_CurrQueueAnimIdx);
}

// Plays one burst strictly in order, each effect ending before the next begins. The list is moved
// out and its entry erased before the first wait, because other bursts may change the map while
// this one is suspended. A burst that recorded nothing has no entry and ends here.
Routine UIAnimationHelper::PlayQueue(int index) {
  auto it = m_DicQueueAnim.find(index);
  if (it == m_DicQueueAnim.end()) co_return;
  std::vector<Routine> list = std::move(it->second);
  m_DicQueueAnim.erase(it);
  for (Routine& r : list) co_await std::move(r);
}

// ---- templates, icons, space ----

Routine UIAnimationHelper::LoadOne(std::string pattern, engine::assets::TemplatePtr* into) {
  if (*into) co_return;
  const std::string path = FormatPattern(pattern, UIAssets::BundleExt());
  // The result lives in shared storage, so the load callback still has somewhere to write if this
  // routine is dropped while it waits.
  auto state = std::make_shared<std::optional<UITemplateResult>>();
  UIAssets::Load(path, [state](UITemplateResult r) { *state = std::move(r); });
  while (!state->has_value()) co_await engine::NextFrame();
  if (**state && ***state) {
    // Another routine may have filled the slot during the wait; the first template is kept. A
    // failed load leaves the slot empty, so the next effect that needs it tries again.
    if (!*into) *into = ***state;
  } else {
    engine::Log::Warning("UIAnimationHelper: template '" + path + "' not loaded: " +
                         ((**state) ? std::string("empty") : (**state).error()));
  }
}

// Loads the four templates one after another, skipping those present. An effect that finds its own
// template missing therefore waits for all of them, and must still cope with an empty slot
// afterwards.
Routine UIAnimationHelper::LoadPrefabs() {
  co_await LoadOne(m_StrPrefabItemName, &m_PrefabUIItem);
  co_await LoadOne(m_StrPrefabSprkFlowerName, &m_PrefabSprkFlowerItem);
  co_await LoadOne(m_PrefabCurrencyItemName, &m_PrefabCurrencyItem);
  co_await LoadOne(m_strPrefabDebris, &m_PrefabDebris);
}

// Returns null after logging when the template is missing or cannot be instantiated. Callers then
// skip the visual part but still run their callback.
Object* UIAnimationHelper::Spawn(const engine::assets::TemplatePtr& t, Object* parent, const char* what) {
  if (!t) {
    engine::Log::Warning(std::string("UIAnimationHelper: no ") + what + " template; the effect ends");
    return nullptr;
  }
  auto made = engine::assets::Instantiate(*t, parent, FxComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("UIAnimationHelper: " + made.error());
    return nullptr;
  }
  return *made;
}

void UIAnimationHelper::Track(Object* icon) { m_ListGOAll.emplace_back(icon); }

// Also drops entries whose object is already gone, so passing null after an icon was destroyed is
// valid and just prunes the list.
void UIAnimationHelper::Untrack(Object* icon) {
  std::erase_if(m_ListGOAll, [icon](const Ref<Object>& r) { return r == nullptr || r == icon; });
}

// Creates the layer on first use. Without a GuiRoot the helper's own object stands in, and since
// that is not stored the next call looks for the root again.
Object* UIAnimationHelper::FlightLayer() const {
  if (!flightLayer_) {
    Object* gui = engine::FindObjectWithTag("GuiRoot");
    if (!gui) return const_cast<Object*>(&object());
    Object* layer = Object::Create("UIAnimationLayer", gui);
    layer->SetLayer(5);
    layer->AddComponent<engine::ui::Panel>()->SetDepth(kFlightPanelDepth);
    flightLayer_ = layer;
  }
  return flightLayer_.get();
}

// Without a UI camera the screen coordinates are used unchanged, with z = 0.
Vec3 UIAnimationHelper::ToFlightSpace(Vec2 screen) const {
  if (auto* cam = engine::ui::Camera::main()) return cam->ScreenToLocal(screen, FlightLayer()->transform());
  return {screen.x, screen.y, 0};
}

// Puts the control point at a corner of the box between the ends. Going up from (0, 0) to (100,
// 50) gives (100, 0), so the icon first moves sideways and then climbs; going down to (100, -50)
// gives (0, -50), so it first drops and then moves sideways. The z of the start is kept.
Vec3 UIAnimationHelper::BezierControlPoint(Vec3 begin, Vec3 end) {
  const Vec3 d = end - begin;
  if (d.y >= 0) return {begin.x + d.x, begin.y, begin.z};
  return {begin.x, begin.y + d.y, begin.z};
}

engine::ui::Tween* UIAnimationHelper::StartBezier(Object* icon, Vec3 begin, Vec3 end, bool useCurve) {
  auto* tw = TweenPositionBezier::BeginWithSpeed(icon, begin, BezierControlPoint(begin, end), end, m_ItemMoveSpeed,
                                                 true, kLengthPrecision);
  // The curve changes the pace along the path, not the duration, which already follows from length
  // and speed. A path of no length has already ended by now.
  if (tw && useCurve && m_TestCurve) tw->animationCurve = m_TestCurve->curve;
  return tw;
}

// ---- flights ----

void UIAnimationHelper::MoveItem(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                 bool autoDelete, IconCallback onIcon) {
  StartOrQueue(ItemFlight(itemDefId, itemCount, begin, end, std::move(cb), autoDelete, std::move(onIcon)));
}

void UIAnimationHelper::MoveDebris(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                   bool autoDelete, IconCallback onIcon) {
  StartOrQueue(DebrisFlight(itemDefId, itemCount, begin, end, std::move(cb), autoDelete, std::move(onIcon)));
}

// The autoDelete argument has no effect here: CurrencyFlight destroys its icon in either case.
void UIAnimationHelper::MoveCurrency(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                     bool /*autoDelete*/, IconCallback onIcon, UIAnimationGroup group) {
  StartOrQueue(CurrencyFlight(itemDefId, itemCount, begin, end, std::move(cb), std::move(onIcon), group));
}

Routine UIAnimationHelper::ItemFlight(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                      bool autoDelete, IconCallback onIcon) {
  if (!m_PrefabUIItem) co_await LoadPrefabs();
  Ref<Object> icon = Spawn(m_PrefabUIItem, FlightLayer(), "item");
  if (icon) {
    Track(icon.get());
    GameObjectExtends::RefreshItemIconUI(icon.get(), itemDefId, itemCount, -1, "+{0}", false, false);
    // A count of 0 hides the number, so the icon flies without "+0".
    if (Object* count = Utility::FindGameObject(icon.get(), "item_count")) count->SetActive(itemCount != 0);
    if (onIcon) onIcon(icon.get());
    // onIcon is outside code and may destroy the icon, hence the second test before the flight.
    if (icon) co_await TweenWaits::WaitForTweenEnd(StartBezier(icon.get(), ToFlightSpace(begin), ToFlightSpace(end), true));
    // Untracking comes before the autoDelete choice: with autoDelete false the icon stays alive
    // after arrival, and ClearAll no longer reaches it.
    Untrack(icon.get());
    if (autoDelete && icon) engine::Destroy(icon.get());
  }
  // Runs even when no icon could be spawned or it was destroyed on the way, so the caller's
  // follow-up does not depend on the visual.
  if (cb) cb(itemDefId, itemCount);
}

Routine UIAnimationHelper::DebrisFlight(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                        bool autoDelete, IconCallback onIcon) {
  if (!m_PrefabDebris) co_await LoadPrefabs();
  Ref<Object> icon = Spawn(m_PrefabDebris, FlightLayer(), "debris");
  if (icon) {
    Track(icon.get());
    GameObjectExtends::RefreshItemIconUI(icon.get(), itemDefId, itemCount, -1, "+{0}", false, false);
    if (onIcon) onIcon(icon.get());
    const Vec3 from = ToFlightSpace(begin), to = ToFlightSpace(end);
    if (icon) {
      // The icon is placed first so that the pop plays at the start point: 0.35 s of scaling to 1,
      // then the same tween in reverse, and only then the flight.
      icon->transform().SetLocalPosition(from);
      auto* pop = engine::ui::TweenScale::Begin(icon.get(), kDebrisScaleSeconds, {1, 1, 1});
      co_await TweenWaits::WaitForTweenEnd(pop);
      Ref<engine::ui::Tween> back(pop);
      if (back && icon) {
        back->PlayReverse();
        co_await TweenWaits::WaitForTweenEnd(back.get());
      }
    }
    if (icon) co_await TweenWaits::WaitForTweenEnd(StartBezier(icon.get(), from, to, true));
    Untrack(icon.get());
    if (autoDelete && icon) engine::Destroy(icon.get());
  }
  if (cb) cb(itemDefId, itemCount);
}

Routine UIAnimationHelper::CurrencyFlight(int itemDefId, int itemCount, Vec2 begin, Vec2 end, ArrivalCallback cb,
                                          IconCallback onIcon, UIAnimationGroup group) {
  if (!m_PrefabCurrencyItem) co_await LoadPrefabs();
  // The group is consulted after the template wait, so its time window counts from the moment the
  // flight is ready. Only the shared start position is used, not the count.
  const Vec2 start = GetAnimGroupStartPos(group, begin).first;
  Object* parent = m_GOHighDepthLevelPanel ? m_GOHighDepthLevelPanel.get() : FlightLayer();
  std::vector<Ref<Object>> icons;  // one icon carries the whole amount
  if (Object* made = Spawn(m_PrefabCurrencyItem, parent, "currency")) {
    icons.emplace_back(made);
    Track(made);
    GameObjectExtends::RefreshItemIconUI(made, itemDefId, itemCount, -1, "+{0}", false, false);
    if (onIcon) onIcon(made);
  }
  std::vector<engine::ui::Tween*> tweens;
  for (auto& icon : icons)
    if (icon) tweens.push_back(StartBezier(icon.get(), ToFlightSpace(start), ToFlightSpace(end), false));
  // Null entries from StartBezier are ignored by the wait, and an empty list ends it at once.
  co_await TweenWaits::WaitForMultiTweensEnd(tweens);
  for (auto& icon : icons) {
    Untrack(icon.get());
    if (icon) engine::DestroyImmediate(icon.get());
  }
  if (cb) cb(itemDefId, itemCount);
}

// Lets flights of one group that follow closely share the first one's start position. With a valid
// duration of 2 s, a request at 10 opens a window to 12 with count 0; one at 11 gets the first
// position with count 1 and extends the window to 13; one at 14 opens a new window at its own
// position. Group None is passed through and stores nothing.
std::pair<Vec2, int> UIAnimationHelper::GetAnimGroupStartPos(UIAnimationGroup group, Vec2 startPos) {
  if (group == UIAnimationGroup::None) return {startPos, 0};
  auto [it, created] = m_DicAnimGroup.try_emplace(group);
  UIAnimationGroupData& g = it->second;
  if (created) g.group = group;
  const float now = engine::Time::realtimeSinceStartup();
  if (g.expiredTime > now) {
    g.expiredTime = std::max(g.expiredTime, now + m_GroupAnimValidDuration);
    ++g.animCount;
  } else {
    g.expiredTime = now + m_GroupAnimValidDuration;
    g.startPos = startPos;
    g.animCount = 0;
  }
  return {g.startPos, g.animCount};
}

// ---- consume effects ----

void UIAnimationHelper::Consume(int itemDefId, int itemCount, Vec3 begin, ArrivalCallback cb, bool autoDelete,
                                bool hideCount) {
  std::function<void()> done;
  // Binds the arguments now, so ConsumeEffect can serve the id and name variants with one callback
  // that takes none.
  if (cb) done = [cb = std::move(cb), itemDefId, itemCount] { cb(itemDefId, itemCount); };
  StartOrQueue(ConsumeEffect(itemDefId, {}, itemCount, begin, std::move(done), autoDelete, hideCount));
}

void UIAnimationHelper::ConsumeWithItemName(const std::string& itemName, int itemCount, Vec3 begin, NamedCallback cb,
                                            bool autoDelete, bool hideCount) {
  std::function<void()> done;
  if (cb) done = [cb = std::move(cb), itemName, itemCount] { cb(itemName, itemCount); };
  // The id -1 is only a filler: a non-empty name selects the sprite directly. An empty name would
  // take the id branch with -1.
  StartOrQueue(ConsumeEffect(-1, itemName, itemCount, begin, std::move(done), autoDelete, hideCount));
}

Routine UIAnimationHelper::ConsumeEffect(int itemDefId, std::string itemName, int itemCount, Vec3 begin,
                                         std::function<void()> cb, bool autoDelete, bool hideCount) {
  // Effects asked for together start 0.2 s apart, in request order.
  const float now = engine::Time::time();
  // m_fLastAnimTime is the start time of the latest effect, possibly still ahead. Three requests
  // at time 10 after a pause start at 10, 10.2 and 10.4. The slot is claimed before the wait, so a
  // routine entering meanwhile queues behind it.
  if (m_fLastAnimTime + kConsumeSpacing > now) {
    m_fLastAnimTime += kConsumeSpacing;
    co_await engine::Seconds(m_fLastAnimTime - now);
  } else {
    m_fLastAnimTime = now;
  }
  if (!m_PrefabUIItem) co_await LoadPrefabs();
  Ref<Object> icon = Spawn(m_PrefabUIItem, FlightLayer(), "item");
  if (icon) {
    Track(icon.get());
    // A count of 5 shows as "-5". A negative count brings its own sign, so its pattern adds none,
    // and the blank pattern has no place for a number.
    const std::string pattern = hideCount ? " " : (itemCount >= 0 ? "-{0}" : "{0}");
    if (itemName.empty()) {
      GameObjectExtends::RefreshItemIconUI(icon.get(), itemDefId, itemCount, -1, pattern, false, false);
    } else {
      if (auto* sprite = Utility::FindComponent<engine::ui::Sprite>(icon.get(), "item_icon")) {
        sprite->SetSpriteName(itemName);
        sprite->MakePixelPerfect();
      }
      // The name branch sets the sprite itself, so the count has to be filled in separately.
      GameObjectExtends::RefreshItemCount(icon.get(), itemCount, -1, pattern);
    }
    // Only x and y of begin count, as a screen position. The icon starts at the offset and drifts
    // to p while its alpha goes from 1 to 0; TweenMultiAlpha::Begin takes the target alpha first.
    const Vec3 p = ToFlightSpace({begin.x, begin.y});
    icon->transform().SetLocalPosition(p + m_TestConsumeOffset);
    std::vector<engine::ui::Tween*> tweens{engine::ui::TweenPosition::Begin(icon.get(), m_TestConsumeDuration, p),
                                           TweenMultiAlpha::Begin(icon.get(), m_TestConsumeDuration, 0, 1)};
    co_await TweenWaits::WaitForMultiTweensEnd(tweens);
    Untrack(icon.get());
    if (autoDelete && icon) engine::Destroy(icon.get());
  }
  if (cb) cb();
}

// ---- harvest and NPC-gain effects ----

void UIAnimationHelper::Gathering(Object* thing, Object* flowerRoot, int sortingOrder, std::optional<Vec2> fieldCells,
                                  std::function<void()> cb, bool autoDelete) {
  StartOrQueue(GatheringEffect(thing, flowerRoot, sortingOrder, fieldCells, std::move(cb), autoDelete));
}

// The objects are taken as Ref because a queued effect may start long after the request, when they
// could be gone. If thing is gone by then, only the callback runs.
Routine UIAnimationHelper::GatheringEffect(Ref<Object> thing, Ref<Object> flowerRoot, int sortingOrder,
                                           std::optional<Vec2> fieldCells, std::function<void()> cb,
                                           bool autoDelete) {
  if (!thing) {
    if (cb) cb();
    co_return;
  }
  if (!m_PrefabSprkFlowerItem) co_await LoadPrefabs();
  // The stage children are hidden; the first stage sprite names the flower: "a", its 8-digit
  // resource id, "_" and the stage.
  std::string flowerId;
  bool searching = true;
  if (flowerRoot) {
    for (int i = 0; i < flowerRoot->transform().childCount(); ++i) {
      Object& child = flowerRoot->transform().GetChild(i)->object();
      const std::string& n = child.name();
      // All four stage children are hidden, even after the search for the flower id has ended.
      if (n != "Seed" && n != "Seedling" && n != "Maturity" && n != "Harvest") continue;
      child.SetActive(false);
      if (!searching) continue;
      if (auto* mixed = Utility::FindComponent<engine::world::MixedSprite>(&child)) {
        const std::string sprite = mixed->CurrentSprite();
        // The first stage child with a MixedSprite ends the search whether or not its name fits.
        // "a12345678_1" yields "12345678", later shown as "a12345678_3"; a name that does not fit
        // leaves the id empty and the template's own sprite in place. The size test keeps the
        // digit check inside the string.
        searching = false;
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (sprite.size() >= 9 && std::all_of(sprite.begin() + 1, sprite.begin() + 9, digit))
          flowerId = sprite.substr(1, 8);
      }
    }
  }
  const Vec3 startScale = fieldCells ? Vec3{fieldCells->x, fieldCells->y, 1} : Vec3{1, 1, 1};
  Ref<Object> item = thing ? Spawn(m_PrefabSprkFlowerItem, thing.get(), "flower item") : nullptr;
  if (item) {
    Track(item.get());
    item->transform().SetLocalScale(startScale);
    // Hidden during the jump delay. The item hangs under thing and can vanish with it, so it is
    // tested again after the wait.
    item->SetActive(false);
    co_await engine::Seconds(m_TestJumpDelay);
  }
  if (item) {
    item->SetActive(true);
    if (auto* mixed = item->GetComponent<engine::world::MixedSprite>(); mixed && !flowerId.empty())
      mixed->SetSprite("a" + flowerId + "_3");
    // A sortingOrder of -1 keeps the order set in the template.
    if (auto* sr = item->GetComponent<engine::world::SpriteRenderer>(); sr && sortingOrder != -1)
      sr->sortingOrder = sortingOrder;
  }
  if (item) {
    // The three tweens share one duration and run together. Their start values are set explicitly,
    // so the jump does not depend on the item's present pose.
    auto* move = engine::ui::TweenPosition::Begin(item.get(), m_TestJumpDuration, m_TestJumpEndPos);
    move->from = m_TestJumpBeginPos;
    auto* turn = engine::ui::TweenRotation::Begin(item.get(), m_TestJumpDuration, m_TestJumpRotMax);
    turn->from = {};
    auto* grow = engine::ui::TweenScale::Begin(item.get(), m_TestJumpDuration, m_TestJumpScaleMax);
    grow->from = {1, 1, 1};
    if (m_TestJumpCurve) move->animationCurve = *m_TestJumpCurve;
    if (m_TestJumpRotCurve) turn->animationCurve = *m_TestJumpRotCurve;
    if (m_TestJumpScaleCurve) grow->animationCurve = *m_TestJumpScaleCurve;
    std::vector<engine::ui::Tween*> jump{move, turn, grow};
    co_await TweenWaits::WaitForMultiTweensEnd(jump);
    Untrack(item.get());
    if (item) engine::Destroy(item.get());
  }
  // Here autoDelete concerns the harvested thing; the flower item is destroyed either way.
  if (autoDelete && thing) engine::Destroy(thing.get());
  if (cb) cb();
}

void UIAnimationHelper::GainNPCItem(Vec2 top, int itemDefId, int itemCount, std::function<void()> cb,
                                    engine::Transform* parent) {
  // Without a tip template no effect starts and cb is not called. LoadPrefabs does not fill this
  // template.
  if (!m_PrefabNPCItemTip) return;
  StartOrQueue(NPCTip(top, itemDefId, itemCount, std::move(cb), parent));
}

Routine UIAnimationHelper::NPCTip(Vec2 top, int itemDefId, int itemCount, std::function<void()> cb,
                                  engine::Transform* parent) {
  Object* under = parent ? &parent->object() : &object();
  Ref<Object> tip = Spawn(m_PrefabNPCItemTip, under, "NPC tip");
  if (tip) {
    Track(tip.get());
    GameObjectExtends::RefreshItemIconUI(tip.get(), itemDefId, itemCount, -1, "", true, false);
    Vec3 local{top.x, top.y, 0};
    // Converted into the space of the tip's actual parent rather than the flight layer; the z from
    // the template is kept.
    if (auto* cam = engine::ui::Camera::main()) local = cam->ScreenToLocal(top, under->transform());
    const Vec3 old = tip->transform().localPosition();
    tip->transform().SetLocalPosition({local.x, local.y, old.z});
    // A tip whose template holds no tween ends at once instead of waiting for ever.
    std::vector<engine::ui::Tween*> tweens = tip->GetComponentsInChildren<engine::ui::Tween>(true);
    co_await TweenWaits::WaitForMultiTweensEnd(tweens);
    Untrack(tip.get());
    if (tip) engine::DestroyImmediate(tip.get());
  }
  if (cb) cb();
}

// ---- item-gain notice ----

void UIAnimationHelper::PlayAddItemAni(int itemDefId, int num, Vec3 start) {
  // A start of exactly zero means "where the player touches". Without a touch camera it stays
  // zero.
  if (start.x == 0 && start.y == 0 && start.z == 0) {
    if (!m_TouchCamera)
      if (auto* map = engine::world::MapCamera::main()) m_TouchCamera = map->GetComponent<engine::world::TouchCamera>();
    if (m_TouchCamera) {
      const Vec2 touch = m_TouchCamera->AverageTouchPosition();
      start = {touch.x, touch.y, 0};
    }
  }
  DataHooks::DepotInfo depot;
  const auto& depotOf = DataHooks::Get().depotOf;
  // An item for which no depot is reported gives no notice at all.
  if (!depotOf || !depotOf(itemDefId, depot)) return;
  UserItemChangedData change;
  change.itemDefId = itemDefId;
  change.buildingDefId = depot.buildingDefId;
  change.depotId = depot.warehouseId;
  // The depot's fill is taken as the amount after the gain, and the old amount is worked back from
  // it: fill 120 with num 20 reports 100 to 120. The gain must therefore be booked before this
  // call.
  change.depotNewCount = change.newCount = depot.fill;
  change.depotOldCount = change.oldCount = engine::SubWrap(depot.fill, num);
  change.animData.Init(true, itemDefId, num, start);
  UserDataManager::Instance().OnItemAnimFunction(change);
}

// ---- clearing ----

void UIAnimationHelper::ClearAll(bool stop) {
  // With stop, running effects end without their callbacks. Without it they go on, find their
  // icons gone, and still call back. Effects recorded in an open burst are kept in both cases.
  if (stop) StopAllRoutines();
  // The list is moved out first, so nothing that runs during destruction can change the vector
  // being walked.
  std::vector<Ref<Object>> icons = std::move(m_ListGOAll);
  m_ListGOAll.clear();
  for (auto& icon : icons)
    if (icon) engine::DestroyImmediate(icon.get());
  // Forgets the consume slots already claimed, so the next consume effect need not wait behind
  // cleared ones.
  m_fLastAnimTime = 0;
}

// ---- shared values ----

engine::assets::TemplatePtr UIAnimationHelper::GetShopThingItemPrefab() {
  if (m_PrefabSprkItem) return m_PrefabSprkItem;
  const std::string path = FormatPattern(m_StrPrefabSprkShopThingName, UIAssets::BundleExt());
  UITemplateResult r = UIAssets::LoadNow(path);
  if (r && *r) m_PrefabSprkItem = *r;
  else engine::Log::Warning("UIAnimationHelper: template '" + path + "' not loaded");
  return m_PrefabSprkItem;
}

// ---- straight flight ----

void UIMoveItemAnimation::Move(int itemDefId, int itemCount, Vec2 begin, Vec2 end, std::function<void(int, int)> cb,
                               UIAnimationCurve* /*curve*/, bool autoDelete) {
  // Starts at once, even while the helper records a burst. The curve argument is not used.
  StartRoutine(Flight(itemDefId, itemCount, begin, end, std::move(cb), autoDelete));
}

Routine UIMoveItemAnimation::Flight(int itemDefId, int itemCount, Vec2 begin, Vec2 end, std::function<void(int, int)> cb,
                                    bool autoDelete) {
  UIAnimationHelper* helper = UIAnimationHelper::Instance();
  if (!helper->prefabUIItem()) co_await helper->LoadPrefabs();
  Ref<Object> icon = helper->Spawn(helper->prefabUIItem(), &object(), "item");
  // The icon is not tracked by the helper, so its ClearAll does not remove it.
  if (icon) {
    GameObjectExtends::RefreshItemIconUI(icon.get(), itemDefId, itemCount, -1, "+{0}", false, false);
    engine::Transform* space = transform().parent() ? transform().parent() : &transform();
    auto local = [space](Vec2 p) -> Vec3 {
      if (auto* cam = engine::ui::Camera::main()) return cam->ScreenToLocal(p, *space);
      return {p.x, p.y, 0};
    };
    icon->transform().SetLocalPosition(local(begin));
    // The flight takes 1.5 s whatever the distance, unlike the Bezier flights, which keep a set
    // speed.
    co_await TweenWaits::WaitForTweenEnd(engine::ui::TweenPosition::Begin(icon.get(), 1.5f, local(end)));
    if (autoDelete && icon) engine::Destroy(icon.get());
  }
  if (cb) cb(itemDefId, itemCount);
}

// Draws evenly between x and y of the setting, where x must not exceed y. The distribution leaves
// out its upper bound, so the bound is moved to the next float above y; y itself can then be
// drawn, and x = y still gives a non-empty range.
float UIAnimationHelper::testMaturityStartDelay() const {
  static std::mt19937 rng{std::random_device{}()};
  return std::uniform_real_distribution<float>(m_TestMaturityStartDelay.x,
                                               std::nextafter(m_TestMaturityStartDelay.y, 1e30f))(rng);
}

// Gains and losses of the same size take the same time; without a curve the time is 0.
float UIAnimationHelper::GetUserCurrencyAnimTime(int diffCount) const {
  if (!m_UserCurrencyTimeCurve) return 0;
  return m_UserCurrencyTimeCurve->Evaluate(static_cast<float>(std::abs(diffCount)));
}

float UIAnimationHelper::GetUserCurrencyShowAnimPercent(float t) const {
  return m_UserCurrencyShowAnimCurve ? m_UserCurrencyShowAnimCurve->Evaluate(t) : 0;
}

// Uses an existing helper if there is one and creates one only while an app is current; otherwise
// the scale is 1.
float UIAnimationHelper::MapUIScale() {
  UIAnimationHelper* helper = IfExists();
  if (!helper && engine::App::HasCurrent()) helper = Instance();
  return helper ? helper->GetCurrentUIScale() : 1.0f;
}

float UIAnimationHelper::GetCurrentUIScale() {
  if (!m_TouchCamera)
    if (auto* map = engine::world::MapCamera::main()) m_TouchCamera = map->GetComponent<engine::world::TouchCamera>();
  if (!m_TouchCamera) return 1;
  const float z = m_TouchCamera->zoom();
  // In both settings y is a zoom and x the UI scale at that zoom. With (0.5, 10) and (1, 20), zoom
  // 15 gives t = 0.5 and scale 0.75; zoom 30 is clamped to t = 1 and scale 1. The two y values
  // must differ.
  float t = (z - m_UIMapScaleMin.y) / (m_UIMapScaleMax.y - m_UIMapScaleMin.y);
  t = std::clamp(t, 0.0f, 1.0f);
  return m_UIMapScaleMin.x + t * (m_UIMapScaleMax.x - m_UIMapScaleMin.x);
}
