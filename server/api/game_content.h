// What the game server reads from the game's content folder: the starting town of a new player
// (server/new_player.json), the item definitions that price quick buys and sales
// (tables/Module_item_defConfig.json), the coins a diamond buys (tables/Bm_gameConfig.json) and
// the town map's tables (land, placeable things, store offers; see map_content.h), the
// buildings' chain and level tables (building_content.h), the farming tables (crops, fields,
// fruit trees; see farm_content.h), the production tables (workshops, workbench, mine; see
// production_content.h), the speed-up tiers of every wait (speedup_table.h), the order tables
// (boards, orders, trains, special buildings; see order_content.h), the flower stands' tables
// (goods_content.h), the guild tables (guild_content.h), the market (market_content.h), the player's settings, gift codes and notices (profile_content.h) and the
// missions, story trips and achievements (mission_content.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/api/event_content.h"
#include "server/api/big_order_content.h"
#include "server/api/farm_content.h"
#include "server/api/building_content.h"
#include "server/api/collection_content.h"
#include "server/api/goods_content.h"
#include "server/api/guild_content.h"
#include "server/api/guild_gifts_content.h"
#include "server/api/gacha_party_content.h"
#include "server/api/little_shop_content.h"
#include "server/api/store_content.h"
#include "server/api/guide_content.h"
#include "server/api/map_content.h"
#include "server/api/market_content.h"
#include "server/api/mission_content.h"
#include "server/api/order_content.h"
#include "server/api/production_content.h"
#include "server/api/profile_content.h"
#include "server/api/journal_content.h"
#include "server/api/rank_content.h"
#include "server/api/speedup_table.h"
#include "server/wire/package.h"

namespace server {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ItemDef {
  std::int64_t itemDefId = 0;
  std::int64_t type = 0;
  double quickBuyCost = 0;  // diamonds per unit; 0: not for quick purchase
  std::string recycleId;    // what one sold unit gives: an item or currency id, "" for nothing
  std::int64_t recycleCount = 0;
  std::int64_t unlockLv = 0;
  std::int64_t warehouseId = 0;  // the depot that stores it: 2401 goods, 2402 flowers
  bool isCollection = false;     // a collection piece: bought only once the collection has it
};

struct StartingItem {
  std::int64_t itemDefId = 0;
  std::int64_t count = 0;
};

struct StartingInfo {
  std::int64_t infoType = 0;
  std::string info;
};

// A thing standing in the starting town, at its start cell.
struct StartingBuilding {
  std::int64_t itemDefId = 0;
  Cell start;
  int orient = kWest;
};

struct StartingState {
  std::string townName;
  std::int64_t timezoneOffset = 0;
  std::int64_t level = 1, exp = 0, token = 0, freeToken = 0, purchasedToken = 0, commodityValue = 0, energy = 0,
               energyLimit = 0;
  std::int64_t money = 0, bonusMoney = 0, purchasedMoney = 0;
  std::vector<StartingItem> items;
  std::vector<StartingInfo> info;
  std::vector<StartingBuilding> buildings;  // placed where the starting town's rules allow
};

// The server document (server/<name>.json) of the robot friend's town, in the form of
// new_player.json; without it the robot friend's town is empty.
inline constexpr const char* kRobotTownDocument = "robot_town";
// The client's settings/TypeDefine.txt as a document {name: value text}.
inline constexpr const char* kTypeDefinesDocument = "type_defines";
// The client's English texts (texts/1.json) as a document {text id: text}: the server's own
// mails name things as the client shows them.
inline constexpr const char* kEnglishTextsDocument = "english_texts";

class GameContent {
 public:
  // Reads the files under the folder (a map or farm table that is not there has no rows); throws
  // ContentError naming the file and member.
  static std::shared_ptr<const GameContent> Load(const std::string& folder);
  // The same from parsed documents (tests build their own).
  static std::shared_ptr<const GameContent> FromJson(const wire::Json& newPlayer, const wire::Json& itemTable,
                                                     const wire::Json& gameTable,
                                                     const MapContent::Tables& mapTables = {},
                                                     const MapContent::Tables& serverDocs = {});

  const StartingState& start() const { return start_; }
  // The robot friend's town, when the content has one.
  const std::optional<StartingState>& robotTown() const { return robotTown_; }
  const ItemDef* Item(std::int64_t itemDefId) const;
  std::int64_t gemGoldRatio() const { return gemGoldRatio_; }
  const MapContent& map() const { return map_; }
  const FarmContent& farm() const { return farm_; }
  const ProductionContent& production() const { return production_; }
  const BuildingContent& buildings() const { return buildings_; }
  const OrderContent& orders() const { return orders_; }
  const GoodsContent& goods() const { return goods_; }
  const GuildContent& guild() const { return guild_; }
  const GuildGiftsContent& guildGifts() const { return guildGifts_; }
  const BigOrderContent& bigOrder() const { return bigOrder_; }
  const LittleShopContent& littleShop() const { return littleShop_; }
  const GachaPartyContent& gachaParty() const { return gachaParty_; }
  const StoreContent& store() const { return store_; }
  const ProfileContent& profile() const { return profile_; }
  const SpeedupTable& speedups() const { return speedups_; }
  const MissionContent& missions() const { return missions_; }
  const MarketContent& market() const { return market_; }
  const GuideContent& guide() const { return guide_; }
  const CollectionContent& collections() const { return collections_; }
  const RankContent& rankings() const { return rankings_; }
  const JournalContent& journal() const { return journal_; }
  const EventContent& events() const { return events_; }

 private:
  StartingState start_;
  std::optional<StartingState> robotTown_;
  std::map<std::int64_t, ItemDef> items_;
  std::int64_t gemGoldRatio_ = 0;
  MapContent map_;
  FarmContent farm_;
  ProductionContent production_;
  BuildingContent buildings_;
  OrderContent orders_;
  GoodsContent goods_;
  GuildContent guild_;
  GuildGiftsContent guildGifts_;
  BigOrderContent bigOrder_;
  LittleShopContent littleShop_;
  GachaPartyContent gachaParty_;
  StoreContent store_;
  ProfileContent profile_;
  SpeedupTable speedups_;
  MissionContent missions_;
  MarketContent market_;
  GuideContent guide_;
  CollectionContent collections_;
  RankContent rankings_;
  JournalContent journal_;
  EventContent events_;
};

}  // namespace server
