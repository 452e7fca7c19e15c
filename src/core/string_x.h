// Short texts the game builds and parses: abbreviated counts, query parameters, id lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/grid.h"

class StringX {
 public:
  // Below 1,000 the number; below 10,000 thousands with one decimal and "k" (1500 -> "1.5k");
  // from 10,000 on ten-thousands with one decimal and "w" (12345 -> "1.2w").
  static std::string Quantize(int count);
  // The percent-decoded value of the query parameter, or "" when the address has no query or
  // lacks it. A name given twice answers its first value.
  static std::string GetParam(std::string_view uri, std::string_view key);
  // `text` without the blanks (space, tab, line breaks, vertical tab, form feed) at its ends.
  static std::string_view TrimBlanks(std::string_view text);
  // `src` without the double quotes the server wraps a text in: one at its start and one at its
  // end. Quotes the player typed at either end stay.
  static std::string WipeQuotationMark(std::string_view src);
  static std::optional<std::vector<int>> ToListInt(std::string_view input);
  static std::string ListIntToString(const std::vector<int>& list);
  // defaultsize copies of defaultvalue, overwritten by the pieces of `input` split at any
  // character of `split`. A piece that is no integer throws std::invalid_argument; more pieces
  // than defaultsize throw std::out_of_range.
  static std::vector<int> Split(std::string_view input, std::string_view split, int defaultsize, int defaultvalue);
  // A map cell id "12x34": none for an empty key or one without "x"; otherwise the cell of the
  // first two pieces. A piece that is no integer throws std::invalid_argument.
  static std::optional<Grid> ToGrid(std::string_view key);
  // Removes every character outside the Basic Multilingual Plane (most emoji).
  static std::string RemoveEmoji(std::string_view str);
};
