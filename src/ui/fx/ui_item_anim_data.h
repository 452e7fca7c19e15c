// The animation request every player-data change notice carries: whether and how the change is
// shown by a flight or a consume effect.
#pragma once

#include "engine/core/math.h"

struct UIItemAnimData {
  bool hasAnim = false;
  bool hideCount = false;  // a consume effect shows no count
  int itemDefId = -1;      // -1 where the notice's own type says it
  int itemCount = 0;       // negative for a spending
  engine::Vec3 startPos{};  // screen pixels; z is ignored

  // Leaves hideCount as it is.
  void Init(bool anim, int defId, int count, engine::Vec3 pos) {
    hasAnim = anim, itemDefId = defId, itemCount = count, startPos = pos;
  }
};
