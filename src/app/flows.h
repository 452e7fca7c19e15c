// The five launch steps, in launch order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/app/game_manager.h"
#include "src/app/update/file_state.h"

namespace app {

// Step 1: a different package than the one that wrote the update-state record starts the local
// state afresh.
class CheckChangePackage : public AFlower {
 public:
  static bool IsChangePackage();
  static void CheckPackage();
  LaunchState state() const override { return LaunchState::CheckChangePackage; }

 protected:
  engine::Routine DoFlow() override;
};

// Step 2: fetch the version file, pick this channel's entry, compare resource versions.
class CheckVersionFlow : public AFlower {
 public:
  bool quietCheck = false;
  LaunchState state() const override { return LaunchState::CheckVersion; }

 protected:
  engine::Routine DoFlow() override;
};

// Step 3: compare shipped, downloaded and server file lists; fill the download list.
class CheckFileState : public AFlower {
 public:
  LaunchState state() const override { return LaunchState::CheckFileState; }
  const FileStatePlan& plan() const { return plan_; }

 protected:
  engine::Routine DoFlow() override;

 private:
  FileStatePlan plan_;
};

// Step 4: download into the staging folder, verify, then put the new set in place and record the
// new resource version.
class StartDownLoadFlow : public AFlower {
 public:
  LaunchState state() const override { return LaunchState::Download; }
  // Moves the staged files into place, deletes the disused copies and records the version. The
  // update-state file says InUpdate until the last move is done.
  static bool CommitStaged(GameManager& gm, std::string& error);

 protected:
  engine::Routine DoFlow() override;

 private:
  bool isDownloadSuccess_ = false;
};

// Step 5: the game tables, the manager templates and the window templates.
class InitResourceFlow : public AFlower {
 public:
  static const std::vector<std::string>& PrefabArray();
  // How the loads are done. The game's: the table store, the manager templates
  // "Managers/{name}.prefab{suffix}" instantiated to survive scene loads, and the window-template
  // preload of UIManager. Tests without a shipped tree install loaders that finish at once.
  struct Loaders {
    std::function<void(std::function<void()> done)> loadTables;
    std::function<void(const std::string& name, std::function<void(bool ok)> done)> loadManager;
    std::function<int()> windowTemplateCount;
    std::function<void(std::function<void()> oneLoaded)> loadWindows;
  };
  static Loaders& Hooks();
  static Loaders GameLoaders();
  LaunchState state() const override { return LaunchState::InitResource; }

 protected:
  engine::Routine DoFlow() override;

 private:
  void LoadEnd();
  int loadPrefabCount_ = 0;
  int loadPrefabTotalCount_ = 0;
};

// A time stamp for "?v=": the local time as yyyymmddhhmmss.
std::string TimeStamp();

}  // namespace app
