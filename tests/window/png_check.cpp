// Checks pictures for the display's end-to-end tests.
//   png_check picture FILE W H   the file is a W x H picture of more than one colour
//   png_check same A B           A and B show the same picture within a small tolerance
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/files.h"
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
  std::fprintf(stderr, "usage: png_check picture FILE W H | png_check same A B\n");
  return 2;
}
