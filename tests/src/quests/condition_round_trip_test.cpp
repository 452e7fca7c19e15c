// Mission progress from the player's own actions to a claimable mission, against the reference
// server on loopback with the shipped content: the client enters the shipped town through its
// own "game.init"; the farm's and workshops' actions, a stand's sale, a trip's mission, the goods
// train's loading, the tea house guest's order, the land unlock and the friends window with the
// social login (their windows tapped as a finger would), an order delivery, free land opening by
// itself, a visit and the return home send their requests and report their condition
// types; the server counts them, and the tracker's refetch (after the reported delay, not before)
// turns the waiting achievement claimable. The content copy adds one achievement per type that
// the next action of that type meets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/component_registry.h"
#include "engine/core/files.h"
#include "engine/core/temp_dir.h"
#include "engine/core/time.h"
#include "engine/ui/register.h"
#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/store/missions.h"
#include "server/store/store.h"
#include "src/buildings/construction_manager.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/row_registry.h"
#include "src/core/server_time.h"
#include "src/farm/farm_actions.h"
#include "src/farm/farm_setup.h"
#include "src/map/block_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/map/map_geometry.h"
#include "engine/world/camera_focus.h"
#include "src/ui/fx/fx_registry.h"
#include "src/quests/mission_tip_ui.h"
#include "src/quests/quests_ctrllers.h"
#include "src/map/map_setup.h"
#include "src/orders/board/order_proxy.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/production_ctrllers.h"
#include "src/production/production_handlers.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/shop/shop_setup.h"
#include "engine/core/device.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/testing.h"
#include "src/orders/order_handler.h"
#include "src/orders/orders_map.h"
#include "src/orders/orders_windows.h"
#include "src/orders/special/functional_building_proxy.h"
#include "src/orders/special/special_windows.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train_order_handler.h"
#include "src/data/item_proxy.h"
#include "src/platform/game_init_req.h"
#include "src/platform/visit_init_req.h"
#include "src/data/data_manager.h"
#include "src/quests/achievement_handler.h"
#include "src/quests/achievement_proxy.h"
#include "src/quests/mission_info.h"
#include "src/quests/quests_setup.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/sdk/sdk_acks.h"
#include "src/social/friend_proxy.h"
#include "src/social/social_setup.h"
#include "engine/sdk/sdk_host.h"
#include "server/store/players.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/core/pipeline_fixture.h"
#include "tests/support/checkout_templates.h"

