// The UI camera: converts between screen pixels (origin bottom-left), viewport (0..1) and world
// points, casts pointer rays at the colliders it sees, and turns pointer input into the
// toolkit's messages. Input reaches widgets only through here.
//
// Messages sent (Object::SendMessage, to every component of the object that registered them):
//   "OnHover"(bool)       pointer entered / left (Hover only; touches do not hover)
//   "OnPress"(bool)       true on down over the object; false on up, to the pressed object
//   "OnSelect"(bool)      the pressed object becomes the selected one (false to the old one)
//   "OnDragStart"()       the pressed object, once the touch moved beyond touchDragThreshold
//   "OnDrag"(Vec2)        the pressed object, each move after the drag started (delta, pixels)
//   "OnDragOver"(Object*) "OnDragOut"(Object*)  the object under a dragging touch
//   "OnDragEnd"()         the pressed object, on up after a drag
//   "OnClick"()           on up when the touch never moved beyond touchClickThreshold and is
//                         still over the pressed object; "OnDoubleClick"() within 0.25 s
//   "OnDrop"(Object*)     the object under the touch, on up after a drag (argument: dragged)
//   "OnTooltip"(bool)     true once a touch has been held still on the object for tooltipDelay
//                         seconds (real time, checked each frame); false when it lifts or drags.
//                         A hovering pointer (Hover) resting on the object for tooltipDelay
//                         raises it too; a move or a press takes it away
// Order on up: OnDragOut, OnDragEnd, OnPress(false), then OnClick/OnDoubleClick or OnDrop.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Camera : public Component {
 public:
  float orthographicSize = 1;
  // Layers (bit per object layer) whose colliders receive events.
  int eventReceiverMask = -1;
  // Cameras with a higher depth are hit-tested first.
  int depth = 0;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  static Vec3 ScreenToViewportPoint(Vec3 screen);
  static Vec3 ViewportToScreenPoint(Vec3 viewport);
  // A screen point in the local pixels of parent (z of the result is 0 in the parent's plane).
  Vec3 ScreenToLocal(Vec2 screen, const Transform& parent) const;
  // Screen position of an object's world position.
  Vec3 ScreenPosition(const Object& object) const { return WorldToScreenPoint(object.transform().position()); }

  struct Hit {
    Object* object = nullptr;
    int depth = 0;
    Vec3 point{};
  };
  // The topmost collider under the screen point: highest raycast depth, then nearest z, then the
  // later one in the tree. Skips colliders outside clipping panels, under disabled panels, on
  // invisible widgets and on layers outside the mask.
  std::optional<Hit> Raycast(Vec2 screen) const;
  // Every hit, topmost first.
  std::vector<Hit> RaycastAll(Vec2 screen) const;

  // The first enabled camera by depth (the UI camera), or none.
  static Camera* main();
  static Camera* FindCameraForLayer(int layer);
  static std::vector<Camera*> list();
  // The topmost hit over every camera.
  static std::optional<Hit> RaycastScreen(Vec2 screen);

  // ---- pointer input ----
  // Each finger is a touch id (0 for a single pointer); fingers are independent: each has its
  // own pressed object, drag and click. Pressing an id that is down lifts it first; moving or
  // lifting an id that is not down does nothing.
  static void Press(Vec2 screen, int id = 0);
  static void Move(Vec2 screen, int id = 0);
  static void Release(Vec2 screen, int id = 0);
  // A mouse-like pointer without a press: sends OnHover to what it is over.
  static void Hover(Vec2 screen);
  // Whether pointer input is switched off (ignoreAllEvents or the input gate): a press then
  // reaches nothing, and a lift ends its touch without a click.
  static bool inputBlocked();

  struct Touch {
    Vec2 pos{}, lastPos{}, delta{}, totalDelta{};
    Ref<Object> current;   // object under the touch
    Ref<Object> pressed;   // object the touch went down on
    Ref<Object> dragged;   // object being dragged
    Ref<Object> last;      // last object a drag went over
    bool touchBegan = false, pressStarted = false, dragStarted = false, clickable = false;
    bool tooltipShown = false;
    float pressTime = 0;
    float clickTime = 0;
    Ref<Object> lastClicked;
  };

  static bool ignoreAllEvents;
  static float touchDragThreshold;
  static float touchClickThreshold;
  static float tooltipDelay;
  static Vec2 lastEventPosition;
  static Camera* currentCamera;
  static Touch* currentTouch;
  static int currentTouchID;
  static bool isDragging;
  // Touch ends heard so far (not those swallowed while input is blocked): components that react
  // to a release anywhere on the screen compare it once a frame.
  static int releaseCount;

  static Object* hoveredObject();
  static Object* selectedObject();
  // Sends OnSelect(false) to the old and OnSelect(true) to the new one.
  static void SetSelectedObject(Object* object);
  // Whether some touch is down on the UI, and whether a touch that is down went down on object.
  static bool isPressed();
  static bool IsPressed(const Object* object);
  // Fingers on the screen now, the map's touch camera's among them (MapFingers); whether UI
  // finger id is one of them.
  static int touchCount();
  static bool IsTouchDown(int id);
  // The mean screen position of the fingers down now; none when no finger is down.
  static std::optional<Vec2> averageTouchPosition();
  // Whether some touch is down on anything.
  static bool IsPressedAnything() { return isPressed(); }

  // Global notices of the hit object.
  static Callbacks<Object*, bool> onHover;
  static Callbacks<Object*, bool> onPress;
  static Callbacks<Object*> onClick;
  static Callbacks<Object*> onDragStart;
  static Callbacks<Object*, bool> onSelect;

  // SendMessage to an active object, declaring the toolkit's message names.
  static void Notify(Object* object, const std::string& message, const std::any& arg = {});
  // Back to the start state (reset hook).
  static void ResetState();

  void OnEnable() override;
  void OnDisable() override;
  // The first camera checks the held touch for the tooltip.
  void Update() override;
  std::string_view TypeName() const override { return "Camera"; }
};

}  // namespace engine::ui
