// The collections model: the collection check with its sub-type mapping, payload reading, the
// red dot, fragments and their conversion, handbook progress, and the new-flower list.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "src/config/settings_table.h"

#include "src/config/app_data.h"
#include "src/config/rows/Bm_item_collection_suitConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/shop/collections/collections_setup.h"
#include "src/shop/collections/collector_proxy.h"
#include "src/shop/collections/collection_windows.h"
#include "src/core/request_queue_manager.h"
#include "src/data/item_proxy.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/ui_slide_gesture.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "tests/src/data/data_fixture.h"
#include "tests/support/checkout_templates.h"

namespace collector_proxy_test {
namespace {

using namespace Bellmeadow::Config;

// The item type is the id without its last four digits, so 26010005 gets type 2601. The single
// request names what has to be handed in and how many; coins is the conversion value and stays 0
// for pieces that take no part in it.
Module_item_defConfig Piece(int id, const std::string& request, int count, int coins = 0) {
  Module_item_defConfig d = data_test::Def(id, id / 10000);
  d.isCollection = true;
  d.collectionRequests = {{request, count}};
  d.changeToCollectionCoin = coins;
  return d;
}
// The last number in submits is the total that completes the flower: {3, 10} is complete at 10. Of
// the reward text the second object is the one paid out, here five coins.
Module_item_defConfig Flower(int id, std::vector<std::int32_t> submits, int unlockLv = 1) {
  Module_item_defConfig d = data_test::Def(id, id / 10000);
  d.isHandbook = true;
  d.handbookReward = R"([{"x":1},{"721111000001":5}])";
  d.handbookSubmits = std::move(submits);
  d.unlockLv = unlockLv;
  return d;
}

Module_item_defConfig Described(Module_item_defConfig d, std::vector<std::string> datas) {
  d.handbookDatas = std::move(datas);
  return d;
}

// Sets what completing the piece grants. Like Described, it takes the definition by value and
// returns the changed copy, so the calls can be nested inside the list of definitions.
Module_item_defConfig Reward(Module_item_defConfig d, const std::string& entity, int count) {
  d.collectionRewards = {{entity, count}};
  return d;
}
// Defines the fragment itself as an item, because the coins paid for one converted unit are read
// from the fragment's definition.
Module_item_defConfig Rate(int fragment, int coins) {
  Module_item_defConfig d = data_test::Def(fragment, fragment / 10000);
  d.changeToCollectionCoin = coins;
  return d;
}

class CollectorTest : public data_test::DataTest {
 protected:
  // In a twelve-character request id the last eight digits are the item: "721226020099" names
  // fragment 26020099, which has its own Rate entry below.
  std::vector<Module_item_defConfig> MoreDefs() const override {
    return {
        Reward(Piece(26010005, "720126990001", 2), "721111000001", 7),  // a tree piece completed by two items
        Piece(26020007, "721226020099", 5, 10),   // completed by five fragments
        Piece(42990001, "7201429900", 3),         // a request id too short to name anything
        Piece(26010009, "721226010088", 4, 5),
        Described(Flower(40030001, {3, 10}), {"flower_about", "flower_season", "flower_colour"}),
        Flower(40030002, {2}, 9),
        Rate(26020099, 10),
        Rate(26010088, 5),
    };
  }
  // The level 5 series stands before the level 1 series on purpose: a red dot that merely followed
  // the table would land on 26010009 instead of 26020007.
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_item_collection_suitConfig>{
        {16900009, {26010009}, {}, "tag_b", "suit_b", "", 5, 2},
        {16900003, {26010005, 26020007}, {}, "tag_a", "suit_a", "", 1, 2},
        {16900011, {40030001, 40030002}, {}, "tag_h", "suit_h", "", 1, 1},
    });
  }
  // The order matters: the folders must be set before the bundle is written under them, and the
  // bundle must exist before ReloadAll reads it. The types 13 and 14 defined here are the keys
  // under which the tests' payloads carry finished series and collection coins.
  void SetUp() override {
    DataTest::SetUp();
    engine::Files::SetInstallFolder(roots_.install());
    engine::Files::SetDataFolder(roots_.data());
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt",
          "TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_COLLECTED_SERIES\t13\nUSER_INFO_TYPE_COLLECTION_TOKEN\t14\n");
    auto path = engine::Files::JoinUnder(roots_.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab");
    ASSERT_TRUE(path && w.WriteTo(*path));
    AppSettings::GameConfigTypeDefines::GetInstance().ReloadAll();
    AppData::USER_ID = 7;
    // The user starts at level 3, which leaves flower 40030002, unlocked at level 9, out of reach
    // until a test raises the level.
    UserDataManager::Instance().Init(Payload(data_test::OwnPayload(7, 3)));
  }
  CollectorProxy& Model() { return CollectorProxy::Instance(); }
  // Takes the bare JSON members without a leading comma; an empty text loads a profile and nothing
  // else. The model is cleared first, so a second Load in the same test stands for a change of
  // account.
  void Load(const std::string& members) {
    Model().NewOrClear();
    Model().Init(Payload(R"({"profile":{"userId":7,"level":3})" + std::string(members.empty() ? "" : ",") + members + "}"));
  }
};

