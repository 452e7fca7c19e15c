// Placing widgets on screen and walking map cells: screen positions through the UI camera,
// keeping a pop-up on screen next to a touch, cell index conversions of the 100-cell-wide town
// map, and vectors from the tables' number arrays. Screen points are pixels from the bottom left.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/camera.h"
#include "engine/ui/geometry.h"
#include "engine/world/map_camera.h"
#include "engine/world/renderer.h"
#include "engine/skeleton/skeleton_animation.h"

namespace GameObjectExtends {

// The object's screen point (x, y, depth) through camera, else through the UI camera of the
// current input event; zero without either or without the object.
engine::Vec3 GetScreenPosition(const engine::Object* go, const engine::ui::Camera* camera = nullptr);
// The object's screen point through worldCamera (default: the map camera) in the pixel space of
// the object's parent (through the UI camera); zero without the object or either camera.
// uiCamera is accepted and not used.
engine::Vec3 GetWidgetLocalPosition(const engine::Object* go, const engine::world::MapCamera* worldCamera = nullptr,
                                    const engine::ui::Camera* uiCamera = nullptr);
// Sets the local z, keeping x and y.
void SetZDepth(engine::Object* go, int zDepth);

// With forceFix, the material of every world renderer under the object and of every skeleton
// attachment shown there (inactive objects included) takes the shader the engine finds by its
// shader's name (engine::assets::FindShader), so a material made before its shader was loaded
// draws with the loaded one. A material whose shader has no name, or a name the engine does not
// know, keeps its shader. Without forceFix nothing changes (the component form never forces).
void FixShaders(engine::Object* go, bool forceFix = false);
inline void FixShaders(engine::Component* c) {
  if (c) FixShaders(&c->object(), false);
}

}  // namespace GameObjectExtends

namespace Utility {

// A cell of the town map, numbered from (1, 1). In this namespace: src/core/grid.h has the map
// room's global Grid, and two different classes of one name in a program break the one-definition
// rule (their inline members and std::vector<Grid> would share symbols).
struct Grid {
  int X = 0, Y = 0;
  bool operator==(const Grid&) const = default;
};

constexpr int kMapWidth = 100;

// index 1 is (1, 1), 100 is (100, 1), 101 is (1, 2).
Grid ToDimensionalGrid(int index);
void ToDimensionalGrids(int start, int end, Grid& nStart, Grid& nEnd);
int ToUniDimension(Grid g);
void ToUniDimensions(Grid start, Grid end, int& nStart, int& nEnd);
// The same footprint turned by a quarter around start.
void AntiDirectionOfGrids(Grid start, Grid end, Grid& nStart, Grid& nEnd);
// Every cell of the rectangle (corners included), x outer and y inner, each from the smaller to
// the larger; stops when the callback returns false.
void ForeachStart2End(Grid s, Grid e, const std::function<bool(Grid)>& callback);

// (a[0], a[1], a[2]) with at least three elements, else zero (also for none).
engine::Vec3 DoubleArrayToVec3(const std::vector<double>* a);
engine::Vec2 DoubleArrayToVec2(const std::vector<double>* a);

// Moves t next to the screen point pos so that the far (right and top) corner of the widgets
// under content stays on screen. With a camera the anchor is kept inside the screen and its
// local x and y are rounded; without one the point is taken in pixels from the screen centre.
void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Vec3 pos);
void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Transform& content, engine::Vec3 pos);
void FitOnScreenEx(const engine::ui::Camera* cam, engine::Transform& t, engine::Transform& content, engine::Vec3 pos,
                   engine::ui::Bounds& bounds);

}  // namespace Utility
