// The store's tables as the server reads them: the pay rows (platform products: diamonds, the
// value pack, level packs), the coin rows (coins for diamonds), the value pack rows, the
// recharge-reward tiers and the event rows of the level packs (type 2) and recharge rewards
// (type 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/api/map_content.h"
#include "server/wire/answer.h"

namespace server {

struct PayRow {
  std::string productId;
  int type = 0;  // 1 diamonds, 2 coins, 3 a level pack (its `package`)
  int count = 0;
  double price = 0;
  int firstPurchase = 0;
  std::string valuePackId;
  wire::Json package = wire::Json::object();  // entity id -> amount, in the row's order
};

struct CoinRow {
  std::string productId;
  int count = 0;
  int price = 0;  // diamonds
};

struct ValuePackRow {
  std::string valuePackId;
  wire::Json gifts = wire::Json::object();  // entity id -> amount
  int duration = 0;                          // days
  int firstClaimTime = 0;                    // seconds after the purchase of the first gift mail
  int claimInterval = 0;                     // seconds between gift mails
  std::string mailTitle, mailTxt;
};

struct RechargeTierRow {
  std::string rechargeId;
  std::vector<double> values;
  std::vector<std::pair<std::string, std::int64_t>> rewards;  // three cells per tier
};

struct StoreEventRow {
  std::int64_t indexId = 0;
  int type = 0;
  std::string eventId;
  int triggerLv = 0;
  std::int64_t starting = 0, ending = 0, duration = 0;
};

struct StoreContent {
  static constexpr int kLevelPackEvent = 2, kRechargeEvent = 5;
  static const std::vector<std::string>& TableNames();
  static StoreContent FromJson(const MapContent::Tables& tables);

  std::vector<PayRow> pays;
  std::vector<CoinRow> coins;
  std::vector<ValuePackRow> valuePacks;
  std::vector<RechargeTierRow> recharges;
  std::vector<StoreEventRow> events;

  const PayRow* Pay(const std::string& productId) const;
  const CoinRow* Coin(const std::string& productId) const;
  const ValuePackRow* ValuePack(const std::string& valuePackId) const;
  const RechargeTierRow* Recharge(const std::string& rechargeId) const;
  const StoreEventRow* Event(std::int64_t indexId) const;
  // Open at `now` for a player of `level`: the trigger level reached and the second within the
  // window (a bound of 0 or less is no bound; the end second is still open).
  static bool Open(const StoreEventRow& row, std::int64_t level, std::int64_t now);
};

}  // namespace server
