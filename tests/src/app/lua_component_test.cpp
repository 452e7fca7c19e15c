// Scene components driven by scripts from the script bundle, through the Lua host.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/assets/template.h"
#include "src/app/app_components.h"
#include "src/core/engine_messenger.h"
#include "src/core/utility_components.h"
#include "engine/testing/world.h"
#include "src/app/launch_settings.h"
#include "src/app/lua_component.h"
#include "src/app/lumo_framework.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

namespace lua = engine::lua;

// Exercises the bridge between scene objects and Lua. Each test with scripts writes a bundle into
// a temporary folder and points the launch settings at it before adding the host, because the
// start script runs while the host is being added. Components then find their script through the
// host and forward their life-cycle hooks to it. Further tests hand configuration tables over to
// scripts, and build components from JSON templates through a registry, where a malformed
// reference must be refused with the field's name in the error.
class LuaComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::assets::BundleWriter w;
    // Scripts read counts through to the globals and change its fields, so their results land in
    // one shared table even though each script has its own environment.
    w.Add("InitLua.lua.bytes", "counts = {}");
    // The first statement runs while the script body is loaded, before any hook, so it proves that
    // the objects and the field named target are already in place by then. It writes through _G
    // because a plain assignment would stay in the script's environment.
    w.Add("Spinner.lua.bytes",
          "_G.sawAll = gameObject ~= nil and luaComponent ~= nil and transform ~= nil and target ~= nil\n"
          "function Awake() counts.awake = (counts.awake or 0) + 1 end\n"
          "function Update() counts.update = (counts.update or 0) + 1 end\n"
          "function OnDestroy() counts.destroyed = true end\n");
    w.Add("Named.lua.bytes", "function Start() counts.started = (counts.started or 0) + 1 end\n");
    // The parameter list is never closed, so this entry is found in the bundle but cannot be
    // compiled.
    w.Add("Broken.lua.bytes", "function Awake( end");
    ASSERT_TRUE(w.WriteTo(dir_ / "BundleLua/lua").ok());
    LaunchSettings::Current().shippedFolder = dir_.path();
    LaunchSettings::Current().downloadFolder = dir_ / "downloads";
    host_ = engine::Object::Create("Main")->AddComponent<LumoFramework>();
  }
  lua::Value Count(const std::string& key) {
    // A missing counts table reads as nil, the same as a missing key, so a start script that did
    // not run shows up as a failed comparison.
    auto counts = host_->luaEnv->GetTable(host_->luaEnv->Globals(), "counts");
    return counts ? host_->luaEnv->Get(*counts, key) : lua::Value(lua::Nil{});
  }
  // Declared before the world, and so destroyed after it: the script folder outlives the engine
  // that reads from it.
  engine::testing::TempDir dir_;
  engine::testing::World world_;
  // Belongs to the Main object; the fixture only borrows it.
  LumoFramework* host_ = nullptr;
};

TEST_F(LuaComponentTest, TheObjectsNameNamesTheScriptWhichSeesItsObjectsAndGetsEveryHook) {
  engine::Object* target = engine::Object::Create("Target");
  engine::Object* spinner = engine::Object::Create("Spinner");
  spinner->SetActive(false);  // the component wakes on activation, after its field is set
  auto* comp = spinner->AddComponent<LuaComponent>();
  comp->luaFields.push_back({"target", engine::Ref<engine::Object>(target)});
  // Activation loads the script at once, which is why sawAll can be read before any frame is
  // stepped.
  spinner->SetActive(true);
  EXPECT_EQ(host_->luaEnv->Get(host_->luaEnv->Globals(), "sawAll"), lua::Value(true));
  // Three frames give exactly three updates, while Awake stays at one call.
  world_.StepFrames(3);
  EXPECT_EQ(Count("awake"), lua::Value(std::int64_t{1}));
  EXPECT_EQ(Count("update"), lua::Value(std::int64_t{3}));
  engine::Destroy(spinner);
  // Destroy is deferred, so a frame has to pass before OnDestroy has run.
  world_.StepFrames(1);
  EXPECT_EQ(Count("destroyed"), lua::Value(true));
}