TEST_F(CollectorTest, IsCollectedAndIDMap) {
  Load(R"("collectionInfoList":{"26010005":{"collectionId":26010005,"progress":{"a":2},"isDone":2},)"
       R"("26020007":{"collectionId":26020007,"progress":{"b":1},"isDone":0}})");
  // Ids of type 4004 and 4005 are judged by the piece of type 2601 or 2602 with the same last four
  // digits: 40040005 becomes 26010005, 40050007 becomes 26020007. An item that is no collection
  // piece counts as collected.
  struct Case {
    int item;
    bool collected;
  } cases[] = {
      {40010001, true},   // no collection item
      {26010005, true},   // done (isDone 2)
      {26020007, false},  // record not done
      {26010009, false},  // no record
      {40040005, true},   // 4004 judged by 26010005
      {40050007, false},  // 4005 judged by 26020007
      {40040001, true},   // 26010001 is no collection item
  };
  for (const Case& c : cases) EXPECT_EQ(Model().IsCollected(c.item), c.collected) << c.item;
  // Installing connects the model to the data hooks, so code that knows just the hook gets the
  // same answers as from the model itself.
  InstallCollections();
  EXPECT_FALSE(DataHooks::Get().isCollected(26020007));
  EXPECT_TRUE(DataHooks::Get().isCollected(26010005));
}

TEST_F(CollectorTest, PayloadKeepsTheFirstProgressEntryUnderTheOwnRequest) {
  // The progress has two entries under foreign names. The first value, 1, is kept and filed under
  // the piece's own request id; the 5 is dropped, so the count is 1 and not 6. The coin info is a
  // number in quotes here and a plain one in the second load, and both must be read.
  Load(R"("collectionInfoList":{"26010005":{"collectionId":26010005,"progress":{"x":1,"y":5},"isDone":0}},)"
       R"("debrisList":{"26020099":{"userId":7,"debrisId":"26020099","count":4}},)"
       R"("profileInfoList":{"13":{"infoType":13,"info":"[16900003]"},"14":{"infoType":14,"info":"\"120\""}})");
  const Vo::Collections* rec = Model().collectionsDic.Find(26010005);
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->progress.size(), 1u);
  EXPECT_EQ(rec->progress[0].first, "720126990001");
  EXPECT_EQ(Model().GetCollectorProgressCount(26010005), 1);
  // The payload files the stock under the eight-digit id, yet the twelve-character form finds it
  // too.
  EXPECT_EQ(Model().GetDebrisCount("000026020099"), 4);
  EXPECT_EQ(Model().collectedCoin(), 120);
  EXPECT_EQ(Model().collectDoneSuitIDList, std::vector<int>{16900003});
  // Another account: "[]" and no records leave nothing of the first one.
  Load(R"("profileInfoList":{"13":{"infoType":13,"info":"[]"},"14":{"infoType":14,"info":"7"}})");
  // Were the model not emptied between the loads, the series, progress and fragments of the first
  // account would still show here.
  EXPECT_TRUE(Model().collectDoneSuitIDList.empty());
  EXPECT_EQ(Model().GetCollectorProgressCount(26010005), 0);
  EXPECT_EQ(Model().GetDebrisCount(26020099), 0);
  EXPECT_EQ(Model().collectedCoin(), 7);
}

