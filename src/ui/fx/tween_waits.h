// Routines that wait for tweens. A wait ends at the first frame check after its tween reported
// finished, or once the tween is disabled or gone (a zero-length path, an icon destroyed), or at
// once without a tween, so no waiting routine can stall behind a tween that will never finish.
#pragma once

#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/tween.h"

namespace TweenWaits {

engine::Routine WaitForTweenEnd(engine::ui::Tween* tween);
// Ends when every present tween has finished or stopped; absent entries are ignored and a
// sequence with no present tween ends at once.
engine::Routine WaitForMultiTweensEnd(std::vector<engine::ui::Tween*> tweens);

}  // namespace TweenWaits
