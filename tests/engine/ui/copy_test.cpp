/*
 * Copies small object trees with CopyObject and checks that the copy's components show what the
 * originals show. The first test sets up a panel, a tinted sprite, a label on a child and a
 * disabled button; the second covers a texture's UV rectangle. The values are set through the
 * components' own setters and read back from the copy.
 */
#include <gtest/gtest.h>

#include "engine/assets/copy.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template_builder.h"
#include "engine/ui/texture.h"

namespace engine::ui {
namespace {

TEST(UiCopyTest, ACopiedCellShowsWhatTheCellShows) {
  engine::testing::World world;
  Object* cell = Object::Create("Cell");
  auto* panel = cell->AddComponent<Panel>();
  panel->SetDepth(7);
  panel->SetAlpha(0.5f);
  auto* bg = cell->AddComponent<Sprite>();
  bg->SetAtlas("Common");
  bg->SetSpriteName("item_bg");
  bg->SetDimensions(120, 90);
  bg->SetDepth(2);
  bg->SetColor({1, 0.5f, 0, 1});
  auto* count = Object::Create("item_count", cell)->AddComponent<Label>();
  count->SetFontSize(28);
  count->SetOverflowMethod(Label::Overflow::ResizeFreely);
  count->SetText("+[ff0000]3[-]");
  auto* button = cell->AddComponent<Button>();
  // Disabling tints the sprite on the same object, so from here on its color is no longer the one
  // set above. The button was added after that color was set and keeps it as its default.
  button->SetIsEnabled(false);

  auto made = assets::CopyObject(*cell, nullptr, testing::Registry());
  ASSERT_TRUE(made) << made.error();
  Object* copy = *made;
  auto* copiedBg = copy->GetComponent<Sprite>();
  ASSERT_NE(copiedBg, nullptr);
  EXPECT_EQ(copiedBg->atlasName(), "Common");
  EXPECT_EQ(copiedBg->spriteName(), "item_bg");
  EXPECT_EQ(copiedBg->width(), 120);
  EXPECT_EQ(copiedBg->height(), 90);
  EXPECT_EQ(copiedBg->depth(), 2);
  // Compared with the original's present color, not the literal, because the tint is what shows.
  EXPECT_EQ(copiedBg->color(), bg->color()) << "the disabled button's tint";
  EXPECT_EQ(copy->GetComponent<Panel>()->depth(), 7);
  EXPECT_FLOAT_EQ(copy->GetComponent<Panel>()->alpha(), 0.5f);
  EXPECT_FALSE(copy->GetComponent<Button>()->isEnabled());
  // The untinted color has to travel separately, since it can no longer be read off the sprite.
  EXPECT_EQ(copy->GetComponent<Button>()->defaultColor(), (Color{1, 0.5f, 0, 1}));
  // Finding the label by name under the copy also shows that children are copied with their names.
  auto* copiedCount = copy->transform().Find("item_count")->object().GetComponent<Label>();
  EXPECT_EQ(copiedCount->text(), "+[ff0000]3[-]");
  EXPECT_EQ(copiedCount->fontSize(), 28);
  EXPECT_EQ(copiedCount->overflowMethod(), Label::Overflow::ResizeFreely);
  EXPECT_EQ(copiedCount->printedText(), count->printedText());
}

// A scrolled texture's copy shows the same part of its picture.
TEST(UiCopyTest, ACopiedTextureKeepsItsUvRectangle) {
  engine::testing::World world;
  Object* track = Object::Create("Track");
  auto* texture = track->AddComponent<Texture>();
  texture->SetUvRect({0.25f, 0, 2, 1});

  auto made = assets::CopyObject(*track, nullptr, testing::Registry());
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ((*made)->GetComponent<Texture>()->uvRect(), (Texture::UvRect{0.25f, 0, 2, 1}));
}

}  // namespace
}  // namespace engine::ui
