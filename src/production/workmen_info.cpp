/*
 * Models a producer as a tree of ownership: the producer holds recipes and a slot queue, the queue
 * holds slots, and a slot holds its produces, with raw pointers leading back up. Starting a recipe
 * puts a placeholder into an idle slot; when the server's record arrives it is bound to that
 * placeholder, or becomes a new produce if none matches. Whether a slot is working or idle is
 * worked out from its produces and the server clock at each call, so it can change without any
 * write. Finished goods stay in the slot until they are harvested.
 */
#include "src/production/workmen_info.h"

#include <algorithm>

#include "src/buildings/building_info.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "engine/core/log.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"

std::int64_t WorkmenNow() { return ServerTime::Instance().ServerSecond(); }

namespace {
// A produce without its server record works whatever its end says: only the server's end makes
// it harvestable.
bool Works(const BuildingWorkmenSlotProduceInfo& p, std::int64_t now) { return !p.produceInfo() || p.endTime > now; }
}  // namespace

const char* SlotStateName(SlotState s) {
  switch (s) {
    case SlotState::Lock:
      return "locked";
    case SlotState::Working:
      return "working";
    case SlotState::Idle:
      return "idle";
  }
  return "?";
}

// ---- produce ----
BuildingWorkmenSlotProduceInfo::BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot, int produceId,
                                                               int tendtime, int addIndex)
    : slotInfo(tslot), endTime(tendtime), slotAddIndex(addIndex) {
  // An id without a table row leaves produceConfig null; AddProduct tests for that and drops the
  // object.
  if (auto cfg = WorkmenUtility::GetProductConfig(produceId)) {
    produceConfig = std::make_unique<BuildingProduce>(std::move(cfg), std::nullopt, 0);
    // Until a server record is bound, the goods shown are those of the recipe; set_produceInfo
    // replaces them.
    produces = produceConfig->config->produces();
  }
}

// The record must not be null: its end time is read in the initializer list, before the body moves
// the record into the member.
BuildingWorkmenSlotProduceInfo::BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot,
                                                               std::unique_ptr<IWorkmenProductServerInfo> info)
    : slotInfo(tslot), endTime(info->endTime()) {
  if (auto cfg = WorkmenUtility::GetProductConfig(info->produceId())) {
    produceConfig = std::make_unique<BuildingProduce>(std::move(cfg), std::nullopt, 0);
    set_produceInfo(std::move(info));
  }
}

BuildingWorkmenSlotProduceInfo::BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot,
                                                               std::unique_ptr<IWorkmenProductServerInfo> info,
                                                               std::shared_ptr<BuildingProduce> recipe)
    : slotInfo(tslot), endTime(info->endTime()) {
  // A null recipe leaves the record unbound and produceConfig null, which ServerProduceInfo
  // reports as failure.
  if (recipe) {
    produceConfig = std::move(recipe);
    set_produceInfo(std::move(info));
  }
}

// Builds a recipe on its first request and shares it afterwards. An id without a table row keeps
// its null entry, so the table is asked only once for it too.
const std::shared_ptr<BuildingProduce>& WorkmenRecipeCache::Get(int produceId) {
  auto [it, fresh] = recipes_.try_emplace(produceId);
  if (fresh)
    if (auto cfg = WorkmenUtility::GetProductConfig(produceId))
      it->second = std::make_shared<BuildingProduce>(std::move(cfg), std::nullopt, 0);
  return it->second;
}

void BuildingWorkmenSlotProduceInfo::set_produceInfo(std::unique_ptr<IWorkmenProductServerInfo> info) {
  mproduceInfo = std::move(info);
  // Clearing the record with null keeps the products already set.
  if (mproduceInfo) produces = mproduceInfo->produces();
}

// ---- slot ----
BuildingWorkmenSlotInfo::BuildingWorkmenSlotInfo(int tslotId, SlotState tstate, BuildingWorkmenInfo* tinfo)
    : workmenInfo(tinfo), slotId(tslotId), mslotState(tstate) {}

// Lock wins over everything. Otherwise one unfinished produce is enough for Working. With the
// clock at 1000, a bound produce ending at 1001 still works, while one ending at 1000 is done; the
// slot then falls back to its stored state even though the goods are still in it.
SlotState BuildingWorkmenSlotInfo::slotState() const {
  if (mslotState == SlotState::Lock) return SlotState::Lock;
  const std::int64_t now = WorkmenNow();
  for (const auto& p : produceList)
    if (Works(*p, now)) return SlotState::Working;
  return mslotState;
}

