// Item definition ids (MM SS NNNN: main type, sub type, order) and the constants every feature
// shares. ID answers by arithmetic on the id; its text lookups fall back as documented.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ItemType : std::int32_t {
  None = -1,
  Gem = 10000001,
  Token = 11000001,
  CocExp = 16000001,
  CocMoney = 18000001,
  CollectionCoin = 18000002,
  Coupon = 18000003,
};

enum class ThingType : std::int32_t {
  FlowerShop = 0, Cash = 10, GameCurrency = 11, UserInfoExtended = 12, Statima = 13, Experience = 14,
  Friendship = 15, SystemId = 16, FlowerShopWallAndfloor = 20, Field = 21, OutdoorDecorations = 22,
  Decorations = 23, Warehouse = 24, Manufacturing = 25, Trees = 26, FlowerArrangementWorkbench = 27,
  Building = 28, Flower = 40, Prop = 41, Product = 42, FlowerArrangement = 43, Order = 80, TrainOrder = 81,
  GuildOrder = 82, PlayerOrder = 86, Mission = 90, Achievement = 95, Ranking = 96, NPC = 99,
};

struct ItemCategoryType {
  static constexpr int Debris = 12;
};

struct CommonItemID {
  static constexpr int Gem = 10000001, Token = 11000001, Exp = 14000001, CocExp = 16000001, CocMoney = 18000001,
                       CollectionCoin = 18000002, Coupon = 18000003, TradingSystemExp = 19000001,
                       MoneyCheckAccount = 28110001, SpecialInddorDecroration = 23030003, GachaCar = 28890001,
                       FakeID_Party = 1000000001, COCBuildingDefId = 28950001, COCGiftBuildingDefId = 28960001,
                       COCBigOrderBuildingDefId = 28970001, FacebookFriendRankId = 96100001;
  static constexpr int Debris_MainType = 12, OutdoorDecroration_MainType = 22, IndoorDecroration_MainType = 23,
                       BuildingWorkmen_MainType = 25, FlowerMaker_MainType = 27;
  static constexpr int FlowerShopFloor_SubType = 2002, FlowerBed = 2101, Door_Subtype = 2301, Windows_Subtype = 2302,
                       Furniture_Subtype = 2303, Carpet_Subtype = 2304, ProductWarehouse = 2401,
                       FlowerWarehouse = 2402, Apiary_BuildingMen = 2502, WorkShop = 2507, Furnace = 2509,
                       Ship = 2517, MakeWood = 2701, MakeBamboo = 2702, MakeMetal = 2703, MakeCeramic = 2704,
                       MakeGlass = 2705, CheckStand_SubType = 2811, FlowerStand_SubType = 2812,
                       FieldFlower_SubType = 4001, WaterFlower_SubType = 4002, GoodsPackage_SubType = 5001,
                       GoodsGift_SubType = 5002;
  static constexpr int ServerCacheLock = 20013, ConstructionCantBeSold = 20205, ConstructionCantBeUpgraded = 20206,
                       ConstructionItemCountNotEnough = 30105, TrainOrderSlotHasFinished = 20360,
                       FunctionalConstructionGetAwardTooMuch = 20361, COCNotExist = 21112, COCMissionRequest0 = 21112,
                       COCMissionRequest1 = 21113, COCMissionRefreshTooMuch = 21115, COCMissionRequest2 = 21116,
                       COCMissionRequest3 = 21117, COCMissionSubmitTooMuch = 21118,
                       FlowerSellGoodsAlreadyGotten = 20411, FlowerLittleShopDiamondSlotUnlockLimit = 22521,
                       FlowerLittleShopAlreadySoldOut = 22523, FlowerLittleShopHireItemNotAllGet = 22527,
                       TradingSystem_Shop_Column_NotExist = 20455, TradingSystem_Shop_NotExist = 20456,
                       TradingSystem_Shop_BoughtByOther = 20459, TradingSystem_Shop_Column_NotInState = 20462,
                       TradingSystem_Shop_NotToTime = 20463, TradingSystem_Shop_Column_GoodsNotMatch = 20465,
                       TradingSystem_Shop_Column_BoughtByOther = 20466;
  static constexpr int ThingDepthManagerTarget = 3, DragDropThingDepth = 1000, ScaledPadDepth = 999,
                       DecrorationBlockId = 999;
  static constexpr float LockResourceDeltaZPerY = 2.0f, LockResourceDeltaZPerX = 1.0f / 60.0f, BubbleRangeZ = -2.0f,
                         BubbleOffsetZ = -2.0f, BubbleChildrenOffsetZ = -2.0f, BubbleSpriteBaseBubbleOffsetZ = 2.0f,
                         ArrowZ = -18.0f, LayerMinZ = -17.99f, LayerMaxZ = -16.0f, LandCtrllerMinZ = -15.9f,
                         LandCtrllerRangeZ = 1.0f;
  static const float LandCtrllerMaxZ;
  // The fourteen fixed-object z values after LandCtrllerMaxZ, 0.1 apart, summed in single precision:
  // TrainStation, LeftRail, NormalTrain, TrafficLight, LuxuryTrain, RightRail, RestStation,
  // FlowerLittleShop, TradingSystemBuilding, COCGiftBuilding, COCBigOrderBuilding, COCBuilding, Story, Party.
  static const float TrainStationCtrllerZ, LeftRailZ, NormalTrainCtrllerZ, TrafficLightCtrllerZ, LuxuryTrainCtrllerZ,
      RightRailZ, RestStationCtrllerZ, FlowerLittleShopCtrllerZ, TradingSystemBuildingCtrllerZ,
      COCGiftBuildingCtrllerZ, COCBigOrderBuildingCtrllerZ, COCBuildingCtrllerZ, StoryCtrllerZ, PartyCtrllerZ;
  static const std::vector<std::pair<int, int>> DoorsPosition, InnerDoorsPosition;
  static constexpr int WestDoorId = 22060005;
};

class ID {
 public:
  static int ItemMainType(int itemDefId) { return itemDefId / 1000000; }
  static int MainType(int itemDefId) { return itemDefId / 1000000; }
  static int ItemSubType(int itemDefId) { return itemDefId / 10000; }
  static int ItemOrder(int itemDefId) { return itemDefId % 10000; }
  static bool CheckIsDecorate(int id);
  static std::string ResouceId(int itemDefId);
  static std::string IIcon(int itemDefId) { return "i" + ResouceId(itemDefId); }
  static std::string IIcon(std::string_view resouceId) { return "i" + std::string(resouceId); }
  static std::string AnimName(int itemDefId, int state = -1);
  static std::string ItemName(int itemDefId);
  static std::string ItemDescription(int itemDefId);
  static std::string NPCResourceId(int npcDefId);
  static std::string ToHeadIcon(int headIconId);
  static std::string ToCOCJoinLevelLimitString(int limit);
  // The text "coc_join_type_" + the join type's lower-cased name (1 everyone, 2 request, 3 invite);
  // another value contributes its digits.
  static std::string ToCOCJoinTypeString(int joinType);
  // The text "coc_member_right_" + the right's lower-cased name (0 none, 1 chairman,
  // 2 vicechairman, 3 member); another value contributes its digits.
  static std::string ToCOCMemberRightString(int right);
  // The sprite names of a guild logo and a guild country, as the guild room names them ("" until
  // it installs them in DataHooks).
  static std::string ToCOCLogoResource(int cocLogo);
  static std::string ToCOCCountryResource(int cocCountry);
  // Decodes the \uXXXX escapes of server text; an escape that is not hexadecimal is dropped.
  static std::string ParseUnicodeZhString(std::string_view str);
};
