// Owned items of one town: one cached ItemInfo per item id joining the definition row with the
// owned record, local gains and spends, limits and quick-buy prices.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/request.h"
#include "src/data/vo.h"

class ItemInfo {
 public:
  ItemInfo(int id, std::shared_ptr<const Bellmeadow::Config::Module_item_defConfig> def)
      : itemDefId(id), itemDef(std::move(def)) {}
  int itemDefId = 0;
  // Held with its table: a reload of the tables at login leaves this entry's row readable.
  std::shared_ptr<const Bellmeadow::Config::Module_item_defConfig> itemDef;
  ModuleItem* moduleitem = nullptr;
  int itemCount() const { return moduleitem ? moduleitem->count : 0; }
};

class ItemProxy : public Proxy<ItemProxy>, public IProxy {
 public:
  // Records of the payload; a record made by a local gain lives in ownedByGain_ only.
  std::vector<std::unique_ptr<ModuleItem>> ModuleItemList;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  ModuleItem* GetModuleItemByitemDefId(int itemDefId) const;
  ItemInfo* GetItemInfo(int itemDefId);
  std::vector<ItemInfo*> FindAll(const std::function<bool(const Bellmeadow::Config::Module_item_defConfig&)>& match = {});
  int GetItemCount(int defId);
  bool AddItem(int itemDefId, int count);
  bool ReduceItem(int itemDefId, int count);
  int GetItemCount_Upgrade(int defId);
  int GetItemCount_UpgradeId(int defId);
  int GetRealTimeOwnLimit(int defId);
  int QuickBuyNeedMoney(int itemDefId, int needCount);
  // How many of a building the player has: the placed buildings of defId (of its sub type when
  // merged) on this town's map when there are any, else the owned (stored) count.
  int GetCurrentCount(int defId, bool isSubTypeMerged);

 private:
  std::map<int, std::unique_ptr<ItemInfo>> mItemInfoDic;
  std::vector<std::unique_ptr<ModuleItem>> ownedByGain_;
};

// "item.quickBuy": the diamonds were spent and the items added locally; this only tells the server.
class ItemQuickBuyReq : public Request {
 public:
  ItemQuickBuyReq(int userId, int itemDefId, int count, int exId);
  int userId, itemDefId, count, exId;
  void Sucess(const Json& message) override;
};

class ItemSellReq : public Request {
 public:
  ItemSellReq(int userId, int itemDefId, int count);
  int userId, itemDefId, count;
  void Sucess(const Json& message) override;
};
