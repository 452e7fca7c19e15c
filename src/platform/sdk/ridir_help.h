// RIDIRHelp: the one place through which the game talks to the account and payment SDK and to
// the social-network SDK. It starts the SDK and its login for the login window, keeps the login
// answer (sent with "game.login"), binds, switches and logs out accounts, runs purchases and
// order re-checks, and refreshes the player's Facebook profile and friends. Answers arrive as
// JSON texts through RiDIR's callbacks, on a later frame.
//
// Failure paths beyond the SDK's own codes:
//  - an answer that is not a JSON object of the record's types is a failure with a clear message:
//    init and login report kMalformedAnswerCode to the init callback, binding reports false, and a
//    pay answer is reported to the store as a failed purchase (when one was awaited) and sets the
//    order re-check;
//  - an init error hands the error to the held callback and then lets it go, so the login
//    window's retry starts a fresh initialisation;
//  - a successful pay answer for an order already granted grants nothing again; the granted order
//    ids are kept in the preferences ("SDK.GrantedOrders"), so this holds after a restart too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/core/singleton.h"
#include "src/platform/sdk/sdk_acks.h"

class RIDIRHelp : public SingletonProvider<RIDIRHelp> {
 public:
  using SDKInitCallBack = std::function<void(bool isLogin, int errorCode, const std::string& errorMsg)>;
  using FBFriendListCallBack = std::function<void()>;

  static constexpr const char* AccountTypeKey = "SDK.AccountType";
  static constexpr const char* GrantedOrdersKey = "SDK.GrantedOrders";
  static constexpr std::size_t kGrantedOrdersKept = 200;
  // Reported to the init callback when an init or login answer cannot be read.
  static constexpr int kMalformedAnswerCode = -1;
  static constexpr int kPayCodeSuccess = 0;
  static constexpr int kPayCodeCancelled = 605;   // nothing happens
  static constexpr int kPayCodeNoOpenOrder = 834; // ends the order re-checks
  static inline bool logEnabled = true;

  // What RIDIRHelp asks of rooms it cannot reach itself (the store, the friend store, the busy
  // overlay, the statistics log). Each is optional; unset ones are skipped.
  struct Hooks {
    // RechargeProxy.NotifyGameContent: grants (or reports the failure of) a purchase.
    std::function<void(const std::string& productId, bool isSuccess, int errorCode,
                       const std::string& errorMsg)> notifyGameContent;
    // The purchase wait overlay. Default: UIManager.LoadingMum(true, true) with the loading
    // panel lifted above every other panel and its "CenterAnchor/Foreground" given a collider,
    // and UIManager.CloseMum with both undone.
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    // "statistics.saveLog" without callbacks.
    std::function<void(const std::string& act, const std::string& tid, const std::string& item,
                       const std::string& value)> saveLog;
    // DataManager.ReturnBackToLogin() without code, message or forced dialog. Default: the
    // session owner's, when it exists.
    std::function<void()> returnBackToLogin;
    // The binding hint dialog (text id, confirm action); default: GlobalBubble's dialog.
    std::function<void(const std::string& textId, std::function<void()> onConfirm)> showBindingHint;
    // A toast (GlobalBubble.ShowMessage); default: GlobalBubble's.
    std::function<void(const std::string& text)> showMessage;
    // The social-network purchase and attribution events of a successful purchase
    // (VNEventsLogger.LogPurchase); default: VNEventsLogger.
    std::function<void(const std::string& currency, const std::string& costNum,
                       const std::string& productId)> logPurchase;
    // "friend.getFBFriendsInfo" with the collected Facebook ids; the answer (user id text ->
    // social record as JSON) or a failure message comes back through the callbacks. Default:
    // the request itself. The own record and friend data are then handed to the friend store.
    std::function<void(const std::vector<std::string>& fbIds,
                       std::function<void(const engine::json::Json& answer)> onSuccess,
                       std::function<void(const std::string& msg)> onFail)> getFBFriendsInfo;
    std::function<void(const engine::json::Json* selfInfo)> setFBSelfInfo;  // null clears it
    std::function<void(const std::vector<std::string>& userIds)> updateFBFriendsUserIds;
    std::function<void(const engine::json::Json& friendData)> updateFBFriendData;
  };
  static Hooks& hooks();

  // State (read by the login window and tests).
  std::optional<SDKLoginAck> sdkLoginRet;
  SDKInitCallBack initCallBack;
  bool isInited = false;
  bool isLogin = false;
  bool isGooglePlay = true;
  std::string payProductId;
  std::map<std::string, PayData> PayDataDict;
  bool needCheckOrder = false;
  std::function<void(bool)> OnAccountBinding;
  FBFriendListCallBack fbFriendListCB;
  std::map<std::string, FBFriendData> fbFriendList;
  // The own record of the last friend refresh (FriendProxy.FBSelfInfo as JSON), null when none.
  engine::json::Json fbSelfInfo;

  bool Init_SDK(bool isGooglePlay, SDKInitCallBack initCB);
  bool IsInit() const { return isInited; }
  bool CheckSDK() const { return isInited; }
  static int AccountType();
  static void SetAccountType(int type);  // saves the preferences at once
  bool IsBinding(SDKAccountType type) const;
  bool IsAccountBinding() const;
  bool isFbLogin() const;
  bool IsPaying() const { return !payProductId.empty(); }

  void Account_Binding();
  void Account_Switch();
  void Account_Logout();
  void Account_FacebookLogin();
  bool Pay_Buy(const std::string& productId);
  void CheckOrder();
  void FB_UpdateFriendList(FBFriendListCallBack checkCB);
  void ClearFBFriendList();
  void FB_InviteFriends();

  // Reads an answer into a record; false with the reason when the text is not a JSON object of
  // the record's types.
  template <class T>
  static bool GetSdkAck(const std::string& json, T& out, std::string* error = nullptr);
  static bool IsNormalSdkAckSucess(const std::string& json);

  // Answer handlers, registered with the bridge by every Init_SDK.
  void InitSdkHandler(const std::string& json);
  void LoginHandler(const std::string& json);
  void PayHandler(const std::string& json);
  void AccountBindHandler(const std::string& json);

  static void ShowLoading();
  static void HideLoading();
  // The vendor order ids granted on this device (kept across restarts).
  static bool OrderGrantedBefore(const std::string& orderId);
  static void RememberGrantedOrder(const std::string& orderId);

 private:
  friend class SingletonProvider<RIDIRHelp>;
  RIDIRHelp() = default;
  void RegisterAllHandler();
  void InitSDK();
  void SwitchAccount();
  void OnSwitchAccount(int operationType);
  void ReportInit(int code, const std::string& msg);
  void ReturnToLogin();
  void OnFBProfile(const std::string& raw);
  void OnFBFriends(const std::string& raw);
  void OnFBFriendsInfo(const engine::json::Json& answer);
};

// GetSdkAck: defined in ridir_help.cpp for the answer records.
extern template bool RIDIRHelp::GetSdkAck<SDKInitAck>(const std::string&, SDKInitAck&, std::string*);
extern template bool RIDIRHelp::GetSdkAck<SDKLoginAck>(const std::string&, SDKLoginAck&, std::string*);
extern template bool RIDIRHelp::GetSdkAck<SDKAccountBindAck>(const std::string&, SDKAccountBindAck&, std::string*);
extern template bool RIDIRHelp::GetSdkAck<SDKPayAck>(const std::string&, SDKPayAck&, std::string*);
