// The orders' things in a town of their own: the board, the station and the special building get
// their controllers by sub type; a tap on the board asks to open it; the special building asks
// for an order when it has none, follows it through its states and renews it at server midnight.
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/core/notice.h"
#include "engine/world/clickable_item.h"
#include "engine/world/physics2d.h"
#include "src/map/map_bubble_tip.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture.h"
#include "src/ui/window/ui_assets.h"
#include "engine/ui/tweens.h"
#include "src/orders/orders_windows.h"
#include "engine/world/register.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_building_specialConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_orderConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/config/rows/Bm_order_trainConfig.h"
#include "src/core/date_time_extend.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/track.h"
#include "src/orders/orders_map.h"
#include "src/orders/train/train_ctrller.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train/train_station_panel.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_module.h"
#include "src/core/feature_events.h"
#include "src/data/data_hooks.h"
#include "engine/ui/sprite.h"
#include "src/data/entity.h"
#include "src/data/item_proxy.h"
#include "src/map/map_feedback.h"
#include "src/data/user_data_manager.h"
#include "src/orders/special/functional_building_proxy.h"
#include "src/orders/special/special_windows.h"
#include "tests/src/map/map_fixture.h"

namespace orders_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

class OrdersTown : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1)});
    b.Table(std::vector<Bm_buildingConfig>{Row(28030001, 2, 2), Row(28040001, 1, 1), Row(28050001, 1, 1)});
    std::vector<Bm_building_upgradeConfig> chain;
    for (int id : {28030001, 28040001, 28050001}) {
      Bm_building_upgradeConfig c;
      c.buildingDefId = id;
      c.upgradeType = 1;
      c.upgradeBuildingId = -1;
      chain.push_back(c);
    }
    b.Table(chain);
    b.Table(std::vector<Module_item_defConfig>{Res(28030001, "order_board"), Res(28040001, "train_station"),
                                               Res(28050001, "special_teahouse"), data_test::Def(22010001, 2201),
                                               data_test::Def(40010001, 4001),
                                               data_test::Def(10000001, 1000), data_test::Def(11000001, 1100)});
    b.Table(Unlocks());
    Bm_order_boardConfig board;
    board.orderBoardId = 16020001;
    board.slotIdss = {1, 2, 3};
    board.buildingDefIds = {28030001};
    Bm_order_boardConfig special;
    special.orderBoardId = 16020004;
    special.slotIdss = {101, 102};
    special.buildingDefIds = {28050001};
    Bm_order_boardConfig normalTrain;
    normalTrain.orderBoardId = 16020002;
    normalTrain.slotIdss = {10};
    b.Table(std::vector<Bm_order_boardConfig>{board, special, normalTrain});
    Bm_order_trainConfig trainOrder;
    trainOrder.orderId = 512;
    trainOrder.orderType = 10;
    b.Table(std::vector<Bm_order_trainConfig>{trainOrder});
    Bm_building_specialConfig row;
    row.friendlyType = 15000001;
    row.buildingDefIds = {28050001};
    row.friendLevels = {{"1", 10}};
    row.orderTypes = {{"0", 101}, {"1", 102}};
    row.coolDownId = -1;
    b.Table(std::vector<Bm_building_specialConfig>{row});
    Bm_orderConfig order;
    order.orderId = 1600101;
    order.orderType = 101;
    b.Table(std::vector<Bm_orderConfig>{order});
    Bm_gameConfig game;
    game.specialOrderDailyLimits = {{"101", 5}};
    game.specialOrderDailyResetPrices = {{"1", 500}};
    game.orderNoviceLv = 3;
    game.orderRemindInterval = 5;
    b.Table(std::vector<Bm_gameConfig>{game});
  }
  // Opens the station window on the train and steps until it is open; null when it never opens.
  TrainStationPanel* OpenStation(const TrainOrderPtr& train) {
    UIModule::Instance().OpenWindow("TrainStationPanel", {train, TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020003, true)});
    TrainStationPanel* w = nullptr;
    world_.StepUntil([&w] {
      UIStatePtr st = UIModule::Instance().GetLoadState("TrainStationPanel");
      if (st && st->UIWindow.get() && st->isOpening()) w = st->UIWindow->object().GetComponent<TrainStationPanel>();
      return w != nullptr;
    }, 200);
    return w;
  }
  // The orders open at level 1 here, so the truck shows.
  std::vector<Bm_game_system_unlockConfig> Unlocks() const override {
    auto rows = MapTest::Unlocks();
    for (auto& r : rows)
      if (r.sysId == 17000013) r.level = 1;
    return rows;
  }
  void SetUp() override {
    MapTest::SetUp();
    // The truck's bubble is a world text, as the program registers it.
    auto& global = engine::assets::ComponentRegistry::Global();
    if (!global.Find("TextMesh")) engine::world::RegisterComponents(global);
    InstallOrdersMap();
    RegisterFunctionalBuildingProxy();
    AppData::USER_ID = 7;
    ServerTime::Instance().SetServerSecond(100000);
    std::string town = TownText("[1]", {{2, 2, 11, 28030001}, {6, 6, 12, 28050001}, {8, 2, 13, 28040001}});
    town.insert(town.size() - 1, R"(,"orderBuildingFriendshipList":{"15000001":{"friendshipId":15000001}})");
    Enter(town);
  }
  // Answers the first unanswered request of that name.
  void Answer(const std::string& api, const Json& message) {
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && (r->successCallBack || r->failCallBack)) {
        r->RunSucess(message);
        r->successCallBack = nullptr;
        r->failCallBack = nullptr;
        return;
      }
    ADD_FAILURE() << "no " << api << " waits";
  }
  int Count(const std::string& prefix) {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(OrdersTown, ThingsGetTheirControllersAndTheBoardOpensOnATap) {
  auto* board = dynamic_cast<OrderCtrller*>(At(2, 2));
  ASSERT_NE(board, nullptr);
  EXPECT_NE(dynamic_cast<TrainStationCtrller*>(At(8, 2)), nullptr);
  ASSERT_NE(dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6)), nullptr);
  engine::Notices::Clear();
  EXPECT_EQ(board->OnClicked(), "order board");
  EXPECT_EQ(engine::Notices::Count(OrderEvent::sOpenOrderPanel), 1);
  EXPECT_NE(board->Describe().find("truck idle"), std::string::npos) << board->Describe();
}

