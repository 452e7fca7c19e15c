/*
 * Connects the guild to the rest of the program by filling hook structs with lambdas, through
 * which the main screen, visit bar, bubbles and data code reach it. InstallGuild registers the
 * windows and controllers first, then the proxy slot and the hooks, and InstallGuildTasks adds the
 * task part. The lambdas look up COCHelper and the proxies when they are called, not at install
 * time, so they follow the state of the moment and hold no guild data themselves.
 */
#include "src/guild/guild_setup.h"

#include <any>
#include <optional>

#include "engine/assets/component_registry.h"

#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_big_order_building_ctrller.h"
#include "src/guild/coc_big_order_ui.h"
#include "src/guild/coc_building_ctrller.h"
#include "src/guild/coc_gift_building_ctrller.h"
#include "src/guild/coc_gift_ui.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_mission_proxy.h"
#include "src/guild/coc_mission_tip.h"
#include "src/guild/coc_ui.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/guild_windows.h"
#include "src/guild/msg_board_panel.h"
#include "src/hud/main_groups.h"
#include "src/hud/visit_bars.h"
#include "src/social/game_bubble.h"
#include "src/social/msg_board_proxy.h"
#include "src/quests/mission_info.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

namespace {

// The guild task store, its tip, the mission framework's guild answers and the main screen's
// tracker.
void InstallGuildTasks() {
  // Same(m) yields a reference and its address is passed on, so the proxy has to outlive those who
  // use the slot.
  DataManager::RegisterProxy("CocMissionProxy", [](GameMode m) -> IProxy* { return &CocMissionProxy::Same(m); });
  auto& registry = engine::assets::ComponentRegistry::Global();
  // Registered only while the name is still free, so running the installer again doesn't register
  // it twice.
  if (!registry.Find("CocMissionTipUI")) registry.Register<CocMissionTipUI>("CocMissionTipUI");
  MissionHooks& missions = MissionHooks::Get();
  missions.inGuild = [] { return COCHelper::Instance().myCOCInfo() != nullptr; };
  missions.cocMissionInfo = [](std::int64_t id) -> MissionInfo* { return CocMissionProxy::Instance().GetCocMissionInfo(id); };
  missions.cocFinished = [](MissionInfo& model) {
    CocMissionProxy::Instance().NeedUpdateMission = true;
    // shared_from_this needs a model already owned by a shared_ptr; for one that isn't, it throws
    // std::bad_weak_ptr.
    CocMissionTipUI::ShowTip(model.shared_from_this());
  };
  MainScreenHooks::Get().guildTask = []() -> std::optional<MainScreenHooks::GuildTask> {
    // Checked before the proxy is touched: without a session, or in mode Other, the tracker gets
    // no task.
    if (!DataManager::Available() || DataManager::Mode() == GameMode::Other) return std::nullopt;
    const CocMissionInfo* task = CocMissionProxy::Instance().GetCurrentMissionInfo();
    if (!task) return std::nullopt;
    // A missing condition text becomes an empty string, so the task still counts as present.
    return MainScreenHooks::GuildTask{task->Icon, task->GetConditionNumText(task->MissionId).value_or(""),
                                      int(task->State)};
  };
  MainScreenHooks::Get().openGuildTasks = [] {
    if (!COCHelper::Instance().IsFunctionOpen()) return;
    if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_Button_ClickDefault);
    if (!CocMissionProxy::Instance().IsProcessing()) return;
    // Shared by both ways below: run at once when the guild model is there, or later as the answer
    // to GetMyCOCInfo. A null model leaves no window to open, so only the tracker is refreshed,
    // and only while the main screen is open.
    auto open = [](COCInfo* info) {
      if (!info) {
        if (UIModule::Instance().IsOpen("GameMainUI"))
          UIModule::Instance().CallInterface("GameMainUI", "RefreshCocMissionTracker");
        return;
      }
      COCUI::OpenParam param;
      param.subUIType = COCUI::SubUIType::Task;
      param.cocInfo = info;
      if (auto& openWindow = COCHelperHooks::Get().openWindow) openWindow("COCUI", Values{std::any(param)});
    };
    if (COCInfo* info = COCHelper::Automatic().myCOCInfo()) open(info);
    else COCHelper::Automatic().GetMyCOCInfo(open, true, true, true);
  };
}

}  // namespace

