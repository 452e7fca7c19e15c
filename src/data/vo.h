// The records of the login payload that the player data reads, and the payload itself. Members
// owned by later features are kept as raw JSON (in payload order) until their records arrive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"

namespace Vo {

struct ModuleProfile {
  std::int32_t userId = 0, level = 0, exp = 0, token = 0, freeToken = 0, purchasedToken = 0, commodityValue = 0,
               energy = 0, energyLimit = 0, lastEnergyChargedTime = 0, registerTime = 0, lastLoginTime = 0;
};

struct ModuleProfileInfo {
  std::int32_t userId = 0;
  std::int32_t infoType = 0;
  std::string info;
  std::int32_t time = 0;
};

struct ModulePayment {
  std::int32_t userId = 0, money = 0, bonusMoney = 0, purchasedMoney = 0;
};

struct ItemLogs {
  std::int32_t userId = 0, itemDefId = 0, count = 0;
};

struct GlobalDrop {
  struct BehaviourDrop {
    std::int32_t needCount = 0;
    std::map<std::string, std::int32_t> extDrop;
  };
  struct Drop {
    std::map<std::string, BehaviourDrop> behaviourDrop;
  };
  std::int32_t userId = 0;
  std::int32_t dropId = 0;
  std::int32_t behaviour = 0;
  Drop drops;
};

BM_FIELDS(ModuleProfile, userId, level, exp, token, freeToken, purchasedToken, commodityValue, energy, energyLimit,
          lastEnergyChargedTime, registerTime, lastLoginTime)
BM_FIELDS(ModuleProfileInfo, userId, infoType, info, time)
BM_FIELDS(ModulePayment, userId, money, bonusMoney, purchasedMoney)
BM_FIELDS(ItemLogs, userId, itemDefId, count)
BM_FIELDS(GlobalDrop::BehaviourDrop, needCount, extDrop)
BM_FIELDS(GlobalDrop::Drop, behaviourDrop)
BM_FIELDS(GlobalDrop, userId, dropId, behaviour, drops)

}  // namespace Vo

// The server's owned-item record.
struct ModuleItem {
  std::int32_t itemId = 0, userId = 0, itemDefId = 0, type = 0, count = 0, expireTime = 0, updateTime = 0;
};
BM_FIELDS(ModuleItem, itemId, userId, itemDefId, type, count, expireTime, updateTime)

// The answer of "game.init" and of "visit.init": the whole state of one town.
struct GameInitAck {
  using Json = engine::json::Json;

  std::optional<Vo::ModuleProfile> profile;
  std::map<std::string, Vo::ModuleProfileInfo> profileInfoList;
  std::optional<Vo::ModulePayment> profilePayment;
  // Kept raw here; MapGameInitAck reads it into itemListOrdered in payload order.
  Json itemList;
  std::optional<std::map<std::string, Vo::ItemLogs>> itemLogsList;
  Json warehouseList, groundList, buildingList, orderBoardList, produceListNum, produceInfoList, produceArrList,
      orderList, orderBoardReward, unreadMailList, chatCocList, orderBuildingFriendshipList, plantList,
      flowerBuildingList, flowerQueueList, flowerArrangementList, flowerProduceList, goodsList, orderTrainList,
      journalInfo, treeList;
  std::int32_t timezoneOffset = 0;
  Json friends, friendCode, activitySignedInfo, missionList, storyList, cocInfo, cocMissionInfo, debrisList,
      collectionInfoList, handbookInfoList, wrapperList, giftList, globalRobotInfo, noticeList, mineList;
  std::string townName;
  Json activityList;
  std::int32_t ticketRefTime = 0;
  Json activityPartyList;
  std::optional<std::map<std::string, Vo::GlobalDrop>> dropList;
  Json activityDrawList, valuePackList;
  std::string uniqueCode;
  Json guideVo;

  // The inner maps of itemList in payload order, each with its records in payload order.
  std::vector<std::vector<ModuleItem>> itemListOrdered;

  // The user-info entry of a TypeDefine name ("USER_INFO_TYPE_TOWN_NAME"), or null.
  const Vo::ModuleProfileInfo* Item(std::string_view type) const;
  // Its info text ("" without an entry), with surrounding double quotes trimmed when wipe is set.
  std::string Item(std::string_view type, bool wipe) const;
};

BM_FIELDS(GameInitAck, profile, profileInfoList, profilePayment, itemList, itemLogsList, warehouseList, groundList,
          buildingList, orderBoardList, produceListNum, produceInfoList, produceArrList, orderList, orderBoardReward,
          unreadMailList, chatCocList, orderBuildingFriendshipList, plantList, flowerBuildingList, flowerQueueList,
          flowerArrangementList, flowerProduceList, goodsList, orderTrainList, journalInfo, treeList, timezoneOffset,
          friends, friendCode, activitySignedInfo, missionList, storyList, cocInfo, cocMissionInfo, debrisList,
          collectionInfoList, handbookInfoList, wrapperList, giftList, globalRobotInfo, noticeList, mineList, townName,
          activityList, ticketRefTime, activityPartyList, dropList, activityDrawList, valuePackList, uniqueCode, guideVo)

// Maps a payload; on failure `out` is untouched and the result names the member at fault.
engine::json::Result MapGameInitAck(const engine::json::Json& j, GameInitAck& out);
// The same for a tree the caller gives up: its raw members are moved, not copied.
engine::json::Result MapGameInitAckTaking(engine::json::Json&& j, GameInitAck& out);