// The board's rows tick at the login already when the stock holds an order's goods: nothing
// else redraws them until the stock changes.
TEST_F(OrdersTown, TheBoardTicksItsReadyRowsFromTheLogin) {
  std::string town = TownText("[1]", {{2, 2, 11, 28030001}});
  town.insert(town.size() - 1, R"(,"orderList":{"1":{"position":1,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0},
      "2":{"position":2,"orderId":1600101,"target":{"0740122010001":5},"cooldown":0}})");
  RegisterOrderProxy();
  MapCtrller::I->ClearAllThings();
  Enter(town);
  auto* board = dynamic_cast<OrderCtrller*>(At(2, 2));
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->object().Find("OrderList/children_1/OK"), nullptr);
  const std::string note = board->MapNote();
  EXPECT_EQ(note.rfind("rows ready 1", 0), 0u) << note;
  EXPECT_EQ(note.find("rows ready 1,"), std::string::npos) << note;  // the second order lacks goods
}

TEST_F(OrdersTown, TheTruckDrivesItsRoadAndComesBackWithTheReward) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  EXPECT_TRUE(TrackProxy::Instance().IsActive());
  const Grid home = truck->Road1Grid1;
  EXPECT_EQ(home, Grid(2, 2));
  EXPECT_EQ(truck->Road1Grid2, Grid(-1, 2));
  EXPECT_EQ(truck->Road2Grid2, Grid(-1, -6));
  Messenger::Broadcast(OrderEvent::TrackDeliverOrder);
  // Seconds since the delivery: 1 s loading, 1 s to the corner, 19 s off the map, 3 s away,
  // 19 s back to the corner and 1 s home.
  struct Step {
    double at;
    const char *state, *view, *animation;
    bool mirrored;
    int x, y;
  } steps[] = {
      {0.5, "loading", "anmi_back", "pickup_item_flower", false, 2, 2},
      {1.5, "outbound", "anmi_back", "pickup_move_flower", false, 0, 2},
      {11.5, "outbound", "anmi_back", "pickup_move_flower", true, -1, -2},
      {22.5, "away", "anmi_back", "pickup_move_flower", true, -1, -6},
      {34.5, "returning", "anmi_go", "pickup_move_coin", true, -1, -2},
      {44.5, "waiting", "anmi_back", "pickup_shiningcoin", false, 2, 2},
  };
  double now = 0;
  for (const Step& s : steps) {
    world_.Advance(s.at - now);
    now = s.at;
    const std::string shown = truck->Describe();
    EXPECT_NE(shown.find(std::string(") ") + s.state + " "), std::string::npos) << s.at << ": " << shown;
    EXPECT_EQ(truck->view, s.view) << s.at;
    EXPECT_EQ(truck->animation, s.animation) << s.at;
    EXPECT_EQ(truck->mirrored, s.mirrored) << s.at;
    const Grid g = truck->CurrentGrid();
    EXPECT_NEAR(g.x, s.x, 1) << s.at << ": " << shown;
    EXPECT_NEAR(g.y, s.y, 1) << s.at << ": " << shown;
    engine::Object* view = truck->object().Find(std::string("TheFWord/") + s.view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->IsActiveInHierarchy(), std::string(s.state) != "away") << s.at;
  }
  EXPECT_TRUE(truck->bArriving);
  Messenger::Broadcast(OrderEvent::PlayHarvestAnim);
  EXPECT_EQ(truck->animation, "pickup_getcoin");
  world_.Advance(1.5);
  EXPECT_FALSE(truck->bArriving);
  EXPECT_NE(truck->Describe().find(") idle "), std::string::npos) << truck->Describe();
}