TEST_F(CollectorTest, RedDotFollowsSeriesLevelOrderAndSkipsHandbooksAndCollected) {
  // Both stocks just meet their need: four of 26010088 for piece 26010009, five of 26020099 for
  // piece 26020007. The flower has more than its total too, but a handbook series must raise no
  // red dot.
  Load(R"("debrisList":{"26010088":{"debrisId":"26010088","count":4},"26020099":{"debrisId":"26020099","count":5}},)"
       R"("handbookInfoList":{"40030002":{"collectionId":40030002,"progress":{"0":9}}})");
  Model().ProcessingData();
  EXPECT_TRUE(Model().IsShowCollectorRed);
  EXPECT_EQ(Model().collectorRedID, 26020007);  // the level-1 series comes first
  // Each pair is a series and the position in it of the item that can be handed in: 26020007 is at
  // position 1 of 16900003, 26010009 at position 0 of 16900009.
  EXPECT_EQ(Model().meetConditionList, (std::vector<std::pair<int, int>>{{16900003, 1}, {16900009, 0}}));
  EXPECT_TRUE(Model().IsContainSuit(16900009));
  EXPECT_FALSE(Model().IsContainSuit(16900011));
  // With five of five entered the piece is collected, so the next ProcessingData passes over it
  // and the dot moves to the level 5 series.
  Model().UpdateCollectorProgress(26020007, "721226020099", 5, true);
  Model().ProcessingData();
  EXPECT_EQ(Model().collectorRedID, 26010009);
}

TEST_F(CollectorTest, FragmentsAndTheirConversion) {
  // Three cases for the conversion: a done piece that will have stock, a done piece without stock,
  // and a piece not done yet. The first alone may appear among the pending fragments.
  Load(R"("collectionInfoList":{"26020007":{"collectionId":26020007,"progress":{"b":5},"isDone":1},)"
       R"("26010009":{"collectionId":26010009,"progress":{"b":0},"isDone":1},)"
       R"("26010005":{"collectionId":26010005,"progress":{"b":0},"isDone":0}})");
  Model().UpdateDebris("721226020099", 3);
  Model().UpdateDebris("720126990001", 2);  // a not-done item's stock does not convert
  // Stock added under the request id is found by the full id, the zero-padded id and the bare item
  // id alike.
  for (const char* id : {"721226020099", "000026020099", "26020099"}) EXPECT_EQ(Model().GetDebrisCount(id), 3) << id;
  EXPECT_EQ(Model().GetDebrisCount(26020099), 3);
  const auto& pending = Model().GetCoversionDebris();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(*pending.Find("721226020099"), 3);
  // A second call must still give one entry: the result is built anew and does not pile up on the
  // previous one.
  EXPECT_EQ(Model().GetCoversionDebris().size(), 1u);
  Model().RemoveConversionDebris();
  // Conversion sets the stock to zero but keeps the fragment's entry, so a lookup in debrisDic
  // still succeeds.
  EXPECT_EQ(Model().GetDebrisCount(26020099), 0);
  EXPECT_NE(Model().debrisDic.Find("26020099"), nullptr);
  EXPECT_EQ(Model().GetCoversionDebris().size(), 0u);
  // A request id shorter than twelve characters names nothing, and the model does not fail on it.
  EXPECT_EQ(CollectorProxy::RequestItem("7201429900"), 0);
  EXPECT_TRUE(CollectorProxy::IsDebrisRequest("7201429900"));
  // "12" is too short to hold an item id. Neither storing it nor the following pass over the
  // definitions, where 42990001 has a short request id as well, may fail.
  Model().UpdateDebris("12", 3);
  Model().ProcessingData();
  EXPECT_FALSE(Model().IsCollected(42990001));
}

