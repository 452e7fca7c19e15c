/*
 * Turns the server's production payload into producers keyed by grid id, and answers later
 * questions about what is finished and where a produce stands in its queue. Both ParseInto methods
 * run the same way: link records to buildings, open slots, sort each building's records, assign
 * slot ids, then hand each record to ParseServerProduceInfo, which finds producer and slot.
 * Buildings are looked up in the BuildingProxy of the same game mode, so they must be loaded
 * first. The handlers are shared between modes, and their queue tables are replaced only by a
 * parse for the own town.
 */
#include "src/production/workmen_proxy.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/buildings/building_info.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/production/mine.h"

using engine::json::Json;

namespace {
// Registered during static initialisation. The handlers are fetched inside the hook, when a reset
// runs, so registering does not touch them.
const bool kHooked = [] {
  engine::AddResetHook([] {
    static_cast<BuildingWorkmenServerDataHandler*>(WorkmenUtility::GetServerDataHandler(WorkmenUtility::BuildingWorkmen))
        ->Reset();
    static_cast<FlowerTableServerDataHandler*>(WorkmenUtility::GetServerDataHandler(WorkmenUtility::FlowerMakeTable))
        ->Reset();
  });
  return true;
}();

// A record of a payload member, or nothing (logged) when it is mistyped.
template <class T>
std::shared_ptr<T> Read(const Json& j, const char* what) {
  // A town's records are many and short-lived: the record and its count from the pool.
  auto out = std::allocate_shared<T>(engine::pool::Allocator<T>{});
  if (auto r = engine::json::FromJson(j, *out); !r) {
    engine::Log::Warning(std::string("production: ") + what + " skipped: " + r.error);
    return nullptr;
  }
  return out;
}

// The key under which a building's producer is stored: the ground's own grid id when it has one,
// otherwise one built from the start cell. Lookups have to use the same rule, or a second producer
// would be made for the same building.
std::string WorkmenGridIdOf(const BuildingInfo& b) { return b.ground && !b.ground->gridId.empty() ? b.ground->gridId : ServerGridId(b.startGrid); }

// Takes the buildings of the proxy's own mode, so a visited town's records are never matched to
// the own town's buildings.
BuildingProxy& BuildingsOf(const BuildingWorkmenProxy& p) { return BuildingProxy::Same(p.mode()); }

// Slot ids by position in a sorted group; positions past the producer's open slots go to slot 0.
template <class Record>
void AssignSlotIds(std::vector<std::shared_ptr<Record>>& list, const std::map<int, int>& openCount, int decor) {
  // With 3 open slots, five sorted records get the ids 0, 1, 2, 0, 0. A producer without an entry
  // in openCount has no limit here: the position is the id, and ParseServerProduceInfo drops the
  // record if that slot does not exist.
  auto oc = openCount.find(decor);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->slotid = static_cast<int>(i);
    if (oc != openCount.end() && static_cast<int>(i) >= oc->second) list[i]->slotid = 0;
  }
}

// The id a key spells as the server writes ids ("12", "-3"; not "012", "+1", "-0" or " 1").
bool IdOfKey(const std::string& key, int& id) {
  const char* begin = key.data();
  const char* end = begin + key.size();
  const char* digits = begin + (begin != end && *begin == '-');
  // Rejects an empty key, a lone "-", leading zeros and "-0", while a plain "0" passes.
  if (digits == end || (*digits == '0' && (end - digits > 1 || digits != begin))) return false;
  auto [stop, ec] = std::from_chars(begin, end, id);
  // Both tests are needed: from_chars reports a number too large for int through ec, but accepts
  // "12a" as 12 and shows the leftover only through stop.
  return ec == std::errc() && stop == end;
}

// The queue position (the key) under which a slot's array lists the record, or -1.
int QueueIndexOf(const std::map<std::string, std::int32_t>& arr, int prodId) {
  // The map is walked in string order ("10" before "2") and the first entry holding the id
  // decides.
  for (const auto& [k, v] : arr)
    if (v == prodId) {
      try {
        return std::stoi(k);
      } catch (const std::exception&) {
        return -1;
      }
    }
  return -1;
}
}  // namespace

// ---- proxy ----
void BuildingWorkmenProxy::NewOrClear() {
  // Destroys the producers with their slots and produces, so raw pointers handed out earlier end
  // here. The map and order_ are emptied together because order_ lists the map's keys.
  dicWorkmenInfo.clear();
  order_.clear();
}

