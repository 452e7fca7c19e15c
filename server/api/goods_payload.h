// The flower stands' records as the client reads them: the goods on a stand (Vo.Goods), an owned
// wrapping (Vo.GoodsWrapper) and gift (Vo.GoodsGift), and the three members of the town payload
// built from them; the register's takings live in the user-info entry of the cashier.
#pragma once

#include <cstdint>
#include <string>

#include "server/api/info_entries.h"
#include "server/store/goods.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// The user-info type of the register's takings (a decimal number).
inline constexpr int kCashierInfoType = int(info::kCashier);

// The takings of the entry's text: a decimal number, possibly in double quotes; 0 otherwise.
std::int64_t ParseTakings(std::string text);

wire::Json GoodsJson(const store::StandGoods& g);
wire::Json WrapperJson(std::int64_t userId, const store::OwnedWrapper& w);
wire::Json GiftJson(std::int64_t userId, const store::OwnedGift& g);

// Fills "goodsList" (by decorId), "wrapperList" and "giftList" (by item id), all keyed as text.
void FillGoodsMembers(store::Transaction& tx, std::int64_t userId, wire::Json& payload);

}  // namespace server