TEST_F(CollectorTest, HandbookProgressAndFinishedSeriesAtEachLoad) {
  // The progress of a flower is the sum over its entries, here 4 + 5 = 9 of the 10 needed.
  Load(R"("handbookInfoList":{"40030001":{"collectionId":40030001,"progress":{"0":4,"1":5}}})");
  Model().SetCurrentCollectionSuitID(16900011);
  EXPECT_TRUE(Model().IsHandBook(40030001));
  EXPECT_FALSE(Model().IsHandBook(26010005));
  EXPECT_EQ(Model().GetHandBookProgressCount(40030001), 9);
  EXPECT_FALSE(Model().IsHandBookCollected(40030001));
  // The given count is added to the entry: 9 + 1 = 10 meets the total exactly. The same call again
  // makes 11, which no longer counts as complete.
  Model().UpdateHandBookProgress(40030001, "0", 1, false);
  EXPECT_TRUE(Model().IsHandBookCollected(40030001));
  Model().UpdateHandBookProgress(40030001, "0", 1, false);
  EXPECT_FALSE(Model().IsHandBookCollected(40030001));  // above the total is not complete
  Model().UpdateHandBookProgress(40030002, "0", 2, false);
  EXPECT_FALSE(Model().IsHandBookCollected(40030002));  // below the flower's unlock level
  // Neither flower counts at this point: the first is past its total and the second is still
  // locked at level 3.
  EXPECT_EQ(Model().GetCurrentSuitProgress(), 0);
  // A series whose flowers were all complete is finished again at the next load.
  UserDataManager::Instance().Init(Payload(data_test::OwnPayload(7, 9)));
  // The user is now at level 9, so both flowers can count: 10 of 10 and 2 of 2. The saved list of
  // finished series is empty, hence the finished state asked for below has to come from the
  // progress. The outer keys "a" and "b" name no flower; collectionId does.
  Load(R"("handbookInfoList":{"a":{"collectionId":40030001,"progress":{"0":10}},)"
       R"("b":{"collectionId":40030002,"progress":{"0":2}}},)"
       R"("profileInfoList":{"13":{"infoType":13,"info":"[]"}})");
  Model().SetCurrentCollectionSuitID(16900011);
  EXPECT_TRUE(Model().IsDoneCurrentSuit());
  EXPECT_TRUE(Model().IsDoneSuit());
}

TEST_F(CollectorTest, NewFlowerListIsKeptPerUser) {
  HandbookProxy& h = HandbookProxy::Instance();
  // Adding the same flower twice keeps one entry, and removing a flower that is not listed changes
  // nothing.
  h.AddFlowerToNewFlowerList(40010001);
  h.AddFlowerToNewFlowerList(40010001);
  h.RemoveFlowerToNewFlowerList(40020001);
  EXPECT_EQ(h.newFlowerList(), std::vector<int>{40010001});
  EXPECT_TRUE(h.IsNew(40010001));
  // Changing the user id is enough to switch lists: user 8 has no new flowers, and the entry of
  // user 7 is still there on return.
  AppData::USER_ID = 8;
  EXPECT_FALSE(h.IsShowRed());
  AppData::USER_ID = 7;
  EXPECT_TRUE(h.IsShowRed());
  h.ClearNewFlowerList();
  EXPECT_FALSE(h.IsShowRed());
}


