// The goods of the flower stands as the login payload gave them, the purchase state of every
// wrapping and gift, and the unit-price rule of a stand sale (shared by the stand, the sell
// window's forecast and the tests).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

namespace Vo {
struct Goods {
  std::int32_t userId = 0, decorId = 0, itemDefId = 0, count = 0, flower = 0, wrapperId = -1;
  std::map<std::string, std::int32_t> gifts;
  std::int32_t harvestTime = 0, isSell = 0;
  std::map<std::string, std::int32_t> rewards;
};
struct GoodsWrapper {
  std::int32_t userId = 0, itemId = 0, count = 0, isUnlock = 0;
};
struct GoodsGift {
  std::int32_t userId = 0, itemId = 0, count = 0;
};
BM_FIELDS(Vo::Goods, userId, decorId, itemDefId, count, flower, wrapperId, gifts, harvestTime, isSell, rewards)
BM_FIELDS(Vo::GoodsWrapper, userId, itemId, count, isUnlock)
BM_FIELDS(Vo::GoodsGift, userId, itemId, count)
}  // namespace Vo

// The model of one stand's goods.
struct GoodsInfo {
  int userId = 0, decorId = 0, itemDefId = 0, packageDefId = -1;
  std::vector<int> giftDefId;
  int count = 0, harvestTime = 0, isSell = 0;
  std::map<std::string, std::int32_t> rewards;
};

class FlowerStandProxy : public Proxy<FlowerStandProxy>, public IProxy {
 public:
  enum class WrapperGiftBuyState : int { None = 0, Count = 1, Forever = 2 };
  static constexpr int WrappingSubType = 5001, GiftSubType = 5002;

  std::map<int, Vo::Goods> floweGoodsList;
  std::map<int, GoodsInfo> flowerGoodsInfoList;
  int flowerGoodsCount = 0;

  void NewOrClear() override;
  // Loads goodsList, wrapperList and giftList (each may be absent); wrappings and gifts are
  // added to the same town's item mirror.
  void Init(const GameInitAck& ack) override;

  static GoodsInfo CreateFlowerGoodsInfo(const Vo::Goods& goods);
  // A copy of the first model carrying that decorId; false when none does.
  bool GetFlowerGoodsInfoByDecroId(int decorId, GoodsInfo& out) const;
  WrapperGiftBuyState GetWrapperGiftBuyState(int itemDefId) const;
  void SetWrapperGiftBuyRecords(int itemDefId, WrapperGiftBuyState state);

 private:
  std::map<int, WrapperGiftBuyState> m_DicBoughtWrapperGift;
};

// The coins one unit of the goods brings: the sell row's price, plus the wrapping's share of it
// (at least 1) and each gift's share per increase step (at least 1), in single precision as the
// tables are priced. 0 without a sell row.
int GoodsUnitPrice(int goodsId, int wrapperId, const std::vector<int>& giftIds);
// The seconds one unit takes (the sell row's sellTime), 0 without a row.
int GoodsSellTime(int goodsId);
// The sell window's forecast for n units: coins and seconds.
int GoodsSaleMoney(int goodsId, int wrapperId, const std::vector<int>& giftIds, int n);
int GoodsSaleTime(int goodsId, int n);
// The stand's shelf count (Bm_building_flowershelfConfig), 0 without a row.
int StandShelfCount(int standDefId);

void RegisterFlowerStandProxy();
