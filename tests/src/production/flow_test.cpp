// The production road in a town: the login payload mapped into records and slots, starting,
// the ceiling, speed-up, slot purchase and harvest through the event handler with their
// requests, the workbench, a visit, and the mine's entries and collection.
#include <gtest/gtest.h>

#include <map>

#include "src/buildings/buy_material.h"
#include "src/core/cs_event_handlers_register.h"
#include "src/core/feature_events.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"
#include "src/production/production_ctrllers.h"
#include "src/production/production_windows.h"
#include "src/production/mine_handler.h"
#include "src/ui/window/ui_module.h"
#include "engine/core/files.h"
#include "tests/bm_test_paths.h"
#include "tests/src/production/production_fixture.h"

namespace production_test {
namespace {

// Workshop records of the serial workshop (decor 11): prodId -> (recipe, start, end).
std::string Records(const std::vector<std::tuple<int, int, int, int>>& rs, int bought = 0) {
  // Builds a piece of JSON members without outer braces, to be placed inside a town payload. The
  // two strings grow together: each record goes into infos, and its id into the queue that arr
  // lists.
  std::string infos, arr;
  for (auto [id, recipe, start, end] : rs) {
    // The record's own decorId is 0, which names no building, so the queue in produceArrList is
    // its one link to workshop 11.
    infos += std::string(infos.empty() ? "" : ",") + "\"" + std::to_string(id) + "\":{\"prodId\":" + std::to_string(id) +
             ",\"produceId\":" + std::to_string(recipe) + ",\"startTime\":" + std::to_string(start) +
             ",\"endTime\":" + std::to_string(end) + ",\"produce\":{\"" + Id(72, kPlank) + "\":1},\"decorId\":0}";
    arr += std::string(arr.empty() ? "" : ",") + "\"" + std::to_string(id) + "\":0";
  }
  // Open slots are two free ones plus queueNumber, so a bought count of 1 gives three.
  return R"("produceListNum":{"11":{"userId":7,"decorId":11,"queueNumber":)" + std::to_string(bought) +
         R"(}},"produceInfoList":{)" + infos + R"(},"produceArrList":{"11":{"userId":7,"decorId":11,"prodIdArr":{)" + arr +
         "}}}";
}

// Keeps both event handlers alive for the whole test. The tests do not call them by name but reach
// them through Messenger broadcasts, as the windows do.
class Flow : public ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    handler_ = std::make_unique<BuildingWorkmenHandler>();
    mine_ = std::make_unique<MineHandler>();
  }
  // The second event carries the produce but not its workshop, so the panel has to be opened on
  // the right building first.
  void Start(BuildingWorkmenInfo* w, BuildingProduce* p) {
    Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {w->myBuidlingInfo});
    Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {p});
  }
  std::unique_ptr<BuildingWorkmenHandler> handler_;
  std::unique_ptr<MineHandler> mine_;
};

