// Places a pop-up at a screen point (its pivot there), pulled inwards so that its content's right
// edge stays left of the screen's right edge and its bottom edge above the screen's bottom edge;
// the local position is then rounded to whole units (halves to even). A point off the screen
// counts as its nearest edge.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Camera;

// content's widgets (relative to t) give the extent; returns those bounds.
Bounds FitOnScreen(const Camera& cam, Transform& t, const Transform& content, Vec3 screenPos);
inline Bounds FitOnScreen(const Camera& cam, Transform& t, Vec3 screenPos) { return FitOnScreen(cam, t, t, screenPos); }

}  // namespace engine::ui
