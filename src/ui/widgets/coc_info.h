// The guild record as a guild card reads it, and the guild id's two display forms. The guild
// room's model (COCInfo, src/guild) fills one of these for the card fillers
// (Utility::RefreshCOCInfoUI).
#pragma once

#include <cstdio>
#include <string>

struct COCCard {
  int cocId = 0;
  std::string cocName;
  int cocLevel = 0;
  int cocCountryId = 0;
  int cocLogo = 0;
  int cocJoinType = 0;
  int cocJoinLevelLimit = 0;
};

// How a guild id is shown: in decimal, or as its tag.
enum class COCIDMode { ID = 0, Tag = 1 };
// The mode the game shows guild ids in: always the decimal id.
inline COCIDMode COCIdMode() { return COCIDMode::ID; }

namespace COCIdExtension {
// The id in lower-case hexadecimal (a negative id as its 32-bit two's complement).
inline std::string ToCOCTag(int cocId) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(cocId));
  return buf;
}
// A tag read back as a base-16 32-bit value; -1 for text that is not such a tag.
inline int ToCOCId(const std::string& cocTag) {
  if (cocTag.empty() || cocTag.size() > 8) return -1;
  unsigned value = 0;
  for (char c : cocTag) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<int>(value);
}
}  // namespace COCIdExtension