// At clock 1000 the unfinished records come first and then the finished ones, each group by start
// time: 3, 1, 4, 2. With three open slots these positions go to slots 0, 1, 2 and back to 0.
TEST_F(Flow, LoginRecordsGoToSlotsBySortedPosition) {
  // queueNumber 1 + 2 free = 3 open; two unfinished (started 100, 50), two finished (30, 10).
  EnterTown(Town(Records({{1, kPlank, 100, 1300}, {2, kPlank, 30, 40}, {3, kPlank, 50, 1250}, {4, kPlank, 10, 20}}, 1)));
  BuildingWorkmenInfo* w = Producer("1x1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->slotQueue->unLockSlotNum(), 3);
  const auto& s = w->slotQueue->slots;
  ASSERT_EQ(s[0]->produceList.size(), 2u);  // prodId 3 (position 0) and 2 (position 3 -> 0)
  // Within a slot the order is by end time, so record 2, which ended at 40, stands before record
  // 3, which ends at 1250, although it was placed later.
  EXPECT_EQ(s[0]->produceList[0]->produceInfo()->prodId(), 2);
  EXPECT_EQ(s[0]->produceList[1]->produceInfo()->prodId(), 3);
  EXPECT_EQ(s[1]->produceList[0]->produceInfo()->prodId(), 1);
  EXPECT_EQ(s[2]->produceList[0]->produceInfo()->prodId(), 4);
  // A finished produce waiting for harvest does not occupy its slot, so the slot can take another
  // start.
  EXPECT_EQ(s[2]->slotState(), SlotState::Idle);
  // Finished, latest end first.
  std::vector<int> ends;
  for (auto* p : BuildingWorkmenProxy::Instance().GetDoneProduces(w)) ends.push_back(p->endTime);
  EXPECT_EQ(ends, (std::vector<int>{40, 20}));
}

// Records of many workshops, interleaved in the payload, land as the records of one workshop do:
// grouped by their building, sorted, in the slots of the same positions.
TEST_F(Flow, InterleavedRecordsOfManyWorkshopsGoToTheirOwnSlots) {
  constexpr int kShops = 25;  // a 2 x 2 workshop on every other cell of the 10 x 10 area
  std::vector<Placed> shops;
  // The decor ids run from 100 to 124, one for each workshop, and the cell follows from the same
  // index.
  for (int i = 0; i < kShops; ++i) shops.push_back({i % 5 * 2, i / 5 * 2, 100 + i, kSerial});
  // Same times as in the one-workshop test. The third number becomes the produced amount and
  // serves as a tag, because the record ids differ from shop to shop.
  const std::tuple<int, int, int> pattern[] = {{100, 1300, 1}, {30, 40, 2}, {50, 1250, 3}, {10, 20, 4}};
  std::string nums, infos, arrs;
  std::vector<std::string> arr(kShops);
  int prodId = 1;
  // The outer loop runs over the pattern, so one shop's records lie 25 ids apart: the first shop
  // owns 1, 26, 51 and 76. Code that expected a building's records next to each other would mix
  // them up.
  for (const auto& [start, end, tag] : pattern)
    for (int i = 0; i < kShops; ++i, ++prodId) {
      infos += std::string(infos.empty() ? "" : ",") + "\"" + std::to_string(prodId) + "\":{\"prodId\":" +
               std::to_string(prodId) + ",\"produceId\":" + std::to_string(kPlank) + ",\"startTime\":" +
               std::to_string(start) + ",\"endTime\":" + std::to_string(end) + ",\"produce\":{\"" + Id(72, kPlank) +
               "\":" + std::to_string(tag) + "},\"decorId\":0}";
      arr[static_cast<std::size_t>(i)] += std::string(arr[static_cast<std::size_t>(i)].empty() ? "" : ",") + "\"" +
                                          std::to_string(prodId) + "\":0";
    }
  for (int i = 0; i < kShops; ++i) {
    const std::string decor = std::to_string(100 + i);
    nums += std::string(nums.empty() ? "" : ",") + "\"" + decor + "\":{\"userId\":7,\"decorId\":" + decor +
            ",\"queueNumber\":1}";
    arrs += std::string(arrs.empty() ? "" : ",") + "\"" + decor + "\":{\"userId\":7,\"decorId\":" + decor +
            ",\"prodIdArr\":{" + arr[static_cast<std::size_t>(i)] + "}}";
  }
  std::string town = TownText("[1]", shops);
  // Inserted before the closing brace of the town text, which makes the three lists members of the
  // same object.
  town.insert(town.size() - 1, R"(,"produceListNum":{)" + nums + R"(},"produceInfoList":{)" + infos +
                                   R"(},"produceArrList":{)" + arrs + "}");
  EnterTown(town);
  ASSERT_EQ(BuildingWorkmenProxy::Instance().workmenList().size(), static_cast<std::size_t>(kShops));
  // As in the one-workshop town: slot 0 holds the records tagged 2 and 3, slot 1 tag 1, slot 2 tag 4.
  auto tags = [](const BuildingWorkmenSlotInfo& s) {
    std::vector<int> out;
    // An empty list of products gives -1, which matches no tag, so the comparison fails instead of
    // reading a missing first element.
    for (const auto& p : s.produceList) out.push_back(p->produces.empty() ? -1 : p->produces.front().count());
    return out;
  };
  for (int i = 0; i < kShops; ++i) {
    const std::string cell = std::to_string(i % 5 * 2) + "x" + std::to_string(i / 5 * 2);
    BuildingWorkmenInfo* w = Producer(cell);
    ASSERT_NE(w, nullptr) << cell;
    EXPECT_EQ(w->slotQueue->unLockSlotNum(), 3) << cell;
    const auto& s = w->slotQueue->slots;
    EXPECT_EQ(tags(*s[0]), (std::vector<int>{2, 3})) << cell;
    EXPECT_EQ(tags(*s[1]), (std::vector<int>{1})) << cell;
    EXPECT_EQ(tags(*s[2]), (std::vector<int>{4})) << cell;
    // The fourth slot is still locked and must stay empty.
    EXPECT_TRUE(s[3]->produceList.empty()) << cell;
  }
}

TEST_F(Flow, BadRecordsAreDroppedAndTheRestKept) {
  // A mistyped record, a record of no building, and a good one.
  const std::string members =
      R"("produceInfoList":{"1":{"prodId":"x1"},"2":{"prodId":2,"produceId":31010001,"endTime":2000,"decorId":99},)"
      R"("3":{"prodId":3,"produceId":31010001,"startTime":1,"endTime":2000,"decorId":11}})";
  // No queue is sent here, so the third record finds workshop 11 through its own decorId. Decor 99
  // does not exist in the town, and the mistyped id must not spoil the reading of its neighbours.
  EnterTown(Town(members));
  BuildingWorkmenInfo* w = Producer("1x1");
  ASSERT_NE(w, nullptr);
  int records = 0;
  // Counts over all slots, so a bad record would be noticed wherever it landed.
  for (auto& s : w->slotQueue->slots) records += static_cast<int>(s->produceList.size());
  EXPECT_EQ(records, 1);
}

// A queue names a record by its id as the server writes ids, and by nothing else: a record that
// no queue names has no building and is dropped.
TEST_F(Flow, AQueueNamesARecordByItsIdAsWritten) {
  // Ids are matched as text, not as numbers: "012", "+12" and " 12" would all parse as 12 but name
  // no record. Zero and negative ids are valid when written plainly, so "0" and "-3" match while
  // "-0" does not.
  const struct {
    int prodId;
    const char* key;
    std::size_t placed;
  } cases[] = {{12, "12", 1}, {12, "012", 0}, {12, "+12", 0}, {12, " 12", 0}, {12, "12 ", 0}, {12, "1", 0},
               {0, "0", 1},   {0, "-0", 0},   {-3, "-3", 1},  {-3, "3", 0},   {12, "", 0}};
  for (const auto& c : cases) {
    const std::string id = std::to_string(c.prodId);
    EnterTown(Town(R"("produceInfoList":{")" + id + R"(":{"prodId":)" + id +
                   R"(,"produceId":31010001,"startTime":1,"endTime":5000,"decorId":0}},)"
                   R"("produceArrList":{"11":{"userId":7,"decorId":11,"prodIdArr":{")" + c.key + R"(":0}}})"));
    BuildingWorkmenInfo* w = Producer("1x1");
    ASSERT_NE(w, nullptr) << c.key;
    EXPECT_EQ(w->slotQueue->slots[0]->produceList.size(), c.placed) << "record " << id << " listed as \"" << c.key << '"';
  }
}

// Unfinished workshop records (prodId, decor, recipe, start) of the serial (11) and parallel (12)
// workshops, each listed by its workshop's queue.
std::string Workshops(const std::vector<std::tuple<int, int, int, int>>& rs) {
  std::string infos, arrs;
  // Both workshops are listed from the start, so one without records still sends an empty queue
  // instead of none.
  std::map<int, std::string> listed{{11, ""}, {12, ""}};
  for (auto [id, decor, recipe, start] : rs) {
    infos += std::string(infos.empty() ? "" : ",") + "\"" + std::to_string(id) + "\":{\"prodId\":" + std::to_string(id) +
             ",\"produceId\":" + std::to_string(recipe) + ",\"startTime\":" + std::to_string(start) +
             ",\"endTime\":5000,\"produce\":{\"" + Id(72, recipe) + "\":1},\"decorId\":0}";
    std::string& arr = listed[decor];
    arr += std::string(arr.empty() ? "" : ",") + "\"" + std::to_string(id) + "\":0";
  }
  for (const auto& [decor, arr] : listed)
    arrs += std::string(arrs.empty() ? "" : ",") + "\"" + std::to_string(decor) + "\":{\"userId\":7,\"decorId\":" +
            std::to_string(decor) + ",\"prodIdArr\":{" + arr + "}}";
  return R"("produceInfoList":{)" + infos + R"(},"produceArrList":{)" + arrs + "}";
}

// A producer's produces by slot ("prodId,prodId|..."); each produce's recipe must be its record's.
std::string SlotsOf(BuildingWorkmenInfo* w) {
  // Four slots give three bars, so an empty workshop reads "|||" and one record in the first slot
  // reads "5|||".
  std::string out;
  for (const auto& s : w->slotQueue->slots) {
    if (s->slotId) out += '|';
    for (const auto& p : s->produceList) {
      // The checks return a sentence instead of a slot text, which makes the caller's comparison
      // fail and print the reason.
      if (!p->produceInfo() || !p->produceConfig) return "a produce without its record or recipe";
      if (p->produceConfig->config->produceId() != p->produceInfo()->produceId()) return "a produce with another recipe";
      if (p->produceConfig->iconEntity.itemDefId != p->produceInfo()->produceId()) return "a recipe showing another product";
      // A comma is needed only between two produces of one slot, not at the start of the text or
      // after a bar.
      out += (out.empty() || out.back() == '|' ? "" : ",") + std::to_string(p->produceInfo()->prodId());
    }
  }
  return out;
}

// Logins one after another (fewer, more, other recipes, none): each town has exactly the records
// of its own payload in its producers' slots, nothing of the town before; and when a produce goes,
// the others made with the same recipe still read it.
TEST_F(Flow, EachLoginLeavesExactlyTheRecordsOfItsPayload) {
  struct Step {
    std::vector<std::tuple<int, int, int, int>> records;
    const char* serial;
    const char* parallel;
  };
  // Slots follow the start times: in the first step 2 (50), 4 (70) and 1 (100) give "2|4|1|". The
  // last step uses ids 1 and 2 again, with 1 now a bread in the other workshop, so a record kept
  // from an earlier town under the same id would show.
  const Step steps[] = {
      {{{1, 11, kPlank, 100}, {2, 11, kCrate, 50}, {3, 12, kBread, 10}, {4, 11, kPlank, 70}}, "2|4|1|", "3|||"},
      {{{5, 11, kPlank, 100}}, "5|||", "|||"},
      {{{6, 12, kBread, 30}, {7, 11, kCrate, 20}, {8, 12, kBread, 10}, {9, 11, kCrate, 40}, {10, 12, kBread, 20}},
       "7|9||", "8|10|6|"},
      {{}, "|||", "|||"},
      {{{1, 12, kBread, 5}, {2, 11, kCrate, 5}}, "2|||", "1|||"},
  };
  for (const Step& step : steps) {
    EnterTown(Town(Workshops(step.records)));
    const std::string at = "after a payload of " + std::to_string(step.records.size()) + " records";
    // Two workshops and the workbench; producers of the town before must not add to this count.
    ASSERT_EQ(BuildingWorkmenProxy::Instance().workmenList().size(), 3u) << at;
    BuildingWorkmenInfo* serial = Producer("1x1");
    BuildingWorkmenInfo* parallel = Producer("3x1");
    ASSERT_TRUE(serial && parallel) << at;
    EXPECT_EQ(SlotsOf(serial), step.serial) << at;
    EXPECT_EQ(SlotsOf(parallel), step.parallel) << at;
    // The payload stays whole while its town is shown.
    ASSERT_NE(DataManager::Instance()->current(), nullptr);
    EXPECT_EQ(DataManager::Instance()->current()->produceInfoList.size(), step.records.size()) << at;
  }
  // Three produces of one recipe: two go, the one left still reads its recipe.
  EnterTown(Town(Workshops({{1, 12, kBread, 5}, {2, 12, kBread, 6}, {3, 12, kBread, 7}})));
  // Starts 5, 6 and 7 put the records in slots 0, 1 and 2. Clearing the outer two destroys their
  // produces, and the recipe they share must outlive them for slot 1 to be readable.
  BuildingWorkmenInfo* parallel = Producer("3x1");
  ASSERT_NE(parallel, nullptr);
  parallel->slotQueue->slots[0]->produceList.clear();
  parallel->slotQueue->slots[2]->produceList.clear();
  EXPECT_EQ(SlotsOf(parallel), "|2||");
}

// A plank takes two logs, so the first start leaves 3 of 5 and the second leaves 1. The logs go
// when the start is made, before the server has answered.
TEST_F(Flow, StartTakesMaterialsAndBindsTheAnswerToTheFilledSlot) {
  EnterTown(Town("", {{kLog, 5}}));
  BuildingWorkmenInfo* w = Producer("1x1");
  Start(w, w->produces[0].get());
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kLog), 3);
  EXPECT_EQ(Last("building.produce"), R"([7,0,"1x1",3,1000])");
  Start(w, w->produces[0].get());
  EXPECT_EQ(Count("building.produce"), 2);
  // Both answers name slot 0; each binds to the slot its start filled.
  ASSERT_TRUE(Answer("building.produce", ProduceAck(51, kPlank, 1020)));
  ASSERT_TRUE(Answer("building.produce", ProduceAck(52, kPlank, 1040)));
  EXPECT_EQ(w->slotQueue->slots[0]->produceList[0]->produceInfo()->prodId(), 51);
  EXPECT_EQ(w->slotQueue->slots[1]->produceList[0]->produceInfo()->prodId(), 52);
  // No idle slot: nothing at all.
  const auto before = Sent().size();
  Start(w, w->produces[0].get());
  EXPECT_EQ(Sent().size(), before);
}

