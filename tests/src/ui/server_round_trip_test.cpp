// Widgets whose data seams send real requests through the client's pipeline to the reference
// server on loopback: the price button's quick purchase of missing items and the go tip's click
// log, checked against what the server answered and stored.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/btn_request.h"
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
  void SetGray(engine::Object& button) override { GameObjectExtends::SetGray(&button); }
  void SetNormal(engine::Object& button) override { GameObjectExtends::SetNormal(&button); }
};

// Prices from the shipped content; a quick buy spends nothing locally and sends one
// "item.quickBuy" per item, the last one as the button's request.
class ServerWallet : public WidgetData {
 public:
  const server::GameContent* content = nullptr;
  int userId = 0;
  std::function<void(int itemDefId)> onAnswer;  // each success, in arrival order
  int failures = 0;

  int QuickBuyNeedMoney(int itemDefId, int count) override {
    const server::ItemDef* def = content->Item(itemDefId);
    return def ? static_cast<int>(std::ceil(count * def->quickBuyCost)) : 0;
  }
  bool QuickBuyItem(const std::vector<int>& ids, const std::vector<int>& nums, int exId, engine::Object* button) override {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      Json params = Json::array({userId, ids[i], nums[i], exId});
      std::shared_ptr<Request> r = i + 1 == ids.size()
                                       ? GameObjectExtends::SendBtnReqeust(button, "item.quickBuy", params)
                                       : std::make_shared<Request>("item.quickBuy", params);
      int id = ids[i];
      r->Do([this, id](const std::any&) { if (onAnswer) onAnswer(id); },
            [this](int, const std::string&) { ++failures; });
    }
    return true;
  }
};

// The tip's log goes to the server as "statistics.saveLog"; nothing is on the map.
class ServerTipData : public TipItemData {
 public:
  int userId = 0;
  std::vector<int> links;
  int successes = 0, failures = 0;

  void GoGoGo(int linkId, bool, bool) override { links.push_back(linkId); }
  void SaveLog(const std::string& act, const std::string& tid, const std::string& item, const std::string& value) override {
    auto r = std::make_shared<Request>("statistics.saveLog", Json::array({userId, act, Json::array({tid, item, value})}));
    r->Do([this](const std::any&) { ++successes; }, [this](int, const std::string&) { ++failures; });
  }
};

std::shared_ptr<const server::GameContent> ShippedContent() {
  static auto content = server::GameContent::Load(server::DefaultContentFolder());
  return content;
}

class WidgetServerTest : public PipelineTest {
 protected:
  WidgetServerTest() : PipelineTest({.developerMode = true, .gameContent = ShippedContent()}) {}

