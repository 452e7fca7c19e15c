// The event classes of the feature event handlers (and of the party handler, which is never
// registered). Names are used exactly as these values, odd spellings and leading blanks included.
#pragma once

#include <string>

#include "src/core/event_members.h"

// A new event takes two edits: the string, and its name in the list at the end of the struct. A
// string left out of the list still compiles and can be used through its constant, but it is not
// among the names a handler gets subscribed to. The other structs here are built the same way.
struct DepotEvent {
  // Being inline, each string is one object for the whole program, so the header can be included
  // in many sources and the references held by Members() still point at that same object.
  static inline const std::string SetStorageInfo{"DepotEvent::SetStorageInfo"};
  static inline const std::string sOpenStoragePanel{"DepotEvent::sOpenStoragePanel"};
  static inline const std::string UpdateStoragePanel{"DepotEvent::UpdateStoragePanel"};
  static inline const std::string sOpenStorageUpgradePanel{"DepotEvent::sOpenStorageUpgradePanel"};
  static inline const std::string sOpenStorageFullPanel{"DepotEvent::sOpenStorageFullPanel"};
  // The leading s is part of the value and is not used evenly: sStorageLevelUp has it,
  // StorageLevelUpSuccess does not. Going through the constant avoids having to remember which.
  static inline const std::string sStorageLevelUp{"DepotEvent::sStorageLevelUp"};
  static inline const std::string StorageLevelUpSuccess{"DepotEvent::StorageLevelUpSuccess"};
  static inline const std::string sBuyUpgradeItemSuccess{"DepotEvent::sBuyUpgradeItemSuccess"};
  static inline const std::string AddItem{"DepotEvent::AddItem"};
  static inline const std::string DelItem{"DepotEvent::DelItem"};
  static inline const std::string ShowDepotFullTip{"DepotEvent::ShowDepotFullTip"};
  static inline const std::string FocusAndOpenUpgradePanel{"DepotEvent::FocusAndOpenUpgradePanel"};
  // Expands to a static Members() whose list is built on the first call and kept until the program
  // ends, so a caller may hold on to the returned reference. Entries refer to the strings above
  // instead of copying them; the first is the pair "SetStorageInfo", "DepotEvent::SetStorageInfo".
  BM_EVENT_MEMBERS(SetStorageInfo, sOpenStoragePanel, UpdateStoragePanel, sOpenStorageUpgradePanel, sOpenStorageFullPanel, sStorageLevelUp, StorageLevelUpSuccess, sBuyUpgradeItemSuccess, AddItem, DelItem, ShowDepotFullTip, FocusAndOpenUpgradePanel)
};