void BuildingWorkmenProxy::Init(const GameInitAck& ack) {
  auto* shops = static_cast<BuildingWorkmenServerDataHandler*>(WorkmenUtility::GetServerDataHandler(WorkmenUtility::BuildingWorkmen));
  auto* bench = static_cast<FlowerTableServerDataHandler*>(WorkmenUtility::GetServerDataHandler(WorkmenUtility::FlowerMakeTable));
  // The payload's members are read where they stand: a big town's records are never copied. The
  // two workshop lists count only as objects (their values are the records).
  const Json none;
  // These references may point at the local none, so they must not be kept beyond this call.
  const Json& nums = ack.produceListNum.is_object() ? ack.produceListNum : none;
  const Json& infos = ack.produceInfoList.is_object() ? ack.produceInfoList : none;
  if (mode() == GameMode::Self) {
    shops->ParseInto(*this, nums, infos, ack.produceArrList);
    bench->ParseInto(*this, ack.flowerBuildingList, ack.flowerQueueList, ack.flowerProduceList, ack.flowerArrangementList,
                     true);
    // Mines go through the general entry by type, which expects its lists by position in a vector.
    ParseServerInfo(WorkmenUtility::Mine, {ack.mineList});
    return;
  }
  // A visited town fills its own proxies only; the shared tables keep the own town's data.
  shops->ParseInto(*this, nums, infos, ack.produceArrList);
  bench->ParseInto(*this, ack.flowerBuildingList, ack.flowerQueueList, ack.flowerProduceList, ack.flowerArrangementList,
                   false);
  MineServerDataHandler::ParseInto(MineProxy::Neighbor(), ack.mineList, -1);
}

void BuildingWorkmenProxy::ParseServerInfo(int type, const std::vector<Json>& param) {
  if (IWorkmenServerDataHandler* h = WorkmenUtility::GetServerDataHandler(type)) h->ParseServerInfo(param);
}

// Returns the grid's producer, making it when there is none. With bCreate an existing one is
// replaced by a fresh one, which destroys its slots and produces along with any pointer held to
// them. Null when the grid id cannot be parsed, no building stands there or the building has no
// workmen config; the map is then left as it was.
BuildingWorkmenInfo* BuildingWorkmenProxy::GetBuildingWorkmenInfo(const std::string& grid, bool bCreate) {
  auto it = dicWorkmenInfo.find(grid);
  if (bCreate || it == dicWorkmenInfo.end()) {
    auto cell = ParseServerGridId(grid);
    if (!cell) return nullptr;
    BuildingInfo* b = BuildingsOf(*this).GetBuidlingByGrid(*cell, 0);
    if (!b) return nullptr;
    auto cfg = WorkmenUtility::GetWorkmenConfig(b->defId());
    if (!cfg) return nullptr;
    // Only a new grid is appended: a replaced producer keeps its place, and workmenList never
    // lists it twice.
    if (it == dicWorkmenInfo.end()) order_.push_back(grid);
    auto& slot = dicWorkmenInfo[grid];
    slot = std::make_unique<BuildingWorkmenInfo>(std::move(cfg), b);
    return slot.get();
  }
  return it->second.get();
}

// Moves the producer to another key without rebuilding it, so its queue and pointers to it stay
// valid. Nothing happens when the start cell has no producer or its building has a different
// definition id.
void BuildingWorkmenProxy::MoveBuilding(const std::string& startgrid, const std::string& endgrid, int buildingdefId) {
  auto it = dicWorkmenInfo.find(startgrid);
  if (it == dicWorkmenInfo.end() || !it->second->myBuidlingInfo || it->second->myBuidlingInfo->defId() != buildingdefId)
    return;
  auto rec = std::move(it->second);
  dicWorkmenInfo.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), startgrid), order_.end());
  // A producer already stored at the target is destroyed by the assignment below and its place in
  // order_ is taken over; otherwise the moved one goes to the end.
  if (!dicWorkmenInfo.count(endgrid)) order_.push_back(endgrid);
  dicWorkmenInfo[endgrid] = std::move(rec);
}

