/*
 * Counts purchases per item beside a preview copy, pays extra drops when action counters cross
 * their thresholds, and spends diamonds locally. The log and drop maps are keyed by the id written
 * as decimal text. A quick buy takes its price from ItemProxy and charges it through
 * EntityManager; only a charge that returns 0 leads on to the server request and the local gain.
 */
#include "src/data/item_logs_proxy.h"

#include <memory>

#include "engine/core/semantics.h"

#include "src/data/data_utility.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"

namespace {
int UserIdOf(GameMode mode) {
  const auto& user = UserDataManager::Same(mode).user;
  return user ? user->userId : 0;
}
}  // namespace

void ItemLogsProxy::AddLog(int defId, int c) {
  auto key = std::to_string(defId);
  if (auto it = ShoppingList.find(key); it != ShoppingList.end())
    it->second.count += c;
  else
    ShoppingList[key] = Vo::ItemLogs{UserIdOf(mode()), defId, c};
}

const Vo::ItemLogs* ItemLogsProxy::GetLog(int defId) const {
  auto it = ShoppingList.find(std::to_string(defId));
  return it == ShoppingList.end() ? nullptr : &it->second;
}

// The first call for an item seeds the preview with the real count: with 3 logged, adding 2 gives
// 5. Later calls touch the preview alone, so an AddLog made meanwhile stays unseen until
// ClearFakeLogs drops the entry.
void ItemLogsProxy::AddFakeLog(int defId, int c) {
  auto key = std::to_string(defId);
  if (auto it = fakeShoppingList.find(key); it != fakeShoppingList.end()) {
    it->second.count += c;
    return;
  }
  const Vo::ItemLogs* real = GetLog(defId);
  fakeShoppingList[key] = Vo::ItemLogs{UserIdOf(mode()), defId, c + (real ? real->count : 0)};
}

void ItemLogsProxy::SetFakeLog(int defId, int c) {
  // Adding 0 makes sure a complete entry with its user and item ids exists before the count is
  // overwritten.
  AddFakeLog(defId, 0);
  fakeShoppingList[std::to_string(defId)].count = c;
}

// Creates the entry when absent, so the result is never null; the pointer holds until
// ClearFakeLogs.
const Vo::ItemLogs* ItemLogsProxy::GetFakeLog(int defId) {
  AddFakeLog(defId, 0);
  return &fakeShoppingList[std::to_string(defId)];
}

int GlobalextDropProxy::ToDropType(int conditionType) {
  switch (conditionType) {
    case 901: return 16980101;
    case 201: return 16980102;
    case 401: return 16980103;
    case 801: return 16980104;
    case 601: return 16980105;
    case 2300: return 16980106;
    default: return 0;
  }
}

void GlobalextDropProxy::CountDrops(int conditionType, int count) {
  // Most reports name no drop type: they are answered before a key is made.
  const int type = ToDropType(conditionType);
  if (type == 0) return;
  // Each report advances two counters, the one of its own type and the shared All counter, and
  // either may be absent from the list.
  for (int dropType : {type, All}) {
    auto it = dropList->find(std::to_string(dropType));
    if (it == dropList->end()) continue;
    Vo::GlobalDrop& drop = it->second;
    int old = drop.behaviour;
    drop.behaviour = engine::AddWrap(drop.behaviour, count);  // the counter wraps like the server's
    for (const auto& [key, step] : drop.drops.behaviourDrop) {
      // A step pays only when this report crosses it, that is old < needCount <= new. Going from 8
      // to 13 pays steps at 10 and 13 but not one at 8, which was paid on reaching 8.
      if (step.needCount <= old || step.needCount > drop.behaviour) continue;
      auto list = DataUtility::ConvertToEntityList(&step.extDrop);
      EntityParam param;
      param.AddAnyWay();
      EntityManager::Instance().Do(list, param);
    }
  }
}

bool SpendMoneyHandler::SpendMoney(int money) {
  EntityParam param;
  return EntityManager::Instance().ChangeDiamond(-money, param) == 0;
}

namespace {
void Buy(int itemDefId, int itemNum, int exId) {
  int userId = UserIdOf(GameMode::Self);
  auto req = MakeRequest<ItemQuickBuyReq>(userId, itemDefId, itemNum, exId);
  req->Do(ServiceSuccess{}, ServiceFail{});
  EntityParam param;
  param.AddAnyWay().WithoutAnim();
  EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, itemDefId, itemNum), param);
}
}  // namespace

bool SpendMoneyHandler::QuickBuyItem(int itemDefId, int itemNum, int exId) {
  int price = ItemProxy::Instance().QuickBuyNeedMoney(itemDefId, itemNum);
  EntityParam param;
  param.AddAnyWay().WithoutAnim();
  if (EntityManager::Instance().ChangeDiamond(-price, param) != 0) return false;
  Buy(itemDefId, itemNum, exId);
  return true;
}

bool SpendMoneyHandler::QuickBuyItem(const std::vector<int>* ids, const std::vector<int>* nums, int exId) {
  if (!ids || !nums || ids->size() != nums->size()) return false;
  // One charge covers the whole list, so a refusal buys nothing. Each entry's price is rounded up
  // by itself before it is added.
  int total = 0;
  for (std::size_t i = 0; i < ids->size(); ++i) total += ItemProxy::Instance().QuickBuyNeedMoney((*ids)[i], (*nums)[i]);
  EntityParam param;
  param.AddAnyWay().WithoutAnim();
  if (EntityManager::Instance().ChangeDiamond(-total, param) != 0) return false;
  for (std::size_t i = 0; i < ids->size(); ++i) Buy((*ids)[i], (*nums)[i], exId);
  return true;
}
