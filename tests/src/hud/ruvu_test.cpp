// The developer console's input checks and switches, with the request queue held.
#include "src/hud/ruvu.h"
#include "src/map/map_ctrller.h"

#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/register.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/data/data_fixture.h"

namespace {

class RUVUTest : public data_test::DataTest {
 protected:
  // The hooks are cleared before the three used here are filled, so nothing set by an earlier test
  // stays in the others. The console is created last, once preferences and hooks are in place.
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(engine::Prefs::Open(roots_.data() + "/prefs.db"));
    // With manual sending off, requests stay in the queue's list, where Sent can read them.
    RequestQueueManager::AllowSendManually = false;
    RUVU::hooks() = {};
    RUVU::hooks().toast = [this](const std::string& t) { toasts.push_back(t); };
    RUVU::hooks().visit = [this](int id) { visited.push_back(id); };
    RUVU::hooks().quit = [this] { ++quits; };
    ruvu = engine::Object::Create("RUVU")->AddComponent<RUVU>();
  }
  // The hooks capture this fixture and are static, so they must be dropped before it is destroyed.
  // The drag threshold and the send switch are static too and would otherwise carry over into
  // later tests.
  void TearDown() override {
    RUVU::hooks() = {};
    ThingCtrller::MoveDelta = 60;
    RequestQueueManager::AllowSendManually = true;
    engine::Prefs::Close();
  }
  std::vector<std::string> Sent() {
    // The requests queued since the last call.
    std::vector<std::string> out;
    // The index in seen is valid only while nothing is taken out of the list. Requests with
    // another API name are left out of the result but still stepped over, so they are not looked
    // at again.
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (std::size_t i = seen; i < all.size(); ++i)
      if (all[i]->APIName == "temp.gm") out.push_back(all[i]->APIParams.dump() + (all[i]->bImmediate ? " immediate" : ""));
    seen = all.size();
    return out;
  }

  RUVU* ruvu = nullptr;
  std::vector<std::string> toasts;
  std::vector<int> visited;
  int quits = 0;
  std::size_t seen = 0;
};

using V = std::vector<std::string>;

TEST_F(RUVUTest, GrantInputsAreCheckedBeforeAnythingIsSent) {
  // The user id is the first element of each request's parameters, hence the 7 in the expected
  // JSON.
  AppData::USER_ID = 7;
  struct Case {
    const char* command;  // coin, diamond, exp or item
    std::string id, count;
    std::string toast;  // "" when sent
    std::string sent;
  } cases[] = {
      {"coin", "", "0", RUVU::input_waring, ""},
      {"coin", "", "-5", RUVU::input_waring, ""},
      {"coin", "", "12a", RUVU::input_waring, ""},
      {"coin", "", "250", "", R"([7,"721111000001",250] immediate)"},
      {"diamond", "", "3", "", R"([7,"721010000001",3] immediate)"},
      {"exp", "", "", RUVU::input_waring, ""},
      {"item", "", "3", "", R"([7,"",3])"},  // an empty id passes the digits check
      {"item", "4001a", "2", RUVU::kItemInvalid, ""},
      {"item", "4001a", "0", RUVU::input_waring, ""},  // the count is reported first
      {"item", "40010001", "2", "", R"([7,"40010001",2])"},
  };
  for (const Case& c : cases) {
    toasts.clear();
    const std::string cmd = c.command;
    // Coin, diamond and experience take only a count. The long item ids in the expected coin and
    // diamond requests are supplied by the console, while OnItem passes on the id that was typed.
    if (cmd == "coin") ruvu->OnCoin(c.count, {});
    else if (cmd == "diamond") ruvu->OnDiamond(c.count, {});
    else if (cmd == "exp") ruvu->OnExp(c.count, {});
    else ruvu->OnItem(c.id, c.count, {});
    // An empty toast text stands for no toast at all, so it maps to an empty list; V{c.toast}
    // would be a list holding one empty string. A request that is sent therefore shows nothing
    // until its answer arrives.
    EXPECT_EQ(toasts, c.toast.empty() ? V{} : V{c.toast}) << cmd << " " << c.id << " " << c.count;
    EXPECT_EQ(Sent(), c.sent.empty() ? V{} : V{c.sent}) << cmd << " " << c.id << " " << c.count;
  }
}

TEST_F(RUVUTest, ARefusedItemGrantChangesNothingLocally) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  ItemProxy& items = ItemProxy::Instance();
  ASSERT_EQ(items.GetItemCount(40010001), 3);
  // The grant's id is the item id 40010001 with 7201 in front, and the count that moves below is
  // that of 40010001. Fail and Sucess are called directly, so no server or queue takes part.
  GM refused(7, "720140010001", 2, true);
  refused.Fail(30001, "refused");
  EXPECT_EQ(toasts, V{"refused"});  // the server's message, and no success toast
  EXPECT_EQ(items.GetItemCount(40010001), 3);
  // The same grant answered is applied once, with the success toast.
  toasts.clear();
  GM granted(7, "720140010001", 2, true);
  granted.Sucess(Json::object());
  // The payload starts the item at 3 and the grant adds 2, giving 5. The refused grant above must
  // have left the 3 alone for this to hold.
  EXPECT_EQ(items.GetItemCount(40010001), 5);
  EXPECT_EQ(toasts, V{RUVU::kExecuted});
  // Without the apply flag the answer changes nothing here either.
  GM silent(7, "720140010001", 2, false);
  silent.Sucess(Json::object());
  EXPECT_EQ(items.GetItemCount(40010001), 5);
}

