// Copies of image parts scaled (and mirrored) to the device size they are drawn at, so that a
// sprite drawn upright is composited onto whole device pixels without filtering each frame.
// Kept most recently used first and bounded by their bytes: a new copy evicts the least recently
// used ones until the whole fits. Every change of the art's pixels (Art::version) empties it, and
// each copy keeps its source alive, so a copy never stands for pixels that are gone.
#pragma once

#include <cstddef>

#include "engine/render/image.h"

namespace engine::render {

// A part of an image in its pixels (fractions allowed): x, y from the top left.
struct ImagePart {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ImagePart&) const = default;
};

class ScaledImages {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

  // `part` of `source` scaled to width x height pixels, mirrored left-right and/or top-bottom.
  // Null when the copy alone would exceed the budget or Art::kMaxSide a side (the caller then
  // draws the part filtered). The pointer stays valid until the next call.
  static const Image* Get(const Image& source, const ImagePart& part, int width, int height, bool mirrorX,
                          bool mirrorY);

  // Bytes of pixels held, copies held, and the budget (the default after every engine reset).
  static std::size_t bytes();
  static std::size_t count();
  static std::size_t budget();
  static void SetBudget(std::size_t bytes);
  static void Clear();
};

}  // namespace engine::render
