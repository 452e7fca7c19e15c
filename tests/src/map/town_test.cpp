#include <algorithm>
#include <functional>

#include "engine/audio/audio_log.h"
#include "engine/ui/dump.h"
#include "engine/ui/sprite.h"
#include "engine/ui/event_listener.h"
#include "engine/world/clickable_item.h"
#include "engine/world/physics2d.h"
#include "engine/world/touch_camera.h"
#include "src/ui/fx/sprk_item.h"
#include "src/map/map_windows.h"
#include "src/map/map_handler.h"
#include "src/core/feature_events.h"
#include "src/core/guide_hooks.h"
#include "src/ui/window/ui_module.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/thing_updater.h"
#include "src/map/map_feedback.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/core/server_time.h"
#include "tests/src/map/map_fixture.h"
#include "tests/support/heard_by_tutorial.h"

namespace map_test {
namespace {

class Town : public MapTest {};

TEST_F(Town, BuildsFromThePayloadAndPrintsIt) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}, {7, 7, 12, 22020001}, {0, 0, 13, 24010001}}));
  EXPECT_EQ(map_->All().size(), 4u);  // the shop and three things
  EXPECT_EQ(engine::Notices::Count("Map.TownReady"), 1);
  const std::string text = map_->Dump(std::array<int, 4>{0, 0, 14, 12});
  const std::string cells =
      "12 %%%%%%%%%%#####\n11 %%%%%%%%%%#####\n10 %%%%%%%%%%#####\n 9 .....=....#####\n 8 .....=....#####\n"
      " 7 .....=.bb.#####\n 6 .....=....#####\n 5 .....=....#####\n 4 .....=....##?##\n 3 .....=....#####\n"
      " 2 ..a..=....#####\n 1 cc...=....#####\n 0 cc...=....#####\n";
  EXPECT_NE(text.find(cells), std::string::npos) << text;
  EXPECT_NE(text.find("a 22010001 [2,2]-[2,2] layer 3 orient 3 state Finish"), std::string::npos) << text;
  EXPECT_NE(text.find("c 24010001 [0,0]-[1,1] layer 3 orient 3 state Finish"), std::string::npos) << text;
  EXPECT_EQ(map_->CellLine(7, 7).rfind("[7,7] t block 1 type 1 unlocked thing 22020001 [7,7]-[8,7]", 0), 0u);
  EXPECT_EQ(map_->CellLine(12, 4), "[12,4] ? block 3 type 1 locked");
  // z follows the depth order: nearer rows in front.
  EXPECT_LT(At(0, 0)->z(), At(2, 2)->z());
  EXPECT_LT(At(2, 2)->z(), At(7, 7)->z());
}

TEST_F(Town, BadRecordsAreSkippedAndTheBuildStillEnds) {
  // An unparsable cell id, an unknown definition and an empty layer: each left out.
  const std::string payload = R"({"profile":{"userId":7,"level":1},"profileInfoList":{"0":{"infoType":0,"info":""},"":{"infoType":6,"info":"[1]"}},)"
                              R"("groundList":{"ax3":{"gridId":"ax3","layer3":1},"3x3":{"gridId":"3x3","layer3":2},)"
                              R"("4x4":{"gridId":"4x4","layer3":3}},)"
                              R"("buildingList":{"1":{"decorId":1,"buildingDefId":22010001},"2":{"decorId":2,"buildingDefId":99990001},)"
                              R"("3":{"decorId":3,"buildingDefId":22010001}}})";
  Enter(payload);
  EXPECT_EQ(map_->All().size(), 2u);
  EXPECT_NE(At(4, 4), nullptr);
}

TEST_F(Town, OverlappingRecordsAreLeftOut) {
  // Records are put in definition order: the bench at (8,7) stands first, and the arch from
  // (7,7) that would cover it is left out with a note.
  Enter(TownText("[1,2,4]", {{7, 7, 12, 22020001}, {8, 7, 13, 22010001}, {9, 7, 14, 22010001}}));
  EXPECT_EQ(At(8, 7)->Item.itemDefId, 22010001);
  EXPECT_EQ(At(7, 7), nullptr);
  EXPECT_NE(At(9, 7), nullptr);
  EXPECT_EQ(map_->All().size(), 3u);  // the shop and two benches
  EXPECT_NE(std::find(map_->log.begin(), map_->log.end(), "record 22020001 at [7,7] overlaps a thing; left out"),
            map_->log.end());
}

TEST_F(Town, ThingsWithoutTemplatesAreLeftOutAndTheBuildEnds) {
  // A resource name that leaves its folder is refused; a missing template of a kind without a
  // generic one fails: both puts complete without an object.
  Enter(TownText("[1,2,4]", {{1, 1, 11, 28010001}, {3, 3, 12, 28020001}, {2, 2, 13, 22010001}}));
  EXPECT_EQ(map_->ThingAt(1, 1), nullptr);
  EXPECT_EQ(map_->ThingAt(3, 3), nullptr);
  ASSERT_NE(At(2, 2), nullptr);
  EXPECT_EQ(At(2, 2)->object().name(), "r22010001");  // the generic template, named after the thing
  const std::string notes = [&] {
    std::string all;
    for (const auto& n : map_->log) all += n + "\n";
    return all;
  }();
  EXPECT_NE(notes.find("resource name \"../views/LoginPanel\" of 28010001 refused"), std::string::npos) << notes;
  EXPECT_NE(notes.find("no template for 28010001"), std::string::npos) << notes;
  EXPECT_NE(notes.find("no template for 28020001 \"no_such_thing\""), std::string::npos) << notes;
}

TEST_F(Town, OccupancyAndPlacementRules) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}, {7, 7, 12, 22020001}}));
  ThingCtrller* bench = At(2, 2);
  struct Case {
    int def, x0, y0, x1, y1;
    bool self, fits;
    const char* why;
  } cases[] = {
      {22010001, 1, 1, 1, 1, false, true, "free land"},
      {22010001, 2, 2, 2, 2, false, false, "another thing"},
      {22010001, 2, 2, 2, 2, true, true, "its own cell"},
      {22010001, 5, 3, 5, 3, false, false, "the road"},
      {22020001, 4, 3, 5, 3, false, false, "partly on the road"},
      {22010001, 12, 3, 12, 3, false, false, "locked land"},
      {22010001, 9, 3, 10, 3, false, false, "reaching into locked land"},
      {22010001, 3, 11, 3, 11, false, false, "shop land for an outdoor thing"},
      {22010001, 60, 60, 60, 60, false, false, "no block"},
      {22020001, 6, 7, 7, 7, false, false, "overlapping a footprint"},
      {99990001, 1, 1, 1, 1, false, false, "no building row"},
  };
  for (const Case& c : cases) {
    PutItem probe;
    probe.itemDefId = c.def;
    EXPECT_EQ(map_->IsAvailable(Grid(c.x0, c.y0), Grid(c.x1, c.y1), probe, c.self ? bench : nullptr), c.fits) << c.why;
  }
  std::vector<ThingOnMap*> things;
  EXPECT_TRUE(map_->IsOcupiedByOther(Grid(0, 0), Grid(9, 9), &things, nullptr));
  EXPECT_EQ(things.size(), 2u);  // each occupant once
  EXPECT_FALSE(map_->IsOcupiedByOtherLayer(Grid(0, 0), Grid(9, 9), 1, nullptr, nullptr));
}