// With 2 open slots, one working and `waiting` finished: a start goes out below 6.
class Ceiling : public Flow, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The limit is three produces per open slot, so 6 here. Four finished plus one working make 5 and
// the start goes out; five plus one make 6 and it is refused without taking logs.
TEST_P(Ceiling, FinishedPlusWorkingAgainstThreePerOpenSlot) {
  const auto [waiting, starts] = GetParam();
  std::vector<std::tuple<int, int, int, int>> rs;
  // These records ended long before the clock's 1000 and wait for harvest; the one added after the
  // loop runs until 5000.
  for (int i = 0; i < waiting; ++i) rs.push_back({100 + i, kPlank, 10 + i, 20 + i});
  rs.push_back({200, kPlank, 900, 5000});
  EnterTown(Town(Records(rs), {{kLog, 9}}));
  BuildingWorkmenInfo* w = Producer("1x1");
  Start(w, w->produces[0].get());
  EXPECT_EQ(Count("building.produce"), starts ? 1 : 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kLog), starts ? 7 : 9);
}
// The two values stand on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Production, Ceiling, ::testing::Values(std::pair{4, true}, std::pair{5, false}));

TEST_F(Flow, ShortMaterialsAreBoughtOrTheStartIsDropped) {
  EnterTown(Town("", {{kLog, 1}}));
  // The buy window's request: what it offers, and its purchase answered by hand.
  std::vector<std::vector<int>> asked;
  std::shared_ptr<BuyMaterial> offer;
  // Kept in a variable because the same delegate is needed again to remove the listener, which
  // would otherwise outlive the locals it refers to.
  CallbackDelegate opened = [&](const std::string&, const Values& v) {
    offer = std::any_cast<std::shared_ptr<BuyMaterial>>(v.at(0));
    asked = offer->listNeedMaterial;
  };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, opened);
  BuildingWorkmenInfo* w = Producer("1x1");
  Start(w, w->produces[0].get());
  ASSERT_NE(offer, nullptr);
  // The offer asks for what is missing, not for the whole cost: two logs are needed, one is there,
  // so one is bought.
  EXPECT_EQ(asked, (std::vector<std::vector<int>>{{kLog, 1}}));
  // A failed purchase drops the start and leaves the log where it was.
  offer->RunFail();
  EXPECT_EQ(Count("building.produce"), 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kLog), 1);
  // Cleared so that the next check proves a new offer was made.
  offer = nullptr;
  Start(w, w->produces[0].get());
  ASSERT_NE(offer, nullptr);
  ItemProxy::Instance().AddItem(kLog, 1);  // what the purchase adds
  // The purchase carries the start on by itself: the bought log makes two, both are used, and the
  // player need not ask again.
  offer->RunSuccess();
  EXPECT_EQ(Count("building.produce"), 1);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kLog), 0);
  // A purchase answered after a new login resumes nothing: the recipe it was for is gone.
  offer = nullptr;
  Start(w, w->produces[0].get());
  ASSERT_NE(offer, nullptr);
  // The new login replaces the town while the old offer is still held here. Its answer must not
  // touch the recipe of the old town.
  EnterTown(Town("", {{kLog, 1}}));
  ItemProxy::Instance().AddItem(kLog, 1);
  offer->RunSuccess();
  // Two logs are there again, enough for a start, so a purchase that wrongly resumed would raise
  // the count to 2.
  EXPECT_EQ(Count("building.produce"), 1);
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, opened);
}

