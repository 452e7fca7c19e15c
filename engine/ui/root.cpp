/*
 * Keeps enabled roots in a shared list and sizes each so that its virtual height spans two world
 * units.
 */
#include "engine/ui/root.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/reset.h"
#include "engine/core/device.h"

namespace engine::ui {
namespace {
std::vector<Root*>& Roots() {
  static std::vector<Root*> roots;
  // The list empties on an engine reset, and the static flag adds the hook just once.
  static bool hooked = (AddResetHook([] { roots.clear(); }), true);
  (void)hooked;
  return roots;
}
}  // namespace

void Root::OnEnable() {
  Roots().push_back(this);
  UpdateScale();
}

void Root::OnDisable() { std::erase(Roots(), this); }

float Root::pixelSizeAdjustment() const {
  return static_cast<float>(activeHeight()) / static_cast<float>(Screen::height());
}

void Root::UpdateScale() {
  // A height of 640 gives 2 / 640 = 0.003125.
  float s = 2.0f / static_cast<float>(activeHeight());
  Vec3 scale{s, s, s};
  // Runs every frame, so an unchanged scale is not written again.
  if (!(transform().localScale() == scale)) transform().SetLocalScale(scale);
}

float Root::GetPixelSizeAdjustment(const Object* object) {
  if (!object) return 1;
  Root* root = object->GetComponentInParent<Root>();
  return root ? root->pixelSizeAdjustment() : 1;
}

Object* Root::FindRootObject() {
  if (Object* tagged = FindObjectWithTag("GuiRoot")) return tagged;
  return FindObject("UI Root");
}

const std::vector<Root*>& Root::list() { return Roots(); }

}  // namespace engine::ui
