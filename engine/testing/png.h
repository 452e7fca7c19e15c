// The start of a PNG file up to its header chunk: enough for the engine to read a picture's size.
#pragma once

#include <string>

namespace engine::testing {

std::string PngHeader(unsigned width, unsigned height);

}  // namespace engine::testing
