/*
 * Gathers the rules of guild donations, the guild shop and guild tasks from several tables into
 * one object. FromJson reads the goods before the shops, because the first goods row decides which
 * shop row is kept. The lookups return pointers into the object's own containers, so a pointer is
 * valid only while the object lives and is not assigned to.
 */
#include "server/api/guild_gifts_content.h"

#include "server/api/content_reader.h"

namespace server {

using namespace content;

const std::vector<std::string>& GuildGiftsContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_item_lucky_shopConfig", "Bm_item_coc_goodsConfig",
                                                  "Bm_task_cocConfig"};
  return kNames;
}

GuildGiftsContent GuildGiftsContent::FromJson(const MapContent::Tables& tables, const Json& itemTable,
                                              const Json& gameTable) {
  GuildGiftsContent out;
  // Without a game row the four values stay 0.
  if (gameTable.is_array() && !gameTable.empty()) {
    const Json& g = gameTable[0];
    const std::string w = "Bm_gameConfig.json[0]";
    out.askLimit_ = IntOr(g, "donationAskLimit", w, 0);
    out.stayTime_ = IntOr(g, "donationStayTime", w, 0);
    out.cd_ = IntOr(g, "donationCd", w, 0);
    out.taskResetCost_ = IntOr(g, "cocDailyTaskResetCost", w, 0);
  }
  if (itemTable.is_array())
    for (std::size_t i = 0; i < itemTable.size(); ++i) {
      const Json& row = itemTable[i];
      const std::string w = At("Module_item_defConfig", i);
      // Rows without the donation flag are skipped before their other members are read, so only
      // askable items need a valid itemDefId.
      if (!row.contains("donation") || !Flag(row, "donation", w)) continue;
      // emplace leaves an existing key alone: if two flagged rows share an itemDefId, the first
      // one counts.
      out.donations_.emplace(Int(row, "itemDefId", w), DonationItem{IntOr(row, "unlockLv", w, 0), IntOr(row, "cocMoney", w, 0)});
    }
  const Json& goods = Rows(tables, "Bm_item_coc_goodsConfig");
  for (std::size_t i = 0; i < goods.size(); ++i) {
    const std::string w = At("Bm_item_coc_goodsConfig", i);
    const Json& r = goods[i];
    // The values are matched to GuildGoodsRow by position, so their order here must follow the
    // order of its fields.
    out.goods_.push_back({Int(r, "luckyGoodsId", w), Int(r, "luckyShopId", w), Int(r, "weight", w), Text(r, "itemId", w),
                          Int(r, "level", w), Int(r, "count", w), Text(r, "moneyType", w), Int(r, "cost", w)});
  }
  // The guild shop is the shop its goods name.
  const std::int64_t shopId = out.goods_.empty() ? 0 : out.goods_.front().luckyShopId;
  const Json& shops = Rows(tables, "Bm_item_lucky_shopConfig");
  // With no goods shopId is 0 and the loop never runs; shop_ then keeps its id of 0, which shop()
  // reports as null. The same happens when no row has the wanted id.
  for (std::size_t i = 0; i < shops.size() && shopId; ++i) {
    const std::string w = At("Bm_item_lucky_shopConfig", i);
    if (Int(shops[i], "luckyShopId", w) != shopId) continue;
    // Filled by position in the field order of GuildShopRow. The first matching row ends the
    // search, so later ones are not looked at.
    out.shop_ = {shopId, Int(shops[i], "shelfCount", w), Int(shops[i], "intervalValue", w), Int(shops[i], "cost", w)};
    break;
  }
  const Json& levels = Rows(tables, "Bm_task_cocConfig");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string w = At("Bm_task_cocConfig", i);
    const Json& r = levels[i];
    // Rows keep their table order and are not checked for repeated levels; TaskLevel returns the
    // first that matches.
    out.taskLevels_.push_back({Int(r, "level", w), IntList(r, "randomTasks", w), Int(r, "listLimit", w),
                               Int(r, "completeCount", w), Int(r, "resettingCount", w)});
  }
  return out;
}

const DonationItem* GuildGiftsContent::Donation(std::int64_t itemDefId) const {
  // find is used rather than operator[], which would add an empty entry and make an unlisted item
  // look askable.
  auto it = donations_.find(itemDefId);
  return it == donations_.end() ? nullptr : &it->second;
}

const GuildGoodsRow* GuildGiftsContent::Goods(std::int64_t luckyGoodsId) const {
  // A scan in table order, so the first row with the id is the one returned, and null tells the
  // caller that no goods row has it.
  for (const GuildGoodsRow& g : goods_)
    if (g.luckyGoodsId == luckyGoodsId) return &g;
  return nullptr;
}

const GuildTaskLevelRow* GuildGiftsContent::TaskLevel(std::int64_t level) const {
  for (const GuildTaskLevelRow& r : taskLevels_)
    if (r.level == level) return &r;
  return nullptr;
}

}  // namespace server
