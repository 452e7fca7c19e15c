// The text picture of the screen the console's `screen` command prints: every UI root's open
// windows, topmost panel first, as an indented tree of the visible objects that show something
// (a label's printed text, a sprite's name and grey look, a button's state, a toggle, an input's
// text, ...), each line starting with the object's path:
//
//   UI Root/Shop  
//     UI Root/Shop/Title  label "Shop"
//     UI Root/Shop/Buy  sprite btn_green | button enabled
//       UI Root/Shop/Buy/Label  label "Buy"
//
// Objects that are inactive, under a disabled panel or invisible (alpha 0, clipped away) are left
// out, as are objects with nothing to show and nothing below that shows something.
#pragma once

#include <string>

namespace engine {
class Object;
}

namespace engine::ui {

std::string DumpScreen();
// The same for one subtree.
std::string DumpObject(const Object& object);

}  // namespace engine::ui
