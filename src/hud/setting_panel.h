// The settings window ("SettingPanel"): the player's profile (head icon, town name, friend code,
// likes, the visitors' gift), the sound, music and build-timer switches, the language picker,
// a gift-code field, and the buttons to the editors, credits, contact, binding and account
// switch. Four tabs; the fourth is the account-transfer page, shown only while it applies.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/config/rows/Bm_game_languageConfig.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/ui/window/ui_base_panel.h"

class GameReceiveGiftCodeReq : public Request {
 public:
  GameReceiveGiftCodeReq(int userId, const std::string& code);
};

class UserUpdateLanguageReq : public Request {
 public:
  UserUpdateLanguageReq(int userId, int languageIndex);
};

class LikeGetInfoReq : public Request {
 public:
  explicit LikeGetInfoReq(int userId);
};

// The gift-code answer's status texts; none for a status outside 1 to 7.
const char* GiftCodeStatusText(int status);
// The client's check of a gift code: "" when it may be sent, else the dialog's text id.
std::string CheckGiftCode(const std::string& trimmed);

class SettingPanel : public UIBasePanel {
 public:
  std::map<int, std::string> tipsDict;
  bool isMusic = true, isSound = true, isBuildTimes = true;
  bool isClicked = false;
  std::vector<Bellmeadow::Config::Bm_game_languageConfig> languageConfigs;
  int index = 0, minSize = 0, maxSize = 0;
  engine::Ref<engine::Object> currentTab;

  SettingPanel();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;

  void UpdateUI();
  // The binding button: hands the platform a one-shot result callback, then starts the binding.
  void StartBinding();
  // The window's fixed texts in the current language.
  void ApplyTexts();
  void SetLanguageBtnState();
  // Right arrow +1, left arrow -1.
  void StepLanguage(int delta);
  void ToggleSound();
  void ToggleMusic();
  void ToggleBuildTimes();
  void ActivateGiftCode();
  void SelectTab(engine::Object* tab);
  // A like-information answer.
  void OnLikeInfo(const Json& answer);
  std::string_view TypeName() const override { return "SettingPanel"; }

 private:
  void ShowSwitch(const char* path, bool on);
  void Listen(bool on);
  std::vector<std::pair<std::string, CallbackDelegate>> listeners_;
};

// The account-transfer tab applies while the payload's profile entry "116" is missing, empty or 0.
bool IsShowMigrationPanel();

void InstallSettingPanel();
