// Fills an area with copies of one map sprite in a diamond (isometric) grid: X by Y copies
// stepping (halfWidth, halfHeight) one way and (-halfWidth, halfHeight) the other. A template
// tool; each Construct replaces the copies it made before.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/sprite.h"

class Duplicator : public engine::Component {
 public:
  engine::Ref<engine::world::Sprite> patten;
  float halfWidth = 40;
  float halfHeight = 20;
  std::uint16_t X = 3;
  std::uint16_t Y = 3;

  void Construct();
  const std::vector<engine::Ref<engine::world::Sprite>>& list() const { return list_; }
  std::string_view TypeName() const override { return "Duplicator"; }

 private:
  std::vector<engine::Ref<engine::world::Sprite>> list_;
};
