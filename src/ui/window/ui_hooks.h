// What the window framework asks of the town map and of the jump-link executor. Those rooms build
// on this one, so they install their functions here at start-up; unset hooks do nothing.
#pragma once

#include <functional>

struct UIMapHooks {
  // Focus: multi-touch of the map's camera controller, pinch zoom.
  static inline std::function<void()> SetMultiTouchDisable;
  static inline std::function<void()> SetMultiTouchEnable;
  static inline std::function<void(bool)> SetCanScale;
  // MapStatus.IsDecorate.
  static inline std::function<bool()> IsDecorate;
  // MapStatus.EnterDrag / LeaveDrag: the icon-dragging map mode while an item icon is dragged.
  static inline std::function<void()> EnterDrag;
  static inline std::function<void()> LeaveDrag;

  static void CallMultiTouchDisable() { if (SetMultiTouchDisable) SetMultiTouchDisable(); }
  static void CallMultiTouchEnable() { if (SetMultiTouchEnable) SetMultiTouchEnable(); }
  static void CallCanScale(bool v) { if (SetCanScale) SetCanScale(v); }
  static bool CallIsDecorate() { return IsDecorate ? IsDecorate() : false; }
  static void CallEnterDrag() { if (EnterDrag) EnterDrag(); }
  static void CallLeaveDrag() { if (LeaveDrag) LeaveDrag(); }
  static void Reset();
};

struct UIJumpHooks {
  // JumpCenter.itemID: the item the next opened window should show (above 0 when set).
  static inline std::function<int()> GetItemID;
  static inline std::function<void(int)> SetItemID;
  // JumpCenter.scaleThingFactoryIcon: the shop's located cell pulses its icon.
  static inline std::function<bool()> ScaleThingFactoryIcon;
  static void Reset();
};
