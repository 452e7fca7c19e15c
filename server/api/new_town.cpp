/*
 * Turns a starting description into stored records: first the player, whose id the other records
 * need, then items, info entries and buildings, with a growth record for each fruit tree. It all
 * goes through the caller's transaction.
 */
#include "server/api/new_town.h"

#include "server/api/farm.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/town.h"

namespace server {

std::int64_t CreateTown(store::Transaction& tx, const GameContent& content, const StartingState& s,
                        std::int64_t now, std::optional<std::int64_t> fixedId) {
  store::Player p;
  p.townName = s.townName;
  p.timezoneOffset = s.timezoneOffset;
  p.level = s.level;
  p.exp = s.exp;
  p.token = s.token;
  p.freeToken = s.freeToken;
  p.purchasedToken = s.purchasedToken;
  p.commodityValue = s.commodityValue;
  p.energy = s.energy;
  p.energyLimit = s.energyLimit;
  p.lastEnergyChargedTime = now;
  // DueTickets in the missions code reckons tickets from this second while the player has no
  // ticket entry.
  p.registerTime = now;
  p.lastLoginTime = now;
  p.money = s.money;
  p.bonusMoney = s.bonusMoney;
  p.purchasedMoney = s.purchasedMoney;
  std::int64_t userId = 0;
  if (fixedId) {
    store::InsertPlayerWithId(tx, p, *fixedId);
    userId = *fixedId;
  } else {
    userId = store::InsertPlayer(tx, p);
  }
  for (const StartingItem& item : s.items)
    store::SetItemCount(tx, userId, item.itemDefId, content.Item(item.itemDefId)->type, item.count, now);
  for (const StartingInfo& info : s.info) store::SetInfo(tx, userId, {info.infoType, info.info, now});
  for (const StartingBuilding& b : s.buildings) {
    // The row is used without a null check, which is why the town must have passed CheckTown.
    // Layer and orientation rest on this row, not on the description alone.
    const BuildingRow& row = *content.map().Building(int(b.itemDefId));
    store::PlacedBuilding placed;
    placed.userId = userId;
    placed.buildingDefId = b.itemDefId;
    placed.x = b.start.x;
    placed.y = b.start.y;
    placed.layer = row.layer;
    placed.orient = MapContent::Effective(row, b.orient);
    // The new building's id ties the tree's growth record to it, so the insert comes first.
    std::int64_t decorId = store::InsertBuilding(tx, placed);
    // A tree of a new town is young: its first growth starts with the town.
    if (const FruiterRow* tree = content.farm().Fruiter(b.itemDefId)) PlantTree(tx, *tree, userId, decorId, now);
  }
  return userId;
}

}  // namespace server
