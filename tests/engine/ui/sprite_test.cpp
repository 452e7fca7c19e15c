/*
 * Checks how sprites and textures derive their size, colour and fill from the picture they show.
 * SpriteTest registers a small atlas on top of the UI fixture, and the sprite tests look pictures
 * up in it by name, while the texture test supplies its own size.
 */
#include <gtest/gtest.h>

#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

class SpriteTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Atlas a("Common");
    // The padding counts towards the native size: 40 + 2 + 2 = 44 wide and 30 + 1 + 1 = 32 high.
    a.Add({.name = "icon", .width = 40, .height = 30, .paddingLeft = 2, .paddingBottom = 1, .paddingRight = 2, .paddingTop = 1});
    a.Add({.name = "frame", .width = 20, .height = 20, .borderLeft = 5, .borderBottom = 5, .borderRight = 5, .borderTop = 5});
    Atlas::Register(std::move(a));
  }
};

TEST_F(SpriteTest, PixelPerfectTakesTheSourceSizeForSimpleAndFilled) {
  struct Case {
    Sprite::Type type;
    const char* name;
    int w, h;
  };
  // A sliced sprite keeps the size it was given, and so does one whose name is not in the atlas.
  const Case cases[] = {{Sprite::Type::Simple, "icon", 44, 32},
                        {Sprite::Type::Filled, "icon", 44, 32},
                        {Sprite::Type::Sliced, "frame", 100, 100},
                        {Sprite::Type::Simple, "missing", 100, 100}};
  for (auto& c : cases) {
    Sprite* s = Add<Sprite>("s", nullptr, {0.4f, 0.6f, 0}, 100, 100);
    s->SetAtlas("Common");
    s->SetSpriteName(c.name);
    s->type = c.type;
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), c.w) << c.name;
    EXPECT_EQ(s->height(), c.h) << c.name;
    // Pixel-perfect also rounds the position to whole units: 0.4 becomes 0 and 0.6 becomes 1.
    EXPECT_EQ(s->transform().localPosition(), Vec3(0, 1, 0));
    DestroyImmediate(&s->object());
  }
  // The names come back sorted, although "icon" was added first.
  EXPECT_EQ(Atlas::Find("Common")->GetListOfSprites(), (std::vector<std::string>{"frame", "icon"}));
}

TEST_F(SpriteTest, GreyIsARedChannelOfZero) {
  Sprite* s = Add<Sprite>("s", nullptr, {}, 10, 10);
  s->SetSpriteName("icon");
  s->SetColor({1, 0.5f, 0.5f, 0.8f});
  s->SetGrey(true);
  EXPECT_TRUE(s->isGrey());
  EXPECT_EQ(s->color(), (Color{0, 0.5f, 0.5f, 0.8f}));
  EXPECT_EQ(s->Describe(), "sprite icon grey");
  s->SetGrey(false);
  EXPECT_FALSE(s->isGrey());
  s->type = Sprite::Type::Filled;
  // Fill amounts outside 0 to 1 are clamped to the nearer end.
  s->SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(s->fillAmount(), 1);
  s->SetFillAmount(-1);
  EXPECT_FLOAT_EQ(s->fillAmount(), 0);
}

TEST_F(SpriteTest, TextureNativeSizeAndAspect) {
  Texture* t = Add<Texture>("t", nullptr, {}, 50, 50);
  EXPECT_EQ(t->nativeSize(), Vec2(0, 0));
  t->SetTexture({"goods_1", 128, 64});
  t->MakePixelPerfect();
  EXPECT_EQ(t->width(), 128);
  t->SetWidth(64);
  t->keepAspectRatio = Texture::AspectRatio::BasedOnWidth;
  t->ApplyAspect();
  // The native ratio is 128 / 64 = 2, so a width of 64 gives a height of 32.
  EXPECT_EQ(t->height(), 32);
  t->ClearTexture();
  EXPECT_FALSE(t->hasTexture());
}

}  // namespace
}  // namespace engine::ui