// Holds three kinds of constants: values with the class prefix, bare values without it, and one
// number that is no name at all.
struct OrderEvent {
  static inline const std::string sOpenOrderPanel{"OrderEvent::sOpenOrderPanel"};
  static inline const std::string sTearOrder{"OrderEvent::sTearOrder"};
  static inline const std::string sFinishOrder{"OrderEvent::sFinishOrder"};
  static inline const std::string sSkipCoolDown{"OrderEvent::sSkipCoolDown"};
  static inline const std::string sOrderDataParseEnd{"OrderEvent::sOrderDataParseEnd"};
  static inline const std::string sOrderSelect{"OrderEvent::sOrderSelect"};
  static inline const std::string TrackDeliverOrder{"OrderEvent::TrackDeliverOrder"};
  static inline const std::string ClickTrack{"OrderEvent::ClickTrack"};
  static inline const std::string PlayHarvestAnim{"OrderEvent::PlayHarvestAnim"};
  static inline const std::string DeliverTimerEnd{"OrderEvent::DeliverTimerEnd"};
  static inline const std::string FlushOrder{"OrderEvent::FlushOrder"};
  static inline const std::string ClearReward{"OrderEvent::ClearReward"};
  // From here to TrackTimerName the values have no class prefix. Only the word itself keeps them
  // apart from the names of other classes, so a new event elsewhere with the same bare word would
  // be the same name.
  static inline const std::string InitGameHaveReward{"InitGameHaveReward"};
  // Differs from the value of TrainOrderEvent::TrainButtonRedHint just by the word Train in front,
  // and neither has a prefix.
  static inline const std::string ButtonRedHint{"ButtonRedHint"};
  // Member and value are written differently: the text ORDER_COMPLETE does not match, only
  // OrderComplete does.
  static inline const std::string ORDER_COMPLETE{"OrderComplete"};
  // Listed in Members() like the others, so a handler subscribed to the whole list is subscribed
  // to this name as well.
  static inline const std::string TrackTimerName{"NormalOrderTrackTimer"};
  // Cannot go into the list below: an entry binds a reference to a std::string, which an int
  // cannot initialise.
  static constexpr int TrackTime = 45;  // seconds of the delivery truck; no event name
  BM_EVENT_MEMBERS(sOpenOrderPanel, sTearOrder, sFinishOrder, sSkipCoolDown, sOrderDataParseEnd, sOrderSelect, TrackDeliverOrder, ClickTrack, PlayHarvestAnim, DeliverTimerEnd, FlushOrder, ClearReward, InitGameHaveReward, ButtonRedHint, ORDER_COMPLETE, TrackTimerName)
};

// Some values here begin with the whole of another, such as AddProduceToSlot and
// AddProduceToSlotSuccess, or HarvestProduct and HarvestProductSuccess. Names therefore have to be
// compared in full; a test on the beginning would take one for the other.
struct BuildingWorkmenEvent {
  static inline const std::string OpenPanel{"BuildingWorkmenEvent::OpenPanel"};
  static inline const std::string AddProduceToSlot{"BuildingWorkmenEvent::AddProduceToSlot"};
  static inline const std::string AddProduceToSlotSuccess{"BuildingWorkmenEvent::AddProduceToSlotSuccess"};
  static inline const std::string SkipProduceTime{"BuildingWorkmenEvent::SkipProduceTime"};
  static inline const std::string SkipProduceTimeSuccess{"BuildingWorkmenEvent::SkipProduceTimeSuccess"};
  static inline const std::string UnlockSlot{"BuildingWorkmenEvent::UnlockSlot"};
  static inline const std::string CompleteOneProduct{"BuildingWorkmenEvent::CompleteOneProduct"};
  static inline const std::string HarvestProduct{"BuildingWorkmenEvent::HarvestProduct"};
  static inline const std::string HarvestProductSuccess{"BuildingWorkmenEvent::HarvestProductSuccess"};
  static inline const std::string SelectProduct{"BuildingWorkmenEvent::SelectProduct"};
  // Spelled with Product where AddProduceToSlot and AddProduceToSlotSuccess have Produce. It is a
  // third name of its own, one letter away in the stem, and not a variant of those two.
  static inline const std::string AddProductToSlotServerBack{"BuildingWorkmenEvent::AddProductToSlotServerBack"};
  static inline const std::string FlushSlotTimer{"BuildingWorkmenEvent::FlushSlotTimer"};
  BM_EVENT_MEMBERS(OpenPanel, AddProduceToSlot, AddProduceToSlotSuccess, SkipProduceTime, SkipProduceTimeSuccess, UnlockSlot, CompleteOneProduct, HarvestProduct, HarvestProductSuccess, SelectProduct, AddProductToSlotServerBack, FlushSlotTimer)
};

struct BuyMaterialEvent {
  static inline const std::string OpenBuyMaterialPanel{"BuyMaterialEvent::OpenBuyMaterialPanel"};
  static inline const std::string OpenBuySplitMaterialUI{"BuyMaterialEvent::OpenBuySplitMaterialUI"};
  BM_EVENT_MEMBERS(OpenBuyMaterialPanel, OpenBuySplitMaterialUI)
};

