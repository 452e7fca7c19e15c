/*
 * Turns marked-up text into laid-out glyph lines and sizes the widget to them where the overflow
 * method asks for it. The setters run ProcessText, which parses, wraps, applies the overflow
 * method and passes to FinishProcessing for the visible cut, the printed size and the resize.
 * Widths are summed from the font's glyph advances, and printedLines places the stored lines in
 * the widget only when asked. processing_ stays set during a run so that the label's own resize
 * does not start another.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/font.h"

namespace engine::ui {
namespace {

float LineHeight(int size) { return font::ToPixels(font::LineHeightUnits(size)); }

struct Layout {
  std::vector<std::vector<Glyph>> lines;
  std::vector<bool> hardEnd;  // per line: ended by "\n" or the text, not by wrapping
  bool brokeWord = false;
};

float LineWidth(const std::vector<Glyph>& line, int size, int spacingX) {
  // Summed in pango units, as pango sums them, so the width equals pango's to the unit.
  long units = 0;
  for (auto& g : line) units += font::AdvanceUnits(g.code, size);
  float w = font::ToPixels(units);
  // Spacing lies between glyphs only, so n glyphs get n - 1 gaps.
  if (line.size() > 1) w += spacingX * static_cast<float>(line.size() - 1);
  return w;
}

float LineWidthOfUnits(long units, std::size_t glyphs, int spacingX) {
  float w = font::ToPixels(units);
  if (glyphs > 1) w += spacingX * static_cast<float>(glyphs - 1);
  return w;
}

// The current line's width is kept as a running sum of its glyphs' advances (the same units
// LineWidth sums), so wrapping is linear in the glyphs rather than quadratic.
Layout Wrap(const std::vector<Glyph>& glyphs, int size, int spacingX, float maxWidth) {
  Layout out;
  out.lines.emplace_back().reserve(glyphs.size());  // a one-line text grows no further
  long units = 0;
  for (const Glyph& g : glyphs) {
    // Fetched anew for each glyph, since adding a line can move the vector's storage.
    auto* line = &out.lines.back();
    if (g.code == U'\n') {
      // The resize fills in false for the wrapped lines since the last hard break.
      out.hardEnd.resize(out.lines.size());
      out.hardEnd.back() = true;
      out.lines.emplace_back();
      units = 0;
      continue;
    }
    line->push_back(g);
    const long advance = font::AdvanceUnits(g.code, size);
    units += advance;
    // A lone glyph stays even when too wide; moving it on would only leave an empty line behind.
    if (LineWidthOfUnits(units, line->size(), spacingX) <= maxWidth || line->size() == 1) continue;
    // A space that does not fit ends the line and is dropped.
    if (g.code == U' ') {
      line->pop_back();
      out.lines.emplace_back();
      units = 0;
      continue;
    }
    // Break at the last space of the line, else before this glyph.
    std::size_t space = line->size();
    // Starts one before the glyph just added. For "aa bb" overflowing at the last b, the space at
    // index 2 splits it into "aa" and "bb", and the space itself vanishes.
    for (std::size_t i = line->size() - 1; i-- > 0;)
      if ((*line)[i].code == U' ') {
        space = i;
        break;
      }
    std::vector<Glyph> next;
    if (space < line->size()) {
      next.assign(line->begin() + static_cast<long>(space) + 1, line->end());
      line->resize(space);
      units = 0;
      for (const Glyph& n : next) units += font::AdvanceUnits(n.code, size);
    } else {
      next.push_back(g);
      line->pop_back();
      // Makes ShrinkContent try a smaller size; the other methods accept the broken word.
      out.brokeWord = true;
      units = advance;
    }
    out.lines.push_back(std::move(next));
  }
  out.hardEnd.resize(out.lines.size());
  out.hardEnd.back() = true;
  return out;
}

float LinesHeight(std::size_t lines, int size, int spacingY) {
  if (lines == 0) return 0;
  return static_cast<float>(lines) * LineHeight(size) + static_cast<float>(lines - 1) * spacingY;
}

}  // namespace

Label::Label() { SetDimensions(100, 20); }

void Label::SetText(const std::string& text, bool forceReprocess) {
  if (text == text_ && !forceReprocess) return;
  text_ = text;
  ProcessText();
}

void Label::SetSupportEncoding(bool on) {
  if (on == supportEncoding_) return;
  supportEncoding_ = on;
  ProcessText();
}

void Label::SetFontSize(int size) {
  size = size < 1 ? 1 : size;
  if (size == fontSize_) return;
  fontSize_ = size;
  ProcessText();
}

void Label::SetOverflowMethod(Overflow o) {
  if (o == overflow_) return;
  overflow_ = o;
  ProcessText();
}

void Label::SetMaxLineCount(int n) {
  if (n == maxLineCount_) return;
  maxLineCount_ = n < 0 ? 0 : n;
  ProcessText();
}

void Label::SetSpacing(int x, int y) {
  spacingX_ = x;
  spacingY_ = y;
  ProcessText();
}

void Label::SetVisibleCharacters(int n) {
  if (n == visibleCharacters_) return;
  visibleCharacters_ = n;
  ProcessText();
}

void Label::OnDimensionsChanged() {
  if (!processing_) ProcessText();
}

const std::string& Label::printedText() const { return printed_; }
const std::vector<Glyph>& Label::printedGlyphs() const { return cut_ ? shown_ : glyphs_; }
Vec2 Label::printedSize() const { return printedSize_; }
int Label::finalFontSize() const { return finalFontSize_; }
int Label::lineCount() const { return lines_; }

int Label::characterCount() const {
  int n = 0;
  for (auto& g : glyphs_)
    if (g.code != U'\n') ++n;
  return n;
}

Vec2 Label::Measure(std::string_view text, int fontSize, int spacingX, int spacingY, bool markup) {
  auto glyphs = ParseMarkup(text, Color::White(), markup);
  Layout l = Wrap(glyphs, fontSize, spacingX, std::numeric_limits<float>::infinity());
  float w = 0;
  for (auto& line : l.lines) w = std::max(w, LineWidth(line, fontSize, spacingX));
  // Wrap returns one empty line for empty text, which must not count as a line's height.
  bool blank = glyphs.empty();
  return {w, blank ? 0.0f : LinesHeight(l.lines.size(), fontSize, spacingY)};
}

void Label::ProcessText() {
  processing_ = true;
  std::string modified;
  if (customModifier) modified = customModifier(text_);
  ParseMarkupInto(customModifier ? modified : text_, Color::White(), supportEncoding_, parsed_);
  const std::vector<Glyph>& glyphs = parsed_;
  int size = fontSize_;
  // A text that does not wrap and holds no line break is one line as parsed: no layout pass.
  if (overflow_ == Overflow::ResizeFreely &&
      std::none_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return g.code == U'\n'; })) {
    // After the swap, glyphs refers to the previous run's leftovers, so the code below reads
    // glyphs_; trading buffers also keeps their capacity.
    glyphs_.swap(parsed_);
    long units = 0;
    for (const Glyph& g : glyphs_) units += font::AdvanceUnits(g.code, size);
    lineInfo_.clear();
    if (!glyphs_.empty()) lineInfo_.push_back({LineWidthOfUnits(units, glyphs_.size(), spacingX_), static_cast<int>(glyphs_.size()), true});
    FinishProcessing(size);
    return;
  }
  float inf = std::numeric_limits<float>::infinity();
  float maxW = overflow_ == Overflow::ResizeFreely ? inf : static_cast<float>(width_);
  Layout layout = Wrap(glyphs, size, spacingX_, maxW);
  auto fitsHeight = [&](std::size_t n, int s) {
    return LinesHeight(n, s, spacingY_) <= static_cast<float>(height_) && (maxLineCount_ == 0 || n <= static_cast<std::size_t>(maxLineCount_));
  };
  if (overflow_ == Overflow::ShrinkContent) {
    // Wrapped again at each size, as smaller glyphs break elsewhere. Size 1 is the floor and is
    // kept even if the text still does not fit.
    while (size > 1 && (layout.brokeWord || !fitsHeight(layout.lines.size(), size))) {
      --size;
      layout = Wrap(glyphs, size, spacingX_, maxW);
    }
  } else if (overflow_ == Overflow::ClampContent) {
    // Whole lines are kept from the top: with height 50, line height 20 and no spacing, 40 fits
    // and 60 does not, so two stay. It can end with none.
    std::size_t keep = 0;
    while (keep < layout.lines.size() && fitsHeight(keep + 1, size)) ++keep;
    // hardEnd keeps its old length; below it is read only for the lines kept.
    layout.lines.resize(keep);
  } else if (overflow_ == Overflow::ResizeHeight && maxLineCount_ > 0 &&
             layout.lines.size() > static_cast<std::size_t>(maxLineCount_)) {
    layout.lines.resize(static_cast<std::size_t>(maxLineCount_));
  }
  if (glyphs.empty()) layout.lines.clear();

  glyphs_.clear();
  glyphs_.reserve(glyphs.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    // Wraps become line breaks too, in the place of the dropped space or inside a broken word.
    if (i > 0) glyphs_.push_back({"\n", U'\n', Color::White()});
    for (auto& g : layout.lines[i]) glyphs_.push_back(g);
  }
  lineInfo_.clear();
  for (std::size_t i = 0; i < layout.lines.size(); ++i)
    lineInfo_.push_back({LineWidth(layout.lines[i], size, spacingX_), static_cast<int>(layout.lines[i].size()),
                         i + 1 == layout.lines.size() || layout.hardEnd[i]});
  FinishProcessing(size);
}

// Both paths of ProcessText end here, with glyphs_ and lineInfo_ already filled for the given
// size.
void Label::FinishProcessing(int size) {
  // Cut to the visible character count (newlines are free); with every glyph shown the cut is
  // the processed glyphs themselves.
  shown_.clear();
  printed_.clear();
  cut_ = visibleCharacters_ >= 0;
  // A negative count passes both tests below and never runs out. With 3, "ab\ncd" prints "ab", the
  // break and "c".
  int left = visibleCharacters_;
  for (auto& g : glyphs_) {
    if (g.code != U'\n') {
      if (left == 0) break;
      if (left > 0) --left;
    }
    if (cut_) shown_.push_back(g);
    printed_ += g.text;
  }
  // Size of the whole processed text, so that a typewriter does not make the widget grow.
  float w = 0;
  for (const LineInfo& li : lineInfo_) w = std::max(w, li.width);
  printedSize_ = {w, LinesHeight(lineInfo_.size(), size, spacingY_)};
  finalFontSize_ = size;
  lines_ = static_cast<int>(lineInfo_.size());

  // Rounded up, as rounding down would make the box smaller than the text. processing_ is cleared
  // only after the resize, or OnDimensionsChanged would start ProcessText again.
  if (overflow_ == Overflow::ResizeFreely)
    SetDimensions(static_cast<int>(std::ceil(printedSize_.x)), static_cast<int>(std::ceil(printedSize_.y)));
  else if (overflow_ == Overflow::ResizeHeight)
    SetHeight(static_cast<int>(std::ceil(printedSize_.y)));
  processing_ = false;
  MarkAsChanged();
}

std::vector<Label::PrintedLine> Label::printedLines() const {
  std::vector<PrintedLine> out;
  if (lineInfo_.empty()) return out;
  // Used as edges here: x left, y bottom, z right, w top.
  Vec4 d = drawingDimensions();
  Vec2 po = pivotOffset();
  Alignment a = alignment;
  // Automatic follows the pivot's column: left, centre or right.
  if (a == Alignment::Automatic) a = po.x < 0.25f ? Alignment::Left : po.x > 0.75f ? Alignment::Right : Alignment::Center;
  float boxW = d.z - d.x;
  // Top of the block: the pivot's row places it at the top, middle or bottom of the widget.
  float top = po.y > 0.75f ? d.w : po.y < 0.25f ? d.y + printedSize_.y : d.w - (d.w - d.y - printedSize_.y) * 0.5f;
  // y grows upwards, so each further line lies one step lower.
  float step = LineHeight(finalFontSize_) + static_cast<float>(spacingY_);
  for (std::size_t i = 0; i < lineInfo_.size(); ++i) {
    const LineInfo& li = lineInfo_[i];
    PrintedLine p{d.x, top - step * static_cast<float>(i), li.width, 0, li.glyphs};
    if (a == Alignment::Right) {
      p.x = d.z - li.width;
    } else if (a == Alignment::Center) {
      p.x = d.x + (boxW - li.width) * 0.5f;
    } else if (a == Alignment::Justified && !li.endsParagraph && li.glyphs > 1 && li.width < boxW) {
      // The slack is shared by the gaps: 30 units over 11 glyphs add 3 to each of 10. A
      // paragraph's last line stays at the left, unstretched.
      p.extraSpacing = (boxW - li.width) / static_cast<float>(li.glyphs - 1);
      p.width = boxW;
    }
    out.push_back(p);
  }
  return out;
}

Vec4 Label::printedBounds() const {
  auto lines = printedLines();
  if (lines.empty()) return {};
  // Left, bottom, right, top. The first and last lines settle the vertical extent; the loop only
  // widens.
  Vec4 b{lines[0].x, lines.back().top - LineHeight(finalFontSize_), lines[0].x + lines[0].width, lines[0].top};
  for (auto& l : lines) {
    b.x = std::min(b.x, l.x);
    b.z = std::max(b.z, l.x + l.width);
  }
  return b;
}

void Label::MakePixelPerfect() {
  Widget::MakePixelPerfect();
  // This overflow method already sizes the widget to its text in each run.
  if (overflow_ == Overflow::ResizeFreely) return;
  Vec2 m = Measure(customModifier ? customModifier(text_) : text_, fontSize_, spacingX_, spacingY_, supportEncoding_);
  // Holds back the run that the resize would start, so the text is processed once, below, at the
  // new size.
  processing_ = true;
  SetDimensions(static_cast<int>(std::ceil(m.x)), static_cast<int>(std::ceil(m.y)));
  processing_ = false;
  ProcessText();
}

std::string Label::Describe() const { return "label \"" + printed_ + "\""; }

}  // namespace engine::ui