// ---- the windows on their templates ----
class CollectionWindowTest : public CollectorTest {
 protected:
  test_support::CheckoutTemplates templates_;
  // Windows are opened under the tagged root, so the root and its camera are built before any test
  // calls Open. The collections are installed on top of the data the base fixture has loaded.
  void SetUp() override {
    CollectorTest::SetUp();
    engine::Object* root = engine::Object::Create("UI Root");
    root->SetTag("GuiRoot");
    root->SetLayer(5);
    root->AddComponent<engine::ui::Root>()->manualHeight = 640;
    root->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", root)->AddComponent<engine::ui::Camera>();
    UiComponentRegistry();
    InstallCollections();
    // Requests stay in the queue, where the test answers them.
    RequestQueueManager::AllowSendManually = false;
  }
  // The flag is static, so leaving it off would hold back the requests of later tests.
  void TearDown() override {
    RequestQueueManager::AllowSendManually = true;
    CollectorTest::TearDown();
  }
  // Two frames are run so that the window is built before it is looked up by name under the root.
  // The result is null if the window is absent or lacks the component, so callers assert on it
  // first.
  template <class T>
  T* Open(const char* name) {
    UIModule::Instance().GetWindow(name).Open();
    world_.StepFrames(2);
    engine::Object* o = engine::ui::Root::FindRootObject()->Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Calls the click handler directly, past colliders and greyed buttons, so a tap also reaches a
  // control that a player could not press. The ASSERT leaves this helper alone; the calling test
  // runs on after a wrong path.
  void Tap(UIBasePanel* w, const char* path) {
    engine::Object* o = w->object().Find(path);
    ASSERT_NE(o, nullptr) << path;
    engine::ui::EventListener::Get(o)->onClick(o);
  }
  // The path must exist, as the found object is used unchecked. An object without a Button counts
  // as not grey.
  static bool Gray(UIBasePanel* w, const char* path) {
    auto* b = w->object().Find(path)->GetComponent<engine::ui::Button>();
    return b && !b->isEnabled();
  }
  static int Coins() { return UserDataManager::Instance().user->token; }
  // Gives the first queued request with this name, or null. A test that sends the same call twice
  // would get the earlier one.
  static RequestPtr Pending(const std::string& api) {
    for (const RequestPtr& r : RequestQueueManager::Instance()->allRequests())
      if (r && r->APIName == api) return r;
    return nullptr;
  }
};

// The start is the smaller of what is still needed and one less than what is owned, and never
// below zero. Owning 5 with 2 needed gives 2; owning 4 with 10 needed gives 3; owning 2 with 2
// needed gives 1.
TEST_F(CollectionWindowTest, PickerStartsWithWhatIsStillNeededOrKeepsOneBack) {
  struct Case {
    int owned, remaining, start;
  } cases[] = {{3, 10, 2}, {5, 2, 2}, {0, 5, 0}, {1, 5, 0}, {10, 3, 3}, {4, 10, 3}, {2, 2, 1}};
  for (const Case& c : cases) EXPECT_EQ(CollectionUI::PickerStart(c.owned, c.remaining), c.start) << c.owned << " " << c.remaining;
}

TEST_F(CollectionWindowTest, HandbookHandInPaysOnlyOnTheServersSuccess) {
  Load("");
  ItemProxy::Instance().AddItem(40030001, 4);
  Model().SetCurrentCollectionSuitID(16900011);
  Model().currentItemID = 40030001;
  auto* w = Open<HandbookItemDetailPanel>("HandbookItemDetailPanel");
  ASSERT_NE(w, nullptr);
  Tap(w, "Bkgnd/ingGo/submitBtn");
  EXPECT_TRUE(w->pickerShown());
  EXPECT_EQ(w->pickerCount(), 3);  // one of the four stays
  // The player may still give the last one away: adding goes up to the four held, where the button
  // turns grey, and taking one off frees it again.
  Tap(w, "Bkgnd/submitDialogGo/addBtn");
  EXPECT_EQ(w->pickerCount(), 4);
  EXPECT_TRUE(Gray(w, "Bkgnd/submitDialogGo/addBtn"));
  Tap(w, "Bkgnd/submitDialogGo/subBtn");
  EXPECT_EQ(w->pickerCount(), 3);
  EXPECT_FALSE(Gray(w, "Bkgnd/submitDialogGo/addBtn"));
  UIModule::Instance().CloseWindow("HandbookItemDetailPanel");
  world_.StepFrames(1);
  // Three still needed of four held: the hand-in completes the flower.
  Model().UpdateHandBookProgress(40030001, "0", 7, false);
  w = Open<HandbookItemDetailPanel>("HandbookItemDetailPanel");
  ASSERT_NE(w, nullptr);
  const int before = Coins();
  Tap(w, "Bkgnd/ingGo/submitBtn");
  EXPECT_EQ(w->pickerCount(), 3);
  // The same button has two roles: the first tap opens the picker, a tap while it is open hands
  // the chosen number in.
  Tap(w, "Bkgnd/ingGo/submitBtn");
  // Progress and stock change at once, 7 + 3 = 10 and 4 - 3 = 1, while the coins wait for the
  // answer.
  EXPECT_EQ(Model().GetHandBookProgressCount(40030001), 10);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40030001), 1);
  EXPECT_EQ(Coins(), before);  // nothing before the answer
  RequestPtr sent = Pending("collection.submitHandbook");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->APIParams[2], 3);
  // An empty answer is enough: the five coins come from the flower's own reward text and not from
  // the server's reply.
  sent->RunSucess(Json::object());
  EXPECT_EQ(Coins(), before + 5);
}

