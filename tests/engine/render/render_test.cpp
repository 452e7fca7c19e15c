// Frames drawn from small scenes, checked by pixels and regions (never whole images: font
// rasterisation differs between releases).
#include <array>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/render/art.h"
#include "engine/render/renderer.h"
#include "engine/render/scaled_images.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/testing/png.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_fixture.h"
#include "engine/world/map_camera.h"
#include "engine/world/sample_scene.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite.h"
#include "engine/world/text_mesh.h"

namespace engine::render {
namespace {

using ui::Label;
using ui::Panel;
using ui::Sprite;

// A PNG of w x h pixels painted by fn.
std::string MakePng(int w, int h, const std::function<void(cairo_t*)>& fn) {
  Image img(w, h);
  cairo_t* cr = cairo_create(img.surface());
  fn(cr);
  cairo_destroy(cr);
  return img.EncodePng();
}

std::string FlatPng(int w, int h, double r, double g, double b) {
  return MakePng(w, h, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
  });
}

Rgba RenderToRgba(Color c) {
  auto k = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return {k(c.r), k(c.g), k(c.b), k(c.a)};
}

bool RenderNear(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

const Rgba kBlack{0, 0, 0, 255};

class RenderTest : public ui::UiTest {
 protected:
  void DumpFrame(const Image& img) {
    std::string png = img.EncodePng();
    FILE* f = fopen("/tmp/dump.png", "wb");
    fwrite(png.data(), 1, png.size(), f);
    fclose(f);
  }
  // The device pixel of a root-local point (the screen is 1136 x 640 at one device pixel per
  // virtual pixel, the root's origin at the centre).
  Rgba At(const Image& img, float x, float y) {
    Vec2 s = ScreenOf({x, y, 0});
    return img.At(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y));
  }
  Sprite* AddSprite(const std::string& name, Vec3 pos, int w, int h, int depth = 0, Object* parent = nullptr) {
    Sprite* s = Add<Sprite>(name, parent, pos, w, h, depth);
    s->SetSpriteName(name);
    return s;
  }
  // Pixels in the root-local rectangle (x0..x1, y0..y1) that are not black.
  int Lit(const Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (float y = y0; y < y1; ++y)
      for (float x = x0; x < x1; ++x)
        if (!(At(img, x + 0.5f, y + 0.5f) == kBlack)) ++n;
    return n;
  }
};

TEST_F(RenderTest, FrameHasTheScreenSizeAndEmptyIsBlack) {
  Image img = DrawFrame();
  EXPECT_EQ(img.width(), 1136);
  EXPECT_EQ(img.height(), 640);
  EXPECT_EQ(img.At(10, 10), kBlack);
  auto decoded = Image::DecodePng(img.EncodePng());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 1136);
}

TEST_F(RenderTest, ClippingPanelHidesWhatLiesOutsideItsRegion) {
  Object* box = Object::Create("Box", rootObject);
  Panel* clip = box->AddComponent<Panel>();
  clip->SetDepth(1);
  clip->clipping = Panel::Clipping::SoftClip;
  clip->clipSoftness = {0, 0};
  clip->SetBaseClipRegion({0, 0, 100, 100});
  AddSprite("inside", {0, 0, 0}, 40, 40, 0, box);
  AddSprite("outside", {150, 0, 0}, 40, 40, 0, box);
  AddSprite("straddling", {0, 60, 0}, 40, 40, 0, box);  // y 40..80: clipped at 50
  Image img = DrawFrame();
  // Placeholders print their name at the centre: colours are read off-centre.
  EXPECT_TRUE(RenderNear(At(img, 0, 15), RenderToRgba(PlaceholderColor("inside"))));
  EXPECT_EQ(At(img, 150, 0), kBlack);
  EXPECT_TRUE(RenderNear(At(img, 0, 45), RenderToRgba(PlaceholderColor("straddling"))));
  EXPECT_EQ(At(img, 0, 55), kBlack);

  // With softness the edge fades: half-way through the soft band it is dimmer than inside.
  clip->clipSoftness = {10, 10};
  img = DrawFrame();
  Rgba edge = At(img, 0, 45), in = At(img, 0, 15);
  EXPECT_LT(edge.r + edge.g + edge.b, in.r + in.g + in.b);
  EXPECT_FALSE(edge == kBlack);
}

TEST_F(RenderTest, HigherDepthDrawsOverLowerPanelDepthFirst) {
  struct Case {
    int panelA, depthA, panelB, depthB;
    const char* top;
  };
  const Case cases[] = {
      {0, 1, 0, 2, "B"},   // panels of one depth: widget depth
      {0, 5, 0, 2, "A"},
      {2, 0, 1, 9, "A"},   // panel depth comes first
      {1, 9, 2, 0, "B"},
  };
  for (const Case& c : cases) {
    Object* pa = Object::Create("PA", rootObject);
    pa->AddComponent<Panel>()->SetDepth(c.panelA);
    Object* pb = Object::Create("PB", rootObject);
    pb->AddComponent<Panel>()->SetDepth(c.panelB);
    AddSprite("A", {0, 0, 0}, 60, 60, c.depthA, pa);
    AddSprite("B", {20, 0, 0}, 60, 60, c.depthB, pb);
    Image img = DrawFrame();
    EXPECT_TRUE(RenderNear(At(img, 10, 20), RenderToRgba(PlaceholderColor(c.top)))) << c.panelA << c.depthA << c.panelB << c.depthB;
    EXPECT_TRUE(RenderNear(At(img, -25, 20), RenderToRgba(PlaceholderColor("A"))));
    DestroyImmediate(pa);
    DestroyImmediate(pb);
  }
}

