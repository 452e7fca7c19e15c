/*
 * Fills the migration window, copies its code, and sends a typed code from the settings window to
 * the server. Both screens take the deadline text from the Bm_game_transferConfig table through
 * TransferRow, whose result may be null. In the window, InitPanel sets the code label and
 * OnCopyClick later reads that same label. In the settings part, a click runs OnSendClick, the
 * answer goes to OnRecoverAnswer, and StatusText picks the dialog. Messages go through
 * GlobalBubble and are dropped while it does not exist.
 */
#include "src/platform/migration_panel.h"

#include <memory>

#include "engine/core/app.h"
#include "engine/core/format.h"
#include "engine/net/url.h"
#include "engine/sdk/platform_services.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_transferConfig.h"
#include "src/core/api_name_const.h"
#include "src/core/game_events.h"
#include "src/core/request.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/platform/login_flow.h"
#include "src/platform/reward_cells.h"
#include "src/ui/widgets/global_bubble.h"

namespace {
using Bellmeadow::Config::Bm_game_transferConfig;
using Bellmeadow::Config::ConfigManager;

// Looks up the row whose indexId is kTransferRow when `named` is true, otherwise calls Find
// without a filter. Null means no config manager or no row, so callers must test it.
const Bm_game_transferConfig* TransferRow(bool named) {
  if (!ConfigManager::Exists()) return nullptr;
  if (!named) return ConfigManager::Instance()->Find<Bm_game_transferConfig>();
  return ConfigManager::Instance()->Find<Bm_game_transferConfig>(
      [](const Bm_game_transferConfig& r) { return r.indexId == MigrationPanel::kTransferRow; });
}

void Toast(const std::string& textId) {
  if (GlobalBubble::I) GlobalBubble::I->ShowMessage(LoginFlow::Text(textId));
}

void OneTextDialog(const std::string& textId) {
  if (GlobalBubble::I) GlobalBubble::I->ShowDialog(LoginFlow::Text(textId));
}

// Cuts blanks at both ends: "  AB12\n" gives b = 2 and e = 5, so 5 - 2 + 1 = 4 characters, "AB12".
// A text of blanks alone has no first character to find and returns empty, which OnSendClick
// treats as no input.
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

void MigrationPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RewardCells::DetachTemplate(rewardItem.get(), content.get());
  if (auto* code = lbCode.get()) {
    const GameInitAck* shown = DataManager::Exists() ? DataManager::Instance()->current() : nullptr;
    // An absent answer and an empty code both end in the fixed text, so the label is never left
    // blank.
    code->SetRawText(shown && !shown->uniqueCode.empty() ? shown->uniqueCode : kNoCodeText);
  }
  // The click handler goes through this Ref and tests get() before the call, so a null there turns
  // the click into nothing.
  engine::Ref<MigrationPanel> self(this);
  if (auto* btn = btnCopy.get())
    engine::ui::EventListener::Get(btn)->onClick.Add([self](engine::Object*) {
      if (MigrationPanel* p = self.get()) p->OnCopyClick();
    });
}

void MigrationPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Without the named row the label keeps the text it had; the settings part instead formats with
  // an empty deadline.
  if (const auto* row = TransferRow(true); row && lbExplain)
    lbExplain->SetText(engine::Format(LoginFlow::Text("migration_explain"), row->dataDeadline));
  // The rewards come from the unfiltered lookup, not from the named row above. With no row the
  // list stays empty, and Fill still runs with it.
  std::vector<EntityData> rewards;
  if (const auto* row = TransferRow(false))
    for (const auto& reward : row->rewards) rewards.emplace_back(reward.entityId, reward.count);
  RewardCells::Fill(content.get(), rewardItem.get(), rewards, [](const EntityData& e) { return std::to_string(e.count()); });
}

void MigrationPanel::CopyForAWhile(const std::string& code, float seconds) {
  engine::sdk::Clipboard::SetText(code);
  // The callback owns a copy of the code and refers to no panel, so it does not depend on the
  // window still being open when the time is up.
  engine::App::Current().CallLater(seconds, [code] {
    if (engine::sdk::Clipboard::GetText() == code) engine::sdk::Clipboard::SetText("");
  });
}

void MigrationPanel::OnCopyClick() {
  if (!lbCode) return;
  CopyForAWhile(lbCode->text(), kClipboardSeconds);
  Toast("common_hint_copysuccess");
  StartRoutine(ScreenshotToast());
}

