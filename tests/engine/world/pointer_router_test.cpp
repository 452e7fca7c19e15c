#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "engine/ui/event_listener.h"
#include "engine/world/clickable_item.h"
#include "engine/world/map_camera.h"
#include "engine/world/physics2d.h"
#include "engine/world/pointer_router.h"
#include "engine/world/touch_camera.h"

namespace engine::world {
namespace {

// A 1136 x 640 screen: a full-screen root collider without a listener (a main screen's bare
// area), a button on its left half, and the map's touch camera below, whose fingers are logged.
class PointerRouterTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Add<ui::Widget>("Bare", nullptr, {0, 0, 0}, 1136, 640, 0, true);
    ui::Widget* button = Add<ui::Widget>("Button", nullptr, {-284, 0, 0}, 200, 200, 5, true);
    ui::EventListener::Get(&button->object())->onClick.Set([this](Object*) { log.push_back("click"); });
    Object* map = Object::Create("MapCamera");
    map->transform().SetPosition({0, 0, -10});
    map->AddComponent<MapCamera>()->orthographicSize = 5;
    touch = map->AddComponent<TouchCamera>();
    touch->onFingerDown = [this](Vec2) { log.push_back("map down"); };
    touch->onFingerUp = [this](Vec2 p) { log.push_back(IsOffScreen(p) ? "map up away" : "map up"); };
  }
  Vec2 onButton() { return ScreenOf({-284, 0, 0}); }
  Vec2 onBare() { return ScreenOf({284, 0, 0}); }
  PointerRouter router;
  TouchCamera* touch = nullptr;
  std::vector<std::string> log;
};

TEST_F(PointerRouterTest, APressGoesToTheUiOnlyOverAWidgetThatTakesTouches) {
  EXPECT_EQ(PointerRouter::RouteAt(onButton()), PointerRouter::Route::Ui);
  // The full-screen root collider listens to nothing: the map gets the press.
  EXPECT_EQ(PointerRouter::RouteAt(onBare()), PointerRouter::Route::Map);
  router.Press(0, onButton());
  router.Release(0, onButton());
  router.Press(0, onBare());
  EXPECT_EQ(router.RouteOf(0), PointerRouter::Route::Map);
  // The UI camera sees the map's finger too (the bare area hears it was pressed).
  EXPECT_TRUE(ui::Camera::IsTouchDown(0));
  router.Release(0, onBare());
  EXPECT_EQ(log, (std::vector<std::string>{"click", "map down", "map up"}));
  EXPECT_FALSE(router.anyDown());
}

// A finger the router sends to the map reaches the UI camera too: the screen counts it once.
TEST_F(PointerRouterTest, AFingerOnTheMapCountsOnceOnTheScreen) {
  router.Press(0, onBare());
  EXPECT_EQ(touch->touchCount(), 1);
  EXPECT_EQ(ui::Camera::touchCount(), 1);
  touch->FingerDown(7, onBare());  // a finger of the map's own (the console's)
  EXPECT_EQ(ui::Camera::touchCount(), 2);
  touch->FingerUp(7, onBare());
  router.Release(0, onBare());
  EXPECT_EQ(ui::Camera::touchCount(), 0);
}

TEST_F(PointerRouterTest, EachFingerKeepsItsRouteAndLiftAllLeavesOffScreen) {
  router.Press(0, onBare());
  router.Press(1, onButton());
  // Moving over the other's area does not change a finger's route.
  router.Move(0, onButton());
  EXPECT_EQ(router.RouteOf(0), PointerRouter::Route::Map);
  EXPECT_EQ(router.RouteOf(1), PointerRouter::Route::Ui);
  router.LiftAll();
  EXPECT_EQ(log, (std::vector<std::string>{"map down", "map up away"}));
  EXPECT_FALSE(router.anyDown());
  EXPECT_EQ(ui::Camera::touchCount(), 0);
}

// The pointer passing over the map reaches the world's clickable items although the map's touch
// camera takes its fingers; over a widget that takes touches it has left them.
TEST_F(PointerRouterTest, HoverReachesTheWorldsItemsWhereAPressWouldReachTheMap) {
  std::vector<std::string> hovers;
  auto item = [&](const char* name, Vec2 screen) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(touch->camera()->ScreenToGround(screen));
    o->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    auto* c = o->AddComponent<ClickableItem>();
    c->OnHoverOver.Add([&hovers, name] { hovers.push_back(std::string("over ") + name); });
    c->OnHoverOut.Add([&hovers, name] { hovers.push_back(std::string("out ") + name); });
  };
  item("bare", onBare());
  item("button", onButton());
  router.Hover(onBare());
  router.Hover(onButton());  // the button covers the item under it
  router.Hover(onBare());
  EXPECT_EQ(hovers, (std::vector<std::string>{"over bare", "out bare", "over bare"}));
  EXPECT_TRUE(log.empty()) << "a pointer passing puts no finger down";
}

TEST_F(PointerRouterTest, TheWheelZoomsAboutThePointerWithoutATouch) {
  const Vec2 at = onBare();
  const Vec3 before = touch->camera()->ScreenToGround(at);
  router.Wheel(at, 1.5f);
  EXPECT_NEAR(touch->zoom(), 1.5f, 1e-5);
  const Vec3 after = touch->camera()->ScreenToGround(at);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  // With zooming off (a thing carried) the wheel does nothing.
  touch->SetCanScale(false);
  router.Wheel(at, 1.5f);
  EXPECT_NEAR(touch->zoom(), 1.5f, 1e-5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerRouterTest, ATouchThatPinchedIsMarkedSoItIsNeverATap) {
  touch->FingerDown(1, {400, 300});
  EXPECT_FALSE(touch->pinchedThisTouch());
  touch->FingerDown(2, {600, 300});
  touch->FingerMove(2, {700, 300});
  touch->FingerUp(1, {400, 300});
  EXPECT_TRUE(touch->pinchedThisTouch());
  touch->FingerUp(2, {700, 300});
  // The next touch starts unmarked.
  touch->FingerDown(1, {400, 300});
  EXPECT_FALSE(touch->pinchedThisTouch());
}

}  // namespace
}  // namespace engine::world