TEST_F(RenderTest, AlphaZeroDrawsNothingAndHalfAlphaBlends) {
  Sprite* s = AddSprite("ghost", {0, 0, 0}, 50, 50);
  Rgba full = RenderToRgba(PlaceholderColor("ghost"));
  s->SetAlpha(0);
  EXPECT_EQ(Lit(DrawFrame(), -25, -25, 25, 25), 0);
  s->SetAlpha(1);
  rootPanel->SetAlpha(0);
  EXPECT_EQ(Lit(DrawFrame(), -25, -25, 25, 25), 0);
  rootPanel->SetAlpha(0.5f);
  Rgba half = At(DrawFrame(), 0, 20);
  EXPECT_NEAR(half.g, full.g / 2, 5);
  EXPECT_NEAR(half.r, full.r / 2, 5);
}

TEST_F(RenderTest, FilledSpriteCoversItsAmount) {
  struct Case {
    Sprite::FillDirection direction;
    bool invert;
    float amount;
  };
  const Case cases[] = {
      {Sprite::FillDirection::Horizontal, false, 0.25f}, {Sprite::FillDirection::Horizontal, true, 0.25f},
      {Sprite::FillDirection::Vertical, false, 0.25f},   {Sprite::FillDirection::Radial360, false, 0.25f},
      {Sprite::FillDirection::Radial360, true, 0.75f},   {Sprite::FillDirection::Radial180, false, 0.5f},
      {Sprite::FillDirection::Radial90, false, 0.5f},  // radial fills go by angle: half is the diagonal
  };
  Sprite* s = AddSprite("bar", {0, 0, 0}, 80, 80);
  s->type = Sprite::Type::Filled;
  for (const Case& c : cases) {
    s->fillDirection = c.direction;
    s->invert = c.invert;
    s->SetFillAmount(c.amount);
    Image img = DrawFrame();
    int lit = Lit(img, -40, -40, 40, 40);
    EXPECT_NEAR(lit, 6400 * c.amount, 6400 * 0.03) << static_cast<int>(c.direction) << c.invert;
  }
  // Where the quarter lies: the left for a horizontal fill, the right when inverted, the
  // bottom for a vertical one, the top-right for a radial 360 from the top.
  s->SetFillAmount(0.25f);
  s->invert = false;
  s->fillDirection = Sprite::FillDirection::Horizontal;
  Image img = DrawFrame();
  EXPECT_FALSE(At(img, -35, 0) == kBlack);
  EXPECT_EQ(At(img, 35, 0), kBlack);
  s->invert = true;
  img = DrawFrame();
  EXPECT_EQ(At(img, -35, 0), kBlack);
  EXPECT_FALSE(At(img, 35, 0) == kBlack);
  s->invert = false;
  s->fillDirection = Sprite::FillDirection::Vertical;
  img = DrawFrame();
  EXPECT_FALSE(At(img, 0, -35) == kBlack);
  EXPECT_EQ(At(img, 0, 35), kBlack);
  s->fillDirection = Sprite::FillDirection::Radial360;
  img = DrawFrame();
  EXPECT_FALSE(At(img, 20, 20) == kBlack);
  EXPECT_EQ(At(img, -20, 20), kBlack);
  EXPECT_EQ(At(img, 20, -20), kBlack);
}

// A texture's UV rectangle picks the part drawn and repeats beyond 0..1: moved a quarter to the
// right, a left-red, right-green texture shows its right half first and its left half again.
TEST_F(RenderTest, TextureUvRectangleScrollsThePictureAndRepeatsIt) {
  ASSERT_TRUE(Art::AddTexture("halves", MakePng(8, 8, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 4, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 4, 0, 4, 8);
    cairo_fill(cr);
  })));
  ui::Texture* t = Add<ui::Texture>("Track", nullptr, {0, 0, 0}, 80, 40);
  t->SetTexture({"halves", 8, 8});
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
  struct Case {
    float uvX;
    Rgba left, midLeft, midRight, right;  // at x -32, -12, 12, 32 of the 80 pixels, off the colour edges
  } cases[] = {{0, red, red, green, green}, {0.25f, red, green, green, red}, {0.5f, green, green, red, red},
               {1.0f, red, red, green, green}};
  for (const Case& c : cases) {
    ui::Texture::UvRect uv;
    uv.x = c.uvX;
    t->SetUvRect(uv);
    Image img = DrawFrame();
    EXPECT_TRUE(RenderNear(At(img, -32, 0), c.left)) << c.uvX;
    EXPECT_TRUE(RenderNear(At(img, -12, 0), c.midLeft)) << c.uvX;
    EXPECT_TRUE(RenderNear(At(img, 12, 0), c.midRight)) << c.uvX;
    EXPECT_TRUE(RenderNear(At(img, 32, 0), c.right)) << c.uvX;
  }
}

TEST_F(RenderTest, SlicedSpriteKeepsItsBordersAtAnySize) {
  // 30 x 30: a red frame 10 px wide around green.
  std::string png = MakePng(30, 30, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 10, 10, 10, 10);
    cairo_fill(cr);
  });
  ui::Atlas atlas("Frames");
  atlas.Add({"frame", 30, 30, 10, 10, 10, 10});
  ui::Atlas::Register(atlas);
  ASSERT_TRUE(Art::AddAtlas("Frames", png, {{"frame", {0, 0, 30, 30}}}));
  Sprite* s = AddSprite("frame", {0, 0, 0}, 60, 40);
  s->SetAtlas("Frames");
  s->type = Sprite::Type::Sliced;
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
  for (auto [w, h] : {std::pair{60, 40}, {200, 120}, {31, 31}}) {
    s->SetDimensions(w, h);
    Image img = DrawFrame();
    float left = -w / 2.0f, top = h / 2.0f;
    EXPECT_TRUE(RenderNear(At(img, left + 3, 0), red, 40)) << w;
    EXPECT_TRUE(RenderNear(At(img, 0, top - 3), red, 40)) << w;
    EXPECT_TRUE(RenderNear(At(img, left + 7, top - 7), red, 40)) << w;  // the corner stays a corner
    if (w > 40) {
      EXPECT_TRUE(RenderNear(At(img, left + 14, 0), green, 40)) << w;  // the border ends at 10 px
      EXPECT_TRUE(RenderNear(At(img, 0, 0), green, 40)) << w;
    }
  }
  // Simple: the same picture stretched, the frame grows with it.
  s->type = Sprite::Type::Simple;
  s->SetDimensions(300, 300);
  Image img = DrawFrame();
  EXPECT_TRUE(RenderNear(At(img, -150 + 70, 0), red, 40));
}

