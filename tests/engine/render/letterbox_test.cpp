#include <gtest/gtest.h>

#include "engine/render/letterbox.h"

namespace engine::render {
namespace {

struct FitCase {
  int windowW, windowH;
  int x, y, w, h;
};

TEST(Letterbox, TheFrameFitsTheWindowAspectKeptAndCentred) {
  const FitCase cases[] = {
      {1920, 1080, 0, 0, 1920, 1080},  // the design size: one to one
      {1366, 768, 0, 0, 1365, 768},    // a laptop: scaled down, a column to spare
      {1920, 1200, 0, 60, 1920, 1080}, // taller: bars above and below
      {800, 800, 0, 175, 800, 450},
      {3000, 1080, 540, 0, 1920, 1080},  // wider: bars beside
      {1, 1, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const Letterbox b = Letterbox::Fit(1920, 1080, c.windowW, c.windowH);
    EXPECT_EQ(b.x, c.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(b.y, c.y) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(b.width, c.w) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(b.height, c.h) << c.windowW << "x" << c.windowH;
  }
}

TEST(Letterbox, WindowPixelsMapToFramePointsAndBack) {
  const Letterbox b = Letterbox::Fit(1920, 1080, 1920, 1200);
  auto f = b.ToFrame(960, 600);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->x, 960.5f, 1e-3);
  EXPECT_NEAR(f->y, 540.5f, 1e-3);
  int x = 0, y = 0;
  b.ToWindow(*f, x, y);
  EXPECT_EQ(x, 960);
  EXPECT_EQ(y, 600);
  // Over a bar there is no frame point, unless clamped to the frame's edge.
  EXPECT_FALSE(b.ToFrame(10, 20));
  auto edge = b.ToFrame(10, 20, true);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->y, 0);
  // A scaled window: its pixel centre lands on the scaled frame point.
  const Letterbox half = Letterbox::Fit(1920, 1080, 960, 540);
  f = half.ToFrame(480, 270);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->x, 961, 1e-3);
  EXPECT_NEAR(f->y, 541, 1e-3);
}

}  // namespace
}  // namespace engine::render
