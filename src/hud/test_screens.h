// Developer test screens and aids: the crash-report test screen and the payment test screen,
// the land auto-unlock chain, a messenger exercise and list fillers. Nothing in the client
// creates them; a developer does through CreateTestCrashwell / CreateTest / OneKeyOpen or by
// placing the component. The two screens destroy themselves at start unless the Parameter
// "SDKConfigDebugMode" is "1", and open their panel after five quick taps anywhere. The panels
// are rows of labels and buttons under the UI root, so the console's `screen` prints them and
// `tap` presses their buttons.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/sdk/platform_services.h"
#include "src/config/rows/Bm_game_payConfig.h"
#include "src/core/messenger.h"
#include "src/ui/lists/data_wrap_content_item.h"

class UIController;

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
  // The extra data each crash report carries while the screen lives: screen size, device model
  // and type, the device's name and unique id only as SHA-256 digests, graphics device name,
  // vendor, version and memory, system memory.
  static engine::sdk::CrashReporter::ExtraData ReportExtraData();
  // An engine log message as the reporter's log keeps it: its type, then "\r\ncond:" and the
  // condition, then "\r\nstack:" and the stack trace, written at info level. Nothing registers
  // it with the engine's log; a developer can.
  static std::string FormatLogMessage(const std::string& type, const std::string& condition, const std::string& stack);
  static void LogToReporter(const std::string& type, const std::string& condition, const std::string& stack);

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
  bool providing_ = false;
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

// Unlocks the land blocks that show an unlock tip, one after another: opens the unlock window of
// the first, buys each missing material with diamonds, waits until every row is covered, unlocks
// and goes on with the next block. Nothing calls it; a developer does.
struct TestAutoOpen {
  static inline bool isInit = false;
  static inline engine::Ref<UIController> m_uiController;
  static void OneKeyOpen();
  static void onUIOpen(UIController* controller);
};

// Exercises the messenger: a pointer entering its collider broadcasts "test params object
// delegate" with 11, a text and 22, removes its own listener and broadcasts again with 555 and 666.
class Messenger_Test : public engine::Component {
 public:
  static constexpr const char* kEvent = "test params object delegate";
  static constexpr const char* kText = "messenger test";
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnHover(bool over);
  std::string_view TypeName() const override { return "Messenger_Test"; }

 private:
  CallbackDelegate listener_ = [](const std::string&, const Values&) {};
};

// Fill the virtual list on their object with fixed numbers at start: 11, 12, 13, 21, ... 92 (26
// numbers), or the first eight of them for one page.
class GridDataTest : public engine::Component {
 public:
  static std::vector<int> Numbers();
  void Start() override;
  std::string_view TypeName() const override { return "GridDataTest"; }
};
class GridDataTestOnePage : public engine::Component {
 public:
  void Start() override;
  std::string_view TypeName() const override { return "GridDataTestOnePage"; }
};

// A virtual-list row that writes its number into its child "Label", or "no data".
class DataWrapContentItemExample : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "DataWrapContentItemExample"; }
};

// Registers the aids' components for templates.
void InstallTestScreens();
