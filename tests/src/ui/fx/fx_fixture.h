// A fresh engine with flight-icon and effect templates held in memory. A path listed in `failing`
// answers with an error; with `deferFrames` every answer comes that many frames later.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/template.h"
#include "engine/testing/world.h"
#include "src/core/defer.h"
#include "src/ui/window/ui_assets.h"

namespace fxtest {

inline constexpr const char* kItemCell = R"({"name": "Item", "children": [
  {"name": "item_icon", "components": [{"type": "Sprite", "width": 40, "height": 40}]},
  {"name": "item_count", "components": [{"type": "Label", "text": ""}]}]})";

class FxWorld : public ::testing::Test {
 public:
  FxWorld() {
    Add("Views/Item.prefab", kItemCell);
    Add("Views/DebrisItem.prefab", kItemCell);
    Add("Thing/CurrencyItem.prefab", kItemCell);
    Add("Thing/FlowerItem.prefab", R"({"name": "Flower"})");
    UIAssets::SetLoader([this](const std::string& path, std::function<void(UITemplateResult)> done) {
      ++loads[path];
      auto answer = [this, path, done] {
        if (failing.count(path) || !templates.count(path))
          done(engine::assets::Error{"no template " + path});
        else
          done(templates.at(path));
      };
      if (deferFrames > 0) Defer::Frames(deferFrames, answer);
      else answer();
    });
  }
  // path without the bundle suffix.
  void Add(const std::string& path, const std::string& json) {
    auto t = engine::assets::Template::Parse(json, path);
    ASSERT_TRUE(t) << t.error();
    templates[Path(path)] = *t;
  }
  static std::string Path(const std::string& path) { return path + UIAssets::BundleExt(); }
  void Fail(const std::string& path) { failing.insert(Path(path)); }

  engine::testing::World world;
  std::map<std::string, engine::assets::TemplatePtr> templates;
  std::set<std::string> failing;
  std::map<std::string, int> loads;
  int deferFrames = 0;
};

}  // namespace fxtest