void InstallGuild() {
  // The visit bar's guild logo of the visited player.
  VisitBarHooks::Get().visitedGuildLogo = []() -> std::string {
    // Neighbor() stands for the visited player, unlike the Instance() calls below. The result is
    // an empty string when that player's guild model isn't there.
    const COCInfo* info = COCHelper::Neighbor().myCOCInfo();
    return info ? COCInfoHelper::Instance().GetLogoResource(info->cocLogo()) : "";
  };
  InstallGuildWindows();
  RegisterGuildCtrllers();
  RegisterGiftCtrllers();
  InstallGiftWindows();
  InstallBigOrderWindows();
  RegisterBigOrderCtrller();
  InstallMsgBoardPanel();
  DataManager::RegisterProxy("COCHelper", [](GameMode m) -> IProxy* { return &COCHelper::Same(m); });

  DataHooks& data = DataHooks::Get();
  // Writes exp only when it returns true; without a guild the caller's value stays untouched.
  data.guildExp = [](int& exp) {
    COCInfo* info = COCHelper::Instance().myCOCInfo();
    if (!info) return false;
    exp = info->cocExp();
    return true;
  };
  data.addGuildExp = [](int count) {
    if (COCInfo* info = COCHelper::Instance().myCOCInfo()) info->AddExp(count);
  };
  data.cocLogoResource = [](int logo) { return COCInfoHelper::Instance().GetLogoResource(logo); };
  data.cocCountryResource = [](int country) { return COCInfoHelper::Instance().GetCountryResource(country); };
  data.removedFromGuild = [] { COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC); };
  MainScreenHooks::Get().guildId = [] { return COCHelper::Instance().myCOCId(); };
  BubbleHooks::Get().guild = [](const std::map<std::string, int>& flags) { COCHelper::COCBubbleHandle(&flags); };

  COCStatusHooks& status = COCStatusHooks::Get();
  status.text = [](const std::string& key) { return UIText::GetTextByConfigId(key); };
  // Returns whether the dialog was put up: false without a GlobalBubble or while the reconnect
  // notice shows, so the caller can tell that action won't be run from here. Confirm and close are
  // given the same action, so either way out of the dialog leads to it.
  status.showDialog = [](const std::string& msg, std::function<void()> action) {
    if (!GlobalBubble::I || GlobalBubble::I->IsReconnectShown()) return false;
    DialogParam p;
    p.msg = msg;
    p.hasTopRightCloseBtn = false;
    p.hasCancelBtn = false;
    p.onConfirm = action;
    p.onClose = action;
    GlobalBubble::I->ShowDialog(p);
    return true;
  };
  status.askDialog = [](const std::string& msg, std::function<void()> onConfirm, std::function<void()> onCancel) {
    if (!GlobalBubble::I) return;
    DialogParam p;
    p.msg = msg;
    p.hasCancelBtn = true;
    p.onConfirm = std::move(onConfirm);
    // Copied, not moved, because it is needed again for onClose: closing the dialog counts as a
    // cancel.
    p.onCancel = onCancel;
    p.onClose = onCancel;
    GlobalBubble::I->ShowDialog(p);
  };
  status.leaveCOC = [] { COCHelper::Automatic().LeaveCOC(); };

  COCHelperHooks& facade = COCHelperHooks::Get();
  facade.isOpen = [](const std::string& name) { return UIModule::Instance().IsOpen(name); };
  facade.closeWindow = [](const std::string& name) { UIModule::Instance().CloseWindow(name); };
  facade.openWindow = [](const std::string& name, const Values& args) {
    UIModule::Instance().GetWindow(name).SetPanelMode(PanelMode::Cover, true, false).Open(args);
  };
  facade.clearChat = [] { MsgBoardProxy::Instance().ClearChatCocDic(); };
  facade.leftGuildTasks = [] {
    // The store is emptied and MissionId set to 0 before the tracker is refreshed, so the tracker
    // redraws from the cleared state.
    CocMissionProxy::Instance().ClearCocMissionInfoDic();
    CocMissionProxy::Instance().MissionId = 0;
    if (UIModule::Instance().IsOpen("GameMainUI")) UIModule::Instance().CallInterface("GameMainUI", "RefreshCocMissionTracker");
  };
  facade.sessionAvailable = [] { return DataManager::Available() && DataManager::Mode() != GameMode::Other; };
  facade.enterVisit = [](int userId) { DataManager::Instance()->EnterVisit(userId, 2); };

  InstallGuildTasks();

  // The visit bar's invitation of the visited player.
  VisitBarHooks::Get().invite = [](int visitedUserId) {
    COCNetHelper::Instance().SendCOCInvite(visitedUserId, [](COCNetStatus s, int lastQuitTime) {
      if (s == COCNetStatus::Success) {
        if (GlobalBubble::I) GlobalBubble::I->ShowDialog(UIText::GetTextByConfigId("coc_txt_inviteSuccess"));
      } else {
        COCNetHelper::ShowNetStatusInfo(s, {}, lastQuitTime);
      }
    });
  };
  VisitBarHooks::Get().canInvite = [](int visitedUserId) {
    // The decision mixes both sides: the visited player's guild id, robot flag and feature switch,
    // and the player's own member right.
    return COCHelper::CanInviteVisited(visitedUserId, COCHelper::Neighbor().myCOCId(),
                                       UserDataManager::Neighbor().IsRobot(),
                                       FeatureProxy::Neighbor().IsAvailable(FeatureCategory::SYS_ID_17000021),
                                       COCHelper::Instance().myCOCMemberRight());
  };
}
