// Transform shortcuts and text-to-number conversions of the framework.
#pragma once

#include <string_view>

#include "engine/core/object.h"

class VedereExtensions {
 public:
  // Replace one coordinate of the world position.
  static void SetPositionX(engine::Transform& t, float newX);
  static void SetPositionY(engine::Transform& t, float newY);
  static void SetPositionZ(engine::Transform& t, float newZ);
  // The same on the position relative to the parent.
  static void SetLocalPositionX(engine::Transform& t, float newX);
  static void SetLocalPositionY(engine::Transform& t, float newY);
  static void SetLocalPositionZ(engine::Transform& t, float newZ);
  static void SetLocalScale(engine::Transform& t, engine::Vec3 newScale) { t.SetLocalScale(newScale); }

  // 0 for the empty text; otherwise a decimal integer. An invalid text throws
  // std::invalid_argument, a value out of range std::overflow_error.
  static int ToInt32(std::string_view val);
  // 0 for the empty text; otherwise a number (errors as ToInt32).
  static float ToFloat(std::string_view val);
};
