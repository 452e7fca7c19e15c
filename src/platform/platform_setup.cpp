#include "src/platform/platform_setup.h"

#include <algorithm>
#include <cctype>

#include "engine/core/format.h"
#include "src/app/funnel.h"
#include "src/config/app_data.h"
#include "src/core/api_name_const.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/platform/facebook_binding_panel.h"
#include "src/platform/game_init_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/login_panel.h"
#include "src/platform/login_panel_no_sdk.h"
#include "src/platform/migration_panel.h"
#include "src/platform/platform_server_link_host.h"
#include "src/platform/report_bug_panel.h"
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

std::string ReturnToLoginText(const std::string& errorCode, const std::string& overrideMsg) {
  std::string text = LoginFlow::Text("Network_Timeout_Relogin_Tip");
  if (!errorCode.empty() && errorCode != "-3")
    text += "\n\n" + engine::Format(LoginFlow::Text("Network_Failed_with_ErrorCode"), errorCode);
  std::string lower = overrideMsg;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!overrideMsg.empty() && (errorCode != "-3" || lower.find("hostname") == std::string::npos)) text = overrideMsg;
  return text;
}

void OpenLoginAfterError(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog) {
  if (!forcePopDialog || !GlobalBubble::I) {
    LoginFlow::OpenLoginWindow();
    return;
  }
  DialogParam p;
  p.msg = ReturnToLoginText(errorCode, overrideMsg);
  p.onConfirm = [] { LoginFlow::OpenLoginWindow(); };
  p.onClose = p.onConfirm;
  GlobalBubble::I->ShowDialog(p);
}

void FetchActivityLibrary(const GameInitAck&, GameMode mode) {
  if (mode != GameMode::Self) return;
  auto r = std::make_shared<Request>(APINameConst::ActivityGetGMData, Json::array({AppData::USER_ID}));
  r->Do(nullptr, nullptr);
}

void SetUpPlatform() {
  PlatformServerLinkHost::Install();
  auto& registry = engine::assets::ComponentRegistry::Global();
  UiComponentRegistry();
  if (!registry.Find("LoginPanel")) RegisterPlatformComponents(registry);
  auto& h = DataManager::hooks();
  h.holdQueue = [](bool allow) {
    RequestQueueManager::AllowSendManually = allow;
    if (allow) RequestQueueManager::Instance()->Send();
  };
  if (!h.openLogin) h.openLogin = &OpenLoginAfterError;
  // The return home from a visit loads the own town again through "game.init".
  if (!h.sendGameInit)
    h.sendGameInit = [](std::function<void()> ok, std::function<void(int, std::string)> fail) {
      auto req = std::make_shared<GameInitReq>(AppData::USER_ID);
      req->SetImmediate(true);
      req->Do([ok](const std::any&) { if (ok) ok(); },
              [fail](int code, const std::string& msg) { if (fail) fail(code, msg); });
    };
  if (!h.afterProxies)
    h.afterProxies = [](const GameInitAck& ack, GameMode mode) {
      // Funnel step 10: the transmitter sends it only before the login completes, so only the
      // first entry of a login reports it.
      app::Funnel::Post(10, "activate");
      FetchActivityLibrary(ack, mode);
    };
}