// Fingers through the touch camera on a stepped clock.
class Fingers : public MapTest {
 protected:
  void Press(int x, int y, float seconds, int moveToX = -1, int moveToY = -1) {
    auto at = map_->CellScreenPoint(Grid(x, y));
    ASSERT_TRUE(at.has_value());
    auto* t = map_->touch();
    t->FingerDown(3, *at);
    const int frames = static_cast<int>(seconds * 30 + 0.5f);
    for (int i = 0; i < frames; ++i) world_.StepFrames(1);
    engine::Vec2 end = *at;
    if (moveToX >= 0) {
      auto to = map_->CellScreenPoint(Grid(moveToX, moveToY));
      ASSERT_TRUE(to.has_value());
      for (int i = 1; i <= 5; ++i) {
        end = *at + (*to - *at) * (static_cast<float>(i) / 5);
        t->FingerMove(3, end);
        world_.StepFrames(1);
      }
    }
    t->FingerUp(3, end);
    world_.StepFrames(1);
  }
};

TEST_F(Fingers, OutcomesOfTapsPressesAndDrags) {
  struct Case {
    bool selectFirst;
    float hold;
    int toX, toY;
    const char* log;    // what the map noted, "" for nothing
    const char* event;  // the map event sent, "" for none
    bool selected;
    int x, y;      // where the bench stands after
    bool dragged;  // the tutorial hears the bench taken up and put down
  } cases[] = {
      {false, 0.1f, -1, -1, "tapped 22010001 at [2,2]", "", false, 2, 2, false},  // a tap clicks the thing
      {false, 0.3f, -1, -1, "", "MapEvent::MAP_CLICK", false, 2, 2, false},      // a slow press clicks nothing
      {false, 0.1f, 4, 4, "", "MapEvent::MAP_CLICK_DRAGED", false, 2, 2, false},  // a slow drag moves the camera
      {false, 0.6f, -1, -1, "", "", true, 2, 2, true},                           // a long press selects
      {false, 0.6f, 3, 4, "", "", true, 3, 4, true},                             // then the thing follows the finger
      {false, 0.6f, 5, 4, "move of 22010001 to [5,4] refused: cells do not fit", "", true, 2, 2, true},  // not onto the road
      {true, 0.1f, -1, -1, "", "MapEvent::MAP_CLICK", false, 2, 2, false},  // with the toolbox open a tap is a map click
  };
  for (const Case& c : cases) {
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    if (c.selectFirst) {
      map_->Select(At(2, 2));
      world_.StepFrames(2);
      ASSERT_TRUE(map_->isToolboxOpen && map_->isToolboxOpen());
    }
    const std::size_t notes = map_->log.size();
    const int clicks = engine::Notices::Count("MapEvent::MAP_CLICK"), drags = engine::Notices::Count("MapEvent::MAP_CLICK_DRAGED");
    test_support::HeardByTutorial heard;
    Press(2, 2, c.hold, c.toX, c.toY);
    using Heard = std::vector<test_support::HeardByTutorial::Event>;
    Heard takenAndPut;
    for (const auto& e : heard.Starting("Thing.Drag."))
      if (e.first != "Thing.Drag.Moved") takenAndPut.push_back(e);
    const Heard wanted = c.dragged ? Heard{{"Thing.Drag.Start", 22010001}, {"Thing.Drag.End", 22010001}} : Heard{};
    EXPECT_EQ(takenAndPut, wanted) << c.hold << " to " << c.toX;
    const std::string noted = map_->log.size() > notes ? map_->log.back() : "";
    const std::string sent = engine::Notices::Count("MapEvent::MAP_CLICK") > clicks ? "MapEvent::MAP_CLICK"
                             : engine::Notices::Count("MapEvent::MAP_CLICK_DRAGED") > drags ? "MapEvent::MAP_CLICK_DRAGED"
                                                                                           : "";
    EXPECT_EQ(noted, c.log) << c.hold << " to " << c.toX;
    EXPECT_EQ(sent, c.event) << c.hold << " to " << c.toX;
    ThingOnMap* e = map_->ThingAt(c.x, c.y);
    ASSERT_NE(e, nullptr) << c.hold << " to " << c.toX;
    EXPECT_EQ(e->DefID, 22010001);
    EXPECT_EQ(e->ctrl->selected, c.selected) << c.hold << " to " << c.toX;
    map_->EndManipulation();
    map_->ClearAllThings();
  }
}

// A thing with a clickable outline (here a roof over the cell behind its own) is pressed and
// tapped through it; its press tween shrinks it while the finger is down.
TEST_F(Fingers, AnOutlineTakesThePressAndTheTapBeyondTheThingsCells) {
  struct Case {
    int x, y;         // the cell the finger presses
    bool down;        // the press tween is down while held
    const char* log;  // what the map noted
  } cases[] = {
      {3, 3, true, "tapped 22010001 at [2,2]"},  // behind the thing, under its roof
      {2, 2, true, "tapped 22010001 at [2,2]"},  // its own cell, inside the outline too
      {4, 4, false, ""},                         // above the roof: bare land
  };
  for (const Case& c : cases) {
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    engine::Object& thing = At(2, 2)->object();
    thing.AddComponent<engine::world::PolygonCollider2D>()->SetPoints(
        {{0, 0}, {1.28f, 0.64f}, {1.28f, 1.2f}, {0, 2.6f}, {-1.28f, 1.2f}, {-1.28f, 0.64f}});
    thing.AddComponent<engine::world::ClickableItem>();
    auto* tween = thing.AddComponent<SprkUITweenItemX>();
    const engine::Vec3 rest = thing.transform().localScale();
    const std::size_t notes = map_->log.size();
    auto at = map_->CellScreenPoint(Grid(c.x, c.y));
    ASSERT_TRUE(at.has_value());
    map_->touch()->FingerDown(3, *at);
    world_.StepFrames(3);
    EXPECT_EQ(tween->isDown(), c.down) << c.x;
    EXPECT_EQ(thing.transform().localScale().y < rest.y, c.down) << c.x;
    map_->touch()->FingerUp(3, *at);
    world_.StepFrames(6);
    EXPECT_FALSE(tween->isDown()) << c.x;
    EXPECT_FLOAT_EQ(thing.transform().localScale().y, rest.y) << c.x;
    EXPECT_EQ(map_->log.size() > notes ? map_->log.back() : "", c.log) << c.x;
    map_->ClearAllThings();
  }
}