TEST_F(Flow, SpeedUpSendsTheCostOfTheSecondsLeftAndEndsNow) {
  EnterTown(Town(Records({{7, kPlank, 990, 1030}})));
  BuildingWorkmenInfo* w = Producer("1x1");
  BuildingWorkmenSlotInfo* s = w->slotQueue->slots[0].get();
  int completes = 0;
  auto listen = CallbackDelegate([&](const std::string&, const Values&) { ++completes; });
  Messenger::AddListener(BuildingWorkmenEvent::SkipProduceTimeSuccess, listen);
  Clock(1005);  // 25 s left: the 20 s tier
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {s});
  EXPECT_EQ(Last("building.produceUpSpeed"), R"([7,"1x1",3,7,2,1005])");
  // The slot is free at once, without an answer from the server, and the produce counts as done
  // although its planned end was 1030.
  EXPECT_EQ(s->slotState(), SlotState::Idle);
  EXPECT_EQ(s->doneProduces().size(), 1u);
  EXPECT_EQ(completes, 1);
  Messenger::RemoveListener(BuildingWorkmenEvent::SkipProduceTimeSuccess, listen);
  // A produce without its record offers nothing to speed up.
  BuildingWorkmenSlotInfo* other = w->slotQueue->AddProduceToSlot(kPlank, 1);
  // This produce was put in the slot directly and has no server record yet, so there is no id a
  // speed-up request could name.
  ASSERT_NE(other, nullptr);
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {other});
  EXPECT_EQ(Count("building.produceUpSpeed"), 1);
}

