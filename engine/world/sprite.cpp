/*
 * Keeps a sprite as a collection plus an id and derives its name, sizes and bounds from them on
 * demand. Setters that affect the bounds mark them stale through BoundsChanged. The box is
 * computed in local units by Local, and OutlineVertices carries its corners into world space for
 * bounds().
 */
#include "engine/world/sprite.h"

#include <cstdio>

#include "engine/world/map_camera.h"

namespace engine::world {

bool Sprite::SetSprite(const std::string& name) {
  if (name == kPlaceHolder) {
    object().SetActive(false);
    return false;
  }
  int id = collection_ ? collection_->GetSpriteIdByName(name) : -1;
  return id >= 0 && SetSprite(id);
}

bool Sprite::SetSprite(int id) {
  // Checked before anything is assigned, so a bad id changes nothing. A repeat of the current id
  // still marks the bounds stale and rebuilds.
  if (!collection_ || !collection_->Get(id)) return false;
  spriteId_ = id;
  BoundsChanged();
  Build();
  return true;
}

void Sprite::SetCollection(CollectionPtr c) {
  collection_ = std::move(c);
  BoundsChanged();
}

void Sprite::SetFlipX(bool f) { SetBoundsField(flipX_, f); }

void Sprite::SetFlipY(bool f) { SetBoundsField(flipY_, f); }

void Sprite::SetDimensions(Vec2 d) { SetBoundsField(dimensions_, d); }

bool Sprite::SetSprite(CollectionPtr c, const std::string& name) {
  // Tested before the collection, so the placeholder hides the object even when c is null, and the
  // current collection stays.
  if (name == kPlaceHolder) return SetSprite(name);
  // The name is looked up before the swap, so a failure keeps both the old collection and the old
  // sprite.
  if (!c || c->GetSpriteIdByName(name) < 0) return false;
  SetCollection(std::move(c));
  return SetSprite(name);
}

const SpriteDef* Sprite::CurrentSpriteDef() const { return collection_ ? collection_->Get(spriteId_) : nullptr; }

std::string Sprite::CurrentSprite() const {
  const SpriteDef* d = CurrentSpriteDef();
  return d ? d->name : std::string();
}

Bounds Sprite::Local(bool trimmed) const {
  const SpriteDef* d = CurrentSpriteDef();
  if (!d) return {};
  // A copy, because the definition belongs to the collection and other sprites may show it.
  SpriteDef sized = *d;
  if (dimensions_.x > 0 && dimensions_.y > 0) {
    // A sliced sprite stretches to its dimensions; nothing of it is trimmed.
    sized.width = sized.trimWidth = dimensions_.x;
    sized.height = sized.trimHeight = dimensions_.y;
    sized.trimX = sized.trimY = 0;
  }
  Bounds b = trimmed ? collection_->TrimmedBounds(sized) : collection_->UntrimmedBounds(sized);
  // Mirrors about the local origin, which is the pivot: a centre at x 0.3 moves to -0.3 and the
  // size stays the same.
  if (flipX_) b.center.x = -b.center.x;
  if (flipY_) b.center.y = -b.center.y;
  return b;
}

Bounds Sprite::GetUntrimmedBounds() const { return Local(false); }
Bounds Sprite::GetTrimmedBounds() const { return Local(true); }

Vec2 Sprite::GetUntrimmedPixelsDimensions() const {
  if (!collection_) return {};
  // Dividing by the units per pixel undoes the scaling the collection applied, giving pixels
  // again.
  return GetUntrimmedBounds().size().xy() / collection_->unitsPerPixel();
}

Vec2 Sprite::GetPixelsDimensions() const {
  if (!collection_) return {};
  return GetTrimmedBounds().size().xy() / collection_->unitsPerPixel();
}

std::array<Vec2, 4> Sprite::OutlineVertices() const {
  Bounds b = GetTrimmedBounds();
  Vec3 mn = b.min(), mx = b.max();
  const Vec3 local[4] = {mn, {mx.x, mn.y, 0}, {mx.x, mx.y, 0}, {mn.x, mx.y, 0}};
  std::array<Vec2, 4> out;
  const Mat4 m = transform().localToWorld();
  for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint(local[i]).xy();
  return out;
}

Bounds Sprite::bounds() const {
  auto v = OutlineVertices();
  float z = transform().position().z;
  // Starts as a point on the first corner so the world origin is not drawn into the box. All four
  // corners are added because a rotation can make any of them the extreme one.
  Bounds b{{v[0].x, v[0].y, z}, {}};
  for (Vec2 p : v) b.Encapsulate(Vec3(p.x, p.y, z));
  return b;
}

void Sprite::MakePixelPerfect() {
  MapCamera* cam = MapCamera::main();
  if (!cam || !collection_) return;
  // With 0.01 world units per screen pixel and 0.005 per sprite pixel the scale is 2. It is set as
  // the local scale, so a parent's scale still multiplies it.
  float s = cam->worldUnitsPerPixel() / collection_->unitsPerPixel();
  transform().SetLocalScale({s, s, transform().localScale().z});
}

std::string Sprite::Describe() const {
  std::string s = "sprite " + (collection_ ? collection_->name + "/" : std::string()) + CurrentSprite();
  char buf[48];
  std::snprintf(buf, sizeof buf, " order=%d", sortingOrder);
  s += buf;
  if (grey_) s += " grey";
  if (outline_) s += " outline";
  return s;
}

}  // namespace engine::world
