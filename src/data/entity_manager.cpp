/*
 * Dispatches each entity by its behaviour type to a handler that can test it and carry it out.
 * Both Do overloads first look for spends that use up the last of a flower; if there are some and
 * a dialog hook is set, the work waits for the player's answer. doImp then runs CheckCode over the
 * list, applies the entries one after another through doBehaviour and calls OnSucces.
 * ChangeDiamond, ChangeToken and ChangeExp go straight to doBehaviour, so they skip the list
 * check, the question and OnSucces. Handlers reach other features through DataHooks, whose hooks
 * may be unset and are tested before use.
 */
#include "src/data/entity_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <tuple>

#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"

namespace {
using M = EntityBehaviourModuleType;
using B = EntityBehaviourType;
constexpr int kOk = DepotEntityBehaviourType::Success;

// Packaged goods are stocked, gained and spent through the same item paths as plain items.
bool IsItemModule(M m) { return m == M::Item || m == M::GoodsPackaging; }
// CocExperince is applied like a currency, but ReduceEntityBehaviour leaves it out of the funds
// check.
bool IsCurrencyModule(M m) { return m == M::Diamond || m == M::Token || m == M::CocExperince || m == M::GameCurrency; }
bool IsSpend(B b) { return b == B::Reduce || b == B::Consume; }

// Takes the "before" half of a change record, so it must run before the stock is touched; the
// caller fills in the new counts afterwards. When no depot is found, hasDepot is false and the
// depot fields of the record keep their defaults.
UserItemChangedData ItemRecord(int itemDefId, DataHooks::DepotInfo& depot, bool& hasDepot) {
  UserItemChangedData rec;
  rec.itemDefId = itemDefId;
  auto& of = DataHooks::Get().depotOf;
  hasDepot = of && of(itemDefId, depot);
  if (hasDepot) {
    rec.buildingDefId = depot.buildingDefId;
    rec.depotId = depot.warehouseId;
    rec.depotOldCount = depot.fill;
  }
  rec.oldCount = ItemProxy::Instance().GetItemCount(itemDefId);
  return rec;
}

// Asks the hook again instead of reusing an earlier DepotInfo, because that one is a snapshot from
// before the change. Gives 0 when the item has no depot.
int DepotFill(int itemDefId) {
  DataHooks::DepotInfo d;
  auto& of = DataHooks::Get().depotOf;
  return of && of(itemDefId, d) ? d.fill : 0;
}

// A pure requirement: applying it repeats the test and changes nothing. The level must be at least
// the count, so level 10 meets a requirement of 10. With no user profile the test passes.
class ReachLevelEntityBehaviour : public EntityBehaviour {
 public:
  int DoCheckBehaviourCondition(const EntityData& d, const EntityParam&) override {
    const auto& user = UserDataManager::Instance().user;
    return user && user->level < d.count() ? DepotEntityBehaviourType::LevelLowLimit : kOk;
  }
  int DoBehaviour(const EntityData& d, EntityParam& p) override { return DoCheckBehaviourCondition(d, p); }
};

// Has no condition check of its own and inherits the one that returns 0; room for gained items is
// tested in CheckCode instead. Modules without a case report success and change nothing.
class GainEntityBehaviour : public EntityBehaviour {
 public:
  int DoBehaviour(const EntityData& d, EntityParam& p) override {
    auto& user = UserDataManager::Instance();
    const auto& a = p.AnimParam;
    switch (d.moduleType) {
      case M::Item:
      case M::GoodsPackaging:
        return AddItem(d.itemDefId, d.count(), a.hasAnim, a.animStartPos, a.hideCount);
      case M::Diamond:
      case M::Token:
      case M::CocExperince:
      case M::GameCurrency:
        // For currency modules the item id doubles as the ItemType that selects the balance.
        user.AddCurrency(static_cast<ItemType>(d.itemDefId), d.count(), a.hasAnim, a.animStartPos);
        return kOk;
      case M::Debris:
        // The hook gets the full entity id, while AddDebris gets only the item part.
        if (auto& u = DataHooks::Get().updateDebris) u(d.entityId, d.count());
        user.AddDebris(d.itemDefId, d.count(), a.hasAnim, a.animStartPos);
        return kOk;
      case M::Experince:
        user.AddUserExp(d.count(), a.hasAnim, a.animStartPos, true, true);
        return kOk;
      case M::FriendValue:
        if (auto& f = DataHooks::Get().addFriendshipExp) f(d.itemDefId, d.count());
        return kOk;
      default:
        return kOk;
    }
  }
  // Refuses an unknown item before anything changes. Otherwise it records the old counts, adds the
  // stock, reads the new counts back and only then reports the finished record, so listeners see
  // both sides of the change.
  static int AddItem(int itemDefId, int count, bool hasAnim, engine::Vec3 pos, bool hideCount) {
    ItemProxy& items = ItemProxy::Instance();
    if (!items.GetItemInfo(itemDefId)) return DepotEntityBehaviourType::OtherError;
    DataHooks::DepotInfo depot;
    bool hasDepot = false;
    UserItemChangedData rec = ItemRecord(itemDefId, depot, hasDepot);
    int before = rec.oldCount;
    items.AddItem(itemDefId, count);
    rec.newCount = items.GetItemCount(itemDefId);
    rec.depotNewCount = hasDepot ? DepotFill(itemDefId) : 0;
    rec.animData.Init(hasAnim, itemDefId, count, pos);
    rec.animData.hideCount = hideCount;
    // For decorations the new count is worked out rather than read back: 3 owned and 2 gained is
    // reported as 3 to 5, whatever GetItemCount returns after the add. They also send no AddItem
    // event below.
    if (ID::CheckIsDecorate(itemDefId)) {
      rec.oldCount = before;
      rec.newCount = before + count;
    }
    UserDataManager::Instance().OnItemChangedCallback(rec);
    if (!ID::CheckIsDecorate(itemDefId)) Messenger::Broadcast("DepotEvent::AddItem", {itemDefId});
    return kOk;
  }
};

// Serves both Reduce and Consume. Costs are positive amounts here; the sign is turned only when
// the balance or the animation record is written.
class ReduceEntityBehaviour : public EntityBehaviour {
 public:
  int DoCheckBehaviourCondition(const EntityData& d, const EntityParam&) override {
    if (IsItemModule(d.moduleType))
      return ItemProxy::Instance().GetItemCount(d.itemDefId) < d.count() ? DepotEntityBehaviourType::StorageLowLimit : kOk;
    if (d.moduleType == M::Diamond || d.moduleType == M::Token || d.moduleType == M::GameCurrency)
      return CheckReduceGameCurrency(d.itemDefId, d.count());
    return kOk;
  }
  int DoBehaviour(const EntityData& d, EntityParam& p) override {
    const auto& a = p.AnimParam;
    if (IsCurrencyModule(d.moduleType)) {
      // Funds are tested again here because ChangeDiamond and ChangeToken arrive without
      // CheckCode, and earlier entries of a list may already have spent from the same balance. A
      // shortfall opens the recharge hook, if set, and leaves the balance alone.
      if (d.moduleType != M::CocExperince) {
        if (int code = CheckReduceGameCurrency(d.itemDefId, d.count()); code != kOk) {
          if (auto& open = DataHooks::Get().openRecharge) open(d.itemDefId);
          return DepotEntityBehaviourType::OtherError;
        }
      }
      UserDataManager::Instance().AddCurrency(static_cast<ItemType>(d.itemDefId), -d.count(), true, a.animStartPos);
      return kOk;
    }
    if (IsItemModule(d.moduleType)) return ReduceItem(d.itemDefId, d.count(), a.hasAnim, a.animStartPos, a.hideCount);
    return kOk;
  }
  static int ReduceItem(int itemDefId, int count, bool hasAnim, engine::Vec3 pos, bool hideCount) {
    ItemProxy& items = ItemProxy::Instance();
    if (!items.GetItemInfo(itemDefId)) return DepotEntityBehaviourType::OtherError;
    DataHooks::DepotInfo depot;
    bool hasDepot = false;
    UserItemChangedData rec = ItemRecord(itemDefId, depot, hasDepot);
    // Compares against the fill of the whole depot, before the item's own stock is touched; a
    // depot holding 4 cannot give 5. The player gets a message and no event is sent.
    if (hasDepot && depot.fill - count < 0) {
      if (auto& show = DataHooks::Get().showMessage) show("item is not enough");
      return DepotEntityBehaviourType::StorageLowLimit;
    }
    bool ok = items.ReduceItem(itemDefId, count);
    if (ok) {
      rec.newCount = items.GetItemCount(itemDefId);
      rec.depotNewCount = hasDepot ? DepotFill(itemDefId) : 0;
      // The negative count marks the record as a loss: spending 3 is passed on as -3.
      rec.animData.Init(hasAnim, itemDefId, -count, pos);
      rec.animData.hideCount = hideCount;
      UserDataManager::Instance().OnItemChangedCallback(rec);
    }
    Messenger::Broadcast("DepotEvent::DelItem", {itemDefId});
    return ok ? kOk : DepotEntityBehaviourType::StorageLowLimit;
  }
};

// One generator shared by all scattered lists. Its seed is constant, so a run that makes the same
// draws gets the same offsets.
std::mt19937& Rng() {
  static std::mt19937 rng(12345);
  return rng;
}
}  // namespace