// A tutorial step asking for the workshop's speed-up ends when the window opens on a produce
// that is already done; any other step, or a produce still working, waits.
TEST_F(Flow, TheWindowEndsASpeedUpStepWhenTheProduceIsAlreadyDone) {
  struct Case {
    int now;
    bool stepAimsAtTheSkipButton;
    int tells;
  } cases[] = {{1040, true, 1}, {1005, true, 0}, {1040, false, 0}};
  for (const Case& c : cases) {
    EnterTown(Town(Records({{7, kPlank, 990, 1030}})));
    // The record ends at 1030, so 1040 makes it done and 1005 leaves it working. The clock is set
    // before the window opens because the check is made on opening.
    Clock(c.now);
    int tells = 0;
    GuideHooks::Get().currentStepAims = [&c](const std::string& w, const std::string& t) {
      return c.stepAimsAtTheSkipButton && w == "BuildingWorkmenPanel" && t == "SkipBtn";
    };
    GuideHooks::Get().tellAndTry = [&tells] { ++tells; };
    Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {Producer("1x1")->myBuidlingInfo});
    EXPECT_TRUE(UIModule::Instance().IsOpen("BuildingWorkmenPanel")) << c.now;
    EXPECT_EQ(tells, c.tells) << c.now << " " << c.stepAimsAtTheSkipButton;
    // The hooks are shared by the whole program and these lambdas refer to variables of this loop
    // pass, so they must be taken out before the pass ends.
    GuideHooks::Get().currentStepAims = nullptr;
    GuideHooks::Get().tellAndTry = nullptr;
    // Closed so that the next case opens the window anew and runs the check again.
    UIModule::Instance().CloseWindow("BuildingWorkmenPanel");
  }
}

TEST_F(Flow, BuyingASlotOpensTheNextOne) {
  EnterTown(Town());
  BuildingWorkmenInfo* w = Producer("1x1");
  // The purchase event names a slot and not its workshop, so the panel is opened first, as in
  // Start.
  Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {w->myBuidlingInfo});
  Messenger::Broadcast(BuildingWorkmenEvent::UnlockSlot, {w->slotQueue->slots[2].get()});
  EXPECT_EQ(Last("building.queueUnlock"), R"([7,"1x1",3])");
  // The third slot opens at once, without waiting for an answer; the unlock entry read next is the
  // one for the slot after it.
  EXPECT_EQ(w->slotQueue->slots[2]->slotState(), SlotState::Idle);
  EXPECT_EQ(w->currentUnlockEntity()->count(), 20);
}

TEST_F(Flow, HarvestGrantsTheRecordsProductsAndTheRecipesExperienceOnce) {
  // The record ends at 1000, exactly the clock's time, and an end equal to now already counts as
  // finished.
  EnterTown(Town(Records({{7, kPlank, 900, 1000}})));
  BuildingWorkmenInfo* w = Producer("1x1");
  auto* tap = dynamic_cast<BuildingWorkmenCtrller*>(At(1, 1));
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->bubbles().size(), 1u);
  // What a tap does depends on what is ready: a finished produce is harvested, and with none left
  // the window opens. The returned word tells the two apart.
  EXPECT_EQ(tap->OnClicked(), "harvest");
  EXPECT_EQ(Last("building.acceptProduce"), R"([7,"1x1",3,7,1000])");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kPlank), 1);
  EXPECT_EQ(UserDataManager::Instance().user->exp, 2);
  EXPECT_TRUE(tap->bubbles().empty());
  // Nothing left: the tap opens the window instead.
  EXPECT_EQ(tap->OnClicked(), "open");
  EXPECT_EQ(Count("building.acceptProduce"), 1);
  // A produce without its record is never harvested.
  BuildingWorkmenSlotInfo* s = w->slotQueue->AddProduceToSlot(kPlank, -1);
  // The end is moved into the past so that time alone would allow the harvest; the missing record
  // is what must stop it.
  s->produceList[0]->endTime = 900;
  Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {s->produceList[0].get(), Grid(1, 1)});
  EXPECT_EQ(Count("building.acceptProduce"), 1);
}