struct TrainOrderEvent {
  static inline const std::string OpenTrainStation{"TrainOrderEvent::OpenTrainStation"};
  static inline const std::string FullFillOneBox{"TrainOrderEvent::FullFillOneBox"};
  static inline const std::string BuyBoxMaterial{"TrainOrderEvent::BuyBoxMaterial"};
  static inline const std::string AskFriendHelp{"TrainOrderEvent::AskFriendHelp"};
  static inline const std::string SkipTrainCoolDown{"TrainOrderEvent::SkipTrainCoolDown"};
  static inline const std::string ClaimTrainReward{"TrainOrderEvent::ClaimTrainReward"};
  static inline const std::string TrainOrderInitEnd{"TrainOrderEvent::TrainOrderInitEnd"};
  static inline const std::string FlushTrainOrderInfoSuccess{"TrainOrderEvent::FlushTrainOrderInfoSuccess"};
  static inline const std::string ClaimOrderRewardNotifyTrain{"TrainOrderEvent::ClaimOrderRewardNotifyTrain"};
  // This value and the next two have a single colon after the class name, unlike the other
  // prefixed values of this struct. A name put together as "TrainOrderEvent::" plus the member
  // would not match them.
  static inline const std::string TrainArrivingAnimation{"TrainOrderEvent:TrainArrivingAnimation"};
  static inline const std::string TrainLeavingAnimation{"TrainOrderEvent:TrainLeavingAnimation"};
  static inline const std::string TrainIdleAnimation{"TrainOrderEvent:TrainIdleAnimation"};
  static inline const std::string TrainComingToStation{"TrainOrderEvent::TrainComingToStation"};
  static inline const std::string TrainLeavingFlushTrainOrder{"TrainOrderEvent::TrainLeavingFlushTrainOrder"};
  static inline const std::string TrainArrivingFlushTrainOrder{"TrainOrderEvent::TrainArrivingFlushTrainOrder"};
  // The UI names differ from TrainArrivingAnimation and TrainLeavingAnimation in two places, the
  // double colon and the UI ending, so adding "UI" to the other value does not produce this one.
  // There is no UI counterpart of TrainIdleAnimation.
  static inline const std::string TrainArrivingAnimationUI{"TrainOrderEvent::TrainArrivingAnimationUI"};
  static inline const std::string TrainLeavingAnimationUI{"TrainOrderEvent::TrainLeavingAnimationUI"};
  static inline const std::string TrainInitFrush{"TrainOrderEvent::TrainInitFrush"};
  static inline const std::string TrainSetDatas{"TrainOrderEvent::TrainSetDatas"};
  static inline const std::string FinishOrderInfo{"TrainOrderEvent::FinishOrderInfo"};
  // A bare value without the class prefix, like the last names of OrderEvent.
  static inline const std::string TrainButtonRedHint{"TrainButtonRedHint"};
  // The longest list in these structs, with 21 names; BM_FOR_EACH has to accept at least that many
  // arguments.
  BM_EVENT_MEMBERS(OpenTrainStation, FullFillOneBox, BuyBoxMaterial, AskFriendHelp, SkipTrainCoolDown, ClaimTrainReward, TrainOrderInitEnd, FlushTrainOrderInfoSuccess, ClaimOrderRewardNotifyTrain, TrainArrivingAnimation, TrainLeavingAnimation, TrainIdleAnimation, TrainComingToStation, TrainLeavingFlushTrainOrder, TrainArrivingFlushTrainOrder, TrainArrivingAnimationUI, TrainLeavingAnimationUI, TrainInitFrush, TrainSetDatas, FinishOrderInfo, TrainButtonRedHint)
};

