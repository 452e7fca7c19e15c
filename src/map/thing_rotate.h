// How a thing on the map shows its orientation: its art faces West as drawn, and every other
// orientation is the horizontal mirror image (with the footprint swap of a turned thing this
// gives the two facings every thing has).
#pragma once

#include "engine/core/object.h"

class ThingRotate : public engine::Component {
 public:
  // Local scale (1, 1, 1) for West (3), (-1, 1, 1) for every other value.
  void Rotate(int orient);
  static bool IsMirrored(int orient) { return orient != 3; }
  std::string_view TypeName() const override { return "ThingRotate"; }
};

struct ThingRotateWrap {
  // Nothing without an object.
  static void Rotate(engine::Object* object, int orient);
  // The object's ThingRotate, added when absent; null without an object.
  static ThingRotate* MyThingRoate(engine::Object* object);
};
