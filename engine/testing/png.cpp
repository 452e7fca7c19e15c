/*
 * Builds the PNG signature and an IHDR chunk by hand, with the numbers written high byte first as
 * the format demands.
 */
#include "engine/testing/png.h"

namespace engine::testing {

std::string PngHeader(unsigned width, unsigned height) {
  std::string b = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](unsigned v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 0xff));
  };
  // The length of the IHDR data alone: two four-byte sizes and the five bytes that follow them.
  be32(13);
  b += "IHDR";
  be32(width);
  be32(height);
  b += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // the chunk's checksum is not checked
  return b;
}

}  // namespace engine::testing