// The names pair an action with an area. Hover and Press each exist for map, UI and mask, while
// Drag exists for map and mask only, so code that picks a name by action and area has nothing to
// send for a drag on the UI.
struct MapEvent {
  static inline const std::string MAP_CLICK{"MapEvent::MAP_CLICK"};
  // The list entry is the pair "MAP_UP_DRAGED", "MapEvent::MAP_CLICK_DRAGED". The first half is
  // made from the identifier and the second from the string, so renaming the member changes the
  // first half and leaves the event name alone.
  static inline const std::string MAP_UP_DRAGED{"MapEvent::MAP_CLICK_DRAGED"};
  static inline const std::string HoverMapErea{"MapEvent::HoverMapErea"};
  static inline const std::string HoverUIErea{"MapEvent::HoverUIErea"};
  static inline const std::string HoverMaskErea{"MapEvent::HoverMaskErea"};
  static inline const std::string PressMapErea{"MapEvent::PressMapErea"};
  static inline const std::string PressUIErea{"MapEvent::PressUIErea"};
  static inline const std::string PressMaskErea{"MapEvent::PressMaskErea"};
  static inline const std::string DragMapErea{"MapEvent::DragMapErea"};
  static inline const std::string DragMaskErea{"MapEvent::DragMaskErea"};
  BM_EVENT_MEMBERS(MAP_CLICK, MAP_UP_DRAGED, HoverMapErea, HoverUIErea, HoverMaskErea, PressMapErea, PressUIErea, PressMaskErea, DragMapErea, DragMaskErea)
};

// The class name is joined to the event with an underscore here, not with colons, so splitting a
// value at "::" to find its class fails for these names.
struct GameEnterEvent {
  static inline const std::string Reset{"GameEnterEvent_Reset"};
  static inline const std::string LoginSuccess{"GameEnterEvent_LoginSuccess"};
  static inline const std::string GameSceneLoadSuccess{"GameEnterEvent_GameSceneLoadSuccess"};
  static inline const std::string GameMainUILoadSuccess{"GameEnterEvent_GameMainUILoadSuccess"};
  BM_EVENT_MEMBERS(Reset, LoginSuccess, GameSceneLoadSuccess, GameMainUILoadSuccess)
};

struct MailEvent {
  static inline const std::string OpenMailPanel{"MailEvent::OpenMailPanel"};
  static inline const std::string OpenReadMailPanel{"MailEvent::OpenReadMailPanel"};
  static inline const std::string DeleteMail{"MailEvent::DeleteMail"};
  static inline const std::string SelectMailToDelete{"MailEvent::SelectMailToDelete"};
  static inline const std::string ClickAll{"MailEvent::ClickAll"};
  // SignInEvent has a SwitchTab too. The class prefix keeps the values apart, so the constant has
  // to be taken from the right struct; the wrong one compiles just as well.
  static inline const std::string SwitchTab{"MailEvent::SwitchTab"};
  static inline const std::string SendMail{"MailEvent::SendMail"};
  static inline const std::string SelectFriend{"MailEvent::SelectFriend"};
  // The value is not the member name: searching logs or data for "MailEvent::ReadMail" finds
  // nothing, as the event travels as "MailEvent::ReceiveEnclose".
  static inline const std::string ReadMail{"MailEvent::ReceiveEnclose"};
  static inline const std::string DragReadPanelToEnd{"MailEvent::DragReadPanelToEnd"};
  static inline const std::string DragUnreadPanelToEnd{"MailEvent::DragUnreadPanelToEnd"};
  static inline const std::string UpdateUnreadMailState{"MailEvent::UpdateUnreadMailState"};
  static inline const std::string BackToWriteMail{"MailEvent::BackToWriteMail"};
  static inline const std::string CancelBubble{"MailEvent::CancelBubble"};
  // This and the next two are bare values. ReadedMail is a different name from ReadMail above, in
  // the member as well as in the value.
  static inline const std::string ReadedMail{"ReadedMail"};
  static inline const std::string UnreadMail{"UnreadMail"};
  static inline const std::string WriteMail{"WriteMail"};
  BM_EVENT_MEMBERS(OpenMailPanel, OpenReadMailPanel, DeleteMail, SelectMailToDelete, ClickAll, SwitchTab, SendMail, SelectFriend, ReadMail, DragReadPanelToEnd, DragUnreadPanelToEnd, UpdateUnreadMailState, BackToWriteMail, CancelBubble, ReadedMail, UnreadMail, WriteMail)
};

