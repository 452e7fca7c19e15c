// The developer login window: logs in to the game server without the platform SDK, with a typed
// user name and the marker "dev" (the server accepts it only in developer mode). The password must
// not be empty but is never sent. Everything after the answer follows the login window's road.
#pragma once

#include <any>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/input.h"
#include "src/core/request.h"
#include "src/ui/window/ui_base_panel.h"

class LoginPanelNoSDK : public UIBasePanel {
 public:
  static constexpr const char* kName = "LoginPanelNoSDK";
  static constexpr const char* kLoginNameKey = "MyLoginName";
  static constexpr const char* kDevMarker = "dev";
  static constexpr const char* kEmptyInputText = "Please input the username & password!";

  engine::Ref<engine::ui::Input> UserNameInput;
  engine::Ref<engine::ui::Input> PasswordInput;
  engine::Ref<engine::ui::EventListener> LoginBtn;
  engine::Ref<engine::ui::BoxCollider> userNameCollider, passwordCollider, loginBtnCollider;

  void InitPanel() override;
  void OnOpen(const Values& param) override;

  // Sends the developer "game.login" (past the logged-in guard).
  static void Login(const std::string& userName, ServiceSuccess onSuccess, ServiceFail2 onFail);
  void enableInput(bool enable);
  void handleLogin();

  std::string_view TypeName() const override { return "LoginPanelNoSDK"; }

 private:
  void onLoginSucceed(const std::any& ack);
  void onLoginFailed(FailResponse& response);
  void SendGameInitReq();
};