BuildingWorkmenSlotInfo* BuildingWorkmenProxy::AddProduceToSlot(const std::string& gridId, int produceId, int slotId) {
  // Passing false still makes a producer if the grid has none yet; it only keeps an existing one
  // from being replaced.
  BuildingWorkmenInfo* w = GetBuildingWorkmenInfo(gridId, false);
  if (!w) return nullptr;
  w->AddProduceCount(produceId, 1);
  return w->slotQueue->AddProduceToSlot(produceId, slotId);
}

// Lists producers in the order their grids were added, which the map's own order would not give.
// The pointers stay owned by the map.
std::vector<BuildingWorkmenInfo*> BuildingWorkmenProxy::workmenList() const {
  std::vector<BuildingWorkmenInfo*> out;
  for (const auto& k : order_)
    if (auto it = dicWorkmenInfo.find(k); it != dicWorkmenInfo.end()) out.push_back(it->second.get());
  return out;
}

void BuildingWorkmenProxy::SaveProduceInfo(AddProductToSlotAck& ack) {
  // The record's building comes from the queue that lists its id as a key. This has to run before
  // the record goes to ParseServerProduceInfo, which finds the building by decorId.
  if (!ack.produceInfo || !ack.produceQueue) return;
  if (ack.produceQueue->prodIdArr.count(std::to_string(ack.produceInfo->prodId)))
    ack.produceInfo->decorId = ack.produceQueue->decorId;
}

void BuildingWorkmenProxy::SaveProduceInfo(AddFlowerMakeAck& ack) {
  if (!ack.flowerProduceInfo) return;
  const std::string key = std::to_string(ack.flowerProduceInfo->produceId);
  // There is no early exit, so when several queues list the run the last one decides.
  for (const auto& [_, q] : ack.flowerQueueList)
    if (q.produceArray.count(key)) ack.flowerProduceInfo->decorId = q.decorId;
}

std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> BuildingWorkmenProxy::ParseServerProduceInfo(const std::any& v) {
  return ParseServerProduceInfo(v, nullptr);
}

std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> BuildingWorkmenProxy::ParseServerProduceInfo(
    const std::any& v, std::unordered_map<int, BuildingWorkmenInfo*>* producers) {
  // any_cast matches the exact type only: the record must be held as a shared_ptr. A bare record,
  // a null pointer or another type falls through to a pair of nulls.
  if (auto* b = std::any_cast<std::shared_ptr<Vo::BuildingProduceInfo>>(&v); b && *b)
    return ParseServerProduceInfo(*b, producers);
  if (auto* f = std::any_cast<std::shared_ptr<Vo::FlowerProduceInfo>>(&v); f && *f)
    return ParseServerProduceInfo(*f, producers);
  return {};
}

// Puts one record into its slot and returns the producer and slot, or two nulls when it was
// dropped. The record's decorId and slotid must be final by now. The producers map, when given,
// remembers each building's producer for the rest of a pass, and recipes lets records share their
// recipe.
template <class Record>
std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> BuildingWorkmenProxy::ParseServerProduceInfo(
    const std::shared_ptr<Record>& record, std::unordered_map<int, BuildingWorkmenInfo*>* producers,
    WorkmenRecipeCache* recipes) {
  if (!record) return {};
  const int slotid = record->slotid, decorId = record->decorId;
  BuildingWorkmenInfo* w = nullptr;
  // Tells a remembered null (a building without a producer) from a decor not looked up yet, so the
  // former is not searched for again.
  bool known = false;
  if (producers)
    if (auto it = producers->find(decorId); it != producers->end()) {
      w = it->second;
      known = true;
    }
  if (!known) {
    BuildingInfo* b = BuildingsOf(*this).GetBuildingInfoByDecorId(decorId);
    w = b ? GetBuildingWorkmenInfo(WorkmenGridIdOf(*b), false) : nullptr;
    // A decor without a building is looked up (and logged) again each time.
    if (producers && b) producers->emplace(decorId, w);
    if (!b) {
      engine::Log::Warning("production: a record of decor " + std::to_string(decorId) + " names no building here; dropped");
      return {};
    }
  }
  // A building that stands but has no producer is passed over without a log line, unlike a missing
  // building or slot.
  if (!w) return {};
  BuildingWorkmenSlotInfo* s = w->slotQueue->GetSlotInfoBySlotId(slotid);
  if (!s) {
    engine::Log::Warning("production: a record for slot " + std::to_string(slotid) + " of decor " +
                         std::to_string(decorId) + " has no such slot; dropped");
    return {};
  }
  if (!s->ServerProduceInfo(WorkmenUtility::GetProductServerInfo(record), recipes)) {
    engine::Log::Warning("production: a record's recipe has no table row; dropped");
    return {};
  }
  return {w, s};
}