struct MsgBoardEvent {
  static inline const std::string OpenMsgBoardPanel{"MsgBoardEvent::OpenMsgBoardPanel"};
  static inline const std::string GetCocChat{"MsgBoardEvent::GetCocChat"};
  static inline const std::string SendCocChat{"MsgBoardEvent::SendCocChat"};
  static inline const std::string SendCocSystemChat{"MsgBoardEvent::SendCocSystemChat"};
  static inline const std::string HideTip{"MsgBoardEvent::HideTip"};
  static inline const std::string OnClickMsgItem{"MsgBoardEvent::OnClickMsgItem"};
  // The class part is written MsgBOardEvent, with a capital O, unlike the other values of this
  // struct. An exact comparison with "MsgBoardEvent::ChatBubbleState" fails.
  static inline const std::string ChatBubbleState{"MsgBOardEvent::ChatBubbleState"};
  BM_EVENT_MEMBERS(OpenMsgBoardPanel, GetCocChat, SendCocChat, SendCocSystemChat, HideTip, OnClickMsgItem, ChatBubbleState)
};

struct ConfirmEvent {
  static inline const std::string OpenConfirmPanel{"ConfirmEvent::OpenConfirmPanel"};
  // Even a single name needs the list: without it the struct would have no Members() to subscribe
  // from.
  BM_EVENT_MEMBERS(OpenConfirmPanel)
};

struct RankBuildingEvent {
  static inline const std::string OpenRankPanel{"RankBuildingEvent::OpenRankPanel"};
  static inline const std::string SwitchBookMark{"RankBuildingEvent::SwitchBookMark"};
  static inline const std::string UpdateRewardState{"RankBuildingEvent::UpdateRewardState"};
  static inline const std::string GetReward{"RankBuildingEvent::GetReward"};
  static inline const std::string UpdateBubble{"RankBuildingEvent::UpdateBubble"};
  BM_EVENT_MEMBERS(OpenRankPanel, SwitchBookMark, UpdateRewardState, GetReward, UpdateBubble)
};

struct SignInEvent {
  static inline const std::string OpenSignInPanel{"SignInEvent::OpenSignInPanel"};
  static inline const std::string SignIn{"SignInEvent::SignIn"};
  static inline const std::string SwitchTab{"SignInEvent::SwitchTab"};
  static inline const std::string UpdateState{"SignInEvent::UpdateState"};
  // Member and value share this spelling. Code that uses the constant follows the value by itself,
  // but a literal spelled another way names a different event.
  static inline const std::string UpdateActivie{"SignInEvent::UpdateActivie"};
  static inline const std::string HintChanged{"SignInEvent::HintChanged"};
  BM_EVENT_MEMBERS(OpenSignInPanel, SignIn, SwitchTab, UpdateState, UpdateActivie, HintChanged)
};

// OpenSelectGiftPanel has a matching CloseSelectGiftPanel, while OpenPutGiftPanel has no closing
// name here.
struct LikeEvent {
  static inline const std::string OpenPutGiftPanel{"LikeEvent::OpenPutGiftPanel"};
  static inline const std::string OpenSelectGiftPanel{"LikeEvent::OpenSelectGiftPanel"};
  static inline const std::string CloseSelectGiftPanel{"LikeEvent::CloseSelectGiftPanel"};
  static inline const std::string SwitchDepot{"LikeEvent::SwitchDepot"};
  static inline const std::string SelectItem{"LikeEvent::SelectItem"};
  static inline const std::string PutInItem{"LikeEvent::PutInItem"};
  static inline const std::string LikeOther{"LikeEvent::LikeOther"};
  static inline const std::string LikeUpdate{"LikeEvent::LikeUpdate"};
  BM_EVENT_MEMBERS(OpenPutGiftPanel, OpenSelectGiftPanel, CloseSelectGiftPanel, SwitchDepot, SelectItem, PutInItem, LikeOther, LikeUpdate)
};

