#include "src/platform/platform_setup.h"

#include <algorithm>
#include <cctype>

#include "engine/core/format.h"
#include "src/app/funnel.h"
#include "src/app/loading_panel.h"
#include "src/app/loading_screen.h"
#include "src/app/ui_manager.h"
#include "src/config/app_data.h"
#include "src/config/config_manager_ext.h"
#include "src/core/api_name_const.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/platform/facebook_binding_panel.h"
#include "src/platform/game_init_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/login_panel.h"
#include "src/platform/login_panel_no_sdk.h"
#include "src/platform/migration_panel.h"
#include "src/platform/platform_server_link_host.h"
#include "src/platform/report_bug_panel.h"
#include "src/platform/visit_init_req.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/platform/sdk_starts.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/global_bubble.h"

void RegisterPlatformComponents(engine::assets::ComponentRegistry& r) {
  r.Register<LoginPanel>("LoginPanel").Member("CloseListeners", &LoginPanel::CloseListeners);
  r.Register<LoginPanelNoSDK>("LoginPanelNoSDK")
      .Member("CloseListeners", &LoginPanelNoSDK::CloseListeners)
      .Member("UserNameInput", &LoginPanelNoSDK::UserNameInput)
      .Member("PasswordInput", &LoginPanelNoSDK::PasswordInput)
      .Member("LoginBtn", &LoginPanelNoSDK::LoginBtn);
  r.Register<ReportBugPanel>("ReportBugPanel").Member("CloseListeners", &ReportBugPanel::CloseListeners);
  r.Register<MigrationPanel>("MigrationPanel")
      .Member("CloseListeners", &MigrationPanel::CloseListeners)
      .Member("rewardItem", &MigrationPanel::rewardItem)
      .Member("content", &MigrationPanel::content)
      .Member("lbCode", &MigrationPanel::lbCode)
      .Member("lbExplain", &MigrationPanel::lbExplain)
      .Member("btnCopy", &MigrationPanel::btnCopy);
  r.Register<FacebookBindingPanel>("FacebookBindingPanel")
      .Member("CloseListeners", &FacebookBindingPanel::CloseListeners)
      .Member("content", &FacebookBindingPanel::content)
      .Member("rewardItem", &FacebookBindingPanel::rewardItem)
      .Member("tglDisplay", &FacebookBindingPanel::tglDisplay)
      .Member("btnBinding", &FacebookBindingPanel::btnBinding);
  r.Register<ContactUsPanel>("ContactUsPanel")
      .Member("CloseListeners", &ContactUsPanel::CloseListeners)
      .Member("okBtn", &ContactUsPanel::okBtn);
  r.Register<SettingPanel_Migration>("SettingPanel_Migration")
      .Member("codeBtn", &SettingPanel_Migration::codeBtn)
      .Member("codeTxt", &SettingPanel_Migration::codeTxt)
      .Member("lbExplain", &SettingPanel_Migration::lbExplain);
}

void OpenLoginAfterError(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog) {
  if (!forcePopDialog || !GlobalBubble::I) {
    LoginFlow::OpenLoginWindow();
    return;
  }
  DialogParam p;
  p.msg = DataManager::ReturnToLoginText(errorCode, overrideMsg);
  p.onConfirm = [] { LoginFlow::OpenLoginWindow(); };
  p.onClose = p.onConfirm;
  GlobalBubble::I->ShowDialog(p);
}

