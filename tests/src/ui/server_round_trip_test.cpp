// Widgets whose data seams send real requests through the client's pipeline to the reference
// server on loopback: the price button's quick purchase of missing items through the program's
// own widget data, and the go tip's click log, checked against what the server answered and stored.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bellmeadow/seams.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/store.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_guide_goConfig.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/btn_request.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/widget_data.h"
#include "tests/server/server_client.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/core/pipeline_fixture.h"

namespace uitest {
namespace {

using namespace Bellmeadow::Config;
using server::wire::Json;

// Shipped items with a quick-buy price: rose 1.5, tulip 2.0, rose seed 0.5 diamonds a unit.
constexpr int kRose = 100101, kTulip = 100102, kRoseSeed = 200101;

// The overlay's button looks, as the game's host gives them to button requests.
class GreyingHost : public RecordingHost {
 public:
  // These two give button requests the same visible change as in the game, which IsGrey then reads
  // from the sprite and the collider.
  void SetGray(engine::Object& button) override { GameObjectExtends::SetGray(&button); }
  void SetNormal(engine::Object& button) override { GameObjectExtends::SetNormal(&button); }
};

// The tip's log goes to the server as "statistics.saveLog"; nothing is on the map.
class ServerTipData : public TipItemData {
 public:
  int userId = 0;
  std::vector<int> links;
  int successes = 0, failures = 0;

  // Records the link without following it, so the test can check which one the tip chose.
  void GoGoGo(int linkId, bool, bool) override { links.push_back(linkId); }
  // The parameters are nested: the user and act stand outside, and tid, item and value form an
  // inner array. The callbacks hold this object's address, so it has to live until the answer has
  // arrived; the test therefore runs the pipeline until idle before its local data goes out of
  // scope.
  void SaveLog(const std::string& act, const std::string& tid, const std::string& item, const std::string& value) override {
    auto r = std::make_shared<Request>("statistics.saveLog", Json::array({userId, act, Json::array({tid, item, value})}));
    r->Do([this](const std::any&) { ++successes; }, [this](int, const std::string&) { ++failures; });
  }
};

std::shared_ptr<const server::GameContent> ShippedContent() {
  // Loaded at the first call and then shared by all tests of the process, so the server and the
  // price table built in ProgramSeamTest read the same content.
  static auto content = server::GameContent::Load(server::DefaultContentFolder());
  return content;
}

class WidgetServerTest : public PipelineTest {
 protected:
  // The server starts with the shipped content, because the quick purchases need its item prices,
  // and in developer mode for the login made in SetUp.
  WidgetServerTest() : PipelineTest({.developerMode = true, .gameContent = ShippedContent()}) {}

