// Where a frame of a fixed size lands in a window of another size: scaled by one factor to the
// largest rectangle that fits, centred, the rest of the window black. Window pixels and frame
// pixels both count from the top left.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace engine::render {

struct Letterbox {
  int frameWidth = 0, frameHeight = 0;
  // The frame's rectangle in the window.
  int x = 0, y = 0, width = 0, height = 0;

  static Letterbox Fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight);
  // The frame point shown at a window pixel (its centre); none outside the frame's rectangle
  // unless clamped to its edge.
  std::optional<Vec2> ToFrame(int windowX, int windowY, bool clamp = false) const;
  // The window pixel that shows a frame point.
  void ToWindow(Vec2 frame, int& windowX, int& windowY) const;
};

// The largest size of the frame's aspect that fits in width x height (at least 1 x 1).
void FitAspect(int frameWidth, int frameHeight, int width, int height, int& outWidth, int& outHeight);

}  // namespace engine::render
