// The module host's order and the Lua module's small conversions.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "src/app/game_main.h"
#include "src/app/module_host.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

// Checks that start-up is a strict sequence of coroutines advanced by world frames. Hooks, modules
// and the application entry append to one order list, and its exact contents show who waited for
// whom. Creating the core publishes it as the static instance at once, while its initialisation
// finishes only as frames are stepped. The remaining tests cover the build and data folder flags
// set on creation, and the Lua module's conversions, which keep the destination on failure.
TEST(ModuleHost, ModulesInitialiseInTurnAndTheLoginWindowOpensAFrameAfterTheLast) {
  engine::testing::World world;
  std::vector<std::string> order;
  int windowFrame = -1, loginFrame = -1;
  auto& hooks = ModuleHooks::Current();
  // The hooks are set before GameFramework is added, because its start-up calls them.
  hooks.initWindowManager = [&] {
    order.push_back("windows");
    windowFrame = engine::Time::frameCount();
  };
  hooks.openLoginWindow = [&](const char* name) {
    order.push_back(std::string("open ") + name);
    EXPECT_TRUE(LuaModule::Instance().IsInited());
    loginFrame = engine::Time::frameCount();
  };
  auto* host = engine::Object::Create("Main")->AddComponent<GameFramework>();
  // The loop is bounded, so a start-up that hangs fails the assertion below instead of blocking
  // the run.
  for (int i = 0; i < 10 && !host->isInited(); ++i) world.StepFrames(1);
  ASSERT_TRUE(host->isInited());
  EXPECT_EQ(order, (std::vector<std::string>{"windows", "open SLoginPanel"}));
  EXPECT_EQ(KavelFramework::KavelGame::Instance, host);
  EXPECT_EQ(host->LuaModule, &LuaModule::Instance());
  EXPECT_EQ(KavelEngine::AppEngine::EngineInstance, host->engineCore());
  EXPECT_TRUE(host->engineCore()->IsNewByStatic());
  // Window manager, then the Lua module (one frame), then one frame before the window opens.
  EXPECT_GE(loginFrame - windowFrame, 2);
  EXPECT_EQ(host->openWindow(), GameFramework::kLoginWindow);
}

// A module that records its start and finishes after `frames` frames (never with -1).
struct StepModule : IModuleInitable {
  // The list is held by reference, so it has to outlive the module.
  StepModule(std::string n, int f, std::vector<std::string>& o) : name(std::move(n)), frames(f), order(o) {}
  engine::Routine Init() override {
    order.push_back(name + " start");
    // The condition never holds, so the routine stays suspended here and its done entry is never
    // written.
    if (frames < 0) co_await engine::Until([] { return false; });
    // With 0 frames the loop is skipped and the module finishes without waiting.
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    order.push_back(name + " done");
  }
  std::string name;
  int frames;
  std::vector<std::string>& order;
};

struct RecordingEntry : IAppEntry {
  explicit RecordingEntry(std::vector<std::string>& o) : order(o) {}
  engine::Routine OnBeforeInit() override {
    order.push_back("before");
    // Suspending between the two entries exposes a core that does not wait: a start would then
    // slip in before before done.
    co_await engine::NextFrame();
    order.push_back("before done");
  }
  engine::Routine OnGameStart() override {
    order.push_back("start");
    // This is what makes the function a coroutine; without it there would be no Routine to return.
    co_return;
  }
  std::vector<std::string>& order;
};

TEST(AppEngineCore, EntryAndModulesRunStrictlyInTurn) {
  struct Case {
    const char* name;
    bool withEntry;
    int secondModuleFrames;
    bool inited;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"entry around the modules", true, 2, true,
       {"before", "before done", "a start", "a done", "b start", "b done", "start"}},
      {"no entry: modules only", false, 0, true, {"a start", "a done", "b start", "b done"}},
      {"a module that never finishes stops the rest", true, -1, false,
       {"before", "before done", "a start", "a done", "b start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World world;
    std::vector<std::string> order;
    StepModule a("a", 1, order), b("b", c.secondModuleFrames, order);
    RecordingEntry entry(order);
    auto* owner = engine::Object::Create("Core");
    auto* core = c.withEntry ? KavelEngine::AppEngine::New(owner, &entry, {&a, &b})
                             : KavelEngine::AppEngine::New(owner, {&a, &b});
    EXPECT_EQ(KavelEngine::AppEngine::EngineInstance, core);
    // Not even the case whose modules need the fewest frames may report itself finished before a
    // frame has run.
    EXPECT_FALSE(core->IsInited());
    // The longest finishing case waits one frame in the entry, one in a and two in b, so ten leave
    // ample room.
    world.StepFrames(10);
    EXPECT_EQ(core->IsInited(), c.inited);
    EXPECT_EQ(order, c.order);
  }
}

TEST(AppEngineCore, RecordsTheBuildKindAndWhetherTheDataFolderIsWritable) {
  engine::testing::World world;
  // The data folder is a process-wide setting, so it is remembered here and put back after the
  // cases.
  const std::string before = engine::Files::DataFolder();
  struct Case {
    const char* name;
    std::string folder;
    bool root;
  };
  engine::testing::TempDir dir;
  const Case cases[] = {{"writable data folder", dir.path(), true},
                        {"missing data folder", dir.path() + "/absent", false},
                        {"no data folder", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Files::SetDataFolder(c.folder);
    KavelEngine::AppEngine::New(engine::Object::Create("Core"), {});
    // The flag follows whether the folder can be written to, whatever its name suggests. It is set
    // anew by each New, and an absent folder counts as not writable.
    EXPECT_EQ(KavelEngine::AppEngine::IsRootUser, c.root);
  }
  engine::Files::SetDataFolder(before);
#ifdef NDEBUG
  EXPECT_FALSE(KavelEngine::AppEngine::IsDebugBuild);
#else
  EXPECT_TRUE(KavelEngine::AppEngine::IsDebugBuild);
#endif
}

// The destination is passed by reference and goes from 5 to 12: no value leaves it at 5, the text
// 12 replaces it, and twelve is logged and leaves 12 in place. Callers can therefore preset a
// default.
TEST(LuaModuleValues, ConvertibleValuesReplaceAndOthersKeepTheDestination) {
  engine::testing::World world;
  engine::LogCapture log;
  int i = 5;
  LuaModule::GetLuaTabValue(i, std::nullopt);
  EXPECT_EQ(i, 5);
  LuaModule::GetLuaTabValue(i, "12");
  EXPECT_EQ(i, 12);
  LuaModule::GetLuaTabValue(i, "twelve");
  EXPECT_EQ(i, 12);
  float f = 1.5f;
  LuaModule::GetLuaTabValue(f, "2.25");
  EXPECT_FLOAT_EQ(f, 2.25f);
  LuaModule::GetLuaTabValue(f, "x");
  EXPECT_FLOAT_EQ(f, 2.25f);
  std::string s = "a";
  LuaModule::GetLuaTabValue(s, "b");
  EXPECT_EQ(s, "b");
  EXPECT_TRUE(log.Contains("GetLuaTabValue Error src(twelve) can't convert to int"));
  EXPECT_TRUE(log.Contains("GetLuaTabValue Error src(x) can't convert to float"));
  EXPECT_EQ(LuaModule::GetScriptPath("Ui/Shop"), "Ui/Shop.lua");
}

}  // namespace
}  // namespace app