// An exact balance is enough: 50 tokens cover a cost of 50 but not 51. Gems and tokens live in
// profile objects that may be absent, and an absent one counts as too little even for a cost of 0.
// An id without a case gives OtherError.
int CheckReduceGameCurrency(int currencyDefId, int count) {
  const auto& u = UserDataManager::Instance();
  switch (currencyDefId) {
    case CommonItemID::Gem:
      return !u.userPayment || u.userPayment->money < count ? DepotEntityBehaviourType::GemLowLimit : kOk;
    case CommonItemID::Token:
      return !u.user || u.user->token < count ? DepotEntityBehaviourType::TokenLowLimit : kOk;
    case CommonItemID::CocMoney:
      return u.cocMoney < count ? DepotEntityBehaviourType::CocMoneyLowLimit : kOk;
    case CommonItemID::CollectionCoin:
      return u.collectionCoin() < count ? DepotEntityBehaviourType::CollectMoneyLowLimit : kOk;
    case CommonItemID::Coupon:
      return u.coupon < count ? DepotEntityBehaviourType::CouponLowLimit : kOk;
    default:
      return DepotEntityBehaviourType::OtherError;
  }
}

// Consume and Reduce get separate handler objects, so replacing one through
// RegisterEntityBehaviour leaves the other as it is. Types not listed here have no handler until
// one is registered, and doBehaviour returns -1 for them.
EntityManager::EntityManager() {
  m_DicBehaviour[B::ReachLevel] = std::make_shared<ReachLevelEntityBehaviour>();
  m_DicBehaviour[B::Consume] = std::make_shared<ReduceEntityBehaviour>();
  m_DicBehaviour[B::Reduce] = std::make_shared<ReduceEntityBehaviour>();
  m_DicBehaviour[B::Gain] = std::make_shared<GainEntityBehaviour>();
}