  void SetUp() override {
    engine::Screen::SetResolution(1136, 640, true);
    UiComponentRegistry();
    rootObject = engine::Object::Create("UI Root");
    rootObject->SetTag("GuiRoot");
    rootObject->SetLayer(5);
    auto* root = rootObject->AddComponent<engine::ui::Root>();
    root->manualHeight = 640;
    root->UpdateScale();
    rootObject->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();

    // The developer login gives the session the pipeline sends with.
    std::string entry = Json::array({Json::array({"game.login", {"alice", "dev", "1001", 7}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId = login["USER_ID"].get<int>();
    greying.url = host_.url;
    greying.token = login["TOKEN"].get<std::string>();
    ServerLink::SetHost(&greying);
    RequestQueueManager::AllowSendManually = true;
    // The town must exist before its items can be bought.
    Outcome init;
    Queue("game.init", Json::array({userId}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
  }
  void TearDown() override {
    WidgetData::Set(nullptr);
    TipItemData::Set(nullptr);
    ServerLink::SetHost(&host_);
  }

  engine::Object* Child(engine::Object* parent, const char* name) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->SetLayer(5);
    return o;
  }
  // The server's own record of the player.
  std::int64_t StoredDiamonds() {
    auto tx = server().store().Begin();
    return server::store::LoadPlayer(tx, userId)->money;
  }
  std::int64_t StoredCount(int id) {
    auto tx = server().store().Begin();
    auto item = server::store::FindItem(tx, userId, id);
    return item ? item->count : 0;
  }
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
  return button->GetComponent<engine::ui::Sprite>()->color().r == 0.0f &&
         !button->GetComponent<engine::ui::BoxCollider>()->enabled();
}

TEST_F(WidgetServerTest, PriceButtonBuysEachMissingItemOnceAndStaysGreyUntilTheLastAnswer) {
  ServerWallet wallet;
  wallet.content = ShippedContent().get();
  wallet.userId = userId;
  WidgetData::Set(&wallet);
  const std::int64_t diamonds = StoredDiamonds();
  const std::int64_t roses = StoredCount(kRose), seeds = StoredCount(kRoseSeed);

  engine::Object* go = Child(rootObject, "Buy");
  go->SetActive(false);
  go->AddComponent<engine::ui::Sprite>()->SetDimensions(100, 50);
  go->AddComponent<engine::ui::BoxCollider>()->size = {100, 50, 0};
  go->AddComponent<engine::ui::EventListener>();
  Child(go, "Icon")->AddComponent<engine::ui::Sprite>();
  Child(go, "Count")->AddComponent<engine::ui::Label>();
  CustomButton* button = go->AddComponent<CustomButton>();
  go->SetActive(true);
  int successes = 0;
  button->successCallBack = [&](engine::Object*) { ++successes; };
  button->SetBuyItemInfo({kRose, kRoseSeed}, {3, 3});
  const int price = 5 + 2;  // ceil(4.5) + ceil(1.5)
  ASSERT_EQ(button->NeedMoneyForItems(), price);
  ASSERT_LE(price, diamonds);

  std::vector<std::string> answers;  // item and the button's state when its answer arrived
  wallet.onAnswer = [&](int id) { answers.push_back(std::to_string(id) + (IsGrey(go) ? " grey" : " normal")); };
  ASSERT_EQ(engine::ui::testing::Tap("UI Root/Buy"), "");
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(IsGrey(go));
  // Until the last answer the button takes no tap and nothing more is sent.
  ASSERT_TRUE(world_.StepUntil(
      [&] {
        if (answers.size() < 2u) {
          EXPECT_TRUE(IsGrey(go)) << "after " << answers.size() << " answers";
        }
        if (answers.empty()) {
          EXPECT_NE(engine::ui::testing::Tap("UI Root/Buy"), "");
        }
        return answers.size() >= 2u;
      },
      3000));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(answers, (std::vector<std::string>{std::to_string(kRose) + " grey", std::to_string(kRoseSeed) + " grey"}));
  EXPECT_EQ(wallet.failures, 0);
  EXPECT_FALSE(IsGrey(go));
  EXPECT_EQ(successes, 1);

  std::vector<Json> sent = QuickBuysSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Json::array({userId, kRose, 3, 0}));
  EXPECT_EQ(sent[1], Json::array({userId, kRoseSeed, 3, 0}));
  EXPECT_EQ(StoredDiamonds(), diamonds - price);
  EXPECT_EQ(StoredCount(kRose), roses + 3);
  EXPECT_EQ(StoredCount(kRoseSeed), seeds + 3);
  EXPECT_EQ(StoredCount(kTulip), 0);

  // Normal again, the button buys once more.
  ASSERT_EQ(engine::ui::testing::Tap("UI Root/Buy"), "");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(QuickBuysSent().size(), 4u);
  EXPECT_EQ(StoredDiamonds(), diamonds - 2 * price);
  EXPECT_FALSE(IsGrey(go));
}

TEST_F(WidgetServerTest, GoTipClickStoresTheLogRowOnTheServer) {
  Module_item_defConfig rose;
  rose.itemDefId = kRose;
  rose.resourceId = "rose";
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
  tipObject->SetActive(false);
  engine::Object* goButton = Child(tipObject, "Go");
  goButton->AddComponent<engine::ui::Sprite>()->SetDimensions(120, 40);
  goButton->AddComponent<engine::ui::BoxCollider>()->size = {120, 40, 0};
  goButton->AddComponent<engine::ui::EventListener>();
  auto* tip = tipObject->AddComponent<ItemInfoGoTipUI>();
  tip->btnGo = goButton;
  tipObject->SetActive(true);
  tip->SetTarget(target);
  tip->SetItemDefId(kRose);
  tip->Show();
  ASSERT_TRUE(tip->isShowing());

  ASSERT_EQ(engine::ui::testing::Tap(goButton->transform().Path()), "");
  EXPECT_EQ(data.links, std::vector<int>{902});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(data.successes, 1);
  EXPECT_EQ(data.failures, 0);

  auto tx = server().store().Begin();
  server::store::Statement rows = tx.Prepare("SELECT user_id, act, tid, item, value FROM statistics_log");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Int(0), userId);
  EXPECT_EQ(rows.Text(1), "userorbit");
  EXPECT_EQ(rows.Text(2), "Module:Tips|action:click|");
  EXPECT_EQ(rows.Text(3), "");
  EXPECT_EQ(rows.Text(4), "1");
  EXPECT_FALSE(rows.Step());
}

}  // namespace
}  // namespace uitest
