// The engine's plain sprite renderer, and the mixed sprite that shows a packed sprite on it
// by name, with grey and outline switches (each sets the whole colour: the latest wins).
#pragma once

#include <string>
#include <utility>

#include "engine/world/renderer.h"
#include "engine/world/sprite_collection.h"

namespace engine::world {

// A sprite switched within its collection keeps its material's name: comparing it costs less than
// copying it again.
inline void CopyIfDiffers(std::string& to, const std::string& from) {
  if (to != from) to = from;
}

class SpriteRenderer : public Renderer {
 public:
  std::string material;
  Color color = Color::White();

  const PackedSprite& sprite() const { return sprite_; }
  // A copy keeps the renderer's own collection count and material buffer where they do not
  // change (a sprite switched among a few of one collection, each stage change of a crop), and
  // copies the material's name only where it differs.
  void SetSprite(const PackedSprite& p) {
    sprite_.collection = p.collection;
    sprite_.sprite = p.sprite;
    CopyIfDiffers(sprite_.material, p.material);
    sprite_.index = p.index;
    BoundsChanged();
  }
  void SetSprite(PackedSprite&& p);
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlipX(bool f);
  void SetFlipY(bool f);

  Bounds bounds() const override;
  std::string_view TypeName() const override { return "SpriteRenderer"; }
  std::string Describe() const override;

 private:
  PackedSprite sprite_;
  bool flipX_ = false, flipY_ = false;
};

class MixedSprite : public Component {
 public:
  Ref<SpriteRenderer> SRenderer;  // the renderer on the same object when not set
  Color defaultColor = Color::White();

  // "PlaceHolder" deactivates the object (a later name does not bring it back). A name not
  // found clears the sprite and sets SpriteIndex to -1.
  void SetSprite(const std::string& spriteName);
  // The same for a sprite already found by name (SpriteCollections::FindPacked), for a caller that
  // switches among a few sprites and keeps their answers while SpriteCollections::Version stays.
  void SetSprite(const PackedSprite& sprite) {
    if (SpriteRenderer* r = Renderer()) Show(*r, sprite);
  }
  void SetGray(bool isGray);
  void ShowOutline(bool canShow);
  int GetSpriteIdByName(const std::string& n) const { return SpriteCollections::GetSpriteIdByName(n); }
  std::string CurrentSprite() const;
  int SpriteIndex() const { return spriteIndex_; }
  bool FlipX() const;
  bool FlipY() const;
  void SetFlipX(bool f);
  void SetFlipY(bool f);

  void Awake() override;
  std::string_view TypeName() const override { return "MixedSprite"; }

 private:
  // Inline, as the packed SetSprite: a caller switching many sprites a frame (the crops' stage
  // changes) pays no calls on the way to the renderer.
  SpriteRenderer* Renderer() const {
    if (SpriteRenderer* r = SRenderer.get()) [[likely]]
      return r;
    return OwnRenderer();
  }
  SpriteRenderer* OwnRenderer() const;
  // The sprite's index, and the renderer's material and sprite (copied, or moved from a look-up).
  template <class P>
  void Show(SpriteRenderer& r, P&& sprite) {
    spriteIndex_ = sprite.index;
    CopyIfDiffers(r.material, sprite.material);
    r.SetSprite(std::forward<P>(sprite));
  }
  int spriteIndex_ = -1;
};

}  // namespace engine::world