// Replaces the present handler of the type; a null pointer is ignored, so removal has to go
// through UnregisterEntityBehaviour.
void EntityManager::RegisterEntityBehaviour(B type, std::shared_ptr<EntityBehaviour> behaviour) {
  if (behaviour) m_DicBehaviour[type] = std::move(behaviour);
}
void EntityManager::UnregisterEntityBehaviour(B type) { m_DicBehaviour.erase(type); }

EntityData EntityManager::GenerateEntity(int count, B b, M m, int itemDefId) {
  return EntityData(EntityBehaviourUtil::GenerateEntityId(b, m, itemDefId), count);
}

// Tests depot room first, then funds, stock and other conditions, and returns the first failing
// code. It changes nothing itself.
int EntityManager::CheckCode(const std::vector<const EntityData*>& datas, const EntityParam& param) {
  const auto& cond = param.ConditionParam;
  auto& hooks = DataHooks::Get();
  // When set, this hook takes over the capacity test completely, including the meaning of
  // addAnyWay; the built-in sums below are then not used.
  if (hooks.depotCheck) {
    if (int code = hooks.depotCheck(datas, cond.exceedLimitOnce, cond.addAnyWay); code != kOk) return code;
  } else if (!cond.addAnyWay && hooks.depotOf) {
    // Capacity of each depot over every item gain of the list.
    // 64-bit sums: gains that overflow an int must still count as over the limit.
    std::map<int, std::pair<DataHooks::DepotInfo, std::int64_t>> gains;
    for (const EntityData* d : datas) {
      if (d->moduleType != M::Item || d->behaviourType != B::Gain) continue;
      DataHooks::DepotInfo depot;
      if (!hooks.depotOf(d->itemDefId, depot)) continue;
      // The first gain for a depot stores its snapshot and a sum of 0; later gains for the same
      // depot find that slot and only add to the sum.
      auto& slot = gains.try_emplace(depot.warehouseId, depot, 0).first->second;
      slot.second += d->count();
    }
    // The map is ordered by warehouse id, so when several depots are too full the lowest id
    // decides the code.
    for (const auto& [type, entry] : gains) {
      const auto& [depot, amount] = entry;
      // With fill 95, limit 100 and a gain of 10 the total is 105. exceedLimitOnce lets that pass
      // because the depot is not yet full; at fill 100 the same gain fails, and with the option
      // off it fails in both cases.
      bool over = std::int64_t{depot.fill} + amount > depot.itemLimit && !(cond.exceedLimitOnce && depot.fill < depot.itemLimit);
      if (over)
        return type == CommonItemID::FlowerWarehouse ? DepotEntityBehaviourType::FlowerStorageUpperLimit
                                                     : DepotEntityBehaviourType::GoodStorageUpperLimit;
    }
  }
  // Equal entities are checked with their amounts merged; item spends of either spend type are
  // tested for stock here, so a list that passes can be applied whole.
  // Merged in 64 bits and checked saturated: a total beyond an int can never be afforded, while a
  // wrapped total would look small enough to pass.
  std::vector<std::tuple<B, M, int, std::string, std::int64_t>> merged;
  for (const EntityData* d : datas) {
    // Item entries that are not spends have no stock to test, and they are dropped before the
    // handler lookup, so they need no registered behaviour.
    if (d->moduleType == M::Item && !IsSpend(d->behaviourType)) continue;
    bool found = false;
    for (auto& [b, m, id, eid, amount] : merged)
      if (b == d->behaviourType && m == d->moduleType && id == d->itemDefId) {
        // Two costs of 30 tokens become one of 60, so a balance of 50 fails although each cost
        // alone would pass.
        amount += d->count();
        found = true;
        break;
      }
    if (!found) merged.emplace_back(d->behaviourType, d->moduleType, d->itemDefId, d->entityId, d->count());
  }
  for (const auto& [b, m, id, eid, amount] : merged) {
    EntityData entry(eid, static_cast<int>(std::clamp<std::int64_t>(amount, INT_MIN, INT_MAX)));
    // Sets the id the amounts were merged under, so the handler tests that item even if the field
    // of the original entity differed from its id string.
    entry.itemDefId = id;
    auto it = m_DicBehaviour.find(b);
    if (it == m_DicBehaviour.end()) return DepotEntityBehaviourType::OtherError;
    if (int code = it->second->DoCheckBehaviourCondition(entry, param); code < 0) return code;
  }
  return kOk;
}

