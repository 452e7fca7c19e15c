// Colour-tagged texts for the UI toolkit's label markup.
//
//   FormatFontColor("Lv.3", "ff0000")                    -> "[ff0000]Lv.3[-]"
//   FormatFontColorStr(3, 5, "ff0000", "ffffff")         -> "[ff0000]3[-][ffffff]/5[-]"
#pragma once

#include <string>
#include <string_view>
#include <vector>

class StringFormat {
 public:
  static std::string FormatFontColor(std::string_view sourceStr, std::string_view Color);
  // A current/maximum counter; the current count takes the hint colour while it is short, and a
  // maximum of -1 shows the current count alone.
  static std::string FormatFontColorStr(int currNum, int maxNum, std::string_view hintColor, std::string_view normalColor);
  // Splits at '[', ']' and ',' and keeps the pieces that read as integers, in order.
  static std::vector<int> ToIntList(std::string_view str);
};
