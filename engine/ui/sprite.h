// A sprite widget: a named sprite of an atlas drawn simple, sliced, tiled or filled.
// The grey look is a red channel of 0 in the colour (the shader draws grey from it).
#pragma once

#include <string>

#include "engine/ui/atlas.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Sprite : public Widget {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  enum class Flip { Nothing, Horizontally, Vertically, Both };

  const std::string& atlasName() const { return atlasName_; }
  void SetAtlas(const std::string& atlasName);
  Atlas* atlas() const { return Atlas::Find(atlasName_); }
  const std::string& spriteName() const { return spriteName_; }
  void SetSpriteName(const std::string& name);
  // The sprite's data in its atlas, or none when the atlas or the name is missing.
  const SpriteData* GetAtlasSprite() const;

  Type type = Type::Simple;
  FillDirection fillDirection = FillDirection::Radial360;
  bool invert = false;
  Flip flip = Flip::Nothing;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);

  bool isGrey() const { return color().r == 0; }
  // Grey sets the red channel to 0; normal sets it back to 1.
  void SetGrey(bool grey);

  // Simple and filled sprites take the sprite's source size; sliced and tiled keep their size.
  void MakePixelPerfect() override;

  std::string_view TypeName() const override { return "Sprite"; }
  std::string Describe() const override;

 private:
  std::string atlasName_;
  std::string spriteName_;
  float fillAmount_ = 1;
};

}  // namespace engine::ui
