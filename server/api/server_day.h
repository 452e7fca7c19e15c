// The one day rule of the game server: a day runs from midnight to midnight on the player's wall
// clock (server seconds plus the player's time-zone offset). Daily limits reset when it changes.
#pragma once

#include <cstdint>

#include "server/store/players.h"

namespace server {

// Days since 1970 of a server second on the player's wall clock.
inline std::int64_t ServerDay(const store::Player& player, std::int64_t second) {
  constexpr std::int64_t kDay = 86400;
  const std::int64_t s = second + player.timezoneOffset;
  return s >= 0 ? s / kDay : -((-s + kDay - 1) / kDay);
}

}  // namespace server
