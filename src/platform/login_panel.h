// The login window: the only road into the town. Opening it resets the session's traffic and asks
// the platform SDK to initialise and log in; the SDK's answer sends "game.login", whose success
// (after the version re-check) stores the login values, preloads what the town needs and sends
// "game.init". The window has no controls; "game.init"'s success step closes it. After failed
// entries the SDK login waits (LoginFlow::AutoLoginDelay) before it starts.
#pragma once

#include <any>
#include <string>

#include "engine/core/routine.h"
#include "src/platform/game_login_req.h"
#include "src/ui/window/ui_base_panel.h"

class LoginPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "LoginPanel";
  static constexpr const char* kSdkName = "RiDir";
  static constexpr const char* kCrashName = "SDK";
  static constexpr const char* kCrashFormat = "LoginFail, errorCode: {0}\r\nerrorMsg: {1}, internet: {2}";

  // True from the SDK login request until its first answer was handled.
  bool isStartLogin = false;

  void OnOpen(const Values& param) override;

  void SDKInitCallBack(bool isLogin, int errorCode, const std::string& errorMsg);
  void onLoginSucceed(const std::any& ack);
  void onLoginFailed(int code, const std::string& msg);
  void SendGameInitReq();

  std::string_view TypeName() const override { return "LoginPanel"; }

  // "game.login" in the SDK form from the SDK's stored login answer.
  static Json LoginParams();

 private:
  void handleLogin();
  engine::Routine LoginAfter(float seconds);
  engine::RoutineHandle pendingLogin_;
};
