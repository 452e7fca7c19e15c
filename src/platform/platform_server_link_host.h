// The request pipeline's host in the running game: the overlay calls go to GlobalBubble, the
// session to DataManager, the login values to AppData, settings and the error-code table to the
// configuration room. The program installs one at start-up (Install).
#pragma once

#include "src/core/server_link_host.h"

class PlatformServerLinkHost : public ServerLinkHost {
 public:
  // Installs the process's host (ServerLink::SetHost) and the login window's name source.
  static void Install();

  bool IsLoading() override;
  void Wait() override;
  void Continue() override;
  void ShowDialog(const std::string& text, std::function<void()> onClose) override;
  void ShowReconnect() override;

  bool Available() override;
  bool IsGameLoggedIn() override;
  void ReturnBackToLogin(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog) override;
  void AccountOnOtherDevicesAndShowNewGameDialog() override;
  void ClearAllThingsForLogin() override;
  void OpenReportBugPanel() override;
  void BeRemovedFromGuild() override;
  AccountValues Account() override;

  std::string RequestUrl() override;
  std::string Token() override;
  std::string VnId() override;
  std::string ServerBranch() override;
  long long UserId() override;
  bool PhonomaniaMode() override;

  int IntSetting(const std::string& key) override;
  bool BoolParameter(const std::string& key) override;
  std::optional<ErrorCodeRow> FindErrorCode(int code) override;
  std::string Text(const std::string& textId) override;

  void SetGray(engine::Object& button) override;
  void SetNormal(engine::Object& button) override;

  void RecordGetUrl(const std::string& url) override;
  std::string DeviceId() override;
};
