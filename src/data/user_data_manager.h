// The player profile of one town: level and experience against the level table, the six
// currencies, and the change records listeners receive (with the data of the gain flight).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/math.h"
#include "src/core/delegate.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/utilities.h"
#include "src/data/item_ids.h"
#include "src/data/vo.h"

struct UIItemAnimData {
  bool hasAnim = false;
  int itemId = -1;
  int count = 0;
  engine::Vec3 startPos{};
  bool hideCount = false;
  void Init(bool anim, int id, int amount, engine::Vec3 pos) { hasAnim = anim, itemId = id, count = amount, startPos = pos; }
};

struct UserExpChangedData {
  int oldLevel = -1, newLevel = -1, oldExp = -1, newExp = -1, oldNextLevelExp = -1, newNextLevelExp = -1;
  bool refreshMainUI = true, checkLevelUpUI = true;
  UIItemAnimData animData;
};
struct UserLevelChangedData {
  int oldLevel = -1, newLevel = -1, oldNextLevelExp = -1, newNextLevelExp = -1;
  UIItemAnimData animData;
};
struct UserCurrencyChangedData {
  ItemType type = ItemType::None;
  int oldCount = -1, newCount = -1;
  UIItemAnimData animData;
};
struct UserItemChangedData {
  int itemDefId = -1, buildingDefId = -1, depotId = -1, depotOldCount = 0, depotNewCount = 0, oldCount = 0, newCount = 0;
  UIItemAnimData animData;
};

// A multicast listener list; a listener added twice is called twice, Remove drops its first copy.
// Listeners are found by their hash in a flat open-addressed index (one entry a listener, no node
// of its own), and a removed one leaves a gap closed in place once gaps outnumber listeners, so
// removing each of n listeners costs about the same whatever the order, and neither a town's
// listeners nor their teardown scatter index nodes over the heap.
template <class T>
class Multicast {
 public:
  using Listener = Delegate<const T&>;
  void Add(Listener l) {
    if ((used_ + 1) * 2 > index_.size()) Reindex(nullptr);
    Insert(l.Hash(), slots_.size());
    slots_.push_back(std::move(l));
    ++live_;
  }
  void Remove(const Listener& l) {
    if (index_.empty()) return;
    // Listeners mostly leave in the order they came (a town's buildings going): the earliest one
    // is compared first, and when it is the one the index is not searched. Its entry, left
    // pointing at an empty place, is passed over by lookups and dropped when the gaps close.
    while (front_ < slots_.size() && !slots_[front_]) ++front_;
    if (front_ < slots_.size() && *slots_[front_] == l) {
      slots_[front_++].reset();
      Removed();
      return;
    }
    // Of the entries under the listener's hash, the earliest place holding an equal listener.
    const std::size_t hash = l.Hash();
    const std::size_t mask = index_.size() - 1;
    std::size_t found = kEmpty;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
      const Entry& e = index_[i];
      if (e.slot == kEmpty) break;
      ++looks_;
      if (e.slot == kGone || e.hash != hash) continue;
      const std::optional<Listener>& slot = slots_[e.slot];
      if (slot && *slot == l && (found == kEmpty || e.slot < index_[found].slot)) found = i;
    }
    if (found == kEmpty) return;
    slots_[index_[found].slot].reset();
    index_[found].slot = kGone;
    Removed();
  }
  bool HasListeners() const { return live_ != 0; }
  void Clear() {
    slots_.clear();
    index_.clear();
    live_ = used_ = front_ = 0;
  }
  void operator()(const T& value) const {
    std::vector<Listener> copy;  // a listener may remove itself
    copy.reserve(live_);
    for (const auto& s : slots_)
      if (s) copy.push_back(*s);
    for (const auto& l : copy) l(value);
  }
  // How many index entries Remove has looked at, in all (its cost, for tests).
  std::size_t looks() const { return looks_; }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  static constexpr std::size_t kGone = static_cast<std::size_t>(-2);  // a removed listener's entry
  struct Entry {
    std::size_t hash = 0;
    std::size_t slot = kEmpty;
  };

  std::size_t Home(std::size_t hash) const {
    // Fibonacci mixing: a pointer-based hash has its low bits clear.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 20) &
           (index_.size() - 1);
  }
  void Removed() {
    if (--live_ * 2 < slots_.size() && slots_.size() > 16) Compact();
  }
  void Insert(std::size_t hash, std::size_t slot) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = Home(hash);
    while (index_[i].slot != kEmpty) i = (i + 1) & mask;
    index_[i] = {hash, slot};
    ++used_;
  }
  // A fresh index for the live listeners (entries of removed ones dropped), their places mapped
  // through moved when given (kGone there: removed).
  void Reindex(const std::vector<std::size_t>* moved) {
    std::vector<Entry> old;
    old.swap(index_);
    std::size_t size = 16;
    while (size < (live_ + 1) * 4) size *= 2;
    index_.assign(size, Entry{});
    used_ = 0;
    for (const Entry& e : old) {
      if (e.slot == kEmpty || e.slot == kGone) continue;
      const std::size_t to = moved ? (*moved)[e.slot] : e.slot;
      if (to != kGone && slots_[to]) Insert(e.hash, to);
    }
  }
  // Closes the gaps in order. The index keeps its layout (an entry's place depends on its hash
  // only): each entry is pointed at its listener's new place in one pass, a removed one's entry
  // marked gone; a list that has shrunk to a small part of its index gets a smaller one instead.
  void Compact() {
    std::vector<std::size_t> moved(slots_.size(), kGone);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) continue;
      moved[i] = kept;
      if (kept != i) slots_[kept] = std::move(slots_[i]);
      ++kept;
    }
    slots_.resize(kept);
    if (slots_.capacity() > 64 && slots_.capacity() > 4 * kept) slots_.shrink_to_fit();
    front_ = 0;
    if (index_.size() > 16 && index_.size() >= 16 * (live_ + 1)) {
      Reindex(&moved);
      return;
    }
    for (Entry& e : index_)
      if (e.slot != kEmpty && e.slot != kGone) e.slot = moved[e.slot];
  }

  std::vector<std::optional<Listener>> slots_;  // in the order added; removed ones empty
  std::vector<Entry> index_;  // a power of two in size, at most half used (removed entries count)
  std::size_t live_ = 0, used_ = 0, looks_ = 0;
  std::size_t front_ = 0;  // no listener lives before this place
};

