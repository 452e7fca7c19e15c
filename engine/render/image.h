// A frame as pixels: a cairo image surface (premultiplied ARGB, 32 bits a pixel) of a size in
// device pixels, its pixels read back unpremultiplied, and its PNG encoding.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace engine::render {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class Image {
 public:
  Image() = default;
  // A transparent image; a size of zero or less gives an empty one.
  Image(int width, int height);
  // Shares an existing surface (takes a reference of its own).
  explicit Image(cairo_surface_t* surface);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return !surface_; }
  cairo_surface_t* surface() const { return surface_.get(); }

  // The pixel at (x, y), y down from the top; transparent outside the image.
  Rgba At(int x, int y) const;
  // The PNG file of the image.
  std::string EncodePng() const;
  // Decodes a PNG file; none with the reason in error for bytes that are not one.
  static std::optional<Image> DecodePng(std::string_view bytes, std::string* error = nullptr);

 private:
  std::shared_ptr<cairo_surface_t> surface_;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::render