TEST_F(OrdersTown, TheTruckIsAMapThingOfItsOwnWithItsDepthAndClickArea) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  auto* board = dynamic_cast<OrderCtrller*>(At(2, 2));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(truck->object().name(), "99010003");
  EXPECT_FALSE(truck->object().transform().IsChildOf(&board->object().transform()));
  auto listed = [](const std::vector<ISortableThing*>& v, const ISortableThing* t) {
    return std::find(v.begin(), v.end(), t) != v.end();
  };
  ThingDepthManager& depth = MapCtrller::I->depth;
  // Standing, the truck covers its west-east footprint from its cell.
  EXPECT_TRUE(listed(depth.staticThings(), truck));
  EXPECT_EQ(truck->eGrid(), Grid(truck->sGrid().x + 2, truck->sGrid().y + 1));
  Messenger::Broadcast(OrderEvent::TrackDeliverOrder);
  world_.Advance(1.5);
  EXPECT_TRUE(listed(depth.movingThings(), truck));
  EXPECT_FALSE(listed(depth.staticThings(), truck));
  Messenger::Broadcast(OrderEvent::DeliverTimerEnd);
  EXPECT_TRUE(listed(depth.staticThings(), truck));
  EXPECT_FALSE(listed(depth.movingThings(), truck));
  // A tap on the click area asks the board's handler to collect or open the board.
  engine::Object* car = truck->object().Find("Car");
  ASSERT_NE(car, nullptr);
  auto* item = car->GetComponent<engine::world::ClickableItem>();
  ASSERT_NE(item, nullptr);
  engine::Notices::Clear();
  item->OnClick.Raise(car);
  EXPECT_EQ(engine::Notices::Count(OrderEvent::ClickTrack), 1);
  EXPECT_FALSE(MapCtrller::I->Registered(truck));
  // Clearing the board's map takes the truck with it.
  engine::Destroy(&board->object());
  world_.StepFrames(1);
  EXPECT_EQ(TrackProxy::Instance().truck.get(), nullptr);
}

TEST_F(OrdersTown, TheTruckShowsOnceTheOrdersAreUnlocked) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  UserDataManager::Instance().user->level = 0;
  world_.StepFrames(1);
  EXPECT_FALSE(truck->object().activeSelf());
  UserDataManager::Instance().user->level = 1;
  world_.StepFrames(1);
  EXPECT_TRUE(truck->object().activeSelf());
}

TEST_F(OrdersTown, TheCountdownEndSnapsTheTruckHome) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  Messenger::Broadcast(OrderEvent::TrackDeliverOrder);
  world_.Advance(10);
  EXPECT_TRUE(truck->moving());
  Messenger::Broadcast(OrderEvent::DeliverTimerEnd);
  EXPECT_FALSE(truck->moving());
  EXPECT_TRUE(truck->bArriving);
  EXPECT_EQ(truck->CurrentGrid(), truck->Road1Grid1);
  EXPECT_EQ(truck->animation, "pickup_shiningcoin");
  // A later end of the drive changes nothing.
  world_.Advance(40);
  EXPECT_EQ(truck->CurrentGrid(), truck->Road1Grid1);
}

TEST_F(OrdersTown, BeginnersSeeTheTrucksBubbleEveryIntervalForThreeSeconds) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  engine::Object* box = truck->object().Find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->activeSelf());
  world_.Advance(5.5);  // level 1, at most the beginners' level 3: the 5-second interval shows it
  EXPECT_TRUE(box->activeSelf());
  world_.Advance(3.2);
  EXPECT_FALSE(box->activeSelf());
  world_.Advance(5.5);
  EXPECT_TRUE(box->activeSelf());
  // The beginners' level itself still talks; above it the bubble stops at the next restart.
  UserDataManager::Instance().user->level = 3;
  EXPECT_TRUE(truck->CanTrackTipTalk());
  UserDataManager::Instance().user->level = 4;
  EXPECT_FALSE(truck->CanTrackTipTalk());
  world_.Advance(10);
  EXPECT_FALSE(box->activeSelf());
}

