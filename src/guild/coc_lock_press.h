// The locked guild buildings press together. A press or release of the hall or the big-order
// board while it is locked broadcasts "cocevent_speciallockbuildingbuttondown" or "...up"; the
// other guild buildings play their press tween along, without broadcasting again.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "src/guild/coc_view_util.h"

class COCLockPress {
 public:
  // Sets the press tween's callbacks on the thing's object: each broadcasts its event while
  // `locked()` says the building is not unlocked. Nothing without a press tween.
  static void Hook(engine::Object& thing, std::function<bool()> locked);
  // Clears the callbacks.
  static void Unhook(engine::Object& thing);
  // Listens to both events for the thing: its tween plays along with the others' presses.
  static void Follow(engine::Object& thing, COCListeners& listeners);
  // Plays the press (down) or the release of the thing's tween without its callbacks; nothing
  // for the building whose press is being broadcast.
  static void PlayAlong(engine::Object& thing, bool down);
};