// A tap on the bare map closes the top window unless the tutorial holds map control.
TEST_F(Fingers, AMapTapClosesTheTopWindowUnlessTheTutorialHoldsTheMap) {
  for (bool held : {false, true}) {
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    // The build shop as the tutorial's steps open it: a pop-up that a map tap closes.
    UIModule::Instance().GetWindow("ThingFactoryUI").SetPanelMode(PanelMode::PopUp, false, true).Open();
    world_.StepFrames(2);
    ASSERT_TRUE(UIModule::Instance().IsOpen("ThingFactoryUI")) << held;
    GuideHooks::Get().disableMapControl = [held] { return held; };
    MapHandler().handler(MapEvent::MAP_CLICK, {});
    GuideHooks::Get().disableMapControl = nullptr;
    world_.StepFrames(2);
    EXPECT_EQ(UIModule::Instance().IsOpen("ThingFactoryUI"), held) << held;
    UIModule::Instance().CloseWindow("ThingFactoryUI");
    map_->ClearAllThings();
  }
}

TEST_F(Fingers, AMoveUpdatesTheRecordsAndSendsOneMove) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  Press(2, 2, 0.6f, 3, 4);
  EXPECT_EQ(BuildingProxy::Instance().groundList.count("2x2"), 0u);
  ASSERT_EQ(BuildingProxy::Instance().groundList.count("3x4"), 1u);
  EXPECT_EQ(BuildingProxy::Instance().groundList["3x4"]->layer3, 11);
  EXPECT_EQ(ConstructionManager::Instance().EndCell(Grid(3, 4), 3).x, 3);
  EXPECT_EQ(Sent(), (std::vector<std::string>{R"(building.move [0,"2x2",3,["3x4","3x4"],[1]])"}));
  EXPECT_EQ(GuideLog::Events().back(), "Thing.Move");
  EXPECT_EQ(MapEffectLog::Entries().back(), "put dust at [3,4] size 1x1");
}

// The server's refusal of a move or a take-back takes the town shown back to what it holds.
TEST_F(Fingers, ARefusedMoveOrTakeBackIsUndoneOnScreen) {
  auto refuse = [](const std::string& api) {
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && r->failCallBack) {
        r->RunFail(30201, "refused");
        r->failCallBack = nullptr;
        r->successCallBack = nullptr;
        return true;
      }
    return false;
  };
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  ASSERT_NE(At(2, 2), nullptr);
  const float sortedZ = At(2, 2)->z();
  Press(2, 2, 0.6f, 3, 4);
  ASSERT_EQ(BuildingProxy::Instance().groundList.count("3x4"), 1u);
  ASSERT_TRUE(refuse("building.move"));
  ASSERT_NE(At(2, 2), nullptr);
  EXPECT_EQ(At(2, 2)->Item.startGrid(), Grid(2, 2));
  // Back in its cell it takes the depth order's place there again, not the cell's plain depth.
  EXPECT_FLOAT_EQ(At(2, 2)->z(), sortedZ);
  EXPECT_EQ(map_->ThingAt(3, 4), nullptr);
  EXPECT_EQ(BuildingProxy::Instance().groundList.count("3x4"), 0u);
  EXPECT_EQ(BuildingProxy::Instance().groundList["2x2"]->layer3, 11);

  const int held = ItemProxy::Instance().GetItemCount(22010001);
  map_->Select(At(2, 2));
  ASSERT_TRUE(map_->StoreSelection());
  ASSERT_EQ(map_->ThingAt(2, 2), nullptr);
  ASSERT_TRUE(refuse("building.takeback"));
  world_.StepFrames(2);
  ASSERT_NE(At(2, 2), nullptr);
  EXPECT_EQ(At(2, 2)->Item.itemDefId, 22010001);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(22010001), held);
  ASSERT_EQ(BuildingProxy::Instance().groundList.count("2x2"), 1u);
  EXPECT_EQ(BuildingProxy::Instance().groundList["2x2"]->layer3, 11);
  EXPECT_NE(BuildingProxy::Instance().GetBuildingInfoByDecorId(11), nullptr);
}

// A dropped thing lands with the put dust over it, raised by half its footprint's larger side;
// dropped where it does not fit it goes back, told so, and lands there.
TEST_F(Fingers, ADroppedThingLandsWithItsDustAndAnUnfitDropIsToldSo) {
  Bellmeadow::Config::EffectConfig dust;
  dust.efIndex = 1;
  dust.name = "FX_fangzhijianzhuA01";
  dust.duration = 2;
  dust.scale = 1;
  EFX::SetRowSource([dust] { return std::vector<Bellmeadow::Config::EffectConfig>{dust}; });
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  MapFeedback::Toasts().clear();
  Press(2, 2, 0.6f, 5, 4);
  EXPECT_EQ(MapFeedback::Toasts(), std::vector<std::string>{"common_hint_cannotPlace"});
  EXPECT_EQ(MapEffectLog::Entries().back(), "put dust at [2,2] size 1x1");
  world_.StepFrames(3);
  ThingOnMap* e = map_->ThingAt(2, 2);
  ASSERT_NE(e, nullptr);
  engine::Transform* fx = e->ctrl->transform().Find("FX_fangzhijianzhuA01");
  ASSERT_NE(fx, nullptr) << "the dust stands on the thing";
  EXPECT_FLOAT_EQ(fx->localPosition().y, 0.5f);
  EFX::SetRowSource(nullptr);
}

