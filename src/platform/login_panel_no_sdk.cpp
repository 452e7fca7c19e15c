/*
 * Logs in with a typed user name instead of an SDK account. A click locks the inputs and sends
 * "game.login"; success stores the answer and the name, runs the shared preload and sends
 * "game.init". The inputs stay locked until "game.login" fails, "game.init" answers or the window
 * is opened again, which keeps a second click from starting a parallel login.
 */
#include "src/platform/login_panel_no_sdk.h"

#include <memory>

#include "engine/core/device.h"
#include "engine/core/prefs.h"
#include "src/config/app_const.h"
#include "src/config/app_data.h"
#include "src/core/network_const.h"
#include "src/data/data_manager.h"
#include "src/platform/game_init_req.h"
#include "src/platform/game_login_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/report_bug_panel.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// A missing child gives an empty Ref, so callers test the result before using it.
template <class T>
engine::Ref<T> ChildComponent(engine::Object& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  return engine::Ref<T>(t ? t->object().GetComponent<T>() : nullptr);
}
}  // namespace

void LoginPanelNoSDK::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  // References that are already set are kept; only empty ones are looked up by child name.
  if (!UserNameInput) UserNameInput = ChildComponent<engine::ui::Input>(root, "UserNameInput");
  if (!PasswordInput) PasswordInput = ChildComponent<engine::ui::Input>(root, "PasswordInput");
  if (!LoginBtn) {
    engine::Transform* t = root.transform().Find("LoginBtn");
    if (t) LoginBtn = engine::Ref<engine::ui::EventListener>(engine::ui::EventListener::Get(&t->object()));
  }
  engine::Ref<LoginPanelNoSDK> self(this);
  if (auto* btn = LoginBtn.get())
    btn->onClick.Add([self](engine::Object*) {
      if (LoginPanelNoSDK* p = self.get()) p->handleLogin();
    });
  if (auto* name = UserNameInput.get()) {
    // The device identifier is the default name; a name stored by an earlier login replaces it
    // just below.
    name->SetValue(engine::Device::deviceUniqueIdentifier(), false);
    if (engine::Prefs::IsOpen() && engine::Prefs::HasKey(kLoginNameKey))
      name->SetValue(engine::Prefs::GetString(kLoginNameKey, ""), false);
    userNameCollider = engine::Ref<engine::ui::BoxCollider>(name->object().GetComponent<engine::ui::BoxCollider>());
  }
  if (auto* password = PasswordInput.get()) {
    // A non-empty start value lets handleLogin's empty-input check pass when the field is left
    // untouched.
    password->SetValue("*", false);
    passwordCollider = engine::Ref<engine::ui::BoxCollider>(password->object().GetComponent<engine::ui::BoxCollider>());
  }
  if (auto* btn = LoginBtn.get())
    loginBtnCollider = engine::Ref<engine::ui::BoxCollider>(btn->object().GetComponent<engine::ui::BoxCollider>());
}

void LoginPanelNoSDK::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  LoginFlow::ResetOnOpen();
  // An earlier attempt can have left the inputs locked, for example when the version check never
  // called back.
  enableInput(true);
}

void LoginPanelNoSDK::enableInput(bool enable) {
  // Disabling the colliders blocks the controls without hiding them. Empty references are skipped,
  // so a layout may lack some of the three.
  for (auto* c : {userNameCollider.get(), passwordCollider.get(), loginBtnCollider.get()})
    if (c) c->SetEnabled(enable);
}

void LoginPanelNoSDK::handleLogin() {
  std::string name = UserNameInput ? UserNameInput->value() : std::string();
  std::string password = PasswordInput ? PasswordInput->value() : std::string();
  // Checked before the inputs are locked, so a refused click leaves the form usable.
  if (name.empty() || password.empty()) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(kEmptyInputText);
    return;
  }
  enableInput(false);
  engine::Ref<LoginPanelNoSDK> self(this);
  Login(
      name,
      [self](const std::any& ack) {
        if (LoginPanelNoSDK* p = self.get()) p->onLoginSucceed(ack);
      },
      [self](FailResponse& f) {
        // With the panel gone, the failure is still marked as handled, just as onLoginFailed does
        // at its end.
        if (LoginPanelNoSDK* p = self.get()) p->onLoginFailed(f);
        else f.handle = true;
      });
}

void LoginPanelNoSDK::Login(const std::string& userName, ServiceSuccess onSuccess, ServiceFail2 onFail) {
  DataManager::isLogin = true;
  // The same first four positions as in LoginPanel::LoginParams, with kDevMarker where that one
  // has kSdkName; device, SDK record and token are left out.
  auto req = MakeRequest<GameLoginReq>(Json::array({userName, kDevMarker, AppConst::gameId(), AppConst::cp_game_id()}));
  req->SetImmediate(true);
  req->DoWithFailHandle(std::move(onSuccess), std::move(onFail));
}

void LoginPanelNoSDK::onLoginSucceed(const std::any& answer) {
  const auto* ack = std::any_cast<GameLoginAck>(&answer);
  if (!ack) return;
  CopyToAppData(*ack);
  // Stored only after a successful login, so a refused name does not become the next default. The
  // field is read again here, which counts on the inputs having stayed locked since the click.
  if (engine::Prefs::IsOpen() && UserNameInput) {
    engine::Prefs::SetString(kLoginNameKey, UserNameInput->value());
    engine::Prefs::Save();
  }
  engine::Ref<LoginPanelNoSDK> self(this);
  StartRoutine(LoginFlow::PreLoad([self] {
    if (LoginPanelNoSDK* p = self.get()) p->SendGameInitReq();
  }));
}

void LoginPanelNoSDK::SendGameInitReq() {
  auto req = MakeRequest<GameInitReq>(AppData::USER_ID);
  req->SetImmediate(true);
  engine::Ref<LoginPanelNoSDK> self(this);
  auto enable = [self] {
    if (LoginPanelNoSDK* p = self.get()) p->enableInput(true);
  };
  // Either outcome unlocks the inputs, so a failed entry does not leave a dead form behind.
  req->Do([enable](const std::any&) { enable(); }, [enable](int, const std::string&) { enable(); });
  // Closes without waiting for the answer; GameInitReq::Sucess makes the same call again after a
  // successful entry. The callbacks above therefore have to test their Ref.
  UIModule::Instance().CloseWindow(WindowName::SLoginPanel());
  DataManager::CallUIInputOnDeselectEvent();
}

void LoginPanelNoSDK::onLoginFailed(FailResponse& response) {
  enableInput(true);
  if (GlobalBubble::I) {
    DialogParam p;
    p.msg = response.code == NetworkConst::EMPTY_ERROR_CODE ? LoginFlow::Text("Network_Timeout_Relogin_Tip") : response.msg;
    // Confirm and close share one way out through ReturnBackToLogin, while LoginPanel opens the
    // login window directly.
    auto back = [] { DataManager::Instance()->ReturnBackToLogin("", "", false); };
    p.onConfirm = back;
    p.onClose = back;
    p.hasCancelBtn = true;
    p.replaceCancelTxtKey = "train_help";
    p.onCancel = [] { ReportBugPanel::OpenForHelp(); };
    GlobalBubble::I->ShowDialog(p);
  }
  // Set outside the bubble test, so the failure counts as handled even when no dialog could be
  // shown.
  response.handle = true;
}
