// Event classes used with direct AddListener and Broadcast calls (no registered handler). The
// tutorial listens to the GuideEvent names that features broadcast.
#pragma once

#include <string>

#include "src/core/event_members.h"

// Its text, "GlobalEvent::ChangeLanguage", differs from the "settingevent_language" of
// SettingEvent::LanguageChanged, so the two name separate events even though both concern the
// language; pick the one the other side really uses.
struct GlobalEvent {
  // As an inline static member the string is one object for the whole program however many files
  // include this header, so no name needs a definition in a .cpp file.
  static inline const std::string ChangeLanguage{"GlobalEvent::ChangeLanguage"};
  // The macro is handed each constant of its struct, here and in the structs below. A new constant
  // goes into this list as well as on its own line, and a rename has to be made in both places.
  BM_EVENT_MEMBERS(ChangeLanguage)
};

// The texts are grouped by dotted prefixes but do not always mirror the constants:
// EditTownNameNotEmpty holds "EditTownName.HasInput". Refer to the constant instead of retyping
// its text, because one differing letter, dot or space makes a different name.
struct GuideEvent {
  static inline const std::string EditTownNameNotEmpty{"EditTownName.HasInput"};
  static inline const std::string EditTownNameIsEmpty{"EditTownName.Empty"};
  // This text is also the tail of the two that follow, so names have to be compared whole: an
  // ends-with test for "RankList.Load" would accept "OrderRankList.Load" as well.
  static inline const std::string RankListLoad{"RankList.Load"};
  static inline const std::string OrderRankListLoad{"OrderRankList.Load"};
  static inline const std::string PlantingRankListLoad{"PlantingRankList.Load"};
  static inline const std::string TradingSaleListLoad{" Trading.SaleList.Load"};
  static inline const std::string TradingSaleListOtherLoad{" Trading.SaleList.Other.Load"};
  static inline const std::string TradingSellGoods{"Trading.SellGoods"};
  static inline const std::string TradingMarketLoad{" Trading.Market.Load"};
  static inline const std::string FirendHomeEnter{"Friend.Home.Enter"};
  // Carries no prefix, and the same word ends "Flower.Scissor" and "Tree.Scissor"; a search for
  // part of a name would mix the three events up.
  static inline const std::string Scissor{"Scissor"};
  static inline const std::string PlantMenu{"PlantMenu"};
  static inline const std::string PlantProgress{"PlantProgress"};
  static inline const std::string ThingCreate{"Thing.Create"};
  static inline const std::string ThingMove{"Thing.Move"};
  static inline const std::string ThingRibbonCutting{"Thing.RibbonCutting"};
  static inline const std::string ThingFinish{"Thing.Finish"};
  // Is the beginning of the next name, "Flower.Plant.End", so a starts-with test would take the
  // end event for this one.
  static inline const std::string FlowerPlant{"Flower.Plant"};
  static inline const std::string FlowerPlantEnd{"Flower.Plant.End"};
  static inline const std::string FlowerScissor{"Flower.Scissor"};
  static inline const std::string TreePlant{"Tree.Plant"};
  static inline const std::string TreeScissor{"Tree.Scissor"};
  static inline const std::string GuideStepStart{"Guide.Step.Start"};
  static inline const std::string GuideStepCompleted{"Guide.Step.Completed"};
  static inline const std::string ThingDragStart{"Thing.Drag.Start"};
  static inline const std::string ThingDragMoved{"Thing.Drag.Moved"};
  static inline const std::string ThingDragEnd{"Thing.Drag.End"};
  static inline const std::string FlowerStandSell{"FlowerStand.Sell"};
  // The arguments follow the order of the declarations above, so walking both side by side shows
  // whether a name was left out.
  BM_EVENT_MEMBERS(EditTownNameNotEmpty, EditTownNameIsEmpty, RankListLoad, OrderRankListLoad, PlantingRankListLoad, TradingSaleListLoad, TradingSaleListOtherLoad, TradingSellGoods, TradingMarketLoad, FirendHomeEnter, Scissor, PlantMenu, PlantProgress, ThingCreate, ThingMove, ThingRibbonCutting, ThingFinish, FlowerPlant, FlowerPlantEnd, FlowerScissor, TreePlant, TreeScissor, GuideStepStart, GuideStepCompleted, ThingDragStart, ThingDragMoved, ThingDragEnd, FlowerStandSell)
};