// Yields the first unfinished produce in list order, or null for a locked or idle slot. The slot
// keeps ownership.
BuildingWorkmenSlotProduceInfo* BuildingWorkmenSlotInfo::workingProduce() const {
  if (slotState() != SlotState::Working) return nullptr;
  const std::int64_t now = WorkmenNow();
  for (const auto& p : produceList)
    if (Works(*p, now)) return p.get();
  return nullptr;
}

// Refills one member list on each call, so the returned reference changes with the next call. Its
// pointers belong to produceList and dangle once the produce is harvested.
const std::vector<BuildingWorkmenSlotProduceInfo*>& BuildingWorkmenSlotInfo::doneProduces() {
  mdoneProduces.clear();
  const std::int64_t now = WorkmenNow();
  for (const auto& p : produceList)
    if (!Works(*p, now)) mdoneProduces.push_back(p.get());
  return mdoneProduces;
}

// Affects locked slots only, so repeating it on an open slot changes nothing.
void BuildingWorkmenSlotInfo::UnLockMe() {
  if (mslotState == SlotState::Lock) mslotState = SlotState::Idle;
}

BuildingWorkmenSlotProduceInfo* BuildingWorkmenSlotInfo::AddProduct(int produceId, int endtime, int addIndex) {
  auto p = std::make_unique<BuildingWorkmenSlotProduceInfo>(this, produceId, endtime, addIndex);
  if (!p->produceConfig) return nullptr;  // a recipe without a table row makes no produce
  produceList.push_back(std::move(p));
  return produceList.back().get();
}

// Works only after doneProduces() has found something, since it returns early while that list is
// empty. The produce is matched by address and destroyed here, so the caller's pointer is invalid
// afterwards.
void BuildingWorkmenSlotInfo::HarvestProduct(BuildingWorkmenSlotProduceInfo* tinfo) {
  if (mdoneProduces.empty()) return;
  auto it = std::find_if(produceList.begin(), produceList.end(), [tinfo](const auto& p) { return p.get() == tinfo; });
  mdoneProduces.erase(mdoneProduces.begin());
  if (it != produceList.end()) produceList.erase(it);
}

// Takes ownership of the record. It goes to the first placeholder of the same recipe, so two
// placeholders of one recipe are bound in the order they were added. False means a null record or
// a recipe without a table row.
bool BuildingWorkmenSlotInfo::ServerProduceInfo(std::unique_ptr<IWorkmenProductServerInfo> produce,
                                                WorkmenRecipeCache* recipes) {
  if (!produce) return false;
  for (auto& p : produceList) {
    if (p->produceInfo() || !p->produceConfig || p->produceConfig->config->produceId() != produce->produceId()) continue;
    // The end time has to be read before the next line moves the record away.
    p->endTime = produce->endTime();
    p->set_produceInfo(std::move(produce));
    return true;
  }
  // A new produce takes the record's products at once (not the recipe's first).
  std::unique_ptr<BuildingWorkmenSlotProduceInfo> p;
  if (recipes) {
    // The id is copied out first because the order in which call arguments are evaluated is
    // unspecified, and the record is moved in the same call.
    const int id = produce->produceId();
    p = std::make_unique<BuildingWorkmenSlotProduceInfo>(this, std::move(produce), recipes->Get(id));
  } else {
    p = std::make_unique<BuildingWorkmenSlotProduceInfo>(this, std::move(produce));
  }
  if (!p->produceConfig) return false;
  produceList.push_back(std::move(p));
  return true;
}

// ---- queue ----
BuildingWorkmenSlotQueue::BuildingWorkmenSlotQueue(int maxSlotNum, BuildingWorkmenInfo* tworkmenInfo)
    : workmenInfo(tworkmenInfo) {
  // Slot ids equal their positions, from 0 up, and all slots start locked.
  for (int i = 0; i < maxSlotNum; ++i)
    slots.push_back(std::make_unique<BuildingWorkmenSlotInfo>(i, SlotState::Lock, tworkmenInfo));
}

// Opens the first v slots. A smaller number later locks nothing again, and a number above the slot
// count is stored as given but opens only the slots that exist.
void BuildingWorkmenSlotQueue::set_unLockSlotNum(int v) {
  munLockSlotNum = v;
  for (int i = 0; i < v && i < static_cast<int>(slots.size()); ++i) slots[static_cast<std::size_t>(i)]->UnLockMe();
}

