/*
 * Carries calls from the game to the account SDK and its answers back. The static facade finds or
 * creates one bridge component on a lasting scene object and passes every call to it; the Android
 * class hands the call to the SDK. Answers arrive as engine messages registered in Awake and go
 * unparsed to the callback stored for their kind. Those callbacks live in the component, so a
 * newly made bridge starts without any and the setters have to be called again before answers are
 * awaited.
 */
#include "src/platform/sdk/ri_dir.h"

#include <array>
#include <utility>

#include "engine/core/app.h"
#include "engine/core/reset.h"
#include "engine/sdk/account_sdk.h"

namespace {

// The static initialiser registers the reset hook once, on first use. The hook only drops the
// reference, after which getInstance makes a new bridge.
engine::Ref<AbsRiDir>& Holder() {
  static engine::Ref<AbsRiDir> holder;
  static bool hooked = [] {
    engine::AddResetHook([] { holder = nullptr; });
    return true;
  }();
  (void)hooked;
  return holder;
}

void Hand(const VnCallBack& cb, const std::string& text) {
  if (cb) cb(text);  // an answer nobody waits for is dropped
}

}  // namespace

// Compares the whole name, case included. On failure the output keeps its old value, so callers
// must test the result before using it.
bool ParseVnServerType(const std::string& name, VnServerType& out) {
  static const std::array<std::pair<const char*, VnServerType>, 5> kNames{{
      {"VnTestServer", VnServerType::VnTestServer},
      {"VnDevServer", VnServerType::VnDevServer},
      {"VnChinaServer", VnServerType::VnChinaServer},
      {"VnOverseasServer", VnServerType::VnOverseasServer},
      {"VnSoutheastAsiaServer", VnServerType::VnSoutheastAsiaServer},
  }};
  for (const auto& [n, v] : kNames)
    if (name == n) {
      out = v;
      return true;
    }
  return false;
}

// The strings are the names under which the answers come in and must match them exactly; renaming
// a method here does not change its message name.
void AbsRiDir::Awake() {
  RegisterMessage("_initSdkCallBack", &AbsRiDir::_initSdkCallBack);
  RegisterMessage("_loginCallBack", &AbsRiDir::_loginCallBack);
  RegisterMessage("_payCallBack", &AbsRiDir::_payCallBack);
  RegisterMessage("_registerPushCallBack", &AbsRiDir::_registerPushCallBack);
  RegisterMessage("_switchLanguageCallBack", &AbsRiDir::_switchLanguageCallBack);
  RegisterMessage("_modifyUserInfoCallBack", &AbsRiDir::_modifyUserInfoCallBack);
}

// Operations do nothing by default, so an implementation overrides just what its platform offers
// and calls to the rest are harmless.
void AbsRiDir::initSDK(const std::string&, const std::string&, int) {}
void AbsRiDir::setLogState(bool) {}
void AbsRiDir::pay(const std::string&, int) {}
void AbsRiDir::registerPush(int) {}
void AbsRiDir::setServer(int) {}

// The entry points differ only in the callback they pick. The text is passed on as received;
// reading it, and noticing a malformed one, is the callback's task.
void AbsRiDir::_initSdkCallBack(const std::string& resultStr) { Hand(initCallBack, resultStr); }
void AbsRiDir::_loginCallBack(const std::string& resultStr) { Hand(loginCallBack, resultStr); }
void AbsRiDir::_payCallBack(const std::string& resultStr) { Hand(payCallBack, resultStr); }
void AbsRiDir::_registerPushCallBack(const std::string& resultStr) { Hand(registerPushCallBack, resultStr); }
void AbsRiDir::_switchLanguageCallBack(const std::string& resultStr) { Hand(switchLanguageCallBack, resultStr); }
void AbsRiDir::_modifyUserInfoCallBack(const std::string& resultStr) { Hand(modifyUserInfoCallBack, resultStr); }

using engine::sdk::AccountSdk;

