// A widget that draws a whole texture (by name; only its size matters here).
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine::ui {

struct TextureInfo {
  std::string name;
  int width = 0, height = 0;
  bool operator==(const TextureInfo&) const = default;
};

class Texture : public Widget {
 public:
  enum class AspectRatio { Free, BasedOnWidth, BasedOnHeight };

  const TextureInfo& mainTexture() const { return texture_; }
  bool hasTexture() const { return !texture_.name.empty(); }
  void SetTexture(TextureInfo texture);
  void ClearTexture() { SetTexture({}); }

  AspectRatio keepAspectRatio = AspectRatio::Free;
  // The part of the texture drawn, in texture units (0..1 spans it once): x, y from the top
  // left, width, height. Outside 0..1 the texture repeats, so moving x scrolls it sideways.
  struct UvRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const UvRect&) const = default;
  };
  const UvRect& uvRect() const { return uvRect_; }
  void SetUvRect(UvRect r);
  // Follows the aspect ratio: the other side from the given one.
  void ApplyAspect();

  // The texture's own size; zero without one.
  Vec2 nativeSize() const { return {static_cast<float>(texture_.width), static_cast<float>(texture_.height)}; }
  void MakePixelPerfect() override;

  std::string_view TypeName() const override { return "Texture"; }
  std::string Describe() const override;

 private:
  TextureInfo texture_;
  UvRect uvRect_;
};

}  // namespace engine::ui
