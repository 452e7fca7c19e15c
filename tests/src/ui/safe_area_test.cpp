// Notch adapters act on the notched models only (except the edge, which always hides), and the
// clip-area test and root lookup.
#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/ui/sprite.h"
#include "src/ui/window/safe_area.h"
#include "src/ui/window/widget_utiliy.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Side = engine::ui::Anchor::Side;

class SafeAreaTest : public UiTest {
 protected:
  // Changes the model alone and keeps the rest of the current device profile. The resolution is
  // set again with each model, so that every case runs on the same 1136 by 640 screen.
  void UseModel(const std::string& model) {
    engine::DeviceProfile p = engine::Device::Profile();
    p.deviceModel = model;
    engine::Device::SetProfile(p);
    engine::Screen::SetResolution(1136, 640, true);
  }
};

TEST_F(SafeAreaTest, AnchorsMakeRoomForTheNotchByTheirSide) {
  // The offset has two independent parts: a left side gives x 132, a right side x -132, and a
  // bottom side y 43. BottomRight therefore combines to {-132, 43}, while Top, Center and a model
  // without a notch stay at zero.
  struct Case {
    const char* model;
    Side side;
    engine::Vec2 offset;
  } cases[] = {
      {"iPhone10,3", Side::Left, {132, 0}},        {"iPhone10,3", Side::BottomRight, {-132, 43}},
      {"iPhone10,6", Side::BottomLeft, {132, 43}}, {"iPhone10,6", Side::Right, {-132, 0}},
      {"iPhone10,3", Side::Bottom, {0, 43}},       {"iPhone10,3", Side::Top, {0, 0}},
      {"iPhone10,3", Side::Center, {0, 0}},        {"Pixel 4", Side::Left, {0, 0}},
  };
  for (const Case& c : cases) {
    UseModel(c.model);
    engine::Object* o = engine::Object::Create("Anchored", rootObject);
    // Inactive until the side, the starting offset and the callback are set, so that the adapter's
    // first frame sees them.
    o->SetActive(false);
    auto* a = o->AddComponent<IPhoneXUIAnchor>();
    a->side = c.side;
    // A start value other than zero makes the zero cases count: on "Pixel 4" the offset still has
    // to go from {7, 7} to {0, 0}.
    a->pixelOffset = {7, 7};  // reset on the first frame
    int started = 0;
    a->onStart = [&] { ++started; };
    o->SetActive(true);
    world.StepFrames(1);
    EXPECT_EQ(a->pixelOffset.x, c.offset.x) << c.model << " " << static_cast<int>(c.side);
    EXPECT_EQ(a->pixelOffset.y, c.offset.y) << c.model << " " << static_cast<int>(c.side);
    EXPECT_EQ(started, 1);
  }
}

TEST_F(SafeAreaTest, OffsetSizeAndEdgeAdapters) {
  for (const char* model : {"iPhone10,3", "Pixel 4"}) {
    SCOPED_TRACE(model);
    UseModel(model);
    bool notched = std::string(model) == "iPhone10,3";
    engine::Object* edge = engine::Object::Create("Edge", rootObject);
    edge->AddComponent<IPhoneXEdge>();
    engine::Object* moved = engine::Object::Create("Moved", rootObject);
    moved->transform().SetLocalPosition({10, 10, 0});
    moved->AddComponent<IPhoneXUIOffset>()->m_Offset = {5, -3, 0};
    engine::Object* sized = engine::Object::Create("Sized", rootObject);
    // Kept inactive so that the size adapter starts with its width and height already assigned.
    sized->SetActive(false);
    sized->AddComponent<engine::ui::Sprite>()->SetDimensions(10, 10);
    auto* size = sized->AddComponent<IPhoneXUISize>();
    size->m_Width = 300;
    size->m_Height = 40;
    sized->SetActive(true);
    engine::Object* unclipped = engine::Object::Create("Unclipped", rootObject);
    // This panel keeps its default clipping, and its region must stay {1, 2, 3, 4} on both models
    // although m_PanelClip asks for a width of 300.
    unclipped->AddComponent<engine::ui::Panel>()->SetBaseClipRegion({1, 2, 3, 4});
    auto* clip = unclipped->AddComponent<IPhoneXUISize>();
    clip->m_PanelClip = true;
    clip->m_Width = 300;
    world.StepFrames(1);
    EXPECT_FALSE(edge->activeSelf());
    // On the notched model the offset is added to the position: 10 + 5 = 15 and 10 - 3 = 7.
    EXPECT_EQ(moved->transform().localPosition(), (notched ? engine::Vec3{15, 7, 0} : engine::Vec3{10, 10, 0}));
    EXPECT_EQ(sized->GetComponent<engine::ui::Sprite>()->width(), notched ? 300 : 10);
    EXPECT_EQ(unclipped->GetComponent<engine::ui::Panel>()->baseClipRegion(), (engine::ui::Vec4{1, 2, 3, 4}));
  }
}

TEST_F(SafeAreaTest, TheClipAreaTestTellsATargetPartlyOutside) {
  engine::Object* view = engine::Object::Create("View", rootObject);
  auto* panel = view->AddComponent<engine::ui::Panel>();
  panel->clipping = engine::ui::Panel::Clipping::SoftClip;
  // With no softness the clip edges stay at -100 and 100 on both axes.
  panel->clipSoftness = {0, 0};
  panel->SetBaseClipRegion({0, 0, 200, 200});
  engine::Object* inside = engine::Object::Create("Inside", view);
  inside->AddComponent<engine::ui::Sprite>()->SetDimensions(50, 50);
  engine::Object* across = engine::Object::Create("Across", view);
  // Centred at 90 and 50 wide, this sprite reaches from 65 to 115 and so crosses the right edge at
  // 100 by 15. The other one spans -25 to 25 and lies fully inside.
  across->transform().SetLocalPosition({90, 0, 0});
  across->AddComponent<engine::ui::Sprite>()->SetDimensions(50, 50);
  EXPECT_FALSE(UIPanelExtension::CheckConstrainTargetToBounds(panel, inside->transform(), true));
  EXPECT_TRUE(UIPanelExtension::CheckConstrainTargetToBounds(panel, across->transform(), true));
  // The check reports without correcting: the target has not been pulled back inside.
  EXPECT_EQ(across->transform().localPosition().x, 90);
  EXPECT_FALSE(UIPanelExtension::CheckConstrainTargetToBounds(nullptr, across->transform(), true));
  EXPECT_EQ(WidgetUtiliy::GetUIRoot(), rootObject);
  // The root is found by its tag, so taking the tag away makes the lookup return null. The tag is
  // put back afterwards because the root object belongs to the fixture.
  rootObject->SetTag("Untagged");
  EXPECT_EQ(WidgetUtiliy::GetUIRoot(), nullptr);
  rootObject->SetTag("GuiRoot");
}

}  // namespace
}  // namespace uitest
