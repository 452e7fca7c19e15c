/*
 * Works out what the story windows draw without touching a UI object. Pager is the one part with
 * state between frames: Open resets it, Frame moves it, and SetButtons then fits the buttons to an
 * end.
 */
#include "src/quests/story_rules.h"

#include <algorithm>

namespace StoryRules {

std::string ProgressText(int total, int left) {
  if (total <= 0) return "0%";
  const float share = float(total - left) / float(total) * 100.0f;
  return std::to_string(int(share)) + "%";
}

Stop StopAt(int i, int total, int left) {
  Stop s;
  if (i >= total) return s;
  // With 5 missions and 2 left, stop 2 gets -1 (done), stop 3 gets 0 (current) and stop 4 gets 1
  // (to come).
  const int offset = left + i - total;
  const bool last = i + 1 == total;
  if (offset < 0) {
    s.kind = Stop::Done;
    s.colourLine = !last;
    s.name = "-1";
    return s;
  }
  s.kind = offset == 0 ? Stop::Current : Stop::ToCome;
  s.grayLine = !last;
  s.name = std::to_string(offset);
  return s;
}

void Pager::Open(int total) {
  value = 0;
  toRight = toLeft = autoMove = false;
  leftShown = false;
  rightShown = Pages(total);
}

void Pager::Frame() {
  // A drag released at exactly 0.5 goes back to the first page. A whole page takes about 50
  // frames.
  if ((value > 0.5f && autoMove) || toRight) {
    value = std::min(1.0f, value + step);
    if (value >= 1) {
      autoMove = toRight = false;
      rightShown = false;
      leftShown = true;
    }
  }
  if ((value <= 0.5f && autoMove) || toLeft) {
    value = std::max(0.0f, value - step);
    if (value <= 0) {
      toLeft = autoMove = false;
      leftShown = false;
      rightShown = true;
    }
  }
}

void Pager::SetButtons() {
  // Exact comparison works because Frame clamps to exactly 0 and 1.
  if (value == 0) {
    rightShown = true;
    leftShown = false;
  } else if (value == 1) {
    rightShown = false;
    leftShown = true;
  }
}

RewardCell CellFor(const std::string& entityId, int amount, const std::string& icon, int itemDefId) {
  RewardCell c;
  if (entityId == "random") {
    c.sprite = "mission_rewards_mystery";
    c.tooltipItemId = 0;
  } else {
    c.sprite = icon;
    c.tooltipItemId = itemDefId;
  }
  c.debrisBg = entityId.rfind("7212", 0) == 0;
  c.count = amount == 0 ? "" : std::to_string(amount);
  return c;
}

}  // namespace StoryRules