struct PersonalInfo {
  std::optional<AssistantInfo> assistantInfo;
  int userId = 0;
  int playerIconId = 0;
  std::string nickName;
  std::string previous_nickname;
  void SavePrevious() { previous_nickname = nickName; }
  void Restore() { nickName = previous_nickname; }
};

// Mission condition types this room reports.
struct MissionConditionTypes {
  static constexpr int PlayLevel = 1900, ObtainExpCount = 2215, ObtainGoldCount = 2211;
};

class UserDataManager : public Proxy<UserDataManager>, public IProxy {
 public:
  std::optional<Vo::ModuleProfile> user;
  std::optional<Vo::ModuleProfileInfo> userInfo, cashInfo, bellmeadowInfo;
  std::optional<Vo::ModulePayment> userPayment;
  PersonalInfo personalInfo;
  int cocMoney = 0;
  int coupon = 0;

  Multicast<UserExpChangedData> OnUserExpChangedCallback;
  Multicast<UserExpChangedData> OnUserExpChangedAnimCallback;
  Multicast<UserLevelChangedData> OnUserLevelChangedCallback;
  Multicast<UserCurrencyChangedData> OnCurrencyChangedCallback;
  Multicast<UserItemChangedData> OnItemChangedCallback;
  Multicast<UserItemChangedData> OnItemAnimFunction;

  void NewOrClear() override {}
  // Throws std::runtime_error when the payload lacks the profile entry "0" or the town name entry.
  void Init(const GameInitAck& ack) override;

  int collectionCoin() const;
  void set_collectionCoin(int value);
  int UserExp() const { return user ? user->exp : 0; }
  void SetUserExp(int value);

  void AddUserExp(int exp, bool hasAnim, bool refreshMainUI, bool checkLevelUpUI);
  void AddUserExp(int exp, bool hasAnim, engine::Vec3 animStartPos, bool refreshMainUI, bool checkLevelUpUI);
  void ChangeExpAnimation(int oldExp, int newExp, engine::Vec3 scrPos);
  int GetMaxLevel() const;
  int GetMaxExp(int level) const;
  int GetLevelByExp(int exp) const;
  void AddCurrency(ItemType type, int count, bool hasAnim);
  void AddCurrency(ItemType type, int count, bool hasAnim, engine::Vec3 animStartPos);
  void SetCurrency(ItemType type, int count);
  bool CheckEnoughCurrency(ItemType type, int count) const;
  void AddDebris(int itemid, int count, bool hasAnim, engine::Vec3 animStartPos);
  void ClearCallback();
  bool IsRobot() const;

 private:
  void LevelLoop(UserLevelChangedData& record, bool report);
};

// A speed-up answer carries the diamonds the server kept ("money"): the server prices by its own
// clock, so at a price step it may have charged other than the client's estimate. The own purse
// takes the server's figure; an answer without it changes nothing.
void TakeServerMoney(const engine::json::Json& answer);

class PlayerUtility {
 public:
  static std::string ToPlayerIconStr(int tindex);
};
