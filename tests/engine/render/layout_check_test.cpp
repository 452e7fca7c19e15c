// The layout check over small window templates: each case adds children to a clean window and
// names the findings it must give (kind and the path's last part), and no others.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "engine/assets/instantiate.h"
#include "engine/render/art.h"
#include "engine/render/image.h"
#include "engine/render/layout_check.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_fixture.h"

namespace engine::render {
namespace {

using K = LayoutFinding::Kind;

// Builds the window as template JSON by splicing text. Both arguments follow an existing array
// element, so each must be empty or begin with a comma. Cases count on this layout: the background
// spans -300 to 300 across and -200 to 200 up, the title sits at y 160, and the button covers -100
// to 100 by -185 to -115.
std::string Window(const std::string& children, const std::string& bgComponents = "") {
  return R"({"name": "Win", "layer": 5, "components": [{"type": "Panel", "depth": 5}], "children": [
    {"name": "Bg", "layer": 5, "components": [{"type": "Sprite", "atlas": "Test", "spriteName": "window_bg",
      "spriteType": "Sliced", "width": 600, "height": 400})" + bgComponents + R"(]},
    {"name": "Title", "layer": 5, "position": [0, 160, 0], "components": [
      {"type": "Label", "text": "Carpentry", "fontSize": 30, "depth": 2}]},
    {"name": "OkBtn", "layer": 5, "position": [0, -150, 0], "components": [
      {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 200, "height": 70, "depth": 3},
      {"type": "BoxCollider", "size": [200, 70, 0]}, {"type": "Button"}],
     "children": [{"name": "Label", "layer": 5, "components": [{"type": "Label", "text": "OK", "depth": 4}]}]})" +
         children + "]}";
}

// Rows are filled by position and the fields from screenWidth on have defaults. A row that sets a
// late field must also write the ones before it, so one with typed texts still gives 1136 and
// nullptr first.
struct Case {
  // Also becomes part of the test's name, with characters other than letters and digits turned
  // into underscores. Two names must therefore differ in more than punctuation.
  const char* name;
  // Goes after OkBtn in Win's children array, hence the leading comma in the rows that use it.
  std::string children;
  // Compared as a whole list, order included. An overlap is listed once, under one of its two
  // labels: "Name" appears and "Product" does not.
  std::vector<std::pair<K, std::string>> expected;  // kind and the end of the path
  // The screen reaches half this width to either side of the middle: 568 for 1136, 480 for 960.
  int screenWidth = 1136;
  // A complete template of its own, unlike children. Whether it lies above or below Win follows
  // from its panel's depth against Win's 5: depth 20 covers the button, depth 1 does not.
  const char* other = nullptr;  // another window beside Win, drawn above it
  // A label made of one of these is taken as written, so "{0} 50%" inside a question is no
  // unfilled placeholder, while the window's own "{0} 50% and {1}" still is.
  std::vector<std::string> typed = {};  // players' texts the window shows as typed
  // Added to the background's component array after its Sprite, so it starts with a comma.
  const char* bgComponents = "";  // more components of the window's background
  // The same window over the same Hud gives TapThrough when this is true and nothing when it is
  // false, because a window meant to pass taps on is not tested for it.
  bool takesTaps = false;  // Win is a panel that takes the taps on it
};

// The window manager's click-blocking mask as it stands behind a window: a child of it, drawn
// below it over the whole screen. A case that holds one checks with it as the mask that closes
// the window on a tap.
const char* kMask = R"(,{"name": "UIMask", "layer": 5, "components": [
    {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 1140, "height": 644, "depth": -100, "alpha": 0.5},
    {"type": "BoxCollider", "size": [1136, 640, 0]}, {"type": "EventListener"}]})";
// As large as the background sprite, so taps on the panel's bare parts stop there and reach
// neither a mask nor a window behind.
const char* kBgCollider = R"(, {"type": "BoxCollider", "size": [600, 400, 0]})";
// The main screen behind a window, with a button under its whole panel.
const char* kBehind = R"({"name": "Hud", "layer": 5, "components": [{"type": "Panel", "depth": 1}], "children": [
    {"name": "ShopBtn", "layer": 5, "components": [{"type": "Sprite", "atlas": "Test", "spriteName": "button",
      "width": 700, "height": 500}, {"type": "BoxCollider", "size": [700, 500, 0]}, {"type": "EventListener"}]}]})";

