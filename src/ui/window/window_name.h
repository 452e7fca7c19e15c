// The names of all windows. A window's name is also its template name ("views/{name}.prefab")
// and its key in the window manager's registry; only names of this table can be opened.
#pragma once

#include <string>
#include <vector>

// Holds the window names as compile-time strings, beside the functions that test a name and choose
// the login window's. The value, not the C++ identifier, is what IsKnown compares and the `open`
// command takes, and several differ. A new constant must also be added to the list in All(), or to
// IsKnown's own comparisons, or it is refused as unknown. Compare a constant with a std::string to
// compare text; `==` between two of these pointers compares addresses.
class WindowName {
 public:
  // The `layout` command compares the window object's name with this value to leave it out of the
  // panels that take taps, so the text has to match that object's name.
  static constexpr const char* Guidance = "Guidance";
  static constexpr const char* MaskLoadingPanel = "MaskLoadingPanel";
  // The leading s here and in the names below belongs to the identifier alone: "RUVU" is in the
  // list of known names, "sRUVU" is not.
  static constexpr const char* sRUVU = "RUVU";
  // The identifiers say Depot where the values say Storage, here and in the next two, so a search
  // for one word misses the other.
  static constexpr const char* sDepotPanel = "StoragePanel";
  static constexpr const char* sDepotUpgradePanel = "StorageUpgradePanel";
  static constexpr const char* sDepotFullPanel = "StorageFullPanel";
  // The `layout` command knows the main screen by this value or by the panel's isMainUI(); either
  // one is enough to keep it from counting as a panel that takes taps.
  static constexpr const char* sMainPanel = "GameMainUI";
  static constexpr const char* sPlantUI = "PlantUI";
  static constexpr const char* sTreeUI = "TreeUI";
  static constexpr const char* sOrderPanel = "OrderPanel";
  static constexpr const char* MailPanel = "MailPanel";
  static constexpr const char* MailReadPanel = "MailReadPanel";
  static constexpr const char* BuildingWorkmenPanel = "BuildingWorkmenPanel";
  static constexpr const char* FlowerMakeTablePanel = "FlowerMakeTablePanel";
  static constexpr const char* BuyMaterialPanel = "BuyMaterialPanel";
  static constexpr const char* ConsumeMaterialPanel = "ConsumeMaterialPanel";
  static constexpr const char* ConfirmPanel = "ConfirmPanel";
  static constexpr const char* BuySplitMaterialUI = "BuySplitMaterialUI";
  // From here through RankJournalHistoryRecord the value is the identifier with UI added, so the
  // identifier's text typed into `open` is not in the list.
  static constexpr const char* ConstructionOrderRefresh = "ConstructionOrderRefreshUI";
  static constexpr const char* ConstructionOrder = "ConstructionOrderUI";
  static constexpr const char* ConstructionFriendlyRewards = "ConstructionFriendlyRewardsUI";
  // Names are matched whole, so this one is not confused with the longer ones that also begin with
  // RankJournal.
  static constexpr const char* RankJournal = "RankJournalUI";
  static constexpr const char* RankRewards = "RankRewardsUI";
  static constexpr const char* RankJournalRecord = "RankJournalRecordUI";
  static constexpr const char* RankJournalHistory = "RankJournalHistoryUI";
  static constexpr const char* RankJournalHistoryRecord = "RankJournalHistoryRecordUI";
  static constexpr const char* RankBuildingPanel = "RankBuildingPanel";
  static constexpr const char* SignInPanel = "SignInPanel";
  static constexpr const char* UserLevelUpTip = "UserLevelUpTipUI";
  // The value has Reward in the singular and ends in UI; "UserLevelUpRewardsUI" would match
  // nothing.
  static constexpr const char* UserLevelUpRewards = "UserLevelUpRewardUI";
  // Of the three FlowerStand names, only this one leaves out the UI that its value carries.
  static constexpr const char* FlowerStandSell = "FlowerStandSellUI";
  static constexpr const char* FlowerStandBuyItemUI = "FlowerStandBuyItemUI";
  static constexpr const char* FlowerStandOffShelfUI = "FlowerStandOffShelfUI";
  static constexpr const char* LevelUnlock = "LevelUnlockUI";
  static constexpr const char* TrainStationPanel = "TrainStationPanel";
  static constexpr const char* TrainOrderPanel = "TrainOrderPanel";
  static constexpr const char* LikeSelectGiftPanel = "LikeSelectGiftPanel";
  static constexpr const char* LikePutGiftPanel = "LikePutGiftPanel";
  static constexpr const char* ManipulateUI = "ManipulateUI";
  // The value ends in WindowUI, although the identifier already ends in Window.
  static constexpr const char* SpeedUpWindow = "SpeedUpWindowUI";
  // All() leaves out this name and the next, going from "SpeedUpWindowUI" straight to
  // "TradingSystemUI". Code that walks All() does not meet them, while IsKnown accepts both
  // through comparisons of its own.
  static constexpr const char* ConstructionRepairOPUI = "ConstructionRepairOPUI";
  static constexpr const char* ConstructionUnlockTipUI = "ConstructionUnlockTipUI";
  static constexpr const char* TradingSystemUI = "TradingSystemUI";
  static constexpr const char* TradingSystemSellGoodsUI = "TradingSystemSellGoodsUI";
  static constexpr const char* TradingSystemOffShelveUI = "TradingSystemOffShelveUI";
  static constexpr const char* COCNoCOCUI = "COCNoCOCUI";
  static constexpr const char* COCUI = "COCUI";
  static constexpr const char* COCSettingsUI = "COCSettingsUI";
  static constexpr const char* COCGiftUI = "COCGiftUI";
  // The one COC constant whose value is not its identifier. The value keeps the word Depot, unlike
  // the Storage names above.
  static constexpr const char* COCGiftSelectItemUI = "COCSelectDepotItemUI";
  // From here to the end of the table, identifier and value are the same text.
  static constexpr const char* COCBigOrderAdvanceUI = "COCBigOrderAdvanceUI";
  static constexpr const char* COCBigOrderUI = "COCBigOrderUI";
  static constexpr const char* COCBigOrderGetBonusUI = "COCBigOrderGetBonusUI";
  static constexpr const char* COCBigOrderBonusUI = "COCBigOrderBonusUI";
  static constexpr const char* COCBigOrderPersonalScoreRewardsUI = "COCBigOrderPersonalScoreRewardsUI";
  static constexpr const char* COCBigOrderMemberLeaderboardUI = "COCBigOrderMemberLeaderboardUI";
  static constexpr const char* PurchaseItemsUI = "PurchaseItemsUI";
  // The `pickcount` command opens the picker through the picker's own class and then asks the
  // window module whether this name is open. The value must therefore be the name that class opens
  // under, or the command reports a failure with the picker on screen.
  static constexpr const char* SelectItemCountUI = "SelectItemCountUI";
  static constexpr const char* StoryPanel = "StoryPanel";
  static constexpr const char* StoryDetailPanel = "StoryDetailPanel";
  static constexpr const char* StoryMissionPanel = "StoryMissionPanel";
  static constexpr const char* CollectorPanel = "CollectorPanel";
  static constexpr const char* CollectorItemDetailPanel = "CollectorItemDetailPanel";
  static constexpr const char* CollectorSuccessPanel = "CollectorSuccessPanel";
  static constexpr const char* MsgBoardPanel = "MsgBoardPanel";
  static constexpr const char* AchievementPanel = "AchievementPanel";
  static constexpr const char* SettingPanel = "SettingPanel";
  static constexpr const char* EditNamePanel = "EditNamePanel";
  static constexpr const char* EditHeadIconPanel = "EditHeadIconPanel";
  static constexpr const char* CreditsPanel = "CreditsPanel";
  static constexpr const char* ContactUsPanel = "ContactUsPanel";
  static constexpr const char* MinePanel = "MinePanel";
  static constexpr const char* HandbookPanel = "HandbookPanel";
  static constexpr const char* HandbookItemDetailPanel = "HandbookItemDetailPanel";
  static constexpr const char* FriendSysUI = "FriendSysUI";
  static constexpr const char* ThingFactoryUI = "ThingFactoryUI";
  static constexpr const char* RobotShopUI = "RobotShopUI";
  static constexpr const char* RechargePanel = "RechargePanel";
  static constexpr const char* RechargeResultPanel = "RechargeResultPanel";
  static constexpr const char* ActivityDialog = "ActivityDialog";
  static constexpr const char* ActivitySignPanel = "ActivitySignPanel";
  static constexpr const char* ActivityLevelGiftPackPanel = "ActivityLevelGiftPackPanel";
  static constexpr const char* ActivityPushPanel = "ActivityPushPanel";
  static constexpr const char* ManualItemDetailPanel = "ManualItemDetailPanel";
  static constexpr const char* TheNewFlowerPanel = "TheNewFlowerPanel";
  static constexpr const char* FirstOrderCompletePanel = "FirstOrderCompletePanel";
  static constexpr const char* PartyPanel = "PartyPanel";
  static constexpr const char* FlowerLittleShopUI = "FlowerLittleShopUI";
  static constexpr const char* FlowerLittleShopHireUI = "FlowerLittleShopHireUI";
  static constexpr const char* FlowerLittleShopSelectItemUI = "FlowerLittleShopSelectItemUI";
  static constexpr const char* ReportBugPanel = "ReportBugPanel";
  static constexpr const char* MagicTreeUI = "MagicTreeUI";
  static constexpr const char* MagicTreeStarsUI = "MagicTreeStarsUI";
  static constexpr const char* GachaPanel = "GachaPanel";
  static constexpr const char* GachaOneRewardPanel = "GachaOneRewardPanel";
  static constexpr const char* GachaMoreRewardPanel = "GachaMoreRewardPanel";
  static constexpr const char* GachaGuidanceDialog = "GachaGuidanceDialog";
  static constexpr const char* FacebookBindingPanel = "FacebookBindingPanel";
  static constexpr const char* MigrationPanel = "MigrationPanel";
  static constexpr const char* CommonRewardDialog = "CommonRewardDialog";

  // Every constant's value in declaration order (98 names).
  static const std::vector<std::string>& All();
  // Whether name is one of the table's values or the login window's current name.
  static bool IsKnown(const std::string& name);

  // The login window: with the parameter "sdkLogin" on, the preference "RUVU_SDK_DATA" when it
  // exists, else the stored name; with it off "LoginPanelNoSDK".
  static std::string SLoginPanel();
  // Sets the fallback only: an existing preference still wins, and with SDK login off the result
  // stays "LoginPanelNoSDK". The name is not written to the preferences, and an engine reset
  // brings back "LoginPanel".
  static void SetSLoginPanel(std::string name);
  // How "sdkLogin" is read; the configuration room installs its parameter reader.
  static void SetSdkLoginSource(bool (*source)());
};
