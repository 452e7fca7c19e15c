// One tutorial footprint: a finished step, named by its group and its step.
#pragma once

#include <cstdint>

struct GuideProgress {
  std::int32_t guideGroup = 0;
  std::int32_t stepId = 0;
  bool operator==(const GuideProgress&) const = default;
};
