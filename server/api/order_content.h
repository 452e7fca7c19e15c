// What the game server reads of the order tables: the boards (the order board, the trains and
// the boards of special buildings, told apart by `orderBoardType`), the orders a slot may get,
// the train orders with their carriages, the special buildings' friendship rows, the extra-drop
// groups and the order settings of the first Bm_gameConfig row. A broken row is a ContentError
// naming its table, row and column.
//
// Conventions of these tables that only the server reads:
// - An order row serves a slot when its `orderType` is the slot id or the id of the slot's board,
//   and its `orderLevel` is at or below the player's level. Its amounts are `baseCount` + level ×
//   `increaseValue`, truncated toward zero (lines below 1 are dropped).
// - A train row serves the train board whose `slotIdss` holds its `orderType`. Carriage k is
//   `target_k` (what to load) and `reward_k` (what loading gives at once), both written as
//   "<entity id>,<amount>" pairs joined by ";"; a carriage exists when its target is set.
//   `finalReward` holds one such pair per carriage, in carriage order: what the trip brings back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/api/map_content.h"

namespace server {

// Board kinds (`orderBoardType`).
enum class BoardKind { kOrderBoard = 1, kTrain = 2, kSpecial = 3 };

struct BoardRow {
  int boardId = 0;
  BoardKind kind = BoardKind::kOrderBoard;
  std::vector<std::pair<std::int64_t, int>> slotLimits;  // (from level, open slots), table order
  std::vector<int> slots;                                // slot ids in slot order
  std::vector<int> coolDownIds;
  int upgradeCount = 0;
  double bonusRate = 1;
  std::vector<int> buildings;

  // Open slots at the level: the limit of the last entry at or below it; 0 below every entry.
  int OpenSlots(std::int64_t level) const;
  // The slot's index, or -1.
  int IndexOf(int slot) const;
};

struct OrderLine {
  std::string entityId;
  double base = 0, increase = 0;
};

struct OrderRow {
  int orderId = 0, orderType = 0, orderLevel = 0;
  std::vector<OrderLine> targets, rewards;
  int completeCd = 0, tearCd = 0;
};

struct TrainRow {
  int orderId = 0, orderType = 0, orderLevel = 0;
  struct Carriage {
    std::vector<std::pair<std::string, int>> target, reward, back;
  };
  std::vector<Carriage> carriages;  // carriage k at index k - 1
  int arriveSeconds = 0, stopSeconds = 0, backSeconds = 0;
};

struct SpecialRow {
  int friendshipId = 0;
  std::vector<int> buildings;
  std::vector<std::pair<std::int64_t, int>> levels;      // (rank, cumulative points), table order
  std::vector<std::pair<std::int64_t, int>> orderTypes;  // (rank, slot), table order
  std::vector<std::pair<std::string, int>> levelRewards[5];  // levels 1 to 5
  int coolDownId = -1;

  // The order slot of a friendship level, -1 without one.
  int SlotOf(std::int64_t level) const;
  // The points a level needs: the value of its rank, 0 without one.
  std::int64_t Threshold(std::int64_t level) const;
};

struct DropGroup {
  int level = 0, dropType = 0, times = 0;
  std::vector<std::pair<std::string, int>> items;  // entity id, weight
};

class OrderContent {
 public:
  static OrderContent FromJson(const MapContent::Tables& tables, const wire::Json& gameTable);
  static const std::vector<std::string>& TableNames();

  const std::vector<BoardRow>& boards() const { return boards_; }
  const BoardRow* Board(int boardId) const;
  // The first board (table order) whose slots hold the slot.
  const BoardRow* BoardOfSlot(int slot) const;
  const OrderRow* Order(int orderId) const;
  // The rows that may fill the slot of the board at the level, table order.
  std::vector<const OrderRow*> OrdersFor(int slot, int boardId, std::int64_t level) const;
  const TrainRow* Train(int orderId) const;
  std::vector<const TrainRow*> TrainsFor(const BoardRow& board, std::int64_t level) const;
  const SpecialRow* Special(int friendshipId) const;
  // The special row whose order types hold the slot.
  const SpecialRow* SpecialOfSlot(int slot) const;
  const std::vector<SpecialRow>& specials() const { return specials_; }

  std::int64_t tearUnlockLevel() const { return tearUnlockLevel_; }
  // Today's order limit of an order type; 0: none.
  int DailyLimit(int orderType) const;
  // The price of a reset after `resets` resets today: the last tier whose time is at or below
  // resets + 1, scanned from the end; 0 without one.
  int ResetPrice(std::int64_t resets) const;
  // For each extra-drop entry of the order type, the first group of its id at or below the level.
  std::vector<const DropGroup*> ExtraDrops(int orderType, std::int64_t level) const;

 private:
  std::vector<BoardRow> boards_;
  std::map<int, OrderRow> orders_;
  std::vector<int> orderIds_;  // table order
  std::map<int, TrainRow> trains_;
  std::vector<int> trainIds_;
  std::vector<SpecialRow> specials_;
  std::vector<DropGroup> drops_;
  std::int64_t tearUnlockLevel_ = 0;
  std::vector<std::pair<std::string, int>> dailyLimits_, resetPrices_, extraDrops_;
};

// A rank, level or tier text: double quotes at either end dropped, then a decimal integer; any
// other text is 0.
std::int64_t ParseRank(std::string text);

}  // namespace server