TEST_F(OrdersTown, TrainsRunTheirRailsAtFiveUnitsASecond) {
  world_.StepFrames(2);
  // Seconds of each run: in 12 cells (17.17 units), out 6 or 5 cells facing right, then back
  // 29 or 28 cells facing left; the tutorial's entrance 4 or 5 cells.
  struct Case {
    int board;
    double in, out1, out2, entrance;
  } cases[] = {{16020002, 3.43, 1.72, 8.30, 1.14}, {16020003, 3.43, 1.43, 8.01, 1.43}};
  for (const Case& c : cases) {
    TrainCtrller* t = TrainCtrllerProxy::GetTrain(c.board);
    ASSERT_NE(t, nullptr) << c.board;
    engine::Notices::Clear();
    t->TrainAnimationArriving(true);
    EXPECT_EQ(t->HeadGrid(), t->start) << c.board;
    world_.Advance(c.in - 0.1);
    EXPECT_TRUE(t->running()) << c.board;
    EXPECT_FALSE(t->colliderOn);
    world_.Advance(0.2);
    EXPECT_FALSE(t->running()) << c.board;
    EXPECT_EQ(t->HeadGrid(), t->station) << c.board;
    EXPECT_TRUE(t->colliderOn);
    EXPECT_EQ(engine::Notices::Count(TrainOrderEvent::TrainArrivingFlushTrainOrder), 1) << c.board;
    t->TrainAnimationLeaving();
    world_.Advance(c.out1 - 0.1);
    EXPECT_TRUE(t->faceRight) << c.board;
    world_.Advance(0.2);
    EXPECT_FALSE(t->faceRight) << c.board;
    EXPECT_TRUE(t->object().activeSelf());
    world_.Advance(c.out2 - 0.2);
    EXPECT_TRUE(t->object().activeSelf()) << c.board;
    world_.Advance(0.2);
    EXPECT_FALSE(t->object().activeSelf()) << c.board;
    EXPECT_EQ(engine::Notices::Count(TrainOrderEvent::TrainLeavingFlushTrainOrder), 1) << c.board;
    bool done = false;
    TrainCtrllerProxy::PlayTrainEntranceAnimation(c.board, [&done] { done = true; });
    world_.Advance(c.entrance - 0.1);
    EXPECT_FALSE(done) << c.board;
    world_.Advance(0.2);
    EXPECT_TRUE(done) << c.board;
    EXPECT_EQ(t->HeadGrid(), t->station) << c.board;
  }
}

TEST_F(OrdersTown, TrainsAreMapThingsOfTheirOwnWithAFixedDepthAndAClickArea) {
  world_.StepFrames(2);
  auto* station = dynamic_cast<TrainStationCtrller*>(At(8, 2));
  ASSERT_NE(station, nullptr);
  for (auto [board, name] : {std::pair{16020002, "28140101"}, std::pair{16020003, "28140201"}}) {
    TrainCtrller* t = TrainCtrllerProxy::GetTrain(board);
    ASSERT_NE(t, nullptr) << board;
    EXPECT_EQ(t->object().name(), name);
    EXPECT_FALSE(t->object().transform().IsChildOf(&station->object().transform())) << board;
    EXPECT_FALSE(t->UseNewDepth());
    // Its z stays the stop's while it runs.
    const float z = t->z();
    t->TrainAnimationArriving(true);
    world_.Advance(1.0);
    EXPECT_EQ(t->z(), z) << board;
    // Running, the click area does not answer; standing, it opens the station for this train.
    auto* item = t->GetComponent<engine::world::ClickableItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(t->GetComponent<engine::world::PolygonCollider2D>()->enabled());
    world_.Advance(3.0);
    EXPECT_TRUE(t->GetComponent<engine::world::PolygonCollider2D>()->enabled()) << board;
    engine::Notices::Clear();
    item->OnClick.Raise(&t->object());
    EXPECT_EQ(engine::Notices::Count(TrainOrderEvent::OpenTrainStation), 1) << board;
    EXPECT_FALSE(MapCtrller::I->Registered(t));
  }
  // Three carriages and the head: a footprint of five cells along the rails.
  TrainCtrller* t = TrainCtrllerProxy::GetTrain(16020002);
  t->m_XSizeForDepth = 5;
  EXPECT_EQ(t->eGrid(), Grid(t->sGrid().x, t->sGrid().y + 4));
  // The help marker brings its bubble, and takes it away again.
  station->SetHelp(true);
  EXPECT_NE(station->CellNote().find("help asked (bubble)"), std::string::npos) << station->CellNote();
  EXPECT_EQ(MapBubbleTipUIManager::Instance().busy(), 1u);
  station->SetHelp(false);
  EXPECT_EQ(MapBubbleTipUIManager::Instance().busy(), 0u);
  // The station's map takes its trains with it.
  engine::Destroy(&station->object());
  world_.StepFrames(1);
  EXPECT_EQ(TrainCtrllerProxy::GetTrain(16020002), nullptr);
  EXPECT_EQ(TrainCtrllerProxy::GetTrain(16020003), nullptr);
}

