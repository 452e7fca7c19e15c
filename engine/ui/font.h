// The font labels are measured and drawn with: one family (DejaVu Sans unless the app's
// configuration names another) through pango, at a size in pixels. Kerning and ligatures are
// off, so a line's width is the sum of its glyphs' advances, exactly as pango lays it out; the
// label's wrapping and the renderer's drawing agree to the pango unit.
#pragma once

#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;

namespace engine::ui::font {

inline constexpr const char* kDefaultFamily = "DejaVu Sans";

// Selects the family. A family the system lacks falls back to the default one (fontconfig's
// "Sans" when DejaVu Sans is missing too) with one warning naming it; returns whether the
// family asked for was found. Labels processed later use it.
bool SetFamily(std::string_view family);
// The family in use.
const std::string& Family();

// Horizontal advance of one code point at a pixel size, in pango units (1/1024 pixel).
int AdvanceUnits(char32_t code, int size);
// Height of one line at a pixel size, in pango units.
int LineHeightUnits(int size);
inline float ToPixels(long units) { return static_cast<float>(units) / 1024.0f; }

// Pango objects the renderer lays text out with (owned here; valid until SetFamily).
PangoContext* Context();
PangoFontDescription* Description(int size);
// A new attribute list with kerning and ligatures turned off (the caller owns it).
PangoAttrList* NewAttributes();

}  // namespace engine::ui::font
