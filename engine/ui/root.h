// The UI root: a virtual screen of a manual height. Its transform scale (2 / height) maps
// virtual pixels to the UI camera's world units (orthographic size 1 covers half the screen).
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

class Root : public Component {
 public:
  int manualHeight = 640;

  void Awake() override { UpdateScale(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { UpdateScale(); }

  int activeHeight() const { return manualHeight > 0 ? manualHeight : 1; }
  // Virtual pixels per screen pixel.
  float pixelSizeAdjustment() const;
  // Sets the transform scale from the active height (also done every frame).
  void UpdateScale();

  // The adjustment of the root above object; 1 when there is none.
  static float GetPixelSizeAdjustment(const Object* object);
  // The object tagged "GuiRoot", else the one named "UI Root" (its Root component may be missing).
  static Object* FindRootObject();
  static const std::vector<Root*>& list();

  std::string_view TypeName() const override { return "Root"; }
};

}  // namespace engine::ui
