// Diamonds for tickets and skips are taken only once the server accepts (mended: the quick buy
// and the skip took them before sending and kept them on a refusal).
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_hooks.h"
#include "src/data/user_data_manager.h"
#include "src/quests/story_windows.h"
#include "tests/src/quests/quests_fixture.h"

namespace quests_test {
namespace {

class Purchases : public QuestsTest {
 protected:
  static int Diamonds() { return UserDataManager::Instance().userPayment->money; }
  void Settle(const std::string& api, bool accept, const std::string& answer) {
    auto list = Requests(api);
    ASSERT_FALSE(list.empty()) << api;
    if (accept) list.back()->RunSucess(engine::json::Json::parse(answer));
    else list.back()->RunFail(30106, "refused");
  }
};

TEST_F(Purchases, TheQuickBuyPaysOnlyWhenTheServerSellsTheTicket) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    Enter("");
    StoryInfoUI info;
    BuyTicketUI buy;
    TouristCenterUI centre;
    centre.Bind(nullptr, &info, &buy);
    centre.BuyTicket();
    EXPECT_EQ(Diamonds(), 50);
    Settle("story.buyPlaneTicket", accept, "{\"0\":1}");
    EXPECT_EQ(Diamonds(), accept ? 50 - 20 : 50);  // the truncated 20.7
    EXPECT_EQ(StoryProxy::Instance().AirTicketCount(), accept ? 1 : 0);
  }
}

TEST_F(Purchases, ASkipPaysOnlyWhenTheServerAcceptsIt) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    Enter(Vo(kStory, "\"501\":1"));
    engine::Object* o = engine::Object::Create("StoryMissionPanel");
    auto* panel = o->AddComponent<StoryMissionPanel>();
    StoryMissionPanel::ConditionItemUI row;
    row.conditionID = kPlant3;
    row.conditionCount = 1;
    row.tcConfig = Cond(kPlant3, "10100000000", 3);
    panel->conditionItemUIList.push_back(row);
    StoryProxy::Instance().CurrentMissionID = kStory;
    panel->OnSkip(0);
    EXPECT_EQ(Diamonds(), 50);
    Settle("story.skipMissionCondition", accept, MissionVo(kStory, "\"501\":3"));
    EXPECT_EQ(Diamonds(), accept ? 45 : 50);
    EXPECT_EQ(panel->conditionItemUIList[0].isComplete, accept);
    engine::DestroyImmediate(o);
  }
}


// A mission whose drop would not fit its depot shows the depot-full tip and sends nothing; with
// room it is sent.
TEST_F(Purchases, AFinishWhoseDropDoesNotFitShowsTheDepotTipAndSendsNothing) {
  auto& hooks = DataHooks::Get();
  // A listener that may outlive the test: it counts into a static.
  static int tips = 0;
  Messenger::AddListener("DepotEvent::ShowDepotFullTip", [](const std::string&, const Values&) { ++tips; });
  for (bool full : {true, false}) {
    SCOPED_TRACE(full);
    tips = 0;
    hooks.depotOf = [full](int, DataHooks::DepotInfo& d) {
      d = {2401, 24010001, full ? 100 : 0, 100};
      return true;
    };
    Enter("\"" + std::to_string(kStory) + "\":{\"userId\":77,\"missionId\":" + std::to_string(kStory) +
          ",\"conditionsProgress\":{\"501\":3},\"drop\":{\"0720140010001\":10}}");
    engine::Object* o = engine::Object::Create("StoryMissionPanel");
    auto* panel = o->AddComponent<StoryMissionPanel>();
    StoryProxy::Instance().CurrentMissionID = kStory;
    panel->OnFinish();
    EXPECT_EQ(Requests("story.finishMission").size(), full ? 0u : 1u);
    EXPECT_EQ(tips, full ? 1 : 0);
    RequestQueueManager::Instance()->Dispose();
    engine::DestroyImmediate(o);
  }
  hooks.depotOf = nullptr;
}