BuildingWorkmenSlotInfo* BuildingWorkmenSlotQueue::GetSlotInfoBySlotId(int slotId) const {
  for (const auto& s : slots)
    if (s->slotId == slotId) return s.get();
  return nullptr;
}

bool BuildingWorkmenSlotQueue::CanAddProduct() const { return GetCanProductSlot() >= 0; }

// The lowest-placed idle slot wins; -1 means none, which CanAddProduct relies on.
int BuildingWorkmenSlotQueue::GetCanProductSlot() const {
  for (const auto& s : slots)
    if (s->slotState() == SlotState::Idle) return s->slotId;
  return -1;
}

bool BuildingWorkmenSlotQueue::isWorking() const {
  for (const auto& s : slots)
    if (s->slotState() == SlotState::Working) return true;
  return false;
}

// A slotId of -1 picks the first idle slot. All checks come before the counter is raised, so a
// refused request uses up no add index and returns null.
BuildingWorkmenSlotInfo* BuildingWorkmenSlotQueue::AddProduceToSlot(int produceId, int slotId) {
  if (!CanAddProduct()) return nullptr;
  if (slotId == -1) slotId = GetCanProductSlot();
  BuildingWorkmenSlotInfo* s = GetSlotInfoBySlotId(slotId);
  if (!s || s->slotState() != SlotState::Idle) return nullptr;
  if (!WorkmenUtility::GetProductConfig(produceId)) return nullptr;
  ++produceInex;
  s->AddProduct(produceId, GetEndTime(produceId, slotId), produceInex);
  return s;
}

// Counts a full production time from now, so the result moves forward with the clock; a produce
// without a recipe gives 0.
std::int64_t BuildingWorkmenSlotQueue::GetProduceEndTime(const BuildingWorkmenSlotProduceInfo* p) const {
  if (!p || !p->produceConfig) return 0;
  return WorkmenNow() + p->produceConfig->config->produceTime();
}

// Lists the open slots plus at most one locked slot, the next to unlock, and that one only from
// UnlockShowMinLevel on. A missing user counts as level 0. The call also writes: it may lower the
// end time of the first slot's placeholder.
std::vector<BuildingWorkmenSlotInfo*> BuildingWorkmenSlotQueue::CanShowSlots() {
  std::vector<BuildingWorkmenSlotInfo*> out;
  const auto& user = UserDataManager::Automatic().user;
  const int level = user ? user->level : 0;
  bool lockShown = false;
  for (const auto& s : slots) {
    if (s->slotState() != SlotState::Lock) {
      out.push_back(s.get());
    } else if (!lockShown && level >= UnlockShowMinLevel) {
      out.push_back(s.get());
      lockShown = true;
    }
  }
  SortSlotList(out);
  if (!out.empty())
    if (BuildingWorkmenSlotProduceInfo* w = out.front()->workingProduce(); w && !w->produceInfo()) {
      // The head's placeholder shows as an estimate until its record arrives; a server end
      // is never replaced.
      const std::int64_t estimate = GetProduceEndTime(w);
      // Only lowers the end, so the countdown runs on between calls. With a production time of 60,
      // an end of 5000 becomes 1060 at clock 1000; at 1010 the estimate is 1070 and 1060 stays.
      // The cap keeps the value within int.
      if (w->endTime >= estimate) w->endTime = static_cast<int>(std::min<std::int64_t>(estimate, INT_MAX));
    }
  return out;
}

void BuildingWorkmenSerialSlot::SortSlotList(std::vector<BuildingWorkmenSlotInfo*>& tlist) const {
  if (tlist.size() < 2) return;
  // Key: working first; among working, server-bound (by end) before client-added (by add index).
  struct Key {
    int group;
    std::int64_t a, b;
  };
  auto key = [](const BuildingWorkmenSlotInfo* s) {
    const BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
    // Idle and locked slots come last, by slot id. For example, slot 0 idle, slot 1 with add index
    // 3 and slot 2 from the server give the order 2, 1, 0.
    if (!w) return Key{2, s->slotId, 0};
    // A placeholder keeps its add index when its record is bound, so it stays in the client-added
    // group.
    if (w->slotAddIndex < 1) return Key{0, w->endTime, s->slotId};
    return Key{1, w->slotAddIndex, s->slotId};
  };
  std::stable_sort(tlist.begin(), tlist.end(), [&key](const BuildingWorkmenSlotInfo* x, const BuildingWorkmenSlotInfo* y) {
    const Key a = key(x), b = key(y);
    if (a.group != b.group) return a.group < b.group;
    if (a.a != b.a) return a.a < b.a;
    return a.b < b.b;
  });
}

