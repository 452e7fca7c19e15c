#include "server/api/town_payload.h"
#include "server/api/events.h"

#include "server/api/gacha_party_api.h"

#include <set>
#include <string>
#include <string_view>

#include "server/api/collections.h"
#include "server/api/farm.h"
#include "server/api/gacha_party_api.h"
#include "server/api/order_api.h"
#include "server/api/goods_payload.h"
#include "server/api/guild_records.h"
#include "server/api/guide.h"
#include "server/api/journal_periods.h"
#include "server/api/missions.h"
#include "server/api/production_payload.h"
#include "server/api/likes.h"
#include "server/api/mail.h"
#include "server/api/robot.h"
#include "server/api/social.h"
#include "server/store/social.h"
#include "server/store/player_items.h"
#include "server/api/store_api.h"
#include "server/api/town_records.h"
#include "server/store/players.h"
#include "server/store/town.h"
#include "server/wire/object_builder.h"

namespace server {
namespace {

// A town has 51 members; room for a few more.
constexpr std::size_t kTownMembers = 64;

using wire::Json;

Json Profile(const store::Player& p) {
  return Json{{"userId", p.userId},
              {"level", p.level},
              {"exp", p.exp},
              {"token", p.token},
              {"freeToken", p.freeToken},
              {"purchasedToken", p.purchasedToken},
              {"commodityValue", p.commodityValue},
              {"energy", p.energy},
              {"energyLimit", p.energyLimit},
              {"lastEnergyChargedTime", p.lastEnergyChargedTime},
              {"registerTime", p.registerTime},
              {"lastLoginTime", p.lastLoginTime}};
}

Json Payment(const store::Player& p) {
  return Json{{"userId", p.userId}, {"money", p.money}, {"bonusMoney", p.bonusMoney}, {"purchasedMoney", p.purchasedMoney}};
}

// Keyed by the info type number as text (one entry per type).
Json InfoList(std::int64_t userId, const std::vector<store::InfoEntry>& info) {
  wire::ObjectBuilder list;
  list.reserve(info.size());
  for (const store::InfoEntry& e : info)
    list.Append(std::to_string(e.infoType)) =
        Json{{"userId", userId}, {"infoType", e.infoType}, {"info", e.info}, {"time", e.time}};
  return list.Take();
}

// A map of maps: item definition id text -> item id text -> record. An item used up stays
// listed with count 0, as the client's mirror keeps its record.
// One entry per item definition (the store keeps one row of each).
Json ItemList(std::int64_t userId, const std::vector<store::OwnedItem>& items) {
  wire::ObjectBuilder list;
  list.reserve(items.size());
  for (const store::OwnedItem& item : items) {
    Json record{{"itemId", item.itemId},         {"userId", userId},          {"itemDefId", item.itemDefId},
                {"type", item.type},             {"count", item.count},       {"expireTime", item.expireTime},
                {"updateTime", item.updateTime}};
    list.Append(std::to_string(item.itemDefId)) = Json{{std::to_string(item.itemId), std::move(record)}};
  }
  return list.Take();
}

// The members a visitor gets as they are: the town on the map, its order board's orders and the
// records its bars show.
bool PayloadPublicMember(std::string_view name) {
  static const std::set<std::string_view> kPublic = {
      "groundList", "buildingList", "plantList", "treeList", "flowerBuildingList", "goodsList", "mineList",
      "timezoneOffset", "townName", "cocInfo", "globalRobotInfo", "orderBoardList", "orderList", "orderTrainList"};
  return kPublic.contains(name);
}

// The profile info types a visitor gets: town name, head icon, land blocks, the three achievement
// entries (a visited achievement building shows its owner's level) and guild id.
bool PublicInfoType(std::int64_t infoType) {
  return infoType == 1 || infoType == 2 || infoType == 6 || infoType == kAchievementsFinishedInfo ||
         infoType == kAchievementScoreInfo || infoType == kAchievementRewardsInfo || infoType == 40 ||
         (infoType >= kUpvoteItemInfo && infoType <= kUpvoteSumInfo);
}

// The same JSON type with nothing in it, so that the client's mapping still reads the member.
Json Emptied(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: return Json::object();
    case Json::value_t::array: return Json::array();
    case Json::value_t::string: return "";
    case Json::value_t::boolean: return false;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return 0;
    default: return nullptr;
  }
}

}  // namespace

Json VisitorView(Json own) {
  for (auto it = own.begin(); it != own.end(); ++it) {
    const std::string& name = it.key();
    Json& value = it.value();
    if (name == "profile") {
      for (auto member = value.begin(); member != value.end(); ++member)
        if (member.key() != "userId" && member.key() != "level") member.value() = Emptied(member.value());
    } else if (name == "profilePayment" || name == "friends") {
      // Records the client reads member by member keep their shape.
      for (auto member = value.begin(); member != value.end(); ++member)
        if (member.key() != "userId") member.value() = Emptied(member.value());
    } else if (name == "profileInfoList") {
      Json kept = Json::object();
      // The client enters no town without entry 0; a visitor gets it with nothing in it.
      const Json userId = own["profile"]["userId"];
      kept["0"] = Json{{"userId", userId}, {"infoType", 0}, {"info", ""}, {"time", 0}};
      for (auto entry = value.begin(); entry != value.end(); ++entry)
        if (entry->is_object() && (*entry)["infoType"].is_number_integer() &&
            PublicInfoType((*entry)["infoType"].get<std::int64_t>()))
          kept[entry.key()] = std::move(*entry);
      value = std::move(kept);
    } else if (name == "goodsList") {
      // A visitor sees what the stands show, not what they will pay.
      for (auto goods = value.begin(); goods != value.end(); ++goods)
        if (goods->is_object()) (*goods)["rewards"] = Json::object();
    } else if (!PayloadPublicMember(name)) {
      value = Emptied(value);
    }
  }
  return own;
}

