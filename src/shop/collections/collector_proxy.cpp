/*
 * Keeps the collection state of one town and answers what is collected, ready or complete. The
 * payload fills the fragment, item and handbook records first, then the done series and coins, and
 * last the red dot; later changes arrive as increments through the Update methods. Requirements
 * are not stored with the records but come from config tables, which the const accessors rebuild
 * once the loaded tables change. Series of type 1 are judged by flower progress and own level, the
 * others by a record's done flag. A separate object holds the new flowers per user id.
 */
#include "src/shop/collections/collector_proxy.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reset.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"

using Bellmeadow::Config::ConfigManager;
using Json = engine::json::Json;

namespace {
// Reads a number leniently. A missing field, null or a bool gives 0, a fraction is cut toward zero
// (2.9 gives 2), and a string gives its leading digits, so "12abc" is 12 and "abc" is 0.
std::int32_t JsonInt(const Json& j, const char* name) {
  if (!j.is_object()) return 0;
  auto it = j.find(name);
  if (it == j.end()) return 0;
  if (it->is_number_integer()) return it->get<std::int32_t>();
  if (it->is_number()) return static_cast<std::int32_t>(it->get<double>());
  if (it->is_string()) {
    int v = 0;
    const std::string& s = it->get_ref<const std::string&>();
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  }
  return 0;
}
Vo::Progress ReadProgress(const Json& j) {
  Vo::Progress out;
  if (!j.is_object()) return out;
  auto it = j.find("progress");
  if (it == j.end() || !it->is_object()) return out;
  for (auto p = it->begin(); p != it->end(); ++p) {
    // The value is wrapped in a one-field object so that JsonInt's lenient conversion applies to
    // it too.
    Json holder = Json{{"v", p.value()}};
    out.emplace_back(p.key(), JsonInt(holder, "v"));
  }
  return out;
}
// Stricter than JsonInt: the whole text must be one number that fits an int. "12x", an empty text
// or an overflow gives the fallback.
int ParseDecimal(const std::string& s, int fallback = 0) {
  int v = fallback;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}
int SumOf(const Vo::Progress& p) {
  int n = 0;
  for (const auto& [k, v] : p) n += v;
  return n;
}
int ProxyOwnLevel() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->level : 0;
}
}  // namespace

CollectorProxy::CollectorProxy() {
  IDMap = {{4004, 2601}, {4005, 2602}};
  BuildTables();
}

const CollectorProxy::ItemRow* CollectorProxy::ItemDef(int defId) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<ItemRow>([defId](const ItemRow& r) { return r.itemDefId == defId; }) : nullptr;
}

std::string CollectorProxy::ModuleChars(const std::string& entityId) {
  return entityId.size() < 12 ? std::string() : entityId.substr(2, 2);
}
// Eight characters are enough here, so a bare item id is its own key: "721818000002" and
// "18000002" both give "18000002". RequestItem insists on the full twelve.
std::string CollectorProxy::DebrisKey(const std::string& entityId) {
  return entityId.size() < 8 ? std::string() : entityId.substr(entityId.size() - 8);
}
int CollectorProxy::RequestItem(const std::string& entityId) {
  return entityId.size() < 12 ? 0 : ParseDecimal(DebrisKey(entityId));
}

// The tables are read on first use and again after a reload replaced them.
void CollectorProxy::BuildTables() const {
  auto* cm = ConfigManager::Instance();
  auto items = cm ? cm->FindTable<ItemRow>() : nullptr;
  auto suits = cm ? cm->FindTable<SuitRow>() : nullptr;
  // Unchanged table pointers mean the dictionaries still match. Holding the shared pointers also
  // keeps the rows alive that suitDict_ points into. While both tables are null this test fails,
  // so the next call tries again.
  if (items == items_ && suits == suits_ && (items || suits)) return;
  items_ = items;
  suits_ = suits;
  // For a duplicate item id emplace keeps the first row, while suitDict_.Add below keeps the last
  // one at the first one's position.
  gainByCollect_.clear();
  suitDict_.Clear();
  if (items)
    for (const ItemRow& r : *items)
      if (r.isCollection && !r.collectionRequests.empty()) gainByCollect_.emplace(r.itemDefId, r.collectionRequests[0]);
  if (suits) {
    std::vector<const SuitRow*> order;
    for (const SuitRow& s : *suits) order.push_back(&s);
    // The sort must be stable so that series of equal level stay in table order; walks over
    // suitDict_ decide the tab order and which ready item is met first.
    std::stable_sort(order.begin(), order.end(), [](const SuitRow* a, const SuitRow* b) { return a->level < b->level; });
    for (const SuitRow* s : order) suitDict_.Add(s->suitId, s);
  }
}

