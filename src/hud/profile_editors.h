// The two small editors the settings window opens: the town name ("EditNamePanel"), checked on
// the client, applied at once and undone when the server refuses it, and the head icon
// ("EditHeadIconPanel"), sent when the window is closed and applied only after the server agrees.
// Both announce their change with the settings events.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/input.h"
#include "src/core/request.h"
#include "src/ui/window/ui_base_panel.h"

// The name as "user.updateTownName" carries it: every character but ASCII letters, digits and
// - _ . ! ~ * ' ( ) becomes its UTF-8 bytes as %XX.
std::string EscapeTownName(const std::string& raw);

class UserUpdateTownNameReq : public Request {
 public:
  UserUpdateTownNameReq(int userId, const std::string& rawName);
};

class UserUpdateHeadImgReq : public Request {
 public:
  UserUpdateHeadImgReq(int userId, int iconId);
};

// The client's checks of a new town name, in order: "" when it may be sent, else the text id of
// the dialog ("common_txt_blockWord", "common_txt_inputEmpty", "common_txt_nametoolong").
std::string CheckTownName(const std::string& raw, int playerNameBit);

class EditNamePanel : public UIBasePanel {
 public:
  static constexpr const char* kInputPath = "Bkgnd/TownNameInput";
  static constexpr const char* kOkPath = "Bkgnd/OkBtn";
  static constexpr const char* kClosePath = "Bkgnd/CloseBtn";
  engine::Ref<engine::ui::Input> townNameTxt;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  // Checks, sends, closes and applies; a failed check shows its dialog and changes nothing.
  void OkClick();
  // The server refused the name: the previous one comes back on both profile fields.
  static void Restore(EditNamePanel* stillOpen);
  std::string_view TypeName() const override { return "EditNamePanel"; }
};

class EditHeadIconPanel : public UIBasePanel {
 public:
  static constexpr const char* kGridPath = "Bkgnd/ScrollView/Grid";
  static constexpr const char* kClosePath = "Bkgnd/CloseBtn";
  static constexpr const char* kCellPath = "Views/EditHeadIconCell.prefab";
  bool CloseBtnEnable = true;
  engine::Ref<engine::Object> lastChooseTrans;  // the chosen cell

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  // Cell states: 0 chosen ("Gray" and "Choose" shown), 1 not chosen.
  static void UpdateItemUI(engine::Object& cell, int state);
  void CellClick(engine::Object* cell);
  // The only way to confirm: sends a changed pick, closes an unchanged one.
  void CloseClick();
  std::string_view TypeName() const override { return "EditHeadIconPanel"; }

 private:
  void BuildCells();
};

// Registers the editors' components.
void InstallProfileEditors();