// A vertical recycled list in a 300 x 200 view of 50-high rows holding `count` entries: its
// range's lower end, its rows, the first one hidden when asked.
std::string RecycledList(int minIndex, int count, int rows, bool firstHidden = false) {
  // The view is 200 high and a row takes 50, so four slots show at once: three rows are too few
  // and five are enough. The range ends at 0 and counts downwards, so -4 allows five entries,
  // short of the 9 in the data. With both ends at 0 no shortfall is expected.
  std::string out = R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Wrap", "layer": 5, "components": [{"type": "Recycler", "itemSize": 50, "minIndex": )" +
                    std::to_string(minIndex) + R"(, "maxIndex": 0},
          {"type": "ListCount", "count": )" + std::to_string(count) + R"(}], "children": [)";
  // Row centres start at 75 and go down by 50, so rows 0 to 3 fill the view from 100 to -100 and
  // row 4 waits below it at -125. The comma goes before each row but the first, which keeps the
  // array valid JSON.
  for (int i = 0; i < rows; ++i)
    out += std::string(i ? "," : "") + R"(
          {"name": "Row)" + std::to_string(i) + R"(", "layer": 5, )" + (i == 0 && firstHidden ? R"("active": false, )" : "") +
           R"("position": [0, )" + std::to_string(75 - 50 * i) +
           R"(, 0], "components": [{"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 280, "height": 40}]})";
  // Closes Wrap's children and Wrap, then Scroll's children and Scroll. The outer window is closed
  // by Window().
  return out + "]}]}";
}

// A grid of 80-wide cells named `cell` and a number from `first`, holding `count` entries; the
// cell at `hidden` (from 0) switched off when there is one.
std::string CellGrid(const char* cell, int first, int count, int cells, int hidden = -1) {
  // The entry count and the number of cells are separate so that a case can make them disagree:
  // five cells for seven entries leaves two that no cell can show.
  std::string out = R"(,{"name": "Days", "layer": 5, "position": [-240, 40, 0], "components": [{"type": "Grid", "cellWidth": 80, "cellHeight": 80},
        {"type": "ListCount", "count": )" + std::to_string(count) + R"(}], "children": [)";
  // The number in a cell's name starts at first, but hidden counts positions from 0. Four cells
  // for three entries are fine with position 3 off, yet with position 0 off the list is reported,
  // although three cells still show. Seven cells run from x -240 to 240 and stay inside the
  // 600-wide background.
  for (int i = 0; i < cells; ++i)
    out += std::string(i ? "," : "") + R"(
          {"name": ")" + cell + std::to_string(first + i) + R"(", "layer": 5, )" + (i == hidden ? R"("active": false, )" : "") +
           R"("position": [)" + std::to_string(80 * i) +
           R"(, 0, 0], "components": [{"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 70, "height": 70}]})";
  return out + "]}";
}

