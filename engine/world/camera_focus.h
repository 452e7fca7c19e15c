// Program moves of the map camera, on the camera's object beside MapCamera and TouchCamera:
// eased glides to a point or a transform, just far enough to bring a target into view, edge
// panning while the player drags a thing, and attaching the camera to a moving object.
// One glide at a time: a new one replaces the running glide and its end callback (which then
// never runs); a drag or pinch by the player finishes the glide at once (its callback runs).
#pragma once

#include <functional>

#include "engine/world/touch_camera.h"

namespace engine::world {

class CameraFocus : public Component {
 public:
  enum class MoveMode { Sin = 0, Linear = 1 };  // 0.5 s ease in-out; 1 s constant speed
  static constexpr float kDragMoveSpeed = 0.3f;  // world units per edge-pan step

  float transitionDuration = 0.5f;

  float CurrentCameraZoom() const;
  void SetCurrentCameraZoom(float z);
  // x and y of the camera object; z kept.
  void SetPosition(Vec3 p);
  void setMode(MoveMode m);
  // Glides so that pos comes under the screen centre moved by offset (pixels at the default
  // zoom). cameraZoom -1 keeps the zoom; otherwise it is reached exactly at the end.
  void FocusCameraOnWorldPos(MoveMode m, Vec3 pos, Vec2 offset = {}, float cameraZoom = -1,
                             std::function<void()> transitionEndCallback = nullptr);
  void FocusCameraOnTransform(MoveMode m, const Transform* target, bool isImmediatly = false, Vec2 offset = {});
  // Moves the least distance that brings a square of side size standing on the target into view.
  void MoveCameraContainsTransform(MoveMode m, const Transform* target, float size, bool isImmediatly = false,
                                   Vec2 offset = {});
  // Clamped into the touch camera's position range.
  Vec3 RectifyTargetPos(Vec3 p) const;
  // Drops the running glide where it is; its callback does not run.
  void StopFocus();
  bool isTransitionStarted() const { return started_; }

  // While the player drags a thing: the average touch near the screen edge (outer tenth)
  // steps the camera kDragMoveSpeed toward it. Call once per frame; true when it moved.
  bool CheckMoveCameraAtEdge(float speed = kDragMoveSpeed);
  bool isCameraTooFar(Vec3& worldPos) const;

  // The camera follows `to` (child at local (0, 0, its z)); Deattach gives it back.
  void Attach(Transform* to);
  void Deattach();

  TouchCamera* touchCamera() const { return GetComponent<TouchCamera>(); }
  MapCamera* camera() const { return GetComponent<MapCamera>(); }

  void Awake() override;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "CameraFocus"; }

 private:
  float Progress(float now) const;
  Vec3 TargetFor(Vec3 pos, Vec2 offset) const;

  Transform* presetParent_ = nullptr;
  Vec3 start_{}, end_{};
  float startTime_ = 0;
  bool started_ = false;
  MoveMode mode_ = MoveMode::Sin;
  float zoomStart_ = 1, zoomEnd_ = -1;
  std::function<void()> callback_;
};

}  // namespace engine::world
