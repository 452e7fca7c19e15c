// Purchase counts per item (escalating store prices), a preview copy of them, the extra drops
// paid when action counters cross their thresholds, and local diamond spending.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/singleton.h"
#include "src/data/vo.h"

class ItemLogsProxy : public Proxy<ItemLogsProxy>, public IProxy {
 public:
  std::map<std::string, Vo::ItemLogs> ShoppingList;
  std::map<std::string, Vo::ItemLogs> fakeShoppingList;

  void NewOrClear() override { ShoppingList.clear(); }
  void Init(const GameInitAck& ack) override {
    if (ack.itemLogsList) ShoppingList = *ack.itemLogsList;
  }
  void AddLog(int defId, int c);
  const Vo::ItemLogs* GetLog(int defId) const;
  void AddFakeLog(int defId, int c);
  void SetFakeLog(int defId, int c);
  const Vo::ItemLogs* GetFakeLog(int defId);
  void ClearFakeLogs() { fakeShoppingList.clear(); }
};

class GlobalextDropProxy : public Proxy<GlobalextDropProxy>, public IProxy {
 public:
  static constexpr int All = 16980010;
  std::optional<std::map<std::string, Vo::GlobalDrop>> dropList;

  void NewOrClear() override {}
  void Init(const GameInitAck& ack) override { dropList = ack.dropList; }
  static int ToDropType(int conditionType);
  // Every mission report comes here: a town without drops (the usual case) is answered inline.
  void UpdateCondition(int conditionType, int count) {
    if (dropList && !dropList->empty()) CountDrops(conditionType, count);
  }

 private:
  void CountDrops(int conditionType, int count);
};

class SpendMoneyHandler : public SingletonProvider<SpendMoneyHandler> {
 public:
  bool SpendMoney(int money);
  bool QuickBuyItem(int itemDefId, int itemNum, int exId);
  bool QuickBuyItem(const std::vector<int>* itemDefIds, const std::vector<int>* itemNums, int exId);
};
