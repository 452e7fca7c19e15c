/*
 * Runs the launch as a queue of flow objects in one routine, and can run the version step again on
 * its own during play. The flows share their results through the GameManager, whose version entry
 * also feeds AppConst's server settings. Progress goes to the loading screen, while a message box
 * is held here until ConfirmDialog or CancelDialog runs its action. InitResource starts the queue,
 * and the callback given to it runs after the last flow.
 */
#include "src/app/game_manager.h"

#include "engine/assets/instantiate.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "src/app/flows.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/app/ui_manager.h"
#include "src/app/update/update_state.h"
#include "src/config/app_const.h"

namespace app {
std::string_view ToString(LaunchState state) {
  switch (state) {
    case LaunchState::Idle: return "Idle";
    case LaunchState::CheckChangePackage: return "CheckChangePackage";
    case LaunchState::CheckVersion: return "CheckVersion";
    case LaunchState::CheckFileState: return "CheckFileState";
    case LaunchState::Download: return "Download";
    case LaunchState::InitResource: return "InitResource";
    case LaunchState::Finished: return "Finished";
  }
  // Reached only by a value outside the enumeration, since each enumerator has its case above.
  return "?";
}

engine::Routine AFlower::OnFlow() {
  co_await DoFlow();
  if (OnComplete) OnComplete();
}

void GameManager::InitResource(std::function<void()> onFinished) {
  // Stored before the routine starts, because OnFinished takes it from here at the end of
  // HotUpdate.
  initFinish_ = std::move(onFinished);
  Init();
}

void GameManager::InstallVersionEntry() {
  // The server accessors of AppConst follow the entry of the latest version check.
  AppConst::VersionEntry = []() -> std::optional<AppConst::ServerEntry> {
    // The lambda captures nothing and looks the driver up on each call, so it gives nullopt while
    // there is no driver, no version entry or an entry without versionInfo.
    if (!GameManager::Exists()) return std::nullopt;
    const auto& info = GameManager::Instance()->VersionInfo();
    if (!info || !info->versionInfo()) return std::nullopt;
    // The switch is handed on already read (case and blanks ignored), as "true" or "false".
    return AppConst::ServerEntry{info->ServerConfig(), info->GetServerUrl(),
                                 ReadLogSwitch(info->WaylaidLogEnable()) ? "true" : "false"};
  };
}

void GameManager::Init() {
  InstallVersionEntry();
  engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
  StartRoutine(HotUpdate());
}

engine::Routine GameManager::HotUpdate() {
  // The list lives in the routine's frame and owns the flows, so each one outlasts its own awaits.
  // With updateMode on there are five steps; with it off only CheckChangePackage and
  // InitResourceFlow run.
  std::vector<std::unique_ptr<AFlower>> flows;
  flows.push_back(std::make_unique<CheckChangePackage>());
  if (LaunchSettings::Current().updateMode) {
    flows.push_back(std::make_unique<CheckVersionFlow>());
    flows.push_back(std::make_unique<CheckFileState>());
    flows.push_back(std::make_unique<StartDownLoadFlow>());
  }
  flows.push_back(std::make_unique<InitResourceFlow>());
  for (auto& flow : flows) {
    flow->SetFlowState(this);
    // Published before the step runs, so a listener hears of a state when it begins, not when it
    // is done.
    SetState(flow->state());
    co_await flow->OnFlow();
  }
  // Set before OnFinished, so the launch callback already sees the Finished state.
  SetState(LaunchState::Finished);
  OnFinished();
}

// Holds a single callback: a second call before the answer replaces the first caller's callback.
// Callers that must all be answered queue in GameVersionManager instead.
void GameManager::CheckVersion(std::function<void(ResourceVersionState)> callback, bool quietCheck) {
  checkVersionCallback_ = std::move(callback);
  auto answer = [this](ResourceVersionState state) {
    if (!checkVersionCallback_) return;
    // Moved out and cleared before the call, so a callback that asks for another check does not
    // have its new registration wiped afterwards.
    auto cb = std::move(checkVersionCallback_);
    checkVersionCallback_ = nullptr;
    cb(state);
  };
  if (!LaunchSettings::Current().updateMode) {
    answer(ResourceVersionState::SameVersion);
    return;
  }
  // A static routine taking its values as parameters, which are copied into its frame. A capturing
  // lambda used as the routine would lose its captures once the lambda object is gone.
  struct Recheck {
    static engine::Routine Run(GameManager* gm, bool quiet, std::function<void(ResourceVersionState)> answer) {
      CheckVersionFlow flow;
      flow.quietCheck = quiet;
      flow.SetFlowState(gm);
      co_await flow.OnFlow();
      // A check that ends without any version entry is answered as ChannelError.
      answer(gm->VersionInfo() ? gm->VersionInfo()->GetResourceState() : ResourceVersionState::ChannelError);
    }
  };
  StartRoutine(Recheck::Run(this, quietCheck, answer));
}

void GameManager::SetProgress(const std::string& stage, float progress) {
  // At 1 or more the stage text is dropped, so SetProgress("", 1) is the form used before a
  // message box.
  std::string tip = progress >= 1 ? std::string() : stage;
  auto* ui = UIManager::Instance();
  auto setter = ui->Loading(true, [] { UIManager::Instance()->CloseLoading(true); }, tip);
  auto& screen = LoadingScreen::Current();
  screen.SetVersionText(UpdateStateManager::IsOpen()
                            ? UpdateStateManager::ShowResourceVersion(
                                  versionInfo_ ? versionInfo_->GetResourceVersion() : std::string(),
                                  LaunchSettings::Current().apkVersion, LaunchSettings::Current().bundleVersionCode)
                            : std::string());
  setter(progress);
}

void GameManager::UpdateDownloadProgress(std::int64_t bytes) {
  downloadSuccessLength_ = bytes;
  std::string text = engine::Format(NotiConst::RESOURCE_UPDATE_ID, SizeText(bytes), SizeText(downloadSize_));
  // Worked in double, then narrowed: 512 of 2048 bytes gives 51200 / 2048 = 25, then 0.25, with
  // the text "Loading, please wait...512.00Byte/2.00KB". A total of 0 counts as full, which avoids
  // dividing by zero.
  float fill = downloadSize_ > 0
                   ? static_cast<float>(static_cast<double>(bytes) * 100.0 / static_cast<double>(downloadSize_) / 100.0)
                   : 1.0f;
  SetProgress(text, fill);
}

void GameManager::OnUpdateFailed(WebReconnection& transfer) {
  LaunchDialog d;
  d.text = NotiConst::UPDATE_RES_FAIL_TIP;
  WebReconnection* t = &transfer;  // transfers outlive their failure dialog (held by their step)
  d.onConfirm = [t] { t->Reconnection(); };
  SetProgress("", 1);
  struct Later {
    static engine::Routine Show(GameManager* gm, LaunchDialog dialog) {
      co_await engine::Seconds(1);
      // Set once more after the second's wait, because another progress report may have come in
      // between.
      gm->SetProgress("", 1);
      gm->ShowDialog(std::move(dialog));
    }
  };
  StartRoutine(Later::Show(this, std::move(d)));
}

void GameManager::DownloadTip(const std::string& /*size*/, std::function<void()> onConfirm) {
  LaunchDialog d;
  d.text = NotiConst::REACHABLE_VIA_CARRIER_TIP;
  d.hasCancel = true;
  d.onConfirm = std::move(onConfirm);
  d.onCancel = [this] { QuitApp(); };
  SetProgress("", 1);
  ShowDialog(std::move(d));
}

void GameManager::ShowDialog(LaunchDialog dialog) {
  engine::Log::Info("dialog: " + dialog.text);
  // Only one box is held: a new one replaces an unanswered one, whose actions are then never run.
  // It is stored before the notice goes out, so a listener reading dialog() finds it.
  dialog_ = std::move(dialog);
  engine::Notices::Publish("GlobalBubble.ShowDialog");
}

bool GameManager::ConfirmDialog() {
  if (!dialog_) return false;
  auto d = std::move(*dialog_);
  // Emptied before the action runs, because the action may show a new box; resetting afterwards
  // would throw that one away.
  dialog_.reset();
  if (d.onConfirm) d.onConfirm();
  return true;
}

bool GameManager::CancelDialog() {
  // A box without a cancel button ignores the request and stays open.
  if (!dialog_ || !dialog_->hasCancel) return false;
  auto d = std::move(*dialog_);
  dialog_.reset();
  if (d.onCancel) d.onCancel();
  return true;
}

void GameManager::SetState(LaunchState state) {
  state_ = state;
  engine::Notices::Publish("Launch." + std::string(ToString(state)));
}

std::string GameManager::StateText() const {
  std::string text(ToString(state_));
  if (dialog_) {
    // Works on a copy, so the box keeps its line breaks while the state fits on one line:
    // "failed!\n\nPlease" becomes "failed!  Please" with two blanks.
    std::string shown = dialog_->text;
    for (auto& c : shown)
      if (c == '\n') c = ' ';
    text += " (dialog: " + shown + ")";
  }
  return text;
}

void GameManager::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::Log::Error("refusing to open \"" + url + "\": only http and https addresses are opened");
    return;
  }
  openedUrl_ = url;
  engine::Log::Info("opening " + url);
}

