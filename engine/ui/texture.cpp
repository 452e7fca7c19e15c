/*
 * Holds the setters and sizing of a widget that draws one texture. A change of texture or uv
 * rectangle marks the widget as changed, while setting an equal value does nothing.
 */
#include "engine/ui/texture.h"

#include <cmath>

namespace engine::ui {

void Texture::SetTexture(TextureInfo texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  MarkAsChanged();
}

void Texture::SetUvRect(UvRect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  MarkAsChanged();
}

// A 200 by 100 texture has ratio 2: width 300 gives height 150, or height 50 gives width 100.
// Without a positive texture size there is no ratio and the widget stays as it is.
void Texture::ApplyAspect() {
  if (keepAspectRatio == AspectRatio::Free || texture_.width <= 0 || texture_.height <= 0) return;
  float ratio = static_cast<float>(texture_.width) / static_cast<float>(texture_.height);
  if (keepAspectRatio == AspectRatio::BasedOnWidth)
    SetHeight(static_cast<int>(std::lround(width_ / ratio)));
  else
    SetWidth(static_cast<int>(std::lround(height_ * ratio)));
}

void Texture::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  // Runs after the base version so that the texture's own size has the last word.
  if (texture_.width > 0 && texture_.height > 0) SetDimensions(texture_.width, texture_.height);
}

std::string Texture::Describe() const {
  std::string d = "texture " + (texture_.name.empty() ? std::string("-") : texture_.name);
  if (!(uvRect_ == UvRect{})) d += " uv " + std::to_string(uvRect_.x) + "," + std::to_string(uvRect_.y);
  return d;
}

}  // namespace engine::ui
