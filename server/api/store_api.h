// The store on the server: platform purchases reach it only as the payment vendor's signed
// notices (never from the client), each order granted once; coins for diamonds
// ("item.buyToken"); recharge-reward claims; and the store's members of "game.init".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "server/api/info_entries.h"
#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/store/players.h"

namespace server {

// The user-info entry of the platform products the player has bought (a JSON array of ids).
inline constexpr std::int64_t kRechargeRecordsInfo = info::kRechargeRecords;

// Applies a vendor notice: fields order_id, sdk_id, product_id, amount, timestamp, signature
// (HMAC-SHA256 over the text of engine::sdk::AccountSdk::VendorNoticeMessage with the SDK key).
// A notice of an order granted before answers as before and grants nothing; a forged or unknown
// one is refused with a code and changes nothing. Commits its transaction on success.
Json ApplyVendorNotice(const GameContent& content, const std::string& sdkKey,
                       const std::map<std::string, std::string>& fields, store::Transaction& tx, std::int64_t gmt);

// "game.init"'s store work before the payload is read: due value pack mails sent, the level
// pack offer recorded when the player (the caller) stands at its trigger level.
void PrepareStoreRecords(Context& c, const GameContent& content, const store::Player& player);
// The store's members: "valuePackList" and the store's records in "activityList".
void FillStoreMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now,
                      Json& payload);
// "item.buyToken" [user id, coin product id].
Message BuyToken(Context& c, const GameContent& content);

}  // namespace server
