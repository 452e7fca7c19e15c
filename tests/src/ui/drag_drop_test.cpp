// Dragging an item icon onto a container: where a drop counts, the owner's clone and drop
// actions, the map's drag mode, and the root's clean-up.
#include <gtest/gtest.h>

#include "engine/ui/box_collider.h"
#include "engine/ui/sprite.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/window/ui_hooks.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class DragDropTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Object* r = engine::Object::Create("DragDropRoot", rootObject);
    r->SetLayer(5);
    dragRoot = r->AddComponent<UIDragDropRoot>();
    UIMapHooks::EnterDrag = [this] { map.push_back("enter"); };
    UIMapHooks::LeaveDrag = [this] { map.push_back("leave"); };
    // A container on the right: its accepting widget covers its upper half only; a child
    // (also over the container) reaches below it.
    container = Box("Queue", rootObject, {300, 0, 0}, 200, 200)->AddComponent<UIDragDropContainerExtendTip>();
    engine::Object* area = Box("Area", &container->object(), {0, 50, 0}, 200, 100, false);
    container->Widget = area->GetComponent<engine::ui::Sprite>();
    Box("Slot", &container->object(), {0, -70, 0}, 80, 50, true, 3);
    Box("SlotTop", &container->object(), {0, 60, 0}, 80, 50, true, 3);
    item = Box("Recipe", rootObject, {-300, 0, 0}, 80, 80)->AddComponent<UIDragDropItemExtendTip>();
    item->cloneOnDrag = true;
  }
  engine::Object* Box(const std::string& name, engine::Object* parent, engine::Vec3 at, int w, int h,
                      bool collider = true, int depth = 1) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->SetLayer(5);
    o->transform().SetLocalPosition(at);
    auto* s = o->AddComponent<engine::ui::Sprite>();
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    if (collider) o->AddComponent<engine::ui::BoxCollider>()->size = {static_cast<float>(w), static_cast<float>(h), 0};
    return o;
  }
  engine::Vec2 ScreenOf(engine::Vec3 world) {
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Presses the item, drags to the point (local to the UI root) and, unless told, lets go.
  void DragTo(engine::Vec3 local, bool release = true) {
    engine::Vec2 from = ScreenOf(item->transform().position());
    engine::Vec2 to = ScreenOf(rootObject->transform().TransformPoint(local));
    engine::ui::Camera::Press(from);
    world.StepFrames(1);
    engine::ui::Camera::Move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    world.StepFrames(1);
    engine::ui::Camera::Move(to);
    world.StepFrames(1);
    if (release) engine::ui::Camera::Release(to);
    world.StepFrames(1);
  }

  UIDragDropRoot* dragRoot = nullptr;
  UIDragDropContainerExtendTip* container = nullptr;
  UIDragDropItemExtendTip* item = nullptr;
  std::vector<std::string> map;
};

TEST_F(DragDropTest, ADropCountsOnlyInsideTheContainersWidget) {
  struct Case {
    const char* over;
    engine::Vec3 at;
    bool withWidget;
    bool dropped;
  } cases[] = {
      {"a child inside the widget", {300, 60, 0}, true, true},
      {"a child below the widget", {300, -70, 0}, true, false},
      {"the container without widget", {300, -30, 0}, false, true},
      {"nothing", {0, 250, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    container->Widget = c.withWidget ? container->transform().Find("Area")->object().GetComponent<engine::ui::Sprite>()
                                     : nullptr;
    std::vector<std::string> drops;
    item->SetOnCloneCallBack([&](UIDragDropItemExtendTip* source, UIDragDropItemExtendTip* clone) {
      EXPECT_EQ(source, item);
      EXPECT_NE(clone, item);
      clone->SetOnDragDropCallBack([&](UIDragDropItemExtendTip*, engine::Object* o, bool dropped) {
        drops.push_back(o->name() + (dropped ? " dropped" : " missed"));
      });
    });
    map.clear();
    DragTo(c.at);
    EXPECT_EQ(drops, (std::vector<std::string>{std::string("Recipe") + (c.dropped ? " dropped" : " missed")}));
    EXPECT_EQ(map, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(dragRoot->transform().childCount(), 0);
    // The copy ends with the drag: it stays neither in the container nor beside the original.
    world.StepFrames(1);
    int recipes = 0;
    for (engine::Object* parent : {rootObject, &container->object()})
      for (int i = 0; i < parent->transform().childCount(); ++i)
        if (parent->transform().GetChild(i)->object().name() == "Recipe") ++recipes;
    EXPECT_EQ(recipes, 1);
  }
}

TEST_F(DragDropTest, TheRootRemovesDraggedClonesWhenOtherUiNeedsTheScreenOrFocusIsLost) {
  DragTo({0, 200, 0}, false);
  ASSERT_EQ(dragRoot->transform().childCount(), 1);
  UIDragDropRoot::OnDestroyByClickOtherUI();
  world.StepFrames(1);
  EXPECT_EQ(dragRoot->transform().childCount(), 0);
  engine::ui::Camera::Release({0, 0});
  world.StepFrames(1);

  DragTo({0, 200, 0}, false);
  ASSERT_EQ(dragRoot->transform().childCount(), 1);
  // Something under the root that ignores the message stays, and the clean-up still ends.
  engine::Object::Create("Stray", &dragRoot->object());
  UIDragDropRoot::OnDestroyByClickOtherUI();
  EXPECT_EQ(dragRoot->transform().childCount(), 1);
  dragRoot->OnApplicationFocus(false);
  EXPECT_EQ(dragRoot->transform().childCount(), 0);
}

}  // namespace
}  // namespace uitest
