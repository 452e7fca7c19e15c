// The display: one frame of the game drawn into an image with cairo, at the screen's size in
// device pixels (Screen). Beneath, the map camera's view of the world: world sprites, text
// meshes, skeletons by their current attachments and live particles, farther things first
// (sorting order, then depth: a larger z is farther). Above, every UI root seen by its UI
// camera: panel by panel in the order the hit test uses (panel depth, then creation), inside a
// panel widget by widget by depth, then tree order. Clipping panels clip what is under them
// (soft clipping fades over the clip softness); alpha multiplies through widgets and panels;
// colours tint; sprites draw simple, sliced, tiled or filled; labels draw their printed lines
// with the font they were measured with, markup colours and effects included.
//
// Art without pixels (art.h) draws as its placeholder. Nothing that is drawn can fail the frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

typedef struct _cairo cairo_t;

namespace engine::ui {
class Widget;
}

namespace engine::render {

enum class Layers { Ui, World, Both };

// "ui", "world" or "both".
bool ParseLayers(std::string_view word, Layers& out);

// A key of what the current frame would show, cheap beside drawing it: the hierarchy and
// visual change counts, the art's version, the screen's size, the map camera, every drawn UI
// widget (place, change count, alpha) and panel (alpha, clip), every live world renderer
// (bounds, order, colour, picture), live skeletons' attachments and particles' time. An equal
// key means the frame very likely equals the last one drawn with it (state written past the
// setters is not seen), so a display may skip drawing it and check by drawing now and then.
// worldKey, when given, receives the key of the world pass alone (all but the UI's widgets and
// panels): while it holds, the world drawn for it may be kept and only the UI drawn over it.
std::uint64_t FrameKey(std::uint64_t* worldKey = nullptr);

// The current frame on an opaque black background; without texts, the UI's labels are left out
// (what lies behind each text, for measuring its contrast).
Image DrawFrame(Layers layers = Layers::Both, bool texts = true);
// The same into a cairo context whose device is width x height pixels (the screen's size).
void DrawFrame(cairo_t* cr, int width, int height, Layers layers = Layers::Both, bool texts = true);
// The UI pass alone, over what the context holds: over the frame's world layer drawn with
// Layers::World it makes what DrawFrame draws with Layers::Both.
void DrawUiOver(cairo_t* cr, int width, int height);

// Every drawn UI widget of every UI root, bottom first: the order the UI is drawn and hit in.
std::vector<ui::Widget*> UiWidgetsInDrawOrder();

}  // namespace engine::render
