// The production model on a stepped clock: slot states, shown slots, the head estimate, the
// login sort and the recipe wrappers.
#include <gtest/gtest.h>

#include <climits>

#include "src/production/workmen_info.h"
#include "tests/src/production/production_fixture.h"

namespace production_test {
namespace {

// Each test starts in the plain town at level 1, with empty queues and the clock at 1000.
class Slots : public ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    EnterTown(Town());
  }
};

// The serial row has four slots of which two are owned, hence two idle and two locked.
TEST_F(Slots, OpenSlotsAndTheirPrices) {
  BuildingWorkmenInfo* w = Producer("1x1");
  ASSERT_NE(w, nullptr);
  auto& q = *w->slotQueue;
  std::vector<SlotState> states;
  for (auto& s : q.slots) states.push_back(s->slotState());
  EXPECT_EQ(states, (std::vector<SlotState>{SlotState::Idle, SlotState::Idle, SlotState::Lock, SlotState::Lock}));
  // Pairs of open slots and the price of the next one: with two open the third costs 10, with
  // three the fourth costs 20, and with all four open there is no entity, written here as -1.
  const std::vector<std::pair<int, int>> prices = {{2, 10}, {3, 20}, {4, -1}};
  for (auto [open, price] : prices) {
    q.set_unLockSlotNum(open);
    auto e = w->currentUnlockEntity();
    EXPECT_EQ(e ? e->count() : -1, price) << open;
  }
  // Setting fewer open slots re-locks nothing.
  q.set_unLockSlotNum(1);
  for (auto& s : q.slots) EXPECT_EQ(s->slotState(), SlotState::Idle);
}

// At level 2 only the two open slots show; at level 3 the first locked one, slot 2, joins them and
// slot 3 stays hidden. The level is changed without a new entry, so CanShowSlots has to read it on
// each call.
TEST_F(Slots, ALockedSlotShowsFromLevelThree) {
  const std::vector<std::pair<int, std::vector<int>>> cases = {{2, {0, 1}}, {3, {0, 1, 2}}};
  for (const auto& [level, ids] : cases) {
    UserDataManager::Instance().user->level = level;
    std::vector<int> shown;
    for (auto* s : Producer("1x1")->slotQueue->CanShowSlots()) shown.push_back(s->slotId);
    EXPECT_EQ(shown, ids) << level;
  }
}

TEST_F(Slots, SerialHeadEstimateAndOrderOfAdding) {
  BuildingWorkmenInfo* w = Producer("1x1");
  auto& q = *w->slotQueue;
  ASSERT_NE(q.AddProduceToSlot(kPlank, -1), nullptr);
  ASSERT_NE(q.AddProduceToSlot(kPlank, -1), nullptr);
  EXPECT_EQ(q.AddProduceToSlot(kPlank, -1), nullptr);  // no idle slot left
  // The refused third add must not raise the index, since it orders the produces added by the
  // client.
  EXPECT_EQ(q.produceInex, 2);
  EXPECT_EQ(q.slots[0]->produceList[0]->endTime, INT_MAX);
  // This call is not a plain read: it writes the estimate into the head's produce, whose end time
  // was INT_MAX until now. The serial workshop makes one thing at a time, so the second produce
  // gets no estimate.
  auto shown = q.CanShowSlots();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->slotId, 0);
  EXPECT_EQ(shown[0]->produceList[0]->endTime, 1020);  // now + produceTime
  EXPECT_EQ(shown[1]->produceList[0]->endTime, INT_MAX);
  // Client-added produces stay in the order of adding even when the second ends first.
  q.slots[1]->produceList[0]->endTime = 1005;
  q.slots[0]->produceList[0]->endTime = 1010;
  EXPECT_EQ(q.CanShowSlots()[0]->slotId, 0);
  // Server-bound produces (add index 0) go by end time.
  for (auto& s : q.slots)
    for (auto& p : s->produceList) p->slotAddIndex = 0;
  EXPECT_EQ(q.CanShowSlots()[0]->slotId, 1);
  // The head keeps its 1005: an end time already set is not replaced by the estimate of 1020.
  EXPECT_EQ(q.CanShowSlots()[0]->produceList[0]->endTime, 1005);
}

