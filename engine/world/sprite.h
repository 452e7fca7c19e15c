// A world-space sprite from a sprite collection: the sprite shown (by name or id), colour,
// grey, flips, sorting order, trimmed and untrimmed bounds, the sliced size, and the
// selection outline. The name "PlaceHolder" hides the sprite's object instead.
#pragma once

#include <array>
#include <string>

#include "engine/world/renderer.h"
#include "engine/world/sprite_collection.h"

namespace engine::world {

class Sprite : public Renderer {
 public:
  static constexpr const char* kPlaceHolder = "PlaceHolder";

  const CollectionPtr& collection() const { return collection_; }
  // Keeps the sprite id (which may name another picture, or none, in the new collection).
  void SetCollection(CollectionPtr c);
  Color color = Color::White();

  // False (and the sprite unchanged) for a name or id the collection lacks; "PlaceHolder"
  // deactivates the object and returns false.
  bool SetSprite(const std::string& name);
  bool SetSprite(int spriteId);
  bool SetSprite(CollectionPtr c, const std::string& name);
  int spriteId() const { return spriteId_; }
  const SpriteDef* CurrentSpriteDef() const;
  std::string CurrentSprite() const;

  bool grey() const { return grey_; }
  void SetGrey(bool g) { grey_ = g; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlipX(bool f);
  void SetFlipY(bool f);
  // Sliced sprites: the size in pixels the borders stretch to; (0, 0) uses the sprite's own.
  Vec2 dimensions() const { return dimensions_; }
  void SetDimensions(Vec2 d);
  // Scales the object so one sprite pixel covers one screen pixel of the map camera.
  void MakePixelPerfect();
  // Rebuilds the mesh after changes made behind the sprite's back.
  void Build() { ++buildCount_; }
  int buildCount() const { return buildCount_; }

  // Local bounds in world units (flips applied, object scale not).
  Bounds GetUntrimmedBounds() const;
  Bounds GetTrimmedBounds() const;
  // Size in pixels including transparent borders, and without them.
  Vec2 GetUntrimmedPixelsDimensions() const;
  Vec2 GetPixelsDimensions() const;
  // The trimmed rectangle through the transform, as world bounds.
  Bounds bounds() const override;

  bool outline() const { return outline_; }
  void ShowOutline(bool on) { outline_ = on; }
  // The trimmed rectangle's corners in world space (counter-clockwise): a hit area.
  std::array<Vec2, 4> OutlineVertices() const;

  std::string_view TypeName() const override { return "Sprite"; }
  std::string Describe() const override;

 private:
  Bounds Local(bool trimmed) const;
  CollectionPtr collection_;
  Vec2 dimensions_{};
  int spriteId_ = -1;
  bool grey_ = false, flipX_ = false, flipY_ = false, outline_ = false;
  int buildCount_ = 0;
};

}  // namespace engine::world
