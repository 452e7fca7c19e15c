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