// Workbench records come from lists of their own, the flower lists, with a finish time but no
// start time. They still end up as produces in slots, so harvest and start use the same events as
// the workshops.
TEST_F(Flow, WorkbenchRunsTakeSlotsByFinishTimeAndMakeSendsTheParts) {
  const std::string members =
      R"("flowerBuildingList":{"13":{"userId":7,"decorId":13,"queueNum":0}},)"
      R"("flowerQueueList":{"13_0":{"userId":7,"decorId":13,"produceArray":{"1":0,"2":1,"3":2}}},)"
      R"("flowerProduceList":{"1":{"produceId":1,"flowerArrangementId":32010001,"finishTime":100},)"
      R"("2":{"produceId":2,"flowerArrangementId":32010001,"finishTime":300},)"
      R"("3":{"produceId":3,"flowerArrangementId":32010001,"finishTime":200}},)"
      R"("flowerArrangementList":{"32010001":{"userId":7,"flowerArrangementId":32010001,"count":4}})";
  EnterTown(Town(members, {{kRose, 9}, {kTulip, 9}}, 2));
  BuildingWorkmenInfo* w = Producer("6x1");
  ASSERT_NE(w, nullptr);
  const auto& s = w->slotQueue->slots;
  ASSERT_EQ(s[0]->produceList.size(), 2u);  // 300 -> 0 and 100 -> 0 (position 2 is not below 2)
  EXPECT_EQ(s[0]->produceList[0]->produceInfo()->prodId(), 1);
  EXPECT_EQ(s[0]->produceList[1]->produceInfo()->prodId(), 2);
  EXPECT_EQ(s[1]->produceList[0]->produceInfo()->prodId(), 3);
  // The counts come from flowerArrangementList: the posy has an entry with 4, and an arrangement
  // without an entry reads 0.
  EXPECT_EQ(w->produces[0]->ProduceCount, 4);
  EXPECT_EQ(w->produces[1]->ProduceCount, 0);
  // Harvest the three finished runs, then make the bouquet: its parts are sent as listed.
  for (int i = 0; i < 3; ++i) {
    // Asked again in each round because a harvest takes the produce out of its slot and the
    // earlier pointer must not be used again.
    auto* p = BuildingWorkmenProxy::Instance().GetCanHarvestProduce(w);
    ASSERT_NE(p, nullptr);
    Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {p, Grid(6, 1)});
  }
  EXPECT_EQ(Count("flower.finish"), 3);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kPosy), 3);
  Start(w, w->produces[1].get());
  EXPECT_EQ(Last("flower.make"), R"([7,"6x1",3,32010002,[1,2,1],1000])");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kRose), 5);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kTulip), 8);
  ASSERT_TRUE(Answer("flower.make",
                     Json{{"flowerQueueList", {{"13_0", {{"userId", 7}, {"decorId", 13}, {"produceArray", {{"9", 0}}}}}}},
                          {"flowerProduceInfo", {{"produceId", 9}, {"flowerArrangementId", kBouquet}, {"finishTime", 1020}, {"slotid", 1}}}}));
  // The answer gives the produce its record, id 9, and its finish time replaces whatever end the
  // start had assumed.
  EXPECT_EQ(s[0]->produceList.back()->produceInfo()->prodId(), 9);
  EXPECT_EQ(s[0]->produceList.back()->endTime, 1020);
}

TEST_F(Flow, AMovedWorkshopKeepsItsRecord) {
  EnterTown(Town(Records({{7, kPlank, 900, 5000}})));
  BuildingWorkmenInfo* w = Producer("1x1");
  auto* ctrl = dynamic_cast<BuildingWorkmenCtrller*>(At(1, 1));
  ASSERT_NE(ctrl, nullptr);
  // The building's cell changes from 1x1 to 1x6. The controller must still find the same workmen
  // object afterwards, since a new one made for the new cell would have lost the running record.
  BuildingProxy::Instance().MoveBuildingInfo(w->myBuidlingInfo, Grid(1, 6));
  ctrl->Item.buidlingInfo = w->myBuidlingInfo;
  ctrl->RefreshState();
  EXPECT_EQ(ctrl->workmenInfo(), w);
  EXPECT_EQ(w->slotQueue->slots[0]->produceList.size(), 1u);
}

