// A UI root with a camera on a fresh engine, window templates held in memory, and a window base
// that writes its hooks to a log, so tests drive windows by name and taps as the game does.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace uitest {

// Logs "Init X", "Open X", "Depth X n", "Close X", "CloseComplete X".
class TestPanel : public UIBasePanel {
 public:
  // Static, so hooks of all test windows land in one list and their relative order can be checked.
  // SetUp empties it for each test.
  static inline std::vector<std::string> log;
  // Runs after the hook is logged (re-entrant opens and closes).
  static inline std::function<void(const std::string& hook, TestPanel& panel)> onHook;

  void InitPanel() override {
    UIBasePanel::InitPanel();
    Note("Init");
    // The cast throws unless the first argument holds a std::string; a bare string literal stored
    // in the value would be a const char* and fail.
    RegisterInterface("SetTitle", [this](const Values& a) { title = std::any_cast<std::string>(a.at(0)); });
  }
  void OnOpen(const Values& args) override {
    UIBasePanel::OnOpen(args);
    // Stored before Note, so an onHook callback for "Open" already sees the new arguments.
    lastArgs = args;
    Note("Open");
  }
  // Writes to the log directly instead of through Note, so onHook does not run for depth changes.
  void OnCalcDepth(int depth) override { log.push_back("Depth " + object().name() + " " + std::to_string(depth)); }
  void onCloseComplete() override { Note("Close"); }

  Values lastArgs;
  std::string title;

 private:
  // The entry is written before the callback runs. If the callback opens or closes another window,
  // those entries therefore follow the one that caused them.
  void Note(const std::string& hook) {
    log.push_back(hook + " " + object().name());
    if (onHook) onHook(hook, *this);
  }
};

// The close button lies wholly outside the body: the body ends at x 150 and y 100, the button
// starts at x 170 and y 120. A tap on one cannot hit the other. The type must be a registered
// component with a CloseListeners member.
inline std::string WindowJson(const std::string& name, int depth = 0, const std::string& type = "TestPanel") {
  return R"({"name": ")" + name + R"(", "layer": 5,
    "components": [{"type": "Panel", "depth": )" + std::to_string(depth) + R"(}, {"type": ")" + type +
         R"(", "CloseListeners": ["@Close"]}],
    "children": [
      {"name": "Body", "layer": 5, "components": [
        {"type": "Sprite", "width": 300, "height": 200, "depth": 1}, {"type": "BoxCollider", "size": [300, 200, 0]}]},
      {"name": "Close", "layer": 5, "position": [200, 150, 0], "components": [
        {"type": "Sprite", "width": 60, "height": 60, "depth": 2}, {"type": "BoxCollider", "size": [60, 60, 0]},
        {"type": "EventListener"}]}
    ]})";
}

// The main screen: full-screen collider on its own object and one button.
inline std::string MainJson() {
  // Depth -15 puts this panel below windows made with the default depth 0, and the collider
  // matches the 1136 by 640 screen set in SetUp.
  return R"({"name": "GameMainUI", "layer": 5,
    "components": [{"type": "Panel", "depth": -15}, {"type": "TestPanel"},
                   {"type": "Sprite", "width": 1136, "height": 640, "depth": 0},
                   {"type": "BoxCollider", "size": [1136, 640, 0]}],
    "children": [
      {"name": "ShopBtn", "layer": 5, "position": [-400, -250, 0], "components": [
        {"type": "Sprite", "width": 80, "height": 80, "depth": 2}, {"type": "BoxCollider", "size": [80, 80, 0]}]}
    ]})";
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetResolution(1136, 640, true);
    // Types have to be registered before a template that names TestPanel is turned into objects.
    RegisterTestTypes();
    rootObject = engine::Object::Create("UI Root");
    rootObject->SetTag("GuiRoot");
    rootObject->SetLayer(5);
    root = rootObject->AddComponent<engine::ui::Root>();
    root->manualHeight = 640;
    root->UpdateScale();
    rootObject->AddComponent<engine::ui::Panel>();
    camera = engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();
    TestPanel::log.clear();
    TestPanel::onHook = nullptr;
    // Answers from the in-memory templates first and falls back to the normal lookup for other
    // paths, so tests can also open windows they did not add.
    UIAssets::SetLoader([this](const std::string& path, std::function<void(UITemplateResult)> done) {
      // The map keys have the form "views/Name.prefab", so the requested path is normalised before
      // the search.
      std::string p = UIAssets::Normalise(path);
      auto it = templates.find(p);
      UITemplateResult result = it == templates.end() ? UIAssets::LoadNow(path)
                                                      : engine::assets::Template::Parse(it->second, p);
      // The result is fixed at the time of the request and only its delivery is delayed. Changing
      // a template before FinishLoads does not alter a load already pending.
      if (deferLoads) pending.push_back([done, result] { done(result); });
      else done(result);
    });
  }
  void TearDown() override {
    // The callback is static and may capture a finished test's locals, so it must not outlive the
    // test.
    TestPanel::onHook = nullptr;
  }

  static void RegisterTestTypes() {
    UiComponentRegistry();
    auto& r = engine::assets::ComponentRegistry::Global();
    // The registry is global while SetUp runs for every test, so the type is registered only the
    // first time.
    if (!r.Find("TestPanel")) r.Register<TestPanel>("TestPanel").Member("CloseListeners", &TestPanel::CloseListeners);
  }

  void AddWindow(const std::string& name, int depth = 0) { templates["views/" + name + ".prefab"] = WindowJson(name, depth); }
  void AddMain() { templates["views/GameMainUI.prefab"] = MainJson(); }
  void FinishLoads() {
    // A callback may request another load and append to pending. Moving the list out keeps this
    // loop valid, and the new entries wait for the next call.
    auto run = std::move(pending);
    pending.clear();
    for (auto& f : run) f();
  }

  UIModule& ui() { return UIModule::Instance(); }
  OpenPanelManager& opm() { return OpenPanelManager::Instance(); }
  void Open(const std::string& name, PanelMode mode, bool mask = true, bool autoClose = true, const Values& args = {}) {
    ui().GetWindow(name).SetPanelMode(mode, mask, autoClose).Open(args);
  }
  // Null when the module has no controller under that name. DepthOf uses the result unchecked, so
  // it needs a window that exists.
  engine::Object* Win(const std::string& name) {
    UIController* c = ui().GetUIBase(name);
    return c ? &c->object() : nullptr;
  }
  int DepthOf(const std::string& name) { return Win(name)->GetComponent<engine::ui::Panel>()->depth(); }
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (auto& p : opm().m_OpenedPanels) out.push_back(p.panelName());
    return out;
  }
  // Empties the log as it returns it, so each check covers just the hooks since the previous one.
  std::vector<std::string> TakeLog() {
    auto out = TestPanel::log;
    TestPanel::log.clear();
    return out;
  }

  // Declared first, so the engine world is built before the other members and destroyed after
  // them.
  engine::testing::World world;
  engine::Object* rootObject = nullptr;
  engine::ui::Root* root = nullptr;
  engine::ui::Camera* camera = nullptr;
  std::map<std::string, std::string> templates;
  bool deferLoads = false;
  std::vector<std::function<void()>> pending;
};

}  // namespace uitest