  void SetUp() override {
    engine::Screen::SetResolution(1136, 640, true);
    UiComponentRegistry();
    rootObject = engine::Object::Create("UI Root");
    rootObject->SetTag("GuiRoot");
    rootObject->SetLayer(5);
    auto* root = rootObject->AddComponent<engine::ui::Root>();
    root->manualHeight = 640;
    // Called by hand so that the scale already fits the 640 units of height before widgets are
    // placed and tapped.
    root->UpdateScale();
    rootObject->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();

    // The developer login gives the session the pipeline sends with.
    std::string entry = Json::array({Json::array({"game.login", {"alice", "dev", "1001", 7}})}).dump();
    // Posted straight to the server and not through the pipeline, since the pipeline needs the
    // token that only this answer brings.
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId = login["USER_ID"].get<int>();
    // The greying host takes over the fixture's address and adds the session token. It must have
    // both before it is installed, because later requests are sent with them.
    greying.url = host_.url;
    greying.token = login["TOKEN"].get<std::string>();
    ServerLink::SetHost(&greying);
    RequestQueueManager::AllowSendManually = true;
    // The town must exist before its items can be bought.
    Outcome init;
    // The answer lands in init while the pipeline runs, so init is read only after RunUntilIdle.
    // The check on successes tells a refused request from one that was answered well.
    Queue("game.init", Json::array({userId}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
  }
  void TearDown() override {
    // These seams are static and may still point to data of the finished test, so they are cleared
    // before the next test starts. The link goes back to the base fixture's own host, as greying
    // is destroyed with this fixture.
    WidgetData::Set(nullptr);
    TipItemData::Set(nullptr);
    ServerLink::SetHost(&host_);
  }

  engine::Object* Child(engine::Object* parent, const char* name) {
    engine::Object* o = engine::Object::Create(name, parent);
    // A new object does not get the root's layer from this code by itself, so it is set to the
    // same 5 for each child.
    o->SetLayer(5);
    return o;
  }
  // The server's own record of the player.
  std::int64_t StoredDiamonds() {
    auto tx = server().store().Begin();
    // Reads the database and not the client's mirror, so a comparison with Diamonds() tells
    // whether both sides agree. The player must exist, since the result is dereferenced unchecked;
    // the "game.init" in SetUp comes before any use.
    return server::store::LoadPlayer(tx, userId)->money;
  }
  std::int64_t StoredCount(int id) {
    auto tx = server().store().Begin();
    auto item = server::store::FindItem(tx, userId, id);
    // An item the player has no row for counts as 0.
    return item ? item->count : 0;
  }
  // Collects the parameters of each quick purchase since the start of the test, in sending order.
  // One package may carry several requests, so both levels are walked. The list is not reset
  // between purchases: two taps with two items each give 4 entries.
  std::vector<Json> QuickBuysSent() {
    std::vector<Json> out;
    for (auto& p : log_.packages())
      for (auto& r : p.requests)
        if (r.api == "item.quickBuy") out.push_back(r.params);
    return out;
  }

  GreyingHost greying;
  engine::Object* rootObject = nullptr;
  int userId = 0;
};

bool IsGrey(engine::Object* button) {
  // Both signs are required: red at exactly 0 and a disabled collider. A button that merely looks
  // grey but can still be tapped does not count, and the object needs both components.
  return button->GetComponent<engine::ui::Sprite>()->color().r == 0.0f &&
         !button->GetComponent<engine::ui::BoxCollider>()->enabled();
}

// The program's widget data over the client's mirror of the town, filled from "game.init".
class ProgramSeamTest : public WidgetServerTest {
 protected:
  void SetUp() override {
    WidgetServerTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with no session.
    if (HasFatalFailure()) return;
    // The client's item table carries the prices the server's content has.
    std::vector<Module_item_defConfig> defs;
    for (int id : {kRose, kTulip, kRoseSeed, 10000001, 11000001}) {
      Module_item_defConfig d;
      d.itemDefId = id;
      d.resourceId = "r" + std::to_string(id);
      // An id the server's content does not know keeps the default cost instead of failing here.
      if (const server::ItemDef* def = ShippedContent()->Item(id)) d.quickBuyCost = def->quickBuyCost;
      defs.push_back(d);
    }
    std::vector<Module_profile_levelConfig> levels = {{1, 0}, {2, 10}, {3, 30}};
    std::vector<Bm_game_system_unlockConfig> unlocks = {{17000014, 0}};
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(unlocks);
    ASSERT_TRUE(engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes()));
    auto loaded = ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // Type definitions are taken from the source tree and packed as a bundle at the path in the
    // temporary install folder, before the client's data is set up below.
    auto typeDefine = engine::Files::ReadFile(std::string(BM_SOURCE_DIR) + "/content/settings/TypeDefine.txt");
    ASSERT_TRUE(typeDefine);
    engine::assets::BundleWriter settings;
    settings.Add("TypeDefine.txt", *typeDefine);
    ASSERT_TRUE(settings.WriteTo(roots.install() + "/BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab"));

    Outcome init;
    // Asked a second time on purpose: the base SetUp used "game.init" to create the town, while
    // this answer fills the client's mirror once the tables are loaded.
    Queue("game.init", Json::array({userId}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
    GameInitAck ack;
    auto mapped = MapGameInitAck(init.ack, ack);
    ASSERT_TRUE(mapped) << mapped.error;
    // The mirror has to be filled before the widget data is installed and the button is made,
    // since the button's prices and purchases work on both.
    DataManager::Instance()->Init(ack);
    WidgetData::Set(&data);

    button = MakeButton();
    // Both callbacks write to one list, so a test sees which of them ran, how often and in what
    // order.
    button->successCallBack = [this](engine::Object*) { results.push_back("ok"); };
    button->failCallBack = [this](engine::Object*) { results.push_back("fail"); };
  }

  CustomButton* MakeButton() {
    go = Child(rootObject, "Buy");
    // Inactive until the icon, the count label and the button component are in place, so that
    // CustomButton starts with a complete object. The method also sets go, which the tests use to
    // read the look.
    go->SetActive(false);
    go->AddComponent<engine::ui::Sprite>()->SetDimensions(100, 50);
    go->AddComponent<engine::ui::BoxCollider>()->size = {100, 50, 0};
    go->AddComponent<engine::ui::EventListener>();
    Child(go, "Icon")->AddComponent<engine::ui::Sprite>();
    Child(go, "Count")->AddComponent<engine::ui::Label>();
    CustomButton* b = go->AddComponent<CustomButton>();
    go->SetActive(true);
    return b;
  }
  // The client's own figure, which changes at once with a purchase, before the server has
  // answered.
  int Diamonds() { return UserDataManager::Same(GameMode::Self).userPayment->money; }
  int Owned(int id) { return ItemProxy::Instance().GetItemCount(id); }

  config_test::TempRoots roots;
  bellmeadow::GameWidgetData data;
  engine::Object* go = nullptr;
  CustomButton* button = nullptr;
  std::vector<std::string> results;
};

TEST_F(ProgramSeamTest, QuickBuyGreysTheButtonUntilTheLastAnswer) {
  const int diamonds = Diamonds();
  ASSERT_EQ(diamonds, StoredDiamonds());
  const int roses = Owned(kRose), seeds = Owned(kRoseSeed), tulips = StoredCount(kTulip);
  // The two lists belong together by position: 3 roses and 3 rose seeds.
  button->SetBuyItemInfo({kRose, kRoseSeed}, {3, 3});
  // Each item is rounded up by itself: 3 * 1.5 = 4.5 gives 5 and 3 * 0.5 = 1.5 gives 2, so 7 in
  // all. Rounding the sum 6.0 instead would give 6.
  const int price = 5 + 2;  // ceil(4.5) + ceil(1.5)
  ASSERT_EQ(button->NeedMoneyForItems(), price);
  // The test buys the same items twice, so the starting diamonds must cover both purchases.
  ASSERT_LE(2 * price, diamonds);

  ASSERT_EQ(engine::ui::testing::Tap("UI Root/Buy"), "");
  EXPECT_EQ(results, std::vector<std::string>{"ok"});
  // The mirror changes at once; the button waits for the server.
  EXPECT_EQ(Diamonds(), diamonds - price);
  EXPECT_EQ(Owned(kRose), roses + 3);
  EXPECT_EQ(Owned(kRoseSeed), seeds + 3);
  EXPECT_TRUE(IsGrey(go));
  // Tap returns an empty string when it hits the button. While grey the collider is off, so the
  // tap has to report a reason, and no second purchase starts.
  EXPECT_NE(engine::ui::testing::Tap("UI Root/Buy"), "");
  // The button turns normal only once the server has applied both purchases.
  ASSERT_TRUE(world_.StepUntil([&] { return !IsGrey(go); }, 3000));
  EXPECT_EQ(StoredCount(kRose), roses + 3);
  EXPECT_EQ(StoredCount(kRoseSeed), seeds + 3);
  ASSERT_TRUE(RunUntilIdle());
  // Still a single "ok": the callback came with the tap, and the server's answers do not add
  // another.
  EXPECT_EQ(results, std::vector<std::string>{"ok"});

  std::vector<Json> sent = QuickBuysSent();
  ASSERT_EQ(sent.size(), 2u);
  // One request goes out per item, in the order of the list given to the button.
  EXPECT_EQ(sent[0], Json::array({userId, kRose, 3, 0}));
  EXPECT_EQ(sent[1], Json::array({userId, kRoseSeed, 3, 0}));
  EXPECT_EQ(StoredDiamonds(), Diamonds());
  // Tulips were not in the list and serve as the control that nothing else was bought.
  EXPECT_EQ(StoredCount(kTulip), tulips);

  // Normal again, the button buys once more.
  ASSERT_EQ(engine::ui::testing::Tap("UI Root/Buy"), "");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(QuickBuysSent().size(), 4u);
  // The second purchase costs another 7, so the mirror is down by 14 from the start.
  EXPECT_EQ(Diamonds(), diamonds - 2 * price);
  EXPECT_EQ(StoredDiamonds(), Diamonds());
  EXPECT_EQ(StoredCount(kRose), Owned(kRose));
  EXPECT_FALSE(IsGrey(go));
}

TEST_F(ProgramSeamTest, QuickBuyBeyondTheDiamondsFailsAndSendsNothing) {
  const int diamonds = Diamonds();
  const int tulips = Owned(kTulip);
  // One rose costs ceil(1.5) = 2 and 100 tulips cost 200, so 202 diamonds are needed; the check
  // below makes sure that the player has fewer.
  button->SetBuyItemInfo({kRose, kTulip}, {1, 100});
  ASSERT_GT(button->NeedMoneyForItems(), diamonds);
  ASSERT_EQ(engine::ui::testing::Tap("UI Root/Buy"), "");
  EXPECT_EQ(results, std::vector<std::string>{"fail"});
  EXPECT_FALSE(IsGrey(go));
  // Gives any request that was queued after all the time to go out, so that the empty list below
  // means something.
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(QuickBuysSent().empty());
  // Unchanged diamonds also show that the rose was not bought on its own: the list is refused as a
  // whole.
  EXPECT_EQ(Diamonds(), diamonds);
  EXPECT_EQ(Owned(kTulip), tulips);
  EXPECT_EQ(StoredDiamonds(), diamonds);
}

TEST_F(WidgetServerTest, GoTipClickStoresTheLogRowOnTheServer) {
  Module_item_defConfig rose;
  rose.itemDefId = kRose;
  rose.resourceId = "rose";
  // The text "902" leads to the link row with number 902 below, and that number is what the click
  // has to pass on.
  rose.guideIdSecondary = "902";
  std::vector<Module_item_defConfig> defs = {rose};
  std::vector<Bm_game_guide_goConfig> links = {{902, 3, {std::to_string(kTulip)}}};
  config_test::TempRoots roots;
  config_test::ConfigBundle bundle;
  bundle.Table(defs).Table(links);
  ASSERT_TRUE(engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes()));
  auto loaded = ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ServerTipData data;
  data.userId = userId;
  TipItemData::Set(&data);

  engine::Object* target = Child(rootObject, "Icon");
  target->transform().SetLocalPosition({0, -100, 0});
  target->AddComponent<engine::ui::Sprite>()->SetDimensions(80, 80);
  engine::Object* tipObject = Child(rootObject, "GoTip");
  // Inactive until btnGo is assigned, so that the tip finds its button when it starts.
  tipObject->SetActive(false);
  engine::Object* goButton = Child(tipObject, "Go");
  goButton->AddComponent<engine::ui::Sprite>()->SetDimensions(120, 40);
  goButton->AddComponent<engine::ui::BoxCollider>()->size = {120, 40, 0};
  goButton->AddComponent<engine::ui::EventListener>();
  auto* tip = tipObject->AddComponent<ItemInfoGoTipUI>();
  tip->btnGo = goButton;
  tipObject->SetActive(true);
  // The target and the item are given before Show, which needs them to place the tip and to find
  // the link.
  tip->SetTarget(target);
  tip->SetItemDefId(kRose);
  tip->Show();
  ASSERT_TRUE(tip->isShowing());

  ASSERT_EQ(engine::ui::testing::Tap(goButton->transform().Path()), "");
  EXPECT_EQ(data.links, std::vector<int>{902});
  // The log request is still under way after the tap. Running until idle brings its answer while
  // data is alive and ensures that the row is stored before the table is read.
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(data.successes, 1);
  EXPECT_EQ(data.failures, 0);

  auto tx = server().store().Begin();
  server::store::Statement rows = tx.Prepare("SELECT user_id, act, tid, item, value FROM statistics_log");
  // Together with the last check this requires exactly one row: the first Step finds it and the
  // second finds no more.
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Int(0), userId);
  EXPECT_EQ(rows.Text(1), "userorbit");
  // The inner array of the request ends up in separate columns: tid here, then an empty item, then
  // the value "1" as text.
  EXPECT_EQ(rows.Text(2), "Module:Tips|action:click|");
  EXPECT_EQ(rows.Text(3), "");
  EXPECT_EQ(rows.Text(4), "1");
  EXPECT_FALSE(rows.Step());
}

}  // namespace
}  // namespace uitest
