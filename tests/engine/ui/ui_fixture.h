// A UI root with a camera on a fresh engine, and small builders for widgets under it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/device.h"
#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(1136, 640, 640); }

  void Build(int screenW, int screenH, int manualHeight) {
    Screen::SetResolution(screenW, screenH, true);
    rootObject = Object::Create("UI Root");
    rootObject->SetTag("GuiRoot");
    root = rootObject->AddComponent<Root>();
    root->manualHeight = manualHeight;
    root->UpdateScale();
    camera = Object::Create("Camera", rootObject)->AddComponent<Camera>();
    rootPanel = rootObject->AddComponent<Panel>();
  }

  template <class W = Widget>
  W* Add(const std::string& name, Object* parent, Vec3 pos, int w, int h, int depth = 0, bool collider = false) {
    Object* o = Object::Create(name, parent ? parent : rootObject);
    o->transform().SetLocalPosition(pos);
    W* widget = o->AddComponent<W>();
    widget->SetDimensions(w, h);
    widget->SetDepth(depth);
    if (collider) {
      o->AddComponent<BoxCollider>();
      widget->autoResizeBoxCollider = true;
      widget->ResizeCollider();
    }
    return widget;
  }

  // Screen point of a local point of the root (virtual pixels from the screen centre).
  Vec2 ScreenOf(Vec3 rootLocal) {
    return camera->WorldToScreenPoint(rootObject->transform().TransformPoint(rootLocal)).xy();
  }

  engine::testing::World world;
  Object* rootObject = nullptr;
  Root* root = nullptr;
  Camera* camera = nullptr;
  Panel* rootPanel = nullptr;
};

}  // namespace engine::ui