std::optional<Json> TownPayload(store::Transaction& tx, std::int64_t userId, Viewer viewer,
                                const GameContent* content, std::int64_t now) {
  auto player = store::LoadPlayer(tx, userId);
  if (!player) return std::nullopt;
  // A visitor's town is the owner's cut down (VisitorView); what the cut empties is not read for
  // a visitor, and stands as an empty value of its type in its place.
  const bool owner = viewer == Viewer::kOwner;
  const Json map = Json::object();
  Json out = Json::object();
  // Room for every member: growing would copy each list made so far (the members' keys are const).
  out.get_ref<Json::object_t&>().reserve(kTownMembers);
  out["profile"] = Profile(*player);
  const std::vector<store::InfoEntry> info = store::LoadInfo(tx, userId);
  out["profileInfoList"] = InfoList(userId, info);
  AddLikeEntries(tx, *player, now, out["profileInfoList"]);
  out["profilePayment"] = Payment(*player);
  const std::vector<store::OwnedItem> items = owner ? store::LoadItems(tx, userId) : std::vector<store::OwnedItem>();
  out["itemList"] = ItemList(userId, items);
  for (const char* name :
       {"itemLogsList", "warehouseList", "groundList", "buildingList", "orderBoardList", "produceListNum",
        "produceInfoList", "produceArrList", "orderList", "orderBoardReward", "unreadMailList", "chatCocList",
        "orderBuildingFriendshipList", "plantList", "flowerBuildingList", "flowerQueueList", "flowerArrangementList",
        "flowerProduceList", "goodsList", "orderTrainList"})
    out[name] = map;
  std::vector<store::PlacedBuilding> town = store::LoadBuildings(tx, userId);
  if (owner) out["itemLogsList"] = ItemLogsList(tx, userId);
  if (content && owner) out["warehouseList"] = WarehouseList(*content, userId, town, items);
  out["groundList"] = GroundList(userId, town);
  out["buildingList"] = BuildingList(town);
  out["plantList"] = PlantList(tx, userId);
  // Issues closed since are frozen (and their rewards mailed) before the unread mails are read.
  out["journalInfo"] = content && owner ? JournalInfoRecord(tx, *content, now) : Json::object();
  out["treeList"] = TreeList(tx, userId);
  if (owner) out["unreadMailList"] = UnreadMailList(tx, userId);
  out["timezoneOffset"] = player->timezoneOffset;
  out["friends"] = FriendsRecord(tx, userId);
  out["friendCode"] = owner ? Json{{"userId", userId}, {"friendCode", store::LoadFriendCode(tx, userId).value_or("")}}
                            : Json::object();
  out["activitySignedInfo"] = owner ? ActivitySignedInfo(tx, userId) : Json::object();
  out["missionList"] = map;
  out["storyList"] = map;
  FillGuildMembers(tx, userId, out);
  out["cocMissionInfo"] = nullptr;
  for (const char* name : {"debrisList", "collectionInfoList", "handbookInfoList", "wrapperList", "giftList"})
    out[name] = map;
  if (content && owner) FillCollectionMembers(tx, *content, userId, out);
  out["globalRobotInfo"] = content ? GlobalRobotInfo(*content) : Json::object();
  out["noticeList"] = content && owner ? NoticeList(tx, userId, now, *content) : map;
  out["mineList"] = map;
  out["townName"] = "\"" + player->townName + "\"";
  out["activityList"] = map;
  out["ticketRefTime"] = 0;
  out["activityPartyList"] = map;
  out["dropList"] = map;
  out["activityDrawList"] = map;
  out["valuePackList"] = map;
  out["uniqueCode"] = player->uniqueCode;
  out["guideVo"] = owner ? GuideVo(tx, userId) : Json::object();
  if (content) FillProductionMembers(tx, *content, userId, town, out);
  if (content && owner) FillOrderMembers(tx, *content, *player, info, now, out);
  if (content && !owner) {
    FillBoardOrders(tx, *content, userId, out);
    out["orderTrainList"] = OrderTrainList(tx, userId);
  }
  FillGoodsMembers(tx, userId, out);
  if (content && owner) FillStoreMembers(tx, *content, userId, now, out);
  // Missions, trips and tickets are the owner's alone; a visitor gets them empty.
  if (content && owner) FillMissionMembers(tx, *content, *player, now, out);
  if (content && owner) FillGachaPartyMembers(tx, *content, userId, now, out);
  if (!owner) return VisitorView(std::move(out));
  return out;
}

}  // namespace server