// The template's body lives in this source file, so both record types are instantiated here for
// callers in other files to link against.
template std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> BuildingWorkmenProxy::ParseServerProduceInfo(
    const std::shared_ptr<Vo::BuildingProduceInfo>&, std::unordered_map<int, BuildingWorkmenInfo*>*, WorkmenRecipeCache*);
template std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> BuildingWorkmenProxy::ParseServerProduceInfo(
    const std::shared_ptr<Vo::FlowerProduceInfo>&, std::unordered_map<int, BuildingWorkmenInfo*>*, WorkmenRecipeCache*);

void BuildingWorkmenProxy::ParseServerProduceArr(const std::any& v) {
  // The held type picks the handler: a single workshop queue goes to the workshop, anything else
  // to the workbench, which ignores what is not its own map of queues.
  const bool workshop = std::any_cast<Vo::BuildingProduceArr>(&v) != nullptr;
  if (IWorkmenServerDataHandler* h =
          WorkmenUtility::GetServerDataHandler(workshop ? WorkmenUtility::BuildingWorkmen : WorkmenUtility::FlowerMakeTable))
    h->ParseServerProduceArr(v);
}

int BuildingWorkmenProxy::ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* produce) {
  if (!binfo || !produce || !produce->produceConfig) return -1;
  // The produce does not say which kind of producer it belongs to; the class of its recipe's
  // config does, and that picks the handler whose table is searched.
  const bool workshop = dynamic_cast<BuildingWorkmenProductConfig*>(produce->produceConfig->config.get()) != nullptr;
  return WorkmenUtility::GetServerDataHandler(workshop ? 1 : 2)->ProduceQueueIndex(binfo, produce);
}

// Collects the finished produces of every slot, latest end first; equal ends keep slot order. Ends
// of 100, 300 and 200 come out as 300, 200, 100. Calling doneProduces also refills each slot's
// cache, which HarvestProduct consults before it removes anything.
std::vector<BuildingWorkmenSlotProduceInfo*> BuildingWorkmenProxy::GetDoneProduces(BuildingWorkmenInfo* w) {
  if (!w) return {};
  std::vector<BuildingWorkmenSlotProduceInfo*> out;
  for (auto& s : w->slotQueue->slots)
    for (auto* p : s->doneProduces()) out.push_back(p);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->endTime > b->endTime; });
  return out;
}

// Because of that order, this is the most recently finished produce whose products pass the check,
// not the one that has waited longest.
BuildingWorkmenSlotProduceInfo* BuildingWorkmenProxy::GetCanHarvestProduce(BuildingWorkmenInfo* w) {
  for (auto* p : GetDoneProduces(w))
    if (CanHarvestProduce(p)) return p;
  return nullptr;
}

bool BuildingWorkmenProxy::CanHarvestProduce(const BuildingWorkmenSlotProduceInfo* p) {
  if (!p) return false;
  return EntityManager::Instance().Checks(p->produces, EntityParam());
}

// ---- workshop handler ----
void BuildingWorkmenServerDataHandler::SortBuildingProduceInfo(std::vector<std::shared_ptr<Vo::BuildingProduceInfo>>& list,
                                                               std::int64_t now) {
  // Builds the order that becomes the slot ids: unfinished records first, then finished ones, each
  // part by ascending start. With now at 100 and (start, end) pairs A(10, 50), B(30, 200), C(20,
  // 150), the result is C, B, A. An end equal to now counts as finished, as it does in
  // doneProduces.
  std::vector<std::shared_ptr<Vo::BuildingProduceInfo>> out;
  int boundary = -1;  // the last unfinished position
  auto insert = [&out](const std::shared_ptr<Vo::BuildingProduceInfo>& r, int start, int end) {
    // Used when no record in the range starts as late as this one: it goes right behind the range.
    // For an empty range, where end is start - 1, that is start itself.
    int at = end + 1;
    // The comparison includes equality, so of two records with the same start the one later in the
    // input ends up in front.
    for (int i = start; i <= end; ++i)
      if (out[static_cast<std::size_t>(i)]->startTime >= r->startTime) {
        at = i;
        break;
      }
    out.insert(out.begin() + at, r);
  };
  for (const auto& r : list) {
    if (r->endTime > now) {
      insert(r, 0, boundary);
      // The inserted record pushed the finished part back by one. Without this step the next
      // finished record could land among the unfinished ones.
      ++boundary;
    } else {
      insert(r, boundary + 1, static_cast<int>(out.size()) - 1);
    }
  }
  list = std::move(out);
}

