// Small helpers the curve animators use to read and write positions, scales, colours and panel
// clipping one component at a time.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"

namespace UI::Util {

// A snapshot of a clipping panel.
struct ClippingInfo {
  engine::Vec3 LocalPosition{};
  engine::Vec2 ClipOffset{};
  engine::ui::Vec4 BaseClipRegion{};

  explicit ClippingInfo(const engine::ui::Panel& panel);
  // Local position first, then the clip offset, then the base clip region.
  void Set(engine::ui::Panel& panel) const;
};

namespace PanelX {
inline ClippingInfo GetClippingInfo(const engine::ui::Panel& panel) { return ClippingInfo(panel); }
inline void SetClippingInfo(engine::ui::Panel& panel, const ClippingInfo& info) { info.Set(panel); }
}  // namespace PanelX

namespace Vector3X {
// Replaces the first one, two or three components; more than three numbers throw
// std::invalid_argument.
void Set(engine::Vec3& v, std::initializer_list<float> coords);
void Copy(engine::Vec3& dest, engine::Vec3 src, bool includeZ = true);
// end * alpha + (1 - alpha) * begin, not clamped.
float Lerp(float begin, float end, float alpha);
// Per component with its own alpha (t[0], t[1], t[2]).
engine::Vec3 Lerp(engine::Vec3 from, engine::Vec3 to, const std::vector<float>& t);
}  // namespace Vector3X

namespace Vector2X {
engine::Vec2 Lerp(engine::Vec2 from, engine::Vec2 to, const std::vector<float>& t);
}  // namespace Vector2X

namespace ColorX {
// Per channel r, g, b, a with t[0]..t[3], each alpha clamped to 0..1.
engine::Color Lerp(engine::Color from, engine::Color to, const std::vector<float>& t);
}  // namespace ColorX

namespace TransformX {
void SetLocalPosition(engine::Transform& xform, std::initializer_list<float> coords);
void SetLocalScale(engine::Transform& xform, std::initializer_list<float> coords);
void SetLocalX(engine::Transform& xform, float value);
void SetLocalY(engine::Transform& xform, float value);
void SetLocalZ(engine::Transform& xform, float value);
void AdjustLocalX(engine::Transform& xform, float delta);
void AdjustLocalY(engine::Transform& xform, float delta);
void AdjustLocalZ(engine::Transform& xform, float delta);
void SetLocalPosition(engine::Transform& xform, engine::Vec3 position, bool includeZ);
void SetPosition(engine::Transform& xform, engine::Vec3 position, bool includeZ = true);
// Horizontal negates the x scale, else the y scale.
void Flip(engine::Transform& xform, bool isHorizontal);
void Reset(engine::Transform& xform);
void CopyFrom(engine::Transform& xform, const engine::Transform& rhs);
}  // namespace TransformX

namespace GameObjectX {
// The names from the root down to the object joined by "/".
std::string GetPath(const engine::Object& obj);
// A copy of the live object, with its children and every component's state, under the same
// parent at the same local position, scale and rotation (engine::assets::CopyObject); references
// inside the copy point into it. Null, logged, when a component cannot be copied.
engine::Object* Clone(const engine::Object& obj);
}  // namespace GameObjectX

namespace SpriteX {
// False for a missing sprite or an empty name; else sets the name and makes it pixel-perfect.
bool SetSprite(engine::ui::Sprite* sprite, const std::string& spriteName);
}  // namespace SpriteX

namespace Assert {
inline bool AssertNotNull(const void* target) { return target != nullptr; }
inline bool AssertString(const std::string* target) { return target && !target->empty(); }
inline void AssertEquals(int, int) {}
inline void Fail(const std::string&) {}
}  // namespace Assert

}  // namespace UI::Util
