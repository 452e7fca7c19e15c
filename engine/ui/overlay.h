// Marks what a template means to draw over its neighbours: the texts of this object and of
// everything under it may overlap other texts (a count on its icon, a badge's number); with
// `offScreen` its widgets may lie beyond the screen (a pop-up parked outside until it slides in);
// on a clipping panel that code scrolls itself (rolling credits), `scrolls` says its content
// passes through the clip region on purpose.
// The layout check (engine/render/layout_check.h) takes these declarations and guesses nothing.
#pragma once

#include "engine/core/object.h"

namespace engine::ui {

class Overlay : public Component {
 public:
  bool offScreen = false;
  bool scrolls = false;

  // The declaration on object or its nearest ancestor that has one; null for none.
  static const Overlay* Find(const Object& object);

  std::string_view TypeName() const override { return "Overlay"; }
};

}  // namespace engine::ui