TEST_F(LuaComponentTest, ADottedNameReadsItsLastPartAndMissingOrBrokenScriptsLeaveOnlyTheNativeSide) {
  struct Case {
    const char* object;
    const char* script;
    bool hasScript;
  };
  // Ui.Windows.Named is reduced to Named, which the bundle holds. Broken is in the bundle but does
  // not compile, and Nothing is not in it, so both components stay in the scene without a script.
  const Case cases[] = {{"A", "Ui.Windows.Named", true}, {"Broken", "", false}, {"Nothing", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    engine::Object* o = engine::Object::Create(c.object);
    // The object is kept inactive until the script name is set, since activation is when the name
    // is used.
    o->SetActive(false);
    auto* comp = o->AddComponent<LuaComponent>();
    comp->luaScriptName = c.script;
    o->SetActive(true);
    world_.StepFrames(1);
    EXPECT_EQ(comp->hasScript(), c.hasScript);
    engine::Destroy(o);
    world_.StepFrames(1);
  }
  // Named is the one script here that counts starts, and its object lived for a single frame
  // before being destroyed.
  EXPECT_EQ(Count("started"), lua::Value(std::int64_t{1}));
}

TEST_F(LuaComponentTest, WithoutAHostTheComponentRunsNothing) {
  // Immediate destruction takes the host away before the component is added. From here on host_
  // points at a destroyed component and must not be used. The bundle does hold a Spinner script,
  // so the lack of a host is the sole reason none is attached.
  engine::DestroyImmediate(&host_->object());
  engine::Object* o = engine::Object::Create("Spinner");
  auto* comp = o->AddComponent<LuaComponent>();
  world_.StepFrames(2);
  EXPECT_FALSE(comp->hasScript());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(LuaTableHandOver, ScriptsGetATablePerKeyOnceAndAnUnknownTableGivesNoRows) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  engine::assets::BundleWriter w;
  // The hand-over puts each table into ConfigManager under its key, so the start script has to
  // create that table.
  w.Add("InitLua.lua.bytes", "ConfigManager = {}\n");
  // The store is the start script's table once that script has run; later scripts hand over.
  w.Add("Later.lua.bytes",
        "LoadDataToLuaConfigMgr('Bm_unknown_tableConfig')\n"
        "first = ConfigManager.Bm_unknown_tableConfig\n"
        "LoadDataToLuaConfigMgr('Bm_unknown_tableConfig')\n"
        "same = rawequal(first, ConfigManager.Bm_unknown_tableConfig)\n"
        "rows = #first.Datas\n");
  ASSERT_TRUE(w.WriteTo(dir / "BundleLua/lua").ok());
  LaunchSettings::Current().shippedFolder = dir.path();
  LaunchSettings::Current().downloadFolder = dir / "downloads";
  auto* host = engine::Object::Create("Main")->AddComponent<LumoFramework>();
  // Later asks for the same key twice. The comparison with rawequal is by identity, so a second
  // table with equal contents would fail: a script may keep its reference across a repeated
  // request.
  ASSERT_TRUE(host->DoFile("Later"));
  auto g = host->luaEnv->Globals();
  EXPECT_EQ(host->luaEnv->Get(g, "same"), lua::Value(true));
  // A key with no known table still yields an object with an empty Datas list, so scripts can take
  // its length without a nil check.
  EXPECT_EQ(host->luaEnv->Get(g, "rows"), lua::Value(std::int64_t{0}));
}

TEST(LuaTableHandOver, WithoutTheStoreTheCallingScriptGetsAnError) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  engine::assets::BundleWriter w;
  // This start script creates no ConfigManager. The native function raises a Lua error, which
  // pcall turns into false, so the script itself still runs to its end.
  w.Add("InitLua.lua.bytes", "ok, err = pcall(LoadDataToLuaConfigMgr, 'Bm_x')\n");
  ASSERT_TRUE(w.WriteTo(dir / "BundleLua/lua").ok());
  LaunchSettings::Current().shippedFolder = dir.path();
  LaunchSettings::Current().downloadFolder = dir / "downloads";
  auto* host = engine::Object::Create("Main")->AddComponent<LumoFramework>();
  auto g = host->luaEnv->Globals();
  EXPECT_EQ(host->luaEnv->Get(g, "ok"), lua::Value(false));
  std::string error;
  // Called from C++ the same failure comes back as false with a message that names the absent
  // store, not as a Lua error.
  EXPECT_FALSE(host->LoadDataToLuaConfigMgr("Bm_x", &error));
  EXPECT_NE(error.find("ConfigManager"), std::string::npos);
}

}  // namespace
}  // namespace app