void GameManager::QuitApp(bool nextFrame) {
  // Set at once even when the quit itself waits for the next frame.
  quitRequested_ = true;
  if (nextFrame) engine::App::Current().CallLater(0, [] { engine::App::Current().Quit(); });
  else engine::App::Current().Quit();
}

void GameManager::LoadAssetFileCallback(bool ok, const engine::assets::AssetPtr& asset, const std::string& name) {
  // Null for a failed load and also for an asset that is not a template; both are tolerated with a
  // debug line, while a template that cannot be instantiated is logged as an error.
  auto* t = ok ? dynamic_cast<const engine::assets::TemplateAsset*>(asset.get()) : nullptr;
  if (!t || !t->get()) {
    engine::Log::Debug("manager template " + name + " did not load; the app goes on without it");
    return;
  }
  auto made = engine::assets::Instantiate(*t->get(), nullptr);
  if (!made) {
    engine::Log::Error("manager template " + name + ": " + made.error());
    return;
  }
  engine::KeepAcrossScenes(made.value());
}

void GameManager::LoadFinishCallback() {
  engine::Object* root = engine::FindObjectWithTag("GuiRoot");
  if (!root) return;
  for (const char* name : {"MapBubbleTipUIManager", "UIAnimationHelper"}) {
    // A manager that is not found is skipped, and the root is never made its own parent.
    if (engine::Object* manager = engine::FindObject(name); manager && manager != root)
      manager->transform().SetParent(&root->transform(), false);
  }
}

void GameManager::OnFinished() {
  if (initFinish_) {
    // Moved out first, so the callback runs once per InitResource and may itself start another
    // launch.
    auto f = std::move(initFinish_);
    initFinish_ = nullptr;
    f();
  }
}

}  // namespace app
