// The scene singleton that loads a named asset of a bundle.
#include "src/app/resource_manager.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"

namespace {

struct Answer {
  bool ok = false;
  std::string text;  // the asset's text: which asset answered
};

TEST(ResourceManager, BundleAssetsByExactOrContainedNameAndCallbacksWaitingForTheLoad) {
  engine::testing::World world;
  config_test::TempRoots roots;
  engine::assets::BundleWriter w;
  w.Add("tips/first_tip.txt", "one");
  w.Add("tips/tip.txt", "two");
  ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/ui/tips.ab")));
  engine::LogCapture log;

  auto* manager = Kavel::ResourceManager::Instance();
  std::vector<Answer> answers(4);
  auto record = [&answers](int i) {
    return [&answers, i](bool ok, const engine::assets::AssetPtr& asset) {
      auto text = std::dynamic_pointer_cast<engine::assets::TextAsset>(asset);
      answers[i] = {ok, text ? text->text() : ""};
    };
  };
  // Both requests arrive while the bundle loads and wait for the one load.
  manager->LoadAsset("ui/tips", "tips/tip.txt", record(0));
  manager->LoadAsset("ui/tips", "first", record(1));
  manager->LoadAsset("ui/absent", "tip", record(2));
  ASSERT_TRUE(world.StepUntil([&] { return !answers[0].text.empty() && !answers[1].text.empty(); }, 200));
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].text, "two");  // exact name, though "first_tip" also contains it
  EXPECT_EQ(answers[1].text, "one");
  world.StepFrames(5);
  EXPECT_FALSE(answers[2].ok);

  // The loaded bundle answers at once; a name it does not hold fails.
  manager->LoadAsset("ui/tips", "irst", record(3));
  EXPECT_TRUE(answers[3].ok);
  EXPECT_EQ(answers[3].text, "one");
  bool missing = true;
  manager->LoadAsset("ui/tips", "nothing", [&missing](bool ok, const engine::assets::AssetPtr& a) { missing = ok || a; });
  EXPECT_FALSE(missing);
}

}  // namespace
