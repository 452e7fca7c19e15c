// The main scene's component and the module host. GameMain marks the first run and hands
// control to the launch driver; when the launch has finished it fixes the frame rate, adds the
// Lua host and the module host, which initialises its modules one after another and, one frame
// after the last, registers the feature handlers and opens the login window.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace app {

class GameMain : public engine::Component {
 public:
  static constexpr int GameFrameRate = 30;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  std::string_view TypeName() const override { return "GameMain"; }

 private:
  void OnLaunchFinished();
};

// The module host's entry. Publishes "LoginPanel.Opened" when the login window opens (the login
// room replaces the stub window).
class GameFramework : public engine::Component {
 public:
  static constexpr const char* kLoginWindow = "SLoginPanel";
  static constexpr const char* kLoginOpenedNotice = "LoginPanel.Opened";
  void Awake() override;
  bool isInited() const { return inited_; }
  const std::string& openWindow() const { return openWindow_; }
  std::string_view TypeName() const override { return "GameFramework"; }
  std::string Describe() const override { return openWindow_.empty() ? "" : "window: " + openWindow_; }

 private:
  engine::Routine InitModules();
  engine::Routine OnGameStart();
  bool inited_ = false;
  std::string openWindow_;
};

// The render quality rule of the boot scene: medium and low quality render at 7/8 of the screen.
enum class SGameRenderQuality { High = 0, Medium = 1, Low = 2 };
SGameRenderQuality CheckGpuAndroid(const std::string& graphicsDeviceName, int systemMemoryMb);
void RefreshResolution();

}  // namespace app