const Vo::OrderedDic<int, const CollectorProxy::SuitRow*>& CollectorProxy::collectionSuitConfigDict() const {
  BuildTables();
  return suitDict_;
}
const std::map<int, CollectorProxy::Request>& CollectorProxy::item_defines_gain_by_collect() const {
  BuildTables();
  return gainByCollect_;
}

// Every field is reset, so one account's progress never survives a switch to another.
void CollectorProxy::NewOrClear() {
  debrisDic.Clear();
  collectionsDic.Clear();
  handBooksDic.Clear();
  collectDoneSuitIDList.clear();
  coversionDebris.Clear();
  meetConditionList.clear();
  currentCollectionSuitID = 0;
  currentCollectionSuitConfig = nullptr;
  currentItemID = 0;
  IsShowCollectorRed = false;
  collectorRedID = 0;
}

void CollectorProxy::Init(const GameInitAck& ack) {
  debrisDic.Clear();
  if (ack.debrisList.is_object())
    for (auto it = ack.debrisList.begin(); it != ack.debrisList.end(); ++it) {
      if (!it.value().is_object()) continue;
      Vo::Debris d;
      d.userId = JsonInt(it.value(), "userId");
      d.count = JsonInt(it.value(), "count");
      auto id = it.value().find("debrisId");
      // A record without a text debrisId takes its id from the key it was stored under.
      d.debrisId = id != it.value().end() && id->is_string() ? id->get<std::string>() : it.key();
      debrisDic.Add(it.key(), std::move(d));
    }
  collectionsDic.Clear();
  if (ack.collectionInfoList.is_object())
    for (auto it = ack.collectionInfoList.begin(); it != ack.collectionInfoList.end(); ++it) {
      const Json& rec = it.value();
      if (!rec.is_object()) continue;
      Vo::Collections copy;
      copy.userId = JsonInt(rec, "userId");
      copy.collectionId = JsonInt(rec, "collectionId");
      copy.isDone = JsonInt(rec, "isDone");
      // Only the first entry's count is kept, under the item's own request entity id.
      const Vo::Progress own = ReadProgress(rec);
      // The accessor may rebuild the tables, so it runs before gainByCollect_ is compared against;
      // both names refer to the same map.
      auto req = item_defines_gain_by_collect().find(copy.collectionId);
      const ItemRow* def = ItemDef(copy.collectionId);
      // The map holds rows flagged isCollection, so a row without that flag is looked up directly
      // for its first request.
      std::string key = req != gainByCollect_.end()          ? req->second.entityId
                        : def && !def->collectionRequests.empty() ? def->collectionRequests[0].entityId
                                                                  : std::string();
      // An entry is made even when the payload has no progress. UpdateCollectorProgress adds to an
      // existing entry with this entity id, so it needs one to find.
      copy.progress.emplace_back(key, own.empty() ? 0 : own.front().second);
      // A key that is not a plain number falls back to the record's own collection id.
      collectionsDic.Add(ParseDecimal(it.key(), copy.collectionId), std::move(copy));
    }
  handBooksDic.Clear();
  if (ack.handbookInfoList.is_object())
    for (auto it = ack.handbookInfoList.begin(); it != ack.handbookInfoList.end(); ++it) {
      const Json& rec = it.value();
      if (!rec.is_object()) continue;
      Vo::HandBooks h;
      h.userId = JsonInt(rec, "userId");
      h.collectionId = JsonInt(rec, "collectionId");
      h.progress = ReadProgress(rec);
      h.step = JsonInt(rec, "step");
      handBooksDic.Add(it.key(), std::move(h));
    }
  // The done list has to be loaded before the loop below, which checks it for duplicates and
  // appends to it.
  Init(ack.Item("USER_INFO_TYPE_COLLECTED_SERIES"), ack.Item("USER_INFO_TYPE_COLLECTION_TOKEN"));
  // A handbook series whose flowers are all complete counts as finished at each load: the
  // handbook tells the server nothing when it marks one, so the mark would not survive a login.
  const int shown = currentCollectionSuitID;
  for (const auto& [id, suit] : collectionSuitConfigDict()) {
    // An empty series is skipped because all_of is true for an empty range and would mark it as
    // finished.
    if (suit->type != 1 || suit->collections.empty()) continue;
    if (std::all_of(suit->collections.begin(), suit->collections.end(), [this](int f) { return IsHandBookCollected(f); }) &&
        std::find(collectDoneSuitIDList.begin(), collectDoneSuitIDList.end(), id) == collectDoneSuitIDList.end())
      collectDoneSuitIDList.push_back(id);
  }
  currentCollectionSuitID = shown;
  // The red dot is worked out last, since it depends on the records loaded above, and just for the
  // own town.
  if (mode() == GameMode::Self && DataManager::Available()) ProcessingData();
}

