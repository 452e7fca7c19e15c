// A sorting group: the world renderers, skeletons and particle systems under its object draw as
// one unit. The unit takes its place among everything else by the group's own sorting order and
// then by its object's depth (world z); inside it, its members keep their own order and depths.
// A group inside a group is one member of the outer one.
#pragma once

#include "engine/core/object.h"

namespace engine::world {

class SortingGroup : public Component {
 public:
  int sortingOrder = 0;

  // The nearest enabled group on an active object at or above o, or null.
  static SortingGroup* Of(const Object& o);
  // The group holding this one, or null.
  SortingGroup* outer() const;
  // Whether any group is enabled on an active object (drawing skips the grouping otherwise).
  static bool any() { return live_ > 0; }

  void OnEnable() override { ++live_; }
  void OnDisable() override { --live_; }
  std::string_view TypeName() const override { return "SortingGroup"; }
  std::string Describe() const override;

 private:
  static inline int live_ = 0;
};

}  // namespace engine::world