TEST_F(CollectionWindowTest, CompletedWindowGrantsOncePerCompletion) {
  Load(R"("collectionInfoList":{"26010005":{"collectionId":26010005,"progress":{"a":2},"isDone":1}})");
  Model().currentItemID = 26010005;
  const int before = Coins();
  // Raising the count marks a new completion. The window compares it with the completion it last
  // granted, so the first opening pays the piece's seven coins and the reopening, with the count
  // unchanged, pays none.
  const int completion = ++CollectorSuccessPanel::completionCount();
  ASSERT_NE(Open<CollectorSuccessPanel>("CollectorSuccessPanel"), nullptr);
  EXPECT_EQ(Coins(), before + 7);
  UIModule::Instance().CloseWindow("CollectorSuccessPanel");
  world_.StepFrames(1);
  ASSERT_NE(Open<CollectorSuccessPanel>("CollectorSuccessPanel"), nullptr);
  EXPECT_EQ(Coins(), before + 7);  // the reopening shows the rewards, grants nothing
  EXPECT_EQ(CollectorSuccessPanel::grantedCompletion(), completion);
}

TEST_F(CollectionWindowTest, ConversionTextAndCoins) {
  Load(R"("collectionInfoList":{"26020007":{"collectionId":26020007,"progress":{"b":5},"isDone":1},)"
       R"("26010009":{"collectionId":26010009,"progress":{"b":4},"isDone":1}},)"
       R"("debrisList":{"26020099":{"debrisId":"26020099","count":4},"26010088":{"debrisId":"26010088","count":1}})");
  engine::Object* o = engine::Object::Create("panel");
  CollectorPanel* panel = o->AddComponent<CollectorPanel>();
  // Building the text also works out conversionCollectCoin, so it has to be called before the
  // coins are read: 4 x 10 + 1 x 5 = 45.
  EXPECT_EQ(panel->GetCoversionStr(), R"({"26020099":4,"26010088":1})");
  EXPECT_EQ(panel->conversionCollectCoin, 45);
  Model().RemoveConversionDebris();
  // With no stock left the text is empty rather than "{}", and the coin sum falls back to 0
  // instead of keeping 45.
  EXPECT_EQ(panel->GetCoversionStr(), "");
  EXPECT_EQ(panel->conversionCollectCoin, 0);
}

TEST_F(CollectionWindowTest, HandbookSwipesAnswerOncePerOpening) {
  Load("");
  // Opening the window repeatedly shows whether callbacks pile up: if each opening added one and
  // none were removed, the count would be 2 and then 3, and one swipe would turn several pages.
  for (int opening = 1; opening <= 3; ++opening) {
    auto* w = Open<HandbookPanel>("HandbookPanel");
    ASSERT_NE(w, nullptr);
    for (const char* side : {"Bkgnd/leftSlide", "Bkgnd/rightSlide"}) {
      engine::Object* o = w->object().Find(side);
      ASSERT_NE(o, nullptr) << side;
      EXPECT_EQ(o->GetComponent<UINormalizedSlideGesture>()->slideGestureCallbackCount(), 1u) << side << " opening " << opening;
    }
    UIModule::Instance().CloseWindow("HandbookPanel");
    world_.StepFrames(1);
  }
}

