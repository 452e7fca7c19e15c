/*
 * Gives the world sprite renderer its bounds and flips, and lets a second component drive it by
 * name. A name is looked up in SpriteCollections, and Show then stores the index and passes
 * material and sprite on. Without a renderer these calls change nothing.
 */
#include "engine/world/mixed_sprite.h"

#include <cstdio>
#include <utility>

namespace engine::world {

void SpriteRenderer::SetSprite(PackedSprite&& p) {
  sprite_ = std::move(p);
  BoundsChanged();
}

void SpriteRenderer::SetFlipX(bool f) { SetBoundsField(flipX_, f); }

void SpriteRenderer::SetFlipY(bool f) { SetBoundsField(flipY_, f); }

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Renderer::bounds();
  Bounds local = sprite_.collection->TrimmedBounds(*sprite_.sprite);
  // A flip mirrors about the local origin and leaves the size alone: a span of -0.5 to 1.5 (centre
  // 0.5) becomes -1.5 to 0.5.
  if (flipX_) local.center.x = -local.center.x;
  if (flipY_) local.center.y = -local.center.y;
  Vec3 mn = local.min(), mx = local.max();
  const Mat4 m = transform().localToWorld();
  // Four corners are needed under rotation: two opposite corners of a square turned 45 degrees
  // would give a box of no width.
  Bounds b{m.MultiplyPoint(mn), {}};
  b.Encapsulate(m.MultiplyPoint({mx.x, mn.y, 0}));
  b.Encapsulate(m.MultiplyPoint(mx));
  b.Encapsulate(m.MultiplyPoint({mn.x, mx.y, 0}));
  return b;
}

std::string SpriteRenderer::Describe() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, " order=%d", sortingOrder);
  return "sprite " + (sprite_ ? sprite_.sprite->name : std::string("(none)")) + buf;
}

void MixedSprite::Awake() {
  if (!SRenderer) SRenderer = GetComponent<SpriteRenderer>();
}

SpriteRenderer* MixedSprite::OwnRenderer() const { return GetComponent<SpriteRenderer>(); }

void MixedSprite::SetSprite(const std::string& spriteName) {
  if (spriteName == "PlaceHolder") {
    object().SetActive(false);
    return;
  }
  SpriteRenderer* r = Renderer();
  // Returning here, as for PlaceHolder above, leaves SpriteIndex at its earlier value.
  if (!r) return;
  Show(*r, SpriteCollections::FindPacked(spriteName));
}

void MixedSprite::SetGray(bool isGray) {
  // Red 0 means grey, and only the alpha of defaultColor is used.
  if (SpriteRenderer* r = Renderer()) r->color = {isGray ? 0.f : 1.f, 1, 1, defaultColor.a};
}

void MixedSprite::ShowOutline(bool canShow) {
  if (SpriteRenderer* r = Renderer()) r->color = {1, canShow ? 0.f : 1.f, 1, defaultColor.a};
}

std::string MixedSprite::CurrentSprite() const {
  SpriteRenderer* r = Renderer();
  return r && r->sprite() ? r->sprite().sprite->name : std::string();
}

bool MixedSprite::FlipX() const { SpriteRenderer* r = Renderer(); return r && r->flipX(); }
bool MixedSprite::FlipY() const { SpriteRenderer* r = Renderer(); return r && r->flipY(); }
void MixedSprite::SetFlipX(bool f) { if (SpriteRenderer* r = Renderer()) r->SetFlipX(f); }
void MixedSprite::SetFlipY(bool f) { if (SpriteRenderer* r = Renderer()) r->SetFlipY(f); }

}  // namespace engine::world
