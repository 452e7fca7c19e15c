/*
 * Schedules an object's timed destruction and loads the map's load mode from the preferences when
 * their components start.
 */
#include "src/core/utility_components.h"

#include <stdexcept>

#include "engine/core/prefs.h"

void destroyTimed::Start() { engine::Destroy(&object(), destroyTime); }

namespace {
// bool.Parse: "true" or "false" in any letter case, surrounding blanks allowed.
bool ParseBool(const std::string& stored) {
  auto b = stored.find_first_not_of(" \t\r\n");
  auto e = stored.find_last_not_of(" \t\r\n");
  // Blank-only text becomes empty and so reaches the throw below; " TRUE " becomes "true".
  std::string text = b == std::string::npos ? std::string() : stored.substr(b, e - b + 1);
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "true") return true;
  if (text == "false") return false;
  throw std::invalid_argument("LOAD_MODE \"" + stored + "\" is not a boolean");
}
}  // namespace

void DebugUtil::Start() {
  // With the preferences not open the default "True" is parsed, giving load-all.
  std::string stored = engine::Prefs::IsOpen() ? engine::Prefs::GetString(kLoadModeKey, "True") : "True";
  IsLoadAll = ParseBool(stored);
}