TEST_F(CollectionWindowTest, HandbookDetailsFitTheirListAndTellTheFlowerWhileHeld) {
  Load("");
  Model().SetCurrentCollectionSuitID(16900011);
  Model().currentItemID = 40030001;
  auto* w = Open<HandbookItemDetailPanel>("HandbookItemDetailPanel");
  ASSERT_NE(w, nullptr);
  // Without the hand-in feature (no unlock row here) the list takes the window's foot too: its
  // longer clip and drag area.
  auto* clip = w->object().Find("Bkgnd/scrollView")->GetComponent<engine::ui::Panel>();
  EXPECT_FLOAT_EQ(clip->baseClipRegion().y, HandbookItemDetailPanel::kClipCentre2);
  EXPECT_FLOAT_EQ(clip->baseClipRegion().w, HandbookItemDetailPanel::kClipHeight2);
  EXPECT_EQ(w->object().Find("Bkgnd/scrollView/dragBG")->GetComponent<engine::ui::Widget>()->height(),
            HandbookItemDetailPanel::kDragHeight2);
  // Two entries below the description, each as tall as its text and the frame; the rest hidden.
  engine::Object* list = w->object().Find("Bkgnd/scrollView/infoTransList");
  // The flower has three texts; the first is the description and the other two fill entries. The
  // list may hold spare entries that are switched off, so the active ones are counted.
  std::vector<engine::Object*> shown;
  for (const auto& entry : list->children())
    if (entry->activeSelf()) shown.push_back(entry.get());
  ASSERT_EQ(shown.size(), 2u);
  for (engine::Object* entry : shown) {
    const int text = entry->Find("InfoItem/Content")->GetComponent<engine::ui::Label>()->height();
    const int frame = entry->Find("InfoItem")->GetComponent<engine::ui::Widget>()->height();
    EXPECT_EQ(frame, text + HandbookItemDetailPanel::kEntryFrame) << entry->name();
    EXPECT_EQ(entry->GetComponent<engine::ui::Widget>()->height(), frame) << entry->name();
  }
  EXPECT_GT(shown[0]->transform().localPosition().y, shown[1]->transform().localPosition().y) << "stacked downwards";
  // Held down, the flower's icon shows its tip beside the window; let go, the tip goes.
  // The icon's holder carries the flower's id, which the tip reads.
  engine::Object* icon = w->object().Find("Bkgnd/ingGo/40030001/iconImg");
  ASSERT_NE(icon, nullptr);
  engine::ui::EventListener::Get(icon)->onPress(icon, true);
  EXPECT_TRUE(UITipHelper::Instance().HasTip(&w->object()));
  engine::ui::EventListener::Get(icon)->onPress(icon, false);
  // The tip may outlast the release by the grace time, so the clock is moved half a second past it
  // before the check.
  world_.Advance(UITipHelper::kGraceSeconds + 0.5);
  EXPECT_FALSE(UITipHelper::Instance().HasTip(&w->object()));
  UIModule::Instance().CloseWindow("HandbookItemDetailPanel");
}

// A series of twelve items beside the fixture's short ones: the arrows page the item grid by
// eight only in a series of more than eight.
class PagedCollectionWindowTest : public CollectionWindowTest {
 protected:
  // Adds pieces 26030001 to 26030012 to the inherited definitions, so the short series keeps its
  // items.
  std::vector<Module_item_defConfig> MoreDefs() const override {
    std::vector<Module_item_defConfig> defs = CollectionWindowTest::MoreDefs();
    for (int k = 0; k < 12; ++k) defs.push_back(Piece(26030001 + k, "720126990001", 2));
    return defs;
  }
  // Replaces the inherited series table instead of adding to it; the flower series and the level 5
  // series do not exist in these tests.
  void AddTables(config_test::ConfigBundle& b) override {
    std::vector<std::int32_t> twelve;
    for (int k = 0; k < 12; ++k) twelve.push_back(26030001 + k);
    b.Table(std::vector<Bm_item_collection_suitConfig>{
        {16900003, {26010005, 26020007}, {}, "tag_a", "suit_a", "", 1, 2},
        {16900020, twelve, {}, "tag_p", "suit_p", "", 1, 2},
    });
  }
};

