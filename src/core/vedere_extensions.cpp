/*
 * Changes single coordinates of a transform and turns text into numbers. The setters read the
 * whole position, replace one coordinate and write it back, so the other two keep their values.
 * The conversions try the engine's parser first and look closer at the text only on failure, to
 * choose which exception to throw.
 */
#include "src/core/vedere_extensions.h"

#include <stdexcept>
#include <string>

#include "engine/core/semantics.h"

void VedereExtensions::SetPositionX(engine::Transform& t, float newX) {
  engine::Vec3 p = t.position();
  p.x = newX;
  t.SetPosition(p);
}
void VedereExtensions::SetPositionY(engine::Transform& t, float newY) {
  engine::Vec3 p = t.position();
  p.y = newY;
  t.SetPosition(p);
}
void VedereExtensions::SetPositionZ(engine::Transform& t, float newZ) {
  engine::Vec3 p = t.position();
  p.z = newZ;
  t.SetPosition(p);
}
void VedereExtensions::SetLocalPositionX(engine::Transform& t, float newX) {
  engine::Vec3 p = t.localPosition();
  p.x = newX;
  t.SetLocalPosition(p);
}
void VedereExtensions::SetLocalPositionY(engine::Transform& t, float newY) {
  engine::Vec3 p = t.localPosition();
  p.y = newY;
  t.SetLocalPosition(p);
}
void VedereExtensions::SetLocalPositionZ(engine::Transform& t, float newZ) {
  engine::Vec3 p = t.localPosition();
  p.z = newZ;
  t.SetLocalPosition(p);
}

namespace {
// White space, an optional sign and digits: what int.Parse would call an overflow when too large.
bool IntegerShaped(std::string_view s) {
  const char* ws = " \t\n\v\f\r";
  std::size_t b = s.find_first_not_of(ws), e = s.find_last_not_of(ws);
  if (b == std::string_view::npos) return false;
  s = s.substr(b, e - b + 1);
  if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}
}  // namespace

int VedereExtensions::ToInt32(std::string_view val) {
  if (val.empty()) return 0;
  std::int32_t v = 0;
  if (engine::TryParseInt(val, v)) return v;
  // The parse has already failed, so well-formed digits such as "3000000000" can only be out of
  // range; "12a" falls through to the format error.
  if (IntegerShaped(val)) throw std::overflow_error("Value was either too large or too small for an Int32: " + std::string(val));
  throw std::invalid_argument("Input string was not in a correct format: " + std::string(val));
}

float VedereExtensions::ToFloat(std::string_view val) {
  if (val.empty()) return 0;
  float f = 0;
  if (engine::TryParseFloat(val, f)) return f;
  double d = 0;
  // A text that reads as a double but not as a float is reported as out of range, anything else as
  // malformed.
  if (engine::TryParseDouble(val, d)) throw std::overflow_error("Value was either too large or too small for a Single: " + std::string(val));
  throw std::invalid_argument("Input string was not in a correct format: " + std::string(val));
}
