// The layout check: what a person would see wrong in a window drawn as it stands, found from
// the widgets' drawn boxes in the UI root's virtual pixels (origin at the screen's centre, y up).
//
//   overlap      two visible texts whose printed boxes overlap, neither declared an overlay
//                (ui::Overlay on its object or above) nor wholly under an opaque sprite of the
//                window drawn above it
//   off screen   a visible widget reaching past the screen, unless it covers the whole screen
//                (a backdrop) or is declared to (Overlay.offScreen)
//   cut          a visible widget partly outside the region of a clipping panel above it; inside
//                a scroll view only the axis it does not scroll counts (rows scroll in and out),
//                and not at all in a panel declared to scroll (Overlay.scrolls)
//   placeholder  a sprite or texture drawn as a named placeholder (art without pixels)
//   raw name     a text showing a text id or a sprite name instead of a text
//   unfilled     a text with a placeholder its caller never filled in ("{0} more orders")
//   outside      a text running out of the frame it sits on: the innermost sliced or tiled sprite
//                of its object's ancestors or earlier siblings that holds the text's centre
//   contrast     a text whose colour against what is drawn behind it (the frame drawn without
//                texts, the median of the pixels in its box) is below 3:1; an outline counts
//   hidden       entries of a clipping panel lying wholly outside it on an axis it cannot scroll
//                (no scroll view that moves that way, not declared to scroll): a list showing
//                fewer entries than it holds with no way to reach the rest
//   covered      a button or tab of the window (a collider that takes taps) under a widget of
//                another window or of the HUD drawn above it
//   buried       a text of the window wholly under an opaque sprite of another window or of the
//                HUD drawn above it (a tip drawn behind the window that opened it)
//   out of cell  a sprite of a grid's cell (a child of a grid drawing a frame) drawn more than a
//                tenth of the frame past it
//   unreached    a list told how many entries its data holds (ui::ListCount) that a player cannot
//                reach them all in: a row recycler with fewer rows than its view has slots, or a
//                range of rows shorter than the data; a grid or box of cards drawing fewer cells
//                than the data; a list whose first slot stays empty while a later one is drawn
//   tap through  a tap on an empty part of a window's panel background (its largest sprite short
//                of the whole screen, at a point no other widget of it draws over) that lands on
//                the mask closing it (LayoutCheckOptions::closingMask), or, for a window whose
//                panel takes the taps on it (panelTakesTaps), on anything not of the window: the
//                window behind, the HUD, the map. The background takes no taps, so the tap
//                closes the window or acts behind it
//
// Only what is drawn counts: active, enabled, not fully transparent, not wholly clipped away,
// and for texts a non-empty printed text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine::render {

struct LayoutBox {
  float left = 0, bottom = 0, right = 0, top = 0;
};

struct LayoutFinding {
  enum class Kind { Overlap, OffScreen, Cut, Placeholder, RawName, Unfilled, Outside, Contrast, Hidden, Covered, Buried, OutOfCell, Unreached, TapThrough };
  Kind kind = Kind::Overlap;
  std::string path;   // the widget's object, from the scene root
  LayoutBox box;
  std::string other;  // the other text (overlap), the clipping panel (cut), the covering widget, the cell
  LayoutBox otherBox;
  std::string detail; // the text or sprite name concerned
};

struct LayoutCheckOptions {
  // Whether a printed text is a text id or sprite name. Without one, a text reads as a raw name
  // when it is one word of letters and digits joined by underscores ("player_icon_1").
  std::function<bool(std::string_view)> isRawName;
  // Measure the texts' contrast on a frame drawn for it (needs a screen size).
  bool contrast = true;
  // Texts players typed (town names): shown as written, so a "{0}" in one is no unfilled slot
  // and one alone is no raw name.
  std::vector<std::string> typedTexts;
  // The click-blocking mask behind the window that closes it when tapped (the window manager
  // knows which); null when the window has none or a tap anywhere is meant to close it.
  const Object* closingMask = nullptr;
  // The window is a panel that takes the taps on it (a dialog or a board, not a tip, a toast or
  // an overlay meant to let taps through): a tap on its background must not reach what lies
  // behind it.
  bool panelTakesTaps = false;
};

// The contrast ratio of two colours (1 to 21), from their relative luminance.
float ContrastRatio(Color a, Color b);

// The findings for the widgets under window (itself included), in tree order.
std::vector<LayoutFinding> CheckLayout(const Object& window, const LayoutCheckOptions& options = {});

// One line: kind, paths, boxes (left bottom right top) and the text or name concerned.
std::string Describe(const LayoutFinding& finding);

// The default raw-name test.
bool LooksLikeIdentifier(std::string_view text);

// Whether a text holds a placeholder of the form {N}.
bool HasUnfilledPlaceholder(std::string_view text);

// "overlap", "off screen", ...: the word a finding's line starts with.
const char* KindName(LayoutFinding::Kind kind);

}  // namespace engine::render