// Either pointer may be null, which leaves that part of the model unchanged.
void CollectorProxy::Init(const Vo::ModuleProfileInfo* series, const Vo::ModuleProfileInfo* coins) {
  // "[]" means no done series; anything else that is not an integer list leaves the list as is.
  if (series && series->info != "[]") {
    // Exceptions are switched off, so malformed text gives a discarded value that fails the array
    // test below. Elements that are not integers are dropped from a valid list.
    Json list = Json::parse(series->info, nullptr, false);
    if (list.is_array()) {
      std::vector<int> ids;
      for (const Json& v : list)
        if (v.is_number_integer()) ids.push_back(v.get<int>());
      collectDoneSuitIDList = std::move(ids);
    }
  } else if (series) {
    collectDoneSuitIDList.clear();
  }
  if (coins) {
    // The balance may come wrapped in quotes, so "120" with its quotes still reads as 120. Text
    // that is no number sets the balance to 0.
    std::string text = coins->info;
    while (!text.empty() && text.front() == '"') text.erase(text.begin());
    while (!text.empty() && text.back() == '"') text.pop_back();
    set_collectedCoin(ParseDecimal(text, 0));
  }
}

// Rebuilds the red-dot state from scratch out of the current records. The first ready item in
// level order becomes collectorRedID, and meetConditionList collects the ready items with their
// series and index.
void CollectorProxy::ProcessingData() {
  collectorRedID = 0;
  IsShowCollectorRed = false;
  meetConditionList.clear();
  const auto& gain = item_defines_gain_by_collect();
  for (const auto& [suitId, suit] : collectionSuitConfigDict()) {
    for (std::size_t i = 0; i < suit->collections.size(); ++i) {
      const int id = suit->collections[i];
      auto req = gain.find(id);
      if (req == gain.end()) continue;
      int progress = 0;
      if (IsHandBook(suit, id)) progress = GetHandBookProgressCount(id);
      else if (IsDebrisRequest(req->second.entityId)) progress = GetDebrisCount(req->second.entityId);
      else progress = GetCollectorProgressCount(id);
      // With a need of 5, a progress of 4 is skipped and 5 passes, unless the item is already
      // collected. Type 1 series are left out here even when their progress is full.
      if (progress < req->second.count || suit->type == 1 || IsCollected(id)) continue;
      IsShowCollectorRed = true;
      if (collectorRedID == 0) collectorRedID = id;
      meetConditionList.emplace_back(suitId, static_cast<int>(i));
    }
  }
}

bool CollectorProxy::IsCollected(int defId) const {
  const int sub = defId / 10000;
  // Swaps the sub type and keeps the last four digits: 40040007 has sub type 4004, which maps to
  // 2601, so 26010007 is judged instead.
  if (auto it = IDMap.find(sub); it != IDMap.end()) defId = defId - sub * 10000 + it->second * 10000;
  // An item without a collection request counts as collected, so callers need no test of their own
  // for it.
  if (!IsCanCollect(defId)) return true;
  const Vo::Collections* c = collectionsDic.Find(defId);
  return c && c->isDone > 0;
}

bool CollectorProxy::IsCanCollect(int defId) const { return item_defines_gain_by_collect().count(defId) > 0; }

// The count is a change, not a new total; RemoveConversionDebris passes it negative. The first
// change for a fragment creates its record.
void CollectorProxy::UpdateDebris(const std::string& entityID, int count) {
  const std::string key = DebrisKey(entityID);
  if (key.empty()) return;
  if (Vo::Debris* d = debrisDic.Find(key)) {
    d->count += count;
    return;
  }
  debrisDic.Add(key, Vo::Debris{static_cast<std::int32_t>(AppData::USER_ID), key, count});
}