TEST_F(OrdersTown, TheBoardWindowsRowsFadeInOneAfterAnother) {
  engine::Object* window = engine::Object::Create("OrderPanel");
  for (int i = 1; i <= 3; ++i)
    engine::Object::Create("AnimaionRoot", engine::Object::Create("children_" + std::to_string(i),
        window->Find("CenterAnchor/LeftScrollView") ? window->Find("CenterAnchor/LeftScrollView")
                                                     : engine::Object::Create("LeftScrollView", engine::Object::Create("CenterAnchor", window))));
  auto* panel = window->AddComponent<OrderPanel>();
  panel->FadeInRows();
  // Bare row roots get a panel of their own, so that the alpha tween shows; row i waits i steps.
  for (int i = 0; i < 3; ++i) {
    engine::Object* root = window->Find("CenterAnchor/LeftScrollView/children_" + std::to_string(i + 1) + "/AnimaionRoot");
    EXPECT_NE(root->GetComponent<engine::ui::Panel>(), nullptr) << i;
    auto* fade = root->GetComponent<engine::ui::TweenAlpha>();
    ASSERT_NE(fade, nullptr) << i;
    EXPECT_EQ(fade->from, 0.0f);
    EXPECT_EQ(fade->to, 1.0f);
    EXPECT_FLOAT_EQ(fade->delay, static_cast<float>(i) * OrderPanel::ItemDisplayGapTime) << i;
    EXPECT_FLOAT_EQ(panel->RowAlpha(i), 0.0f) << i;
  }
  // Opened again, the fade starts over from transparent.
  window->Find("CenterAnchor/LeftScrollView/children_1/AnimaionRoot")->GetComponent<engine::ui::Panel>()->SetAlpha(1);
  panel->FadeInRows();
  EXPECT_FLOAT_EQ(panel->RowAlpha(0), 0.0f);
  engine::Destroy(window);
}

// The board window opened on a board holding two orders: its two order rows show and
// fade in one after the other, the first ItemDisplayGapTime ahead of the second; the empty rows
// stay hidden.
TEST_F(OrdersTown, TheBoardWindowsOrderRowsAreSeenFadingIn) {
  UiComponentRegistry();
  InstallOrdersWindows();
  std::string town = TownText("[1]", {{2, 2, 11, 28030001}});
  town.insert(town.size() - 1, R"(,"orderList":{"1":{"position":1,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0},
      "2":{"position":2,"orderId":1600101,"target":{"0740122010001":5},"cooldown":0}})");
  RegisterOrderProxy();
  MapCtrller::I->ClearAllThings();
  Enter(town);
  ASSERT_NE(dynamic_cast<OrderCtrller*>(At(2, 2)), nullptr);
  // As the board's tap opens it (the handler's road), by the board's id.
  UIModule::Instance().OpenWindow("OrderPanel", {16020001});
  OrderPanel* w = nullptr;
  world_.StepUntil([&w] {
    UIStatePtr st = UIModule::Instance().GetLoadState("OrderPanel");
    if (st && st->UIWindow.get() && st->isOpening()) w = st->UIWindow->object().GetComponent<OrderPanel>();
    return w != nullptr;
  }, 200);
  ASSERT_NE(w, nullptr);
  auto row = [w](int i) { return w->object().Find("CenterAnchor/LeftScrollView/children_" + std::to_string(i + 1)); };
  ASSERT_TRUE(row(0) && row(1));
  EXPECT_TRUE(row(0)->activeInHierarchy());
  EXPECT_TRUE(row(1)->activeInHierarchy());
  if (engine::Object* third = row(2)) {
    EXPECT_FALSE(third->activeInHierarchy()) << "a board of two orders shows two rows";
  }
  // Each step a tenth of a second: the first row is on its way while the second still waits.
  std::vector<std::pair<float, float>> seen;
  for (int i = 0; i < 12; ++i) {
    seen.emplace_back(w->RowAlpha(0), w->RowAlpha(1));
    world_.Advance(0.1);
  }
  EXPECT_LT(seen.front().first, 0.5f) << "the first row starts transparent";
  bool firstAhead = false;
  for (const auto& [a, b] : seen) {
    EXPECT_GE(a, b) << "the second row never leads";
    firstAhead = firstAhead || (a > 0.2f && b < 0.05f);
  }
  EXPECT_TRUE(firstAhead) << "the first row shows while the second has not begun";
  EXPECT_FLOAT_EQ(w->RowAlpha(0), 1.0f);
  EXPECT_FLOAT_EQ(w->RowAlpha(1), 1.0f);
  UIModule::Instance().CloseWindow("OrderPanel");
}

