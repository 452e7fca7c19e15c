// From the main scene through the launch to the login window, with the Lua host's scripts.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "src/app/funnel.h"
#include "src/app/game_main.h"
#include "src/app/launch_fixture.h"
#include "src/app/lumo_framework.h"

namespace app::testing {
namespace {

// Boots the program from a single GameMain component against the fixture's content server and
// inspects what is left once the login window is open. The Lua scripts are packed into one bundle
// of the shipped tree, and that tree is then listed and published again so that the installed copy
// and the served release agree. Frames run until the login notice is counted, and the Lua globals,
// the funnel steps and the GC tick are read afterwards.
class BootTest : public LaunchFixture {
 protected:
  void WriteScripts(const std::map<std::string, std::string>& scripts) {
    engine::assets::BundleWriter w;
    for (const auto& [name, code] : scripts) w.Add(name + ".lua.bytes", code);
    ASSERT_TRUE(w.WriteTo(shipped_ + "/BundleLua/lua.bundle").ok());
  }
};

TEST_F(BootTest, BootsThroughTheLaunchAndTheHotFixesIntoTheLoginWindow) {
  // InitLua sets shared to 41 for all scripts. The good fix reads it, keeps 42 in its own
  // environment as mine, and exports it only through _G.applied. The bad fix comes first in the
  // list, so applied being 42 also shows that an error does not stop the later fixes.
  WriteScripts({{"InitLua", "shared = 41"},
                {"bad", "error('broken hot fix')"},
                {"good", "mine = shared + 1; _G.applied = mine"},
                {"other", "_G.otherSaw = mine"}});
  // The shipped tree changed: publish it as the current release.
  std::map<std::string, std::string> files;
  for (const auto& name : engine::Files::ListFiles(shipped_))
    if (name != "version.txt") files[name] = *engine::Files::ReadFile(shipped_ + "/" + name);
  ASSERT_TRUE(engine::Files::WriteAtomic(shipped_ + "/version.txt", server::content::FileListOf(shipped_, nullptr)));
  Publish(files, "2.0.0");
  // The script bundle was written as lua.bundle, so the suffix has to be set before the host looks
  // for it.
  LaunchSettings::Current().bundleSuffix = ".bundle";
  LumoHotfixManager::Instance()->hotFixScriptList = {"bad", "good", "other"};

  auto* main = engine::Object::Create("Main")->AddComponent<GameMain>();
  ASSERT_TRUE(RunUntil([] { return engine::Notices::Count(GameFramework::kLoginOpenedNotice) > 0; }))
      << gm()->StateText();
  auto* host = main->GetComponent<LumoFramework>();
  ASSERT_NE(host, nullptr);
  auto globals = host->luaEnv->Globals();
  EXPECT_EQ(host->luaEnv->Get(globals, "applied"), engine::lua::Value(std::int64_t{42}));
  EXPECT_EQ(host->luaEnv->Get(globals, "otherSaw"), engine::lua::Value(engine::lua::Nil{}));  // environments apart
  EXPECT_EQ(host->luaEnv->Get(globals, "mine"), engine::lua::Value(engine::lua::Nil{}));
  std::vector<int> steps;
  for (const auto& r : Funnel::Posted()) steps.push_back(r.step);
  // The comparison is exact: a repeated, missing or reordered step fails, and step 5 is not
  // expected on this path.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
  EXPECT_EQ(main->GetComponent<GameFramework>()->openWindow(), "SLoginPanel");
  world_->Advance(2.5);
  EXPECT_GE(host->gcSteps(), 2);  // the GC tick runs although a hot fix failed
}

}  // namespace
}  // namespace app::testing
