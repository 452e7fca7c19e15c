// A launch against the reference content server on loopback: a shipped tree, a content root
// with published versions, a download folder, and a fresh engine per simulated process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"
#include "server/api/catalogue.h"
#include "server/content/embedded.h"
#include "server/content/publish.h"
#include "src/app/flows.h"
#include "src/app/instant_loaders.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/app/update/update_state.h"
#include "src/config/file_manager.h"

namespace app::testing {

namespace fs = std::filesystem;

class LaunchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = std::make_unique<engine::testing::TempDir>("bm-launch");
    dir_ = tmp_->path();
    shipped_ = dir_ + "/shipped";
    root_ = dir_ + "/cdn";
    data_ = dir_ + "/data/luaframework";
    fs::create_directories(root_);
    server_ = std::make_unique<server::content::Embedded>(dir_ + "/game.db", root_, server::DefaultContentFolder());
    // The shipped tree and its published twin 2.0.0.
    tree_ = {{"BundleResources/ui/main.bundle", "main-ui v1"},
             {"BundleResources/ui/shop.bundle", std::string(70000, 's')},
             {"BundleResources/config.bundle", "tables v1"},
             {"BundleLua/lua.bundle", "scripts v1"}};
    WriteTree(shipped_, tree_);
    std::string error;
    std::string list = server::content::FileListOf(shipped_, &error);
    ASSERT_TRUE(engine::Files::WriteAtomic(shipped_ + "/version.txt", list));
    Publish(tree_, "2.0.0");
    NewProcess();
  }

  void TearDown() override {
    world_.reset();
    engine::Files::SetDataFolder("");
    engine::Files::SetInstallFolder("");
    server_.reset();
    tmp_.reset();
  }

  static void WriteTree(const std::string& at, const std::map<std::string, std::string>& files) {
    fs::remove_all(at);
    for (const auto& [name, bytes] : files) ASSERT_TRUE(engine::Files::WriteAtomic(at + "/" + name, bytes));
  }

  void Publish(const std::map<std::string, std::string>& files, const std::string& version) {
    std::string tree = dir_ + "/build-" + version;
    WriteTree(tree, files);
    server::content::PublishOptions o;
    o.version = version;
    o.servers = {server_->requestUrl()};
    o.packageUpdateUrl = "https://store.example/bellmeadow";
    std::string error;
    ASSERT_TRUE(server::content::Publish(tree, root_, o, &error)) << error;
  }

  // A new process: a fresh engine and freshly read update state.
  void NewProcess() {
    world_.reset();
    world_ = std::make_unique<engine::testing::World>();
    UpdateStateManager::Forget();
    auto& s = LaunchSettings::Current();
    s.webUrl = server_->contentUrl();
    s.channel = "Android";
    // As the program does: the launch downloads where the loaders look for downloaded copies.
    engine::Files::SetDataFolder(dir_ + "/data");
    engine::Files::SetInstallFolder(shipped_);
    s.downloadFolder = Kavel::Util::DownloadFolder();
    ASSERT_EQ(s.downloadFolder, data_);
    s.shippedFolder = shipped_;
    // The shipped tree here holds no tables or templates: the last step completes at once.
    InitResourceFlow::Hooks() = app::testing::InstantLoaders();
    finished_ = false;
  }

  void StartLaunch() {
    gm()->InitResource([this] { finished_ = true; });
  }

  // Frames until the launch finished or a dialog is shown (real time bounded).
  bool RunUntil(const std::function<bool()>& pred, double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      world_->StepFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pred();
  }
  bool RunToEndOrDialog() {
    return RunUntil([this] { return finished_ || gm()->dialog().has_value(); });
  }

  GameManager* gm() { return GameManager::Instance(); }
  std::string Downloaded(const std::string& name) {
    return engine::Files::ReadFile(data_ + "/" + name).value_or("<missing>");
  }
  int Served(const std::string& version, const std::string& name) {
    return server_->content().Served("Android/" + version + "/" + name);
  }

  std::unique_ptr<engine::testing::TempDir> tmp_;
  std::string dir_, shipped_, root_, data_;
  std::map<std::string, std::string> tree_;
  std::unique_ptr<server::content::Embedded> server_;
  std::unique_ptr<engine::testing::World> world_;
  bool finished_ = false;
};

}  // namespace app::testing