// The station window opened while a train drives in shows that train's loading page only, with
// its carriages; the window then keeps the page until the arrival ends.
TEST_F(OrdersTown, TheStationOpenedWhileTheTrainDrivesInShowsOnePage) {
  UiComponentRegistry();
  InstallOrdersWindows();
  auto t = ReadOrderTrain(Json::parse(R"({"orderType":10,"orderId":512,"arriveTime":99000,"leftTime":200000,
      "cabin":{"1":{"target":{"0740122010001":1}}}})"));
  ASSERT_TRUE(t);
  TrainOrderPtr train = TrainOrderProxy::Instance().ParseOrderInfo(*t);
  ASSERT_TRUE(train);
  train->IsMove = true;
  TrainStationPanel* w = OpenStation(train);
  ASSERT_NE(w, nullptr);
  auto shown = [w](const std::string& page) {
    engine::Object* o = w->object().Find("CenterAnchor/Normal/" + page);
    return o && o->activeInHierarchy();
  };
  EXPECT_TRUE(shown("TrainOrder"));
  for (const char* page : {"Tips", "Preview", "WaitingReward", "TrainRewards"}) EXPECT_FALSE(shown(page)) << page;
  EXPECT_TRUE(shown("TrainOrder/children_1/Open"));
  UIModule::Instance().CloseWindow("TrainStationPanel");
}

// The coming train's goods on its preview page click with the default sound and show their
// item's tip; a slot without goods stays hidden.
TEST_F(OrdersTown, ThePreviewsGoodsClickAndShowTheirTips) {
  UiComponentRegistry();
  InstallOrdersWindows();
  auto t = ReadOrderTrain(Json::parse(R"({"orderType":10,"orderId":512,"arriveTime":100500,"leftTime":200000,
      "cabin":{"1":{"target":{"0740122010001":1}},"2":{"target":{"0740122020001":2}}}})"));
  ASSERT_TRUE(t);
  TrainOrderPtr train = TrainOrderProxy::Instance().ParseOrderInfo(*t);
  ASSERT_TRUE(train);
  ASSERT_EQ(train->trainState(), TrainState::Preview);
  TrainStationPanel* w = OpenStation(train);
  ASSERT_NE(w, nullptr);
  const std::string rewards = "CenterAnchor/Normal/Preview/Rewards/children_";
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    engine::Object* label = w->object().Find(rewards + std::to_string(k) + "/Label");
    ASSERT_TRUE(label && label->activeInHierarchy());
    auto* tip = label->GetComponent<UIItemTooltipListener>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->itemId, (*train->needItems)[static_cast<std::size_t>(k - 1)].itemDefId);
    EXPECT_GT(tip->itemId, 0);
    auto* sound = label->GetComponent<UIPlaySoundX>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->SoundType, Sound::Sound_Button_ClickDefault);
  }
  engine::Object* third = w->object().Find(rewards + "3");
  EXPECT_TRUE(third && !third->activeInHierarchy());
  UIModule::Instance().CloseWindow("TrainStationPanel");
}

TEST_F(OrdersTown, TheTrucksEntranceDriveEndsHome) {
  TrackCtrller* truck = TrackProxy::Instance().truck.get();
  ASSERT_NE(truck, nullptr);
  bool done = false;
  engine::Object* view = truck->PlayEntranceAnimation([&done] { done = true; });
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "anmi_go");
  EXPECT_EQ(truck->animation, "pickup_move_empty");
  // 12 cells up to the corner and 3 home at 3 units a second: about 5.7 s and 1.4 s.
  world_.Advance(6.5);
  EXPECT_FALSE(done);
  world_.Advance(1.0);
  EXPECT_TRUE(done);
  EXPECT_EQ(truck->CurrentGrid(), truck->Road1Grid1);
}

