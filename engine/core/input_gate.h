// Who may take pointer input this frame. The UI toolkit, the map's touch camera and the
// clickable world items share one finger; windows and map modes close the gates they need.
#pragma once

namespace engine {

struct InputGate {
  static inline bool ui = true;           // UI toolkit widgets receive pointer events
  static inline bool touchCamera = true;  // the map's touch camera drags and pinches
  static inline bool worldUi = true;      // clickable world items receive presses and clicks
  static void Reset() { ui = touchCamera = worldUi = true; }
};

// Fingers down on the map's touch cameras that the UI toolkit does not hold too. The UI keeps its
// own fingers; its count of the fingers on the screen (ui::Camera::touchCount) adds these, as one
// screen counts them all. A finger routed to the map by the pointer router reaches the UI camera
// as well, under the id below kMirroredFrom, so the touch camera's copy (kMirroredFrom and up)
// is not counted again.
struct MapFingers {
  static constexpr int kMirroredFrom = 200;
  static inline int down = 0;
};

}  // namespace engine
