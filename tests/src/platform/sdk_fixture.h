// A world with the settings the SDK facade reads, the SDK stand-ins scripted per test, and the
// facade's outside effects (store notices, overlay, returns to login) recorded.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "src/config/rizora_ziz.h"
#include "src/platform/sdk/ridir_help.h"
#include "tests/src/config/config_fixture.h"

namespace sdk_test {

inline void WriteSettings(const std::string& root, const std::string& file, const std::string& rows) {
  engine::assets::BundleWriter w;
  w.Add(file, "Id\tValue\nstring\tstring\n" + rows);
  std::string lower = file;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto path = engine::Files::JoinUnder(root, "BundleResources/bundlesettinginfo/gameconfig/" + lower + ".ab");
  ASSERT_TRUE(path);
  ASSERT_TRUE(w.WriteTo(*path));
}

struct Notice {
  std::string product;
  bool ok;
  int code;
  std::string msg;
};

struct InitCall {
  bool isLogin;
  int code;
  std::string msg;
};

class SdkTest : public ::testing::Test {
 protected:
  std::vector<Notice> notices;
  std::vector<InitCall> initCalls;
  int returns = 0, shows = 0, hides = 0;
  std::vector<std::vector<std::string>> logs;

  void SetUp() override { Fresh(); }
  void TearDown() override {
    roots_.reset();
    world_.reset();
  }
  engine::testing::World& world() { return *world_; }

  // A new engine, settings and records: each case of a table starts from nothing.
  void Fresh() {
    roots_.reset();
    world_.reset();
    world_.emplace();  // resets the folders: the roots come after it
    roots_.emplace();
    notices.clear();
    initCalls.clear();
    logs.clear();
    returns = shows = hides = 0;
    WriteSettings(roots_->install(), "Connection.txt", "cp_id\tcp-1\ncp_key\tkey-1\ncp_game_id\t77\ngameId\t1077\n");
    WriteSettings(roots_->install(), "Parameter.txt", "sdkTarget\tVnOverseasServer\nWAYLAID_HOST\thttp://127.0.0.1:9/log\n");
    WriteSettings(roots_->install(), "TypeDefine.txt",
                  "WaylaidFilter\tbm\nWaylaidChannel\tgp\nWaylaidLevel\t3\nWaylaidArea_id\t5\nWaylaidMD5Suffix\tsalt\n");
    // Load the three sets now: AppConst's first use marks unloaded sets as loaded.
    (void)RizoraZiz::ConnectionString("cp_id");
    (void)RizoraZiz::ParameterizeString("sdkTarget");
    (void)RizoraZiz::ConstString("WaylaidFilter");
    auto& h = RIDIRHelp::hooks();
    h.notifyGameContent = [this](const std::string& p, bool ok, int code, const std::string& msg) {
      notices.push_back({p, ok, code, msg});
    };
    h.returnBackToLogin = [this] { ++returns; };
    h.showLoading = [this] { ++shows; };
    h.hideLoading = [this] { ++hides; };
    h.saveLog = [this](const std::string& a, const std::string& t, const std::string& i, const std::string& v) {
      logs.push_back({a, t, i, v});
    };
  }

  void Script(const std::string& behaviour) {
    std::string error;
    ASSERT_TRUE(engine::sdk::Behaviour::LoadText(behaviour, &error)) << error;
  }
  RIDIRHelp& help() { return RIDIRHelp::Instance(); }
  RIDIRHelp::SDKInitCallBack InitRecorder() {
    return [this](bool isLogin, int code, const std::string& msg) { initCalls.push_back({isLogin, code, msg}); };
  }
  // Init and log in with the default local account.
  void LogIn() {
    ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
    world().StepFrames(3);
    ASSERT_TRUE(help().isInited);
    ASSERT_TRUE(help().sdkLoginRet.has_value());
  }

 private:
  std::optional<config_test::TempRoots> roots_;
  std::optional<engine::testing::World> world_;
};

}  // namespace sdk_test