// The Android methods add no checks and keep no state. Results come through the message entry
// points, except for logout, which returns one directly.
void RiDirAndroidImpl::initSDK(const std::string& cpId, const std::string& cpKey, int gameId) {
  AccountSdk::initSdk(cpId, cpKey, gameId);
}
void RiDirAndroidImpl::login() { AccountSdk::login(); }
bool RiDirAndroidImpl::logout() { return AccountSdk::logout(); }
void RiDirAndroidImpl::setLogState(bool isOutput) { AccountSdk::setLogState(isOutput); }
void RiDirAndroidImpl::openSocial() { AccountSdk::openSocial(); }
void RiDirAndroidImpl::openService() { AccountSdk::openService(); }
void RiDirAndroidImpl::switchLanguage() { AccountSdk::switchLanguage(); }
void RiDirAndroidImpl::switchAccount() { AccountSdk::switchAccount(); }
void RiDirAndroidImpl::bindAccount() { AccountSdk::bindAccount(); }
// The pay type is the number of a VnPayType, cast by the caller.
void RiDirAndroidImpl::pay(const std::string& productId, int payType) { AccountSdk::pay(productId, payType); }
void RiDirAndroidImpl::checkOrder() { AccountSdk::checkOrder(); }
void RiDirAndroidImpl::registerPush(int mode) { AccountSdk::registerPush(mode); }
void RiDirAndroidImpl::loginFacebook() { AccountSdk::loginFacebook(); }
// Expects the number of a VnServerType, such as 4 for VnOverseasServer.
void RiDirAndroidImpl::setServer(int vnServerType) { AccountSdk::setServer(vnServerType); }

// Returns the living bridge or builds one. The reference is asked each time instead of keeping a
// bare pointer, so a destroyed component is replaced and not used again.
AbsRiDir* RiDIR::getInstance() {
  auto& holder = Holder();
  if (AbsRiDir* live = holder.get()) return live;
  engine::Object* object = engine::Object::Create(kObjectName);
  // Without this a scene change would take the object away, and with it the callbacks of answers
  // still to come.
  engine::KeepAcrossScenes(object);
  holder = engine::Ref<AbsRiDir>(object->AddComponent<RiDirAndroidImpl>());
  return holder.get();
}

// Each setter creates the bridge if needed and replaces the earlier callback. Passing an empty
// function makes later answers of that kind be dropped.
void RiDIR::setInitCallBack(VnCallBack cb) { getInstance()->initCallBack = std::move(cb); }
void RiDIR::setLoginCallBack(VnCallBack cb) { getInstance()->loginCallBack = std::move(cb); }
void RiDIR::setPayCallBack(VnCallBack cb) { getInstance()->payCallBack = std::move(cb); }
void RiDIR::setRegisterPushCallBack(VnCallBack cb) { getInstance()->registerPushCallBack = std::move(cb); }
void RiDIR::setSwitchLanguageCallBack(VnCallBack cb) { getInstance()->switchLanguageCallBack = std::move(cb); }
void RiDIR::setModifyUserInfoCallBack(VnCallBack cb) { getInstance()->modifyUserInfoCallBack = std::move(cb); }

// Log state, server type and callbacks go through separate calls; the ones this start depends on
// have to come before it.
void RiDIR::initSDK(const std::string& cpId, const std::string& cpKey, int gameId) {
  getInstance()->initSDK(cpId, cpKey, gameId);
}
// From here on the facade adds nothing of its own: each call resolves the bridge first, so even
// the first call of a run has an object to receive its answer.
void RiDIR::login() { getInstance()->login(); }
bool RiDIR::logout() { return getInstance()->logout(); }
void RiDIR::setLogState(bool isOutput) { getInstance()->setLogState(isOutput); }
void RiDIR::pay(const std::string& productId, int payType) { getInstance()->pay(productId, payType); }
void RiDIR::checkOrder() { getInstance()->checkOrder(); }
void RiDIR::registerPush(int mode) { getInstance()->registerPush(mode); }
void RiDIR::openSocial() { getInstance()->openSocial(); }
void RiDIR::openService() { getInstance()->openService(); }
void RiDIR::switchLanguage() { getInstance()->switchLanguage(); }
void RiDIR::switchAccount() { getInstance()->switchAccount(); }
void RiDIR::bindAccount() { getInstance()->bindAccount(); }
void RiDIR::loginFacebook() { getInstance()->loginFacebook(); }
void RiDIR::setServer(int vnServerType) { getInstance()->setServer(vnServerType); }
std::string RiDIR::device_id() { return getInstance()->device_id(); }
