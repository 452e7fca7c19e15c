/*
 * Turns text with inline colour codes into glyphs, one per code point, each carrying its final
 * colour. ParseMarkupInto does the scanning in one pass from left to right; ParseMarkup and
 * StripMarkup are built on it, and EscapeMarkup writes the form that the scanner prints as a plain
 * bracket.
 */
#include "engine/ui/markup.h"

namespace engine::ui {
namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller must make sure that s holds at least 2 * count bytes. Each pair becomes a channel
// from 0 to 1: "80" gives 128 / 255, about 0.5. On failure out may be partly filled.
bool HexRun(std::string_view s, float* out, int count) {
  for (int i = 0; i < count; ++i) {
    int hi = Hex(s[i * 2]), lo = Hex(s[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return true;
}

// Length in bytes of the UTF-8 sequence starting with c (1 for stray bytes).
std::size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// The sequence length picks how many bits of the lead byte count; each later byte adds six. For C3
// A9: 3 << 6 | 0x29 = 0xE9. s must not be empty.
char32_t Decode(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (s.size() == 1) return c;
  char32_t cp = s.size() == 2 ? (c & 0x1F) : s.size() == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}
}  // namespace

std::vector<Glyph> ParseMarkup(std::string_view text, Color base, bool markupOn) {
  std::vector<Glyph> out;
  ParseMarkupInto(text, base, markupOn, out);
  return out;
}

void ParseMarkupInto(std::string_view text, Color base, bool markupOn, std::vector<Glyph>& out) {
  // The glyphs already in out are written over in place (their texts keep their buffers), the
  // rest appended, the surplus dropped at the end.
  std::size_t used = 0;
  auto put = [&](std::string_view g, char32_t code, Color color) {
    if (used < out.size()) {
      Glyph& at = out[used];
      at.text.assign(g.data(), g.size());
      at.code = code;
      at.color = color;
    } else {
      out.push_back({std::string(g), code, color});
    }
    ++used;
  };
  if (out.capacity() < text.size()) out.reserve(text.size());  // at most one glyph a byte
  // The colours pushed above base (base itself is never popped); empty for plain text.
  std::vector<Color> stack;
  Color current = base;
  std::size_t i = 0;
  while (i < text.size()) {
    if (markupOn && text[i] == '[') {
      std::string_view rest = text.substr(i);
      if (rest.starts_with("[[]")) {
        put("[", U'[', current);
        i += 3;
        continue;
      }
      if (rest.starts_with("[-]")) {
        // A surplus [-] finds the stack empty and stays at base.
        if (!stack.empty()) stack.pop_back();
        current = stack.empty() ? base : stack.back();
        i += 3;
        continue;
      }
      float v[4];
      if (rest.size() >= 4 && rest[3] == ']' && HexRun(rest.substr(1), v, 1)) {
        // Alpha isn't pushed, so the next [-] drops it: in "[ff0000][80]a[-]b", a is
        // half-transparent red and b has base's colour and alpha.
        current.a = v[0];
        i += 4;
        continue;
      }
      if (rest.size() >= 8 && rest[7] == ']' && HexRun(rest.substr(1), v, 3)) {
        current = {v[0], v[1], v[2], current.a};
        stack.push_back(current);
        i += 8;
        continue;
      }
      if (rest.size() >= 10 && rest[9] == ']' && HexRun(rest.substr(1), v, 4)) {
        current = {v[0], v[1], v[2], v[3]};
        stack.push_back(current);
        i += 10;
        continue;
      }
    }
    std::size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
    // A sequence cut off by the end of the text is shortened to the bytes that are left.
    if (i + n > text.size()) n = text.size() - i;
    std::string_view g = text.substr(i, n);
    put(g, Decode(g), current);
    i += n;
  }
  out.resize(used);
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  for (auto& g : ParseMarkup(text, Color::White(), true)) out += g.text;
  return out;
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Only "[" opens a code, so "]" can stay: "a[b]" becomes "a[[]b]".
    if (c == '[') out += "[[]";
    else out += c;
  }
  return out;
}

}  // namespace engine::ui