namespace app {
namespace {

TEST(AppComponentsInTemplates, FieldsAndReferencesAreSetFromTheTemplateAndBadEntriesNameTheField) {
  engine::testing::World world;
  engine::assets::ComponentRegistry registry;
  RegisterAppComponents(registry);
  RegisterAppComponents(registry);  // a second registration leaves the table as it is
  // A value such as @Target refers to another object of the same template by name. Here the target
  // is a sibling of the object that refers to it, and the enum field is given by its name, not its
  // number.
  auto t = engine::assets::Template::Parse(R"({
    "name": "Panel",
    "children": [
      {"name": "Target"},
      {"name": "Spinner", "components": [
        {"type": "LuaComponent", "luaScriptName": "Ui.Spinner", "luaFields": [{"name": "target", "value": "@Target"}]},
        {"type": "EngineMessenger", "Target": "@Target", "MethodName": "OnStep", "intValue": 3, "EType": "DoubleClick"},
        {"type": "destroyTimed", "destroyTime": 2.5}
      ]}
    ]})", "test/Panel.prefab");
  ASSERT_TRUE(t) << t.error();
  auto made = engine::assets::Instantiate(**t, nullptr, registry);
  ASSERT_TRUE(made) << made.error();
  engine::Object* spinner = (*made)->Find("Spinner");
  ASSERT_NE(spinner, nullptr);
  auto* lua = spinner->GetComponent<LuaComponent>();
  ASSERT_NE(lua, nullptr);
  EXPECT_EQ(lua->luaScriptName, "Ui.Spinner");
  ASSERT_EQ(lua->luaFields.size(), 1u);
  // The reference has to lead to the child of this very instance, not to some object shared
  // through the template.
  EXPECT_EQ(lua->luaFields[0].value.get(), (*made)->Find("Target"));
  auto* messenger = spinner->GetComponent<EngineMessenger>();
  EXPECT_EQ(messenger->EType, EngineMessenger::SendEventType::DoubleClick);
  EXPECT_EQ(messenger->intValue, 3);
  EXPECT_EQ(messenger->Target.get(), (*made)->Find("Target"));
  EXPECT_FLOAT_EQ(spinner->GetComponent<destroyTimed>()->destroyTime, 2.5f);

  // Parsing accepts the bare @, because references are resolved when the template is instantiated;
  // that is the step that refuses it.
  auto bad = engine::assets::Template::Parse(
      R"({"name": "P", "components": [{"type": "LuaComponent", "luaFields": [{"value": "@"}]}]})", "test/Bad.prefab");
  ASSERT_TRUE(bad);
  auto refused = engine::assets::Instantiate(**bad, nullptr, registry);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("luaFields"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(OlderScriptLayer, ItsComponentsLoadFromTemplatesAndABareLuaBehaviourReportsItsMissingPath) {
  engine::testing::World world;
  engine::assets::ComponentRegistry registry;
  RegisterAppComponents(registry);
  // OutletInfos is a list of records whose Object member is itself a reference, so references have
  // to be resolved inside list entries as well as in plain fields such as value.
  auto t = engine::assets::Template::Parse(R"({
    "name": "Panel",
    "children": [
      {"name": "Title"},
      {"name": "Holder", "components": [
        {"type": "UILuaOutlet", "OutletInfos": [{"Name": "title", "ComponentType": "Label", "Object": "@Title"}]},
        {"type": "Injection", "name": "target", "value": "@Title"},
        {"type": "LuaBehaviour", "LuaPath": "Ui.Holder"}
      ]}
    ]})", "test/Panel.prefab");
  ASSERT_TRUE(t) << t.error();
  auto made = engine::assets::Instantiate(**t, nullptr, registry);
  ASSERT_TRUE(made) << made.error();
  engine::Object* holder = (*made)->Find("Holder");
  engine::Object* title = (*made)->Find("Title");
  auto* outlet = holder->GetComponent<UILuaOutlet>();
  ASSERT_EQ(outlet->OutletInfos.size(), 1u);
  EXPECT_EQ(outlet->OutletInfos[0].Name, "title");
  EXPECT_EQ(outlet->OutletInfos[0].ComponentType, "Label");
  EXPECT_EQ(outlet->OutletInfos[0].Object.get(), title);
  EXPECT_EQ(holder->GetComponent<Injection>()->value.get(), title);
  EXPECT_EQ(holder->GetComponent<LuaBehaviour>()->LuaPath, "Ui.Holder");

  // The faulty reference sits inside a list record, and the error still has to name the outer
  // field, OutletInfos.
  auto bad = engine::assets::Template::Parse(
      R"({"name": "P", "components": [{"type": "UILuaOutlet", "OutletInfos": [{"Object": "@"}]}]})", "test/Bad.prefab");
  ASSERT_TRUE(bad);
  auto refused = engine::assets::Instantiate(**bad, nullptr, registry);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("OutletInfos"), std::string::npos) << refused.error();

  std::vector<std::string> errors;
  // The sink collects errors only, into a local vector. It is reset before the assertions below,
  // since a failed ASSERT leaves the test at once and would keep a sink pointing at a dead vector.
  engine::Log::SetSink([&](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
  });
  engine::Object* bare = engine::Object::Create("Bare");
  bare->AddComponent<LuaBehaviour>();
  // Exactly one error is expected in total, so the component made by this helper must not log one
  // as well.
  EXPECT_NE(LuaBehaivourExtensions::AddLuaComponent(engine::Object::Create("Made"), ""), nullptr);
  world.StepFrames(1);
  engine::Log::ResetSink();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bare"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace app