TEST_F(OrdersTown, SpecialBuildingAsksForAnOrderAndFollowsIt) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  EXPECT_EQ(Count("order.flush [7,16020004,101,1,"), 1);
  EXPECT_EQ(tea->OnClicked(), "special building: no order yet");
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":100010})"));
  EXPECT_EQ(tea->SpecialState(), FunctionalBuildingCtrller2::FunctionalBuildingState::Idle);
  ServerTime::Instance().SetServerSecond(100011);
  // One placed outdoor thing is held: the order can be served.
  EXPECT_EQ(tea->SpecialState(), FunctionalBuildingCtrller2::FunctionalBuildingState::OrderRewards);
  auto& proxy = FunctionalBuildingProxy::Instance();
  proxy.m_DicFinishedOrderCount[101] = 5;
  EXPECT_EQ(tea->SpecialState(), FunctionalBuildingCtrller2::FunctionalBuildingState::OrderUpperLimit);
  // At server midnight a new order is asked for; the day's counters start again with its answer.
  const std::int64_t midnight =
      DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(ServerTime::Instance().ServerSecond(), false), false) + 86400;
  ServerTime::Instance().SetServerSecond(midnight + 30);
  world_.StepFrames(1);
  EXPECT_EQ(Count("order.flush [7,16020004,101,1,"), 2);
  EXPECT_EQ(proxy.GetCurrentOrderFinishCount(101), 5);
  EXPECT_GT(tea->m_NextRefreshTimeByDay, midnight + 30);
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600102,"target":{"0740122010001":1},"cooldown":0})"));
  EXPECT_EQ(proxy.GetCurrentOrderFinishCount(101), 0);
  // Friendship points that reach a level show its rewards first.
  proxy.AddFriendshipExp(15000001, 10);
  EXPECT_EQ(tea->SpecialState(), FunctionalBuildingCtrller2::FunctionalBuildingState::FriendlyRewards);
}

TEST_F(OrdersTown, TheOrderWindowShowsTheNpcPictureOfTheFriendshipLevel) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  engine::Object* o = engine::Object::Create("ConstructionOrderUI");
  auto* picture = engine::Object::Create("NpcPicture", engine::Object::Create("Bkgnd", o))->AddComponent<engine::ui::Texture>();
  auto* w = o->AddComponent<ConstructionOrderUI>();
  w->m_Info = tea->m_Info;
  w->m_Ctrl = tea;
  w->Refresh();
  auto progress = tea->m_Info->GetCurrentProgress();
  ASSERT_TRUE(progress.has_value());
  EXPECT_EQ(picture->mainTexture().name, "npc_head_" + std::to_string(progress->currResource));
  engine::Destroy(o);
}

TEST_F(OrdersTown, ALimitResetWithTooFewDiamondsOpensTheStore) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  FunctionalBuildingProxy::Instance().m_DicFinishedOrderCount[101] = 5;
  engine::Object* o = engine::Object::Create("ConstructionOrderUI");
  auto* w = o->AddComponent<ConstructionOrderUI>();
  w->m_Info = tea->m_Info;
  w->m_Ctrl = tea;
  std::vector<int> stores;
  DataHooks::Get().openRecharge = [&stores](int currency) { stores.push_back(currency); };
  MapFeedback::Toasts().clear();
  const std::size_t sent = Sent().size();
  w->ResetLimit();
  DataHooks::Get().openRecharge = nullptr;
  EXPECT_EQ(stores, std::vector<int>{10000001});
  EXPECT_TRUE(MapFeedback::Toasts().empty());
  EXPECT_EQ(Sent().size(), sent);
  engine::Destroy(o);
}

