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

// Fingers down on the map's touch cameras. The UI toolkit keeps its own fingers; its count of
// the fingers on the screen (ui::Camera::touchCount) adds these, as one screen counts them all.
struct MapFingers {
  static inline int down = 0;
};

}  // namespace engine
