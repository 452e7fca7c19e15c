/*
 * Stateless helpers that shorten, clean and parse small texts. The two list readers share one
 * scan: it runs to one past the end, so the last piece is closed like the others. They differ on a
 * piece that is no integer: ToListInt skips it, while Split throws, as ToGrid does. GetParam
 * decodes names and values only after the query has been taken apart.
 */
#include "src/core/string_x.h"

#include <stdexcept>

#include "engine/core/format.h"
#include "engine/text/pattern.h"
#include "engine/core/semantics.h"

std::string StringX::Quantize(int count) {
  if (count < 1000) return std::to_string(count);
  // The limits test the raw count, so rounding can fill a unit: 9999 gives "10.0k" and 10000 gives
  // "1.0w". Negative counts were already returned as plain numbers.
  if (count < 10000) return engine::Format("{0:F1}k", static_cast<float>(count) / 1000.0f);
  return engine::Format("{0:F1}w", static_cast<float>(count) / 10000.0f);
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query decoding: "%XX" becomes the byte, "+" a blank; a malformed escape stays as it is.
std::string PercentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must exist and be hexadecimal: "%41" gives "A", while "%4" at the end is copied
    // as it stands.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
      i += 2;
    } else if (s[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The result is a view into `s` and must not outlive the text behind it.
std::string_view Trim(std::string_view s, std::string_view chars) {
  std::size_t b = s.find_first_not_of(chars);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(chars);
  return s.substr(b, e - b + 1);
}
}  // namespace

std::string StringX::GetParam(std::string_view uri, std::string_view key) {
  std::size_t q = uri.find('?');
  if (q == std::string_view::npos) return {};
  // The '?' is kept, because the pattern needs a '?' or '&' in front of each name.
  std::string query(uri.substr(q));
  if (auto hash = query.find('#'); hash != std::string::npos) query.erase(hash);
  static const engine::Pattern pattern(R"([\?&](([^&=]+)=([^&=#]*)))");
  // Group 2 is the raw name and group 3 the raw value. Decoding them after the match keeps an
  // encoded '&' inside its value: "?a=1%262" answers "1&2" for "a".
  for (const engine::Pattern::Match& m : pattern.FindAll(query))
    if (PercentDecode(m[2]) == key) return PercentDecode(m[3]);
  return {};
}

std::string_view StringX::TrimBlanks(std::string_view text) { return Trim(text, " \t\r\n\v\f"); }

std::string StringX::WipeQuotationMark(std::string_view src) {
  if (!src.empty() && src.front() == '"') src.remove_prefix(1);
  // Emptiness is checked again because a text of one lone quote has just been used up.
  if (!src.empty() && src.back() == '"') src.remove_suffix(1);
  return std::string(src);
}

std::optional<std::vector<int>> StringX::ToListInt(std::string_view input) {
  // An empty input gives no list at all, whereas "[]" gives an empty list.
  if (input.empty()) return std::nullopt;
  // Peeled from the outside in: a quoted "[4,x,9]" loses its quotes, then its brackets, and ends
  // as 4 and 9.
  std::string_view s = Trim(Trim(Trim(input, "\""), "["), "]");
  std::vector<int> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != ',') continue;
    std::int32_t v = 0;
    if (engine::TryParseInt(s.substr(start, i - start), v)) out.push_back(v);
    start = i + 1;
  }
  return out;
}

// The list 1, 2 first becomes "1,2," and then loses the trailing comma; an empty list gives an
// empty text.
std::string StringX::ListIntToString(const std::vector<int>& list) {
  std::string out;
  for (int v : list) out += std::to_string(v) + ",";
  while (!out.empty() && out.back() == ',') out.pop_back();
  return out;
}

std::vector<int> StringX::Split(std::string_view input, std::string_view split, int defaultsize, int defaultvalue) {
  // Pieces overwrite from the front: size 3, default 0 and "5,6" end as 5, 6, 0. A negative size
  // counts as 0.
  std::vector<int> out(static_cast<std::size_t>(defaultsize > 0 ? defaultsize : 0), defaultvalue);
  if (input.empty() || split.empty()) return out;
  std::string_view s = Trim(input, " \t\n\v\f\r");
  std::size_t start = 0, index = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && split.find(s[i]) == std::string_view::npos) continue;
    std::string_view piece = s.substr(start, i - start);
    start = i + 1;
    // Checked before parsing, so a surplus piece throws out_of_range even when it is no integer.
    if (index >= out.size()) throw std::out_of_range("StringX.Split: more pieces than " + std::to_string(defaultsize));
    std::int32_t v = 0;
    if (!engine::TryParseInt(piece, v)) throw std::invalid_argument("StringX.Split: \"" + std::string(piece) + "\" is no integer");
    out[index++] = v;
  }
  return out;
}

std::string StringX::RemoveEmoji(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  for (std::size_t i = 0; i < str.size();) {
    unsigned char c = static_cast<unsigned char>(str[i]);
    // A four-byte sequence encodes a character above U+FFFF (a surrogate pair in UTF-16).
    if ((c & 0xF8) == 0xF0) {
      // A sequence cut short at the end may carry i past the size, which simply ends the loop.
      i += 4;
      continue;
    }
    out.push_back(str[i++]);
  }
  return out;
}

std::optional<Grid> StringX::ToGrid(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t x = key.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  std::string_view first = key.substr(0, x);
  std::string_view rest = key.substr(x + 1);
  // Without a second 'x' the find gives npos and substr takes the whole rest, so "12x34" and
  // "12x34x5" both give 12 and 34.
  std::string_view second = rest.substr(0, rest.find('x'));
  std::int32_t gx = 0, gy = 0;
  for (auto [piece, out] : {std::pair{first, &gx}, std::pair{second, &gy}})
    if (!engine::TryParseInt(piece, *out))
      throw std::invalid_argument("StringX.ToGrid: \"" + std::string(piece) + "\" is no integer");
  return Grid(gx, gy);
}
