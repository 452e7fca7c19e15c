/*
 * Runs the two profile editors, which save in opposite ways. A new town name is checked locally,
 * sent, and written to the profile at once; a failed request puts the previous name back. A head
 * icon is only marked in the grid while the player picks, is sent when the window is closed, and
 * reaches the profile once the request succeeds. Both requests outlive a click, so their handlers
 * reach the panel through a reference they test first. Settings events are broadcast after the
 * profile data changes, so listeners read the new values.
 */
#include "src/hud/profile_editors.h"

#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/app/setting_proxy.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/string_x.h"
#include "src/data/user_data_manager.h"
#include "src/social/sensitive_expression.h"
#include "src/ui/ui_components.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using namespace Bellmeadow::Config;

namespace {


void Dialog(const std::string& textId) {
  if (GlobalBubble::I) GlobalBubble::I->ShowDialog(UIText::GetTextByConfigId(textId));
}

// Without a config or a row the limit is 0, and CheckTownName then refuses every name that gets as
// far as its length check.
int PlayerNameBit() {
  if (!ConfigManager::Exists()) return 0;
  const Bm_gameConfig* row = ConfigManager::Instance()->Find<Bm_gameConfig>();
  return row ? row->playerNameBit : 0;
}

// Both places the town name shows: the settings window's and every other window's.
void SetTownName(const std::string& name) {
  UserDataManager& user = UserDataManager::Instance();
  user.personalInfo.nickName = name;
  // The entry holds the name as the server writes it, between one pair of quotes.
  if (user.bellmeadowInfo) user.bellmeadowInfo->info = "\"" + name + "\"";
}

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character becomes several groups: a space gives %20,
// and é (bytes C3 A9) gives %C3%A9. The loop variable is unsigned because a negative char would
// index kHex out of range.
std::string EscapeTownName(const std::string& raw) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kMarks = "-_.!~*'()";
  std::string out;
  for (unsigned char c : raw) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       kMarks.find(char(c)) != std::string_view::npos;
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Takes the name unescaped. Passing an escaped one would encode its percent signs again, turning
// %20 into %2520.
UserUpdateTownNameReq::UserUpdateTownNameReq(int userId, const std::string& rawName)
    : Request("user.updateTownName", Json::array({userId, EscapeTownName(rawName)})) {
  bImmediate = true;
}

UserUpdateHeadImgReq::UserUpdateHeadImgReq(int userId, int iconId)
    : Request("user.updateHeadImg", Json::array({userId, iconId})) {
  bImmediate = true;
}

std::string CheckTownName(const std::string& raw, int playerNameBit) {
  if (SensitiveExpression::Instance().IsSensitive(raw, true) || !ModuleProfileInfoX::IsValidStringForServer(raw))
    return "common_txt_blockWord";
  // Trimming serves only this emptiness test; blanks around a name still count towards its length
  // and are sent with it.
  if (StringX::TrimBlanks(raw).empty()) return "common_txt_inputEmpty";
  // The size is in bytes, not characters: with a limit of 12, five three-byte characters make 15
  // and are refused. The max keeps a negative limit from becoming a huge unsigned number that
  // would let any length through.
  if (raw.size() > static_cast<std::size_t>(std::max(playerNameBit, 0))) return "common_txt_nametoolong";
  return "";
}

void EditNamePanel::InitPanel() {
  UIBasePanel::InitPanel();
  townNameTxt = engine::Ref<engine::ui::Input>(RequireChild<engine::ui::Input>(kInputPath));
  RequireChild(kOkPath);
  RequireChild(kClosePath);
  SetLabelText(&object(), "Bkgnd/Title", UIText::GetTextByConfigId("setting_editname_title"));
  SetLabelText(&object(), std::string(kOkPath) + "/Label", UIText::GetTextByConfigId("common_button_ok"));
  if (auto* input = townNameTxt.get())
    input->onChange.Add([input] {
      // The tutorial's naming step follows the input; blanks count as input.
      Messenger::Broadcast(input->value().empty() ? GuideEvent::EditTownNameIsEmpty : GuideEvent::EditTownNameNotEmpty);
    });
}

void EditNamePanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  OnClick(this, object().Find(kClosePath), [](EditNamePanel*, engine::Object*) {
    UIModule::Instance().CloseWindow("EditNamePanel");
  });
  OnClick(this, object().Find(kOkPath), [](EditNamePanel* w, engine::Object*) { w->OkClick(); });
  if (auto* input = townNameTxt.get()) input->SetValue("", false);
}