// The texts are lower case behind "cocevent_", and the two button names also drop the inner COC:
// SpecialLockCOCBuildingButtonDown holds "cocevent_speciallockbuildingbuttondown". They can't be
// derived from the constants by a rule.
struct COCEvent {
  static inline const std::string SpecialLockCOCBuildingButtonDown{"cocevent_speciallockbuildingbuttondown"};
  static inline const std::string SpecialLockCOCBuildingButtonUp{"cocevent_speciallockbuildingbuttonup"};
  static inline const std::string JoinCOC{"cocevent_joincoc"};
  static inline const std::string QuitCOC{"cocevent_quitcoc"};
  static inline const std::string NewGift{"cocevent_newgift"};
  static inline const std::string NewInvite{"cocevent_newinvite"};
  static inline const std::string ClearInvite{"cocevent_clearinvite"};
  static inline const std::string RefreshGiftUI{"cocevent_refreshgiftui"};
  static inline const std::string GetNewBigOrder{"cocevent_getnewbigorder"};
  static inline const std::string RefreshBigOrder{"cocevent_refreshbigorder"};
  BM_EVENT_MEMBERS(SpecialLockCOCBuildingButtonDown, SpecialLockCOCBuildingButtonUp, JoinCOC, QuitCOC, NewGift, NewInvite, ClearInvite, RefreshGiftUI, GetNewBigOrder, RefreshBigOrder)
};

// The prefix here is "datastatus:" without the word event, unlike "rankjournalevent:" below, so
// the struct's name does not give the prefix.
struct DataStatusEvent {
  static inline const std::string ResetNetworkStatus{"datastatus:resetnetworkstatus"};
  static inline const std::string WindowReadyToWork{"datastatus:windowreadytowork"};
  BM_EVENT_MEMBERS(ResetNetworkStatus, WindowReadyToWork)
};

// These texts keep their capitals while those of RankJournalEvent are all lower case. String
// comparison is case-sensitive, so lowering a name before a look-up would lose these events.
struct GameMainUIEvent {
  static inline const std::string RefreshBtnsVisible{"GameMainUIEvent:RefreshBtnsVisible"};
  static inline const std::string SetThingFactoryUIActive{"GameMainUIEvent:SetThingFactoryUIActive"};
  BM_EVENT_MEMBERS(RefreshBtnsVisible, SetThingFactoryUIActive)
};

struct RankJournalEvent {
  static inline const std::string Newspaper{"rankjournalevent:newspaper"};
  static inline const std::string RefreshMyRankHistory{"rankjournalevent:refreshmyrankhistory"};
  BM_EVENT_MEMBERS(Newspaper, RefreshMyRankHistory)
};

struct FlowerLittleShopEvent {
  static inline const std::string RefreshShopData{"flowerlittleshopevent:refreshshopdata"};
  static inline const std::string RefreshPartnerData{"flowerlittleshopevent:refreshpartnerdata"};
  static inline const std::string RefreshPartnerState{"flowerlittleshopevent:refreshpartnerstate"};
  BM_EVENT_MEMBERS(RefreshShopData, RefreshPartnerData, RefreshPartnerState)
};

// Uses an underscore after its prefix where FlowerLittleShopEvent uses a colon; code that splits a
// name at one fixed separator would not work for both.
struct FlowerShopOpenDoorEvent {
  static inline const std::string OpenDoor{"flowershopopendoorevent_opendoor"};
  static inline const std::string CloseDoor{"flowershopopendoorevent_closedoor"};
  BM_EVENT_MEMBERS(OpenDoor, CloseDoor)
};

struct EntityBehaviourEvent {
  static inline const std::string ConsumeLastFlower{"EntityBehaviourEvent:ConsumeLastFlower"};
  BM_EVENT_MEMBERS(ConsumeLastFlower)
};

struct FriendEvent {
  static inline const std::string AddFriend{"friendevent:addfriend"};
  BM_EVENT_MEMBERS(AddFriend)
};

struct UserInfoMainUIEvent {
  static inline const std::string AddHandbookAnim{"userinfomainuievent:addhandbookanim"};
  BM_EVENT_MEMBERS(AddHandbookAnim)
};

struct UserLevelUpRewardEvent {
  static inline const std::string UserLevelUp{"userleveluprewardevent:userlevelup"};
  BM_EVENT_MEMBERS(UserLevelUp)
};

struct ScissorUIItemEvent {
  static inline const std::string StopDrag{"scissoruiitemevent_stopdrag"};
  BM_EVENT_MEMBERS(StopDrag)
};

// The text is shorter than the constant, "settingevent_language" with no "changed", so searching
// for the constant's name does not find the text.
struct SettingEvent {
  static inline const std::string LanguageChanged{"settingevent_language"};
  BM_EVENT_MEMBERS(LanguageChanged)
};

struct TradingSystemEvent {
  static inline const std::string UpdateShopInfo{"tradingsystemevent_updateshopinfo"};
  BM_EVENT_MEMBERS(UpdateShopInfo)
};
