// What the player data asks of neighbouring rooms that sit above it (depots, crops, collections,
// the guild, windows). Each room installs its answer when it arrives; until then the defaults
// below hold: no depot limits, no crops, no guild, collection coins kept here, windows not shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

class EntityData;

struct DataHooks {
  // Depot check over entities (DepotProxy.Instance.CanDoEntityBehaviour): 0 or a negative code.
  std::function<int(const std::vector<const EntityData*>&, bool exceedLimitOnce, bool addAnyWay)> depotCheck;
  // The depot storing an item: its type (2401/2402), building id, fill and limit; false when none.
  struct DepotInfo {
    int warehouseId = -1, buildingDefId = -1, fill = 0, itemLimit = 0;
  };
  std::function<bool(int itemDefId, DepotInfo& out)> depotOf;
  // The item ids a depot stores (DepotInfo.containItems), by its warehouse id.
  std::function<std::vector<int>(int warehouseId)> depotContents;
  // A crop of the own town grows this item.
  std::function<bool(int itemDefId)> cropGrows;
  // The player's guild experience; false without a guild. addGuildExp may raise the guild level.
  std::function<bool(int& exp)> guildExp;
  std::function<void(int count)> addGuildExp;
  // The last-flower confirmation (ConsumeMaterial.Consume): confirm or cancel later.
  std::function<void(const std::vector<int>& ids, std::function<void()> confirm, std::function<void()> cancel)>
      confirmLastFlower;
  // The store on a currency's page (RechargePanel.Open with the tip).
  std::function<void(int currencyDefId)> openRecharge;
  std::function<void(const std::string& text)> showMessage;
  std::function<void(const std::string& debrisEntityId, int count)> updateDebris;
  // Mission condition reports with their delay in seconds.
  std::function<void(int conditionType, int count, float delay)> reportCondition;
  // The definition ids of the buildings placed on the map of a town (mode 0 own, 1 visited),
  // one entry per building (BuildingProxy); none until the buildings room installs it.
  std::function<std::vector<int>(int mode)> placedBuildingDefIds;
  // The collection has registered this item (CollectorProxy.IsCollected of the town shown).
  std::function<bool(int itemDefId)> isCollected;
  // Guild logo and country sprite names (COCInfoHelper.GetLogoResource / GetCountryResource).
  std::function<std::string(int cocLogo)> cocLogoResource;
  std::function<std::string(int cocCountry)> cocCountryResource;
  // The server removed the player from the guild (code 21112): the guild room shows NotInCOC.
  std::function<void()> removedFromGuild;
  // The reward-flight bursts of the UI (UIAnimationHelper.BeginAnimationQueue and
  // EndAnimationQueue): the effects an applied entity asks for in between play one by one.
  std::function<void()> beginAnimationQueue, endAnimationQueue;
  // The spending sound (Sound_Expend) when diamonds or coins are spent.
  std::function<void()> spendSound;
  // The attribution logger's level-up event (VNEventsLogger.LogLevelUp), for each level gained
  // while the own town is shown and someone listens to level changes.
  std::function<void(int level)> logLevelUp;
  // A gain of friendship points (module FriendValue): the friendship id and the points.
  std::function<void(int friendshipId, int points)> addFriendshipExp;
  // The screen position of the last pointer event.
  std::function<engine::Vec3()> pointerPosition;

  static DataHooks& Get();
  static void Reset();
  // Too few diamonds for a payment: the store opens on the diamond page (its stand-in
  // announces "RechargePanel.Opened").
  static void OpenDiamondStore();
};

// Collection coins per town until the collections room keeps them (CollectorProxy.collectedCoin).
struct CollectionCoins {
  static int& Of(int mode);
};
