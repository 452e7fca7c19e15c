// Scene components driven by scripts from the script bundle, through the Lua host.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/testing/world.h"
#include "src/app/launch_settings.h"
#include "src/app/lua_component.h"
#include "src/app/lumo_framework.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

namespace lua = engine::lua;

class LuaComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::assets::BundleWriter w;
    w.Add("InitLua.lua.bytes", "counts = {}");
    w.Add("Spinner.lua.bytes",
          "_G.sawAll = gameObject ~= nil and luaComponent ~= nil and transform ~= nil and target ~= nil\n"
          "function Awake() counts.awake = (counts.awake or 0) + 1 end\n"
          "function Update() counts.update = (counts.update or 0) + 1 end\n"
          "function OnDestroy() counts.destroyed = true end\n");
    w.Add("Named.lua.bytes", "function Start() counts.started = (counts.started or 0) + 1 end\n");
    w.Add("Broken.lua.bytes", "function Awake( end");
    ASSERT_TRUE(w.WriteTo(dir_ / "BundleLua/lua").ok());
    LaunchSettings::Current().shippedFolder = dir_.path();
    LaunchSettings::Current().downloadFolder = dir_ / "downloads";
    host_ = engine::Object::Create("Main")->AddComponent<LumoFramework>();
  }
  lua::Value Count(const std::string& key) {
    auto counts = host_->luaEnv->GetTable(host_->luaEnv->Globals(), "counts");
    return counts ? host_->luaEnv->Get(*counts, key) : lua::Value(lua::Nil{});
  }
  engine::testing::TempDir dir_;
  engine::testing::World world_;
  LumoFramework* host_ = nullptr;
};

TEST_F(LuaComponentTest, TheObjectsNameNamesTheScriptWhichSeesItsObjectsAndGetsEveryHook) {
  engine::Object* target = engine::Object::Create("Target");
  engine::Object* spinner = engine::Object::Create("Spinner");
  spinner->SetActive(false);  // the component wakes on activation, after its field is set
  auto* comp = spinner->AddComponent<LuaComponent>();
  comp->luaFields.push_back({"target", engine::Ref<engine::Object>(target)});
  spinner->SetActive(true);
  EXPECT_EQ(host_->luaEnv->Get(host_->luaEnv->Globals(), "sawAll"), lua::Value(true));
  world_.StepFrames(3);
  EXPECT_EQ(Count("awake"), lua::Value(std::int64_t{1}));
  EXPECT_EQ(Count("update"), lua::Value(std::int64_t{3}));
  engine::Destroy(spinner);
  world_.StepFrames(1);
  EXPECT_EQ(Count("destroyed"), lua::Value(true));
}

TEST_F(LuaComponentTest, ADottedNameReadsItsLastPartAndMissingOrBrokenScriptsLeaveOnlyTheNativeSide) {
  struct Case {
    const char* object;
    const char* script;
    bool hasScript;
  };
  const Case cases[] = {{"A", "Ui.Windows.Named", true}, {"Broken", "", false}, {"Nothing", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    engine::Object* o = engine::Object::Create(c.object);
    o->SetActive(false);
    auto* comp = o->AddComponent<LuaComponent>();
    comp->luaScriptName = c.script;
    o->SetActive(true);
    world_.StepFrames(1);
    EXPECT_EQ(comp->hasScript(), c.hasScript);
    engine::Destroy(o);
    world_.StepFrames(1);
  }
  EXPECT_EQ(Count("started"), lua::Value(std::int64_t{1}));
}

TEST_F(LuaComponentTest, WithoutAHostTheComponentRunsNothing) {
  engine::DestroyImmediate(&host_->object());
  engine::Object* o = engine::Object::Create("Spinner");
  auto* comp = o->AddComponent<LuaComponent>();
  world_.StepFrames(2);
  EXPECT_FALSE(comp->hasScript());
}

}  // namespace
}  // namespace app