// The picker's plus and minus stay on screen, greyed where they cannot act: the minus at one
// ticket, the plus once a press reached the limit; one short of the limit the plus opens normal.
TEST_F(Purchases, ThePickersPlusAndMinusGreyAndStayShown) {
  struct Case {
    int held;
    int presses;  // of plus, then minus presses
    int minus;
    int n;
    bool plusNormal, minusNormal;
  } cases[] = {{0, 0, 0, 1, true, false}, {0, 1, 0, 2, true, true}, {0, 5, 0, 5, false, true},
               {0, 5, 1, 4, true, true},  {4, 0, 0, 1, true, false}, {4, 1, 0, 1, true, false},
               {3, 1, 0, 2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.held) + ", " + std::to_string(c.presses) + " plus, " +
                 std::to_string(c.minus) + " minus");
    Enter("");
    StoryProxy::Instance().SetAirTicketCount(c.held);
    engine::Object* root = engine::Object::Create("BuyTicketUI");
    engine::Object* card = engine::Object::Create("Card", root);
    engine::Object::Create("CountTxt", card)->AddComponent<engine::ui::Label>();
    auto button = [card](const char* name) {
      engine::Object* b = engine::Object::Create(name, card);
      b->AddComponent<engine::ui::Sprite>();
      b->AddComponent<engine::ui::BoxCollider>();
      b->AddComponent<engine::ui::EventListener>();
      return b;
    };
    engine::Object* add = button("AddBtn");
    engine::Object* sub = button("SubtractBtn");
    BuyTicketUI picker;
    picker.Bind(root);
    picker.OnOpen();
    for (int i = 0; i < c.presses; ++i) add->GetComponent<engine::ui::EventListener>()->onClick(add);
    for (int i = 0; i < c.minus; ++i) sub->GetComponent<engine::ui::EventListener>()->onClick(sub);
    auto normal = [](engine::Object* b) {
      return b->GetComponent<engine::ui::Sprite>()->color().r > 0.5f && b->GetComponent<engine::ui::BoxCollider>()->enabled();
    };
    EXPECT_EQ(picker.picker.n, c.n);
    EXPECT_TRUE(add->activeSelf());
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_EQ(normal(add), c.plusNormal);
    EXPECT_EQ(normal(sub), c.minusNormal);
    engine::DestroyImmediate(root);
  }
}

// Short of diamonds, each purchase opens the store's diamond page and sends nothing; the quick
// buy runs from a dialog's button, so the store follows a few frames later.
TEST_F(Purchases, ShortOfDiamondsEachPurchaseOpensTheStoreInsteadOfSending) {
  struct Case {
    const char* what;
    const char* api;
    int frames;  // until the store opens
    std::function<void()> buy;
  };
  StoryInfoUI info;
  BuyTicketUI picker;
  TouristCenterUI centre;
  centre.Bind(nullptr, &info, &picker);
  const Case cases[] = {
      {"the quick buy", "story.buyPlaneTicket", 3, [&] { centre.BuyTicket(); }},
      {"the picker", "story.buyPlaneTicket", 0,
       [&] {
         engine::Object* root = engine::Object::Create("BuyTicketUI");
         engine::Object* buy = engine::Object::Create("BuyBtn", engine::Object::Create("Card", root));
         buy->AddComponent<engine::ui::EventListener>();
         picker.Bind(root);
         picker.OnOpen();
         buy->GetComponent<engine::ui::EventListener>()->onClick(buy);
         engine::DestroyImmediate(root);
       }},
      {"a skip", "story.skipMissionCondition", 0,
       [&] {
         engine::Object* o = engine::Object::Create("StoryMissionPanel");
         auto* panel = o->AddComponent<StoryMissionPanel>();
         StoryMissionPanel::ConditionItemUI row;
         row.conditionID = kPlant3;
         row.tcConfig = Cond(kPlant3, "10100000000", 3);
         panel->conditionItemUIList.push_back(row);
         panel->OnSkip(0);
         engine::DestroyImmediate(o);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(Vo(kStory, "\"501\":1"));
    UserDataManager::Instance().userPayment->money = 4;  // a ticket costs 20, a skip 5
    int opened = 0, page = 0;
    DataHooks::Get().openRecharge = [&](int currency) {
      ++opened;
      page = currency;
    };
    c.buy();
    world_.StepFrames(c.frames ? c.frames - 1 : 0);
    EXPECT_EQ(opened, c.frames == 0 ? 1 : 0);
    world_.StepFrames(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page, 10000001);
    EXPECT_TRUE(Requests(c.api).empty());
    EXPECT_EQ(Diamonds(), 4);
    DataHooks::Get().openRecharge = nullptr;
  }
}

}  // namespace
}  // namespace quests_test