// Many rows come in pairs, where a small change removes the finding, so a rule that is too strict
// fails as surely as one that is too loose. "Close" at x 560, 60 wide, reaches 590 and leaves the
// 568 half-width; at x 500 it reaches 530, which is off screen only at width 960. A 340-wide row
// is cut by a 300-wide vertical view, while a row passing its top edge is merely scrolled. A row
// expects one finding at most.
const Case kCases[] = {
    {"clean", "", {}},
    {"two labels of one row overlap",
     R"(,{"name": "Name", "layer": 5, "position": [-40, 60, 0], "components": [{"type": "Label", "text": "Plank", "depth": 2}]},
        {"name": "Product", "layer": 5, "position": [0, 60, 0], "components": [{"type": "Label", "text": "Wooden crate", "depth": 2}]})",
     {{K::Overlap, "Name"}}},
    {"a label under a pop-up's panel drawn above it is not seen",
     R"(,{"name": "Name", "layer": 5, "position": [-40, 60, 0], "components": [{"type": "Label", "text": "Plank", "depth": 2}]},
        {"name": "Tip", "layer": 5, "position": [0, 60, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "window_bg", "spriteType": "Sliced", "width": 300, "height": 100, "depth": 6}],
         "children": [{"name": "Caption", "layer": 5, "components": [{"type": "Label", "text": "Wooden crate", "depth": 7}]}]})",
     {}},
    {"a label beside a pop-up's panel still overlaps the pop-up's text",
     R"(,{"name": "Name", "layer": 5, "position": [-45, 60, 0], "components": [{"type": "Label", "text": "Plank box", "depth": 2}]},
        {"name": "Tip", "layer": 5, "position": [40, 60, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "window_bg", "spriteType": "Sliced", "width": 100, "height": 60, "depth": 6}],
         "children": [{"name": "Caption", "layer": 5, "components": [{"type": "Label", "text": "Wooden crate", "depth": 7}]}]})",
     {{K::Overlap, "Name"}}},
    {"a count declared an overlay",
     R"(,{"name": "Count", "layer": 5, "position": [10, 160, 0], "components": [{"type": "Overlay"},
        {"type": "Label", "text": "12", "depth": 5}]})",
     {}},
    {"a label beside another does not overlap",
     R"(,{"name": "Name", "layer": 5, "position": [-200, 60, 0], "components": [{"type": "Label", "text": "Plank", "depth": 2}]},
        {"name": "Product", "layer": 5, "position": [200, 60, 0], "components": [{"type": "Label", "text": "Wooden crate", "depth": 2}]})",
     {}},
    {"a widget pushed off screen",
     R"(,{"name": "Close", "layer": 5, "position": [560, 0, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {{K::OffScreen, "Close"}}},
    {"a parked pop-up declared off screen",
     R"(,{"name": "Popup", "layer": 5, "position": [0, 700, 0], "components": [{"type": "Overlay", "offScreen": true},
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {}},
    {"a backdrop covering the screen",
     R"(,{"name": "Mask", "layer": 5, "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 2000, "height": 2000}]})",
     {}},
    {"inside a narrower screen the edge moves in",
     R"(,{"name": "Close", "layer": 5, "position": [500, 0, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {{K::OffScreen, "Close"}},
     960},
    {"a sprite without art",
     R"(,{"name": "Icon", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "no_such_icon", "width": 60, "height": 60}]})",
     {{K::Placeholder, "Icon"}}},
    {"a sprite whose name code never filled in",
     R"(,{"name": "children_1", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "width": 60, "height": 60}]})",
     {{K::Placeholder, "children_1"}}},
    {"a label showing a text id",
     R"(,{"name": "Name", "layer": 5, "position": [0, 40, 0], "components": [{"type": "Label", "text": "player_icon_1"}]})",
     {{K::RawName, "Name"}}},
    {"rows of a vertical scroll view scroll out, not cut",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 120, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 280, "height": 60}]}]})",
     {}},
    {"a row wider than its vertical scroll view is cut",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Row", "layer": 5, "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 340, "height": 60}]}]})",
     {{K::Cut, "Row"}}},
    {"rolling text in a panel declared to scroll",
     R"(,{"name": "Roll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "Overlay", "scrolls": true}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 90, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 340, "height": 60}]}]})",
     {}},
    {"what a scroll view has scrolled wholly out is not drawn",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 400, 0], "components": [
          {"type": "Label", "text": "Wooden crate"}]}]})",
     {}},
    {"entries wholly outside a panel that does not scroll are hidden",
     R"(,{"name": "List", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}], "children": [
        {"name": "Row0", "layer": 5, "components": [{"type": "Label", "text": "Plank"}]},
        {"name": "Row5", "layer": 5, "position": [0, 400, 0], "components": [{"type": "Label", "text": "Wooden crate"}]}]})",
     {{K::Hidden, "Row5"}}},
    {"entries beyond a horizontal list's bottom cannot be scrolled to",
     R"(,{"name": "List", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Horizontal"}], "children": [
        {"name": "Row5", "layer": 5, "position": [0, -300, 0], "components": [{"type": "Label", "text": "Wooden crate"}]}]})",
     {{K::Hidden, "Row5"}}},
    {"a text with a placeholder left unfilled",
     R"(,{"name": "Task", "layer": 5, "position": [0, 40, 0], "components": [{"type": "Label", "text": "{0} more orders"}]})",
     {{K::Unfilled, "Task"}}},
    {"a label running out of the card it sits on",
     R"(,{"name": "Card", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "spriteType": "Sliced", "width": 120, "height": 60, "depth": 1}],
      "children": [{"name": "Text", "layer": 5, "components": [
        {"type": "Label", "text": "Your first order is delivered", "fontSize": 24, "depth": 2,
          "overflowMethod": "ResizeFreely"}]}]})",
     {{K::Outside, "Text"}}},
    {"a label inside the card beside it (an earlier sibling)",
     R"(,{"name": "CardBg", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "spriteType": "Sliced", "width": 400, "height": 60, "depth": 1}]},
        {"name": "Text", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Label", "text": "Your first order", "fontSize": 24, "depth": 2,
          "overflowMethod": "ResizeFreely"}]})",
     {}},
    {"a label running out of the card beside it",
     R"(,{"name": "CardBg", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "spriteType": "Sliced", "width": 100, "height": 60, "depth": 1}]},
        {"name": "Text", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Label", "text": "Your first order", "fontSize": 24, "depth": 2,
          "overflowMethod": "ResizeFreely"}]})",
     {{K::Outside, "Text"}}},
    {"white text on a cream card",
     R"(,{"name": "Card", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "cream", "spriteType": "Sliced", "width": 300, "height": 80, "depth": 1}],
      "children": [{"name": "Name", "layer": 5, "components": [{"type": "Label", "text": "Well site", "depth": 2}]}]})",
     {{K::Contrast, "Name"}}},
    {"dark text on a cream card",
     R"(,{"name": "Card", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "cream", "spriteType": "Sliced", "width": 300, "height": 80, "depth": 1}],
      "children": [{"name": "Name", "layer": 5, "components": [{"type": "Label", "text": "Well site", "depth": 2,
        "color": [0.3, 0.2, 0.1, 1]}]}]})",
     {}},
    {"white text outlined dark on a cream card",
     R"(,{"name": "Card", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "cream", "spriteType": "Sliced", "width": 300, "height": 80, "depth": 1}],
      "children": [{"name": "Name", "layer": 5, "components": [{"type": "Label", "text": "Well site", "depth": 2,
        "effectStyle": "Outline", "effectColor": [0, 0, 0, 1]}]}]})",
     {}},
    {"another window's widget over the window's button",
     "",
     {{K::Covered, "OkBtn"}},
     1136,
     R"({"name": "Hud", "layer": 5, "components": [{"type": "Panel", "depth": 20}], "children": [
        {"name": "Avatar", "layer": 5, "position": [60, -150, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 90, "height": 90}]}]})"},
    {"another window's widget beside the button",
     "",
     {},
     1136,
     R"({"name": "Hud", "layer": 5, "components": [{"type": "Panel", "depth": 20}], "children": [
        {"name": "Avatar", "layer": 5, "position": [400, 250, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 90, "height": 90}]}]})"},
    {"a window drawn beneath does not cover",
     "",
     {},
     1136,
     R"({"name": "Hud", "layer": 5, "components": [{"type": "Panel", "depth": 1}], "children": [
        {"name": "Avatar", "layer": 5, "position": [60, -150, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 90, "height": 90}]}]})"},
    {"another window's opaque panel drawn above buries the title",
     "",
     {{K::Buried, "Title"}},
     1136,
     R"({"name": "Shop", "layer": 5, "components": [{"type": "Panel", "depth": 20}], "children": [
        {"name": "Bg", "layer": 5, "position": [0, 160, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "window_bg", "spriteType": "Sliced", "width": 400, "height": 80}]}]})"},
    {"another window's panel drawn beneath buries nothing",
     "",
     {},
     1136,
     R"({"name": "Shop", "layer": 5, "components": [{"type": "Panel", "depth": 1}], "children": [
        {"name": "Bg", "layer": 5, "position": [0, 160, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "window_bg", "spriteType": "Sliced", "width": 400, "height": 80}]}]})"},
    {"an icon larger than its cell's frame runs out of it",
     R"(,{"name": "Grid", "layer": 5, "position": [-100, 40, 0], "components": [{"type": "Grid", "cellWidth": 110, "cellHeight": 110}],
        "children": [
          {"name": "Fits", "layer": 5, "components": [
            {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 100, "height": 100, "depth": 1}],
           "children": [{"name": "Icon", "layer": 5, "components": [
            {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 80, "height": 80, "depth": 2}]}]},
          {"name": "Spills", "layer": 5, "position": [110, 0, 0], "components": [
            {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 100, "height": 100, "depth": 1}],
           "children": [{"name": "Big", "layer": 5, "components": [
            {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 130, "height": 130, "depth": 2}]}]}]})",
     {{K::OutOfCell, "Big"}}},
    {"a pop-up put under a grid is no cell",
     R"(,{"name": "Grid", "layer": 5, "position": [-100, 40, 0], "components": [{"type": "Grid", "cellWidth": 110, "cellHeight": 110}],
        "children": [{"name": "Tip", "layer": 5, "children": [{"name": "Bg", "layer": 5, "components": [
            {"type": "Sprite", "atlas": "Test", "spriteName": "window_bg", "width": 300, "height": 80, "depth": 2}]}]}]})",
     {}},
    {"a player's typed slot and id-like name are read as written, the window's own slot is not",
     R"(,{"name": "Ask", "layer": 5, "position": [0, 80, 0], "components": [
        {"type": "Label", "text": "Make {0} 50% the chairman?"}]},
        {"name": "Row", "layer": 5, "position": [0, 20, 0], "components": [{"type": "Label", "text": "bea_99"}]},
        {"name": "Left", "layer": 5, "position": [0, -40, 0], "components": [{"type": "Label", "text": "{0} 50% and {1}"}]})",
     {{K::Unfilled, "Left"}},
     1136,
     nullptr,
     {"{0} 50%", "bea_99"}},
    {"a recycled list with fewer rows than its view has slots",
     RecycledList(0, 9, 3),
     {{K::Unreached, "Wrap"}}},
    {"a recycled list with a row for each slot",
     RecycledList(0, 9, 5),
     {}},
    {"a recycled list whose range is shorter than its data",
     RecycledList(-4, 9, 5),
     {{K::Unreached, "Wrap"}}},
    {"a recycled list whose first row stays empty",
     RecycledList(0, 9, 5, true),
     {{K::Unreached, "Wrap"}}},
    {"five day cards for a seven-day gift",
     CellGrid("Day", 1, 7, 5),
     {{K::Unreached, "Days"}}},
    {"seven day cards for a seven-day gift",
     CellGrid("Day", 1, 7, 7),
     {}},
    {"a grid whose first cell stays empty",
     CellGrid("Cell", 0, 3, 4, 0),
     {{K::Unreached, "Days"}}},
    {"a grid with cells to spare hides the last",
     CellGrid("Cell", 0, 3, 4, 3),
     {}},
    {"a tap on the background of a window its mask closes reaches the mask", kMask, {{K::TapThrough, "Bg"}}},
    {"a tap on a panel's bare background reaches the window behind it", "", {{K::TapThrough, "Bg"}}, 1136, kBehind, {}, "",
     true},
    {"a panel's background that takes taps keeps them from the window behind", "", {}, 1136, kBehind, {}, kBgCollider,
     true},
    {"a window meant to let taps through is not tapped", "", {}, 1136, kBehind},
    {"a background that takes taps keeps them from the mask", kMask, {}, 1136, nullptr, {}, kBgCollider},
    {"a backdrop over the whole screen is no panel background",
     std::string(kMask) + R"(,{"name": "Rays", "layer": 5, "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 1200, "height": 700, "depth": -50, "alpha": 0.5}]})",
     {}, 1136, nullptr, {}, kBgCollider},
    {"inactive and transparent widgets are not drawn",
     R"(,{"name": "Off", "layer": 5, "active": false, "position": [0, 160, 0], "components": [{"type": "Label", "text": "Hidden"}]},
        {"name": "Clear", "layer": 5, "position": [0, 160, 0], "components": [{"type": "Label", "text": "Clear", "alpha": 0}]})",
     {}},
};

