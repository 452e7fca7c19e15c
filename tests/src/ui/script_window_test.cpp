// Windows driven by scripts from the script bundle, through the Lua host: the script sees the
// template's fields while it runs, gets the window's hooks between the framework's step and the
// window base's, and a window made again runs its script afresh.
#include <lua.hpp>

#include <algorithm>

#include "engine/assets/bundle_writer.h"
#include "src/app/launch_settings.h"
#include "src/app/lumo_framework.h"
#include "src/ui/window/ui_controller.h"
#include "tests/engine/core/temp_dir.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

namespace lua = engine::lua;

// The window template with its script controller; `script` empty for none.
std::string ScriptWindowJson(const std::string& name, const std::string& script) {
  // An "@" value names a child of the same template, so the script's field body refers to the
  // object Body. The name and script are pasted into the JSON unescaped and must not contain
  // quotes or backslashes.
  std::string controller = R"({"type": "LumoUIController", "luaScriptName": ")" + script +
                           R"(", "luaFields": [{"name": "body", "value": "@Body"}, {"name": "closeButton", "value": "@Close"}]})";
  return R"({"name": ")" + name + R"(", "layer": 5,
    "components": [{"type": "Panel"}, {"type": "TestPanel", "CloseListeners": ["@Close"]}, )" + controller + R"(],
    "children": [
      {"name": "Body", "layer": 5, "components": [{"type": "Sprite", "width": 300, "height": 200, "depth": 1}]},
      {"name": "Close", "layer": 5, "components": [
        {"type": "Sprite", "width": 60, "height": 60, "depth": 2}, {"type": "BoxCollider", "size": [60, 60, 0]},
        {"type": "EventListener"}]}
    ]})";
}

// The script reports through _G, the shared globals that the test reads, while its functions and
// the local opens belong to one run of the chunk. That is why runs goes on counting across windows
// but opens starts at 0 again each time. duringChunk becomes "true true" when body is already set
// and both gameObject and luaUIController are still nil.
constexpr const char* kMailScript = R"(
_G.runs = (_G.runs or 0) + 1
_G.duringChunk = tostring(body ~= nil) .. " " .. tostring(gameObject == nil and luaUIController == nil)
local opens = 0
function Awake()
  _G.bodySeen, _G.windowSeen, _G.controllerSeen = body, gameObject, luaUIController
  note("script Awake")
end
function Start() note("script Start") end
function Update() _G.frames = (_G.frames or 0) + 1 end
function OnInit() note("script OnInit") end
function OnOpen() opens = opens + 1; note("script OnOpen " .. opens) end
function OnClose() note("script OnClose") end
function OnDestroy() note("script OnDestroy") end
)";

class ScriptWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::assets::BundleWriter w;
    w.Add("InitLua.lua.bytes", "");
    // The entry carries just the last part of a script's dotted name: "Ui.Windows.MailPanel" and
    // "Ui.MailPanel" both lead to MailPanel.
    w.Add("MailPanel.lua.bytes", kMailScript);
    // Not valid Lua, so loading this chunk fails before any of it runs.
    w.Add("Broken.lua.bytes", "function OnOpen( end");
    ASSERT_TRUE(w.WriteTo(dir_ / "BundleLua/lua").ok());
    // Both folders are set before the framework component is added, so that it finds the bundle
    // written above and not some other script folder.
    app::LaunchSettings::Current().shippedFolder = dir_.path();
    app::LaunchSettings::Current().downloadFolder = dir_ / "downloads";
    host_ = engine::Object::Create("Main")->AddComponent<app::LumoFramework>();
    // note(text): the script's lines go into the window base's log, so the order shows.
    lua_State* L = host_->luaEnv->raw();
    // The lambda captures nothing, which lets it convert to a plain C function for Lua.
    // luaL_checkstring raises a Lua error when the argument is not a string, and returning 0 means
    // that the script gets no result.
    lua_pushcfunction(L, [](lua_State* L) -> int {
      TestPanel::log.emplace_back(luaL_checkstring(L, 1));
      return 0;
    });
    lua_setglobal(L, "note");
  }
  lua::Value Global(const std::string& key) { return host_->luaEnv->Get(host_->luaEnv->Globals(), key); }
  // Empties the shared log and returns its lines in order without those that start with "Depth",
  // which say nothing about hooks. Since the log is emptied, each call covers just what happened
  // after the previous one.
  std::vector<std::string> Hooks() {
    std::vector<std::string> hooks;
    for (const std::string& l : TakeLog())
      if (l.rfind("Depth", 0) != 0) hooks.push_back(l);
    return hooks;
  }

  engine::testing::TempDir dir_;
  // Belongs to the "Main" object and goes away with it; Global must not be called after that.
  app::LumoFramework* host_ = nullptr;
};

