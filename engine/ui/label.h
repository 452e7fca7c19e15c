// A text widget. The text may carry colour markup (markup.h) unless `supportEncoding` is off;
// SetRawText escapes untrusted text (player and town names) so that it prints as written.
//
// Measurement: the glyphs' advances and the line height of the configured font (font.h) at the
// font size in pixels, plus spacingX between characters and spacingY between lines. Lines wrap
// at spaces (a word wider than the line breaks between characters) when the overflow wraps.
//
// Layout: each line is placed horizontally by `alignment` (Automatic follows the pivot's column:
// left, centre or right); Justified stretches every line that wraps (not one that ends a paragraph
// or the text) to the widget's width by widening the gaps between its glyphs. The block of lines
// sits vertically by the pivot's row: at the top, centred, or at the bottom of the widget.
//
// Overflow: ShrinkContent wraps to the width and lowers the font size one step at a time until
// the text fits the height (and no word had to be broken); ClampContent wraps and drops what does
// not fit the height; ResizeFreely does not wrap and sizes the widget to the text; ResizeHeight
// wraps and sets the height to the text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/markup.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Label : public Widget {
 public:
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
  enum class Alignment { Automatic, Left, Center, Right, Justified };
  enum class Effect { None, Shadow, Outline, Outline8 };

  Label();

  const std::string& text() const { return text_; }
  // An equal text is not processed again unless forced (a custom modifier may change its output).
  void SetText(const std::string& text, bool forceReprocess = false);
  // Shows text exactly as given, even with markup on.
  void SetRawText(const std::string& text) { SetText(supportEncoding_ ? EscapeMarkup(text) : text); }

  bool supportEncoding() const { return supportEncoding_; }
  void SetSupportEncoding(bool on);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  Overflow overflowMethod() const { return overflow_; }
  void SetOverflowMethod(Overflow o);
  int maxLineCount() const { return maxLineCount_; }
  void SetMaxLineCount(int n);
  int spacingX() const { return spacingX_; }
  int spacingY() const { return spacingY_; }
  void SetSpacing(int x, int y);
  Alignment alignment = Alignment::Automatic;
  Effect effectStyle = Effect::None;
  Color effectColor = Color::Black();

  // Applied to the text before processing (localisation hooks, number formatting).
  std::function<std::string(const std::string&)> customModifier;

  // What is shown: markup removed, wrapped lines joined with "\n", clamped, and cut to the
  // visible character count.
  const std::string& printedText() const;
  // Glyphs as shown, with "\n" glyphs between lines; colours are the markup's (white where none),
  // drawn multiplied by the drawing colour.
  const std::vector<Glyph>& printedGlyphs() const;
  // Size of the shown text in pixels.
  Vec2 printedSize() const;
  // One printed line in local pixels (the pivot at the origin): left edge, top edge, width, and
  // the extra advance between its glyphs (non-zero only for justified lines). Covers the whole
  // processed text, whatever the typewriter shows.
  struct PrintedLine {
    float x = 0, top = 0, width = 0, extraSpacing = 0;
    int glyphs = 0;
  };
  std::vector<PrintedLine> printedLines() const;
  // Edges of the printed lines in local pixels: (left, bottom, right, top); all zero for no text.
  Vec4 printedBounds() const;
  // Font size actually used (smaller than fontSize after shrinking).
  int finalFontSize() const;
  // Lines shown.
  int lineCount() const;

  // Glyphs shown, -1 for all (the typewriter effect counts up).
  int visibleCharacters() const { return visibleCharacters_; }
  void SetVisibleCharacters(int n);
  // Glyphs in the processed text (newlines excluded).
  int characterCount() const;

  // Measures text at a font size without wrapping (the font's metric).
  static Vec2 Measure(std::string_view text, int fontSize, int spacingX = 0, int spacingY = 0, bool markup = true);

  // Processes the text again (also resizes the widget for the resizing overflows).
  void ProcessText();
  void MakePixelPerfect() override;
  std::string_view TypeName() const override { return "Label"; }
  std::string Describe() const override;

 protected:
  void OnDimensionsChanged() override;

 private:
  // The visible cut, the printed text and sizes from glyphs_ and lineInfo_.
  void FinishProcessing(int size);

  std::string text_;
  bool supportEncoding_ = true;
  int fontSize_ = 20;
  Overflow overflow_ = Overflow::ShrinkContent;
  int maxLineCount_ = 0;
  int spacingX_ = 0, spacingY_ = 0;
  int visibleCharacters_ = -1;

  bool processing_ = false;
  std::vector<Glyph> glyphs_;  // all processed glyphs, wrapped, before the visible cut
  std::vector<Glyph> shown_;   // the visible cut, kept only while some glyphs are hidden
  bool cut_ = false;
  std::vector<Glyph> parsed_;  // the parse's buffer, kept between texts
  std::string printed_;
  Vec2 printedSize_{};
  int finalFontSize_ = 20;
  int lines_ = 0;
  struct LineInfo {
    float width = 0;
    int glyphs = 0;
    bool endsParagraph = false;
  };
  std::vector<LineInfo> lineInfo_;
};

}  // namespace engine::ui
