/*
 * Turns the login payload into stand records for one town and answers price, time and shelf
 * questions from the config tables. Init parses the lists, keeps the goods under the indexes 0 to
 * flowerGoodsCount - 1 with a GoodsInfo beside each, then writes wrapping and gift stock to
 * ItemProxy and their purchase states to a map here. The free functions keep no state: they look
 * the rows up on every call.
 */
#include "src/shop/stands/flower_stand_proxy.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_item_flowersellConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/vo.h"

using Bellmeadow::Config::Bm_building_flowershelfConfig;
using Bellmeadow::Config::Bm_item_flowersellConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_storeConfig;

namespace {
// The values of one payload list in its order; a member that does not map is logged and skipped.
template <class T>
std::vector<T> Records(const engine::json::Json& list, const char* name) {
  std::vector<T> out;
  // A list missing from the payload gives an empty result, not an error.
  if (!list.is_object() && !list.is_array()) return out;
  for (const auto& v : list) {
    T r{};
    if (auto res = engine::json::FromJson(v, r); !res) {
      engine::Log::Warning(std::string(name) + " record skipped: " + res.error);
      // A skipped record leaves no gap, so a position in the result may differ from the one in the
      // payload.
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

const Bm_item_flowersellConfig* SellRow(int goodsId) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<Bm_item_flowersellConfig>([goodsId](const auto& r) { return r.goodsId == goodsId; }) : nullptr;
}
const Module_item_storeConfig* StandStoreRow(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<Module_item_storeConfig>([itemDefId](const auto& r) { return r.itemDefId == itemDefId; })
            : nullptr;
}
}  // namespace

// Clears this proxy only; the units that Init added to ItemProxy are not taken back here.
void FlowerStandProxy::NewOrClear() {
  floweGoodsList.clear();
  flowerGoodsInfoList.clear();
  flowerGoodsCount = 0;
  m_DicBoughtWrapperGift.clear();
}

void FlowerStandProxy::Init(const GameInitAck& ack) {
  const auto goods = Records<Vo::Goods>(ack.goodsList, "goodsList");
  flowerGoodsCount = static_cast<int>(goods.size());
  // try_emplace keeps an entry already at that index, so the maps must be empty (NewOrClear)
  // before another payload is loaded.
  for (int k = 0; k < flowerGoodsCount; ++k) floweGoodsList.try_emplace(k, goods[k]);
  for (int k = 0; k < flowerGoodsCount; ++k) flowerGoodsInfoList.try_emplace(k, CreateFlowerGoodsInfo(floweGoodsList[k]));
  ItemProxy& items = ItemProxy::Same(mode());
  for (const auto& w : Records<Vo::GoodsWrapper>(ack.wrapperList, "wrapperList")) {
    items.AddItem(w.itemId, w.count);
    // An unlocked wrapping counts as Forever even with units in stock; without the unlock, the
    // stock decides between Count and None.
    SetWrapperGiftBuyRecords(w.itemId, w.isUnlock == 1 ? WrapperGiftBuyState::Forever
                                       : w.count > 0   ? WrapperGiftBuyState::Count
                                                       : WrapperGiftBuyState::None);
  }
  for (const auto& g : Records<Vo::GoodsGift>(ack.giftList, "giftList")) {
    items.AddItem(g.itemId, g.count);
    // A gift has no unlock, so it is recorded as Count even with 0 units; callers must look at the
    // stock too.
    SetWrapperGiftBuyRecords(g.itemId, WrapperGiftBuyState::Count);
  }
}

GoodsInfo FlowerStandProxy::CreateFlowerGoodsInfo(const Vo::Goods& g) {
  GoodsInfo i;
  i.userId = g.userId, i.decorId = g.decorId, i.itemDefId = g.itemDefId, i.count = g.count;
  i.harvestTime = g.harvestTime, i.isSell = g.isSell, i.packageDefId = g.wrapperId, i.rewards = g.rewards;
  // The map's keys are dropped and its values follow in string order of the keys, where "10" comes
  // before "2".
  for (const auto& [k, v] : g.gifts) i.giftDefId.push_back(v);
  return i;
}

bool FlowerStandProxy::GetFlowerGoodsInfoByDecroId(int decorId, GoodsInfo& out) const {
  for (int k = 0; k < flowerGoodsCount; ++k) {
    auto it = flowerGoodsInfoList.find(k);
    // On a miss `out` stays as the caller passed it, so the result must be checked first.
    if (it != flowerGoodsInfoList.end() && it->second.decorId == decorId) {
      out = it->second;
      return true;
    }
  }
  return false;
}

FlowerStandProxy::WrapperGiftBuyState FlowerStandProxy::GetWrapperGiftBuyState(int itemDefId) const {
  auto it = m_DicBoughtWrapperGift.find(itemDefId);
  return it == m_DicBoughtWrapperGift.end() ? WrapperGiftBuyState::None : it->second;
}

void FlowerStandProxy::SetWrapperGiftBuyRecords(int itemDefId, WrapperGiftBuyState state) {
  m_DicBoughtWrapperGift[itemDefId] = state;
}

int GoodsUnitPrice(int goodsId, int wrapperId, const std::vector<int>& giftIds) {
  const Bm_item_flowersellConfig* row = SellRow(goodsId);
  if (!row) return 0;
  const int price = row->price, rate = row->itemIncreaseRate;
  int sum = price;
  if (const Module_item_storeConfig* w = StandStoreRow(wrapperId)) {
    // With a price of 10 and a priceForSale of 0.25 the share is 2.5, rounded up to 3, making 13.
    const float f = static_cast<float>(price) * static_cast<float>(w->priceForSale);
    sum += std::max(1, engine::CeilToInt(f));
  }
  for (int gift : giftIds)
    if (const Module_item_storeConfig* g = StandStoreRow(gift)) {
      // With a priceForSale of 7 and a rate of 5 the share is 1.4, rounded up to 2; the 13 above
      // becomes 15.
      const float v = static_cast<float>(g->priceForSale) / static_cast<float>(rate);
      sum += std::max(1, engine::CeilToInt(v));
    }
  return sum;
}

int GoodsSellTime(int goodsId) {
  const Bm_item_flowersellConfig* row = SellRow(goodsId);
  return row ? row->sellTime : 0;
}

// One shelved piece sells in `rate` steps. With price 10, rate 5, a wrapping share of 3 and a gift
// of 7, it brings 50 + 15 + 7 = 72. The gift is added whole, not rounded up per step, so this is
// not simply rate times GoodsUnitPrice (5 x 15 = 75).
int GoodsSaleMoney(int goodsId, int wrapperId, const std::vector<int>& giftIds, int n) {
  const Bm_item_flowersellConfig* row = SellRow(goodsId);
  if (!row) return 0;
  const int price = row->price, rate = row->itemIncreaseRate;
  int w = 0, g = 0;
  if (const Module_item_storeConfig* s = StandStoreRow(wrapperId))
    w = rate * std::max(1, engine::CeilToInt(static_cast<float>(price) * static_cast<float>(s->priceForSale)));
  for (int gift : giftIds)
    if (const Module_item_storeConfig* s = StandStoreRow(gift)) g += static_cast<int>(s->priceForSale);
  return n * (rate * price + w + g);
}

int GoodsSaleTime(int goodsId, int n) {
  const Bm_item_flowersellConfig* row = SellRow(goodsId);
  // Two pieces at a rate of 5 and a sellTime of 60 take 2 x 5 x 60 = 600 seconds.
  return row ? n * row->itemIncreaseRate * row->sellTime : 0;
}

int StandShelfCount(int standDefId) {
  auto* cm = ConfigManager::Instance();
  const auto* r = cm ? cm->Find<Bm_building_flowershelfConfig>([standDefId](const auto& x) { return x.itemDefId == standDefId; })
                     : nullptr;
  return r ? r->count : 0;
}

void RegisterFlowerStandProxy() {
  DataManager::RegisterProxy("FlowerStandProxy", [](GameMode m) -> IProxy* { return &FlowerStandProxy::Same(m); });
}
