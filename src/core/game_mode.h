// Which town is shown: the own town or a visited one. The session owner (DataManager) answers it;
// Proxy<T>::Automatic reads it on every call.
#pragma once

#include <cstdint>
#include <functional>

enum class GameMode : std::int32_t { Self = 0, Other = 1 };

class GameModeSource {
 public:
  // The session owner installs the reader of its mode; without one the own town is shown.
  static void Set(std::function<GameMode()> source);
  static GameMode Current();
};
