// A player's flower stands: the goods on each stand (one record per stand, keyed by the stand's
// decorId, with the unit price and the seconds per unit fixed when the goods were shelved), and
// the wrappings and gifts the player owns. Functions work inside the caller's transaction;
// values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct StandGoods {
  std::int64_t decorId = 0;
  std::int64_t userId = 0;
  std::int64_t itemDefId = 0;
  std::int64_t count = 0;
  std::int64_t wrapperId = -1;      // -1: none
  std::vector<std::int64_t> gifts;  // gift item ids, in the order sent
  std::int64_t harvestTime = 0;     // server second of the end of the sale; 0 while only displayed
  bool isSell = false;
  std::int64_t unitPrice = 0;
  std::int64_t sellTime = 0;        // seconds per unit
};

struct OwnedWrapper {
  std::int64_t itemId = 0;
  std::int64_t count = 0;
  bool isUnlock = false;  // bought for ever
};

struct OwnedGift {
  std::int64_t itemId = 0;
  std::int64_t count = 0;
};

void CreateGoodsTables(Transaction& tx);

// By decorId.
std::vector<StandGoods> LoadGoods(Transaction& tx, std::int64_t userId);
std::optional<StandGoods> FindGoods(Transaction& tx, std::int64_t decorId);
void SaveGoods(Transaction& tx, const StandGoods& goods);
void DeleteGoods(Transaction& tx, std::int64_t decorId);

// By item id.
std::vector<OwnedWrapper> LoadWrappers(Transaction& tx, std::int64_t userId);
std::optional<OwnedWrapper> FindWrapper(Transaction& tx, std::int64_t userId, std::int64_t itemId);
void SaveWrapper(Transaction& tx, std::int64_t userId, const OwnedWrapper& w);

std::vector<OwnedGift> LoadGifts(Transaction& tx, std::int64_t userId);
std::optional<OwnedGift> FindGift(Transaction& tx, std::int64_t userId, std::int64_t itemId);
void SaveGift(Transaction& tx, std::int64_t userId, const OwnedGift& g);

}  // namespace server::store