engine::Routine MigrationPanel::ScreenshotToast() {
  // The screen capture is not kept anywhere; only the toast tells the player to take one.
  co_await engine::EndOfFrame();
  // The pause puts this toast after the copy hint, which OnCopyClick shows before it starts the
  // routine.
  co_await engine::Seconds(0.5f);
  Toast("common_screenshot_success");
}

void SettingPanel_Migration::Start() {
  engine::Ref<SettingPanel_Migration> self(this);
  if (auto* btn = codeBtn.get())
    engine::ui::EventListener::Get(btn)->onClick.Add([self](engine::Object*) {
      if (SettingPanel_Migration* p = self.get()) p->OnSendClick();
    });
  // Kept in a member because OnDestroy must hand the same delegate to RemoveListener.
  onLanguage_ = CallbackDelegate([self](const std::string&, const Values&) {
    if (SettingPanel_Migration* p = self.get()) p->SetExplain();
  });
  Messenger::AddListener(GlobalEvent::ChangeLanguage, onLanguage_);
  // The listener reacts only to a change of language, so the first text has to be set here.
  SetExplain();
}

void SettingPanel_Migration::OnDestroy() {
  // The delegate is still empty if Start never ran, and then there is nothing to remove.
  if (onLanguage_) Messenger::RemoveListener(GlobalEvent::ChangeLanguage, onLanguage_);
}

void SettingPanel_Migration::SetExplain() {
  if (!lbExplain) return;
  const auto* row = TransferRow(false);
  lbExplain->SetText(engine::Format(LoginFlow::Text("setting_migration_explain"), row ? row->dataDeadline : std::string()));
}

void SettingPanel_Migration::OnSendClick() {
  // A missing input field counts as empty input and leads to the same dialog.
  std::string code = Trim(codeTxt ? codeTxt->value() : std::string());
  if (code.empty()) {
    OneTextDialog("common_txt_inputEmpty");
    return;
  }
  auto r = MakeRequest<Request>(APINameConst::GameRecoverByUniqueCode,
                                Json::array({AppData::USER_ID, engine::net::EscapeDataString(code)}));
  r->SetImmediate(true);
  // An answer that does not hold Json is ignored. The handler calls a static method, so it needs
  // no live panel.
  r->Do([](const std::any& ack) {
    if (const auto* j = std::any_cast<Json>(&ack)) OnRecoverAnswer(*j);
  }, nullptr);
}

// Returns a text id, not the text itself. A status outside 0 to 5, such as 9, gives an empty id,
// and OnRecoverAnswer then shows nothing.
std::string SettingPanel_Migration::StatusText(int status) {
  switch (status) {
    case 0: return "migration_success";
    case 1: return "migration_used_code";
    case 2: return "migration_error_code";
    case 3: return "migration_error_userid";
    case 4: return "migration_used_user";
    case 5: return "unlock_Level";
    default: return {};
  }
}

void SettingPanel_Migration::OnRecoverAnswer(const Json& answer) {
  if (!answer.is_object()) return;
  auto it = answer.find("status");
  // The status must be a JSON integer: {"status": 0} passes, while {"status": "0"} is dropped
  // without a dialog.
  if (it == answer.end() || !it->is_number_integer()) return;
  int status = it->get<int>();
  std::string id = StatusText(status);
  if (id.empty() || !GlobalBubble::I) return;
  if (status == 0) {
    DialogParam p;
    p.msg = LoginFlow::Text(id);
    // The corner button and the tap beside the dialog are switched off so that the player goes on
    // through confirm, which is what triggers the return to login.
    p.hasTopRightCloseBtn = false;
    p.canCloseWhenClickBlankArea = false;
    p.onConfirm = [] { DataManager::Instance()->ReturnBackToLogin(); };
    GlobalBubble::I->ShowDialog(p);
  } else if (status == 5) {
    // This text takes the level as a format argument, so it cannot go through OneTextDialog, which
    // shows a text unformatted.
    constexpr int kUnlockMigrationLevel = 20;  // ActivityProxy.UnlockMigrationLevel
    GlobalBubble::I->ShowDialog(engine::Format(LoginFlow::Text(id), kUnlockMigrationLevel));
  } else {
    OneTextDialog(id);
  }
}
