/*
 * Fit sizes the rectangle through FitAspect and centres it; ToFrame and ToWindow then convert
 * points using only those stored fields, so a resized window needs a new Fit.
 */
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

void FitAspect(int frameWidth, int frameHeight, int width, int height, int& outWidth, int& outHeight) {
  outWidth = std::max(1, width);
  outHeight = std::max(1, height);
  // A frame without area takes the whole window, which also keeps the divisions below off zero.
  if (frameWidth <= 0 || frameHeight <= 0) return;
  const double scale = std::min(static_cast<double>(outWidth) / frameWidth, static_cast<double>(outHeight) / frameHeight);
  // A 200 x 100 frame in 100 x 100 scales by 0.5 to 100 x 50; the lower bound keeps a very thin
  // frame at one pixel.
  outWidth = std::clamp(static_cast<int>(std::lround(frameWidth * scale)), 1, outWidth);
  outHeight = std::clamp(static_cast<int>(std::lround(frameHeight * scale)), 1, outHeight);
}

Letterbox Letterbox::Fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
  Letterbox b;
  b.frameWidth = frameWidth;
  b.frameHeight = frameHeight;
  FitAspect(frameWidth, frameHeight, windowWidth, windowHeight, b.width, b.height);
  // An odd spare pixel goes to the right or bottom.
  b.x = (std::max(windowWidth, 1) - b.width) / 2;
  b.y = (std::max(windowHeight, 1) - b.height) / 2;
  return b;
}

std::optional<Vec2> Letterbox::ToFrame(int windowX, int windowY, bool clamp) const {
  if (width <= 0 || height <= 0) return std::nullopt;
  float fx = (static_cast<float>(windowX - x) + 0.5f) * static_cast<float>(frameWidth) / static_cast<float>(width);
  float fy = (static_cast<float>(windowY - y) + 0.5f) * static_cast<float>(frameHeight) / static_cast<float>(height);
  const bool inside = windowX >= x && windowX < x + width && windowY >= y && windowY < y + height;
  if (!inside && !clamp) return std::nullopt;
  // The upper bound is inclusive, so a clamped point can equal frameWidth, one past the last pixel
  // index.
  fx = std::clamp(fx, 0.f, static_cast<float>(frameWidth));
  fy = std::clamp(fy, 0.f, static_cast<float>(frameHeight));
  return Vec2{fx, fy};
}

void Letterbox::ToWindow(Vec2 frame, int& windowX, int& windowY) const {
  const float sx = frameWidth > 0 ? static_cast<float>(width) / static_cast<float>(frameWidth) : 1;
  const float sy = frameHeight > 0 ? static_cast<float>(height) / static_cast<float>(frameHeight) : 1;
  // Floor, unlike a bare cast, also rounds negative points down; nothing is clamped to the
  // rectangle.
  windowX = x + static_cast<int>(std::floor(frame.x * sx));
  windowY = y + static_cast<int>(std::floor(frame.y * sy));
}

}  // namespace engine::render
