// A light as state: a colour and an intensity, switched on and off by the component's enabled
// flag. Nothing is lit by it; tints that reach lights (the multi-target colour tween) set it.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::world {

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;

  std::string_view TypeName() const override { return "Light"; }
  std::string Describe() const override;
};

}  // namespace engine::world
