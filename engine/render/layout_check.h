// The layout check: what a person would see wrong in a window drawn as it stands, found from
// the widgets' drawn boxes in the UI root's virtual pixels (origin at the screen's centre, y up).
//
//   overlap      two visible texts whose printed boxes overlap, neither declared an overlay
//                (ui::Overlay on its object or above)
//   off screen   a visible widget reaching past the screen, unless it covers the whole screen
//                (a backdrop) or is declared to (Overlay.offScreen)
//   cut          a visible widget partly outside the region of a clipping panel above it; inside
//                a scroll view only the axis it does not scroll counts (rows scroll in and out),
//                and not at all in a panel declared to scroll (Overlay.scrolls)
//   placeholder  a sprite or texture drawn as a named placeholder (art without pixels)
//   raw name     a text showing a text id or a sprite name instead of a text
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
  enum class Kind { Overlap, OffScreen, Cut, Placeholder, RawName };
  Kind kind = Kind::Overlap;
  std::string path;   // the widget's object, from the scene root
  LayoutBox box;
  std::string other;  // the other text (overlap), the clipping panel (cut)
  LayoutBox otherBox;
  std::string detail; // the text or sprite name concerned
};

struct LayoutCheckOptions {
  // Whether a printed text is a text id or sprite name. Without one, a text reads as a raw name
  // when it is one word of letters and digits joined by underscores ("player_icon_1").
  std::function<bool(std::string_view)> isRawName;
};

// The findings for the widgets under window (itself included), in tree order.
std::vector<LayoutFinding> CheckLayout(const Object& window, const LayoutCheckOptions& options = {});

// One line: kind, paths, boxes (left bottom right top) and the text or name concerned.
std::string Describe(const LayoutFinding& finding);

// The default raw-name test.
bool LooksLikeIdentifier(std::string_view text);

}  // namespace engine::render