// The switch is read back from the preference store that SetUp opens, and a store with no value
// for it counts as on.
TEST_F(RUVUTest, TutorialSwitchFlipsTheStoredPreference) {
  ASSERT_TRUE(RUVU::IsGuidanceEnabled());  // on by default
  ruvu->OnGuidance();
  EXPECT_FALSE(RUVU::IsGuidanceEnabled());
  ruvu->OnGuidance();
  EXPECT_TRUE(RUVU::IsGuidanceEnabled());
}

TEST_F(RUVUTest, VisitFrameRateAndDragThreshold) {
  ruvu->OnVisit("abc");
  ruvu->OnVisit("1234");
  EXPECT_EQ(visited, std::vector<int>{1234});
  ruvu->OnMoveDelta("x");
  // The list holds this one toast only, which also shows that the refused visit "abc" was dropped
  // without a message.
  EXPECT_EQ(toasts, V{RUVU::kFloatWaring});
  EXPECT_EQ(ThingCtrller::MoveDelta, 60);
  ruvu->OnMoveDelta("42.5");
  // The fraction is kept, and 42.5 has an exact float value, so a plain equality test is enough.
  EXPECT_EQ(ThingCtrller::MoveDelta, 42.5f);
}

// Either choice quits the application, which is why two clicks count two quits.
TEST_F(RUVUTest, LoginWindowChoiceIsStoredAndQuits) {
  ruvu->OnClickSDK(false);
  EXPECT_EQ(engine::Prefs::GetString(RUVU::SdkData), RUVU::strLoginPanelNoSDK);
  ruvu->OnClickSDK(true);
  EXPECT_EQ(engine::Prefs::GetString(RUVU::SdkData), RUVU::strLoginPanel);
  EXPECT_EQ(quits, 2);
}

// A reported density of 0 is replaced by 160, giving 20 * 160 / 160 = 20.00; 326 gives 20 * 326 /
// 160 = 40.75. The current threshold is printed without trailing zeros.
TEST_F(RUVUTest, DensityLabel) {
  EXPECT_EQ(RUVU::DpiText(0, 60), "Your DIP: 160\nCB = [20 * DIP / 160] = 20.00\nNow = 60");
  EXPECT_EQ(RUVU::DpiText(326, 42.5f), "Your DIP: 326\nCB = [20 * DIP / 160] = 40.75\nNow = 42.5");
}

}  // namespace

namespace {

// The shipped template carries every child the console looks up, and an open fills its labels.
TEST_F(RUVUTest, TemplateOpensWithItsLabels) {
  // The registry is global and may already be filled by another test in the same process, so the
  // components are registered only if Label is not found.
  if (!engine::assets::ComponentRegistry::Global().Find("Label"))
    engine::ui::RegisterComponents(engine::assets::ComponentRegistry::Global());
  InstallRUVU();
  auto t = UIAssets::LoadNow("views/RUVU.prefab");
  ASSERT_TRUE(t && *t) << (t ? "empty" : t.error());
  auto made = engine::assets::Instantiate(**t, nullptr, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  ASSERT_TRUE(made) << made.error();
  RUVU* console = (*made)->GetComponent<RUVU>();
  ASSERT_NE(console, nullptr);
  // This must be set before OnOpen fills the labels. A density of 0 takes the 160 fallback, so the
  // expected text does not depend on the machine.
  RUVU::hooks().screenDpi = [] { return 0.0f; };
  console->InitPanel();
  console->OnOpen({});
  auto text = [&](const char* path) { return (*made)->Find(path)->GetComponent<engine::ui::Label>()->text(); };
  EXPECT_EQ(text("DeviceDPI"), "Your DIP: 160\nCB = [20 * DIP / 160] = 20.00\nNow = 60");
  // Guidance is on by default, so the button names what a press would do and not the present
  // state.
  EXPECT_EQ(text("GuidanceBtn/Status"), "Disable");
  // The first set-up stores the current login window and the label names the other one.
  EXPECT_EQ(engine::Prefs::GetString(RUVU::SdkData), RUVU::strLoginPanelNoSDK);
  EXPECT_EQ(text("m_lblSDK"), RUVU::strLoginPanel);
  EXPECT_EQ((*made)->Find("MoveDelta")->GetComponent<engine::ui::Input>()->value(), "60");
}

}  // namespace
