/*
 * Holds a sprite's atlas and sprite names, fill and grey state, marking the widget changed when a
 * setter really alters a name or the fill.
 */
#include "engine/ui/sprite.h"

namespace engine::ui {

void Sprite::SetAtlas(const std::string& atlasName) {
  if (atlasName == atlasName_) return;
  atlasName_ = atlasName;
  MarkAsChanged();
}

void Sprite::SetSpriteName(const std::string& name) {
  if (name == spriteName_) return;
  spriteName_ = name;
  MarkAsChanged();
}

const SpriteData* Sprite::GetAtlasSprite() const {
  Atlas* a = atlas();
  return a ? a->GetSprite(spriteName_) : nullptr;
}

void Sprite::SetFillAmount(float f) {
  // Clamped before the comparison, so setting 1.5 on a full sprite changes nothing.
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  if (f == fillAmount_) return;
  fillAmount_ = f;
  MarkAsChanged();
}

void Sprite::SetGrey(bool grey) {
  Color c = color();
  // Green, blue and alpha are kept, but an earlier red value is not restored.
  c.r = grey ? 0.0f : 1.0f;
  SetColor(c);
}

void Sprite::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  if (type == Type::Sliced || type == Type::Tiled) return;
  const SpriteData* sd = GetAtlasSprite();
  if (!sd) return;
  SetDimensions(sd->sourceWidth(), sd->sourceHeight());
}

std::string Sprite::Describe() const {
  std::string out = "sprite " + (spriteName_.empty() ? std::string("-") : spriteName_);
  if (isGrey()) out += " grey";
  if (type == Type::Filled && fillAmount_ < 1) {
    // Rounds to the nearest percent: 0.375 becomes 37.5 + 0.5 = 38.
    out += " fill " + std::to_string(static_cast<int>(fillAmount_ * 100 + 0.5f)) + "%";
  }
  return out;
}

}  // namespace engine::ui