// The ring of a long press is the toolbox window's first view: it shows once the press outlasts
// a tap, fills as the press goes on (the console's screen text shows it), gives way to the
// toolbox when the thing is taken, and empties and closes when the press ends early.
TEST_F(Fingers, TheRingOfALongPressIsAViewOfTheToolboxWindow) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  auto window = [] {
    UIController* ui = UIModule::Instance().GetUIBase("ManipulateUI");
    return ui && UIModule::Instance().IsOpen("ManipulateUI") ? ui->object().GetComponent<ManipulateUI>() : nullptr;
  };
  auto ringShown = [&] {
    ManipulateUI* w = window();
    engine::Object* ring = w ? w->object().Find(ManipulateUI::kRingPath) : nullptr;
    return ring && ring->activeInHierarchy();
  };
  auto fill = [&] {
    ManipulateUI* w = window();
    engine::Object* cover = w ? w->object().Find(ManipulateUI::kRingCoverPath) : nullptr;
    auto* s = cover ? cover->GetComponent<engine::ui::Sprite>() : nullptr;
    return s ? s->fillAmount() : -1.f;
  };
  const engine::Vec2 at = *map_->CellScreenPoint(Grid(2, 2));
  auto* t = map_->touch();

  // Held until the thing is taken.
  t->FingerDown(3, at);
  std::vector<float> fills;
  bool screenShowedIt = false;
  for (int i = 0; i < 18; ++i) {
    world_.StepFrames(1);
    const std::optional<float> ring = map_->PressRing();
    EXPECT_EQ(ringShown(), ring.has_value()) << "frame " << i;
    if (!ring) continue;
    EXPECT_FLOAT_EQ(fill(), *ring) << "frame " << i;
    fills.push_back(fill());
    // What the console's screen prints of the window.
    screenShowedIt = screenShowedIt || engine::ui::DumpObject(window()->object()).find("sprite press_ring fill") != std::string::npos;
  }
  ASSERT_GE(fills.size(), 3u);
  EXPECT_LT(fills.front(), 0.2f);
  EXPECT_GT(fills.back(), 0.6f);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_TRUE(screenShowedIt);
  // Taken: the toolbox shows, the ring is gone and empty.
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->viewType, ManipulateType::ToolBox);
  EXPECT_FALSE(ringShown());
  EXPECT_EQ(fill(), 0);
  EXPECT_TRUE(At(2, 2)->selected);
  t->FingerUp(3, at);
  world_.StepFrames(1);
  // The toolbox's buttons still work: a turn, then the done button ends the manipulation.
  auto click = [&](const std::string& path) {
    engine::Object* button = window() ? window()->object().Find(path) : nullptr;
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->activeInHierarchy()) << path;
    engine::ui::EventListener::Get(button)->onClick(button);
  };
  click(ManipulateUI::kRotatePath);
  EXPECT_EQ(At(2, 2)->Item.orient(), 1);
  click(ManipulateUI::kOkPath);
  world_.StepFrames(1);
  EXPECT_FALSE(At(2, 2)->selected);

  // Released early, or cancelled by a pan: the ring empties, the window closes, nothing is taken;
  // the next press starts from an empty ring.
  for (bool pan : {false, true}) {
    if (window()) UIModule::Instance().CloseWindow("ManipulateUI");
    world_.StepFrames(1);
    const engine::Vec2 at = *map_->CellScreenPoint(Grid(2, 2));  // the camera may have moved
    t->FingerDown(3, at);
    for (int i = 0; i < 9 && !(ringShown() && fill() > 0.2f); ++i) world_.StepFrames(1);
    ASSERT_TRUE(ringShown()) << pan;
    ASSERT_GT(fill(), 0.2f) << pan;
    engine::Vec2 end = at;
    if (pan) {
      for (int i = 1; i <= 5; ++i) {
        end = at + engine::Vec2(40.f * static_cast<float>(i), 0);
        t->FingerMove(3, end);
        world_.StepFrames(1);
      }
      EXPECT_FALSE(ringShown()) << "a pan cancels the press";
    }
    t->FingerUp(3, end);
    world_.StepFrames(2);
    EXPECT_EQ(window(), nullptr) << pan;
    EXPECT_FALSE(At(2, 2)->selected) << pan;
    EXPECT_FALSE(map_->dragging()) << pan;
    const engine::Vec2 again = *map_->CellScreenPoint(Grid(2, 2));
    t->FingerDown(3, again);
    for (int i = 0; i < 9 && !ringShown(); ++i) world_.StepFrames(1);
    ASSERT_TRUE(ringShown()) << pan;
    EXPECT_LT(fill(), 0.2f) << pan;
    t->FingerUp(3, again);
    world_.StepFrames(2);
  }
}

TEST_F(Town, TurnsSendOneRequestPerSelection) {
  struct Case {
    int presses;
    std::vector<std::string> sent;
  } cases[] = {{0, {}},
               {1, {R"(building.rotate [0,["7x7","7x8"],[1],3,1])"}},
               {2, {}},  // back where it began: nothing to tell
               {3, {R"(building.rotate [0,["7x7","7x8"],[1],3,1])"}}};
  for (const Case& c : cases) {
    RequestQueueManager::Instance()->Dispose();
    Enter(TownText("[1,2,4]", {{7, 7, 12, 22020001}}));
    RequestQueueManager::Instance()->Dispose();
    map_->Select(At(7, 7));
    for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(map_->RotateSelection());
    map_->EndManipulation();
    EXPECT_EQ(Sent(), c.sent) << c.presses << " presses";
    map_->ClearAllThings();
  }
}

// Each turn of the toolbox sounds, a refused one does not; the take-back sounds once.
TEST_F(Town, TheToolboxsTurnAndTakeBackSound) {
  SoundFX::Instance();
  auto heard = [](const char* id) {
    int n = 0;
    for (const auto& r : engine::audio::AudioLog::Entries()) n += r.id == id;
    return n;
  };
  Enter(TownText("[1,2,4]", {{7, 7, 12, 22020001}, {8, 9, 12, 22020001}}));
  engine::audio::AudioLog::Clear();
  map_->Select(At(7, 7));
  ASSERT_TRUE(map_->RotateSelection());
  ASSERT_TRUE(map_->RotateSelection());
  EXPECT_EQ(heard("Sound_AdjustDirection"), 2);
  map_->EndManipulation();
  map_->Select(At(8, 9));
  EXPECT_FALSE(map_->RotateSelection());  // no room for the turned footprint
  EXPECT_EQ(heard("Sound_AdjustDirection"), 2);
  EXPECT_EQ(heard("UI_FurnitureRecover"), 0);
  ASSERT_TRUE(map_->StoreSelection());
  EXPECT_EQ(heard("UI_FurnitureRecover"), 1);
}

TEST_F(Town, ATurnWithoutRoomIsRefusedAndLogged) {
  // The 2x1 arch at (7,8) turned would reach (7,9)..: free; at (8,9) it would leave the block.
  Enter(TownText("[1,2,4]", {{8, 9, 12, 22020001}}));
  map_->Select(At(8, 9));
  std::string why;
  EXPECT_FALSE(map_->RotateSelection(&why));
  EXPECT_EQ(why, "turn of 22020001 refused: no room for the turned footprint");
  EXPECT_EQ(At(8, 9)->Item.orient(), 3);
}

TEST_F(Town, StoringGivesTheUnitBackAndReusesTheObject) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}, {0, 0, 13, 24010001}}));
  engine::Object* benchObject = &At(2, 2)->object();
  map_->Select(At(0, 0));
  std::string why;
  EXPECT_FALSE(map_->StoreSelection(&why));  // a depot cannot be stored
  EXPECT_EQ(why, "store of 24010001 refused: not storable");
  map_->Select(At(2, 2));
  ASSERT_TRUE(map_->StoreSelection());
  EXPECT_EQ(map_->ThingAt(2, 2), nullptr);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(22010001), 2);
  EXPECT_EQ(BuildingProxy::Instance().groundList.count("2x2"), 0u);
  EXPECT_EQ(Sent().back(), R"(building.takeback [0,"2x2",3])");
  // The pooled object holds no record of the removed thing.
  auto* pooled = benchObject->GetComponent<ThingCtrller>();
  EXPECT_EQ(pooled->Item.buidlingInfo, nullptr);
  EXPECT_EQ(pooled->Describe(), "thing 0 [0,0]-[0,0] Finish");
  // Placed again from stock: the pooled object comes back.
  EXPECT_EQ(map_->DropThing(22010001, Grid(3, 3)), "");
  world_.StepFrames(1);
  ASSERT_NE(At(3, 3), nullptr);
  EXPECT_EQ(&At(3, 3)->object(), benchObject);
}

