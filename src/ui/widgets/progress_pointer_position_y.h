// A pointer that travels from its start x (-w) to +w as a value goes from mMin to mMax, rising
// and falling by the curve `cur` of the progress. The progress is not capped at 1.
#pragma once

#include "engine/core/object.h"
#include <string>
#include <vector>

#include "engine/ui/curve.h"

class ProgressPointerPositionY : public engine::Component {
 public:
  engine::Curve cur;
  engine::Ref<engine::Object> pointer;
  engine::Vec3 mInitPosition{};
  int xWidth = 0;
  int mMin = 0, mMax = 1;

  // The range is at least one wide.
  void SetMinMax(int min, int max);
  void UpdateProgressByValue(int curValue);

  void Awake() override;
  std::string_view TypeName() const override { return "ProgressPointerPositionY"; }
};

// Sprites by index with their material, set on templates; no code reads it.
struct SpriteWithID {
  int index = 0;
  std::string sprite;
};
struct CustomSpriteList {
  std::string material;
  std::vector<SpriteWithID> spriteList;
};
