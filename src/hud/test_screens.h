// Developer test screens: the crash-report test screen and the payment test screen. Nothing in
// the client creates them; a developer does through CreateTestCrashwell / CreateTest. Each
// destroys itself at start unless the Parameter "SDKConfigDebugMode" is "1", and opens its panel
// after five quick taps anywhere. The panels are rows of labels and buttons under the UI root, so
// the console's `screen` prints them and `tap` presses their buttons.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/config/rows/Bm_game_payConfig.h"

// The five-tap gesture: a press more than 0.2 s after the last one starts the count again; the
// fifth quick press opens the panel.
struct FiveTaps {
  int tapCount = 0;
  float lastTapTime = 0;
  // One frame: whether the primary pointer went down in it. True when the panel should open.
  bool Step(float now, bool pressed);
};

// A panel of text rows: each row a label and buttons, laid top to bottom.
class TestScreenPanel {
 public:
  void Build(engine::Object* host, const std::string& name);
  void Clear();
  void Row(const std::string& label, const std::vector<std::pair<std::string, std::function<void()>>>& buttons = {});
  void Show(bool on);
  engine::Object* root() const { return root_.get(); }

 private:
  engine::Ref<engine::Object> root_;
  int rows_ = 0;
};

class TestCrashwell : public engine::Component {
 public:
  static constexpr const char* TestPrefix = "Crashwell Test: ";
  static TestCrashwell* CreateTestCrashwell();
  static void DestroyTestCrashwell();

  std::string userId;
  bool showTestCrashwell = false;
  float maxFrameTime = 0;
  FiveTaps taps;

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool) override { maxFrameTime = 0; }
  void OnApplicationFocus(bool) override { maxFrameTime = 0; }
  void OnDestroy() override;
  void ShowPanel(bool on);
  std::string_view TypeName() const override { return "TestCrashwell"; }

 private:
  void Redraw();
  bool wasDown_ = false;
  TestScreenPanel panel_;
};

class TestPay : public engine::Component {
 public:
  static TestPay* CreateTest();
  static void DestroyTest();

  std::string productId;
  bool isShowing = false;
  float uiScaleFactor = 0.8f;
  std::vector<Bellmeadow::Config::Bm_game_payConfig> allCfgs;
  FiveTaps taps;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void ShowPanel(bool on);
  std::string_view TypeName() const override { return "TestPay"; }

 private:
  void Redraw();
  bool wasDown_ = false;
  int frames_ = 0;
  TestScreenPanel panel_;
};
