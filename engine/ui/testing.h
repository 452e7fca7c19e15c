// Driving widgets as a finger would, by object path ("UI Root/Window/OkButton"): the console's
// tap/press/release/drag/type/expect commands and the tests use these. Every pointer event goes
// through ui::Camera, so what is covered, clipped, disabled or invisible cannot be tapped.
#pragma once

#include <optional>
#include <string>

#include "engine/core/object.h"

namespace engine::ui::testing {

// Where a tap on the object lands: the screen point of its collider's centre (else its widget's,
// else its position). Error text when the path is missing or no camera sees it.
std::string ScreenPointOf(const std::string& path, Vec2& out);
std::string ScreenPointOf(Object& o, Vec2& out);

// Each returns an empty text on success, else the reason ("no object at PATH", "PATH is not
// hittable: covered by OTHER", ...). Drag moves in screen pixels, in steps of at most 10 pixels,
// so drag thresholds and drag-over events behave as with a finger; it runs within the call (no
// frames pass: the console calls it from inside a frame).
std::string Tap(const std::string& path);
// The same for an object found otherwise (one of several objects sharing a path).
std::string Tap(Object& target);
// A tap on the widget at path at a point of its drawn rectangle, fx and fy the fractions of its
// width and height from its bottom-left corner (0.5 0.5 its middle): a corner of a panel.
std::string TapAt(const std::string& path, float fx, float fy);
// Press and Release take a finger (touch id, 0 by default): a second finger goes down while the
// first stays, as a two-finger gesture does.
std::string Press(const std::string& path, int finger = 0);
std::string Release(const std::string& path, int finger = 0);
std::string Drag(const std::string& path, float dx, float dy);
// Selects the input field at path and replaces its text (submitting with a trailing "\n").
std::string Type(const std::string& path, const std::string& text);
// The text shown at path: a label's printed text, an input's text; error text in `error`.
std::string Text(const std::string& path, std::string* error = nullptr);
// Empty when the shown text equals expected, else what was shown.
std::string Expect(const std::string& path, const std::string& expected);

// Instantiates the template at `path` (below the folder `templatesRoot`, e.g. content/templates)
// under the UI root (the object tagged "GuiRoot" or named "UI Root"; a scene root when there is
// none), with the global component registry. Error text on failure, naming the template.
std::string Open(const std::string& templatesRoot, const std::string& path);

// Test shorthands: fail (return false / empty) instead of giving the reason.
bool TapWidget(const std::string& path);
bool DragWidget(const std::string& path, Vec2 delta);
std::string LabelText(const std::string& path);

}  // namespace engine::ui::testing
