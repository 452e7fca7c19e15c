// `bellmeadow --window`: a desktop window (SDL2) that shows every frame as it is drawn and turns
// the mouse and keyboard into the game's input. The game keeps its design resolution (the
// screen's size): the window scales each frame to its own size, aspect kept, black bars beside
// (so game coordinates, hit tests and snapshots never change with the window). It opens at the
// largest such size that fits the screen's usable area, or at `--window-size`, and can be
// resized. The left button is one finger and each touch of a touch screen another: a press goes
// to the UI where a widget that takes touches lies under it, else to the map (PointerRouter).
// The wheel zooms the map about the pointer; typed text and Backspace/Enter go to the focused
// input field; closing the window quits (a drag under way ends as a release over nothing). A
// frame that shows what the window shows already is not presented again.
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

  // Opens the window (width x height pixels; 0 x 0: the largest that fits the screen) and hooks
  // it into the frame loop; false with the reason in error.
  bool Open(int width, int height, std::string& error);
  // Console commands of the window, through its event queue as from a real mouse and keyboard:
  // `window click PATH` (a left click at the widget's centre), `window at X Y press|move|release`
  // (the left button at a window pixel), `window at X Y wheel STEPS`, `window type TEXT`
  // (typed text), `window key backspace|enter`, `window size` (the window's and the frame's
  // sizes), and `window capture FILE.png` (the window's pixels as the display shows them).
  void RegisterCommands(engine::console::Console& console);

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace bellmeadow
