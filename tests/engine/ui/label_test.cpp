#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/typewriter.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

struct MarkupCase {
  const char* text;
  const char* printed;
};

TEST(Markup, PrintedTextDropsMarkupAndKeepsWhatDoesNotClose) {
  const MarkupCase cases[] = {
      {"[ff0000]Red[-] plain", "Red plain"},
      {"[ff000080]half[-]", "half"},
      {"[80]faded", "faded"},
      {"[ff0000", "[ff0000"},            // never closes
      {"[zz0000]x", "[zz0000]x"},        // not hex
      {"a[-]b", "ab"},                   // pop on an empty stack
      {"[b]bold[/b]", "[b]bold[/b]"},    // not ours
      {"[[]ff0000]", "[ff0000]"},        // escaped bracket
      {"[", "["},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(StripMarkup(c.text), c.printed) << c.text;
}

TEST(Markup, ColoursStackAndAlphaCodesApply) {
  auto g = ParseMarkup("a[00ff00]b[0000ff80]c[-]d[-]e[40]f", Color::White(), true);
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[0].color, Color::White());
  EXPECT_EQ(g[1].color, (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(g[2].color.b, 1);
  EXPECT_FLOAT_EQ(g[2].color.a, 128 / 255.0f);
  EXPECT_EQ(g[3].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(g[4].color, Color::White());
  EXPECT_FLOAT_EQ(g[5].color.a, 64 / 255.0f);
}

TEST(Markup, AReusedBufferHoldsWhatAFreshParseGives) {
  // One buffer through longer, shorter, coloured, multi-byte and empty texts.
  const char* texts[] = {"59m 59s", "9s", "[ff0000]late[-] é", "a[[]b", "", "1h 2m"};
  std::vector<Glyph> buffer;
  for (const char* t : texts) {
    ParseMarkupInto(t, Color::White(), true, buffer);
    const auto fresh = ParseMarkup(t, Color::White(), true);
    ASSERT_EQ(buffer.size(), fresh.size()) << t;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(buffer[i].text, fresh[i].text) << t << " @" << i;
      EXPECT_EQ(buffer[i].code, fresh[i].code) << t << " @" << i;
      EXPECT_EQ(buffer[i].color, fresh[i].color) << t << " @" << i;
    }
  }
}

class LabelTest : public UiTest {
 protected:
  Label* Make(int w, int h, Label::Overflow o, int size = 20) {
    Label* l = Add<Label>("label", nullptr, {}, w, h);
    l->SetFontSize(size);
    l->SetOverflowMethod(o);
    return l;
  }
};

TEST_F(LabelTest, RawTextPrintsAsWrittenAndMarkupCanBeOff) {
  Label* l = Make(400, 40, Label::Overflow::ResizeFreely);
  l->SetRawText("[ff0000]Mallory");
  EXPECT_EQ(l->printedText(), "[ff0000]Mallory");
  l->SetText("[ff0000]x[-]");
  EXPECT_EQ(l->printedText(), "x");
  l->SetSupportEncoding(false);
  EXPECT_EQ(l->printedText(), "[ff0000]x[-]");
  l->SetRawText("[a]");  // with markup off the raw text is not escaped
  EXPECT_EQ(l->text(), "[a]");
}

// Pango's own layout of a text in the label font (kerning off, as labels lay out): the size the
// label's measurement must equal.
Vec2 PangoSize(const std::string& text, int size) {
  PangoLayout* layout = pango_layout_new(font::Context());
  PangoAttrList* attrs = font::NewAttributes();
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_font_description(layout, font::Description(size));
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return {font::ToPixels(logical.width), font::ToPixels(logical.height)};
}
float W(const std::string& text, int size = 20) { return PangoSize(text, size).x; }
float LH(int size = 20) { return PangoSize("A", size).y; }
int Ceil(float v) { return static_cast<int>(std::ceil(v)); }

struct MeasureCase {
  const char* text;
  int size, spacingX, spacingY;
  const char* asPango;  // the text pango lays out for the same size
  Vec2 spacing;         // what the spacing adds
};

TEST(LabelMeasure, EqualsPangosLayoutOfTheConfiguredFont) {
  EXPECT_EQ(font::Family(), "DejaVu Sans");
  const MeasureCase cases[] = {
      {"abcd", 20, 0, 0, "abcd", {}},
      {"Hello, world!", 20, 0, 0, "Hello, world!", {}},
      {"ab\ncdef", 20, 0, 0, "ab\ncdef", {}},
      {"ab", 20, 2, 0, "ab", {2, 0}},
      {"a\nb", 10, 0, 4, "a\nb", {0, 4}},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC" "5", 24, 0, 0, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC" "5", {}},
      {"[ff0000]ab[-]", 20, 0, 0, "ab", {}},
      {"AV Wa To", 30, 0, 0, "AV Wa To", {}},  // kerning pairs: off in both
  };
  for (auto& c : cases) {
    Vec2 m = Label::Measure(c.text, c.size, c.spacingX, c.spacingY);
    Vec2 p = PangoSize(c.asPango, c.size);
    EXPECT_NEAR(m.x, p.x + c.spacing.x, 1e-3) << c.text;
    EXPECT_NEAR(m.y, p.y + c.spacing.y, 1e-3) << c.text;
  }
  EXPECT_EQ(Label::Measure("", 20), (Vec2{0, 0}));
  // A proportional font: narrow letters are narrower, and the size scales the text.
  EXPECT_LT(Label::Measure("iiii", 20).x * 2, Label::Measure("MMMM", 20).x);
  EXPECT_NEAR(Label::Measure("MMMM", 40).x, 2 * Label::Measure("MMMM", 20).x, 0.01);
}

TEST(LabelMeasure, AFontTheSystemLacksFallsBackWithOneWarning) {
  LogCapture log;
  EXPECT_FALSE(font::SetFamily("No Such Font Family"));
  EXPECT_EQ(font::Family(), "DejaVu Sans");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("No Such Font Family", LogLevel::Warning));
  EXPECT_TRUE(font::SetFamily("DejaVu Sans"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

struct OverflowCase {
  Label::Overflow overflow;
  int width, height;
  const char* text;
  const char* printed;
  int finalSize;
  int widgetW, widgetH;
};

TEST_F(LabelTest, OverflowModes) {
  using O = Label::Overflow;
  // Sizes from the font: one line of "hello" or "world" fits `col`, "hello world" does not.
  const int col = Ceil(std::max(W("hello"), W("world"))) + 1;
  ASSERT_GT(W("hello world"), col);
  const float lh = LH();
  // The largest size at which a text fits the height (and, for one word, the width).
  auto fitting = [](const char* text, float maxW, float maxH) {
    int s = 20;
    while (s > 1 && (PangoSize(text, s).x > maxW || PangoSize(text, s).y > maxH)) --s;
    return s;
  };
  const int tight = static_cast<int>(2 * lh) - 2;
  ASSERT_LT(fitting("hello\nworld", 1e9f, tight), 20);
  ASSERT_LT(fitting("abcdefgh", 60, 40), 20);
  const int abcd = Ceil(W("abcd")) + 1;
  ASSERT_GT(W("abcde"), abcd);
  const OverflowCase cases[] = {
      {O::ResizeFreely, 10, 10, "hello world", "hello world", 20, Ceil(W("hello world")), Ceil(lh)},
      {O::ResizeHeight, col, 10, "hello world", "hello\nworld", 20, col, Ceil(2 * lh)},
      {O::ClampContent, col, Ceil(lh) + 5, "hello world again", "hello", 20, col, Ceil(lh) + 5},
      {O::ClampContent, col, Ceil(2 * lh) + 5, "hello world again", "hello\nworld", 20, col, Ceil(2 * lh) + 5},
      {O::ShrinkContent, col, Ceil(2 * lh), "hello world", "hello\nworld", 20, col, Ceil(2 * lh)},
      // Two lines of 20 do not fit: shrinks until two lines do.
      {O::ShrinkContent, col, tight, "hello world", "hello\nworld", fitting("hello\nworld", 1e9f, tight), col, tight},
      // A word wider than the line at 20 px shrinks rather than breaking.
      {O::ShrinkContent, 60, 40, "abcdefgh", "abcdefgh", fitting("abcdefgh", 60, 40), 60, 40},
      {O::ResizeHeight, abcd, 10, "abcdefgh", "abcd\nefgh", 20, abcd, Ceil(2 * lh)},
  };
  for (auto& c : cases) {
    Label* l = Make(c.width, c.height, c.overflow);
    l->SetText(c.text);
    EXPECT_EQ(l->printedText(), c.printed) << c.text << " " << static_cast<int>(c.overflow);
    EXPECT_EQ(l->finalFontSize(), c.finalSize) << c.text;
    EXPECT_EQ(l->width(), c.widgetW) << c.text;
    EXPECT_EQ(l->height(), c.widgetH) << c.text;
    DestroyImmediate(&l->object());
  }
}

TEST_F(LabelTest, CustomModifierRunsAgainOnForcedEqualText) {
  Label* l = Make(400, 40, Label::Overflow::ResizeFreely);
  int n = 0;
  l->customModifier = [&](const std::string& s) { return s + std::to_string(++n); };
  l->SetText("x");
  EXPECT_EQ(l->printedText(), "x1");
  l->SetText("x");
  EXPECT_EQ(l->printedText(), "x1");
  l->SetText("x", true);
  EXPECT_EQ(l->printedText(), "x2");
}

struct AlignCase {
  Label::Alignment alignment;
  Pivot pivot;
  float left;      // the widget's left edge from its pivot
  char place;      // each line at the left, centre or right of the widget; J: justified
  float topLines;  // the first line's top, in line heights above the pivot
};

TEST_F(LabelTest, LinesAreAlignedPerLineWithinTheWidget) {
  using A = Label::Alignment;
  // 100 x 72: "hello" / "world" (wrapped, the second ends a paragraph) / "ab", three lines.
  const float lh = LH();
  const int height = Ceil(3 * lh) + 2;
  const float widths[3] = {W("hello"), W("world"), W("ab")};
  const float mid = height / 2.0f, spare = (height - 3 * lh) / 2 / lh;
  const AlignCase cases[] = {
      {A::Left, Pivot::Center, -50, 'L', mid / lh - spare},
      {A::Center, Pivot::Center, -50, 'C', mid / lh - spare},
      {A::Right, Pivot::Center, -50, 'R', mid / lh - spare},
      {A::Automatic, Pivot::TopLeft, 0, 'L', 0},
      {A::Automatic, Pivot::Right, -100, 'R', mid / lh - spare},
      {A::Automatic, Pivot::Bottom, -50, 'C', 3},
      {A::Justified, Pivot::Center, -50, 'J', mid / lh - spare},
  };
  for (auto& c : cases) {
    Label* l = Make(100, height, Label::Overflow::ClampContent);
    l->SetRawPivot(c.pivot);
    l->alignment = c.alignment;
    l->SetText("hello world\nab");
    ASSERT_EQ(l->printedText(), "hello\nworld\nab");
    auto lines = l->printedLines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      float x = c.place == 'C' ? c.left + (100 - widths[i]) / 2 : c.place == 'R' ? c.left + 100 - widths[i] : c.left;
      EXPECT_NEAR(lines[i].x, x, 1e-3) << static_cast<int>(c.alignment) << " line " << i;
      EXPECT_NEAR(lines[i].top, (c.topLines - static_cast<float>(i)) * lh, 1e-3) << static_cast<int>(c.alignment);
    }
    // Only the wrapped line stretches: the spare pixels over its 4 gaps.
    EXPECT_NEAR(lines[0].extraSpacing, c.place == 'J' ? (100 - widths[0]) / 4 : 0, 1e-3);
    EXPECT_NEAR(lines[0].width, c.place == 'J' ? 100 : widths[0], 1e-3);
    EXPECT_FLOAT_EQ(lines[1].extraSpacing, 0);
    EXPECT_FLOAT_EQ(lines[2].extraSpacing, 0);
    DestroyImmediate(&l->object());
  }
}

struct BoundsCase {
  Pivot pivot;
  Vec2 centre;  // of the printed block, from the pivot
};

TEST_F(LabelTest, PrintedBoundsFollowThePivotRow) {
  // One line, centred, in a 100 x 60 widget: pango's size of "ab" around the widget's centre row.
  const float w = W("ab"), h = LH();
  const BoundsCase cases[] = {
      {Pivot::Center, {0, 0}},
      {Pivot::TopLeft, {50, -h / 2}},
      {Pivot::Left, {50, 0}},
      {Pivot::BottomRight, {-50, h / 2}},
  };
  for (auto& c : cases) {
    Label* l = Make(100, 60, Label::Overflow::ClampContent);
    l->SetRawPivot(c.pivot);
    l->alignment = Label::Alignment::Center;
    l->SetText("ab");
    Vec4 b = l->printedBounds();
    // The top-left pivot puts the line at the top; the bottom-right one at the bottom.
    EXPECT_NEAR(b.x, c.centre.x - w / 2, 1e-3) << static_cast<int>(c.pivot);
    EXPECT_NEAR(b.z, c.centre.x + w / 2, 1e-3) << static_cast<int>(c.pivot);
    EXPECT_NEAR(b.y, c.centre.y - h / 2, 1e-3) << static_cast<int>(c.pivot);
    EXPECT_NEAR(b.w, c.centre.y + h / 2, 1e-3) << static_cast<int>(c.pivot);
    l->SetText("");
    EXPECT_EQ(l->printedBounds(), Vec4{});
    EXPECT_TRUE(l->printedLines().empty());
    DestroyImmediate(&l->object());
  }
}

TEST_F(LabelTest, TypewriterRevealsAndFinishesOnce) {
  Label* l = Make(400, 40, Label::Overflow::ResizeFreely);
  l->SetText("[ff0000]abcdef[-]");
  auto* tw = l->AddComponent<Typewriter>();
  tw->charsPerSecond = 10;
  int finished = 0;
  tw->onFinished.Add([&] { ++finished; });
  EXPECT_EQ(l->printedText(), "");
  EXPECT_EQ(l->width(), Ceil(W("abcdef")));  // the size is the whole text's from the start
  world.Advance(0.35);
  EXPECT_EQ(l->printedText(), "abc");
  world.Advance(1);
  EXPECT_EQ(l->printedText(), "abcdef");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tw->isActive());
  tw->ResetToBeginning();
  tw->Finish();
  tw->Finish();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(l->printedText(), "abcdef");
}

}  // namespace
}  // namespace engine::ui
