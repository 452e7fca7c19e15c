// The initial resource load's manager templates: loaded from their bundles, instantiated to
// survive scene loads, the hot-fix list taken from its template, two managers moved under the
// UI root at the end.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/app/flows.h"
#include "src/app/game_manager.h"
#include "src/app/loading_panel.h"
#include "src/app/lumo_framework.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

TEST(ManagerTemplates, LoadedManagersSurviveAndTheHotFixListComesFromItsTemplate) {
  engine::testing::TempDir install;
  engine::testing::World world;
  engine::Files::SetInstallFolder(install.path());
  struct Manager {
    const char* file;
    const char* asset;
    const char* json;
  };
  const Manager managers[] = {
      {"lumohotfixmanager", "lumohotfixmanager.prefab",
       R"({"name": "LumoHotfixManager", "components": [{"type": "LumoHotfixManager", "hotFixScriptList": ["fixShop", "fixMail"]}]})"},
      {"mapbubbletipuimanager", "mapbubbletipuimanager.prefab", R"({"name": "MapBubbleTipUIManager"})"},
  };
  for (const auto& m : managers) {
    engine::assets::BundleWriter w;
    w.Add(m.asset, m.json);
    ASSERT_TRUE(w.WriteTo(install / (std::string("BundleResources/managers/") + m.file + ".prefab.ab")).ok());
  }
  auto loaders = InitResourceFlow::GameLoaders();
  std::map<std::string, bool> done;
  for (const char* name : {"LumoHotfixManager", "MapBubbleTipUIManager", "SFX"})
    loaders.loadManager(name, [&done, name](bool ok) { done[name] = ok; });
  for (int i = 0; i < 100 && done.size() < 3; ++i) world.StepFrames(1);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_TRUE(done["LumoHotfixManager"]);
  EXPECT_FALSE(done["SFX"]);  // no template: counted finished, no manager
  EXPECT_EQ(LumoHotfixManager::Instance()->hotFixScriptList, (std::vector<std::string>{"fixShop", "fixMail"}));

  LaunchScreens::Ensure();
  GameManager::Instance()->LoadFinishCallback();
  auto* bubbles = engine::FindObject("UI Root/MapBubbleTipUIManager");
  ASSERT_NE(bubbles, nullptr);
  engine::App::Current().RegisterScene("Elsewhere", [] {});
  engine::App::Current().LoadSceneNow("Elsewhere");  // the managers outlive a scene load
  EXPECT_NE(engine::FindObject("UI Root/MapBubbleTipUIManager"), nullptr);
  EXPECT_NE(engine::FindObject("LumoHotfixManager"), nullptr);
  engine::Files::SetInstallFolder("");
}

}  // namespace
}  // namespace app
