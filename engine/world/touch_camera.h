// The touch controller of the map camera: one finger drags the town (with momentum after the
// finger lifts), two fingers pinch the zoom between limits, and the camera stays inside the
// map's boundary. Zoom z shows the town at baseOrthographicSize / z. Fingers arrive through
// FingerDown/Move/Up (the console and tests drive them) while the component is enabled and
// InputGate::touchCamera is open.
//
// The map's side: onFingerDown / onFingerUp get every finger's screen position; before a drag
// starts, each drag step and a pinch start, mayMove is asked (false: the camera stays still)
// and then onMapMoved is told; every pinch update tells onMapMoved without asking.
#pragma once

#include <functional>
#include <map>

#include "engine/core/object.h"
#include "engine/world/map_camera.h"

namespace engine::world {

class TouchCamera : public Component {
 public:
  ~TouchCamera() override;
  // The zoom every touch camera starts at and focus offsets are scaled against.
  static float defaultZoom();
  static void SetDefaultZoom(float z);

  float minZoom = 0.5f, maxZoom = 2.f;
  float baseOrthographicSize = 0;  // 0: the camera's size when this component wakes
  float dragThreshold = 10;        // pixels a finger moves before the press becomes a drag
  float momentumDamping = 6;       // fraction of the glide speed lost per second
  bool dragLock = false;           // fingers do not move the camera (a thing is being dragged)

  std::function<void(Vec2)> onFingerDown, onFingerUp, onMapMoved;
  std::function<bool()> mayMove;
  // The camera-moved notice of the map camera.
  WorldEvent& cameraMoved();

  float zoom() const { return zoom_; }
  void SetZoom(float z);  // clamped to the limits
  bool canScale() const { return canScale_; }
  void SetCanScale(bool on) { canScale_ = on; }
  bool multiTouch() const { return multiTouch_; }
  void SetMultiTouch(bool on);

  struct Range { float minX, maxX, minY, maxY; };
  void SetBoundary(Vec2 lowerLeft, Vec2 upperRight);
  bool hasBoundary() const { return hasBoundary_; }
  Vec2 boundaryMin() const { return boundaryMin_; }
  Vec2 boundaryMax() const { return boundaryMax_; }
  // Camera positions that keep the view inside the boundary (the centre when it cannot).
  Range positionRange() const;
  Vec3 ClampPosition(Vec3 p) const;
  void Clamp();

  void FingerDown(int id, Vec2 screen);
  void FingerMove(int id, Vec2 screen);
  void FingerUp(int id, Vec2 screen);
  // The finger leaves without a place (its window closed): the camera stays, no glide follows,
  // and onFingerUp hears a point far outside the screen.
  void FingerCancel(int id);
  // A mouse wheel: zooms by factor (above 1 zooms in) keeping the ground point under the screen
  // point where it is; no finger goes down, so the map sees no tap. Nothing while zooming is
  // switched off or mayMove says no.
  void ZoomAbout(Vec2 screen, float factor);
  int touchCount() const { return static_cast<int>(fingers_.size()); }
  // Whether the fingers of the present touch (down since no finger was left) pinched: such a
  // touch is never a tap.
  bool pinchedThisTouch() const { return pinchedThisTouch_; }
  Vec2 AverageTouchPosition() const;
  bool isDragging() const { return dragging_; }
  bool isPinching() const { return pinching_; }
  Vec2 velocity() const { return momentum_; }
  void StopMomentum() { momentum_ = {}; }

  MapCamera* camera() const;
  Vec3 GroundPoint(Vec2 screen) const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "TouchCamera"; }

 private:
  struct Finger { Vec2 start, pos; };
  void ApplyZoom();
  void MoveBy(Vec2 worldDelta);
  float FingerSpread() const;
  bool MayMove(Vec2 at) const;

  // Tells MapFingers how many of the screen's fingers are this camera's alone.
  void CountFingers();

  std::map<int, Finger> fingers_;
  int counted_ = 0;  // this camera's share of MapFingers::down
  float zoom_ = 1;
  bool canScale_ = true, multiTouch_ = true, hasBoundary_ = false;
  Vec2 boundaryMin_{}, boundaryMax_{};
  bool dragging_ = false, pinching_ = false, pinchedThisTouch_ = false;
  float pinchStartSpread_ = 0, pinchStartZoom_ = 1;
  Vec2 frameDrag_{}, dragVelocity_{}, momentum_{};
};

}  // namespace engine::world
