// The launch driver: runs the launch steps one after another as a state machine whose current
// state can be printed, holds what the steps share (version entry, download list, progress) and
// shows the fixed English message boxes of the update path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/object.h"
#include "src/app/update/version_info.h"
#include "src/app/update/web_request.h"
#include "src/core/singleton.h"

namespace app {

// A message box of the launch: a text, a confirm button and, for the download prompt, a cancel
// button. Launch boxes never close on a tap outside and have no corner close button.
struct LaunchDialog {
  std::string text;
  bool hasCancel = false;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;
};

enum class LaunchState {
  Idle,
  CheckChangePackage,
  CheckVersion,
  CheckFileState,
  Download,
  InitResource,
  Finished,
};
std::string_view ToString(LaunchState state);

class GameManager;

// A launch step: the driver hands itself over, then the step's routine runs to its end.
class IFlow {
 public:
  virtual ~IFlow() = default;
  virtual void SetFlowState(GameManager* gm) = 0;
  virtual engine::Routine OnFlow() = 0;
};

// The base of the steps: OnFlow runs DoFlow on the driver's component, then OnComplete.
class AFlower : public IFlow {
 public:
  void SetFlowState(GameManager* gm) override { gm_ = gm; }
  engine::Routine OnFlow() override;
  virtual LaunchState state() const = 0;
  std::function<void()> OnComplete = [] {};

 protected:
  virtual engine::Routine DoFlow() = 0;
  GameManager* gm_ = nullptr;
};

// The driver lives on its own object "(singleton) GameManager", kept across scene loads.
class GameManager : public SingleInstance<GameManager> {
 public:
  void InitResource(std::function<void()> onFinished);
  // Keeps the screen awake, points AppConst's server settings at this driver's version entry
  // and starts HotUpdate.
  void Init();
  static void InstallVersionEntry();
  engine::Routine HotUpdate();
  void CheckVersion(std::function<void(ResourceVersionState)> callback, bool quietCheck);

  void SetProgress(const std::string& stage, float progress);
  void UpdateDownloadProgress(std::int64_t bytes);
  void OnUpdateFailed(WebReconnection& transfer);
  void DownloadTip(const std::string& size, std::function<void()> onConfirm);

  void AddDownLoadUnit(DownLoadFileUnit unit) { downloadList_.push_back(std::move(unit)); }
  void ClearDownLoadData() {
    downloadList_.clear();
    downloadFiles_.clear();
    removeList_.clear();
  }
  std::vector<DownLoadFileUnit>& DownLoadList() { return downloadList_; }
  // Downloaded copies to delete once the new set is in place.
  std::vector<std::string>& RemoveList() { return removeList_; }
  std::int64_t DownloadSize() const { return downloadSize_; }
  void SetDownloadSize(std::int64_t size) { downloadSize_ = size; }
  std::int64_t downloadSuccessLength() const { return downloadSuccessLength_; }
  const std::optional<ServerVersionInfo>& VersionInfo() const { return versionInfo_; }
  void SetVersionInfo(ServerVersionInfo info) { versionInfo_ = std::move(info); }
  bool IsUpdate() const { return versionInfo_ && versionInfo_->IsUpdate(); }

  // Message boxes and the state machine.
  void ShowDialog(LaunchDialog dialog);
  const std::optional<LaunchDialog>& dialog() const { return dialog_; }
  // The player's answer to the box shown; false when none is shown.
  bool ConfirmDialog();
  bool CancelDialog();
  LaunchState state() const { return state_; }
  void SetState(LaunchState state);
  // "CheckFileState (dialog: Update failed!...)"
  std::string StateText() const;
  // Opens an http(s) address in the browser (recorded here); anything else is refused.
  void OpenUrl(const std::string& url);
  const std::string& openedUrl() const { return openedUrl_; }
  // Quits the app (at the next frame when an address was just opened).
  void QuitApp(bool nextFrame = false);
  bool quitRequested() const { return quitRequested_; }

  // A manager template of the initial resource load arrived: an instance of it survives scene
  // loads. A failed load is logged and leaves no manager.
  void LoadAssetFileCallback(bool ok, const engine::assets::AssetPtr& asset, const std::string& name);
  // All loads done: the map bubble-tip manager and the UI animation helper go under the UI root,
  // keeping their local placement.
  void LoadFinishCallback();
  void OnFinished();
  std::string_view TypeName() const override { return "GameManager"; }
  std::string Describe() const override { return "launch: " + StateText(); }

 private:
  std::vector<std::string> downloadFiles_;
  std::function<void()> initFinish_;
  std::int64_t downloadSize_ = 0;
  std::optional<ServerVersionInfo> versionInfo_;
  std::vector<DownLoadFileUnit> downloadList_;
  std::vector<std::string> removeList_;
  std::int64_t downloadSuccessLength_ = 0;
  std::function<void(ResourceVersionState)> checkVersionCallback_;
  LaunchState state_ = LaunchState::Idle;
  std::optional<LaunchDialog> dialog_;
  std::string openedUrl_;
  bool quitRequested_ = false;
};

}  // namespace app
