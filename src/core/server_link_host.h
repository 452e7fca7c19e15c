// What the request pipeline needs of the rooms above it: the overlay (wait indicator, message box,
// reconnect panel), the session owner, the session values of the login answer, the settings, the
// error-code table and its texts, button greying and the network recorder.
//
// The core room cannot link those rooms, so they install one host at start-up
// (ServerLink::SetHost). Until then the default host answers as an empty install would: no
// session, every integer setting missing, no table rows, texts shown as their ids.
#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Object;
}

// One row of the error-code table ("Bellmeadow.Config.Bm_errorcodeConfig").
struct ErrorCodeRow {
  int indexId = 0;
  int errorcodeId = 0;
  int typeId = 0;  // 1: silent; 2: a message box; other: back to login with the text
  std::string desId;
};

// The own town's profile values the state check sends and compares.
struct AccountValues {
  bool hasProfile = false;  // Vo.ModuleProfile loaded
  bool hasPayment = false;  // Vo.ModulePayment loaded
  int level = 0;
  int exp = 0;
  int token = 0;  // coins
  int money = 0;  // diamonds
};

class ServerLinkHost {
 public:
  static constexpr int kMissingInt = INT_MIN;  // how the typed settings read a missing integer

  virtual ~ServerLinkHost() = default;

  // GlobalBubble: wait indicator, message box, reconnect panel.
  virtual bool IsLoading() { return loading_; }
  virtual void Wait() { loading_ = true; }
  virtual void Continue() { loading_ = false; }
  // A message box with one confirm button; onClose runs when it is confirmed or closed.
  virtual void ShowDialog(const std::string& text, std::function<void()> onClose) { (void)text, (void)onClose; }
  virtual void ShowReconnect() {}

  // DataManager: the session owner.
  virtual bool Available() { return false; }
  virtual bool IsGameLoggedIn() { return false; }
  virtual void ReturnBackToLogin(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog) {
    (void)errorCode, (void)overrideMsg, (void)forcePopDialog;
  }
  virtual void AccountOnOtherDevicesAndShowNewGameDialog() {}
  virtual void ClearAllThingsForLogin() {}
  // Opens "ReportBugPanel" in cover mode with the mask, closing on a map click.
  virtual void OpenReportBugPanel() {}
  // Closes "COCUI" and shows the not-in-a-guild status notice.
  virtual void BeRemovedFromGuild() {}
  virtual AccountValues Account() { return {}; }

  // The game-server address the queue is created with: the server address of the loaded
  // version file, else the Connection setting "WEB_HOST". A post uses its scheme, host, port,
  // path and "dev"; a query fills its {0}.
  virtual std::string RequestUrl() { return {}; }

  // AppData: the values of the login answer.
  virtual std::string Token() { return {}; }
  virtual std::string VnId() { return {}; }
  virtual std::string ServerBranch() { return {}; }  // PHP_VER
  virtual long long UserId() { return 0; }
  virtual bool PhonomaniaMode() { return false; }

  // Settings (Connection, Parameter, TypeDefine) through their typed accessors.
  virtual int IntSetting(const std::string& key) { (void)key; return kMissingInt; }
  virtual bool BoolParameter(const std::string& key) { (void)key; return false; }

  // Tables and texts.
  virtual std::optional<ErrorCodeRow> FindErrorCode(int code) { (void)code; return std::nullopt; }
  virtual std::string Text(const std::string& textId) { return textId; }

  // GameObjectExtends.SetGray / SetNormal.
  virtual void SetGray(engine::Object& button) { (void)button; }
  virtual void SetNormal(engine::Object& button) { (void)button; }

  // NetworkBehaviourRecorder.Record: every GET address before it is sent (never with the token).
  virtual void RecordGetUrl(const std::string& url) { (void)url; }

  // VNEventsLogger.Get_Device_ID.
  virtual std::string DeviceId() { return "null"; }

 private:
  bool loading_ = false;
};

class ServerLink {
 public:
  // The installed host, or the default one. Not owned; null restores the default.
  static ServerLinkHost& host();
  static void SetHost(ServerLinkHost* host);
};
