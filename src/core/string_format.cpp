/*
 * Builds colour-tagged label texts and reads integers out of bracketed lists, keeping no state
 * between calls.
 */
#include "src/core/string_format.h"

#include "engine/core/semantics.h"

std::string StringFormat::FormatFontColor(std::string_view sourceStr, std::string_view Color) {
  return "[" + std::string(Color) + "]" + std::string(sourceStr) + "[-]";
}

std::string StringFormat::FormatFontColorStr(int currNum, int maxNum, std::string_view hintColor,
                                             std::string_view normalColor) {
  const std::string hint = "[" + std::string(hintColor) + "]";
  const std::string normal = "[" + std::string(normalColor) + "]";
  // The shortage test comes first; a maximum of -1 gets past it for a count of -1 or more.
  if (currNum < maxNum) return hint + std::to_string(currNum) + "[-]" + normal + "/" + std::to_string(maxNum) + "[-]";
  if (maxNum == -1) return std::to_string(currNum);
  return normal + std::to_string(currNum) + "[-]" + normal + "/" + std::to_string(maxNum) + "[-]";
}

std::vector<int> StringFormat::ToIntList(std::string_view str) {
  std::vector<int> out;
  std::size_t start = 0;
  // Runs one step past the end to close the last piece. "[3,x,7]" splits into an empty piece, 3,
  // x, 7 and another empty one; only 3 and 7 are kept.
  for (std::size_t i = 0; i <= str.size(); ++i) {
    if (i < str.size() && str[i] != '[' && str[i] != ']' && str[i] != ',') continue;
    std::string_view piece = str.substr(start, i - start);
    start = i + 1;
    std::int32_t value = 0;
    if (!piece.empty() && engine::TryParseInt(piece, value)) out.push_back(value);
  }
  return out;
}
