// The random source of the map's ambient life (butterflies, ambient plays, drifting clouds);
// tests seed it.
#pragma once

#include <random>

namespace MapRandom {
std::mt19937& Engine();
inline void Seed(unsigned seed) { Engine().seed(seed); }
// Uniform in [0, count); 0 for an empty range.
inline int Index(int count) {
  if (count <= 0) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(Engine());
}
// Uniform in [lo, hi].
inline float Range(float lo, float hi) {
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(Engine());
}
}  // namespace MapRandom
