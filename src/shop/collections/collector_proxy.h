// The collections model of one town (the "CollectorProxy" slot): the series table in level
// order, the collection records, fragment counts and handbook records of the payload, the
// series recorded as done, the collection-coin balance, the series and item a window shows and
// the collector red dot. It talks to no server: the windows send the requests and change the
// model before the answer or on its success. HandbookProxy keeps the flowers newly unlocked
// since the handbook was last closed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/config/rows/Bm_item_collection_suitConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

namespace Vo {
struct ModuleProfileInfo;

// An insertion-ordered dictionary: walks follow the order the entries were added, as the
// original's dictionaries did.
template <class K, class V>
class OrderedDic {
 public:
  V* Find(const K& k) {
    for (auto& [key, v] : entries_)
      if (key == k) return &v;
    return nullptr;
  }
  const V* Find(const K& k) const { return const_cast<OrderedDic*>(this)->Find(k); }
  V& Add(const K& k, V v) {
    if (V* have = Find(k)) return *have = std::move(v);
    return entries_.emplace_back(k, std::move(v)).second;
  }
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<K, V>> entries_;
};

using Progress = std::vector<std::pair<std::string, std::int32_t>>;  // entity id -> handed in, in order

struct Collections {
  std::int32_t userId = 0, collectionId = 0;
  Progress progress;
  std::int32_t isDone = 0;
};
struct Debris {
  std::int32_t userId = 0;
  std::string debrisId;
  std::int32_t count = 0;
};
struct HandBooks {
  std::int32_t userId = 0, collectionId = 0;
  Progress progress;
  std::int32_t step = 0;
};
}  // namespace Vo

class CollectorProxy : public Proxy<CollectorProxy>, public IProxy {
 public:
  using SuitRow = Bellmeadow::Config::Bm_item_collection_suitConfig;
  using ItemRow = Bellmeadow::Config::Module_item_defConfig;
  using Request = ItemRow::collectionRequest_;

  CollectorProxy();

  int currentCollectionSuitID = 0;
  Vo::OrderedDic<std::string, Vo::Debris> debrisDic;
  Vo::OrderedDic<int, Vo::Collections> collectionsDic;
  Vo::OrderedDic<std::string, Vo::HandBooks> handBooksDic;
  int currentItemID = 0;
  std::vector<int> collectDoneSuitIDList;
  Vo::OrderedDic<std::string, int> coversionDebris;
  std::vector<std::pair<int, int>> meetConditionList;  // (series id, index in its collections)
  const SuitRow* currentCollectionSuitConfig = nullptr;
  bool IsShowCollectorRed = false;
  int collectorRedID = 0;
  // Sub types judged by another sub type's item with the same last four digits.
  std::map<int, int> IDMap;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  void Init(const Vo::ModuleProfileInfo* series, const Vo::ModuleProfileInfo* coins);
  void ProcessingData();

  bool IsCollected(int defId) const;
  bool IsCanCollect(int defId) const;
  void UpdateDebris(const std::string& entityID, int count);
  int GetDebrisCount(const std::string& entityID) const;
  int GetDebrisCount(int itemId) const;
  int GetOwnCount(const std::string& entityID) const { return GetDebrisCount(entityID); }
  int GetCollectorProgressCount(int defId) const;
  void UpdateCollectorProgress(int itemID, const std::string& entityID, int count, bool done);
  bool IsHandBook(int defId) const;
  bool IsHandBook(const SuitRow* suit, int defId) const;
  int GetHandBookProgressCount(int defId) const;
  bool IsHandBookCollected(int defId) const;
  void UpdateHandBookProgress(int itemID, const std::string& entityID, int count, bool done);

  int CurrentCollectionSuitID() const { return currentCollectionSuitID; }
  void SetCurrentCollectionSuitID(int suitId);
  int GetCurrentSuitProgress() const;
  bool IsDoneCurrentSuit() const;
  bool IsDoneSuit() const;
  void UpdateCurrentSuitState();
  bool IsContainSuit(int suitId) const;
  std::vector<std::pair<int, const ItemRow*>> GetItemConfigsBySuitID(int suitId) const;
  const Vo::OrderedDic<std::string, int>& GetCoversionDebris();
  void RemoveConversionDebris();

  int collectedCoin() const;
  void set_collectedCoin(int value);
  // Every series row, in ascending level (stable), keyed by series id.
  const Vo::OrderedDic<int, const SuitRow*>& collectionSuitConfigDict() const;
  // The first collection request of every collection item.
  const std::map<int, Request>& item_defines_gain_by_collect() const;

  // The item definition row of an id, or null.
  static const ItemRow* ItemDef(int defId);
  // The parts of a 12-character request entity id: its module characters ("01" items,
  // otherwise fragments) and the item it names (the last eight characters). An id shorter than
  // twelve characters names nothing ("" and 0).
  static std::string ModuleChars(const std::string& entityId);
  static std::string DebrisKey(const std::string& entityId);
  static int RequestItem(const std::string& entityId);
  static bool IsDebrisRequest(const std::string& entityId) { return ModuleChars(entityId) != "01"; }

 private:
  void BuildTables() const;
  mutable std::shared_ptr<const std::vector<ItemRow>> items_;
  mutable std::shared_ptr<const std::vector<SuitRow>> suits_;
  mutable Vo::OrderedDic<int, const SuitRow*> suitDict_;
  mutable std::map<int, Request> gainByCollect_;
};

// The handbook's new-flower list, kept in memory per user id (a switch of accounts on one device
// never shows one player's new flowers to another).
class HandbookProxy {
 public:
  static HandbookProxy& Instance();
  void AddFlowerToNewFlowerList(int flowerDefID);
  void RemoveFlowerToNewFlowerList(int flowerDefID);
  bool IsNew(int flowerDefID) const;
  bool IsShowRed() const;
  void ClearNewFlowerList();
  const std::vector<int>& newFlowerList() const;

 private:
  std::map<std::int64_t, std::vector<int>> lists_;
};