// Combines the UI fixture with the case as parameter, so the screen can be built to the case's
// width before the test body runs.
class LayoutCheckTest : public ui::UiTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Replaces the base class's SetUp and calls Build itself, because the width differs from case to
  // case.
  void SetUp() override {
    // The registry is global and SetUp runs once per case, so registration hangs on a static local
    // that is initialised a single time. The comma expression only supplies a value to store.
    static const bool registered = (ui::RegisterComponents(assets::ComponentRegistry::Global()), true);
    (void)registered;
    Build(GetParam().screenWidth, 640, 640);
    // Dark frames that white text reads on, and a cream one it does not.
    Image img(16, 8);
    // One 16 x 8 sheet serves as the whole atlas, with the left half dark and the right half
    // cream.
    cairo_t* cr = cairo_create(img.surface());
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.3);
    cairo_paint(cr);
    // The rectangle is filled over the dark paint, so this must come after cairo_paint; the other
    // way round the cream half would be lost.
    cairo_rectangle(cr, 8, 0, 8, 8);
    cairo_set_source_rgb(cr, 0.98, 0.94, 0.82);
    cairo_fill(cr);
    // The drawing context is released before the image is encoded below.
    cairo_destroy(cr);
    // Button and window_bg share the dark half, and cream starts at x 8. Names missing from this
    // list have no art, which is what makes "no_such_icon" a placeholder finding. The ASSERT keeps
    // the test body from running without the atlas, where sprites would lack their art.
    ASSERT_TRUE(Art::AddAtlas("Test", img.EncodePng(),
                              {{"window_bg", {0, 0, 8, 8}}, {"button", {0, 0, 8, 8}}, {"cream", {8, 0, 8, 8}}}));
  }
};