TEST_F(Slots, ARecordLessProduceWorksInBothQueuesAndIsNeverDone) {
  for (const char* grid : {"1x1", "3x1"}) {
    auto& q = *Producer(grid)->slotQueue;
    // The grid is compared as a std::string because comparing two const char* would compare
    // addresses.
    BuildingWorkmenSlotInfo* s = q.AddProduceToSlot(grid == std::string("1x1") ? kPlank : kBread, -1);
    ASSERT_NE(s, nullptr) << grid;
    // Far beyond 1000 plus either recipe's time (20 or 30 seconds), so only the lack of a server
    // record keeps the produce working.
    Clock(5000);
    EXPECT_EQ(s->slotState(), SlotState::Working) << grid;
    EXPECT_TRUE(s->doneProduces().empty()) << grid;
    // Puts the clock back so that the second queue starts from the same second as the first.
    Clock(1000);
  }
}

TEST_F(Slots, RecordsBindToTheirProduceOrBecomeNewOnes) {
  auto& q = *Producer("1x1")->slotQueue;
  BuildingWorkmenSlotInfo* s = q.AddProduceToSlot(kPlank, -1);
  // The record yields 3 planks where the recipe yields 1, so the count tells whether the produce
  // took its products from the server.
  auto record = [](int id, int end) {
    auto r = std::make_shared<Vo::BuildingProduceInfo>();
    r->prodId = id;
    r->produceId = kPlank;
    r->endTime = end;
    r->produce = {{Id(72, kPlank), 3}};
    return std::any(r);
  };
  // The slot holds a produce still waiting for its record, so this one binds to it: the list does
  // not grow and the add index stays 1.
  s->ServerProduceInfo(WorkmenUtility::GetProductServerInfo(record(1, 1020)));
  ASSERT_EQ(s->produceList.size(), 1u);
  EXPECT_EQ(s->produceList[0]->slotAddIndex, 1);
  EXPECT_EQ(s->produceList[0]->endTime, 1020);
  EXPECT_EQ(s->produceList[0]->produces.front().count(), 3);
  // No unbound produce is left, so this record is appended as a new produce with add index 0,
  // which marks it as coming from the server.
  s->ServerProduceInfo(WorkmenUtility::GetProductServerInfo(record(2, 1040)));
  ASSERT_EQ(s->produceList.size(), 2u);
  EXPECT_EQ(s->produceList[1]->slotAddIndex, 0);
  // Boundary seconds: working until the end second, finished from it.
  const std::vector<std::pair<std::int64_t, std::size_t>> done = {{1019, 0}, {1020, 1}, {1039, 1}, {1040, 2}};
  for (auto [now, n] : done) {
    Clock(now);
    EXPECT_EQ(s->doneProduces().size(), n) << now;
    // One finished produce does not free the slot: from 1020 to 1039 one is done and the other
    // still runs, and the slot turns idle only at 1040.
    EXPECT_EQ(s->slotState(), n == 2 ? SlotState::Idle : SlotState::Working) << now;
  }
  // Harvesting needs a filled cache; an empty cache removes nothing.
  Clock(1000);
  // HarvestProduct works from what doneProduces last found. The loop's last call, at 1040, found
  // both produces done; this one, back at 1000, finds none, so the harvest below has nothing to
  // remove.
  s->doneProduces();
  s->HarvestProduct(s->produceList[0].get());
  EXPECT_EQ(s->produceList.size(), 2u);
}

TEST_F(Slots, CountdownNameOfAProducer) {
  BuildingWorkmenInfo* w = Producer("3x1");
  // The name carries both the cell and the slot id, so equal slot ids in two buildings keep
  // separate countdowns.
  EXPECT_EQ(GetWorkmenSlotTimerName(w->slotQueue->slots[1].get()), "WorkmenDecorId_[3,1]slotId_1");
}

