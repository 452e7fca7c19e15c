// A strict reader of the PNG files the placeholder art writes (8-bit RGBA, not interlaced): every
// chunk's CRC is checked, the image data is inflated and unfiltered, and the pixels come back
// as RGBA rows from the top. Anything else is an error naming what is wrong.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace placeholder_art_testing {

// Decodes one PNG held in memory into tightly packed RGBA rows. ReadPng first walks the chunks,
// checking each and gathering the compressed image data, then inflates it all at once, then undoes
// the row filters from the top down. Failure is reported through the error text, and the size or
// pixels may already be partly filled by then, so test the result as a bool before using at(),
// which does no range check.
struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::string error;  // empty when the file decoded
  explicit operator bool() const { return error.empty(); }
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

inline std::uint32_t BigEndian(std::string_view b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

inline Png ReadPng(std::string_view bytes) {
  Png png;
  auto fail = [&](std::string why) {
    png.error = std::move(why);
    return png;
  };
  if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return fail("no PNG signature");
  std::string data;
  bool header = false, end = false;
  for (std::size_t at = 8; !end;) {
    // A chunk takes at least 12 bytes: length, kind and CRC at 4 each. Passing this check also
    // keeps the subtraction in the next one from wrapping below zero.
    if (at + 12 > bytes.size()) return fail("truncated chunk at byte " + std::to_string(at));
    std::uint32_t length = BigEndian(bytes, at);
    if (length > bytes.size() - at - 12) return fail("chunk at byte " + std::to_string(at) + " runs past the end");
    std::string_view kind = bytes.substr(at + 4, 4), body = bytes.substr(at + 8, length);
    // The CRC covers the kind and the body but not the length field, hence the start at +4 and the
    // 4 extra bytes.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    if (crc != BigEndian(bytes, at + 8 + length)) return fail(std::string(kind) + ": CRC mismatch");
    if (!header && kind != "IHDR") return fail("the first chunk is not IHDR");
    if (kind == "IHDR") {
      if (length != 13) return fail("IHDR: not 13 bytes");
      png.width = static_cast<int>(BigEndian(body, 0));
      png.height = static_cast<int>(BigEndian(body, 4));
      // A stored size of 2^31 or more turns negative in the cast and is refused here too. The 8192
      // cap keeps the buffer sizes below within zlib's 32-bit counters.
      if (png.width <= 0 || png.height <= 0 || png.width > 8192 || png.height > 8192) return fail("IHDR: bad size");
      if (body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 || body[12] != 0)
        return fail("IHDR: not 8-bit RGBA without interlacing");
      header = true;
    } else if (kind == "IDAT") {
      // The compressed stream may be split across several IDAT chunks at any byte, so the pieces
      // are joined before inflating.
      data.append(body);
    } else if (kind == "IEND") {
      end = true;
      if (at + 12 != bytes.size()) return fail("bytes after IEND");
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(png.width) * 4;
  // Each inflated row has one filter byte before its pixels: a 2 x 3 image has a stride of 8 and
  // needs 27 bytes here, 24 once unfiltered.
  std::vector<std::uint8_t> raw((stride + 1) * png.height);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return fail("zlib");
  z.next_in = reinterpret_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  int status = inflate(&z, Z_FINISH);
  bool exact = status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  inflateEnd(&z);
  if (!exact) return fail("the image data does not inflate to exactly the rows of the image");
  png.rgba.resize(stride * png.height);
  for (int y = 0; y < png.height; ++y) {
    const std::uint8_t* in = &raw[y * (stride + 1)];
    std::uint8_t* row = &png.rgba[y * stride];
    // Points into the output, since filters predict from rows already restored, not from the
    // filtered input.
    const std::uint8_t* up = y ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      int predictor = 0;
      switch (in[0]) {
        case 0: break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        // Picks the neighbour closest to a + b - c, ties going to a, then b. With a=10, b=20, c=12
        // the estimate is 18, the distances are 8, 2 and 6, and b wins.
        case 4: predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; break;
        default: return fail("row " + std::to_string(y) + ": unknown filter " + std::to_string(in[0]));
      }
      // The sum wraps modulo 256 as the filters require: 200 + 100 is stored as 44.
      row[i] = static_cast<std::uint8_t>(in[1 + i] + predictor);
    }
  }
  return png;
}

}  // namespace placeholder_art_testing