// Builds Win from the case, puts the other window beside it if there is one, then compares what
// CheckLayout reports with the expected list. One body serves the whole table, so a new rule
// usually needs just a new row.
TEST_P(LayoutCheckTest, FindsWhatAPersonWouldSee) {
  const Case& c = GetParam();
  auto t = assets::Template::Parse(Window(c.children, c.bgComponents), "views/Win.prefab");
  // A mistake in a spliced JSON string shows up here with the parser's message, before the value
  // is used.
  ASSERT_TRUE(t.ok()) << t.error();
  // Both windows go under the same root object. Only Win is passed to CheckLayout, so the other
  // one matters through what it covers, buries or receives taps for.
  auto made = assets::Instantiate(*t.value(), rootObject);
  ASSERT_TRUE(made.ok()) << made.error();
  // Null in the cases about a single window, which then skip this step.
  if (c.other) {
    auto other = assets::Template::Parse(c.other, "views/Hud.prefab");
    ASSERT_TRUE(other.ok()) << other.error();
    ASSERT_TRUE(assets::Instantiate(*other.value(), rootObject).ok());
  }
  // Done once the windows are in place and before the check, so that boxes are measured at the
  // scale of this case's screen.
  root->UpdateScale();
  std::vector<std::pair<K, std::string>> got;
  std::string all;
  LayoutCheckOptions options;
  options.typedTexts = c.typed;
  // Looked up by the name kMask gives it, so the two must stay the same. Cases without kMask have
  // no such object.
  options.closingMask = made.value()->Find("UIMask");
  options.panelTakesTaps = c.takesTaps;
  for (const LayoutFinding& f : CheckLayout(*made.value(), options)) {
    // Keeps what follows the last slash: "UI Root/Win/Name" becomes "Name". Without a slash rfind
    // returns npos, adding 1 wraps to 0, and the whole path is kept.
    got.emplace_back(f.kind, f.path.substr(f.path.rfind('/') + 1));
    // The short pairs drop boxes and texts, so the full descriptions are gathered for the failure
    // message.
    all += Describe(f) + "\n";
  }
  // Equality of the lists also catches extra findings, which is how a row with an empty list
  // proves that nothing is reported.
  EXPECT_EQ(got, c.expected) << all;
}

