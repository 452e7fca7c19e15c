// The map's side of the camera focus: the focus of the town's camera, glides to the nearest of
// a set of cells, the multitouch switches that depend on the map's mode and open windows, and
// the UI scale over map things. The glides themselves are the engine's (CameraFocus).
#pragma once

#include <functional>
#include <vector>

#include "engine/world/camera_focus.h"
#include "src/core/grid.h"

namespace Focus {
using MoveMode = engine::world::CameraFocus::MoveMode;
// The focus of the town's camera; null without a map.
engine::world::CameraFocus* I();
// Nothing when the camera's cell is one of the cells; otherwise a glide to the listed cell
// nearest to the camera (the first of equals). An empty list does nothing.
void FocusCameraOnArea(MoveMode m, const std::vector<Grid>& grids, engine::Vec2 offset = {}, float cameraZoom = -1,
                       std::function<void()> transitionEndCallback = nullptr);
// Multitouch on, unless it is on, a pop-up window is open or an item is dragged over the map.
void SetMultiTouchEnable();
// Multitouch off, unless the map is in decorate mode or it is off.
void SetMultiTouchDisable();
void SetCanScale(bool canScale);
// 0.5 / zoom above zoom 0.3, else 1.5: the scale of UI shown over map things.
float scale();
}  // namespace Focus
