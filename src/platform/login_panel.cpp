/*
 * Runs the SDK login as a chain of callbacks: opening starts the SDK, its answer sends
 * "game.login", the stored login values lead into the preload, and the preload ends by sending
 * "game.init". The callbacks that need the panel hold a Ref and test it first, so a late answer
 * does nothing once the Ref is empty. A failed "game.login" leads back to the start through the
 * login window.
 */
#include "src/platform/login_panel.h"

#include <memory>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/sdk/platform_services.h"
#include "src/app/funnel.h"
#include "src/config/app_const.h"
#include "src/config/app_data.h"
#include "src/core/network_const.h"
#include "src/core/request_queue_manager.h"
#include "src/core/system_info_x.h"
#include "src/data/data_manager.h"
#include "src/platform/game_init_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/widgets/global_bubble.h"

Json LoginPanel::LoginParams() {
  // The array below is positional, so its order matters. Without a stored SDK answer the id,
  // record and token come from a default SDKLoginAck.
  const auto& ret = RIDIRHelp::Instance().sdkLoginRet;
  SDKLoginAck ack = ret ? *ret : SDKLoginAck{};
  Json record = engine::json::ToJson(ack);
  std::string device = VNEventsLogger::Get_Device_ID();
  return Json::array({ack.sdk_id, kSdkName, AppConst::gameId(), AppConst::cp_game_id(), device, record, ack.token});
}

void LoginPanel::OnOpen(const Values& param) {
  RequestQueueManager::StaticPkgIndex = 0;
  UIBasePanel::OnOpen(param);
  LoginFlow::ResetOnOpen();
  // Reopening during the wait would otherwise leave the older routine running and start a second
  // SDK login.
  StopRoutine(pendingLogin_);
  float delay = LoginFlow::AutoLoginDelay();
  if (delay <= 0) {
    handleLogin();
    return;
  }
  engine::Log::Info(engine::Format("login: the automatic login waits {0} s after failed entries", delay));
  pendingLogin_ = StartRoutine(LoginAfter(delay));
}

engine::Routine LoginPanel::LoginAfter(float seconds) {
  co_await engine::RealSeconds(seconds);
  handleLogin();
}

void LoginPanel::handleLogin() {
  // Set before the SDK call, so that an answer given inside that call already finds it true.
  isStartLogin = true;
  engine::Ref<LoginPanel> self(this);
  RIDIRHelp::Instance().Init_SDK(AppConst::PlatformFile() != "IOS", [self](bool isLogin, int code, const std::string& msg) {
    if (LoginPanel* p = self.get()) p->SDKInitCallBack(isLogin, code, msg);
  });
}

// The SDK's login flag is ignored: errorCode 0 alone means success.
void LoginPanel::SDKInitCallBack(bool, int errorCode, const std::string& errorMsg) {
  app::Funnel::Post(9, "activate");
  if (errorCode == 0) {
    DataManager::isLogin = true;
    Json params;
    try {
      params = LoginParams();
    } catch (const std::exception& e) {
      // A settings file without the numeric game id: nothing can be sent.
      engine::Log::Error(std::string("login: ") + e.what());
      // The early return skips the reset at the end of the method, so the flag is cleared here as
      // well.
      isStartLogin = false;
      onLoginFailed(NetworkConst::OTHER_ERROR_CODE, e.what());
      return;
    }
    auto req = MakeRequest<GameLoginReq>(std::move(params));
    req->SetImmediate(true);
    engine::Ref<LoginPanel> self(this);
    req->Do(
        [self](const std::any& ack) {
          if (LoginPanel* p = self.get()) p->onLoginSucceed(ack);
        },
        [self](int code, const std::string& msg) {
          if (LoginPanel* p = self.get()) p->onLoginFailed(code, msg);
        });
  } else if (isStartLogin) {
    // Of several failures in a row only the first is reported and opens the reconnect panel; the
    // later ones find isStartLogin already cleared.
    engine::sdk::CrashReporter::ReportException(
        kCrashName, engine::Format(kCrashFormat, errorCode, errorMsg, SystemInfoX::internetReachability()), "");
    if (GlobalBubble::I) GlobalBubble::I->ShowReconnect();
  }
  isStartLogin = false;
}

void LoginPanel::onLoginSucceed(const std::any& answer) {
  // The pointer form of any_cast gives null for another type instead of throwing, so the type must
  // be exactly GameLoginAck for the login to go on.
  const auto* ack = std::any_cast<GameLoginAck>(&answer);
  if (!ack) return;
  // Must come before the preload, because SendGameInitReq takes the user id from AppData, not from
  // this answer.
  CopyToAppData(*ack);
  if (ack->IS_INSTALL) VNEventsLogger::LogRegister();
  VNEventsLogger::LogGameLoggedIn();
  engine::Ref<LoginPanel> self(this);
  StartRoutine(LoginFlow::PreLoad([self] {
    if (LoginPanel* p = self.get()) p->SendGameInitReq();
  }));
  if (engine::sdk::CrashReporter::IsInitialized()) engine::sdk::CrashReporter::SetUserId(std::to_string(AppData::USER_ID));
}

void LoginPanel::onLoginFailed(int code, const std::string& msg) {
  // The lambda captures nothing, so the dialog's buttons work even when this panel is gone.
  LoginFlow::ShowLoginFailure(code, msg, [] { LoginFlow::OpenLoginWindow(); });
}

void LoginPanel::SendGameInitReq() {
  auto req = MakeRequest<GameInitReq>(AppData::USER_ID);
  req->SetImmediate(true);
  // The failure callback is empty because GameInitReq counts and handles failed entries itself.
  req->Do([](const std::any&) { StatisticsSaveLogReq::Send("explorer", "device_info", SystemInfoX::Formatted(), "2"); },
          [](int, const std::string&) {});
}
