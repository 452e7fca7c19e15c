// The main scene's component and the module host. GameMain marks the first run, reads the
// settings and hands control to the launch driver; when the launch has finished it fixes the
// frame rate, reads the settings again (downloaded copies now count), adds the Lua host and the
// module host, which initialises its modules one after another and, one frame after the last,
// registers the feature handlers and opens the login window.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "src/app/module_host.h"
#include "src/app/render_quality.h"

namespace app {

// The SDK starts after the launch, installed by the platform room. Each replaces the default:
// without a crash-reporter start nothing is configured (funnel step 5 needs one); without the
// social-network or attribution start their funnel steps 6 and 7 are posted directly.
struct SdkStartHooks {
  std::function<void()> startCrashReporter;
  std::function<void()> activateSocial;      // also on every return from the background
  std::function<void()> startAttribution;
  static SdkStartHooks& Current();
};

class GameMain : public engine::Component {
 public:
  static constexpr int GameFrameRate = 30;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  // While the back key is held on a Meizu S6, the app's task goes to the back instead.
  void LateUpdate() override;
  std::string_view TypeName() const override { return "GameMain"; }

  // Reads the Connection, Parameter and TypeDefine settings again, in that order. A set that
  // fails to read is logged and keeps what it held.
  static void ReloadSettings();

 private:
  void OnLaunchFinished();
};

// The game's entry: nothing to do before the game modules; once they are ready, one frame later,
// it registers the feature handlers, opens the login window and shows the loading screen's
// background behind it. Publishes "LoginPanel.Opened" when the login window opens.
class GameFramework : public KavelFramework::KavelGame {
 public:
  static constexpr const char* kLoginWindow = "SLoginPanel";
  static constexpr const char* kLoginOpenedNotice = "LoginPanel.Opened";
  engine::Routine OnBeforeInit() override;
  engine::Routine OnGameStart() override;
  // The core has finished: modules ready and OnGameStart done.
  bool isInited() const { return engineCore() && engineCore()->IsInited(); }
  const std::string& openWindow() const { return openWindow_; }
  std::string_view TypeName() const override { return "GameFramework"; }
  std::string Describe() const override { return openWindow_.empty() ? "" : "window: " + openWindow_; }

 private:
  std::string openWindow_;
};

}  // namespace app