// The values are shorter than the members and cannot be worked out from them by one rule:
// CocFinishMission becomes "CocMissionEvent::Finish", without Coc and Mission, but CocGetMission
// becomes "CocMissionEvent::GetMission" and keeps Mission.
struct CocMissionEvent {
  static inline const std::string CocDailyRefMisson{"CocMissionEvent::DailyRef"};
  static inline const std::string CocFinishMission{"CocMissionEvent::Finish"};
  static inline const std::string CocGiveUpMission{"CocMissionEvent::GiveUp"};
  static inline const std::string CocManualRefMission{"CocMissionEvent::ManualRef"};
  static inline const std::string CocTakeMission{"CocMissionEvent::Take"};
  static inline const std::string CocGetMission{"CocMissionEvent::GetMission"};
  BM_EVENT_MEMBERS(CocDailyRefMisson, CocFinishMission, CocGiveUpMission, CocManualRefMission, CocTakeMission, CocGetMission)
};

struct AchievementEvent {
  // The value ends in GetMission, not GetAchievement. CocMissionEvent and PartyEvent have values
  // with the same ending, so only the prefix tells the three apart and it must not be stripped
  // before comparing.
  static inline const std::string GetAchievement{"AchievementEvent::GetMission"};
  static inline const std::string FinishMission{"AchievementEvent::FinishMission"};
  static inline const std::string OpenAchievementPanel{"AchievementEvent::OpenAchievementPanel"};
  // A single colon after the class name, where the three values above have two.
  static inline const std::string Popup{"AchievementEvent:Popup"};
  BM_EVENT_MEMBERS(GetAchievement, FinishMission, OpenAchievementPanel, Popup)
};

struct MineEvent {
  static inline const std::string OpenMinePanel{"MineEvent::OpenMinePanel"};
  static inline const std::string StartMine{"MineEvent::StartMine"};
  static inline const std::string ReceiveMine{"MineEvent::ReceiveMine"};
  BM_EVENT_MEMBERS(OpenMinePanel, StartMine, ReceiveMine)
};

// The prefix is the full struct name, Panel included: "RechargeEvent::BuyCoins" would be another
// name.
struct RechargePanelEvent {
  static inline const std::string BuyCoins{"RechargePanelEvent::BuyCoins"};
  static inline const std::string BuyDiamonds{"RechargePanelEvent::BuyDiamonds"};
  static inline const std::string OpenRechargePanel{"RechargePanelEvent::OpenRechargePanel"};
  BM_EVENT_MEMBERS(BuyCoins, BuyDiamonds, OpenRechargePanel)
};

struct GachaEvent {
  static inline const std::string OpenGachaPanel{"GachaEvent::OpenGachaPanel"};
  static inline const std::string CloseGachaPanel{"GachaEvent::CloseGachaPanel"};
  static inline const std::string DrawOne{"GachaEvent::DrawOne"};
  static inline const std::string DrawMore{"GachaEvent::DrawMore"};
  // The Tacke names are separate from the Draw names above, and each has a form for one and a form
  // for more, giving four names that are subscribed to individually.
  static inline const std::string TackeOne{"GachaEvent::TackeOne"};
  static inline const std::string TackeMore{"GachaEvent::TackeMore"};
  BM_EVENT_MEMBERS(OpenGachaPanel, CloseGachaPanel, DrawOne, DrawMore, TackeOne, TackeMore)
};

struct PartyEvent {
  // The list entry is the pair "GetParty", "PartyEvent::GetMission", so a lookup by member and a
  // lookup by value need different words.
  static inline const std::string GetParty{"PartyEvent::GetMission"};
  BM_EVENT_MEMBERS(GetParty)
};