int CollectorProxy::GetDebrisCount(const std::string& entityID) const {
  const std::string key = DebrisKey(entityID);
  const Vo::Debris* d = key.empty() ? nullptr : debrisDic.Find(key);
  return d ? d->count : 0;
}
int CollectorProxy::GetDebrisCount(int itemId) const {
  const Vo::Debris* d = debrisDic.Find(std::to_string(itemId));
  return d ? d->count : 0;
}

int CollectorProxy::GetCollectorProgressCount(int defId) const {
  const Vo::Collections* c = collectionsDic.Find(defId);
  return c ? SumOf(c->progress) : 0;
}

// Adds to the entry of the given entity id, creating the record if the item has none. The done
// flag is overwritten on each call, so passing false reopens a finished record. An entity id the
// record does not hold changes the flag but no count.
void CollectorProxy::UpdateCollectorProgress(int itemID, const std::string& entityID, int count, bool done) {
  Vo::Collections* rec = nullptr;
  for (auto& [k, c] : collectionsDic)
    if (c.collectionId == itemID) {
      rec = &c;
      break;
    }
  if (!rec) {
    Vo::Collections made;
    made.userId = static_cast<std::int32_t>(AppData::USER_ID);
    made.collectionId = itemID;
    made.progress.emplace_back(entityID, 0);
    rec = &collectionsDic.Add(itemID, std::move(made));
  }
  for (auto& [k, v] : rec->progress)
    if (k == entityID) {
      v += count;
      break;
    }
  rec->isDone = done ? 1 : 0;
}

// Judged against the selected series, so the answer is false until SetCurrentCollectionSuitID has
// found a row.
bool CollectorProxy::IsHandBook(int defId) const { return IsHandBook(currentCollectionSuitConfig, defId); }
bool CollectorProxy::IsHandBook(const SuitRow* suit, int defId) const {
  return suit && suit->type == 1 &&
         std::find(suit->collections.begin(), suit->collections.end(), defId) != suit->collections.end();
}

int CollectorProxy::GetHandBookProgressCount(int defId) const {
  for (const auto& [k, h] : handBooksDic)
    if (h.collectionId == defId) return SumOf(h.progress);
  return 0;
}

bool CollectorProxy::IsHandBookCollected(int defId) const {
  const ItemRow* def = ItemDef(defId);
  if (!def || def->handbookSubmits.empty()) return false;
  // The summed progress is compared with the last threshold. With thresholds 5, 10 and 20, a sum
  // of 10 is still open and 20 is complete, provided the own level reaches unlockLv.
  return GetHandBookProgressCount(defId) == def->handbookSubmits.back() && ProxyOwnLevel() >= def->unlockLv;
}

// No completion is stored: IsHandBookCollected derives it from the sum, so the last argument has
// no effect.
void CollectorProxy::UpdateHandBookProgress(int itemID, const std::string& entityID, int count, bool) {
  Vo::HandBooks* rec = nullptr;
  for (auto& [k, h] : handBooksDic)
    if (h.collectionId == itemID) {
      rec = &h;
      break;
    }
  if (!rec) {
    Vo::HandBooks made;
    made.userId = static_cast<std::int32_t>(AppData::USER_ID);
    made.collectionId = itemID;
    made.progress.emplace_back(entityID, 0);
    rec = &handBooksDic.Add(std::to_string(itemID), std::move(made));
  }
  for (auto& [k, v] : rec->progress)
    if (k == entityID) {
      v += count;
      break;
    }
}

// The id and the row pointer change together. An unknown id keeps the previous selection.
void CollectorProxy::SetCurrentCollectionSuitID(int suitId) {
  const SuitRow* const* row = collectionSuitConfigDict().Find(suitId);
  if (!row) return;
  currentCollectionSuitID = suitId;
  currentCollectionSuitConfig = *row;
}

