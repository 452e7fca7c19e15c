// Every settings key the program reads, by set. Readers use these names with the RizoraZiz
// accessors; a settings file for the program is written from this list.
#pragma once

#include <array>
#include <string_view>

namespace SettingKeys {

// Connection settings ("GameConfig/Connection.txt"), read with ConnectionString.
namespace Connection {
// Holds the lookup keys for three settings sets as compile-time text, one namespace per settings
// file, each closing with a kAll array of its keys. A key goes from here to a set's Get, which
// matches it whole and case-sensitively against the first cell of the rows; the second cell is the
// value. The device profile set has no list here. A new key needs both a constant and an entry in
// its namespace's kAll, because nothing ties the two together and code that walks kAll would
// otherwise pass the key by.
inline constexpr std::string_view WEB_HOST = "WEB_HOST";
// Case counts in a key, unlike in the file path, which SettingModule lower-cases. A row that
// starts with CP_ID does not answer a lookup of cp_id, and the set's Get returns null.
inline constexpr std::string_view cp_id = "cp_id";
inline constexpr std::string_view cp_key = "cp_key";
inline constexpr std::string_view cp_game_id = "cp_game_id";
// Separate from cp_game_id above: each has its own row, and the set's lookup does not fall back
// from one to the other.
inline constexpr std::string_view gameId = "gameId";
// Belongs to this set only. The similar PackageUpdateUrl is a parameter key, and a key asked of
// the wrong set is not found even when the other file holds it.
inline constexpr std::string_view ApkUpdateUrl = "ApkUpdateUrl";
// The size is written out, so it must move with the list. A seventh name with the 6 left in place
// does not compile, but a size of 7 with six names does, and leaves an empty key at the end.
inline constexpr std::array<std::string_view, 6> kAll = {
    WEB_HOST, cp_id, cp_key, cp_game_id, gameId, ApkUpdateUrl};
}  // namespace Connection

// Parameter settings ("GameConfig/Parameter.txt"), read with Parameterize*.
namespace Parameter {
// The row type keeps its value as a std::string, so a key that reads like a switch or a number is
// neither checked nor converted when the file loads. A badly written value shows only when a
// reader interprets it.
inline constexpr std::string_view SDKConfigDebugMode = "SDKConfigDebugMode";
inline constexpr std::string_view GmEnable = "GmEnable";
inline constexpr std::string_view sdkLogin = "sdkLogin";
inline constexpr std::string_view sdkTarget = "sdkTarget";
inline constexpr std::string_view BuglyAppId = "BuglyAppId";
inline constexpr std::string_view BuglyReportLogLevel = "BuglyReportLogLevel";
inline constexpr std::string_view Channel = "Channel";
// Names the row only. The value comes from the settings file, so replacing it needs no change
// here.
inline constexpr std::string_view KestrelDevKey = "KestrelDevKey";
inline constexpr std::string_view KestrelAppID = "KestrelAppID";
inline constexpr std::string_view FacebookAppLinkUrl = "FacebookAppLinkUrl";
inline constexpr std::string_view FacebookPreviewImageUrl = "FacebookPreviewImageUrl";
// The other keys that begin with Waylaid are in TypeDefine, so this group is spread over two files
// that load separately: one set can be loaded while the other has failed.
inline constexpr std::string_view WAYLAID_HOST = "WAYLAID_HOST";
inline constexpr std::string_view PackageUpdateUrl = "PackageUpdateUrl";
inline constexpr std::string_view bundleVersionCode = "bundleVersionCode";
// Follows the order of the constants above, so the two can be compared by eye. The sets look keys
// up by hash, so neither this order nor the order of rows with distinct keys affects a lookup.
inline constexpr std::array<std::string_view, 14> kAll = {
    SDKConfigDebugMode, GmEnable, sdkLogin, sdkTarget, BuglyAppId, BuglyReportLogLevel, Channel, KestrelDevKey, KestrelAppID, FacebookAppLinkUrl, FacebookPreviewImageUrl, WAYLAID_HOST, PackageUpdateUrl, bundleVersionCode};
}  // namespace Parameter

// TypeDefine settings ("GameConfig/TypeDefine.txt"), read with ConstValue / ConstString.
namespace TypeDefine {
// The row type of this set calls its key TypeName instead of Id, yet it too takes the key from
// cell 0 and the value from cell 1, so the column titles do not matter to these lookups. If the
// file holds IsPost twice, first with 0 and then with 1, the second row updates the first in place
// and readers get 1.
inline constexpr std::string_view IsPost = "IsPost";
inline constexpr std::string_view IsZip = "IsZip";
inline constexpr std::string_view Network_waitResponseTime = "Network_waitResponseTime";
inline constexpr std::string_view Network_maxTryTime = "Network_maxTryTime";
inline constexpr std::string_view GameSyncEnable = "GameSyncEnable";
// Loading does not check that the Start, End and Prefix rows are all present or fit together, so
// look at all three when changing one.
inline constexpr std::string_view LoadingTipKeyStart = "LoadingTipKeyStart";
inline constexpr std::string_view LoadingTipKeyEnd = "LoadingTipKeyEnd";
inline constexpr std::string_view LoadingTipKeyPrefix = "LoadingTipKeyPrefix";
inline constexpr std::string_view IsSensitiveTrimSpace = "IsSensitiveTrimSpace";
inline constexpr std::string_view HideFacebook = "HideFacebook";
inline constexpr std::string_view LikeCurrencyBonusCount = "LikeCurrencyBonusCount";
inline constexpr std::string_view HideGiftCode = "HideGiftCode";
inline constexpr std::string_view MainUI_Order_Icon_Show_Level_Offset = "MainUI_Order_Icon_Show_Level_Offset";
// The _IOS ending is part of the stored key. The set's lookup neither adds nor strips a platform
// ending, so the row must carry it as well.
inline constexpr std::string_view RECHARGE_FirstPurchase_IOS = "RECHARGE_FirstPurchase_IOS";
inline constexpr std::string_view RECHARGE_VALUE_PACK_IOS = "RECHARGE_VALUE_PACK_IOS";
inline constexpr std::string_view flower_stand_subtype = "flower_stand_subtype";
inline constexpr std::string_view module_item_store_weight_secondary = "module_item_store_weight_secondary";
inline constexpr std::string_view Bm_plant_cropConfig_favorite = "Bm_plant_cropConfig_favorite";
inline constexpr std::string_view WaylaidFilter = "WaylaidFilter";
inline constexpr std::string_view WaylaidChannel = "WaylaidChannel";
inline constexpr std::string_view WaylaidLevel = "WaylaidLevel";
inline constexpr std::string_view WaylaidArea_id = "WaylaidArea_id";
inline constexpr std::string_view WaylaidMD5Suffix = "WaylaidMD5Suffix";
// The USER_INFO_TYPE_ keys work in two steps: the constant gives the row name and the row gives
// the value, which can therefore change in the file without a rebuild. Loading does not check that
// two of these rows hold different values.
inline constexpr std::string_view USER_INFO_TYPE_TOWN_NAME = "USER_INFO_TYPE_TOWN_NAME";
inline constexpr std::string_view USER_INFO_TYPE_HEAD_IMG_ID = "USER_INFO_TYPE_HEAD_IMG_ID";
inline constexpr std::string_view USER_INFO_TYPE_WATER_COUNT = "USER_INFO_TYPE_WATER_COUNT";
inline constexpr std::string_view USER_INFO_TYPE_CASHIER = "USER_INFO_TYPE_CASHIER";
inline constexpr std::string_view USER_INFO_TYPE_COC_TOKEN = "USER_INFO_TYPE_COC_TOKEN";
// The one key here whose text differs from its identifier. The lookup uses 69, so the row must
// have 69 in its first cell; a row named USER_INFO_TYPE_COUPONS would not be found through this
// constant.
inline constexpr std::string_view USER_INFO_TYPE_COUPONS = "69";
inline constexpr std::string_view USER_INFO_TYPE_BLOCK = "USER_INFO_TYPE_BLOCK";
inline constexpr std::string_view USER_INFO_TYPE_AIRPLANE_TICKET = "USER_INFO_TYPE_AIRPLANE_TICKET";
inline constexpr std::string_view USER_INFO_TYPE_MISSIONS = "USER_INFO_TYPE_MISSIONS";
inline constexpr std::string_view USER_INFO_TYPE_ACHIEVEMENT_FINISHED = "USER_INFO_TYPE_ACHIEVEMENT_FINISHED";
inline constexpr std::string_view USER_INFO_TYPE_ACHIEVEMENT_SCORE = "USER_INFO_TYPE_ACHIEVEMENT_SCORE";
inline constexpr std::string_view USER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED = "USER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED";
inline constexpr std::string_view USER_INFO_TYPE_RECHARGE_RECORDS = "USER_INFO_TYPE_RECHARGE_RECORDS";
inline constexpr std::string_view USER_INFO_TYPE_COLLECTED_SERIES = "USER_INFO_TYPE_COLLECTED_SERIES";
inline constexpr std::string_view USER_INFO_TYPE_COLLECTION_TOKEN = "USER_INFO_TYPE_COLLECTION_TOKEN";
// Some names begin with another whole name, as USER_INFO_TYPE_UPVOTE_ITEMNUM does with this one
// and the DAY_TIME key with the DAY key. Lookups compare the full text, so they do not clash, but
// a plain search and replace on the shorter name would also alter the longer one.
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_ITEM = "USER_INFO_TYPE_UPVOTE_ITEM";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_ITEMNUM = "USER_INFO_TYPE_UPVOTE_ITEMNUM";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_SENDITEMSUM = "USER_INFO_TYPE_UPVOTE_SENDITEMSUM";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_SUM = "USER_INFO_TYPE_UPVOTE_SUM";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_STAGE = "USER_INFO_TYPE_UPVOTE_STAGE";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_DAY = "USER_INFO_TYPE_UPVOTE_DAY";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_DAY_TIME = "USER_INFO_TYPE_UPVOTE_DAY_TIME";
inline constexpr std::string_view USER_INFO_TYPE_UPVOTE_VISITEDFRIENDS = "USER_INFO_TYPE_UPVOTE_VISITEDFRIENDS";
inline constexpr std::string_view EndGuidanceGroupID = "EndGuidanceGroupID";
inline constexpr std::string_view EndGuidanceStepID = "EndGuidanceStepID";
inline constexpr std::string_view VisitGuidance_Level = "VisitGuidance_Level";
inline constexpr std::string_view VisitGuidanceGroupID = "VisitGuidanceGroupID";
// The Level, Group and Step endings make three separate rows. A file with Level but no Step still
// loads, and the gap shows only when Step is read.
inline constexpr std::string_view IsCarRelatedGuideFinished_Level = "IsCarRelatedGuideFinished_Level";
inline constexpr std::string_view IsCarRelatedGuideFinished_Group = "IsCarRelatedGuideFinished_Group";
inline constexpr std::string_view IsCarRelatedGuideFinished_Step = "IsCarRelatedGuideFinished_Step";
inline constexpr std::string_view IsFlowerSellRelatedGuideFinished_Level = "IsFlowerSellRelatedGuideFinished_Level";
inline constexpr std::string_view IsFlowerSellRelatedGuideFinished_Group = "IsFlowerSellRelatedGuideFinished_Group";
inline constexpr std::string_view IsFlowerSellRelatedGuideFinished_Step = "IsFlowerSellRelatedGuideFinished_Step";
// The 30 is fixed key text, not a placeholder that gets filled in.
inline constexpr std::string_view Guidance_IsFinished_30 = "Guidance_IsFinished_30";
inline constexpr std::string_view Guidance_IsFinished_31 = "Guidance_IsFinished_31";
inline constexpr std::string_view Guidance_Animation_Delay_Group = "Guidance_Animation_Delay_Group";
inline constexpr std::string_view Guidance_Animation_Delay_Step = "Guidance_Animation_Delay_Step";
// The numbers in this name and those below are key text too, and say nothing certain about the
// value. The file can set this row to 8 while the key still reads 7_1, so take the number from the
// row.
inline constexpr std::string_view ifThereIsNoBlankFieldJumpTo7_1_Group = "ifThereIsNoBlankFieldJumpTo7_1_Group";
inline constexpr std::string_view ifThereIsNoBlankFieldJumpTo7_1_Step = "ifThereIsNoBlankFieldJumpTo7_1_Step";
inline constexpr std::string_view ifThereIsHoneyCombSkipGroup10_HoneyComb = "ifThereIsHoneyCombSkipGroup10_HoneyComb";
inline constexpr std::string_view ifThereIsHoneyCombSkipGroup10_Group = "ifThereIsHoneyCombSkipGroup10_Group";
inline constexpr std::string_view ifThereIsHoneyCombSkipGroup10_Step = "ifThereIsHoneyCombSkipGroup10_Step";
inline constexpr std::string_view ifThereIsNoFlowerStandSkipGroup12_DefineId = "ifThereIsNoFlowerStandSkipGroup12_DefineId";
inline constexpr std::string_view ifThereIsNoFlowerStandSkipGroup12_DefaultSubType = "ifThereIsNoFlowerStandSkipGroup12_DefaultSubType";
inline constexpr std::string_view ifThereIsNoFlowerStandSkipGroup12_Group = "ifThereIsNoFlowerStandSkipGroup12_Group";
inline constexpr std::string_view ifThereIsNoFlowerStandSkipGroup12_Step = "ifThereIsNoFlowerStandSkipGroup12_Step";
inline constexpr std::string_view ifAdIsDownJumpTo11_9_Group = "ifAdIsDownJumpTo11_9_Group";
inline constexpr std::string_view ifAdIsDownJumpTo11_9_Step = "ifAdIsDownJumpTo11_9_Step";
inline constexpr std::string_view waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Group = "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Group";
inline constexpr std::string_view waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Step = "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Step";
inline constexpr std::string_view followFakeNPCUntilPurchased_FlowerStand = "followFakeNPCUntilPurchased_FlowerStand";
inline constexpr std::string_view followFakeNPCUntilPurchased_Flower = "followFakeNPCUntilPurchased_Flower";
// The entries are the constants and not repeated literals, so a misspelled entry fails to compile
// and a changed text reaches the array by itself. Dropping an entry while the 75 stays compiles,
// and leaves an empty key at the end.
inline constexpr std::array<std::string_view, 75> kAll = {
    IsPost, IsZip, Network_waitResponseTime, Network_maxTryTime, GameSyncEnable, LoadingTipKeyStart, LoadingTipKeyEnd, LoadingTipKeyPrefix, IsSensitiveTrimSpace, HideFacebook, LikeCurrencyBonusCount, HideGiftCode, MainUI_Order_Icon_Show_Level_Offset, RECHARGE_FirstPurchase_IOS, RECHARGE_VALUE_PACK_IOS, flower_stand_subtype, module_item_store_weight_secondary, Bm_plant_cropConfig_favorite, WaylaidFilter, WaylaidChannel, WaylaidLevel, WaylaidArea_id, WaylaidMD5Suffix, USER_INFO_TYPE_TOWN_NAME, USER_INFO_TYPE_HEAD_IMG_ID, USER_INFO_TYPE_WATER_COUNT, USER_INFO_TYPE_CASHIER, USER_INFO_TYPE_COC_TOKEN, USER_INFO_TYPE_COUPONS, USER_INFO_TYPE_BLOCK, USER_INFO_TYPE_AIRPLANE_TICKET, USER_INFO_TYPE_MISSIONS, USER_INFO_TYPE_ACHIEVEMENT_FINISHED, USER_INFO_TYPE_ACHIEVEMENT_SCORE, USER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED, USER_INFO_TYPE_RECHARGE_RECORDS, USER_INFO_TYPE_COLLECTED_SERIES, USER_INFO_TYPE_COLLECTION_TOKEN, USER_INFO_TYPE_UPVOTE_ITEM, USER_INFO_TYPE_UPVOTE_ITEMNUM, USER_INFO_TYPE_UPVOTE_SENDITEMSUM, USER_INFO_TYPE_UPVOTE_SUM, USER_INFO_TYPE_UPVOTE_STAGE, USER_INFO_TYPE_UPVOTE_DAY, USER_INFO_TYPE_UPVOTE_DAY_TIME, USER_INFO_TYPE_UPVOTE_VISITEDFRIENDS, EndGuidanceGroupID, EndGuidanceStepID, VisitGuidance_Level, VisitGuidanceGroupID, IsCarRelatedGuideFinished_Level, IsCarRelatedGuideFinished_Group, IsCarRelatedGuideFinished_Step, IsFlowerSellRelatedGuideFinished_Level, IsFlowerSellRelatedGuideFinished_Group, IsFlowerSellRelatedGuideFinished_Step, Guidance_IsFinished_30, Guidance_IsFinished_31, Guidance_Animation_Delay_Group, Guidance_Animation_Delay_Step, ifThereIsNoBlankFieldJumpTo7_1_Group, ifThereIsNoBlankFieldJumpTo7_1_Step, ifThereIsHoneyCombSkipGroup10_HoneyComb, ifThereIsHoneyCombSkipGroup10_Group, ifThereIsHoneyCombSkipGroup10_Step, ifThereIsNoFlowerStandSkipGroup12_DefineId, ifThereIsNoFlowerStandSkipGroup12_DefaultSubType, ifThereIsNoFlowerStandSkipGroup12_Group, ifThereIsNoFlowerStandSkipGroup12_Step, ifAdIsDownJumpTo11_9_Group, ifAdIsDownJumpTo11_9_Step, waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Group, waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Step, followFakeNPCUntilPurchased_FlowerStand, followFakeNPCUntilPurchased_Flower};
}  // namespace TypeDefine

}  // namespace SettingKeys