void InstallSessionScreens(DataManager::Hooks& h) {
  if (!h.openLoginWindow) h.openLoginWindow = &LoginFlow::OpenLoginWindow;
  if (!h.loading)
    h.loading = [](float seconds, std::function<void()> done) {
      // A random loading tip and the busy spinner without its mask, as on every visit and return
      // to login.
      auto set = app::UIManager::Instance()->Loading(true, std::move(done), Bellmeadow::Config::ConfigManagerExt::RandomTip(),
                                                     seconds, true, false);
      // The loading panel fills the bar over the given time; without one nothing would ever
      // finish the showing, so it ends at once.
      if (!app::LoadingPanel::Find()) set(1);
    };
  if (!h.closeLoading) h.closeLoading = [] { app::UIManager::Instance()->CloseLoading(true); };
  if (!h.endLoading) h.endLoading = [] { app::UIManager::Instance()->CloseLoading(false); };
  if (!h.showAccountInUse)
    h.showAccountInUse = [](const std::string& text, const std::string& cancelCaption, std::function<void()> onConfirm,
                            std::function<void()> onCancel) {
      if (!GlobalBubble::I) {
        if (onConfirm) onConfirm();
        return;
      }
      DialogParam p;
      p.msg = text;
      p.onConfirm = onConfirm;
      p.onClose = onConfirm;
      p.hasCancelBtn = true;
      p.onCancel = std::move(onCancel);
      p.replaceCancelTxtKey = cancelCaption;  // a text that is no text id is shown as it stands
      GlobalBubble::I->ShowDialog(p);
    };
  if (!h.accountLogout) h.accountLogout = [] { RIDIRHelp::Instance().Account_Logout(); };
  // A visit of a player without a town: the hint, whose confirm or close brings the main screen
  // back (the visit closed every window).
  if (!h.showHomeBuildHint)
    h.showHomeBuildHint = [] {
      auto reopen = [] {
        if (auto& open = DataManager::hooks().openMainScreen) open();
      };
      if (!GlobalBubble::I) return reopen();
      DialogParam p;
      p.msg = Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("friend_hint_homebuild");
      p.onConfirm = reopen;
      p.onClose = reopen;
      GlobalBubble::I->ShowDialog(p);
    };
}

void FetchActivityLibrary(const GameInitAck&, GameMode mode) {
  if (mode != GameMode::Self) return;
  auto r = MakeRequest<Request>(APINameConst::ActivityGetGMData, Json::array({AppData::USER_ID}));
  r->Do([](const std::any& ack) {
    const auto* answer = std::any_cast<Json>(&ack);
    if (auto& f = DataManager::hooks().activityLibrary; f && answer) f(*answer);
  }, nullptr);
}

void InstallPlatformDataHooks() {
  auto& hooks = DataHooks::Get();
  if (!hooks.logLevelUp) hooks.logLevelUp = &VNEventsLogger::LogLevelUp;
}

void SetUpPlatform() {
  PlatformServerLinkHost::Install();
  InstallPlatformDataHooks();
  InstallSdkStarts();
  // The loading screen shows the device id the attribution logger reports (and the device
  // summary sends).
  app::LoadingScreen::SetDeviceIdSource([] { return VNEventsLogger::Get_Device_ID(); });
  // The loading screen's question button opens the login help over a mask that a tap closes.
  app::LoadingScreen::SetQuestionAction(&ReportBugPanel::OpenForHelp);
  auto& registry = engine::assets::ComponentRegistry::Global();
  UiComponentRegistry();
  if (!registry.Find("LoginPanel")) RegisterPlatformComponents(registry);
  auto& h = DataManager::hooks();
  h.holdQueue = [](bool allow) {
    RequestQueueManager::AllowSendManually = allow;
    if (allow) RequestQueueManager::Instance()->Send();
  };
  if (!h.openLogin) h.openLogin = &OpenLoginAfterError;
  InstallSessionScreens(h);
  // The return home from a visit loads the own town again through "game.init".
  if (!h.sendGameInit)
    h.sendGameInit = [](std::function<void()> ok, std::function<void(int, std::string)> fail) {
      auto req = MakeRequest<GameInitReq>(AppData::USER_ID);
      req->SetImmediate(true);
      req->Do([ok](const std::any&) { if (ok) ok(); },
              [fail](int code, const std::string& msg) { if (fail) fail(code, msg); });
    };
  // A visit asks for the other town through "visit.init".
  if (!h.sendVisitInit)
    h.sendVisitInit = [](int otherUserId, int trigger, std::function<void(std::optional<GameInitAck>)> ok,
                         std::function<void(int)> fail) {
      SendVisitInit(AppData::USER_ID, otherUserId, trigger, std::move(ok), std::move(fail));
    };
  if (!h.afterProxies)
    h.afterProxies = [](const GameInitAck& ack, GameMode mode) {
      // Funnel step 10: the transmitter sends it only before the login completes, so only the
      // first entry of a login reports it.
      app::Funnel::Post(10, "activate");
      // A fresh login (not a return from a visit) arms the hint dot of the Facebook binding.
      if (DataManager::isLogin) FacebookBindingPanel::ShowBindingHit = true;
      FetchActivityLibrary(ack, mode);
    };
}