int CollectorProxy::GetCurrentSuitProgress() const {
  const SuitRow* s = currentCollectionSuitConfig;
  if (!s) return 0;
  int n = 0;
  for (int id : s->collections) n += (s->type == 1 ? IsHandBookCollected(id) : IsCollected(id)) ? 1 : 0;
  return n;
}
bool CollectorProxy::IsDoneCurrentSuit() const {
  return currentCollectionSuitConfig &&
         GetCurrentSuitProgress() >= static_cast<int>(currentCollectionSuitConfig->collections.size());
}
// Looks at the recorded list, not at the progress, so a series can be complete in
// IsDoneCurrentSuit and still not be recorded here.
bool CollectorProxy::IsDoneSuit() const {
  return std::find(collectDoneSuitIDList.begin(), collectDoneSuitIDList.end(), currentCollectionSuitID) !=
         collectDoneSuitIDList.end();
}
void CollectorProxy::UpdateCurrentSuitState() {
  if (!IsDoneSuit()) collectDoneSuitIDList.push_back(currentCollectionSuitID);
}
// Answers from the list that ProcessingData last built.
bool CollectorProxy::IsContainSuit(int suitId) const {
  return std::any_of(meetConditionList.begin(), meetConditionList.end(), [suitId](const auto& p) { return p.first == suitId; });
}

std::vector<std::pair<int, const CollectorProxy::ItemRow*>> CollectorProxy::GetItemConfigsBySuitID(int suitId) const {
  std::vector<std::pair<int, const ItemRow*>> out;
  const SuitRow* const* row = collectionSuitConfigDict().Find(suitId);
  if (!row) return out;
  for (int id : (*row)->collections)
    if (const ItemRow* def = ItemDef(id)) out.emplace_back(id, def);
  return out;
}

// Collects the fragments left over for items that are already done. The result stays in a member
// because RemoveConversionDebris later subtracts exactly these counts.
const Vo::OrderedDic<std::string, int>& CollectorProxy::GetCoversionDebris() {
  coversionDebris.Clear();
  for (const auto& [key, rec] : collectionsDic) {
    if (rec.isDone < 1) continue;
    const ItemRow* def = ItemDef(key);
    if (!def || !def->isCollection || def->collectionRequests.empty()) continue;
    const std::string& entity = def->collectionRequests[0].entityId;
    if (const int n = GetDebrisCount(entity); n > 0) coversionDebris.Add(entity, n);
  }
  return coversionDebris;
}

void CollectorProxy::RemoveConversionDebris() {
  // A leftover of 7 gets -7 and ends at 0. The record itself stays, and clearing the list makes a
  // second call do nothing.
  for (const auto& [entity, n] : coversionDebris) UpdateDebris(entity, -n);
  coversionDebris.Clear();
}

// The balance lives outside this object, in slot 1 for another player's town and slot 0 otherwise.
int CollectorProxy::collectedCoin() const { return CollectionCoins::Of(mode() == GameMode::Other ? 1 : 0); }
void CollectorProxy::set_collectedCoin(int value) { CollectionCoins::Of(mode() == GameMode::Other ? 1 : 0) = value; }

// ---- HandbookProxy ----
namespace {
std::unique_ptr<HandbookProxy>& HandbookSlot() {
  static std::unique_ptr<HandbookProxy> slot;
  return slot;
}
// Registered during static initialization; the function-local static in HandbookSlot keeps this
// independent of initialization order. After a reset the next Instance() call builds a fresh
// object.
const bool kHandbookReset = [] {
  engine::AddResetHook([] { HandbookSlot().reset(); });
  return true;
}();
}  // namespace

HandbookProxy& HandbookProxy::Instance() {
  auto& slot = HandbookSlot();
  if (!slot) slot = std::make_unique<HandbookProxy>();
  return *slot;
}
const std::vector<int>& HandbookProxy::newFlowerList() const {
  // A shared empty list is returned for a user without an entry, so reading does not insert one
  // into the map.
  static const std::vector<int> none;
  auto it = lists_.find(AppData::USER_ID);
  return it == lists_.end() ? none : it->second;
}
void HandbookProxy::AddFlowerToNewFlowerList(int id) {
  auto& list = lists_[AppData::USER_ID];
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}
void HandbookProxy::RemoveFlowerToNewFlowerList(int id) {
  auto& list = lists_[AppData::USER_ID];
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}
bool HandbookProxy::IsNew(int id) const {
  const auto& list = newFlowerList();
  return std::find(list.begin(), list.end(), id) != list.end();
}
bool HandbookProxy::IsShowRed() const { return !newFlowerList().empty(); }
void HandbookProxy::ClearNewFlowerList() { lists_[AppData::USER_ID].clear(); }