TEST_F(Town, DroppingByKind) {
  struct Case {
    int def, x, y;
    std::string result;
    int coins, stock;
    std::vector<std::string> sent;
  } cases[] = {
      {22010001, 1, 1, "", 500, 0, {R"(building.put [0,22010001,["1x1","1x1"],[1],3,1,0])"}},
      {22020001, 1, 1, "", 380, 0, {"item.buy [0,22020001,1]", R"(building.put [0,22020001,["1x1","2x1"],[1],3,0,0])"}},
      {22020001, 4, 1, "common_hint_cannotPlace", 500, 0, {}},   // onto the road: nothing bought
      {40010001, 1, 1, "items of kind 40 are not placed here", 500, 0, {}},  // refused before buying
      {21010001, 1, 1, "items of kind 21 are not placed here", 500, 0, {}},
      {24010001, 1, 1, "not sold in the shop", 500, 0, {}},
  };
  for (const Case& c : cases) {
    Enter(TownText("[1,2,4]", {}));
    RequestQueueManager::Instance()->Dispose();
    EXPECT_EQ(map_->DropThing(c.def, Grid(c.x, c.y)), c.result) << c.def;
    world_.StepFrames(1);
    EXPECT_EQ(HeldCount(11000001), c.coins) << c.def;
    EXPECT_EQ(HeldCount(c.def), c.stock) << c.def;
    EXPECT_EQ(Sent(), c.sent) << c.def;
    if (c.result.empty()) {
      ASSERT_NE(At(c.x, c.y), nullptr);
      EXPECT_EQ(MapEffectLog::Entries().back(),
                "put dust at " + GridText(Grid(c.x, c.y)) + (c.def == 22020001 ? " size 2x1" : " size 1x1"));
    }
    map_->ClearAllThings();
  }
}

TEST_F(Town, BuildingsShowLockUntilTheirLandOpens) {
  Enter(TownText("[1,2,4]", {{12, 4, 11, 22010001}, {2, 2, 12, 22010001}}, 500));
  ASSERT_NE(dynamic_cast<ConstructionCtrller2*>(At(12, 4)), nullptr);
  EXPECT_EQ(At(12, 4)->state, ConstructionState::Lock);
  EXPECT_EQ(At(2, 2)->state, ConstructionState::Finish);
  ItemProxy::Instance().AddItem(41010001, 2);
  ASSERT_TRUE(map_->UnlockBlock(3));
  EXPECT_EQ(At(12, 4)->state, ConstructionState::Finish);
}

TEST_F(Town, ASecondPurchaseCostsTheRisenPrice) {
  Enter(TownText("[1,2,4]", {}));
  EXPECT_EQ(map_->DropThing(22020001, Grid(1, 1)), "");
  EXPECT_EQ(map_->DropThing(22020001, Grid(1, 3)), "");
  EXPECT_EQ(HeldCount(11000001), 500 - 120 - 140);  // the second unit: 120 + 1 x 20
}

TEST_F(Town, UnlockingChecksEveryCost) {
  // Three blocks unlocked: block 3 costs row 4, 200 coins and two stakes.
  struct Case {
    int token, stakes;
    bool unlocked;
  } cases[] = {{500, 2, true}, {500, 1, false}, {100, 2, false}};
  for (const Case& c : cases) {
    Enter(TownText("[1,2,4]", {}, c.token));
    ItemProxy::Instance().AddItem(41010001, c.stakes);
    RequestQueueManager::Instance()->Dispose();
    EXPECT_EQ(map_->UnlockBlock(3), c.unlocked) << c.token << " " << c.stakes;
    EXPECT_EQ(BlockProxy::Instance().GetBlockById(3)->bUnlock, c.unlocked);
    EXPECT_EQ(HeldCount(11000001), c.unlocked ? c.token - 200 : c.token);
    EXPECT_EQ(HeldCount(41010001), c.unlocked ? 0 : c.stakes);
    EXPECT_EQ(Sent().size(), c.unlocked ? 1u : 0u);
    map_->ClearAllThings();
  }
}

class FreeChain : public MapTest {
  std::vector<Bm_ground_block_costConfig> CostRows() const override { return {}; }
};

TEST_F(FreeChain, FreeBlocksUnlockInOnePassAndTipsStandOnce) {
  // With no cost rows every block whose level and neighbours allow is free: block 1 opens
  // block 3 in the same pass, and the callback is raised for each at once.
  std::vector<int> raised;
  InstallTownMap();
  MapCtrller::Ensure()->UnlockBlockCallback = [&raised](int id) { raised.push_back(id); };
  Enter(TownText("[2]", {}));
  EXPECT_EQ(raised, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(map_->tipBlocks.empty());
  std::vector<std::string> sent = Sent();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("ground.townExtend", 0) == 0; }), 3);
}

TEST_F(Town, AVisitAndTheWayBack) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  engine::Object* own = &At(2, 2)->object();
  // Clearing and building the other town: the own things leave, the pooled object is reused.
  map_->ClearAllThings();
  EXPECT_FALSE(map_->bInitedData);
  EXPECT_TRUE(map_->All().empty());
  Enter(TownText("[1,2,4]", {{6, 6, 21, 22010001}}));
  EXPECT_EQ(map_->ThingAt(2, 2), nullptr);
  ASSERT_NE(At(6, 6), nullptr);
  EXPECT_EQ(&At(6, 6)->object(), own);
  EXPECT_EQ(engine::Notices::Count("Map.TownReady"), 2);
}

// Notes its place in the registry when its object is switched off.
class DisableOrder : public engine::Component {
 public:
  static inline std::vector<int> log;
  int place = 0;
  void OnDisable() override { log.push_back(place); }
};

