/*
 * Reads a position, scale, colour or clip setting, changes the chosen components and hands the
 * whole value back to the transform, panel or sprite. The brace-list setters go through
 * Vector3X::Set, and the list-driven blends take each alpha through At. Nothing is remembered
 * between calls, so a result depends on the arguments and the current state of the object passed
 * in.
 */
#include "src/ui/widgets/ui_util.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/copy.h"
#include "engine/core/log.h"
#include "src/core/vedere_extensions.h"

namespace UI::Util {

ClippingInfo::ClippingInfo(const engine::ui::Panel& panel)
    : LocalPosition(panel.transform().localPosition()),
      ClipOffset(panel.clipOffset()),
      BaseClipRegion(panel.baseClipRegion()) {}

void ClippingInfo::Set(engine::ui::Panel& panel) const {
  panel.transform().SetLocalPosition(LocalPosition);
  panel.SetClipOffset(ClipOffset);
  panel.SetBaseClipRegion(BaseClipRegion);
}

namespace {
// An alpha list may be shorter than the value it drives: with {0.5, 1}, index 2 gives 0, so a
// blended z stays at its from value.
float At(const std::vector<float>& t, std::size_t i) { return i < t.size() ? t[i] : 0.0f; }
}  // namespace

void Vector3X::Set(engine::Vec3& v, std::initializer_list<float> coords) {
  // The count is checked before any write, so a throw leaves v as it was. Components beyond the
  // list are kept: {5, 7} on (1, 2, 3) gives (5, 7, 3), and an empty list changes nothing.
  if (coords.size() > 3) throw std::invalid_argument("Vector3X.Set: a vector has only three dimensions");
  float* out[] = {&v.x, &v.y, &v.z};
  std::size_t i = 0;
  for (float c : coords) *out[i++] = c;
}

void Vector3X::Copy(engine::Vec3& dest, engine::Vec3 src, bool includeZ) {
  dest.x = src.x;
  dest.y = src.y;
  if (includeZ) dest.z = src.z;
}

// From 10 to 20, alpha 0.25 gives 5 + 7.5 = 12.5, and alpha 1.5 overshoots to 30 - 5 = 25.
float Vector3X::Lerp(float begin, float end, float alpha) { return end * alpha + (1 - alpha) * begin; }

engine::Vec3 Vector3X::Lerp(engine::Vec3 from, engine::Vec3 to, const std::vector<float>& t) {
  return {Lerp(from.x, to.x, At(t, 0)), Lerp(from.y, to.y, At(t, 1)), Lerp(from.z, to.z, At(t, 2))};
}

engine::Vec2 Vector2X::Lerp(engine::Vec2 from, engine::Vec2 to, const std::vector<float>& t) {
  return {Vector3X::Lerp(from.x, to.x, At(t, 0)), Vector3X::Lerp(from.y, to.y, At(t, 1))};
}

engine::Color ColorX::Lerp(engine::Color from, engine::Color to, const std::vector<float>& t) {
  auto ch = [&](float a, float b, std::size_t i) {
    // Without the clamp an overshooting alpha would leave the range between the two colours: 0.2
    // to 0.8 at 1.2 would give 0.92 instead of 0.8.
    const float k = std::clamp(At(t, i), 0.0f, 1.0f);
    return a + (b - a) * k;
  };
  return {ch(from.r, to.r, 0), ch(from.g, to.g, 1), ch(from.b, to.b, 2), ch(from.a, to.a, 3)};
}

void TransformX::SetLocalPosition(engine::Transform& xform, std::initializer_list<float> coords) {
  // Starts from the current position so that coordinates missing from the list survive the write.
  engine::Vec3 p = xform.localPosition();
  Vector3X::Set(p, coords);
  xform.SetLocalPosition(p);
}

void TransformX::SetLocalScale(engine::Transform& xform, std::initializer_list<float> coords) {
  engine::Vec3 s = xform.localScale();
  Vector3X::Set(s, coords);
  xform.SetLocalScale(s);
}

void TransformX::SetLocalX(engine::Transform& xform, float value) { VedereExtensions::SetLocalPositionX(xform, value); }
void TransformX::SetLocalY(engine::Transform& xform, float value) { VedereExtensions::SetLocalPositionY(xform, value); }
void TransformX::SetLocalZ(engine::Transform& xform, float value) { VedereExtensions::SetLocalPositionZ(xform, value); }
// The delta is relative to the current local position, so repeated calls are meant to add up.
void TransformX::AdjustLocalX(engine::Transform& xform, float delta) { SetLocalX(xform, xform.localPosition().x + delta); }
void TransformX::AdjustLocalY(engine::Transform& xform, float delta) { SetLocalY(xform, xform.localPosition().y + delta); }
void TransformX::AdjustLocalZ(engine::Transform& xform, float delta) { SetLocalZ(xform, xform.localPosition().z + delta); }

void TransformX::SetLocalPosition(engine::Transform& xform, engine::Vec3 position, bool includeZ) {
  // position is the function's own copy, so filling in the current z does not touch the caller's
  // vector.
  if (!includeZ) position.z = xform.localPosition().z;
  xform.SetLocalPosition(position);
}

void TransformX::SetPosition(engine::Transform& xform, engine::Vec3 position, bool includeZ) {
  // Keeps the world z here, not the local one, because the write below is in world space.
  if (!includeZ) position.z = xform.position().z;
  xform.SetPosition(position);
}

void TransformX::Flip(engine::Transform& xform, bool isHorizontal) {
  engine::Vec3 s = xform.localScale();
  // Only the sign changes, so the size is kept and a second flip on the same axis undoes the
  // first: x 2 becomes -2, then 2.
  if (isHorizontal) s.x = -s.x;
  else s.y = -s.y;
  xform.SetLocalScale(s);
}

void TransformX::Reset(engine::Transform& xform) {
  xform.SetLocalPosition({0, 0, 0});
  xform.SetLocalScale({1, 1, 1});
  xform.SetLocalRotation(engine::Quat{});
}

void TransformX::CopyFrom(engine::Transform& xform, const engine::Transform& rhs) {
  // Local values are copied and the parent stays, so under different parents the two can still end
  // up at different world places.
  xform.SetLocalPosition(rhs.localPosition());
  xform.SetLocalScale(rhs.localScale());
  xform.SetLocalRotation(rhs.localRotation());
}

engine::Object* GameObjectX::Clone(const engine::Object& obj) {
  // A root object has no parent transform; the copy call then gets a null parent.
  engine::Transform* parent = obj.transform().parent();
  auto copy = engine::assets::CopyObject(obj, parent ? &parent->object() : nullptr);
  if (!copy) {
    engine::Log::Error("Clone: " + copy.error());
    return nullptr;
  }
  return *copy;
}

std::string GameObjectX::GetPath(const engine::Object& obj) {
  std::string path = obj.name();
  // Walks up and prepends: "Icon" becomes "Tab/Icon", then "Root/Tab/Icon". A root object yields
  // its bare name without a slash.
  for (const engine::Object* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

bool SpriteX::SetSprite(engine::ui::Sprite* sprite, const std::string& spriteName) {
  if (!sprite || spriteName.empty()) return false;
  sprite->SetSpriteName(spriteName);
  // Comes after the name, since the size is taken from the sprite now shown.
  sprite->MakePixelPerfect();
  return true;
}

}  // namespace UI::Util
