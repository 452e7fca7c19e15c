/*
 * Lays text out by counting characters rather than reading font metrics. Lines() does the work: it
 * cuts the text to maxChars, splits it at newlines and wraps each paragraph at spaces.
 * FormattedText() joins its result, and MeasuredSize() and then bounds() measure it. No layout is
 * kept, so each call computes it anew from the current fields.
 */
#include "engine/world/text_mesh.h"

#include <algorithm>

namespace engine::world {
namespace {

// UTF-8 code points; continuation bytes do not count.
size_t Chars(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Cuts just before the lead byte of character n + 1, so a multi-byte character is never split; a
// string of n characters or fewer comes back whole.
std::string CutChars(const std::string& s, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      if (seen == n) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

}  // namespace

void TextMesh::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  BoundsChanged();
}

void TextMesh::SetCharacterSize(float size) { SetBoundsField(characterSize_, size); }

void TextMesh::SetMaxChars(int n) { SetBoundsField(maxChars_, n); }

void TextMesh::SetWordWrapWidth(float width) { SetBoundsField(wordWrapWidth_, width); }

std::vector<std::string> TextMesh::Lines() const {
  std::string t = maxChars_ > 0 ? CutChars(text_, static_cast<size_t>(maxChars_)) : text_;
  std::vector<std::string> out;
  float advance = characterSize_ * 0.5f;
  // With characterSize 1 and a wrap width of 5, the advance is 0.5 and a line holds 10 characters.
  // A width below one advance still gives 1, because 0 means no wrapping here.
  size_t perLine = wordWrapWidth_ > 0 && advance > 0 ? std::max<size_t>(1, static_cast<size_t>(wordWrapWidth_ / advance)) : 0;
  size_t start = 0;
  while (true) {
    size_t nl = t.find('\n', start);
    std::string para = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (perLine == 0) {
      out.push_back(para);
    } else {
      std::string line;
      size_t pos = 0;
      while (pos <= para.size()) {
        size_t sp = para.find(' ', pos);
        std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        // The length test needs a non-empty line, so a word longer than perLine gets a line to
        // itself and is not broken.
        if (!line.empty() && Chars(candidate) > perLine) {
          out.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        pos = sp + 1;
      }
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

std::string TextMesh::FormattedText() const {
  std::string s;
  auto lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}

Vec2 TextMesh::MeasuredSize() const {
  auto lines = Lines();
  size_t widest = 0;
  for (const auto& l : lines) widest = std::max(widest, Chars(l));
  // Lines() gives one empty line for empty text, which would otherwise measure one line high.
  if (text_.empty()) return {};
  return {static_cast<float>(widest) * characterSize_ * 0.5f, static_cast<float>(lines.size()) * characterSize_};
}

Bounds TextMesh::bounds() const {
  Vec2 s = MeasuredSize();
  Vec3 scale = transform().lossyScale();
  return {transform().position(), {s.x * 0.5f * std::abs(scale.x), s.y * 0.5f * std::abs(scale.y), 0}};
}

}  // namespace engine::world