// More things than the clear looks ahead: each is switched off in registry order, once, and
// every object goes to the pool, so the next town takes each of them back once.
TEST_F(Town, AClearSwitchesEveryThingOffInOrderAndPoolsEveryObject) {
  std::vector<Placed> things;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      if (x != 5) things.push_back({x, y, 100 + 10 * x + y, 22010001});
  Enter(TownText("[1,2,4]", things));
  const std::vector<ThingOnMap*> all = map_->All();
  ASSERT_GE(all.size(), things.size());  // and the town's own things
  std::vector<engine::Object*> objects;
  for (ThingOnMap* e : all) {
    ASSERT_NE(e->ctrl, nullptr);
    objects.push_back(&e->ctrl->object());
    objects.back()->AddComponent<DisableOrder>()->place = static_cast<int>(objects.size()) - 1;
  }
  DisableOrder::log.clear();
  map_->ClearAllThings();
  std::vector<int> expected(objects.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(DisableOrder::log, expected);
  for (engine::Object* o : objects) EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(map_->All().empty());
  for (engine::Object* o : objects) EXPECT_EQ(o->GetComponent<ThingCtrller>()->Item.buidlingInfo, nullptr);

  Enter(TownText("[1,2,4]", things));
  std::vector<engine::Object*> again;
  for (ThingOnMap* e : map_->All()) again.push_back(&e->ctrl->object());
  std::sort(objects.begin(), objects.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, objects);
}

TEST_F(Town, AClearedBuildNeverFinishes) {
  InstallTownMap();
  RequestQueueManager::AllowSendManually = false;
  DataManager::Instance()->Init(Payload(TownText("[1,2,4]", {{2, 2, 11, 22010001}})));
  world_.StepFrames(3);
  MapCtrller::I->ClearAllThings();
  for (int i = 0; i < 200; ++i) world_.StepFrames(1);
  EXPECT_FALSE(MapCtrller::I->bInitedData);
  EXPECT_TRUE(MapCtrller::I->All().empty());
  EXPECT_EQ(engine::Notices::Count("Map.TownReady"), 0);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

class Ground : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    MapTest::AddTables(b);
    Bm_bgConfig grass;
    grass.indexId = 1;
    grass.endingX = grass.endingY = 9;
    grass.resource = "bg_grass";
    grass.carvel = 1;
    grass.layer = 1;
    grass.sizes = {4, 5};  // x 0, 4, 8 and y 0, 5: six pieces
    Bm_bgConfig stuck = grass;
    stuck.indexId = 2;
    stuck.sizes = {0, 1};  // would never end
    Bm_bgConfig rock = grass;
    rock.indexId = 3;
    rock.carvel = 0;
    rock.layer = 2;
    rock.direction = 2;
    b.Table(std::vector<Bm_bgConfig>{grass, stuck, rock});
    Bm_bg_resourceConfig fence;
    fence.indexId = 1;
    fence.blockId = 3;
    fence.anchorX = 10;
    fence.resource = "lock_fence";
    fence.layer = 3;
    b.Table(std::vector<Bm_bg_resourceConfig>{fence});
    Bm_bg_sideConfig shore;
    shore.indexId = 1;
    shore.blockId = 1;
    shore.triggerBlockId = 3;
    shore.anchorX = 9;
    shore.resource = "side_shore";
    shore.layer = 2;
    b.Table(std::vector<Bm_bg_sideConfig>{shore});
  }
};

