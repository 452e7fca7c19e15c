// The screen point of a widget through the UI camera, for flights that land on the main screen.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

// (0, 0) without the object.
engine::Vec2 HudScreenPoint(const engine::Object* go);