TEST_F(Flow, AVisitLeavesTheOwnRecordsAlone) {
  EnterTown(Town(Records({{7, kPlank, 900, 5000}})));
  BuildingWorkmenInfo* own = Producer("1x1");
  auto* handler = static_cast<BuildingWorkmenServerDataHandler*>(WorkmenUtility::GetServerDataHandler(1));
  // One queue is listed, that of workshop 11. The reference point for the check after the visit.
  ASSERT_EQ(handler->dicProduceArrList.size(), 1u);
  // The visited town's payload goes into the visited proxies only.
  BuildingProxy::Neighbor().NewOrClear();
  // The visited town uses the same cell, the same decor id 11 and another record, 8. Any table
  // shared between the two towns would have its entry for 7 replaced.
  BuildingProxy::Neighbor().Init(Payload(Town(Records({{8, kPlank, 900, 990}}))));
  BuildingWorkmenProxy::Neighbor().NewOrClear();
  BuildingWorkmenProxy::Neighbor().Init(Payload(Town(Records({{8, kPlank, 900, 990}}))));
  // Compares the pointer, so an equal copy made during the visit would not pass.
  EXPECT_EQ(Producer("1x1"), own);
  EXPECT_EQ(own->slotQueue->slots[0]->produceList[0]->produceInfo()->prodId(), 7);
  EXPECT_EQ(handler->dicProduceArrList.at("11").prodIdArr.count("7"), 1u);
  BuildingWorkmenInfo* visited = BuildingWorkmenProxy::Neighbor().GetBuildingWorkmenInfo("1x1", false);
  ASSERT_NE(visited, nullptr);
  EXPECT_EQ(visited->slotQueue->slots[0]->produceList[0]->produceInfo()->prodId(), 8);
}

TEST_F(Flow, MineEntriesFromTheLoginList) {
  EnterTown(Town());
  const std::string A = Id(72, kOre), B = Id(72, kGem);
  struct Case {
    const char* what;
    std::string list;
    std::size_t drops;
    bool working;
    int tool;
  };
  // A drop of 2 makes two entries and a count of 0 makes none. The mine works only when it has
  // both drops and a tool; if either is missing, the tool reads -1. Lists are keyed by user, and
  // the player is 7.
  const std::vector<Case> cases = {
      {"own drops", R"({"7":{"drop":{")" + A + R"(":2},"requireId":42070001}})", 2, true, kPick},
      {"empty drops", R"({"7":{"drop":{},"requireId":42070001}})", 0, false, -1},
      {"drops without a tool", R"({"7":{"drop":{")" + A + R"(":1,")" + B + R"(":0},"requireId":-1}})", 1, false, -1},
      {"another user's", R"({"8":{"drop":{")" + A + R"(":2},"requireId":42070001}})", 0, false, -1},
  };
  for (const auto& c : cases) {
    // All cases are read into the same proxy, so each also shows that the state before it is
    // replaced: the two drops of the first case must be gone in the second.
    MineServerDataHandler::ParseInto(MineProxy::Instance(), Json::parse(c.list), -1);
    EXPECT_EQ(static_cast<std::size_t>(MineProxy::Instance().AvailableRewordCount()), c.drops) << c.what;
    EXPECT_EQ(MineProxy::Instance().isWorking, c.working) << c.what;
    EXPECT_EQ(MineProxy::Instance().CurConsumeItemId, c.tool) << c.what;
  }
}

TEST_F(Flow, MineToolUseThenOneTapCollectsEveryDrop) {
  EnterTown(Town("", {{kPick, 1}}));
  auto* mine = dynamic_cast<MineCtrller*>(At(7, 4));
  ASSERT_NE(mine, nullptr);
  // A refusal comes back as a text and an accepted drop as an empty one. The place is checked
  // before the tool, and neither refusal costs anything.
  EXPECT_EQ(DropMineTool(kPick, Grid(1, 1)), "not on the mine");
  EXPECT_EQ(DropMineTool(kDrill, Grid(8, 5)), "tool 42070002 has no drop row");
  // The mine is named by its cell 7x4 but covers more than one, so a drop on 8,5 hits it.
  EXPECT_EQ(DropMineTool(kPick, Grid(8, 5)), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kPick), 0);  // the cost goes before the use
  EXPECT_EQ(Count("mine.burst"), 0);                        // after the tool's delay
  // Half a second is longer than the pick's delays, 0.3 s and 0.1 s, even taken together.
  world_.Advance(0.5f);
  world_.StepFrames(2);
  EXPECT_EQ(Last("mine.burst"), R"([7,"7x4",3,42070001,1000])");
  // The only pick is spent by now, yet the answer is that the mine is busy and not an offer to buy
  // another.
  EXPECT_EQ(DropMineTool(kPick, Grid(8, 5)), "the mine is busy");
  const std::string A = Id(72, kOre), B = Id(72, kGem);
  ASSERT_TRUE(Answer("mine.burst", Json{{"drop", {{A, 3}, {B, 1}}}, {"requireId", kPick}, {"exp", 5}}));
  // Three of one ore and one gem become four entries, one for each piece.
  EXPECT_EQ(MineProxy::Instance().AvailableRewordCount(), 4);
  // The receipt goes out before the experience: a level it reaches asks the server next.
  int expAtReceipt = -1;
  CallbackDelegate receipt = [&](const std::string&, const Values&) { expAtReceipt = UserDataManager::Instance().user->exp; };
  Messenger::AddListener(MineEvent::ReceiveMine, receipt);
  EXPECT_EQ(mine->OnClicked(), "collect");
  Messenger::RemoveListener(MineEvent::ReceiveMine, receipt);
  EXPECT_EQ(expAtReceipt, 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kOre), 3);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kGem), 1);
  EXPECT_EQ(UserDataManager::Instance().user->exp, 20);  // 5 per entry
  // The four entries are collected under a single request, while the experience counts each of
  // them: 4 x 5 = 20.
  EXPECT_EQ(Count("mine.receive"), 1);
  EXPECT_FALSE(MineProxy::Instance().isWorking);
}