TEST_F(RenderTest, SlicedSpriteOfOneColourShowsNoSeamsBetweenItsParts) {
  // One colour all over: wherever the nine parts meet, the frame must show that colour alone.
  ui::Atlas atlas("Plain");
  atlas.Add({"plain", 32, 32, 8, 8, 8, 8});
  ui::Atlas::Register(atlas);
  ASSERT_TRUE(Art::AddAtlas("Plain", FlatPng(32, 32, 1, 1, 1), {{"plain", {0, 0, 32, 32}}}));
  Sprite* s = AddSprite("plain", {0, 0, 0}, 100, 60);
  s->SetAtlas("Plain");
  s->type = Sprite::Type::Sliced;
  const Rgba white{255, 255, 255, 255};
  // Part edges on whole pixels, at half pixels, and scaled by an odd factor.
  struct Case {
    float x, y, scale;
  };
  for (const Case c : {Case{0, 0, 1}, Case{0.5f, 0.5f, 1}, Case{0.25f, 0.75f, 1.6875f}}) {
    s->object().transform().SetLocalPosition({c.x, c.y, 0});
    s->object().transform().SetLocalScale({c.scale, c.scale, 1});
    Image img = DrawFrame();
    int seams = 0;
    // Rows and columns across the sprite, inside its outer edge.
    for (float x = -45; x <= 45; x += 0.5f) seams += !(At(img, c.x + x * c.scale, c.y) == white);
    for (float y = -25; y <= 25; y += 0.5f) seams += !(At(img, c.x, c.y + y * c.scale) == white);
    EXPECT_EQ(seams, 0) << c.x << "," << c.y << " x" << c.scale;
  }
}

// Upright sprites (scaled, mirrored, moved) are drawn from copies scaled to their device size at
// whole device pixels: no pixel is partly covered, and the picture is mirrored as asked. Turned
// ones are resampled, their edges partly covering pixels.
TEST_F(RenderTest, UprightSpritesLandOnWholePixelsAndTurnedOnesAreResampled) {
  // Left half red, right half green.
  std::string png = MakePng(8, 8, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 4, 0, 4, 8);
    cairo_fill(cr);
  });
  ui::Atlas atlas("Halves");
  atlas.Add({"halves", 8, 8});
  ui::Atlas::Register(atlas);
  ASSERT_TRUE(Art::AddAtlas("Halves", png, {{"halves", {0, 0, 8, 8}}}));
  ASSERT_TRUE(Art::AddAtlas("town", png, {{"halves", {0, 0, 8, 8}}}));
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640, "sprites": [{"name": "halves", "width": 37, "height": 23}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;  // 320 px a unit
  Sprite* s = AddSprite("halves", {0, 0, 0}, 37, 23);
  s->SetAtlas("Halves");
  Object* o = Object::Create("Thing");
  auto* ws = o->AddComponent<world::Sprite>();
  ws->SetSprite(world::SpriteCollections::Find("town"), "halves");
  world.StepFrames(1);

  struct Frame {
    int partial = 0;  // lit pixels dimmer than the picture: partly covered
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, lit = 0;
    Rgba leftmost;
  };
  auto look = [](const Image& img) {
    Frame f;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        Rgba p = img.At(x, y);
        if (p == kBlack) continue;
        ++f.lit;
        f.partial += p.r + p.g + p.b < 250;  // red, green and their blends sum to 255
        if (x < f.x0) f.leftmost = p;
        f.x0 = std::min(f.x0, x), f.y0 = std::min(f.y0, y), f.x1 = std::max(f.x1, x), f.y1 = std::max(f.y1, y);
      }
    return f;
  };
  struct Case {
    bool world;
    float x, y, scale, turn;
    bool mirror;
    bool whole;
  };
  const Case cases[] = {
      {false, 0.3f, 0.4f, 1.37f, 0, false, true},
      {false, -10.5f, 7.25f, 0.61f, 0, true, true},
      {false, 0.25f, 0.75f, 2.5f, 30, false, false},
      {true, 0.0011f, -0.0007f, 1.37f, 0, false, true},  // world units: 320 px each
      {true, 0.1f, 0.05f, 0.61f, 0, true, true},
      {true, 0, 0, 1.5f, 20, false, false},
  };
  for (const Case& c : cases) {
    Transform& t = c.world ? o->transform() : s->object().transform();
    t.SetLocalPosition({c.x, c.y, 0});
    t.SetLocalScale({c.scale, c.scale, 1});
    t.SetLocalEulerAngles({0, 0, c.turn});
    s->object().SetActive(!c.world);
    o->SetActive(c.world);
    if (c.world) ws->SetFlipX(c.mirror);
    else s->flip = c.mirror ? Sprite::Flip::Horizontally : Sprite::Flip::Nothing;
    Frame f = look(DrawFrame());
    std::string what = std::string(c.world ? "world" : "ui") + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                       " x" + std::to_string(c.scale) + " turned " + std::to_string(c.turn);
    ASSERT_GT(f.lit, 0) << what;
    if (!c.whole) {
      EXPECT_GT(f.partial, 0) << what;
      continue;
    }
    EXPECT_EQ(f.partial, 0) << what;
    // A full rectangle of the scaled size (the edges rounded to pixels).
    const int w = f.x1 - f.x0 + 1, h = f.y1 - f.y0 + 1;
    EXPECT_EQ(f.lit, w * h) << what;
    EXPECT_NEAR(w, 37 * c.scale, 1) << what;
    EXPECT_NEAR(h, 23 * c.scale, 1) << what;
    EXPECT_EQ(f.leftmost, (c.mirror ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255})) << what;
  }
}