// The window closes and the new name shows without waiting for the server. Success therefore needs
// no handling, and only the failure handler does any work.
void EditNamePanel::OkClick() {
  const std::string raw = townNameTxt ? townNameTxt->value() : std::string();
  if (const std::string refusal = CheckTownName(raw, PlayerNameBit()); !refusal.empty()) {
    Dialog(refusal);
    return;
  }
  engine::Ref<EditNamePanel> self(this);
  auto req = MakeRequest<UserUpdateTownNameReq>(AppData::USER_ID, raw);
  req->Do([](const std::any&) {}, [self](int, const std::string&) { Restore(self.get()); });
  UIModule::Instance().CloseWindow("EditNamePanel");
  // Must come before SetTownName, because Restore brings back previous_nickname; saved afterwards,
  // it would hold the new name.
  UserDataManager::Instance().personalInfo.SavePrevious();
  SetTownName(raw);
  Messenger::Broadcast(app::SettingProxy::EDIT_TOWN_NAME);
}

// Static because the panel may be gone when the refusal arrives. The profile is restored in any
// case, and the input only if the panel still exists.
void EditNamePanel::Restore(EditNamePanel* stillOpen) {
  const std::string previous = UserDataManager::Instance().personalInfo.previous_nickname;
  SetTownName(previous);
  Messenger::Broadcast(app::SettingProxy::EDIT_TOWN_NAME);
  if (stillOpen && stillOpen->townNameTxt) stillOpen->townNameTxt->SetValue(previous, false);
}

void EditHeadIconPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild(kGridPath);
  RequireChild(kClosePath);
  SetLabelText(&object(), "Bkgnd/Title", UIText::GetTextByConfigId("setting_editicon_title"));
}

void EditHeadIconPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Clears a lock that an unanswered request may have left behind, so the reopened window can send
  // again.
  CloseBtnEnable = true;
  OnClick(this, object().Find(kClosePath), [](EditHeadIconPanel* w, engine::Object*) { w->CloseClick(); });
  BuildCells();
}

void EditHeadIconPanel::BuildCells() {
  engine::Object* grid = object().Find(kGridPath);
  if (!grid) return;
  // Cleared before anything can fail: if the cell template does not load, the grid stays empty, no
  // pick exists and CloseClick simply closes.
  lastChooseTrans = {};
  auto cell = UIAssets::LoadNow(std::string(kCellPath) + UIAssets::BundleExt());
  if (!cell || !*cell) {
    engine::Log::Error("EditHeadIconPanel: " + (cell ? std::string("empty cell template") : cell.error()));
    return;
  }
  auto rows = ConfigManager::Exists() ? ConfigManager::Instance()->FindTable<Bm_game_player_iconConfig>() : nullptr;
  const int current = UserDataManager::Instance().personalInfo.playerIconId;
  if (rows)
    for (const Bm_game_player_iconConfig& row : *rows) {
      auto made = engine::assets::Instantiate(**cell, grid, UiComponentRegistry(), UIAssets::NestedSource());
      if (!made) {
        engine::Log::Error("EditHeadIconPanel: " + made.error());
        return;
      }
      engine::Object& c = **made;
      // The cell's name is where its icon index is stored; CloseClick parses it back, so renaming
      // cells would break the pick.
      c.SetName(std::to_string(row.index));
      if (engine::Object* icon = c.Find("IconImg"))
        if (auto* sprite = icon->GetComponent<engine::ui::Sprite>()) {
          sprite->SetSpriteName(row.iconID);
          sprite->MakePixelPerfect();
          icon->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        }
      const bool chosen = row.index == current;
      // With a current icon of 3, the row with index 3 gets state 0 and is remembered as the pick;
      // all other rows get 1.
      UpdateItemUI(c, chosen ? 0 : 1);
      if (chosen) lastChooseTrans = engine::Ref<engine::Object>(&c);
      OnClick(this, &c, [](EditHeadIconPanel* w, engine::Object* go) { w->CellClick(go); });
      c.SetActive(true);
    }
  if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
}