TEST_F(Flow, AMissingToolIsBoughtThenUsed) {
  EnterTown(Town());
  std::shared_ptr<BuyMaterial> offer;
  CallbackDelegate opened = [&](const std::string&, const Values& v) {
    offer = std::any_cast<std::shared_ptr<BuyMaterial>>(v.at(0));
  };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, opened);
  // An empty text here means the drop was accepted, not that the tool was used: with no pick in
  // store it leads to an offer first.
  EXPECT_EQ(DropMineTool(kPick, Grid(8, 5)), "");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->listNeedMaterial, (std::vector<std::vector<int>>{{kPick, 1}}));
  EXPECT_FALSE(MineProxy::Instance().isWorking);  // nothing happens before the purchase
  ItemProxy::Instance().AddItem(kPick, 1);
  // Success picks the drop up where it stopped: the bought pick is spent at once, and the request
  // follows after the tool's delay, as with a pick already owned.
  offer->RunSuccess();
  EXPECT_TRUE(MineProxy::Instance().isWorking);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kPick), 0);
  world_.Advance(0.5f);
  world_.StepFrames(2);
  EXPECT_EQ(Count("mine.burst"), 1);
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, opened);
}

TEST(MineModel, CollectingTheLastEntryOneByOneSendsReceiveOnce) {
  engine::testing::World world;
  MineInfo m(kMine, MineState::Idle, GameMode::Self);
  m.SetDropItemData({{Id(72, kOre), 2}, {Id(72, kGem), 0}});
  // Two pieces of ore make two entries, and the gem with a count of 0 makes none.
  ASSERT_EQ(m.Rewards.size(), 2u);
  int received = 0;
  auto listen = CallbackDelegate([&](const std::string&, const Values&) { ++received; });
  Messenger::AddListener(MineEvent::ReceiveMine, listen);
  m.GainReward(0);
  EXPECT_EQ(received, 0);
  // The index is still 1 although the first entry is gone, so entries keep their number when
  // others are taken. The receipt is sent when the last one goes.
  m.GainReward(1);
  EXPECT_EQ(received, 1);
  EXPECT_TRUE(m.Rewards.empty());
  Messenger::RemoveListener(MineEvent::ReceiveMine, listen);
}

TEST(MineTools, EffectsAndDelaysByTool) {
  struct Case {
    int tool;
    float sendDelay, startDelay;
    int times;
    std::string asset;
  };
  // The drill plays its effect twice, the others once. An unknown tool gets no delay, no repeats
  // and an empty asset name, so a caller has nothing to show or wait for.
  const std::vector<Case> cases = {{kPick, 0.3f, 0.1f, 1, "Thing/chutou"},
                                   {kDrill, 0.4f, 0.f, 2, "Thing/i42070002"},
                                   {42070003, 0.9f, 0.5f, 1, "Thing/i42070003"},
                                   {12345, 0.f, 0.f, 0, ""}};
  for (const auto& c : cases) {
    const MineToolEffect e = MineToolEffectOf(c.tool);
    EXPECT_FLOAT_EQ(e.sendDelay, c.sendDelay) << c.tool;
    EXPECT_FLOAT_EQ(e.startDelay, c.startDelay) << c.tool;
    EXPECT_EQ(e.times, c.times) << c.tool;
    EXPECT_EQ(e.asset, c.asset) << c.tool;
  }
}

TEST(WorkshopWindow, DropAreaAndPictureSizes) {
  // The left edge stays at -370 while the area grows: -350 - 20, -100 - 270 and -30 - 340 all give
  // it. With 6 the width reaches 680, and with 7 the height doubles to 250 for a second row.
  const std::vector<std::pair<int, SlotDropArea>> areas = {
      {0, {-350, 63, 40, 125}}, {5, {-100, 63, 540, 125}}, {6, {-30, 63, 680, 125}}, {7, {-30, 0, 680, 250}}};
  for (const auto& [n, a] : areas) {
    const SlotDropArea got = SlotColliderFor(n);
    EXPECT_EQ(std::vector<float>({got.cx, got.cy, got.w, got.h}), std::vector<float>({a.cx, a.cy, a.w, a.h})) << n;
  }
  // Two sizes pass unchanged; the others are scaled to a width of 390 with their proportions kept.
  // 200 x 200 grows by 1.95 to 390 x 390, and 500 x 250 shrinks by 0.78 to 390 x 195.
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> pics = {
      {{390, 200}, {390, 200}}, {{200, 200}, {390, 390}}, {{780, 390}, {780, 390}}, {{500, 250}, {390, 195}}};
  for (const auto& [in, out] : pics) EXPECT_EQ(FlowerPictureSize(in.first, in.second), out) << in.first << "x" << in.second;
}

TEST(ProductionTexts, EveryTextTheRoomShowsExists) {
  const std::string path = std::string(bm_test_source_dir) + "/content/texts/1.json";
  // A file that cannot be read becomes an empty object, so the test fails with the name of each
  // text instead of on parsing.
  auto j = engine::json::Json::parse(engine::Files::ReadFile(path).value_or("{}"));
  for (const char* id : {"machine_goods_ceiling", "machine_goods_empty", "levelup_explain", "extensions_unlockLevel",
                         "unlock_Level", "common_button_close", "flower_table_make"})
    EXPECT_TRUE(j.contains(id)) << id;
}

}  // namespace
}  // namespace production_test