void BuildingWorkmenServerDataHandler::ParseServerInfo(const std::vector<Json>& param) {
  // Here the two record lists count only as arrays.
  const Json none;
  auto listAt = [&](std::size_t i) -> const Json& { return param.size() > i && param[i].is_array() ? param[i] : none; };
  // The lists are taken by position: bought slots, records, queues. A missing one is replaced by a
  // null value, which ParseInto reads as nothing. The target is always Instance().
  ParseInto(BuildingWorkmenProxy::Instance(), listAt(0), listAt(1), param.size() > 2 ? param[2] : none);
}

void BuildingWorkmenServerDataHandler::ParseInto(BuildingWorkmenProxy& into, const Json& nums, const Json& infos,
                                                 const Json& arrs) {
  // The numbered steps build on each other: grouping needs the building from step 1, slot ids need
  // the open counts of step 3, and placing needs both the ids and the opened slots. Mistyped
  // entries come back null from Read and are left out one by one.
  std::vector<std::shared_ptr<Vo::BuildingProduceInfo>> records;
  if (infos.is_array() || infos.is_object()) {
    records.reserve(infos.size());
    for (const Json& j : infos)
      if (auto r = Read<Vo::BuildingProduceInfo>(j, "workshop record")) records.push_back(std::move(r));
  }
  std::map<std::string, Vo::BuildingProduceArr> arrays;
  std::vector<std::string> arrayOrder;
  if (arrs.is_object())
    for (auto it = arrs.begin(); it != arrs.end(); ++it)
      if (auto a = Read<Vo::BuildingProduceArr>(it.value(), "workshop queue")) {
        arrays[it.key()] = std::move(*a);
        // The map sorts its keys, so the order in which the payload gave the queues is kept apart;
        // step 1 relies on it to decide which queue wins.
        arrayOrder.push_back(it.key());
      }
  // 1. Each record's building from the arrays that list it (the last array naming it wins); a key
  // names the records whose id it spells.
  std::vector<std::pair<int, Vo::BuildingProduceInfo*>> byId;
  byId.reserve(records.size());
  for (auto& r : records) byId.emplace_back(r->prodId, r.get());
  // Sorted by id alone so that equal_range can find all records sharing an id. The null pointer in
  // the search pair is never compared.
  std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& k : arrayOrder) {
    const auto& a = arrays[k];
    int id = 0;
    for (const auto& entry : a.prodIdArr) {
      if (!IdOfKey(entry.first, id)) continue;
      auto [from, to] = std::equal_range(byId.begin(), byId.end(), std::pair<int, Vo::BuildingProduceInfo*>(id, nullptr),
                                         [](const auto& x, const auto& y) { return x.first < y.first; });
      // A record that no queue lists keeps the decorId it was read with.
      for (auto it = from; it != to; ++it) it->second->decorId = a.decorId;
    }
  }
  // 2. Groups by building, in order of first appearance.
  std::vector<std::pair<int, std::vector<std::shared_ptr<Vo::BuildingProduceInfo>>>> groups;
  std::unordered_map<int, std::size_t> groupOf;
  for (const auto& r : records) {
    // The map holds positions, not pointers, because groups may reallocate as it grows. Records of
    // decors 7, 9, 7 give group 7 with the first and third record, then group 9 with the second.
    auto [g, made] = groupOf.try_emplace(r->decorId, groups.size());
    if (made) groups.push_back({r->decorId, {}});
    groups[g->second].second.push_back(r);
  }
  // 3. Bought slots.
  std::map<int, int> openCount;
  BuildingProxy& buildings = BuildingProxy::Same(into.mode());
  if (nums.is_array() || nums.is_object())
    for (const Json& j : nums) {
      auto n = Read<Vo::ProduceQueueNumber>(j, "bought slots");
      if (!n) continue;
      BuildingInfo* b = buildings.GetBuildingInfoByDecorId(n->decorId);
      if (!b) continue;
      // Passing true rebuilds the producer, so produces from an earlier parse are gone before step
      // 5 fills the slots again. A building not named in this list keeps the producer it has.
      if (BuildingWorkmenInfo* w = into.GetBuildingWorkmenInfo(WorkmenGridIdOf(*b), true)) {
        // Two bought slots on a config that gives two make 4: slots 0 to 3 are opened, and
        // AssignSlotIds sends positions from 4 on to slot 0.
        const int open = n->queueNumber + w->config->produceQueueOwen();
        w->slotQueue->set_unLockSlotNum(open);
        openCount[n->decorId] = open;
      }
    }
  // 4. Slot ids by position in the sorted group; positions past the open slots go to slot 0.
  const std::int64_t now = WorkmenNow();
  for (auto& [decor, list] : groups) {
    // One clock reading serves all groups, so a record ending during the pass is judged by the
    // same moment as the rest.
    SortBuildingProduceInfo(list, now);
    AssignSlotIds(list, openCount, decor);
  }
  // 5. Each record into its slot, in the order received; each building's producer is looked up
  // once (placing records makes no producer and moves no building), each recipe made once.
  std::unordered_map<int, BuildingWorkmenInfo*> producers;
  WorkmenRecipeCache recipes;
  for (const auto& r : records) into.ParseServerProduceInfo(r, &producers, &recipes);
  // Comes last because the arrays are moved away. A visited town's parse leaves the table as it
  // was.
  if (&into == &BuildingWorkmenProxy::Instance()) dicProduceArrList = std::move(arrays);
}