namespace quests_round_trip {

namespace fs = std::filesystem;
using server::wire::Json;

constexpr std::int64_t kStart = 1'700'000'000;
constexpr int kDaisy = 40010001, kAppleTree = 26010001, kPlank = 31010001, kPosy = 32010001;
const Grid kBed{36, 39}, kTree{40, 42}, kFreeCell{42, 38}, kCarpentry{41, 31}, kWorkbench{34, 30}, kStand{40, 67},
    kTravelCentre{48, 31}, kStation{55, 39}, kTeaHouse{48, 42}, kNextBlock{37, 53}, kHall{52, 31};
constexpr int kNextBlockId = 5;

// The types the farm, the workshops, a stand, a trip, the train, the tea house, an order delivery,
// a visit or an entry report, each with an achievement of its own.
constexpr int kTypes[] = {101,  201,  301,  401,  501,  601,  701,  801,  901,  1001, 1300, 1400,
                          1500, 1700, 1801, 1900, 2001, 2101, 2211, 2215, 2300, 2400, 2500, 2600};
int AchievementFor(int type) { return 96000000 + type; }
// Every entry counts 2400, the fixture's own included: its achievement needs a second one.
int CountFor(int type) { return type == 2400 ? 2 : 1; }

// The shipped content with those achievements added (made once).
const std::string& ContentCopy() {
  static engine::testing::TempDir dir("bm-mission-content");
  static const std::string root = [] {
    const fs::path from = server::DefaultContentFolder(), to = dir.path();
    for (const char* sub : {"tables", "server", "settings"})
      fs::copy(from / sub, to / sub, fs::copy_options::recursive);
    auto read = [&](const char* table) {
      return Json::parse(std::ifstream(to / "tables" / (std::string(table) + ".json")));
    };
    Json tasks = read("Bm_taskConfig"), conditions = read("Bm_task_conditionConfig");
    const Json taskShape = tasks.back(), conditionShape = conditions.back();
    for (int type : kTypes) {
      Json c = conditionShape;
      c["conditionId"] = AchievementFor(type);
      c["content"] = std::to_string(type) + "00000000";
      c["count"] = CountFor(type);
      conditions.push_back(c);
      Json t = taskShape;
      t["taskId"] = AchievementFor(type);
      t["taskType"] = 98;
      t["preTask"] = -1;
      t["nextTasks"] = Json::array();
      t["conditionIds"] = Json::array({AchievementFor(type)});
      tasks.push_back(t);
    }
    std::ofstream(to / "tables" / "Bm_taskConfig.json") << tasks.dump();
    std::ofstream(to / "tables" / "Bm_task_conditionConfig.json") << conditions.dump();
    return to.string();
  }();
  return root;
}

// That content with the fifth land unlock free: the next block opens by itself (made once).
const std::string& FreeLandCopy() {
  static engine::testing::TempDir dir("bm-mission-free-land");
  static const std::string root = [] {
    const fs::path to = dir.path();
    fs::copy(ContentCopy(), to, fs::copy_options::recursive);
    const fs::path costs = to / "tables" / "Bm_ground_block_costConfig.json";
    Json rows = Json::parse(std::ifstream(costs));
    for (Json& row : rows)
      if (row["indexId"] == 5)
        for (int k = 1; k <= 5; ++k) {
          row["unlockItemId_" + std::to_string(k)] = "-1";
          row["unlockItemQuantity_" + std::to_string(k)] = 0;
        }
    std::ofstream(costs) << rows.dump();
    return to.string();
  }();
  return root;
}

class ConditionRoundTrip : public PipelineTest {
 protected:
  // The things' templates come from the checkout.
  test_support::CheckoutTemplates templates_;
  explicit ConditionRoundTrip(const std::string& content = ContentCopy())
      : PipelineTest({.developerMode = true, .gmt = kStart, .gameContent = server::GameContent::Load(content)}),
        content_(content) {}

