#include "engine/ui/texture.h"

#include <cmath>

namespace engine::ui {

void Texture::SetTexture(TextureInfo texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  MarkAsChanged();
}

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
  if (texture_.width > 0 && texture_.height > 0) SetDimensions(texture_.width, texture_.height);
}

std::string Texture::Describe() const {
  return "texture " + (texture_.name.empty() ? std::string("-") : texture_.name);
}

}  // namespace engine::ui