void BuildingWorkmenServerDataHandler::ParseServerProduceArr(const std::any& v) {
  if (auto* a = std::any_cast<Vo::BuildingProduceArr>(&v)) dicProduceArrList[std::to_string(a->decorId)] = *a;
}

int BuildingWorkmenServerDataHandler::ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* p) {
  // A produce without a bound record has no server id to search for, so it yields -1 until the
  // record arrives.
  if (!binfo || !binfo->building || !p || !p->slotInfo || !p->produceInfo()) return -1;
  auto it = dicProduceArrList.find(std::to_string(binfo->building->decorId) + ":" + std::to_string(p->slotInfo->slotId));
  return it == dicProduceArrList.end() ? -1 : QueueIndexOf(it->second.prodIdArr, p->produceInfo()->prodId());
}

// ---- workbench handler ----
void FlowerTableServerDataHandler::ParseServerInfo(const std::vector<Json>& param) {
  const Json none;
  // Also by position: workbenches, queues, runs, arrangement counts, with null for a missing one.
  // The final true replaces the shared tables.
  ParseInto(BuildingWorkmenProxy::Instance(), param.size() > 0 ? param[0] : none, param.size() > 1 ? param[1] : none,
            param.size() > 2 ? param[2] : none, param.size() > 3 ? param[3] : none, true);
}

