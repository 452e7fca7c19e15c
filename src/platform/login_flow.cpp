/*
 * Provides the login steps that need no particular window: resets, preload, error texts, the
 * failure dialog and the wait before an automatic login. The hooks and the failure count are
 * process-wide; GameInitReq raises or clears the count, and LoginPanel reads the resulting delay.
 * The engine's reset hook puts both back to their start values.
 */
#include "src/platform/login_flow.h"

#include <algorithm>
#include <memory>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/network_const.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_link_host.h"
#include "src/platform/report_bug_panel.h"
#include "src/platform/sdk/morrow_notification.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
LoginFlow::Hooks& HookSlot() {
  static LoginFlow::Hooks h;
  return h;
}
int& FailedEntries() {
  static int count = 0;
  return count;
}
const bool kHooked = [] {
  engine::AddResetHook([] {
    HookSlot() = LoginFlow::Hooks{};
    FailedEntries() = 0;
  });
  return true;
}();

// Runs one step and reports whether it has called back; a step without a hook is done at once.
std::shared_ptr<bool> Start(const std::function<void(LoginFlow::Done)>& step) {
  // The flag is shared with the callback, so a step that calls back after the waiting routine has
  // ended still writes to valid memory.
  auto done = std::make_shared<bool>(false);
  if (!step) {
    *done = true;
    return done;
  }
  step([done] { *done = true; });
  return done;
}
}  // namespace

LoginFlow::Hooks& LoginFlow::hooks() { return HookSlot(); }

std::string LoginFlow::Text(const std::string& id) {
  using Bellmeadow::Config::ConfigManager;
  // Before the tables exist the id itself is returned, so early dialogs still show something.
  return ConfigManager::Exists() ? Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(id) : id;
}

std::string LoginFlow::ErrorWithCode(int code, const std::string& msg) {
  std::string text = msg;
  if (auto row = ServerLink::host().FindErrorCode(code)) {
    text = Text(row->desId);
    // `text` is assigned only when formatting succeeds, so a broken table text is shown
    // unformatted.
    try {
      text = engine::Format(text, code);
    } catch (const engine::FormatError&) {
    }
  }
  std::string line;
  try {
    line = engine::Format(Text("Network_Failed_with_ErrorCode"), code);
  } catch (const engine::FormatError&) {
    line = "Error code: " + std::to_string(code);  // a broken table text must not hide the code
  }
  return text.empty() ? line : text + "\n\n" + line;
}

void LoginFlow::NoteEntryFailed() { ++FailedEntries(); }
void LoginFlow::NoteEntered() { FailedEntries() = 0; }

float LoginFlow::AutoLoginDelay() {
  int n = FailedEntries();
  if (n <= 0) return 0;
  // After 1 failure the wait is 2 s, after 5 it is 32 s; 6 would give 64 and is capped at 60.
  // Testing n first also keeps the shift from overflowing after a long run of failures.
  return n >= 6 ? kMaxAutoLoginDelay : std::min(kMaxAutoLoginDelay, static_cast<float>(1 << n));
}

void LoginFlow::ResetOnOpen() {
  RequestQueueManager::StaticPkgIndex = 0;
  if (auto& c = hooks().clearShoppers) c();
  if (auto& c = hooks().clearEnvironment) c();
  Messenger::Broadcast(MailEvent::CancelBubble);
  Messenger::Broadcast(GameEnterEvent::Reset);
}

engine::Routine LoginFlow::PreLoad(Done sendInit) {
  using Bellmeadow::Config::ConfigManager;
  // 1. tables and language texts
  std::shared_ptr<bool> done = Start([](Done d) {
    ConfigManager::Instance()->StartLoad([d](const Bellmeadow::Config::ConfigLoadResult& r) {
      // A failed load is logged and still counts as done; otherwise the routine would wait here
      // for good.
      if (!r.ok) engine::Log::Error("login: the tables did not load: " + r.error);
      d();
    });
  });
  // Captures the variable `done`, not the flag it points to, so each later assignment makes this
  // lambda watch the new step. A copied pointer would keep showing the first step's true and skip
  // the other waits.
  auto isDone = [&done] { return *done; };
  co_await engine::Until(isDone);
  // 2. map background
  done = Start(hooks().generateMap);
  co_await engine::Until(isDone);
  // 3. shopper templates
  done = Start(hooks().loadShoppers);
  co_await engine::Until(isDone);
  // 4. push SDK and the daily notification
  MorrowNotification::Instance()->Init();
  // 5. "game.init"
  sendInit();
}

void LoginFlow::ShowLoginFailure(int code, const std::string& msg, Done onRelogin) {
  // Without a bubble there is no dialog, and onRelogin is not run either.
  if (!GlobalBubble::I) return;
  DialogParam p;
  p.msg = code == NetworkConst::EMPTY_ERROR_CODE ? Text("Network_Timeout_Relogin_Tip") : msg;
  p.onConfirm = onRelogin;
  p.onClose = onRelogin;
  p.hasCancelBtn = true;
  p.replaceCancelTxtKey = "train_help";
  p.onCancel = [] { ReportBugPanel::OpenForHelp(); };
  GlobalBubble::I->ShowDialog(p);
}

void LoginFlow::OpenLoginWindow() {
  UIModule::Instance().GetWindow(WindowName::SLoginPanel()).SetPanelMode(PanelMode::PopUp, false, true).Open();
}
