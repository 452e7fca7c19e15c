/*
 * Describes a light as text: its colour channels, then its intensity.
 */
#include "engine/world/light.h"

#include "engine/core/format.h"

namespace engine::world {

std::string Light::Describe() const {
  return Format("light RGBA({0},{1},{2},{3}) intensity={4}", color.r, color.g, color.b, color.a, intensity);
}

}  // namespace engine::world
