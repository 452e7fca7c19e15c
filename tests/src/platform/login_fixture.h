// The login road against a scripted game server on loopback: the real login windows, overlay,
// request pipeline and session owner, the SDK stand-ins scripted per test, and a server whose
// "game.login" and "game.init" answers each test chooses.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/notice.h"
#include "engine/core/temp_dir.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "server/testing/server.h"
#include "src/config/app_const.h"
#include "src/config/app_data.h"
#include "src/config/rizora_ziz.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/platform/game_login_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/platform_server_link_host.h"
#include "src/platform/platform_setup.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace login_testing {

namespace fs = std::filesystem;
using Json = engine::json::Json;

// The game's host with the settings a test needs and the scripted server's address.
class TestHost : public PlatformServerLinkHost {
 public:
  std::string url;
  std::map<std::string, int> ints{{"IsPost", 1}, {"IsZip", 0}, {"Network_waitResponseTime", 5},
                                  {"Network_maxTryTime", 2}, {"GameSyncEnable", 1}};
  std::string RequestUrl() override { return url; }
  int IntSetting(const std::string& key) override {
    auto it = ints.find(key);
    return it == ints.end() ? kMissingInt : it->second;
  }
  bool BoolParameter(const std::string&) override { return false; }
};

// One request as the server received it.
struct Seen {
  int package = 0;
  std::string api;
  Json params;
};

// The session token of the scripted server's player (a real session, so later packages pass).
inline std::string& SessionToken() {
  static std::string token;
  return token;
}

inline Json LoginAnswer(int userId = 77) {
  return Json{{"WEB_HOST", "http://127.0.0.1"}, {"CDN_HOST", "http://127.0.0.1/cdn"}, {"USER_ID", userId},
              {"TOKEN", SessionToken()}, {"LANG", "en"}, {"PHP_VER", "master"},
              {"TIME_OFFSET", 0}, {"IS_COMPRESS", false}, {"IS_INSTALL", true}};
}

inline Json InitAnswer(int userId = 77) {
  return Json{{"profile", {{"userId", userId}, {"level", 3}, {"exp", 40}, {"token", 500}}},
              {"profilePayment", {{"userId", userId}, {"money", 25}}},
              {"profileInfoList", {{"0", {{"userId", userId}, {"infoType", 0}, {"info", ""}}},
                                   {"1", {{"userId", userId}, {"infoType", 1}, {"info", "\"Meadow\""}}}}},
              {"itemList", Json::object()},
              {"timezoneOffset", 0},
              {"townName", "\"Meadow\""}};
}

class LoginTest : public ::testing::Test {
 protected:
  LoginTest() {
    dir_ = tmp_.path();
    engine::Files::SetDataFolder(dir_);
    server_ = std::make_unique<server::testing::Server>();
    host_.url = server_->requestUrl();
    SessionToken() = server_->CreateSession(77);
    Answer("game.login", [](const Json&) { return server::Message::Ok(LoginAnswer()); });
    Answer("game.init", [](const Json&) { return server::Message::Ok(InitAnswer()); });
    for (const char* api : {"statistics.saveLog", "activity.getActivityLibInfo", "game.sync"})
      Answer(api, [](const Json&) { return server::Message::Ok(); });
    server_->game().SetAnswerHook([this](const server::wire::Package* p, server::wire::Answer&) {
      if (!p) return;
      std::lock_guard<std::mutex> lock(mutex_);
      ++packages_;
      for (const auto& r : p->requests) seen_.push_back({packages_, r.api, r.params});
    });
  }