// The last argument names each test after its case. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheckTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold. "a panel's bare" becomes "a_panel_s_bare".
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// Fixes the text form: the kind in lower case, then path and box, the other widget after "with",
// and the detail after a colon. Boxes print as two corners, lower left first, with whole numbers
// shown without decimals.
TEST(LayoutCheck, DescribesPathsAndBoxes) {
  LayoutFinding f{K::Overlap, "UI Root/Win/Name", {-60, 50, -20, 70}, "UI Root/Win/Product", {-30, 50, 30, 70}, "Plank | Wooden crate"};
  EXPECT_EQ(Describe(f), "overlap UI Root/Win/Name [-60 50 -20 70] with UI Root/Win/Product [-30 50 30 70]: Plank | Wooden crate");
}

// Guards both sides of the rule behind the RawName finding: ids must be caught, while ordinary
// words, numbers and amounts shown to players must pass.
TEST(LayoutCheck, IdentifiersAreWordsJoinedByUnderscoresOrIdNumbers) {
  EXPECT_TRUE(LooksLikeIdentifier("player_icon_1"));
  EXPECT_TRUE(LooksLikeIdentifier("shop_tab_facility"));
  EXPECT_TRUE(LooksLikeIdentifier("icon_warehouse1"));
  // A hyphen is allowed as long as an underscore joins the parts; "well-kept" below has no
  // underscore and counts as text.
  EXPECT_TRUE(LooksLikeIdentifier("source_ic-on"));
  // A letter with a long number counts as an id even without an underscore, whereas the short
  // "x10" below does not, since it can be a quantity.
  EXPECT_TRUE(LooksLikeIdentifier("i2000001"));
  EXPECT_FALSE(LooksLikeIdentifier("Log 10/2"));
  EXPECT_FALSE(LooksLikeIdentifier("Coins"));
  // An underscore alone is not enough: here no word stands before it.
  EXPECT_FALSE(LooksLikeIdentifier("_x"));
  EXPECT_FALSE(LooksLikeIdentifier("x10"));
  EXPECT_FALSE(LooksLikeIdentifier("well-kept"));
  // Digits without a letter are a plain amount, however many there are.
  EXPECT_FALSE(LooksLikeIdentifier("120000"));
}