void FlowerTableServerDataHandler::ParseInto(BuildingWorkmenProxy& into, const Json& benches, const Json& queuesJ,
                                             const Json& runsJ, const Json& madeJ, bool keepTables) {
  std::vector<std::pair<std::string, Vo::FlowerQueue>> queues;
  if (queuesJ.is_object())
    for (auto it = queuesJ.begin(); it != queuesJ.end(); ++it)
      if (auto q = Read<Vo::FlowerQueue>(it.value(), "workbench queue")) queues.push_back({it.key(), *q});
  std::vector<std::pair<std::string, std::shared_ptr<Vo::FlowerProduceInfo>>> runs;
  if (runsJ.is_object())
    for (auto it = runsJ.begin(); it != runsJ.end(); ++it)
      if (auto r = Read<Vo::FlowerProduceInfo>(it.value(), "workbench run")) runs.push_back({it.key(), r});
  // Both tables are emptied first, so entries absent from the new payload do not linger. The
  // queues are copied, as the grouping below still needs them.
  if (keepTables) {
    mFlowerQueueList.clear();
    for (const auto& [k, q] : queues) mFlowerQueueList[k] = q;
    mflowerArrangementList.clear();
    if (madeJ.is_object())
      for (auto it = madeJ.begin(); it != madeJ.end(); ++it)
        if (auto a = Read<Vo::FlowerArrangement>(it.value(), "arrangement count")) mflowerArrangementList[it.key()] = *a;
  }
  // Runs grouped by workbench through the queues that list them (a key names its first run).
  std::unordered_map<std::string, std::size_t> runOf;
  for (std::size_t i = 0; i < runs.size(); ++i) runOf.try_emplace(runs[i].first, i);
  std::vector<std::pair<int, std::vector<std::shared_ptr<Vo::FlowerProduceInfo>>>> groups;
  std::unordered_map<int, std::size_t> groupOf;
  for (const auto& entry : queues)
    for (const auto& run : entry.second.produceArray) {
      const int decorId = entry.second.decorId;
      auto r = runOf.find(run.first);
      // A queue may list a run that is absent from the payload or was skipped as mistyped; it is
      // passed over.
      if (r == runOf.end()) continue;
      const auto& record = runs[r->second].second;
      // The groups and runs share the same records, so the decorId written here and the slot id
      // assigned later are seen by the final loop over runs.
      record->decorId = decorId;
      auto [g, made] = groupOf.try_emplace(decorId, groups.size());
      if (made) groups.push_back({decorId, {}});
      groups[g->second].second.push_back(record);
    }
  std::map<int, int> openCount;
  BuildingProxy& buildings = BuildingProxy::Same(into.mode());
  if (benches.is_object())
    for (auto it = benches.begin(); it != benches.end(); ++it) {
      auto fb = Read<Vo::FlowerBuilding>(it.value(), "workbench slots");
      if (!fb) continue;
      BuildingInfo* b = buildings.GetBuildingInfoByDecorId(fb->decorId);
      if (!b) continue;
      // Unlike the workshop parse, this keeps an existing producer and makes one only when the
      // grid has none.
      if (BuildingWorkmenInfo* w = into.GetBuildingWorkmenInfo(WorkmenGridIdOf(*b), false)) {
        const int open = w->config->produceQueueOwen() + fb->queueNum;
        w->slotQueue->set_unLockSlotNum(open);
        openCount[fb->decorId] = open;
      }
    }
  for (auto& [decor, list] : groups) {
    // Workbench runs are ordered by finish time alone, latest first, without regard to the clock.
    // Finishes of 50, 90 and 70 with two open slots give 90 slot 0, 70 slot 1, and 50, at position
    // 2, slot 0 again.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->finishTime > b->finishTime; });
    AssignSlotIds(list, openCount, decor);
  }
  std::unordered_map<int, BuildingWorkmenInfo*> producers;
  WorkmenRecipeCache recipes;
  // Walks all runs, not the groups, so a run no queue lists is still placed, by the decorId and
  // slotid it was read with.
  for (const auto& [_, r] : runs) into.ParseServerProduceInfo(r, &producers, &recipes);
}

void FlowerTableServerDataHandler::ParseServerProduceArr(const std::any& v) {
  // Merges by key: the queues given replace their entries and the others stay, whereas a full
  // parse replaces the whole table.
  if (auto* m = std::any_cast<std::map<std::string, Vo::FlowerQueue>>(&v))
    for (const auto& [k, q] : *m) mFlowerQueueList[k] = q;
}

int FlowerTableServerDataHandler::ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* p) {
  if (!binfo || !binfo->building || !p || !p->slotInfo || !p->produceInfo()) return -1;
  // This table joins decor and slot id with "_", as in "12_1", while the workshop's lookup uses
  // ":".
  auto it = mFlowerQueueList.find(std::to_string(binfo->building->decorId) + "_" + std::to_string(p->slotInfo->slotId));
  return it == mFlowerQueueList.end() ? -1 : QueueIndexOf(it->second.produceArray, p->produceInfo()->prodId());
}

// Reads the arrangement table of the last parse that kept its tables; a product without an entry
// counts as 0.
int FlowerTableServerDataHandler::ProductProduceCount(int productId) {
  auto it = mflowerArrangementList.find(std::to_string(productId));
  return it == mflowerArrangementList.end() ? 0 : it->second.count;
}

void RegisterBuildingWorkmenProxy() {
  // The proxy is fetched per mode when the callback runs, not at registration.
  DataManager::RegisterProxy("BuildingWorkmenProxy", [](GameMode m) -> IProxy* { return &BuildingWorkmenProxy::Same(m); });
}