TEST_F(Ground, PiecesLockArtAndShores) {
  InstallTownMap();
  MapCtrller* map = MapCtrller::Ensure();
  bool done = false;
  map->GenerateMap([&done] { done = true; });
  for (int i = 0; i < 10 && !done; ++i) world_.StepFrames(1);
  ASSERT_TRUE(done);
  EXPECT_EQ(map->background.groundPieces, 7);
  ASSERT_EQ(map->background.errors.size(), 1u);
  EXPECT_EQ(map->background.errors[0], "background row 2 refused: tiling step below 1");
  Enter(TownText("[1,2,4]", {}, 500));
  ItemProxy::Instance().AddItem(41010001, 2);
  ASSERT_EQ(map_->background.dicBlockResource[3].size(), 1u);
  engine::Object* shore = map_->background.waterGoDict[1].get();
  ASSERT_NE(shore, nullptr);
  EXPECT_TRUE(shore->IsActiveSelf());  // block 1 open, block 3 still locked
  ASSERT_TRUE(map_->UnlockBlock(3));
  EXPECT_TRUE(map_->background.dicBlockResource[3].empty());
  EXPECT_FALSE(shore->IsActiveSelf());
  EXPECT_EQ(MapEffectLog::Entries().back(), "EF_dikuaijiesuo at [12,4]");
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

// A tick that changes the updater's list changes the next frame's ticks, not this frame's.
class Adder : public ThingCtrller {
 public:
  ThingUpdater* updater = nullptr;
  ThingCtrller* other = nullptr;
  bool remove = false;
  void Tick() override {
    ThingCtrller::Tick();
    if (other) {
      if (remove) updater->RemoveConstruction(other, true);
      else updater->AddConstruction(other);
    }
  }
};

TEST(ThingUpdaterTest, TicksASnapshotOfTheFrame) {
  engine::testing::World world;
  auto* host = engine::Object::Create("updater");
  auto* updater = host->AddComponent<ThingUpdater>();
  auto* a = engine::Object::Create("a")->AddComponent<Adder>();
  auto* b = engine::Object::Create("b")->AddComponent<ThingCtrller>();
  a->updater = updater;
  a->other = b;
  updater->AddConstruction(a);
  updater->AddConstruction(a);  // once
  world.StepFrames(1);
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(b->ticks, 0);  // added during the frame: ticks from the next one
  world.StepFrames(1);
  EXPECT_EQ(b->ticks, 1);
  // Removed during a's tick: b (after a in the snapshot) still ticks this frame, not the next.
  a->remove = true;
  world.StepFrames(1);
  EXPECT_EQ(b->ticks, 2);
  world.StepFrames(1);
  EXPECT_EQ(b->ticks, 2);
  // A later removal waits for the end of the frame; a destroyed thing drops out.
  updater->RemoveConstruction(a, false);
  EXPECT_EQ(updater->count(), 1u);
  world.StepFrames(1);
  EXPECT_EQ(updater->count(), 0u);
}

// A thing with a due second: its tick ends what it waited for (due again only when told).
class Due : public ThingCtrller {
 public:
  std::int64_t due = kTickNever;
  std::function<void()> onTick;
  std::int64_t TickDue() const override { return due; }
  void Tick() override {
    ThingCtrller::Tick();
    due = kTickNever;
    if (onTick) onTick();
  }
};

TEST(ThingUpdaterTest, ThingsWithADueSecondTickOnlyWhenItComesTheirRecordChangesOrTheyAreWoken) {
  engine::testing::World world;
  ServerTime::Instance().SetServerSecond(100);
  auto* updater = engine::Object::Create("updater")->AddComponent<ThingUpdater>();
  auto make = [](const char* name, std::int64_t due) {
    auto* t = engine::Object::Create(name)->AddComponent<Due>();
    t->due = due;
    return t;
  };
  Due* a = make("a", 105);
  Due* b = make("b", 103);
  Due* c = make("c", ThingCtrller::kTickNever);
  BuildingInfo record(nullptr, nullptr, std::make_shared<Vo::Building>(), std::make_shared<Vo::Ground>());
  c->Item.buidlingInfo = &record;
  for (Due* t : {a, b, c}) updater->AddConstruction(t);
  EXPECT_EQ(updater->count(), 3u);
  auto frame = [&world](std::int64_t second) {
    ServerTime::Instance().SetServerSecond(second);
    world.StepFrames(1);
  };
  // Each row: the frame's server second or change, then the ticks so far.
  const struct {
    const char* when;
    std::function<void()> step;
    long a, b, c;
  } rows[] = {
      {"before any due second", [&] { frame(102); }, 0, 0, 0},
      {"b's second", [&] { frame(103); }, 0, 1, 0},
      {"the clock jumps past a's", [&] { frame(110); }, 1, 1, 0},
      {"nothing due", [&] { world.StepFrames(3); }, 1, 1, 0},
      {"c's record edited", [&] { record.EditBuilding([](Vo::Building& r) { r.effectiveTime = 1; }); world.StepFrames(2); }, 1, 1, 1},
      {"another record changed", [&] { BuildingInfo other(nullptr, nullptr, nullptr, nullptr); world.StepFrames(1); }, 1, 1, 1},
      {"c woken", [&] { updater->Wake(c); world.StepFrames(2); }, 1, 1, 2},
      {"clock back, a due again later", [&] { a->due = 95; updater->AddConstruction(a); frame(90); frame(94); }, 1, 1, 2},
      {"a's second reached by the clock going back", [&] { frame(95); }, 2, 1, 2},
  };
  for (const auto& r : rows) {
    r.step();
    EXPECT_EQ(a->ticks, r.a) << r.when;
    EXPECT_EQ(b->ticks, r.b) << r.when;
    EXPECT_EQ(c->ticks, r.c) << r.when;
  }

  // Added during a tick (even due at once), a thing waits for the next frame; removed during
  // one, a thing due in the same frame still ticks in it.
  Due* d = make("d", ThingCtrller::kTickNever);
  a->due = b->due = 200;
  a->onTick = [&] {
    d->due = ThingCtrller::kTickAtOnce;
    updater->AddConstruction(d);
    updater->RemoveConstruction(b, true);
  };
  updater->AddConstruction(a);
  updater->AddConstruction(b);
  frame(200);
  EXPECT_EQ(a->ticks, 3);
  EXPECT_EQ(b->ticks, 2);
  EXPECT_EQ(d->ticks, 0);
  a->onTick = nullptr;
  world.StepFrames(1);
  EXPECT_EQ(d->ticks, 1);
  EXPECT_EQ(updater->count(), 3u);  // b left after the ticks

  // A removal for the end of the frame is called off by registering again in the same frame
  // (a step that ends and starts the next one); a destroyed thing drops out.
  updater->RemoveConstruction(a, false);
  a->due = 300;
  updater->AddConstruction(a);
  world.StepFrames(1);
  EXPECT_EQ(updater->count(), 3u);
  frame(300);
  EXPECT_EQ(a->ticks, 4);
  engine::DestroyImmediate(&d->object());
  EXPECT_EQ(updater->count(), 2u);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

TEST(BubbleTips, PoolReuseAndBubbleCounts) {
  engine::testing::World world;
  auto& pool = MapBubbleTipUIManager::Instance();
  MapBubbleTipUI* a = pool.GetUI(MapBubbleTipUIType::Normal);
  MapBubbleTipUI* b = pool.GetUI(MapBubbleTipUIType::Sprite);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.busy(), 2u);
  // The bubbles shown: active children of the tip, each placed within the range.
  auto shown = [&](MapBubbleTipUI* tip) {
    int n = 0;
    for (const auto& c : tip->object().children())
      if (c->IsActiveSelf()) {
        ++n;
        EXPECT_LE(std::abs(c->transform().localPosition().x), 50.f);
        EXPECT_LE(std::abs(c->transform().localPosition().y), 50.f);
      }
    return n;
  };
  MapBubbleTipUI::ShowParam three;
  three.count = 3;
  a->Show(three);
  EXPECT_TRUE(a->object().IsActiveSelf());
  EXPECT_EQ(shown(a), 3);
  const engine::Ref<engine::Object> first = a->m_ListBubble[0], second = a->m_ListBubble[1];
  engine::Object* last = a->m_ListBubble.back().get();
  MapBubbleTipUI::ShowParam one;
  one.count = 1;
  a->Show(one);  // the first two go, the last stays
  ASSERT_EQ(a->m_ListBubble.size(), 1u);
  EXPECT_EQ(a->m_ListBubble[0].get(), last);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(shown(a), 1);
  const engine::Vec3 kept = last->transform().localPosition();
  MapBubbleTipUI::ShowParam two;
  two.count = 2;
  a->Show(two);  // the kept one stays where it was, a new one joins
  ASSERT_EQ(a->m_ListBubble.size(), 2u);
  EXPECT_EQ(a->m_ListBubble[0]->transform().localPosition(), kept);
  EXPECT_NE(a->m_ListBubble[1].get(), last);
  EXPECT_EQ(shown(a), 2);
  pool.RecycleUI(a);
  pool.RecycleUI(a);  // once in the idle list
  EXPECT_EQ(pool.idle(MapBubbleTipUIType::Normal), 1u);
  EXPECT_FALSE(a->object().IsActiveSelf());
  EXPECT_EQ(pool.GetUI(MapBubbleTipUIType::Normal), a);  // reused
  MapBubbleTipUI* fresh = pool.GetUI(MapBubbleTipUIType::Normal);
  EXPECT_NE(fresh, a);  // a second one is new
  fresh->Show(one);
  a->Show(two);
  EXPECT_EQ(a->m_ListBubble.size(), 2u) << "a reused tip keeps its bubbles";
  pool.RecycleAllUI();
  EXPECT_EQ(pool.busy(), 0u);
  EXPECT_EQ(pool.idle(MapBubbleTipUIType::Normal), 2u);
  EXPECT_EQ(pool.idle(MapBubbleTipUIType::Sprite), 1u);
  for (MapBubbleTipUI* t : {a, b, fresh}) EXPECT_FALSE(t->object().IsActiveSelf()) << "every tip hidden";
}



// A quick press whose finger wanders: within the drag threshold it still taps the thing; beyond
// it the press is a camera drag; the developer console's larger threshold lets the same move tap.
TEST_F(Fingers, AFingerMovedBeyondTheThresholdTurnsThePressIntoADrag) {
  struct Case {
    float moveDelta, pixels;
    bool taps;
  } cases[] = {{60, 5, true}, {60, 20, false}, {1000, 20, true}};
  const float saved = ThingCtrller::MoveDelta;
  for (const Case& c : cases) {
    ThingCtrller::MoveDelta = c.moveDelta;
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    auto at = map_->CellScreenPoint(Grid(2, 2));
    ASSERT_TRUE(at.has_value());
    const std::size_t notes = map_->log.size();
    auto* t = map_->touch();
    t->FingerDown(3, *at);
    world_.StepFrames(1);
    const engine::Vec2 end = *at + engine::Vec2{c.pixels, 0};
    t->FingerMove(3, end);
    world_.StepFrames(1);
    t->FingerUp(3, end);
    world_.StepFrames(1);
    const std::string noted = map_->log.size() > notes ? map_->log.back() : "";
    EXPECT_EQ(noted == "tapped 22010001 at [2,2]", c.taps) << c.moveDelta << " " << c.pixels << ": " << noted;
    map_->ClearAllThings();
  }
  ThingCtrller::MoveDelta = saved;
}

TEST_F(Town, DeveloperFlagsMarkTheGivenCellsOnlyWhileSwitchedOn) {
  Enter(TownText("[1,2,4]", {}));
  auto shown = [&] {
    int n = 0;
    for (auto& f : map_->lstFlags)
      if (f.get() && f->activeSelf()) ++n;
    return n;
  };
  const std::vector<Grid> three{Grid(1, 1), Grid(2, 1), Grid(3, 1)};
  map_->RefreshFlag(three);
  EXPECT_EQ(shown(), 0) << "switched off";
  map_->bShowFlag = true;
  map_->RefreshFlag(three);
  EXPECT_EQ(shown(), 3);
  ASSERT_EQ(map_->lstFlags.size(), 3u);
  EXPECT_EQ(map_->lstFlags[2]->name(), "flag2");
  const engine::Vec2 cell = MapMath::Grid2WorldPosition(Grid(3, 1));
  EXPECT_EQ(map_->lstFlags[2]->transform().localPosition().x, cell.x);
  EXPECT_EQ(map_->lstFlags[2]->transform().localPosition().y, cell.y);
  map_->RefreshFlag({Grid(5, 5)});
  EXPECT_EQ(shown(), 1) << "the flags beyond the cells hide";
  EXPECT_EQ(map_->lstFlags.size(), 3u) << "kept for reuse";
  map_->bShowFlag = false;
  map_->RefreshFlag({Grid(5, 5)});
  EXPECT_EQ(shown(), 0);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

// A town of 600 things on 40 x 40 cells: the cell index behind ThingAt and GetBuildingInfoByGrid2
// answers what a walk over every entry and record answers, after moves, turns, stores and a drop,
// and is made again only when the registry or a record changed.
class CellIndex : public Fingers {
 protected:
  std::vector<Bm_ground_areaConfig> AreaRows() const override {
    return {{1, 0, 0, 39, 39}, {2, 40, 0, 40, 39}, {3, 41, 0, 45, 39}, {4, 0, 40, 9, 42}};
  }
  // The walks the index replaces.
  ThingOnMap* WalkThings(int x, int y) {
    ThingOnMap* best = nullptr;
    for (ThingOnMap* e : map_->All())
      if (e->Type != static_cast<int>(ThingType::FlowerShop) && e->IsIn(x, y) && (!best || e->Layer > best->Layer)) best = e;
    return best;
  }
  BuildingInfo* WalkRecords(const Grid& g) {
    for (BuildingInfo* e : BuildingProxy::Instance().All())
      if (e->ContainsGrid(g)) return e;
    return nullptr;
  }
  // Every cell of the town and a border round it; returns the cells that differ.
  int Mismatches(const char* when) {
    int wrong = 0;
    for (int x = -1; x <= 41; ++x)
      for (int y = -1; y <= 41; ++y) {
        const bool thing = map_->ThingAt(x, y) == WalkThings(x, y);
        const bool record = BuildingProxy::Instance().GetBuildingInfoByGrid2(Grid(x, y)) == WalkRecords(Grid(x, y));
        if (!thing || !record) ++wrong;
        EXPECT_TRUE(thing) << when << " thing at " << x << "," << y;
        EXPECT_TRUE(record) << when << " record at " << x << "," << y;
      }
    return wrong;
  }
};

TEST_F(CellIndex, LookupsStayRightAfterMovesTurnsStoresAndDropsAndTheIndexIsMadeOncePerChange) {
  std::vector<Placed> placed;
  int decor = 100;
  for (int x = 0; x < 40; x += 2)
    for (int y = 0; y < 40; y += 2) placed.push_back({x, y, decor++, 22010001});
  for (int x = 1; x < 38; x += 4)
    for (int y = 1; y < 40; y += 2) placed.push_back({x, y, decor++, 22020001});
  Enter(TownText("[1,2,4]", placed, 5000));
  world_.StepFrames(2);
  ASSERT_GE(map_->All().size(), 400u);
  EXPECT_EQ(Mismatches("built"), 0);

  // A still town: the whole sweep above and another one make the index no more.
  const unsigned long things = map_->CellIndexBuilds();
  const std::uint64_t records = BuildingProxy::Instance().CellIndexBuilds();
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 40; ++y) {
      map_->ThingAt(x, y);
      BuildingProxy::Instance().GetBuildingInfoByGrid2(Grid(x, y));
    }
  EXPECT_EQ(map_->CellIndexBuilds(), things);
  EXPECT_EQ(BuildingProxy::Instance().CellIndexBuilds(), records);

  // Moves by the finger onto free cells.
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  Press(0, 0, 0.6f, 3, 0);
  Press(4, 2, 0.6f, 3, 2);
  ASSERT_NE(map_->ThingAt(3, 0), nullptr);
  EXPECT_EQ(map_->ThingAt(0, 0), nullptr);
  EXPECT_EQ(Mismatches("moved"), 0);
  // A 2x1 turned into 1x2, a 1x1 and a 2x1 stored, a 1x1 dropped from the stock.
  map_->Select(At(5, 1));
  ASSERT_TRUE(map_->RotateSelection());
  EXPECT_EQ(map_->ThingAt(5, 2), map_->ThingAt(5, 1));
  EXPECT_EQ(Mismatches("turned"), 0);
  map_->Select(At(2, 2));
  ASSERT_TRUE(map_->StoreSelection());
  map_->Select(At(9, 3));
  ASSERT_TRUE(map_->StoreSelection());
  EXPECT_EQ(map_->ThingAt(2, 2), nullptr);
  EXPECT_EQ(map_->ThingAt(10, 3), nullptr);
  EXPECT_EQ(BuildingProxy::Instance().GetBuildingInfoByGrid2(Grid(10, 3)), nullptr);
  EXPECT_EQ(Mismatches("stored"), 0);
  EXPECT_EQ(map_->DropThing(22010001, Grid(2, 2)), "");
  world_.StepFrames(1);
  ASSERT_NE(map_->ThingAt(2, 2), nullptr);
  EXPECT_EQ(Mismatches("dropped"), 0);
  // A cleared town finds nothing.
  map_->ClearAllThings();
  BuildingProxy::Instance().NewOrClear();
  EXPECT_EQ(map_->ThingAt(3, 0), nullptr);
  EXPECT_EQ(BuildingProxy::Instance().GetBuildingInfoByGrid2(Grid(3, 0)), nullptr);
}

}  // namespace
}  // namespace map_test