// The braces must hold digits and be closed. More than one digit is allowed, as {12} shows.
TEST(LayoutCheck, PlaceholdersAreNumbersInBraces) {
  EXPECT_TRUE(HasUnfilledPlaceholder("{0} more orders"));
  EXPECT_TRUE(HasUnfilledPlaceholder("Reach level {12}"));
  EXPECT_FALSE(HasUnfilledPlaceholder("3 more orders"));
  // A word in braces, empty braces and an unclosed brace are all left alone, so text that merely
  // contains braces is not reported.
  EXPECT_FALSE(HasUnfilledPlaceholder("{name}"));
  EXPECT_FALSE(HasUnfilledPlaceholder("{}"));
  EXPECT_FALSE(HasUnfilledPlaceholder("{1"));
}

// The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance. White is 1 and black 0,
// so 1.05 / 0.05 gives 21, the largest possible value.
TEST(LayoutCheck, ContrastRatiosAsWcagMeasures) {
  EXPECT_NEAR(ContrastRatio(Color::White(), Color::Black()), 21.0f, 0.01f);
  // Swapping the colours must not change the result, so callers need not know which of text and
  // background is lighter.
  EXPECT_NEAR(ContrastRatio(Color::Black(), Color::White()), 21.0f, 0.01f);
  // Equal colours divide a number by itself and give 1, the smallest possible ratio.
  EXPECT_NEAR(ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.0f, 0.001f);
  // White on cream reads about 1.2:1, far below the 3:1 a text needs.
  EXPECT_LT(ContrastRatio(Color::White(), {0.98f, 0.94f, 0.82f, 1}), 1.3f);
}

}  // namespace
}  // namespace engine::render