TEST_F(PagedCollectionWindowTest, OnlyASeriesOfMoreThanEightItemsPages) {
  Load("");
  auto* w = Open<CollectorPanel>("CollectorPanel");
  ASSERT_NE(w, nullptr);
  // An arrow works while its collider is enabled, which is what a player's tap depends on. A
  // missing object or collider counts as off.
  auto live = [w](const char* path) {
    engine::Object* o = w->object().Find(path);
    auto* c = o ? o->GetComponent<engine::ui::BoxCollider>() : nullptr;
    return c && c->enabled();
  };
  // The steps run in order on one open window, and each starts from the state the last one left.
  // In the short series the right arrow must change nothing even when its handler is called. Going
  // back from 1 by 2 would give -1 and is held at 0.
  struct Step {
    const char* tap;
    int items;
    float position;
    bool left, right;
  } steps[] = {
      {"Bkgnd/tabSV/tabGrid/16900003", 2, 0, false, false},
      {"Bkgnd/rightBtn", 2, 0, false, false},
      {"Bkgnd/tabSV/tabGrid/16900020", 12, 0, false, true},
      {"Bkgnd/rightBtn", 12, 1, true, false},  // 8 / (12 - 8) = 2, held at the end
      {"Bkgnd/leftBtn", 12, 0, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tap);
    Tap(w, s.tap);
    EXPECT_EQ(w->itemCount, s.items);
    EXPECT_FLOAT_EQ(w->sliderValue(), s.position);
    EXPECT_EQ(live("Bkgnd/leftBtn"), s.left);
    EXPECT_EQ(live("Bkgnd/rightBtn"), s.right);
  }
  UIModule::Instance().CloseWindow("CollectorPanel");
}

TEST_F(CollectionWindowTest, HandbookPagesAndFaces) {
  // One paper is there from the start, and each begun group of eight flowers adds another: 9
  // flowers make 1 + 2 = 3 papers, 17 make 1 + 3 = 4.
  struct Book {
    int flowers, papers;
  } books[] = {{0, 1}, {8, 2}, {9, 3}, {16, 3}, {17, 4}};
  for (const Book& b : books) EXPECT_EQ(HandbookPanel::PaperCount(b.flowers), b.papers) << b.flowers;
  // Paper p shows face 2p - 2 in front and 2p - 1 behind; face 0 is the cover.
  struct Face {
    // A face holds four flowers and starts at (face - 1) x 4. With nine flowers face 3 starts at 8
    // and shows one; face 4 starts at 12, past the end, and shows none.
    int face, flowers, first, count;
  } faces[] = {{0, 9, 0, 0}, {1, 9, 0, 4}, {2, 9, 4, 4}, {3, 9, 8, 1}, {4, 9, 12, 0}, {1, 2, 0, 2}};
  for (const Face& f : faces)
    EXPECT_EQ(HandbookItemPaper::FaceFlowers(f.face, f.flowers), std::make_pair(f.first, f.count)) << f.face << " " << f.flowers;
  // The entries come from the second object of the array, and those with a number alone count: the
  // "a" in the first object and the text value of "b" are left out, leaving one. Empty text, a
  // non-array and an array without a second object give no entries instead of failing.
  struct Reward {
    const char* text;
    std::size_t entries;
  } rewards[] = {{"", 0}, {"{}", 0}, {"[1]", 0}, {"[]", 0}, {R"([{"a":1},{"721111000001":20,"b":"x"}])", 1}};
  for (const Reward& r : rewards) EXPECT_EQ(HandbookItemDetailPanel::ReadReward(r.text).size(), r.entries) << r.text;
}

}  // namespace
}  // namespace collector_proxy_test