// Only the two full-depot codes lead to a tip, which names the warehouse concerned; the other
// codes are passed over in silence.
void EntityManager::handleFailRet(int ret) {
  if (ret != DepotEntityBehaviourType::GoodStorageUpperLimit && ret != DepotEntityBehaviourType::FlowerStorageUpperLimit)
    return;
  int type = ret == DepotEntityBehaviourType::GoodStorageUpperLimit ? CommonItemID::ProductWarehouse
                                                                     : CommonItemID::FlowerWarehouse;
  Messenger::Broadcast("DepotEvent::ShowDepotFullTip", {type});
}

// Applies nothing, but a failure can still show the depot-full tip. Callers that want no such
// effect can use CheckCode.
bool EntityManager::Check(const EntityData& data, const EntityParam& param) {
  int code = CheckCode({&data}, param);
  if (code != kOk) handleFailRet(code);
  return code == kOk;
}

bool EntityManager::Checks(const std::vector<EntityData>& datas, const EntityParam& param) {
  std::vector<const EntityData*> list;
  for (const auto& d : datas) list.push_back(&d);
  int code = CheckCode(list, param);
  if (code != kOk) handleFailRet(code);
  return code == kOk;
}

// Reduces the handler's result to 0 or -1, so the exact failure code does not reach the caller.
int EntityManager::doBehaviour(const EntityData& data, EntityParam& param) {
  auto it = m_DicBehaviour.find(data.behaviourType);
  if (it == m_DicBehaviour.end()) return -1;
  const AnimQueueState queue = param.AnimParam.animQueueState;
  auto& hooks = DataHooks::Get();
  if (queue == AnimQueueState::Begin && hooks.beginAnimationQueue) hooks.beginAnimationQueue();
  const bool ok = it->second->DoBehaviour(data, param) == kOk;
  // The queue is closed even when the behaviour failed; otherwise an earlier Begin would stay
  // open.
  if (queue == AnimQueueState::End && hooks.endAnimationQueue) hooks.endAnimationQueue();
  return ok ? 0 : -1;
}

