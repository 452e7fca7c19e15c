// The arithmetic the story windows show: a trip row's progress, the stops of the detail window's
// path, the ticket picker's limits and price, and what a reward cell draws.
#pragma once

#include <string>

namespace StoryRules {

// "60%" for 5 missions with 2 left: the whole part of the done share, in single precision.
std::string ProgressText(int total, int left);

// One stop of the path: hidden past the trip's missions; done, current or to come; and its
// lines (none after the last stop).
struct Stop {
  enum Kind { Hidden, Done, Current, ToCome } kind = Hidden;
  bool colourLine = false, grayLine = false;
  std::string name;  // "-1" for done stops, else the offset from the current one
};
Stop StopAt(int i, int total, int left);

// The path's two pages: scroll value 0 shows the first, 1 the second. A trip of more missions
// than one page's stops pages (its right button and dragging); each frame a button's request, or
// the end of a drag (to the nearer page), moves the value by `step`, and the buttons follow the
// ends: right only at the first page, left only at the second.
constexpr int kStopsPerPage = 5;
inline bool Pages(int total) { return total > kStopsPerPage; }
struct Pager {
  static constexpr float step = 0.02f;
  float value = 0;
  bool toRight = false, toLeft = false, autoMove = false;
  bool rightShown = false, leftShown = false;
  void Open(int total);
  // One frame; the value stays within 0..1, as its scroll bar holds it.
  void Frame();
  // The buttons at an end; a value between the ends changes nothing.
  void SetButtons();
};

// The ticket picker: n tickets to buy with `held` held, at most up to the limit.
struct Picker {
  int n = 1, held = 0, limit = 0;
  double quickBuyCost = 0;
  bool CanAdd() const { return n + held < limit; }
  bool CanSubtract() const { return n >= 2; }
  void Add() {
    if (CanAdd()) ++n;
  }
  void Subtract() {
    if (CanSubtract()) --n;
  }
  // What the purchase charges and the price line shows: n times the truncated price.
  int Charge() const { return n * int(quickBuyCost); }
};

// A reward cell: the mystery sprite for "random", "i" + the item's resource otherwise; the
// gained-debris background for ids beginning with "7212"; no number for an amount of 0.
struct RewardCell {
  std::string sprite;
  bool debrisBg = false;
  std::string count;
  int tooltipItemId = 0;
};
// The special-rewards block's background height for n display rewards: one line up to 4, two up
// to 8, three beyond.
constexpr int OneLineHeight = 139, TwoLineHeight = 269, ThreeLineHeight = 396;
inline int BlockHeight(int n) { return n > 8 ? ThreeLineHeight : n > 4 ? TwoLineHeight : OneLineHeight; }

// A reward cell as it reaches the screen: icon is the item's icon sprite (unused for "random").
RewardCell CellFor(const std::string& entityId, int amount, const std::string& icon, int itemDefId);

}  // namespace StoryRules
