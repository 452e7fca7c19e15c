// The label's inline markup. With markup on:
//   [rrggbb]    text colour (alpha unchanged), pushed on a stack
//   [rrggbbaa]  text colour with alpha, pushed
//   [-]         back to the colour before the last push
//   [aa]        alpha (two hex digits) of the following text
//   [[]         a literal "[" (what EscapeMarkup writes)
// Anything else in brackets, and a "[" that never closes, is printed as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::ui {

struct Glyph {
  std::string text;  // one UTF-8 code point, or "\n"
  char32_t code = 0;
  Color color;
};

// Splits text into glyphs with their colours, starting from base.
std::vector<Glyph> ParseMarkup(std::string_view text, Color base, bool markupOn);
// The same into out (cleared first), so a caller that parses often keeps its buffer.
void ParseMarkupInto(std::string_view text, Color base, bool markupOn, std::vector<Glyph>& out);
// Text with the markup removed (what is printed).
std::string StripMarkup(std::string_view text);
// Untrusted text made safe to show with markup on: every "[" becomes "[[]".
std::string EscapeMarkup(std::string_view text);

}  // namespace engine::ui
