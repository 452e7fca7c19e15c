// A list of skeleton data set on a template, looked up by a (skeleton name, animation name)
// pair; windows that swap the data a character shows derive from it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

class SkeletonAnimationContainer : public Component {
 public:
  std::vector<SkeletonDataPtr> Assets;

  // The first asset named pair[0]; none unless the pair holds exactly two names. pair[1] is
  // the animation the caller plays on the data afterwards.
  SkeletonDataPtr GetSkeletonDataAsset(std::span<const std::string> pair) const;
  std::string_view TypeName() const override { return "SkeletonAnimationContainer"; }
};

}  // namespace engine::skeleton
