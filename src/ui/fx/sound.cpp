/*
 * Builds the table of member names from the shared list and looks it up both ways, by index and by
 * a linear, case-sensitive search.
 */
#include "src/ui/fx/sound.h"

#include <array>

namespace SoundIds {
namespace {
constexpr std::array<std::string_view, kCount> kNames{
#define BM_SOUND_NAME(name, number) #name,
    BM_SOUND_MEMBERS(BM_SOUND_NAME)
#undef BM_SOUND_NAME
};
}  // namespace

std::string_view Name(Sound s) {
  const int id = static_cast<int>(s);
  // Checked before indexing, since a cast number can lie outside the table.
  return IsDefined(id) ? kNames[static_cast<std::size_t>(id)] : std::string_view();
}

std::optional<Sound> FromName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Sound>(i);
  return std::nullopt;
}

}  // namespace SoundIds