// CheckCode runs here, right before applying, so a list confirmed in a dialog is tested against
// the stock at the time of the answer. An empty list that passes still calls OnSucces.
bool EntityManager::doImp(const std::vector<const EntityData*>& list, EntityParam& param, bool scatter) {
  if (int code = CheckCode(list, param); code != kOk) {
    handleFailRet(code);
    return false;
  }
  engine::Vec3 p = param.AnimParam.animStartPos;
  for (const EntityData* d : list) {
    // Spreads the start points so the animations of a list do not lie on top of each other. From
    // (100, 200) x falls between 30 and 170 and y between 130 and 270, while z stays the same.
    if (scatter) {
      std::uniform_real_distribution<float> dx(p.x - MultiEntityAnimRange, p.x + MultiEntityAnimRange);
      std::uniform_real_distribution<float> dy(p.y - MultiEntityAnimRange, p.y + MultiEntityAnimRange);
      param.AnimParam.animStartPos = {dx(Rng()), dy(Rng()), p.z};
    }
    doBehaviour(*d, param);
  }
  // param may belong to the caller, so the centre is put back before the callback; otherwise a
  // reused param would start from the last scattered point.
  param.AnimParam.animStartPos = p;
  if (param.OnSucces) param.OnSucces();
  return true;
}

// Takes param by value, and the closure copies the list as well, because the answer may come after
// the caller's objects are gone.
void EntityManager::AfterConfirm(const std::vector<EntityData>& list, EntityParam param, bool single) {
  std::vector<int> ids;
  // The ids are gathered before anything is applied, since the spend itself changes the stock they
  // depend on.
  if (!param.ConditionParam.consumeAnyWay)
    for (const auto& d : list)
      if (EntityBehaviourUtil::ConsumeLastFlower(&d)) ids.push_back(d.itemDefId);
  auto apply = [this, list, param, single]() mutable {
    std::vector<const EntityData*> ptrs;
    for (const auto& d : list) ptrs.push_back(&d);
    doImp(ptrs, param, !single);
  };
  auto& confirm = DataHooks::Get().confirmLastFlower;
  if (ids.empty() || !confirm) {
    apply();
    return;
  }
  // Confirming applies the list first and then announces the flowers. Cancelling runs an empty
  // function, so nothing is spent and OnSucces is not called.
  confirm(ids, [apply, ids]() mutable {
    apply();
    if (Messenger::HasEvent("EntityBehaviourEvent:ConsumeLastFlower"))
      Messenger::Broadcast("EntityBehaviourEvent:ConsumeLastFlower", {ids});
  }, {});
}

void EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(const EntityData& data, std::function<void()> successCall,
                                                         std::function<void()> failCall) {
  ConsumeLastFlowerWithWindowTip(std::vector<EntityData>{data}, std::move(successCall), std::move(failCall));
}

void EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(const std::vector<EntityData>& listData,
                                                         std::function<void()> successCall,
                                                         std::function<void()> failCall) {
  std::vector<int> ids;
  for (const auto& d : listData)
    if (ConsumeLastFlower(&d)) ids.push_back(d.itemDefId);
  auto& confirm = DataHooks::Get().confirmLastFlower;
  if (ids.empty() || !confirm) {
    if (successCall) successCall();
    return;
  }
  // Both closures hold their own copies of the callbacks and ids, so the dialog may answer after
  // this function has returned. Either callback may be empty.
  confirm(
      ids,
      [successCall, ids] {
        if (successCall) successCall();
        if (Messenger::HasEvent("EntityBehaviourEvent:ConsumeLastFlower"))
          Messenger::Broadcast("EntityBehaviourEvent:ConsumeLastFlower", {ids});
      },
      [failCall] {
        if (failCall) failCall();
      });
}

// Without a question the caller's own param is used and the work is finished on return; with one,
// a copy is used and the work may still be pending.
void EntityManager::Do(const EntityData& ed, EntityParam& param) {
  if (!EntityBehaviourUtil::ConsumeLastFlower(&ed) || param.ConditionParam.consumeAnyWay) {
    doImp({&ed}, param, false);
    return;
  }
  AfterConfirm({ed}, param, true);
}

void EntityManager::Do(const std::vector<EntityData>& listData, EntityParam& param) {
  bool any = false;
  // Stops testing at the first hit, as this only decides whether to ask; AfterConfirm gathers the
  // full set of ids.
  if (!param.ConditionParam.consumeAnyWay)
    for (const auto& d : listData) any = any || EntityBehaviourUtil::ConsumeLastFlower(&d);
  if (!any) {
    std::vector<const EntityData*> ptrs;
    for (const auto& d : listData) ptrs.push_back(&d);
    doImp(ptrs, param, true);
    return;
  }
  AfterConfirm(listData, param, false);
}

// The sign picks the behaviour and the amount is made positive: -30 becomes a Consume of 30, which
// the handler books as -30. Returns 0 on success or for no change, -1 on failure.
int EntityManager::ChangeDiamond(int num, EntityParam& param) {
  if (num == 0) return 0;
  EntityData d = EntityBehaviourUtil::GenerateDiamondEntity(num < 0 ? -num : num, num < 0 ? B::Consume : B::Gain);
  return doBehaviour(d, param);
}

// Works like ChangeDiamond, with the token id given explicitly.
int EntityManager::ChangeToken(int num, EntityParam& param) {
  if (num == 0) return 0;
  EntityData d = GenerateEntity(num < 0 ? -num : num, num < 0 ? B::Consume : B::Gain, M::Token, CommonItemID::Token);
  return doBehaviour(d, param);
}

int EntityManager::ChangeExp(int exp, EntityParam& param) {
  if (exp == 0) return 0;
  // The Experince gain reads only the amount, so the item id 1 just completes the entity id.
  EntityData d = GenerateEntity(exp < 0 ? -exp : exp, B::Gain, M::Experince, 1);
  return doBehaviour(d, param);
}
