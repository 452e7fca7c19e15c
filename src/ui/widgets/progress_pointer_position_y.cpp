/*
 * Moves a pointer sideways with a value and vertically by a curve. Awake records the start
 * position and travel width that UpdateProgressByValue builds on, so it has to run first.
 */
#include "src/ui/widgets/progress_pointer_position_y.h"

#include <algorithm>
#include <cmath>

void ProgressPointerPositionY::Awake() {
  if (engine::Object* p = pointer.get()) mInitPosition = p->transform().localPosition();
  // The cast truncates before doubling: a start x of -150.7 gives 300, not 301.
  xWidth = 2 * static_cast<int>(std::fabs(mInitPosition.x));
}

void ProgressPointerPositionY::SetMinMax(int min, int max) {
  mMin = min;
  // Keeps the divisor in UpdateProgressByValue from being zero.
  mMax = std::max(max, min + 1);
}

void ProgressPointerPositionY::UpdateProgressByValue(int curValue) {
  engine::Object* p = pointer.get();
  if (!p) return;
  // In a range of 10 to 20 a value of 15 gives 0.5, and values below 10 give 0.
  const float t = static_cast<float>(std::max(curValue - mMin, 0)) / static_cast<float>(mMax - mMin);
  p->transform().SetLocalPosition(
      {mInitPosition.x + t * static_cast<float>(xWidth), mInitPosition.y + cur.Evaluate(t), 0});
}
