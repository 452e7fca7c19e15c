// `bellmeadow --window`: a desktop window (SDL2) at the screen's size that shows every frame as
// it is drawn and turns the mouse and keyboard into the game's input. The left button is one
// finger: it goes to the UI widget under it through the same touch path as the console's
// press/drag/release, else to the map (as tapworld/dragworld). The wheel pinches the map, typed
// text and Backspace/Enter go to the focused input field, closing the window quits.
#pragma once

#include <memory>
#include <string>

#include "engine/console/console.h"
#include "engine/core/app.h"

namespace bellmeadow {

class GameWindow {
 public:
  explicit GameWindow(engine::App& app);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window and hooks it into the frame loop; false with the reason in error.
  bool Open(std::string& error);
  // Console commands of the window, through its event queue as from a real mouse and keyboard:
  // `window click PATH` (a left click at the widget's centre), `window type TEXT` (typed text),
  // `window key backspace|enter`; and `window capture FILE.png` (the window's pixels as the
  // display shows them).
  void RegisterCommands(engine::console::Console& console);

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace bellmeadow
