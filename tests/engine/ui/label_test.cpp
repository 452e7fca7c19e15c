#include <gtest/gtest.h>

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

struct MeasureCase {
  const char* text;
  int size, spacingX, spacingY;
  Vec2 expected;
};

TEST(LabelMeasure, PerCharacterMetric) {
  const MeasureCase cases[] = {
      {"abcd", 20, 0, 0, {40, 20}},
      {"ab\ncdef", 20, 0, 0, {40, 40}},
      {"ab", 20, 2, 0, {22, 20}},
      {"a\nb", 10, 0, 4, {5, 24}},
      {"\xE6\x9D\x91\xE5\xAE\xB6", 20, 0, 0, {40, 20}},  // two wide characters
      {"[ff0000]ab[-]", 20, 0, 0, {20, 20}},
      {"", 20, 0, 0, {0, 0}},
  };
  for (auto& c : cases) {
    Vec2 m = Label::Measure(c.text, c.size, c.spacingX, c.spacingY);
    EXPECT_FLOAT_EQ(m.x, c.expected.x) << c.text;
    EXPECT_FLOAT_EQ(m.y, c.expected.y) << c.text;
  }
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
  const OverflowCase cases[] = {
      // 20 px font: 10 px per letter. "hello world" is 110 px wide.
      {O::ResizeFreely, 10, 10, "hello world", "hello world", 20, 110, 20},
      {O::ResizeHeight, 60, 10, "hello world", "hello\nworld", 20, 60, 40},
      {O::ClampContent, 60, 30, "hello world again", "hello", 20, 60, 30},
      {O::ClampContent, 60, 45, "hello world again", "hello\nworld", 20, 60, 45},
      {O::ShrinkContent, 60, 40, "hello world", "hello\nworld", 20, 60, 40},
      // Does not fit two lines of 20 in 30 px: shrinks until it does (two lines of 15).
      {O::ShrinkContent, 60, 30, "hello world", "hello\nworld", 15, 60, 30},
      // A word wider than the line at 20 px shrinks rather than breaking.
      {O::ShrinkContent, 60, 40, "abcdefgh", "abcdefgh", 15, 60, 40},
      {O::ResizeHeight, 40, 10, "abcdefgh", "abcd\nefgh", 20, 40, 40},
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
  float x[3];
  float top;
  float extra0, width0;
};

TEST_F(LabelTest, LinesAreAlignedPerLineWithinTheWidget) {
  using A = Label::Alignment;
  // 100 x 60, 20 px font: "hello" / "world" (wrapped, 50 px each, the second ends a paragraph), "ab" (20 px).
  const AlignCase cases[] = {
      {A::Left, Pivot::Center, {-50, -50, -50}, 30, 0, 50},
      {A::Center, Pivot::Center, {-25, -25, -10}, 30, 0, 50},
      {A::Right, Pivot::Center, {0, 0, 30}, 30, 0, 50},
      {A::Automatic, Pivot::TopLeft, {0, 0, 0}, 0, 0, 50},
      {A::Automatic, Pivot::Right, {-50, -50, -20}, 30, 0, 50},
      {A::Automatic, Pivot::Bottom, {-25, -25, -10}, 60, 0, 50},
      // Only the wrapped line stretches: 50 spare pixels over 4 gaps.
      {A::Justified, Pivot::Center, {-50, -50, -50}, 30, 12.5f, 100},
  };
  for (auto& c : cases) {
    Label* l = Make(100, 60, Label::Overflow::ClampContent);
    l->SetRawPivot(c.pivot);
    l->alignment = c.alignment;
    l->SetText("hello world\nab");
    ASSERT_EQ(l->printedText(), "hello\nworld\nab");
    auto lines = l->printedLines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(lines[i].x, c.x[i]) << static_cast<int>(c.alignment) << " line " << i;
      EXPECT_FLOAT_EQ(lines[i].top, c.top - 20.0f * static_cast<float>(i)) << static_cast<int>(c.alignment);
    }
    EXPECT_FLOAT_EQ(lines[0].extraSpacing, c.extra0);
    EXPECT_FLOAT_EQ(lines[0].width, c.width0);
    EXPECT_FLOAT_EQ(lines[1].extraSpacing, 0);
    EXPECT_FLOAT_EQ(lines[2].extraSpacing, 0);
    DestroyImmediate(&l->object());
  }
}

struct BoundsCase {
  Pivot pivot;
  Vec4 bounds;  // left, bottom, right, top
};

TEST_F(LabelTest, PrintedBoundsFollowThePivotRow) {
  // One 20 x 20 line, centred, in a 100 x 60 widget.
  const BoundsCase cases[] = {
      {Pivot::Center, {-10, -10, 10, 10}},
      {Pivot::TopLeft, {40, -20, 60, 0}},
      {Pivot::Left, {40, -10, 60, 10}},
      {Pivot::BottomRight, {-60, 0, -40, 20}},
  };
  for (auto& c : cases) {
    Label* l = Make(100, 60, Label::Overflow::ClampContent);
    l->SetRawPivot(c.pivot);
    l->alignment = Label::Alignment::Center;
    l->SetText("ab");
    EXPECT_EQ(l->printedBounds(), c.bounds) << static_cast<int>(c.pivot);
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
  EXPECT_EQ(l->width(), 60);  // the size is the whole text's from the start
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