  void SetUp() override {
    // The client reads the same tables, packed as the content build packs them.
    engine::assets::BundleWriter tables;
    for (const auto& file : fs::directory_iterator(fs::path(content_) / "tables")) {
      const auto* row = Bellmeadow::Config::FindRowClass(file.path().stem().string());
      ASSERT_TRUE(row) << file.path();
      std::string error;
      auto bytes = row->fromJson(Json::parse(std::ifstream(file.path())), &error);
      ASSERT_TRUE(bytes) << file.path() << ": " << error;
      tables.Add(row->fullName + ".bytes", std::move(*bytes));
    }
    ASSERT_TRUE(tables.WriteTo(roots_.data() + "/tables.ab"));
    auto loaded = Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(roots_.data() + "/tables.ab");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    auto typeDefine = engine::Files::ReadFile(content_ + "/settings/TypeDefine.txt");
    ASSERT_TRUE(typeDefine);
    engine::assets::BundleWriter settings;
    settings.Add("TypeDefine.txt", *typeDefine);
    ASSERT_TRUE(settings.WriteTo(roots_.install() + "/BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab"));
    engine::Files::SetInstallFolder(roots_.install());

    // The windows are tapped as a finger would: a UI root with its camera.
    engine::Screen::SetResolution(1136, 640, true);
    engine::Object* ui = engine::Object::Create("UI Root");
    ui->SetTag("GuiRoot");
    ui->SetLayer(5);
    ui->AddComponent<engine::ui::Root>()->manualHeight = 640;
    ui->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", ui)->AddComponent<engine::ui::Camera>();
    auto& registry = engine::assets::ComponentRegistry::Global();
    if (!registry.Find("Label")) engine::ui::RegisterComponents(registry);
    // The town's things carry world sprites and animators too (the achievement hall's pulsing
    // reward bubble), as in the game.
    (void)FxComponentRegistry();
    InstallTownMap();
    InstallFarm();
    RegisterOrderProxy();
    RegisterTrainOrderProxy();
    InstallOrdersMap();
    InstallOrdersWindows();
    RegisterFunctionalBuildingProxy();
    InstallSpecialWindows();
    InstallProduction();
    InstallFlowerShop();
    InstallQuests();
    InstallSocial();
    ServerTime::Instance().SetServerSecond(kStart);

    std::string entry = Json::array({Json::array({"game.login", {"counter", "dev", "1001", 7}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    AppData::USER_ID = userId_;
    host_.token = login["TOKEN"].get<std::string>();
    RequestQueueManager::AllowSendManually = true;
    // A neighbour with a town to visit.
    entry = Json::array({Json::array({"game.login", {"neighbour", "dev", "1001", 7}})}).dump();
    Json other = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(other["code"], 0) << other.dump();
    neighbour_ = other["USER_ID"].get<int>();
    const std::string init = Json::array({Json::array({"game.init", Json::array({neighbour_})})}).dump();
    Json town = server::test::Post(server(), server::test::Package({init}, other["TOKEN"].get<std::string>(), 0));
    ASSERT_EQ(town["msg"][0]["code"], 0) << town.dump();
    // Visits go out and come home through the client's own requests.
    auto& h = DataManager::hooks();
    h.sendVisitInit = [](int otherUserId, int trigger, std::function<void(std::optional<GameInitAck>)> ok,
                         std::function<void(int)> fail) {
      SendVisitInit(AppData::USER_ID, otherUserId, trigger, std::move(ok), std::move(fail));
    };
    h.sendGameInit = [](std::function<void()> ok, std::function<void(int, std::string)> fail) {
      std::make_shared<GameInitReq>(AppData::USER_ID)
          ->Do([ok](const std::any&) { ok(); }, [fail](int code, const std::string& msg) { fail(code, msg); });
    };
    // Both accounts are bound to the social network (as its login binds them), and the player is
    // logged in with it: the neighbour is a social friend.
    for (auto [user, fbId] : {std::pair{userId_, "fb-counter"}, std::pair{neighbour_, "fb-neighbour"}}) {
      auto tx = server().store().Begin();
      auto player = server::store::LoadPlayer(tx, user);
      ASSERT_TRUE(player);
      player->fbId = fbId;
      server::store::SavePlayer(tx, *player);
      tx.Commit();
    }
    engine::sdk::Behaviour::Set(Json{{"facebook",
                                      {{"initialized", true},
                                       {"logged_in", true},
                                       {"user_id", "fb-counter"},
                                       {"friends", Json::array({{{"id", "fb-neighbour"}, {"name", "Neighbour"}}})}}}});
    SDKLoginAck account;
    account.fb_id = "fb-counter";
    RIDIRHelp::Instance().sdkLoginRet = account;
    RIDIRHelp::SetAccountType(int(SDKAccountType::Facebook));
    ASSERT_NO_FATAL_FAILURE(Enter());
  }

  void TearDown() override {
    DataManager::hooks().sendVisitInit = nullptr;
    DataManager::hooks().sendGameInit = nullptr;
    // The handlers are members and go before the world; the town's teardown still broadcasts
    // (the truck's reward), so the bus lets go of them first.
    Messenger::Cleanup();
  }

  // The client's own entry: "game.init" mapped into the session, and the map built. A new entry
  // over a standing town first tears it down, as the client's return to login does, so no map
  // thing outlives the records the new payload replaces; a town still being built (the return
  // from a visit builds over several frames) is torn down as well.
  void Enter() {
    if (MapCtrller::I)
      if (auto& tearDown = DataManager::hooks().tearDownTown) tearDown();
    ConstructionManager::Instance().Clear();
    std::make_shared<GameInitReq>(userId_)->Do([](const std::any&) {}, [](int code, const std::string& msg) {
      ADD_FAILURE() << "game.init " << code << " " << msg;
    });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(world_.StepUntil([] { return MapCtrller::I && MapCtrller::I->bInitedData; }, 400));
  }

  // The server's count of the type's achievement (-1 without a record).
  std::int64_t Counted(int type) {
    auto tx = server().store().Begin();
    auto record = server::store::FindMission(tx, userId_, AchievementFor(type));
    if (!record) return -1;
    return Json::parse(record->progress).value(std::to_string(AchievementFor(type)), std::int64_t{0});
  }
  MissionInfo::MissionState StateOf(int type) {
    AchievementInfo* info = AchievementProxy::Instance().GetAchievementInfo(AchievementFor(type));
    return info ? info->State : MissionInfo::MissionState::CouldRequest;
  }
  void Clock(std::int64_t second) {
    server().clock().Set(second);
    ServerTime::Instance().SetServerSecond(second);
  }

  // The first starting order whose goods the player holds; null when none.
  NormalOrderPtr DeliverableOrder() {
    for (const auto& [id, board] : OrderProxy::Instance().mBoardDic)
      for (const NormalOrderPtr& order : board->orders) {
        bool held = order && !order->needMaterialEntitys.empty();
        for (const EntityData& need : held ? order->needMaterialEntitys : std::vector<EntityData>{})
          held = held && ItemProxy::Instance().GetItemCount(need.itemDefId) >= need.count();
        if (held) return order;
      }
    return nullptr;
  }

  // A tap on a workshop: its window opens, or its finished product is collected.
  static std::string Tap(const Grid& at) {
    ThingOnMap* e = MapCtrller::I->ThingAt(at.x, at.y);
    if (!e || !e->ctrl) return "nothing to tap";
    e->ctrl->OnClicked();
    return "";
  }
  // A tap that opens the workshop's window, then the recipe dropped on a slot (or made).
  static std::string Make(const Grid& at, int recipe) {
    if (std::string why = Tap(at); !why.empty()) return why;
    auto* shop = dynamic_cast<BuildingWorkmenCtrller*>(MapCtrller::I->ThingAt(at.x, at.y)->ctrl);
    BuildingProduce* produce = shop && shop->workmenInfo() ? shop->workmenInfo()->ProduceById(recipe) : nullptr;
    if (!produce) return "no recipe " + std::to_string(recipe);
    Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {produce});
    return "";
  }

  config_test::TempRoots roots_;
  AchievementHandler handler_;
  BuildingWorkmenHandler workmen_;
  OrderHandler orders_;
  std::unique_ptr<TrainOrderHandler> trains_ = std::make_unique<TrainOrderHandler>();
  const std::string content_;
  int userId_ = 0, neighbour_ = 0;
  float reportedAt_ = -1;
};

TEST_F(ConditionRoundTrip, EachActionIsCountedByTheServerAndRefetchedAfterItsDelay) {
  using State = MissionInfo::MissionState;
  for (int type : kTypes) {
    ASSERT_EQ(Counted(type), CountFor(type) - 1) << type;
    ASSERT_EQ(StateOf(type), State::Processing) << type;
  }
  struct Row {
    const char* action;
    std::function<std::string()> run;
    std::vector<int> types;  // each met by this action
    float delay;             // the delay of the action's last report: the refetch comes no sooner
  };
  const Row rows[] = {
      {"sow a daisy on the bed", [] { return Farm::DropSeed(kDaisy, kBed); }, {101}, 2},
      {"cut the ripe daisies",
       [this] {
         Clock(kStart + 60);
         return Farm::ScissorsAt(kBed);
       },
       {201, 2215}, 2},
      {"pick the apples",
       [this] {
         Clock(kStart + 120);
         return Farm::ScissorsAt(kTree);
       },
       {401}, 2},
      {"make a plank from two logs", [] { return Make(kCarpentry, kPlank); }, {501}, 2},
      {"make a rose posy", [] { return Make(kWorkbench, kPosy); }, {701}, 2},
      {"collect the plank",
       [this] {
         Clock(kStart + 200);
         world_.StepFrames(2);
         return Tap(kCarpentry);
       },
       {601}, 2},
      {"collect the posy", [] { return Tap(kWorkbench); }, {801}, 2},
      {"put a daisy on the stand for sale",
       [this] {
         if (std::string why = Tap(kStand); !why.empty()) return why;
         world_.StepFrames(2);
         for (const char* button : {"Goods/Item_40010001", "SellBtn"})
           if (std::string why = engine::ui::testing::Tap(std::string("UI Root/FlowerStandSellUI/Bkgnd/") + button);
               !why.empty())
             return why;
         return std::string();
       },
       {901}, 2},
      {"collect the takings",
       [this] {
         Clock(kStart + 300);
         world_.StepFrames(2);
         return Tap(kStand);
       },
       {1001, 2211}, 2},
      {"start the first trip and finish its mission, its condition skipped for diamonds",
       [this] {
         if (std::string why = Tap(kTravelCentre); !why.empty()) return why;
         for (const char* button :
              {"StoryPanel/CenterAnchor/List/Scroll/Grid/1001", "StoryPanel/StoryInfoUI/Card/GoBtn",
               "StoryDetailPanel/CenterAnchor/Path/Stop0", "StoryMissionPanel/CenterAnchor/Conditions/Cond0/BuyBtn",
               "StoryMissionPanel/CenterAnchor/FinishBtn"}) {
           world_.StepFrames(2);
           if (std::string why = engine::ui::testing::Tap(std::string("UI Root/") + button); !why.empty()) return why;
           if (!RunUntilIdle()) return std::string("no answer after ") + button;
         }
         world_.StepFrames(2);
         UIModule::Instance().CloseWindow("StoryDetailPanel");
         UIModule::Instance().CloseWindow("StoryPanel");
         return std::string();
       },
       {1900, 2600}, 2},  // the mission's reward climbs to level 2
      {"load the goods train's carriages",
       [this] {
         // The train has arrived by now: the clock passed its arrival.
         if (std::string why = Tap(kStation); !why.empty()) return why;
         world_.Advance(3);
         const std::string window = "UI Root/TrainStationPanel/CenterAnchor/";
         for (int carriage = 1; carriage <= 3; ++carriage) {
           const std::string open = window + "Normal/TrainOrder/children_" + std::to_string(carriage) + "/Open/Sprite";
           for (const std::string& button : {open, window + "CarbinTip/right/FillButton"})
             if (std::string why = engine::ui::testing::Tap(button); !why.empty())
               return button + ": " + why + " / " + UIModule::Instance().DescribeOpenWindows();
           if (!RunUntilIdle()) return std::string("no answer to a load");
           world_.StepFrames(2);
         }
         return std::string();
       },
       {1400}, 2},
      {"serve the tea house's guest",
       [this] {
         if (std::string why = Tap(kTeaHouse); !why.empty()) return why;
         world_.StepFrames(2);
         const std::string deliver = "UI Root/ConstructionOrderUI/Bkgnd/Order/DeliverBtn";
         if (std::string why = engine::ui::testing::Tap(deliver); !why.empty())
           return why + " / " + UIModule::Instance().DescribeOpenWindows();
         return std::string();
       },
       {1500}, 2},
      {"deliver a starting order",
       [this] {
         NormalOrderPtr order = DeliverableOrder();
         if (!order) return std::string("no order the player can fill");
         orders_.FinishOrder(order);
         return std::string();
       },
       {1300}, 2},
      {"plant a bought apple tree",
       [] { return Farm::DropFarmThing(kAppleTree, kFreeCell); },
       {301, 1801, 2001, 2101},
       2},
      // The friends window stores the social friends first: the neighbour plays.
      {"open the friends window, logged in with the social network",
       [this] {
         UIModule::Instance().GetWindow("FriendSysUI").SetPanelMode(PanelMode::PopUp, true, true).Open();
         // Stored (and reported) with the game server's answer; the window's lists follow it.
         if (!world_.StepUntil([] { return !FriendProxy::Instance().FBFriendDetailDataDict.empty(); }, 600))
           return std::string("the social friends were not stored");
         reportedAt_ = engine::Time::time();
         UIModule::Instance().CloseWindow("FriendSysUI");
         return std::string();
       },
       {2500}, 2},
      // The next land block wants two stakes the starting stock lacks: the unlock window buys
      // them for diamonds, as a player does, and its button unlocks the block.
      {"buy the missing stakes and unlock the next land block",
       [this] {
         MapCtrller::I->ClickBlock(kNextBlock);
         world_.StepFrames(2);
         for (const char* button : {"Item1/BuyBtn", "UnlockBtn"}) {
           const std::string path = std::string("UI Root/LevelUnlockUI/Bkgnd/") + button;
           if (std::string why = engine::ui::testing::Tap(path); !why.empty())
             return path + ": " + why + " / " + UIModule::Instance().DescribeOpenWindows();
           if (!RunUntilIdle()) return std::string("no answer after ") + button;
           world_.StepFrames(2);
         }
         return std::string();
       },
       {2300}, 2},
      // The visit is counted by the server (reports are ignored while visiting); the return home
      // is an entry, whose own answer carries both counts: the missions are claimable as built.
      {"visit the neighbour and come home",
       [this] {
         DataManager::Instance()->EnterVisit(neighbour_, 1);
         if (!RunUntilIdle() || !world_.StepUntil([] { return DataManager::Mode() == GameMode::Other; }, 400))
           return std::string("the visit did not begin");
         DataManager::Instance()->ExitVisit();
         if (!RunUntilIdle() || !world_.StepUntil([] { return DataManager::Available(); }, 400))
           return std::string("the return home did not end");
         return std::string();
       },
       {1700, 2400}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    // The delay runs from the report: the action's start when the action reports, else the
    // moment its row noted (the report comes with a later answer). Not from the end of the
    // answers: on a loaded machine they take longer than the delay in the client's time.
    const float started = engine::Time::time();
    ASSERT_EQ(row.run(), "");
    ASSERT_TRUE(RunUntilIdle());
    const float acted = reportedAt_ >= 0 ? reportedAt_ : started;
    reportedAt_ = -1;
    for (int type : row.types) {
      EXPECT_EQ(Counted(type), CountFor(type)) << type;
      if (row.delay > 0) {
        EXPECT_EQ(StateOf(type), State::Processing) << type;
      }
    }
    ASSERT_TRUE(world_.StepUntil(
        [&] {
          for (int type : row.types)
            if (StateOf(type) != State::CouldSubmit) return false;
          return true;
        },
        int(row.delay * 30) + 300))
        << "not claimable";
    EXPECT_GE(engine::Time::time() - acted, row.delay - 0.05f);
  }
  // The unlocked block is the server's: it stays open after a new entry.
  ASSERT_NO_FATAL_FAILURE(Enter());
  const BlockInfo* block = BlockProxy::Instance().GetBlockById(kNextBlockId);
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->bUnlock);
  EXPECT_EQ(StateOf(2300), State::CouldSubmit);
}

// Free land the player may open opens by itself when the town is built: its unlock is counted
// like the player's and the land mission turns claimable.
class FreeLandRoundTrip : public ConditionRoundTrip {
 protected:
  FreeLandRoundTrip() : ConditionRoundTrip(FreeLandCopy()) {}
};

TEST_F(FreeLandRoundTrip, FreeLandOpensByItselfAndIsCounted) {
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Counted(2300), 1);
  const BlockInfo* block = BlockProxy::Instance().GetBlockById(kNextBlockId);
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->bUnlock);
  EXPECT_TRUE(world_.StepUntil([this] { return StateOf(2300) == MissionInfo::MissionState::CouldSubmit; }, 300));
  // The server keeps it: the next entry finds it open.
  ASSERT_NO_FATAL_FAILURE(Enter());
  EXPECT_TRUE(BlockProxy::Instance().GetBlockById(kNextBlockId)->bUnlock);
}

// A tap on the travel centre or the achievement hall brings the building into view and opens
// its window.
TEST_F(ConditionRoundTrip, ABuildingsTapBringsItIntoView) {
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_TRUE(focus);
  const std::pair<Grid, const char*> cases[] = {{kTravelCentre, "StoryPanel"}, {kHall, "AchievementPanel"}};
  for (const auto& [cell, window] : cases) {
    SCOPED_TRACE(window);
    // The camera looks at the flower stand, far from both buildings.
    const engine::Vec2 away = MapMath::Grid2WorldPosition(kStand);
    focus->SetPosition({away.x, away.y, focus->transform().position().z});
    world_.StepFrames(2);
    const engine::Vec3 before = focus->transform().position();
    ASSERT_EQ(Tap(cell), "");
    world_.StepFrames(30);
    EXPECT_TRUE(UIModule::Instance().IsOpen(window));
    const engine::Vec3 at = MapCtrller::I->ThingAt(cell.x, cell.y)->Trans->transform().position();
    const engine::Vec3 camera = focus->transform().position();
    EXPECT_LT(std::hypot(camera.x - at.x, camera.y - at.y), std::hypot(before.x - at.x, before.y - at.y) - 1.0f)
        << "camera " << camera.x << "," << camera.y << " before " << before.x << "," << before.y;
    UIModule::Instance().CloseWindow(window);
    world_.StepFrames(2);
  }
}

// The achievement tip's tap: the camera glides to the hall (its end cell, found on the map) and
// the achievement window opens.
TEST_F(ConditionRoundTrip, TheAchievementTipsTapTakesTheCameraToTheHall) {
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_TRUE(focus);
  focus->SetPosition({0, 0, focus->transform().position().z});
  MissionTipUI* tip = AchievementTipUI::Instance();
  ASSERT_TRUE(tip);
  static_cast<AchievementTipUI*>(tip)->OnGoToAchievement();
  world_.StepFrames(30);
  ThingOnMap* hall = MapCtrller::I->ThingAt(kHall.x, kHall.y);
  ASSERT_TRUE(hall);
  const engine::Vec2 end = MapMath::Grid2WorldPosition(hall->End);
  EXPECT_EQ(AchievementTipUI::achvPos().x, end.x);
  EXPECT_EQ(AchievementTipUI::achvPos().y, end.y);
  const engine::Vec3 target = focus->RectifyTargetPos({end.x, end.y, 0});
  EXPECT_NEAR(focus->transform().position().x, target.x, 0.01);
  EXPECT_NEAR(focus->transform().position().y, target.y, 0.01);
  EXPECT_TRUE(UIModule::Instance().IsOpen("AchievementPanel"));
}

// The hall's reward bubble pulses only while the hall is on screen: the camera on the flower
// stand leaves the hall out of view, the camera on the hall brings it in.
TEST_F(ConditionRoundTrip, TheHallsBubblePulsesOnlyWhileTheHallIsOnScreen) {
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_TRUE(focus);
  ThingOnMap* hall = MapCtrller::I->ThingAt(kHall.x, kHall.y);
  ASSERT_TRUE(hall);
  auto* ctrller = hall->Trans->GetComponent<AchievementCtrller>();
  ASSERT_TRUE(ctrller);
  const auto lookAt = [&](Grid cell) {
    const engine::Vec2 p = MapMath::Grid2WorldPosition(cell);
    focus->SetPosition({p.x, p.y, focus->transform().position().z});
    world_.StepFrames(2);
  };
  const std::pair<Grid, bool> steps[] = {{kStand, false}, {kHall, true}, {kStand, false}, {kHall, true}};
  for (const auto& [cell, seen] : steps) {
    lookAt(cell);
    EXPECT_EQ(ctrller->bubblePulse.visible(), seen) << cell.x << "," << cell.y;
    EXPECT_EQ(ctrller->bubblePulse.pulsing(), seen) << cell.x << "," << cell.y;
  }
}

}  // namespace quests_round_trip
