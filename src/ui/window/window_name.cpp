/*
 * Decides which window names count as known and which name the login window goes by. The login
 * choice rests on two shared values, a stored name and a function that tells whether SDK login is
 * on; the setters replace them and an engine reset restores their defaults. The known-name check
 * can consult that choice, so its answer may change with these values and with the preferences.
 */
#include "src/ui/window/window_name.h"

#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/core/reset.h"

namespace {
std::string& StoredLogin() {
  static std::string name = "LoginPanel";
  return name;
}
// A reference to a pointer to a function that takes nothing and returns bool, so that the setter
// and the reset can assign through the call. Null counts as SDK login off.
bool (*&SdkLogin())() {
  static bool (*source)() = nullptr;
  return source;
}
// The initializer adds the hook while the program's statics are set up, so no caller has to do it.
const bool kResetHooked = [] {
  engine::AddResetHook([] {
    StoredLogin() = "LoginPanel";
    SdkLogin() = nullptr;
  });
  return true;
}();
}  // namespace

const std::vector<std::string>& WindowName::All() {
  static const std::vector<std::string> names = {
      Guidance, MaskLoadingPanel, sRUVU, sDepotPanel, sDepotUpgradePanel, sDepotFullPanel, sMainPanel, sPlantUI,
      sTreeUI, sOrderPanel, MailPanel, MailReadPanel, BuildingWorkmenPanel, FlowerMakeTablePanel, BuyMaterialPanel,
      ConsumeMaterialPanel, ConfirmPanel, BuySplitMaterialUI, ConstructionOrderRefresh, ConstructionOrder,
      ConstructionFriendlyRewards, RankJournal, RankRewards, RankJournalRecord, RankJournalHistory,
      RankJournalHistoryRecord, RankBuildingPanel, SignInPanel, UserLevelUpTip, UserLevelUpRewards, FlowerStandSell,
      FlowerStandBuyItemUI, FlowerStandOffShelfUI, LevelUnlock, TrainStationPanel, TrainOrderPanel,
      LikeSelectGiftPanel, LikePutGiftPanel, ManipulateUI, SpeedUpWindow, TradingSystemUI, TradingSystemSellGoodsUI,
      TradingSystemOffShelveUI, COCNoCOCUI, COCUI, COCSettingsUI, COCGiftUI, COCGiftSelectItemUI,
      COCBigOrderAdvanceUI, COCBigOrderUI, COCBigOrderGetBonusUI, COCBigOrderBonusUI,
      COCBigOrderPersonalScoreRewardsUI, COCBigOrderMemberLeaderboardUI, PurchaseItemsUI, SelectItemCountUI,
      StoryPanel, StoryDetailPanel, StoryMissionPanel, CollectorPanel, CollectorItemDetailPanel,
      CollectorSuccessPanel, MsgBoardPanel, AchievementPanel, SettingPanel, EditNamePanel, EditHeadIconPanel,
      CreditsPanel, ContactUsPanel, MinePanel, HandbookPanel, HandbookItemDetailPanel, FriendSysUI, ThingFactoryUI,
      RobotShopUI, RechargePanel, RechargeResultPanel, ActivityDialog, ActivitySignPanel, ActivityLevelGiftPackPanel,
      ActivityPushPanel, ManualItemDetailPanel, TheNewFlowerPanel, FirstOrderCompletePanel, PartyPanel,
      FlowerLittleShopUI, FlowerLittleShopHireUI, FlowerLittleShopSelectItemUI, ReportBugPanel, MagicTreeUI,
      MagicTreeStarsUI, GachaPanel, GachaOneRewardPanel, GachaMoreRewardPanel, GachaGuidanceDialog,
      FacebookBindingPanel, MigrationPanel, CommonRewardDialog};
  return names;
}

bool WindowName::IsKnown(const std::string& name) {
  const auto& all = All();
  // The match is exact and case-sensitive.
  if (std::find(all.begin(), all.end(), name) != all.end()) return true;
  // The repair and unlock-tip windows have no constant of the table: buildings open them by name.
  return name == "LoginPanel" || name == "LoginPanelNoSDK" || name == SLoginPanel() || name == ConstructionRepairOPUI ||
         name == ConstructionUnlockTipUI;
}

std::string WindowName::SLoginPanel() {
  // This test comes first, so a saved preference counts only with SDK login on. With the source
  // returning true and no such key, the result is the stored name, at first "LoginPanel". HasKey
  // is asked only once the preferences are open.
  bool sdk = SdkLogin() ? SdkLogin()() : false;
  if (!sdk) return "LoginPanelNoSDK";
  if (engine::Prefs::IsOpen() && engine::Prefs::HasKey("RUVU_SDK_DATA")) return engine::Prefs::GetString("RUVU_SDK_DATA");
  return StoredLogin();
}

void WindowName::SetSLoginPanel(std::string name) { StoredLogin() = std::move(name); }

void WindowName::SetSdkLoginSource(bool (*source)()) { SdkLogin() = source; }
