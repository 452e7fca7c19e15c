// The player profile of one town: level and experience against the level table, the six
// currencies, and the change records listeners receive (with the data of the gain flight).
#pragma once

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
// Listeners are found by their hash (one index entry each), and a removed one leaves a gap closed
// in place once gaps outnumber listeners, so removing each of n listeners costs about the same
// whatever the order, and a teardown of thousands allocates nothing.
template <class T>
class Multicast {
 public:
  using Listener = Delegate<const T&>;
  void Add(Listener l) {
    at_.emplace(l.Hash(), slots_.size());
    slots_.push_back(std::move(l));
    ++live_;
  }
  void Remove(const Listener& l) {
    // Of the entries under the listener's hash, the earliest place holding an equal listener.
    auto [it, end] = at_.equal_range(l.Hash());
    auto found = at_.end();
    for (; it != end; ++it) {
      ++looks_;
      const std::optional<Listener>& slot = slots_[it->second];
      if (slot && *slot == l && (found == at_.end() || it->second < found->second)) found = it;
    }
    if (found == at_.end()) return;
    slots_[found->second].reset();
    at_.erase(found);
    if (--live_ * 2 < slots_.size() && slots_.size() > 16) Compact();
  }
  bool HasListeners() const { return live_ != 0; }
  void Clear() {
    slots_.clear();
    at_.clear();
    live_ = 0;
  }
  void operator()(const T& value) const {
    std::vector<Listener> copy;  // a listener may remove itself
    copy.reserve(live_);
    for (const auto& s : slots_)
      if (s) copy.push_back(*s);
    for (const auto& l : copy) l(value);
  }
  // How many listeners Remove has compared, in all (its cost, for tests).
  std::size_t looks() const { return looks_; }

 private:
  // Closes the gaps in order and points each index entry at its listener's new place.
  void Compact() {
    std::vector<std::size_t> moved(slots_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) continue;
      moved[i] = kept;
      if (kept != i) slots_[kept] = std::move(slots_[i]);
      ++kept;
    }
    slots_.resize(kept);
    if (slots_.capacity() > 64 && slots_.capacity() > 4 * kept) slots_.shrink_to_fit();
    for (auto& entry : at_) entry.second = moved[entry.second];
  }

  std::vector<std::optional<Listener>> slots_;  // in the order added; removed ones empty
  std::unordered_multimap<std::size_t, std::size_t> at_;  // hash -> place in slots_, one a listener
  std::size_t live_ = 0, looks_ = 0;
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
