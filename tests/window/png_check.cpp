// Checks pictures for the display's end-to-end tests.
//   png_check picture FILE W H   the file is a W x H picture of more than one colour
//   png_check same A B           A and B show the same picture within a small tolerance
//   png_check sprite FILE BUNDLE ATLAS SPRITE X Y W H
//                                the device rectangle X Y W H of FILE shows the sprite of the art
//                                bundle's atlas drawn simple (stretched), not its placeholder
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/bundle.h"
#include "engine/core/files.h"
#include "engine/render/art.h"
#include "engine/render/art_bundle.h"
#include "engine/render/image.h"

using engine::render::Image;

namespace {

bool Load(const char* path, Image& out) {
  auto bytes = engine::Files::ReadFile(path);
  if (!bytes) {
    std::fprintf(stderr, "png_check: no file %s\n", path);
    return false;
  }
  std::string error;
  auto img = Image::DecodePng(*bytes, &error);
  if (!img) {
    std::fprintf(stderr, "png_check: %s: %s\n", path, error.c_str());
    return false;
  }
  out = *img;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "picture" && argc == 5) {
    Image img;
    if (!Load(argv[2], img)) return 1;
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (img.width() != w || img.height() != h) {
      std::fprintf(stderr, "png_check: %s is %dx%d, not %dx%d\n", argv[2], img.width(), img.height(), w, h);
      return 1;
    }
    engine::render::Rgba first = img.At(0, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!(img.At(x, y) == first)) {
          std::printf("png_check: %s is a %dx%d picture\n", argv[2], w, h);
          return 0;
        }
    std::fprintf(stderr, "png_check: %s is a single colour\n", argv[2]);
    return 1;
  }
  if (mode == "same" && argc == 4) {
    Image a, b;
    if (!Load(argv[2], a) || !Load(argv[3], b)) return 1;
    if (a.width() != b.width() || a.height() != b.height()) {
      std::fprintf(stderr, "png_check: %dx%d against %dx%d\n", a.width(), a.height(), b.width(), b.height());
      return 1;
    }
    // Within a small tolerance: channels may differ by rounding (and a window's depth), so a
    // pixel differs when a channel is more than 8 apart; at most 0.5% of pixels may differ.
    long differing = 0, total = static_cast<long>(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        auto p = a.At(x, y), q = b.At(x, y);
        if (std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8) ++differing;
      }
    std::printf("png_check: %ld of %ld pixels differ\n", differing, total);
    return differing * 200 <= total ? 0 : 1;
  }
  if (mode == "sprite" && argc == 10) {
    Image img;
    if (!Load(argv[2], img)) return 1;
    auto bundle = engine::assets::Bundle::LoadFromFile(argv[3]);
    if (!bundle) {
      std::fprintf(stderr, "png_check: %s\n", bundle.error().c_str());
      return 1;
    }
    engine::render::RegisterArt(**bundle);
    const engine::render::Region* art = engine::render::Art::FindSprite(argv[4], argv[5]);
    if (!art) {
      std::fprintf(stderr, "png_check: no pixels for %s of atlas %s in %s\n", argv[5], argv[4], argv[3]);
      return 1;
    }
    const int x0 = std::atoi(argv[6]), y0 = std::atoi(argv[7]), w = std::atoi(argv[8]), h = std::atoi(argv[9]);
    if (w < 20 || h < 20) {
      std::fprintf(stderr, "png_check: a %dx%d rectangle is too small to sample\n", w, h);
      return 2;
    }
    engine::Color pc = engine::render::PlaceholderColor(argv[5]);
    auto near = [](engine::render::Rgba p, int r, int g, int b) {
      return std::abs(p.r - r) <= 10 && std::abs(p.g - g) <= 10 && std::abs(p.b - b) <= 10;
    };
    const int pr = static_cast<int>(pc.r * 255 + 0.5f), pg = static_cast<int>(pc.g * 255 + 0.5f),
              pb = static_cast<int>(pc.b * 255 + 0.5f);
    // A grid inside the rectangle (a few pixels in from its edges, where rounding and filtering
    // blur), each point against the sprite's pixel at the same place; a label over the sprite
    // may cover some of them.
    int samples = 0, same = 0, placeholder = 0;
    for (int j = 1; j < 16; ++j)
      for (int i = 1; i < 16; ++i) {
        double fx = i / 16.0, fy = j / 16.0;
        auto want = art->image.At(static_cast<int>(fx * art->image.width()), static_cast<int>(fy * art->image.height()));
        if (want.a < 250) continue;
        auto got = img.At(x0 + static_cast<int>(fx * w), y0 + static_cast<int>(fy * h));
        ++samples;
        same += near(got, want.r, want.g, want.b);
        placeholder += near(got, pr, pg, pb) && !near(want, pr, pg, pb);
      }
    std::printf("png_check: %d of %d points show %s, %d its placeholder\n", same, samples, argv[5], placeholder);
    return samples >= 50 && same * 4 >= samples * 3 && placeholder == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "usage: png_check picture FILE W H | png_check same A B | png_check sprite FILE BUNDLE ATLAS SPRITE X Y W H\n");
  return 2;
}