// The scaled copies stay within their byte budget, evicting the least recently used, and are
// dropped when the art's pixels change, so a changed atlas draws its new pixels.
TEST_F(RenderTest, ScaledCopiesStayWithinTheirBudgetAndFollowChangedArt) {
  ui::Atlas atlas("Flat");
  atlas.Add({"white", 4, 4});
  ui::Atlas::Register(atlas);
  ASSERT_TRUE(Art::AddAtlas("Flat", FlatPng(4, 4, 1, 1, 1), {{"white", {0, 0, 4, 4}}}));
  Sprite* s = AddSprite("white", {0, 0, 0}, 40, 40);
  s->SetAtlas("Flat");
  const std::size_t budget = 60 * 1024;
  ScaledImages::SetBudget(budget);
  int sizes = 0;
  for (int side = 40; side <= 80; side += 4, ++sizes) {
    s->SetDimensions(side, side);
    Image img = DrawFrame();
    EXPECT_LE(ScaledImages::bytes(), budget) << side;
    EXPECT_EQ(Lit(img, -50, -50, 50, 50), side * side) << side;
  }
  EXPECT_GT(ScaledImages::count(), 0u);
  EXPECT_LT(ScaledImages::count(), static_cast<std::size_t>(sizes));
  // The most recently drawn size is still held: drawing it again adds nothing.
  const std::size_t held = ScaledImages::count();
  DrawFrame();
  EXPECT_EQ(ScaledImages::count(), held);

  // A copy larger than the whole budget is not kept; the sprite is drawn all the same.
  ScaledImages::SetBudget(1000);
  EXPECT_LE(ScaledImages::bytes(), 1000u);
  s->SetDimensions(60, 60);
  EXPECT_NEAR(Lit(DrawFrame(), -50, -50, 50, 50), 3600, 3600 * 0.03);
  EXPECT_EQ(ScaledImages::count(), 0u);

  // A sprite larger than the frame is never copied, however large the budget: it is drawn
  // resampled.
  ScaledImages::SetBudget(ScaledImages::kDefaultBudget);
  s->SetDimensions(1200, 700);
  Image big = DrawFrame();
  EXPECT_EQ(ScaledImages::count(), 0u);
  EXPECT_EQ(big.At(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(big.At(big.width() - 1, big.height() - 1), (Rgba{255, 255, 255, 255}));

  // New pixels for the same atlas: the old copies go and the new pixels are drawn.
  s->SetDimensions(60, 60);
  DrawFrame();
  ASSERT_EQ(ScaledImages::count(), 1u);
  ASSERT_TRUE(Art::AddAtlas("Flat", FlatPng(4, 4, 0, 1, 0), {{"white", {0, 0, 4, 4}}}));
  EXPECT_EQ(At(DrawFrame(), 0, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ScaledImages::count(), 1u);
}

TEST_F(RenderTest, TintMultipliesPixelsAndGreyDropsColour) {
  ui::Atlas atlas("Flat");
  atlas.Add({"white", 4, 4});
  ui::Atlas::Register(atlas);
  ASSERT_TRUE(Art::AddAtlas("Flat", FlatPng(4, 4, 1, 1, 1), {{"white", {0, 0, 4, 4}}}));
  Sprite* s = AddSprite("white", {0, 0, 0}, 40, 40);
  s->SetAtlas("Flat");
  s->SetColor({1, 0.5f, 0, 1});
  EXPECT_TRUE(RenderNear(At(DrawFrame(), 0, 0), {255, 128, 0, 255}, 3));
  Sprite* p = AddSprite("orange-ish", {100, 0, 0}, 40, 40);
  p->SetGrey(true);
  Rgba g = At(DrawFrame(), 100, 0);
  EXPECT_TRUE(g.r == g.g && g.g == g.b) << int(g.r) << " " << int(g.g) << " " << int(g.b);
}

TEST_F(RenderTest, RefusedArtIsLoggedAndDrawnAsThePlaceholder) {
  LogCapture log;
  std::string big = engine::testing::PngHeader(Art::kMaxSide + 1, 16);
  struct Case {
    std::string name, png, logged;
  };
  const Case cases[] = {
      {"garbage", "not a png at all", "texture garbage"},
      {"truncated", FlatPng(8, 8, 1, 1, 1).substr(0, 40), "texture truncated"},
      {"huge", big, "more than 8192"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Art::AddTexture(c.name, c.png)) << c.name;
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.name;
    EXPECT_EQ(Art::FindTexture(c.name), nullptr);
  }
  ui::Texture* t = Add<ui::Texture>("Tex", nullptr, {0, 0, 0}, 50, 50);
  t->SetTexture({"garbage", 8, 8});
  log.Clear();
  EXPECT_TRUE(RenderNear(At(DrawFrame(), 0, 20), RenderToRgba(PlaceholderColor("garbage"))));

  // A sprite rectangle outside its image is refused alone.
  EXPECT_TRUE(Art::AddAtlas("Icons", FlatPng(16, 16, 0, 0, 1), {{"ok", {0, 0, 16, 16}}, {"off", {8, 8, 16, 16}}}));
  EXPECT_TRUE(log.Contains("sprite off of atlas Icons", LogLevel::Error));
  EXPECT_NE(Art::FindSprite("Icons", "ok"), nullptr);
  EXPECT_EQ(Art::FindSprite("Icons", "off"), nullptr);

  // The placeholder is listed once however often it is drawn.
  DrawFrame();
  DrawFrame();
  int mentions = 0;
  for (auto& e : log.entries())
    if (e.text.find("no pixels for garbage") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, LabelDrawsInsideItsPrintedBoundsInItsColours) {
  Label* l = Add<Label>("Text", nullptr, {0, 0, 0}, 300, 40);
  l->SetOverflowMethod(Label::Overflow::ResizeFreely);
  l->SetFontSize(32);
  l->SetText("[ff0000]MMMM[-]MMMM");
  Image img = DrawFrame();
  ui::Vec4 b = l->printedBounds();  // left, bottom, right, top
  ASSERT_GT(b.z - b.x, 50);
  int red = 0, white = 0, outside = 0;
  for (int y = -60; y < 60; ++y)
    for (int x = -200; x < 200; ++x) {
      Rgba p = At(img, x + 0.5f, y + 0.5f);
      bool in = x >= b.x - 1 && x <= b.z + 1 && y >= b.y - 1 && y <= b.w + 1;
      if (p == kBlack) continue;
      if (!in) ++outside;
      if (p.r > 200 && p.g < 60) ++red;
      if (p.r > 200 && p.g > 200) white += x > (b.x + b.z) / 2;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(red, 50);
  EXPECT_GT(white, 50);
  // The red half is the left one.
  EXPECT_TRUE(At(img, (b.x + b.z) / 2 + 20, 0).g > 100 || At(img, (b.x + b.z) / 2 + 20, 0) == kBlack);

  // An outline adds its colour around the glyphs.
  l->effectStyle = Label::Effect::Outline8;
  l->effectColor = {0, 0, 1, 1};
  img = DrawFrame();
  int blue = 0;
  for (int y = -30; y < 30; ++y)
    for (int x = static_cast<int>(b.x); x < b.z; ++x) {
      Rgba p = At(img, x + 0.5f, y + 0.5f);
      if (p.b > 200 && p.r < 60 && p.g < 60) ++blue;
    }
  EXPECT_GT(blue, 30);
}

TEST_F(RenderTest, WorldSpriteNearerDrawsOverFartherAndUiOverWorld) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640,
          "sprites": [{"name": "far", "width": 100, "height": 100}, {"name": "near", "width": 100, "height": 100}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<world::MapCamera>();
  cam->orthographicSize = 1;
  auto make = [](const char* name, float x, float z) {
    Object* o = Object::Create(name);
    o->transform().SetPosition({x, 0, z});
    auto* s = o->AddComponent<world::Sprite>();
    s->SetSprite(world::SpriteCollections::Find("town"), name);
    return s;
  };
  make("far", 0, 2);
  make("near", 0.1f, 1);
  world.StepFrames(1);
  Image img = DrawFrame(Layers::World);
  // The camera shows 2 world units over 640 px: the sprites are 100 px wide, "near" 32 px right.
  auto px = [&](float wx) { return img.At(static_cast<int>(568 + wx * 320), 320 - 40); };
  EXPECT_TRUE(RenderNear(px(0.1f), RenderToRgba(PlaceholderColor("near"))));
  EXPECT_TRUE(RenderNear(px(-0.12f), RenderToRgba(PlaceholderColor("far"))));
  // Swapping depths swaps what is on top.
  FindObject("far")->transform().SetPosition({0, 0, 0.5f});
  img = DrawFrame(Layers::World);
  EXPECT_TRUE(RenderNear(px(0.1f), RenderToRgba(PlaceholderColor("far"))));

  // The UI draws above the world; "ui" leaves the world out.
  AddSprite("hud", {0, 0, 0}, 20, 20);
  EXPECT_TRUE(RenderNear(DrawFrame().At(568, 320 - 8), RenderToRgba(PlaceholderColor("hud"))));
  EXPECT_EQ(DrawFrame(Layers::Ui).At(568 + 40, 320), kBlack);
}

// A child's z offsets it from its parent: a stand's goods a hair nearer than the stand draw over
// it and over a thing standing a little behind the stand, whatever their own small z.
TEST_F(RenderTest, AChildDrawsAtItsParentsDepthPlusItsOwn) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640,
          "sprites": [{"name": "stand", "width": 100, "height": 100}, {"name": "goods", "width": 100, "height": 100},
                      {"name": "behind", "width": 100, "height": 100}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -20});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  auto make = [](const char* name, Object* parent, float z) {
    Object* o = Object::Create(name, parent);
    o->transform().SetLocalPosition({0, 0, z});
    o->AddComponent<world::Sprite>()->SetSprite(world::SpriteCollections::Find("town"), name);
    return o;
  };
  Object* stand = make("stand", nullptr, -17);
  make("goods", stand, -0.001f);
  Object* behind = make("behind", nullptr, -16.5f);
  world.StepFrames(1);
  auto top = [&] { return DrawFrame(Layers::World).At(568, 320 - 40); };
  EXPECT_TRUE(RenderNear(top(), RenderToRgba(PlaceholderColor("goods"))));
  // Moved nearer than the stand and its goods, the other thing draws over both.
  behind->transform().SetLocalPosition({0, 0, -17.5f});
  EXPECT_TRUE(RenderNear(top(), RenderToRgba(PlaceholderColor("behind"))));
}

// A sorting group draws its subtree as one unit at the group's own order: a member whose own
// order is below a sprite outside the group still draws over it when the group's order is
// higher, and the members keep their order among themselves; a nested group is one member.
TEST_F(RenderTest, SortingGroupDrawsItsSubtreeAsOneUnitAtItsOwnOrder) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640,
          "sprites": [{"name": "house", "width": 100, "height": 100}, {"name": "guide", "width": 100, "height": 100},
                      {"name": "badge", "width": 100, "height": 100}, {"name": "inner", "width": 100, "height": 100}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  auto make = [](const char* name, Object* parent, float z, int order) {
    Object* o = Object::Create(name, parent);
    o->transform().SetPosition({0, 0, z});
    auto* s = o->AddComponent<world::Sprite>();
    s->SetSprite(world::SpriteCollections::Find("town"), name);
    s->sortingOrder = order;
    return o;
  };
  make("house", nullptr, 0, 5);
  Object* holder = Object::Create("Instructor");
  holder->transform().SetPosition({0, 0, 3});
  make("guide", holder, 1, 0);  // nearer than the badge, but the badge's order is higher
  make("badge", holder, 2, 1);
  world.StepFrames(1);
  // Off the placeholder's name, which the middle of each picture shows.
  auto top = [&] { return DrawFrame(Layers::World).At(568, 320 - 40); };
  auto is = [](Rgba px, const char* name) { return RenderNear(px, RenderToRgba(PlaceholderColor(name))); };
  EXPECT_TRUE(is(top(), "house")) << "no group: the house's order 5 is above both";

  auto* group = holder->AddComponent<world::SortingGroup>();
  group->sortingOrder = 6;
  EXPECT_TRUE(is(top(), "badge")) << "the group's order 6 lifts its members over the house, the badge on top inside";
  group->sortingOrder = 5;
  EXPECT_TRUE(is(top(), "house")) << "equal orders: the group's depth 3 is farther than the house's 0";
  holder->transform().SetPosition({0, 0, -1});
  EXPECT_TRUE(is(top(), "badge")) << "nearer than the house at the same order";
  group->sortingOrder = 4;
  EXPECT_TRUE(is(top(), "house"));

  // A group inside the group is one member at its own order among the outer group's members.
  Object* nested = Object::Create("Nested", holder);
  make("inner", nested, 0, -10);
  nested->AddComponent<world::SortingGroup>()->sortingOrder = 2;
  group->sortingOrder = 6;
  EXPECT_TRUE(is(top(), "inner")) << "the inner group's 2 is above the badge's 1";
  nested->GetComponent<world::SortingGroup>()->sortingOrder = 0;
  EXPECT_TRUE(is(top(), "badge"));

  // Disabled, the group no longer binds its subtree.
  group->SetEnabled(false);
  nested->SetActive(false);
  EXPECT_TRUE(is(top(), "house"));
}

// A display keeps the world layer while the world's key holds and draws only the UI over it: that
// must be the whole frame, pixel for pixel, and the world's key must move with the world only.
TEST_F(RenderTest, TheUiOverTheKeptWorldLayerIsTheWholeFrameAndTheWorldKeyIgnoresTheUi) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640, "sprites": [{"name": "house", "width": 200, "height": 120}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  Object* house = Object::Create("house");
  house->AddComponent<world::Sprite>()->SetSprite(world::SpriteCollections::Find("town"), "house");
  Sprite* arrow = AddSprite("arrow", {10, 10, 0}, 60, 40);
  Sprite* plate = AddSprite("plate", {-30, 0, 0}, 80, 30, 1);
  plate->SetAlpha(0.5f);
  world.StepFrames(1);

  auto layered = [&] {
    Image out = DrawFrame(Layers::World);
    cairo_t* cr = cairo_create(out.surface());
    DrawUiOver(cr, out.width(), out.height());
    cairo_destroy(cr);
    cairo_surface_flush(out.surface());
    return out;
  };
  auto same = [](const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.EncodePng() == b.EncodePng();
  };
  std::uint64_t world0 = 0, world1 = 0;
  const std::uint64_t key0 = FrameKey(&world0);
  EXPECT_TRUE(same(layered(), DrawFrame()));
  EXPECT_GT(Lit(DrawFrame(Layers::World), -100, -60, 100, 60), 0);

  // The UI moves: the frame's key does, the world's does not.
  arrow->SetAlpha(0.25f);
  const std::uint64_t key1 = FrameKey(&world1);
  EXPECT_NE(key1, key0);
  EXPECT_EQ(world1, world0);
  EXPECT_TRUE(same(layered(), DrawFrame()));

  // The world moves: both keys do.
  house->transform().SetPosition({0.2f, 0, 0});
  std::uint64_t world2 = 0;
  EXPECT_NE(FrameKey(&world2), key1);
  EXPECT_NE(world2, world1);
}

// The world's key follows what the world pass draws: a thing out of the camera's view that moves
// or changes its picture leaves the key alone (its pixels are not drawn), while one coming into the
// view, leaving it, or changing inside it (a text mesh's text among them) moves the key.
TEST_F(RenderTest, TheWorldKeyIgnoresThingsOutOfViewAndSeesThemComeAndGo) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640,
          "sprites": [{"name": "house", "width": 200, "height": 120}, {"name": "shed", "width": 100, "height": 60}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  Object* far = Object::Create("far");
  far->transform().SetPosition({40, 0, 0});
  auto* farSprite = far->AddComponent<world::Sprite>();
  farSprite->SetSprite(world::SpriteCollections::Find("town"), "house");
  Object* sign = Object::Create("sign");
  auto* text = sign->AddComponent<world::TextMesh>();
  text->SetText("Open");
  world.StepFrames(1);
  auto key = [] {
    std::uint64_t w = 0;
    FrameKey(&w);
    return w;
  };
  const std::uint64_t k0 = key();
  far->transform().SetPosition({41, 0.5f, 0});
  farSprite->SetSprite(world::SpriteCollections::Find("town"), "shed");
  EXPECT_EQ(key(), k0) << "what is out of view changes no pixel";
  far->transform().SetPosition({0.3f, 0, 0});
  const std::uint64_t k1 = key();
  EXPECT_NE(k1, k0) << "coming into view";
  farSprite->SetSprite(world::SpriteCollections::Find("town"), "house");
  const std::uint64_t k2 = key();
  EXPECT_NE(k2, k1) << "a new picture in view";
  text->SetText("Shut");
  const std::uint64_t k3 = key();
  EXPECT_NE(k3, k2) << "a text mesh's new text in view";
  far->transform().SetPosition({40, 0, 0});
  EXPECT_NE(key(), k3) << "leaving the view";
}

// World sprites are culled and drawn through cached world matrices: a sprite whose parent moves,
// turns or changes draws where it now is, and its bounds follow.
TEST_F(RenderTest, WorldSpriteFollowsItsParentsMoveTurnAndReparent) {
  world::SpriteCollections::Add(world::ParseSpriteCollection(
      R"({"name": "town", "orthoSize": 1, "targetHeight": 640,
          "sprites": [{"name": "box", "width": 100, "height": 40}]})",
      "town.json"));
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;  // 320 px a unit
  Object* parent = Object::Create("Parent");
  Object* other = Object::Create("Other");
  other->transform().SetPosition({-1, 0.5f, 0});
  Object* o = Object::Create("Box", parent);
  auto* s = o->AddComponent<world::Sprite>();
  s->SetSprite(world::SpriteCollections::Find("town"), "box");
  world.StepFrames(1);
  // The box's pixels as (x0, y0, x1, y1), device pixels from the top left.
  auto box = [&] {
    Image img = DrawFrame(Layers::World);
    const Rgba want = RenderToRgba(PlaceholderColor("box"));
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (RenderNear(img.At(x, y), want)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return std::array<int, 4>{x0, y0, x1, y1};
  };
  // The bounds a fresh root object at the sprite's world place would have.
  auto freshBounds = [&] {
    Object* twin = Object::Create("Twin");
    twin->transform().SetPosition(o->transform().position());
    twin->transform().SetRotation(o->transform().rotation());
    twin->transform().SetLocalScale(o->transform().lossyScale());
    auto* t = twin->AddComponent<world::Sprite>();
    t->SetSprite(world::SpriteCollections::Find("town"), "box");
    world::Bounds b = t->bounds();
    DestroyImmediate(twin);
    return b;
  };
  auto near = [](const world::Bounds& a, const world::Bounds& b) {
    return (a.center - b.center).Length() < 1e-4f && (a.extents - b.extents).Length() < 1e-4f;
  };
  const auto start = box();
  ASSERT_GE(start[2], start[0]);
  EXPECT_NEAR(start[2] - start[0] + 1, 100, 1);
  EXPECT_NEAR(start[3] - start[1] + 1, 40, 1);

  parent->transform().SetPosition({0.5f, 0, 0});
  auto moved = box();
  EXPECT_NEAR(moved[0], start[0] + 160, 1);
  EXPECT_NEAR(moved[1], start[1], 1);
  EXPECT_TRUE(near(s->bounds(), freshBounds()));

  parent->transform().SetLocalEulerAngles({0, 0, 90});
  auto turned = box();
  EXPECT_NEAR(turned[2] - turned[0] + 1, 40, 1);
  EXPECT_NEAR(turned[3] - turned[1] + 1, 100, 1);
  EXPECT_TRUE(near(s->bounds(), freshBounds()));

  o->transform().SetParent(&other->transform(), false);
  auto reparented = box();
  EXPECT_NEAR(reparented[0], start[0] - 320, 1);
  EXPECT_NEAR(reparented[1], start[1] - 160, 1);
  EXPECT_NEAR(reparented[2] - reparented[0] + 1, 100, 1);
  EXPECT_TRUE(near(s->bounds(), freshBounds()));

  // Out of view after its parent moves away: nothing drawn; back in view: drawn again.
  other->transform().SetPosition({50, 0, 0});
  EXPECT_EQ(box()[2], -1);
  other->transform().SetPosition({-1, 0.5f, 0});
  EXPECT_EQ(box(), reparented);
}

// Skeletons and particle systems at the same depth draw in the scene's tree order (the later
// one on top), whatever order they were made in; one under an inactive object or a UI root is
// not drawn.
TEST_F(RenderTest, EqualDepthParticleSystemsDrawInTreeOrder) {
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  Object* first = Object::Create("First");
  Object* second = Object::Create("Second");
  Object* hidden = Object::Create("Hidden");
  Object* under = Object::Create("Sparkle", hidden);
  // Made in the reverse of tree order.
  auto add = [](Object* o, const char* material) {
    auto* ps = o->AddComponent<fx::ParticleSystem>();
    ps->materials = {material};
    ps->startSize = 200;  // big dots over the centre
    ps->startSpeed = 0;
    return ps;
  };
  add(under, "hidden_fx");
  add(Object::Create("UiSparkle", rootObject), "ui_fx");
  add(second, "second_fx");
  add(first, "first_fx");
  hidden->SetActive(false);
  world.StepFrames(1);
  auto centre = [&] { return DrawFrame(Layers::World).At(568, 320); };
  EXPECT_TRUE(RenderNear(centre(), RenderToRgba(PlaceholderColor("second_fx")), 40)) << "the later in tree order is on top";
  second->transform().SetAsFirstSibling();
  EXPECT_TRUE(RenderNear(centre(), RenderToRgba(PlaceholderColor("first_fx")), 40));
  // The inactive one and the one under the UI root are not drawn; activated, it is.
  first->SetActive(false);
  second->SetActive(false);
  EXPECT_EQ(centre(), kBlack);
  hidden->SetActive(true);  // it wakes and starts emitting
  world.StepFrames(1);
  EXPECT_TRUE(RenderNear(centre(), RenderToRgba(PlaceholderColor("hidden_fx")), 40));
}

// An attachment made from a loose picture (no atlas) draws the pixels of its own material's main
// texture, from its copy under the attachment's texture name; without them, its placeholder.
TEST_F(RenderTest, ALoosePictureAttachmentDrawsItsMaterialsTexture) {
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  ASSERT_TRUE(Art::AddTexture("goodssprite_sprite/daisyfs.png", FlatPng(8, 8, 0.9, 0.2, 0.1)));
  EXPECT_FALSE(Art::AddTextureCopy("none-pma-", "goodssprite_sprite/none.png"));
  ASSERT_TRUE(Art::AddTextureCopy("daisyfs-pma-", "goodssprite_sprite/daisyfs.png"));
  auto* skel = Object::Create("Holder")->AddComponent<skeleton::SkeletonAnimation>();
  auto show = [&](const std::string& texture) {
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->name = "holder";
    data->slots.push_back({"hand", "root", "flower"});
    auto skin = std::make_shared<skeleton::Skin>("default");
    skeleton::RegionAttachment a;
    a.name = "flower";
    a.width = a.height = 1;
    a.material = std::make_shared<assets::Material>("m", *assets::BuiltInShader("Diffuse"));
    a.material->SetTexture(assets::kMainTexture, {texture});
    a.UpdateOffset();
    skin->SetAttachment(0, "flower", a);
    data->skins.push_back(skin);
    skel->SetSkeletonData(data);
    world.StepFrames(1);
    return DrawFrame(Layers::World);
  };
  auto count = [](const Image& img, Rgba want) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += RenderNear(img.At(x, y), want, 6);
    return n;
  };
  const Rgba daisy = RenderToRgba({0.9f, 0.2f, 0.1f, 1}), placeholder = RenderToRgba(PlaceholderColor("flower"));
  Image shown = show("daisyfs-pma-");
  EXPECT_TRUE(RenderNear(shown.At(568, 320), daisy, 6));
  EXPECT_EQ(count(shown, placeholder), 0);
  Image missing = show("other-pma-");
  EXPECT_EQ(count(missing, daisy), 0);
  EXPECT_GT(count(missing, placeholder), 1000);
}

// A skeleton counts for the world's key only while one of its attachments meets the camera's
// view: one walking out of sight leaves the key alone, leaving or coming back moves it.
TEST_F(RenderTest, TheWorldKeyIgnoresASkeletonOutOfView) {
  Object* camObj = Object::Create("Map Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<world::MapCamera>()->orthographicSize = 1;
  Object* holder = Object::Create("Walker");
  auto* skel = holder->AddComponent<skeleton::SkeletonAnimation>();
  auto data = std::make_shared<skeleton::SkeletonData>();
  data->name = "walker";
  data->slots.push_back({"body", "root", "coat"});
  auto skin = std::make_shared<skeleton::Skin>("default");
  skeleton::RegionAttachment a;
  a.name = "coat";
  a.width = a.height = 0.5f;
  a.UpdateOffset();
  skin->SetAttachment(0, "coat", a);
  data->skins.push_back(skin);
  skel->SetSkeletonData(data);
  world.StepFrames(1);
  auto key = [] {
    std::uint64_t w = 0;
    FrameKey(&w);
    return w;
  };
  const std::uint64_t inView = key();
  holder->transform().SetPosition({40, 0, 0});
  const std::uint64_t away = key();
  EXPECT_NE(away, inView) << "leaving the view";
  holder->transform().SetPosition({41, 1, 0});
  EXPECT_EQ(key(), away) << "walking out of sight changes no pixel";
  holder->transform().SetPosition({0.5f, 0, 0});
  EXPECT_NE(key(), away) << "back in view";
}

TEST(RenderWorldSample, DrawsSpritesTextSkeletonAttachmentsAndLiveParticles) {
  engine::testing::World world;
  Screen::SetResolution(960, 540, true);
  auto town = world::LoadWorldSample(std::string(BM_SOURCE_DIR) + "/content/samples/world");
  ASSERT_TRUE(town) << town.error();
  world.StepFrames(2);
  // Pixels of a colour anywhere in the frame.
  auto count = [](const Image& img, const std::function<bool(Rgba)>& is) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += is(img.At(x, y));
    return n;
  };
  auto colour = [](const char* name) {
    Rgba want = RenderToRgba(PlaceholderColor(name));
    return [want](Rgba p) { return RenderNear(p, want); };
  };
  Image img = DrawFrame(Layers::World);
  EXPECT_GT(count(img, colour("flower_shop")), 500);
  EXPECT_GT(count(img, colour("fountain")), 200);
  EXPECT_GT(count(img, colour("body")), 200);  // the shopper's skeleton, by its attachment
  const int white = count(img, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; });
  EXPECT_GT(white, 20);  // the sign's text mesh

  // Switched off, things draw nothing: the effect's live particles, then the sign's text.
  FindObject("Town/Fountain/Sparkle")->SetActive(false);
  Image noSparkle = DrawFrame(Layers::World);
  int changed = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) changed += !(img.At(x, y) == noSparkle.At(x, y));
  EXPECT_GT(changed, 3);
  FindObject("Town/FlowerShop/Sign")->SetActive(false);
  img = DrawFrame(Layers::World);
  EXPECT_EQ(count(img, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 0);
  EXPECT_GT(count(img, colour("flower_shop")), 500);
}

TEST(RenderLayers, ParsesTheThreeNames) {
  Layers l{};
  EXPECT_TRUE(ParseLayers("ui", l) && l == Layers::Ui);
  EXPECT_TRUE(ParseLayers("world", l) && l == Layers::World);
  EXPECT_TRUE(ParseLayers("both", l) && l == Layers::Both);
  EXPECT_FALSE(ParseLayers("all", l));
}

}  // namespace
}  // namespace engine::render
