// The account migration screens: the migration window shows the account's migration code and the
// transfer rewards and copies the code to the clipboard (which is cleared again after a short
// time, so the code does not stay readable by other apps); the code entry of the settings window
// recovers an account by its code with "game.recoverByUniqueCode".
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/ui/window/ui_base_panel.h"

class MigrationPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "MigrationPanel";
  static constexpr const char* kNoCodeText = "My Migration Code";
  static constexpr const char* kTransferRow = "playerTransfer";
  // How long the copied code may stay on the clipboard.
  static constexpr float kClipboardSeconds = 60;

  engine::Ref<engine::Object> rewardItem;
  engine::Ref<engine::Object> content;
  engine::Ref<engine::ui::Label> lbCode;
  engine::Ref<engine::ui::Label> lbExplain;
  engine::Ref<engine::Object> btnCopy;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCopyClick();

  // Puts the code on the clipboard and clears it after `seconds` unless something else was
  // copied meanwhile.
  static void CopyForAWhile(const std::string& code, float seconds);

  std::string_view TypeName() const override { return "MigrationPanel"; }

 private:
  engine::Routine ScreenshotToast();
};

class SettingPanel_Migration : public engine::Component {
 public:
  engine::Ref<engine::Object> codeBtn;
  engine::Ref<engine::ui::Input> codeTxt;
  engine::Ref<engine::ui::Label> lbExplain;

  void Start() override;
  void OnDestroy() override;
  void OnSendClick();
  // The answer's status: the dialog text it shows ("" for none); status 0 returns to login.
  static std::string StatusText(int status);
  static void OnRecoverAnswer(const Json& answer);

  std::string_view TypeName() const override { return "SettingPanel_Migration"; }

 private:
  void SetExplain();
  CallbackDelegate onLanguage_;
};
