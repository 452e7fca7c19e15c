/*
 * Fills vertex buffers from small hand-made sprite meshes and checks how the two widgets place
 * them. One widget fits the mesh to its own dimensions, with optional aspect and flip; the other
 * keeps the sprite's size. The buffers take four vertices per triangle, and the corner positions
 * are read from that layout.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/ui/fx/tight_sprite.h"

namespace {

using engine::Object;
using engine::Vec2;

// A 100 x 50 pixel sprite at 100 pixels per unit: its mesh spans -0.5..0.5 by -0.25..0.25,
// two triangles over four corners.
TightSpritePtr Quad(float w = 100, float h = 50) {
  auto s = std::make_shared<TightSpriteData>();
  s->name = "rose";
  s->texture = "goods";
  s->rectWidth = w, s->rectHeight = h;
  s->textureRectWidth = w, s->textureRectHeight = h;
  const float hx = w / 200, hy = h / 200;
  s->vertices = {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}};
  s->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  s->triangles = {0, 1, 2, 2, 3, 0};
  return s;
}

class TightSpriteTest : public ::testing::Test {
 public:
  engine::testing::World world;
};

TEST_F(TightSpriteTest, EveryTriangleBecomesADegenerateQuad) {
  auto s = std::make_shared<TightSpriteData>(*Quad());
  s->triangles.clear();
  // Six triangles of three corners become 6 * 4 = 24 vertices, because the first corner of each is
  // written twice.
  for (int i = 0; i < 6; ++i) s->triangles.insert(s->triangles.end(), {0, 1, 2});
  auto* w = Object::Create("Pic")->AddComponent<UI2DSpriteTight>();
  w->sprite2D = s;
  int reported = 0;
  w->onPostFill = [&](engine::ui::Widget&, int count, TightFillBuffers&) { reported = count; };
  TightFillBuffers out;
  w->OnFill(out);
  EXPECT_EQ(out.verts.size(), 24u);
  EXPECT_EQ(out.uvs.size(), 24u);
  EXPECT_EQ(out.cols.size(), 24u);
  EXPECT_EQ(reported, 24);
  EXPECT_EQ(out.verts[0].x, out.verts[1].x) << "the first corner twice";
}

TEST_F(TightSpriteTest, MeshIsFittedToTheWidgetWithAspectAndFlip) {
  struct Case {
    const char* label;
    bool fixedAspect;
    engine::ui::Sprite::Flip flip;
    float rightX, topY;  // where the sprite's right and top edges land
  };
  using F = engine::ui::Sprite::Flip;
  // Stretching to 200 x 200 puts the edges at 100 and 100. With fixed aspect the 100 x 50 sprite
  // is scaled by 2 to 200 x 100, so its top is at 50; the horizontal flip turns 100 into -100.
  for (const Case& c : {Case{"stretched", false, F::Nothing, 100, 100}, Case{"fixed aspect", true, F::Nothing, 100, 50},
                        Case{"flipped with fixed aspect", true, F::Horizontally, -100, 50}}) {
    auto* w = Object::Create(c.label)->AddComponent<UI2DSpriteTight>();
    w->SetDimensions(200, 200);
    w->sprite2D = Quad();
    w->baseFixedAspect = c.fixedAspect;
    w->flip = c.flip;
    w->SetType(engine::ui::Sprite::Type::Sliced);
    EXPECT_EQ(w->type(), engine::ui::Sprite::Type::Simple);
    TightFillBuffers out;
    w->OnFill(out);
    // Two triangles at four vertices each. The first triangle 0, 1, 2 is written as 0, 0, 1, 2, so
    // index 3 holds vertex 2.
    ASSERT_EQ(out.verts.size(), 8u);
    EXPECT_FLOAT_EQ(out.verts[3].x, c.rightX) << c.label;  // vertex 2, the top right corner
    EXPECT_FLOAT_EQ(out.verts[3].y, c.topY) << c.label;
  }
}

TEST_F(TightSpriteTest, TightSpriteKeepsItsOwnSizeAndMakesEvenPixelSizes) {
  auto* w = Object::Create("Tight")->AddComponent<UI2DTightSprite>();
  w->SetSprite2D(Quad(33, 20));
  for (int size : {50, 400}) {
    w->SetDimensions(size, size);
    TightFillBuffers out;
    w->OnFill(out);
    // Half of the sprite's 33 pixels, whether the widget is 50 or 400 wide.
    EXPECT_FLOAT_EQ(out.verts[3].x, 16.5f) << size;
  }
  w->MakePixelPerfect();
  // An odd size goes up to the next even one: 33 becomes 34, while 20 stays.
  EXPECT_EQ(w->width(), 34);
  EXPECT_EQ(w->height(), 20);

  // Asked once before the material is set, so an answer remembered from here would show up in the
  // next check.
  EXPECT_FALSE(w->premultipliedAlpha());
  w->SetMaterial(TightMaterial{"goods", "Skeleton/Premultiplied Colored"});
  EXPECT_TRUE(w->premultipliedAlpha()) << "recomputed after the material changed";
}

}  // namespace