TEST_F(ScriptWindowTest, AScriptWindowGetsItsFieldsAndEveryHookAndRunsAfreshWhenMadeAgain) {
  // Templates are looked up by path when a window is made, so the entry has to be there before
  // Open.
  templates["views/MailPanel.prefab"] = ScriptWindowJson("MailPanel", "Ui.Windows.MailPanel");
  Open("MailPanel", PanelMode::Cover, true, true, {1, 2});
  ASSERT_TRUE(ui().IsOpen("MailPanel"));
  engine::Object* window = Win("MailPanel");
  // The fields are there while the chunk runs; the controller and its object only afterwards.
  EXPECT_EQ(Global("duringChunk"), lua::Value(std::string("true true")));
  engine::Transform* body = window->transform().Find("Body");
  ASSERT_NE(body, nullptr);
  // Comparing object pointers shows that the script holds the very objects of this window, not
  // copies or those of another window.
  EXPECT_EQ(Global("bodySeen"), lua::Value(lua::ObjectPtr{&body->object()}));
  EXPECT_EQ(Global("windowSeen"), lua::Value(lua::ObjectPtr{window}));
  EXPECT_EQ(Global("controllerSeen"), lua::Value(lua::ObjectPtr{window->GetComponent<LumoUIController>()}));
  EXPECT_EQ(window->GetComponent<TestPanel>()->lastArgs.size(), 2u);
  world.StepFrames(3);
  // Update runs once for each stepped frame, and none has been stepped before these three.
  EXPECT_EQ(Global("frames"), lua::Value(std::int64_t{3}));
  ui().CloseWindow("MailPanel");
  ui().DestroyWindow("MailPanel");
  // One more frame lets the destruction finish, so that "script OnDestroy" is in the log before it
  // is read.
  world.StepFrames(1);
  // For init, open and close the script's line comes right before the window base's line. "script
  // Start" follows "Open MailPanel" because it waits for the first stepped frame.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"script Awake", "script OnInit", "Init MailPanel", "script OnOpen 1",
                                               "Open MailPanel", "script Start", "script OnClose", "Close MailPanel",
                                               "script OnDestroy"}));

  // Made again, the window reads and runs its script once more, in a new environment.
  Open("MailPanel", PanelMode::Cover);
  ASSERT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_EQ(Global("runs"), lua::Value(std::int64_t{2}));
  std::vector<std::string> again = Hooks();
  // The count is 1 and not 2 because the new run has its own opens.
  EXPECT_NE(std::find(again.begin(), again.end(), "script OnOpen 1"), again.end());

  // A reload of the window's template makes it anew: the old script ends, the new one runs.
  ASSERT_TRUE(ui().ReloadWindow("MailPanel"));
  world.StepFrames(1);
  EXPECT_EQ(Global("runs"), lua::Value(std::int64_t{3}));
  std::vector<std::string> reloaded = Hooks();
  EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), "script OnDestroy"), reloaded.end());
  EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), "script Awake"), reloaded.end());
}

TEST_F(ScriptWindowTest, WithoutAWorkingScriptTheWindowRunsItsFrameworkAndWindowBaseOnly) {
  struct Case {
    const char* window;
    const char* script;
  };
  // Three ways to have no working script: no name at all, a name with no entry in the bundle, and
  // an entry that does not compile. In each case the window must still open, just without script
  // functions.
  const Case cases[] = {{"StoragePanel", ""}, {"OrderPanel", "Ui.Nowhere"}, {"MailReadPanel", "Ui.Broken"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    templates[std::string("views/") + c.window + ".prefab"] = ScriptWindowJson(c.window, c.script);
    Open(c.window, PanelMode::Cover, true, true, {});
    ASSERT_TRUE(ui().IsOpen(c.window));
    auto* controller = Win(c.window)->GetComponent<LumoUIController>();
    EXPECT_FALSE(controller->HasScriptFunction("OnOpen"));
    ui().CloseWindow(c.window);
    ui().DestroyWindow(c.window);
    world.StepFrames(1);
    // Needed as a std::string, since "Init " + c.window would try to add two character pointers.
    std::string name = c.window;
    // The exact list also proves that no "script" line came from an earlier case, as each round
    // takes the log away.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"Init " + name, "Open " + name, "Close " + name}));
  }
}

TEST_F(ScriptWindowTest, WithoutAScriptHostAScriptWindowOpensAsAPlainWindow) {
  // Removes the script host right away, before the window is made. From here on host_ points to a
  // destroyed object and must not be used.
  engine::DestroyImmediate(&host_->object());
  templates["views/MailPanel.prefab"] = ScriptWindowJson("MailPanel", "Ui.MailPanel");
  Open("MailPanel", PanelMode::Cover);
  ASSERT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"Init MailPanel", "Open MailPanel"}));
}

}  // namespace
}  // namespace uitest
