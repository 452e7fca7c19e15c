// The bridge to the account and payment SDK: `RiDIR` is the static facade the game calls,
// `AbsRiDir` the bridge component that declares every operation and receives every answer on
// the scene object "varnelsdk", `RiDirAndroidImpl` the implementation that forwards each call to
// the vendor SDK (engine::sdk::AccountSdk), `RiDirIOSImpl` the one that does nothing. The bridge
// parses nothing: answers are JSON texts handed to the callbacks as they came.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"

// A callback taking the SDK's JSON answer.
using VnCallBack = std::function<void(const std::string& resultStr)>;

enum class VnServerType : int {
  VnTestServer = 1,
  VnDevServer = 2,
  VnChinaServer = 3,
  VnOverseasServer = 4,
  VnSoutheastAsiaServer = 5
};
// The server type named by text ("VnOverseasServer"); false for any other text.
bool ParseVnServerType(const std::string& name, VnServerType& out);

enum class VnPayType : int { GooglePay = 1, ApplePay = 2 };

class AbsRiDir : public engine::Component {
 public:
  VnCallBack initCallBack, loginCallBack, payCallBack, registerPushCallBack, switchLanguageCallBack,
      modifyUserInfoCallBack;

  void Awake() override;  // registers the answer entry points below as engine messages

  virtual void initSDK(const std::string& cpId, const std::string& cpKey, int gameId);
  virtual void login() {}
  virtual bool logout() { return false; }
  virtual void setLogState(bool isOutput);
  virtual void openSocial() {}
  virtual void openService() {}
  virtual void switchLanguage() {}
  virtual void switchAccount() {}
  virtual void bindAccount() {}
  virtual void pay(const std::string& productId, int payType);
  virtual void checkOrder() {}
  virtual void registerPush(int mode);
  virtual void loginFacebook() {}
  virtual void setServer(int vnServerType);
  virtual std::string device_id() const { return {}; }

  // Answer entry points: each hands the text to its callback when set, else drops it.
  void _initSdkCallBack(const std::string& resultStr);
  void _loginCallBack(const std::string& resultStr);
  void _payCallBack(const std::string& resultStr);
  void _registerPushCallBack(const std::string& resultStr);
  void _switchLanguageCallBack(const std::string& resultStr);
  void _modifyUserInfoCallBack(const std::string& resultStr);
};

class RiDirAndroidImpl : public AbsRiDir {
 public:
  void initSDK(const std::string& cpId, const std::string& cpKey, int gameId) override;
  void login() override;
  bool logout() override;
  void setLogState(bool isOutput) override;
  void openSocial() override;
  void openService() override;
  void switchLanguage() override;
  void switchAccount() override;
  void bindAccount() override;
  void pay(const std::string& productId, int payType) override;
  void checkOrder() override;
  void registerPush(int mode) override;
  void loginFacebook() override;
  void setServer(int vnServerType) override;
};

class RiDirIOSImpl : public AbsRiDir {};

class RiDIR {
 public:
  static constexpr const char* kObjectName = "varnelsdk";
  // The implementation on its hidden object "varnelsdk" (kept across scenes), made on first use.
  static AbsRiDir* getInstance();

  static void setInitCallBack(VnCallBack cb);
  static void setLoginCallBack(VnCallBack cb);
  static void setPayCallBack(VnCallBack cb);
  static void setRegisterPushCallBack(VnCallBack cb);
  static void setSwitchLanguageCallBack(VnCallBack cb);
  static void setModifyUserInfoCallBack(VnCallBack cb);

  static void initSDK(const std::string& cpId, const std::string& cpKey, int gameId);
  static void login();
  static bool logout();
  static void setLogState(bool isOutput);
  static void pay(const std::string& productId, int payType);
  static void checkOrder();
  static void registerPush(int mode);
  static void openSocial();
  static void openService();
  static void switchLanguage();
  static void switchAccount();
  static void bindAccount();
  static void loginFacebook();
  static void setServer(int vnServerType);
  static std::string device_id();
};
