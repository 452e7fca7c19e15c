/*
 * Attaches keyed handlers to map objects and runs the press effect of clickable ones. Enabling the
 * effect hooks ButtonDown and ButtonUp to the object's clickable item. Each asks the shared
 * blocked query first, then sets the scale at once or lets ScaleTo start or redirect the single
 * scaling routine. The callbacks run right after the scaling is started, not when it ends.
 */
#include "src/ui/fx/sprk_item.h"

#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/world/clickable_item.h"

using engine::Vec3;

namespace {

SprkUITweenItemX::BlockedQuery& Query() {
  static SprkUITweenItemX::BlockedQuery query;
  // Runs once, on the first call. The engine reset then empties the query, so a map room's
  // function does not stay installed after it.
  static bool hooked = [] { engine::AddResetHook([] { query = nullptr; }); return true; }();
  (void)hooked;
  return query;
}

constexpr const char* kDownKey = "SprkUITweenItemX.down";
constexpr const char* kUpKey = "SprkUITweenItemX.up";

}  // namespace

// ---- wrapper ----

SprkUIItemWrapper* SprkUIItemWrapper::GetMyWrap(engine::Object* go) {
  if (!go) return nullptr;
  auto* w = go->GetComponent<SprkUIItemWrapper>();
  return w ? w : go->AddComponent<SprkUIItemWrapper>();
}

void SprkUIItemWrapper::AddClick(engine::Object* go, const std::string& key, std::function<void()> action) {
  if (auto* w = GetMyWrap(go)) w->OnClick.Add(key, std::move(action));
}
void SprkUIItemWrapper::AddDown(engine::Object* go, const std::string& key, std::function<void()> action) {
  if (auto* w = GetMyWrap(go)) w->OnDown.Add(key, std::move(action));
}
void SprkUIItemWrapper::AddRelease(engine::Object* go, const std::string& key, std::function<void()> action) {
  if (auto* w = GetMyWrap(go)) w->onRelease.Add(key, std::move(action));
}
void SprkUIItemWrapper::AddMove(engine::Object* go, const std::string& key, std::function<void()> action) {
  if (auto* w = GetMyWrap(go)) w->onMoved.Add(key, std::move(action));
}

// ---- press effect ----

void SprkUITweenItemX::SetBlockedQuery(BlockedQuery query) { Query() = std::move(query); }

bool SprkUITweenItemX::Blocked() const { return Query() && Query()(CanScaleAnyway); }

void SprkUITweenItemX::OnEnable() {
  if (auto* item = GetComponent<engine::world::ClickableItem>()) {
    // The handlers hold a reference and test it, so an event raised after the component is gone
    // does nothing.
    engine::Ref<SprkUITweenItemX> self(this);
    item->OnDown.Add(kDownKey, [self] { if (self) self->ButtonDown(); });
    if (canButtonBeHeldDown) {
      auto& ends = useOnReleaseInsteadOfOnUp ? item->OnRelease : item->OnUp;
      ends.Add(kUpKey, [self] { if (self) self->ButtonUp(); });
    }
  }
  // If this stayed set from an interrupted tween, ScaleTo would only change the target and start
  // no routine.
  internalTweenInProgress = false;
  tweenTimeElapsed = 0;
  down_ = false;
}

void SprkUITweenItemX::OnDisable() {
  if (auto* item = GetComponent<engine::world::ClickableItem>()) {
    item->OnDown.Remove(kDownKey);
    // Removed from both events, since useOnReleaseInsteadOfOnUp may have changed since OnEnable
    // chose one of them.
    item->OnRelease.Remove(kUpKey);
    item->OnUp.Remove(kUpKey);
  }
}

void SprkUITweenItemX::ScaleTo(Vec3 target) {
  tweenTargetScale = target;
  tweenStartingScale = transform().localScale();
  if (!internalTweenInProgress) {
    internalTweenInProgress = true;
    StartRoutine(ScaleRoutine());
  }
}

void SprkUITweenItemX::ButtonDown() {
  if (Blocked()) return;
  down_ = true;
  // With the defaults this is 1 x 0.9 = 0.9 on each axis.
  const Vec3 down = onUpScale * onDownScale;
  if (tweenDuration <= 0) {
    transform().SetLocalScale(down);
  } else {
    // ScaleTo takes the current scale as its start, so a press during the spring back begins from
    // full size.
    transform().SetLocalScale(onUpScale);
    ScaleTo(down);
  }
  if (ButtonDownCallback) ButtonDownCallback();
}

void SprkUITweenItemX::ButtonUp() {
  if (Blocked()) return;
  down_ = false;
  if (tweenDuration <= 0) transform().SetLocalScale(onUpScale);
  else ScaleTo(onUpScale);
  if (ButtonUpCallback) ButtonUpCallback();
}

// One routine at a time: a release while the press runs changes its start and target, and it
// finishes in the time its elapsed counter has left.
engine::Routine SprkUITweenItemX::ScaleRoutine() {
  tweenTimeElapsed = 0;
  while (tweenTimeElapsed < tweenDuration) {
    // With a duration of 0.1 s, 0.025 s into a press gives t = 0.25 and a scale of 0.975.
    transform().SetLocalScale(Vec3::Lerp(tweenStartingScale, tweenTargetScale, tweenTimeElapsed / tweenDuration));
    co_await engine::NextFrame();
    tweenTimeElapsed += engine::Time::deltaTime();
  }
  // The loop ends before a step at t = 1, so the exact target is set here.
  transform().SetLocalScale(tweenTargetScale);
  internalTweenInProgress = false;
  if (!canButtonBeHeldDown) {
    if (tweenDuration <= 0) transform().SetLocalScale(onUpScale);
    else ScaleTo(onUpScale);
  }
}