TEST_F(Slots, RecipeWrappers) {
  auto crate = WorkmenUtility::GetProductConfig(kCrate);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->exp(), 15);  // 5 x productLimitHigher_1 3
  std::vector<int> mats;
  for (const auto& m : crate->needMaterial()) mats.push_back(m.itemDefId);
  EXPECT_EQ(mats, (std::vector<int>{kPlank, kLog}));  // "-1" skipped
  // Equal addresses show that the list is built once and then returned by reference.
  EXPECT_EQ(&crate->needMaterial(), &crate->needMaterial());
  // The limit of 3 reaches only the icon's count and the experience; produces() keeps 1.
  EXPECT_EQ(crate->produces().front().count(), 1);
  EXPECT_EQ(crate->iconEntity().count(), 3);
  auto bread = WorkmenUtility::GetProductConfig(kBread);
  EXPECT_EQ(bread->exp(), 3);  // productLimitHigher_1 0 counts as 1
  // Arrangements: parts in column order, a repeated part twice, 0 and unknown ids skipped.
  auto bouquet = WorkmenUtility::GetProductConfig(kBouquet);
  // The cast checks that an arrangement id selects the flower wrapper, though the same lookup
  // serves workshop recipes.
  auto* f = dynamic_cast<FlowerTableProductConfig*>(bouquet.get());
  ASSERT_NE(f, nullptr);
  std::vector<int> parts;
  for (const auto& p : f->needParts()) parts.push_back(p.flowerArrangementPartId);
  EXPECT_EQ(parts, (std::vector<int>{1, 2, 1}));
  // One material per part entry: the two uses of part 1 are not merged.
  EXPECT_EQ(f->needMaterial().size(), 3u);
  // 5 x productCount 3, the flower counterpart of the crate's limit.
  EXPECT_EQ(f->exp(), 15);
  EXPECT_EQ(f->iconEntity().count(), 3);
  // Ids without a row give null, the mine is no workmen building, and the handler numbers 0 and 4
  // have no handler. Callers have to check for null in each case.
  EXPECT_EQ(WorkmenUtility::GetProductConfig(99), nullptr);
  EXPECT_EQ(WorkmenUtility::GetWorkmenConfig(kMine), nullptr);
  EXPECT_EQ(WorkmenUtility::GetServerDataHandler(0), nullptr);
  EXPECT_EQ(WorkmenUtility::GetServerDataHandler(4), nullptr);
  EXPECT_EQ(WorkmenUtility::GetServerDataHandler(1), WorkmenUtility::GetServerDataHandler(1));
  // The level lock of a recipe.
  BuildingWorkmenInfo* w = Producer("1x1");
  // The lock follows the player's current level against the parallel unlock list: kCrate, at index
  // 1, needs level 3.
  for (auto [level, open] : std::vector<std::pair<int, bool>>{{2, false}, {3, true}}) {
    UserDataManager::Instance().user->level = level;
    EXPECT_EQ(w->produces[1]->isUnlock(), open) << level;
  }
  EXPECT_TRUE(w->produces[0]->isUnlock());
  EXPECT_EQ(w->ProduceIndex(w->produces[1].get()), 1);
}

// The sort is static and takes the current time as an argument, so it needs records but no town.
TEST(WorkshopLoginSort, UnfinishedFirstEachPartByStartTime) {
  engine::testing::World world;
  auto rec = [](int id, int start, int end) {
    auto r = std::make_shared<Vo::BuildingProduceInfo>();
    r->prodId = id;
    r->startTime = start;
    r->endTime = end;
    return r;
  };
  // now 200: two unfinished (started 100 and 50), two finished (started 30 and 10).
  std::vector<std::shared_ptr<Vo::BuildingProduceInfo>> list = {rec(1, 100, 300), rec(2, 30, 40), rec(3, 50, 250),
                                                                 rec(4, 10, 20)};
  // Ends 300 and 250 lie after 200, so ids 1 and 3 form the first part, ordered by starts 50 and
  // 100. Ids 4 and 2 follow with starts 10 and 30.
  BuildingWorkmenServerDataHandler::SortBuildingProduceInfo(list, 200);
  std::vector<int> ids;
  for (auto& r : list) ids.push_back(r->prodId);
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 4, 2}));
  // Equal start times: the one read later goes first.
  std::vector<std::shared_ptr<Vo::BuildingProduceInfo>> same = {rec(5, 100, 300), rec(6, 100, 300)};
  // The reversal of equal starts is part of the expected order, so a stable sort would break it.
  BuildingWorkmenServerDataHandler::SortBuildingProduceInfo(same, 200);
  EXPECT_EQ(same[0]->prodId, 6);
}

}  // namespace
}  // namespace production_test
