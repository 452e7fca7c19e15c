// Sprite widgets that draw a packed sprite by its tight mesh (the polygon outline the packer
// stores: vertices in world units around the sprite's pivot, texture coordinates, triangles)
// instead of a full rectangle. Each triangle (a, b, c) is written as the degenerate quad a, a, b, c
// into the position, texture-coordinate and colour buffers the toolkit draws from.
// UI2DSpriteTight fits the mesh to the widget's size, pivot, flip and gradient; UI2DTightSprite
// draws it at the sprite's own pixel size times pixelSize.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

struct TightSpriteData {
  std::string name;
  std::string texture;  // the main texture; empty when there is none
  float rectWidth = 0, rectHeight = 0;  // the sprite's rectangle, pixels
  float textureRectX = 0, textureRectY = 0, textureRectWidth = 0, textureRectHeight = 0;
  float pixelsPerUnit = 100;
  std::vector<engine::Vec2> vertices;  // world units around the pivot (expected at the centre)
  std::vector<engine::Vec2> uv;
  std::vector<int> triangles;
};
using TightSpritePtr = std::shared_ptr<const TightSpriteData>;

// A material by name and the shader it uses.
struct TightMaterial {
  std::string name;
  std::string shader;
  bool operator==(const TightMaterial&) const = default;
};

struct TightFillBuffers {
  std::vector<engine::Vec3> verts;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> cols;
};
using TightPostFill = std::function<void(engine::ui::Widget&, int count, TightFillBuffers&)>;

class UI2DSpriteTight : public engine::ui::Widget {
 public:
  TightSpritePtr sprite2D;
  engine::ui::Sprite::Flip flip = engine::ui::Sprite::Flip::Nothing;
  bool applyGradient = false;
  engine::Color gradientTop = engine::Color::White(), gradientBottom{0.7f, 0.7f, 0.7f, 1};
  bool baseFixedAspect = false;  // the base widget's own setting
  std::optional<bool> fixedAspect;  // read once, at the first fill
  TightPostFill onPostFill;

  // Always simple: the tight mesh is drawn whatever type is asked for.
  engine::ui::Sprite::Type type() const { return engine::ui::Sprite::Type::Simple; }
  void SetType(engine::ui::Sprite::Type) {}
  engine::Vec2 FlipScalar() const;
  bool FixedAspect();
  void OnFill(TightFillBuffers& out);

  std::string_view TypeName() const override { return "UI2DSpriteTight"; }
};

class UI2DTightSprite : public engine::ui::Widget {
 public:
  engine::ui::Sprite::Type type = engine::ui::Sprite::Type::Simple;
  engine::ui::Sprite::Flip flip = engine::ui::Sprite::Flip::Nothing;
  TightSpritePtr nextSprite;  // taken at the next update
  TightPostFill onPostFill;

  const TightSpritePtr& sprite2D() const { return mSprite; }
  void SetSprite2D(TightSpritePtr s);
  const std::optional<TightMaterial>& material() const { return mMat; }
  void SetMaterial(std::optional<TightMaterial> m);
  // The material's shader when there is a material, else the stored one, else the default.
  std::string shader() const;
  void SetShader(const std::string& s);
  std::string mainTexture() const { return mSprite ? mSprite->texture : std::string(); }
  bool premultipliedAlpha();
  bool fixedAspect() const { return mFixedAspect; }
  void SetFixedAspect(bool f);
  engine::ui::Vec4 border() const { return mBorder; }
  void SetBorder(engine::ui::Vec4 b);
  float pixelSize() const { return mPixelSize; }
  void SetPixelSize(float p) { mPixelSize = p; }
  // (x0, y0, x1, y1) of the drawn rectangle, reported to the toolkit; the tight fill ignores it.
  engine::ui::Vec4 tightDrawingDimensions() const;
  engine::ui::Vec4 drawRegion() const { return mDrawRegion; }
  void MakePixelPerfect() override;
  void OnFill(TightFillBuffers& out);

  void Update() override;
  std::string_view TypeName() const override { return "UI2DTightSprite"; }

 private:
  TightSpritePtr mSprite;
  std::optional<TightMaterial> mMat;
  std::string mShader;
  engine::ui::Vec4 mBorder{};
  bool mFixedAspect = false;
  float mPixelSize = 1;
  int mPMA = -1;
  engine::ui::Vec4 mDrawRegion{0, 0, 1, 1};
};
