// A panel draws the widgets under it (down to the next panel): its depth orders it against other
// panels, its alpha multiplies theirs, and with soft clipping only the part inside its clip region
// is drawn and hit. The clip region is the base region moved by the clip offset; a scroll view
// moves the panel's local position and the clip offset in opposite directions, so the region
// stays put on screen while the content moves.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Panel : public Component {
 public:
  enum class Clipping { None, SoftClip, ConstrainButDontClip };

  int depth() const { return depth_; }
  void SetDepth(int d) { depth_ = d; }
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  float finalAlpha() const;

  std::string sortingLayerName;
  int sortingOrder = 0;

  Clipping clipping = Clipping::None;
  bool hasClipping() const { return clipping == Clipping::SoftClip; }
  Vec2 clipSoftness{4, 4};

  // (centre x, centre y, width, height) in the panel's local pixels.
  Vec4 baseClipRegion() const { return baseClipRegion_; }
  void SetBaseClipRegion(Vec4 r);
  Vec2 clipOffset() const { return clipOffset_; }
  // Fires onClipMove when it changes.
  void SetClipOffset(Vec2 offset);
  // Base region moved by the clip offset; without clipping, the whole screen in local pixels.
  Vec4 finalClipRegion() const;
  // The clip region's size, or the screen's in virtual pixels without clipping.
  Vec2 GetViewSize() const;
  Callbacks<Panel*> onClipMove;

  // Whether a world point lies inside the clip region (always true without clipping).
  bool IsVisible(Vec3 world) const;
  // Whether it lies inside this panel's region and that of every clipping panel above.
  bool IsVisibleThroughParents(Vec3 world) const;
  // Corners of the final clip region in world space.
  Corners worldCorners() const;

  // Offset (local pixels) that brings the box min..max (panel local) inside the clip region
  // less its softness.
  Vec3 CalculateConstrainOffset(Vec2 min, Vec2 max) const;
  // Moves target so that its widgets lie inside the clip region, at once or springing there;
  // returns whether it had to move.
  bool ConstrainTargetToBounds(Transform& target, bool immediate);

  // Active panels (enabled, object active), by depth then creation order.
  static std::vector<Panel*> ActivePanels();
  static std::vector<Panel*> ActivePanelsOfLayer(int layer);
  // Nearest panel on or above object.
  static Panel* Find(const Object* object);

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "Panel"; }

 private:
  int depth_ = 0;
  float alpha_ = 1;
  Vec4 baseClipRegion_{0, 0, 300, 200};
  Vec2 clipOffset_{};
};

}  // namespace engine::ui
