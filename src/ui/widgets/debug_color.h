// A red debug line in the engine log, stamped with the local time of day.
#pragma once

#include <cstdint>
#include <string>

namespace Utility {

// "<color=#FF0000>" str "</color>   " then the local time "HH:mm:ss:fff".
void DebugColor(const std::string& str);
// The line DebugColor writes for a local time in milliseconds since midnight.
std::string DebugColorLine(const std::string& str, std::int64_t localMs);

}  // namespace Utility
