// Readable names for the cases of parameterised tests: ctest and --gtest_filter show
// "Table/Pinching.Zoom/above_max" instead of a byte dump of the parameter.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace bm_testing {

// Letters, digits and '_' only, as test names allow: a minus sign before a digit becomes 'm'
// ("-50" -> "m50"), anything else '_'.
inline std::string ParamName(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    bool minus = ch == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isalnum(ch) || ch == '_') out += static_cast<char>(ch);
    else out += minus ? 'm' : '_';
  }
  return out.empty() ? "empty" : out;
}

// ParamName of a printf-formatted text.
template <class... A>
std::string ParamNameOf(const char* format, A... args) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, args...);
  return ParamName(buf);
}

}  // namespace bm_testing
