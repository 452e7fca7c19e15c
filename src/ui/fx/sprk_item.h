// Extensions of the world sprite toolkit's clickable items. SprkUIItemWrapper gives any map
// object four plain events (click, press, release, move) that the map's touch handling raises
// for the item under the finger; a handler is added under a key and held at most once however
// often it is added. SprkUITweenItemX is the press effect of clickable world objects: the object
// shrinks while pressed and springs back, except while the map says buildings must not react.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/world/world_event.h"

class SprkUIItemWrapper : public engine::Component {
 public:
  engine::world::WorldEvent OnClick, OnDown, onRelease, onMoved;

  // Nothing for a missing object; otherwise the object's wrapper (added when missing) holds the
  // handler under `key`, replacing an earlier one of that key.
  static void AddClick(engine::Object* go, const std::string& key, std::function<void()> action);
  static void AddDown(engine::Object* go, const std::string& key, std::function<void()> action);
  static void AddRelease(engine::Object* go, const std::string& key, std::function<void()> action);
  static void AddMove(engine::Object* go, const std::string& key, std::function<void()> action);
  static SprkUIItemWrapper* GetMyWrap(engine::Object* go);

  void OnSprkClick() { OnClick.Raise(); }
  void OnSprkDown() { OnDown.Raise(); }
  void OnSprkRelease() { onRelease.Raise(); }
  void OnSprkMoved() { onMoved.Raise(); }

  std::string_view TypeName() const override { return "SprkUIItemWrapper"; }
};

class SprkUITweenItemX : public engine::Component {
 public:
  bool CanScaleAnyway = false;  // react even when another town is shown
  engine::Vec3 onUpScale{1, 1, 1};
  float onDownScale = 0.9f;
  float tweenDuration = 0.1f;
  bool canButtonBeHeldDown = true;  // stays small while the finger is held
  bool useOnReleaseInsteadOfOnUp = false;
  std::function<void()> ButtonDownCallback, ButtonUpCallback;

  // The map's state that makes buildings ignore presses (another town shown and
  // !canScaleAnyway, the pointer over UI, decorate mode, the factory window open). The map room
  // installs it; without one nothing is blocked.
  using BlockedQuery = std::function<bool(bool canScaleAnyway)>;
  static void SetBlockedQuery(BlockedQuery query);

  void ButtonDown();
  void ButtonUp();
  // Takes the current local scale as the released scale (after turning mirrored the object).
  void UpdateOrient() { onUpScale = transform().localScale(); }
  bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp; }
  void InternalSetUseOnReleaseInsteadOfOnUp(bool v) { useOnReleaseInsteadOfOnUp = v; }
  bool tweenInProgress() const { return internalTweenInProgress; }
  // Whether the object is held down: pressed and not yet released.
  bool isDown() const { return down_; }
  std::string Describe() const override { return down_ ? "press tween down" : "press tween up"; }

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "SprkUITweenItemX"; }

 private:
  bool Blocked() const;
  void ScaleTo(engine::Vec3 target);
  engine::Routine ScaleRoutine();
  bool internalTweenInProgress = false;
  engine::Vec3 tweenTargetScale{1, 1, 1}, tweenStartingScale{1, 1, 1};
  float tweenTimeElapsed = 0;
  bool down_ = false;
};