// ---- producer ----
BuildingWorkmenInfo::BuildingWorkmenInfo(std::unique_ptr<IWorkmenConfig> tconfig, BuildingInfo* buildinginfo)
    : myBuidlingInfo(buildinginfo), config(std::move(tconfig)) {
  speedProduce = GemSpeedupProxy::Instance().GetGemSpeedupInfo(config->coolDownId());
  // Type 1 gets the parallel queue; every other value gets the serial one.
  if (config->produceType() == 1)
    slotQueue = std::make_unique<BuildingWorkmenParallelSlot>(config->produceQueueLimit(), this);
  else
    slotQueue = std::make_unique<BuildingWorkmenSerialSlot>(config->produceQueueLimit(), this);
  slotQueue->set_unLockSlotNum(config->produceQueueOwen());
  for (int price : config->produceQueuePrices()) unLockSlotEntitys.push_back(DiamondCost(price));
  IWorkmenServerDataHandler* handler = WorkmenUtility::GetServerDataHandler(
      dynamic_cast<BuildingWorkmenConfig*>(config.get()) ? WorkmenUtility::BuildingWorkmen : WorkmenUtility::FlowerMakeTable);
  const auto& ids = config->produceLists();
  const auto& unlocks = config->produceListUnlocks();
  for (std::size_t j = 0; j < ids.size(); ++j) {
    auto cfg = WorkmenUtility::GetProductConfig(ids[j]);
    // A skipped recipe makes produces shorter than the configured list, so positions in the two
    // can differ.
    if (!cfg) {
      engine::Log::Warning("production: recipe " + std::to_string(ids[j]) + " of " + std::to_string(config->workmenId()) +
                           " has no table row; skipped");
      continue;
    }
    // A recipe beyond the end of the unlock list gets level 0.
    const int level = j < unlocks.size() ? unlocks[j] : 0;
    produces.push_back(std::make_unique<BuildingProduce>(std::move(cfg), LevelCondition(level),
                                                         handler ? handler->ProductProduceCount(ids[j]) : 0));
  }
}

// Prices start after the slots owned from the outset: with 2 owned and 3 open, k is 1 and the
// second price applies. No value means that no price is left.
std::optional<EntityData> BuildingWorkmenInfo::currentUnlockEntity() const {
  const int k = slotQueue->unLockSlotNum() - config->produceQueueOwen();
  if (k >= 0 && k < static_cast<int>(unLockSlotEntitys.size())) return unLockSlotEntitys[static_cast<std::size_t>(k)];
  return std::nullopt;
}

// Gives the position in the configured list, not in produces. With ids 11, 12, 13 and no table row
// for 12, recipe 13 yields 2 although it is the second entry of produces.
int BuildingWorkmenInfo::ProduceIndex(const BuildingProduce* me) const {
  if (!me || produces.empty()) return -1;
  const int id = me->config->produceId();
  const auto& ids = config->produceLists();
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

void BuildingWorkmenInfo::AddProduceCount(int produceId, int num) {
  for (auto& p : produces)
    if (p->config->produceId() == produceId) p->ProduceCount += num;
}

// Null also for a configured recipe that the constructor skipped.
BuildingProduce* BuildingWorkmenInfo::ProduceById(int produceId) const {
  for (const auto& p : produces)
    if (p->config->produceId() == produceId) return p.get();
  return nullptr;
}

// Cell (4,7) with slot 2 gives "WorkmenDecorId_[4,7]slotId_2". The name follows startGrid, so a
// changed start cell gives another name; a broken link up to the building gives an empty string.
std::string GetWorkmenSlotTimerName(const BuildingWorkmenSlotInfo* sinfo) {
  if (!sinfo || !sinfo->workmenInfo || !sinfo->workmenInfo->myBuidlingInfo) return {};
  const Grid& g = sinfo->workmenInfo->myBuidlingInfo->startGrid;
  // The engine gives objects no instance number: the start cell names the building.
  return "WorkmenDecorId_[" + std::to_string(g.x) + "," + std::to_string(g.y) + "]slotId_" + std::to_string(sinfo->slotId);
}
