/*
 * Turns a pivot into a fraction of a box, and finds the shift that brings one box inside another.
 */
#include "engine/ui/geometry.h"

namespace engine::ui {

Vec2 PivotOffset(Pivot pivot) {
  switch (pivot) {
    case Pivot::TopLeft: return {0, 1};
    case Pivot::Top: return {0.5f, 1};
    case Pivot::TopRight: return {1, 1};
    case Pivot::Left: return {0, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1, 0.5f};
    case Pivot::BottomLeft: return {0, 0};
    case Pivot::Bottom: return {0.5f, 0};
    case Pivot::BottomRight: return {1, 0};
  }
  return {0.5f, 0.5f};
}

Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea) {
  Vec2 offset{};
  float contentX = maxRect.x - minRect.x, contentY = maxRect.y - minRect.y;
  float areaX = maxArea.x - minArea.x, areaY = maxArea.y - minArea.y;
  // An area too small is widened on both sides by the excess, so the content may slide as long as
  // it covers the area. Content 20..170 in area 0..100 has an excess of 50: the area becomes
  // -50..150 and the shift is -20, leaving 0..150.
  if (contentX > areaX) {
    float diff = contentX - areaX;
    minArea.x -= diff;
    maxArea.x += diff;
  }
  if (contentY > areaY) {
    float diff = contentY - areaY;
    minArea.y -= diff;
    maxArea.y += diff;
  }
  if (minRect.x < minArea.x) offset.x += minArea.x - minRect.x;
  if (maxRect.x > maxArea.x) offset.x -= maxRect.x - maxArea.x;
  if (minRect.y < minArea.y) offset.y += minArea.y - minRect.y;
  if (maxRect.y > maxArea.y) offset.y -= maxRect.y - maxArea.y;
  return offset;
}

}  // namespace engine::ui