// The lock mark is hidden in both states.
void EditHeadIconPanel::UpdateItemUI(engine::Object& cell, int state) {
  for (const char* name : {"Gray", "Choose"})
    if (engine::Object* o = cell.Find(name)) o->SetActive(state == 0);
  if (engine::Object* lock = cell.Find("Lock")) lock->SetActive(false);
}

// Moves the mark only; nothing is sent yet. Clicking the chosen cell again does nothing, so there
// is no way to unpick.
void EditHeadIconPanel::CellClick(engine::Object* cell) {
  if (!cell || (lastChooseTrans && lastChooseTrans.get() == cell)) return;
  UpdateItemUI(*cell, 0);
  if (lastChooseTrans) UpdateItemUI(*lastChooseTrans, 1);
  lastChooseTrans = engine::Ref<engine::Object>(cell);
}

void EditHeadIconPanel::CloseClick() {
  PersonalInfo& info = UserDataManager::Instance().personalInfo;
  // No cell chosen (the profile's icon has no row and nothing was picked): nothing to send.
  if (!lastChooseTrans) {
    UIModule::Instance().CloseWindow("EditHeadIconPanel");
    return;
  }
  int chosen = 0;
  // std::stoi throws when the name is not a number or does not fit an int; the window then closes
  // as if nothing had been picked.
  try {
    chosen = std::stoi(lastChooseTrans->name());
  } catch (...) {
    UIModule::Instance().CloseWindow("EditHeadIconPanel");
    return;
  }
  if (chosen == info.playerIconId) {
    UIModule::Instance().CloseWindow("EditHeadIconPanel");
    return;
  }
  // Tested after the unchanged case, so returning to the current icon still closes the window
  // while a request is pending.
  if (!CloseBtnEnable) return;  // one change at a time
  CloseBtnEnable = false;
  engine::Ref<EditHeadIconPanel> self(this);
  auto req = MakeRequest<UserUpdateHeadImgReq>(AppData::USER_ID, chosen);
  // The index is captured by value, so picking another cell while the request is pending does not
  // alter what gets applied. On failure the window stays open with its pick and the lock released,
  // ready for another try.
  req->Do(
      [self, chosen](const std::any&) {
        if (EditHeadIconPanel* w = self.get()) w->CloseBtnEnable = true;
        UserDataManager::Instance().personalInfo.playerIconId = chosen;
        Messenger::Broadcast(app::SettingProxy::EDIT_HEAD_ICON);
        UIModule::Instance().CloseWindow("EditHeadIconPanel");
      },
      [self](int, const std::string&) {
        if (EditHeadIconPanel* w = self.get()) w->CloseBtnEnable = true;
        Dialog("network_title");
      });
}

void EditHeadIconPanel::onClose() {
  // BuildCells adds to whatever the grid holds, so cells left here would appear twice on the next
  // open. Counting down keeps the remaining indexes valid even if a destroyed child leaves the
  // list at once.
  if (engine::Object* grid = object().Find(kGridPath))
    for (int i = grid->transform().childCount() - 1; i >= 0; --i)
      engine::Destroy(&grid->transform().GetChild(i)->object());
  lastChooseTrans = {};
  UIBasePanel::onClose();
}

void InstallProfileEditors() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for both registrations, so a repeated call does nothing; the two must stay
  // registered together.
  if (r.Find("EditNamePanel")) return;
  r.Register<EditNamePanel>("EditNamePanel").Member("CloseListeners", &EditNamePanel::CloseListeners);
  r.Register<EditHeadIconPanel>("EditHeadIconPanel").Member("CloseListeners", &EditHeadIconPanel::CloseListeners);
}
