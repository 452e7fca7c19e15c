// The module host's order and the Lua module's small conversions.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "src/app/game_main.h"
#include "src/app/module_host.h"

namespace app {
namespace {

TEST(ModuleHost, ModulesInitialiseInTurnAndTheLoginWindowOpensAFrameAfterTheLast) {
  engine::testing::World world;
  std::vector<std::string> order;
  int windowFrame = -1, loginFrame = -1;
  auto& hooks = ModuleHooks::Current();
  hooks.initResourceModule = [&] { order.push_back("resources"); };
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
  for (int i = 0; i < 10 && !host->isInited(); ++i) world.StepFrames(1);
  ASSERT_TRUE(host->isInited());
  EXPECT_EQ(order, (std::vector<std::string>{"resources", "windows", "open SLoginPanel"}));
  // Window manager, then the Lua module (one frame), then one frame before the window opens.
  EXPECT_GE(loginFrame - windowFrame, 2);
  EXPECT_EQ(host->openWindow(), GameFramework::kLoginWindow);
}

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
