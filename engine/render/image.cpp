/*
 * Wraps a cairo surface in shared ownership and moves its pixels in and out as PNG bytes held in
 * memory. Copies of an image share one surface, so drawing on one shows in the others. Encoding
 * and decoding run through cairo's stream callbacks, which append to a string or advance a cursor
 * over the input.
 */
#include "engine/render/image.h"

#include <cairo.h>

#include <cstring>

namespace engine::render {
namespace {

// Takes over one reference held by the caller and drops it when the last copy goes.
std::shared_ptr<cairo_surface_t> Own(cairo_surface_t* s) { return {s, cairo_surface_destroy}; }

struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // A short read must fail, as cairo expects exactly the length it asked for; at never passes the
  // size, so the subtraction cannot wrap.
  if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Image::Image(int width, int height) {
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not null, so the status decides whether the
  // image stays empty.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  surface_ = Own(s);
  width_ = width;
  height_ = height;
}

Image::Image(cairo_surface_t* surface) {
  if (!surface) return;
  surface_ = Own(cairo_surface_reference(surface));
  width_ = cairo_image_surface_get_width(surface);
  height_ = cairo_image_surface_get_height(surface);
}

Rgba Image::At(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface_.get());
  const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
  std::uint32_t p;
  std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  std::uint8_t a = p >> 24;
  if (a == 0) return {};
  // Undoes the premultiplying, rounded to nearest: a stored 64 at alpha 128 gives (16320 + 64) /
  // 128 = 128. Zero alpha has returned above, so the division holds.
  auto un = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * 255 + a / 2) / a); };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
}

std::string Image::EncodePng() const {
  std::string out;
  if (surface_) cairo_surface_write_to_png_stream(surface_.get(), WriteChunk, &out);
  return out;
}

std::optional<Image> Image::DecodePng(std::string_view bytes, std::string* error) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.substr(0, 8) != std::string_view(kSignature, 8)) {
    if (error) *error = "not a PNG file";
    return std::nullopt;
  }
  Reader r{bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadChunk, &r);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("the PNG does not decode: ") + cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  // The image takes its own reference, so the one from decoding is dropped right after.
  Image img(s);
  cairo_surface_destroy(s);
  return img;
}

}  // namespace engine::render