TEST_F(OrdersTown, ARefusedServeRestoresTheOrderAndAFailedCollectIsRetried) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  ASSERT_TRUE(tea->m_Info && tea->m_Info->IsValid);
  engine::Object* o = engine::Object::Create("ConstructionOrderUI");
  auto* w = o->AddComponent<ConstructionOrderUI>();
  w->m_Info = tea->m_Info;
  w->m_Ctrl = tea;
  auto refuse = [](const std::string& api, int code) {
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && (r->failCallBack || r->failCallBack2)) {
        r->RunFail(code, "refused");
        r->failCallBack = nullptr;
        r->failCallBack2 = nullptr;
        r->successCallBack = nullptr;
        return;
      }
    ADD_FAILURE() << "no " << api << " waits";
  };
  w->Deliver();
  EXPECT_FALSE(tea->m_Info->IsValid);
  EXPECT_EQ(Count("order.complete [7,16020004,101,1600101,"), 1);
  refuse("order.complete", 30606);
  EXPECT_TRUE(tea->m_Info->IsValid);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(22010001), 1);
  // A good delivery keeps the next order first; the collect that fails can be tried again.
  w->Deliver();
  Answer("order.complete", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(22010001), 0);
  ASSERT_NE(FunctionalBuildingProxy::Instance().GetUserOrderByOrderType(101), nullptr);
  refuse("order.getReward", -2);
  EXPECT_EQ(Count("order.getReward [7,16020004,101,"), 1);
  EXPECT_TRUE(w->HasPendingCollect());
  // The retry goes out with the same board and slot, and its answer grants the reward.
  w->Collect();
  EXPECT_EQ(Count("order.getReward [7,16020004,101,"), 2);
  Answer("order.getReward", Json::parse(R"({"position":101,"orderId":1600101,"reward":{"0721111000001":30}})"));
  EXPECT_FALSE(w->HasPendingCollect());
  EXPECT_EQ(FunctionalBuildingProxy::Instance().GetCurrentOrderFinishCount(101), 1);
}

// The bubble over a special building shows only while the player is called: an order ready
// (its picture with the tick) or a friendship level to claim (without the tick).
TEST_F(OrdersTown, TheSpecialBuildingsBubbleFollowsItsState) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  EXPECT_EQ(tea->stateTip(), nullptr);  // no order yet: nothing to show
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  world_.StepFrames(1);
  MapBubbleTipUI* tip = tea->stateTip();
  ASSERT_NE(tip, nullptr);
  auto shows = [&](const std::string& sprite, bool tick) {
    ASSERT_TRUE(tip->object().activeSelf());
    ASSERT_EQ(tip->m_ListBubble.size(), 1u);
    engine::Object* bubble = tip->m_ListBubble[0].get();
    EXPECT_EQ(bubble->Find("item_icon")->GetComponent<engine::ui::Sprite>()->spriteName(), sprite);
    ASSERT_NE(bubble->Find("sprite_tick"), nullptr);
    EXPECT_EQ(bubble->Find("sprite_tick")->activeSelf(), tick);
  };
  shows("specialBuilt_icon_bubble_newQuest120", true);
  auto& proxy = FunctionalBuildingProxy::Instance();
  proxy.m_DicFinishedOrderCount[101] = 5;  // the day's limit: nothing to do
  world_.StepFrames(1);
  EXPECT_FALSE(tip->object().activeSelf());
  proxy.AddFriendshipExp(15000001, 10);
  world_.StepFrames(1);
  shows("specialBuilt_icon_intimacy_120x120", false);
  EXPECT_EQ(tea->stateTip(), tip);  // one bubble for the building, reused
}

// A delivery that would give away the last of a flower asks first: no keeps the order unsent,
// yes sends it.
TEST_F(OrdersTown, ADeliveryOfTheLastFlowerAsksFirst) {
  auto* tea = dynamic_cast<FunctionalBuildingCtrller2*>(At(6, 6));
  ASSERT_NE(tea, nullptr);
  world_.StepFrames(2);
  Answer("order.flush", Json::parse(R"({"position":101,"orderId":1600101,"target":{"0740122010001":1},"cooldown":0})"));
  ASSERT_TRUE(tea->m_Info && tea->m_Info->orderInfo);
  ItemProxy::Instance().AddItem(40010001, 1);
  tea->m_Info->orderInfo->require = {EntityData(EntityBehaviourType::Consume, 40010001, 1)};
  engine::Object* o = engine::Object::Create("ConstructionOrderUI");
  auto* w = o->AddComponent<ConstructionOrderUI>();
  w->m_Info = tea->m_Info;
  w->m_Ctrl = tea;
  int asked = 0;
  bool sayYes = false;
  const auto installed = DataHooks::Get().confirmLastFlower;
  DataHooks::Get().confirmLastFlower = [&](const std::vector<int>& ids, std::function<void()> yes, std::function<void()> no) {
    ++asked;
    EXPECT_EQ(ids, std::vector<int>{40010001});
    if (sayYes) yes();
    else no();
  };
  w->Deliver();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Count("order.complete"), 0);
  EXPECT_TRUE(tea->m_Info->IsValid);
  sayYes = true;
  w->Deliver();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Count("order.complete"), 1);
  DataHooks::Get().confirmLastFlower = installed;
  engine::Destroy(o);
}

}  // namespace
}  // namespace orders_test