  void SetUp() override {
    world_ = std::make_unique<engine::testing::World>();
    engine::Files::SetDataFolder(dir_);
    // The shipped tree of this build: settings and tables as the game reads them.
    engine::Files::SetInstallFolder(std::string(BM_BINARY_DIR) + "/install");
    // Read the three settings sets now, as the main scene does at start.
    RizoraZiz::ConnectionString("gameId");
    RizoraZiz::ParameterizeString("sdkLogin");
    RizoraZiz::ConstString("IsPost");
    SetUpPlatform();
    ServerLink::SetHost(&host_);
    WindowName::SetSdkLoginSource([] { return sdkLogin_; });
    AppConst::VersionEntry = [this]() -> std::optional<AppConst::ServerEntry> {
      return AppConst::ServerEntry{{host_.url, "1001", "key", "7", "bellmeadow"}, host_.url, "false"};
    };
    GameLoginReq::SetVersionCheck([this](std::function<void()> same) {
      ++versionChecks_;
      if (versionCurrent_) same();
    });
    engine::Object* root = engine::Object::Create("UI Root");
    root->SetTag("GuiRoot");
    root->SetLayer(5);
    root->AddComponent<engine::ui::Root>()->manualHeight = 640;
    root->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", root)->AddComponent<engine::ui::Camera>();
    ASSERT_NE(GlobalBubble::Create(root), nullptr);
  }

  void TearDown() override {
    world_.reset();
    server_->Stop();
    server_->game().SetAnswerHook(nullptr);
    ServerLink::SetHost(nullptr);
    sdkLogin_ = true;
    AppConst::VersionEntry = nullptr;
    AppData::Reset();
  }

  // Scripts the server's answer to one API (called on server threads).
  void Answer(const std::string& api, std::function<server::Message(const Json& params)> fn) {
    auto shared = std::make_shared<std::function<server::Message(const Json&)>>(std::move(fn));
    server_->Handle(api, [shared](server::Context& c) { return (*shared)(c.params()); });
  }

  void Script(const std::string& behaviour) {
    std::string error;
    ASSERT_TRUE(engine::sdk::Behaviour::LoadText(behaviour, &error)) << error;
  }

  void OpenLogin() { LoginFlow::OpenLoginWindow(); }

  bool Run(const std::function<bool()>& pred, int maxFrames = 3000) { return world_->StepUntil(pred, maxFrames); }
  // Frames until the queue is idle with nothing pending.
  bool RunIdle(int maxFrames = 3000) {
    return Run([] {
      auto* q = RequestQueueManager::Instance();
      return !q->current() && q->allRequests().empty();
    }, maxFrames);
  }
  bool Entered() const { return engine::Notices::Count("GameEnterEvent_LoginSuccess") > 0; }

  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::vector<Seen> seenOf(const std::string& api) {
    std::vector<Seen> out;
    for (auto& s : seen())
      if (s.api == api) out.push_back(s);
    return out;
  }
  // The API names of one package, in order.
  std::vector<std::string> package(int index) {
    std::vector<std::string> names;
    for (auto& s : seen())
      if (s.package == index) names.push_back(s.api);
    return names;
  }
  // What the server saw, for failure messages.
  std::string Trace() {
    std::string t;
    for (auto& s : seen()) t += std::to_string(s.package) + ":" + s.api + " " + s.params.dump() + "\n";
    return t + "dialog: " + DialogText();
  }
  bool IsOpen(const std::string& window) { return UIModule::Instance().IsOpen(window); }
  std::string DialogText() {
    auto* d = GlobalBubble::I ? GlobalBubble::I->Dialog.get() : nullptr;
    if (!d || !d->object().activeInHierarchy() || !d->Message) return {};
    return d->Message->text();
  }

  engine::testing::TempDir tmp_{"bm-login"};
  std::string dir_;
  TestHost host_;
  std::unique_ptr<server::testing::Server> server_;
  std::unique_ptr<engine::testing::World> world_;
  std::mutex mutex_;
  int packages_ = 0;
  std::vector<Seen> seen_;
  static inline bool sdkLogin_ = true;  // which login window SLoginPanel names
  int versionChecks_ = 0;
  bool versionCurrent_ = true;
};

}  // namespace login_testing
