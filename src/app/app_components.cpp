#include "src/app/app_components.h"

#include "engine/assets/component_registry.h"
#include "src/app/lua_component.h"
#include "src/app/lumo_framework.h"
#include "src/core/engine_messenger.h"
#include "src/core/lua_fields_reader.h"
#include "src/core/utility_components.h"

namespace app {
namespace {

using engine::assets::FieldContext;
using engine::assets::FieldValue;
using engine::assets::Status;

Status ReadLuaComponentFields(LuaComponent& c, const engine::assets::Json& j, const FieldContext& ctx) {
  return ReadLuaFields(c.luaFields, j, ctx);
}

// OutletInfos: [{"Name": "title", "ComponentType": "Label", "Object": "@path"}, ...]
Status ReadOutlets(UILuaOutlet& c, const engine::assets::Json& j, const FieldContext& ctx) {
  if (!j.is_array()) return engine::assets::Error{"OutletInfos: expected an array of {Name, ComponentType, Object}"};
  std::vector<OutletInfo> outlets;
  for (const auto& item : j) {
    if (!item.is_object() || !item.contains("Name") || !item["Name"].is_string())
      return engine::assets::Error{"OutletInfos: every entry needs a text \"Name\""};
    OutletInfo o{item["Name"].get<std::string>(), {}, {}};
    if (item.contains("ComponentType")) {
      if (!item["ComponentType"].is_string()) return engine::assets::Error{"OutletInfos: \"ComponentType\" is a text"};
      o.ComponentType = item["ComponentType"].get<std::string>();
    }
    if (item.contains("Object")) {
      if (Status s = FieldValue<engine::Ref<engine::Object>>::Read(item["Object"], o.Object, ctx); !s) return s;
    }
    outlets.push_back(std::move(o));
  }
  c.OutletInfos = std::move(outlets);
  return {};
}

}  // namespace

void RegisterAppComponents(engine::assets::ComponentRegistry& registry) {
  if (!registry.Find("LumoHotfixManager"))
    registry.Register<LumoHotfixManager>("LumoHotfixManager")
        .Field<std::vector<std::string>>("hotFixScriptList",
                                         [](LumoHotfixManager& m, std::vector<std::string> v) { m.hotFixScriptList = std::move(v); });
  if (!registry.Find("LuaComponent"))
    registry.Register<LuaComponent>("LuaComponent")
        .Field<std::string>("luaScriptName", [](LuaComponent& c, std::string v) { c.luaScriptName = std::move(v); })
        .RawField("luaFields", &ReadLuaComponentFields);
  if (!registry.Find("LuaBehaviour"))
    registry.Register<LuaBehaviour>("LuaBehaviour")
        .Field<std::string>("LuaPath", [](LuaBehaviour& b, std::string v) { b.LuaPath = std::move(v); });
  if (!registry.Find("UILuaOutlet")) registry.Register<UILuaOutlet>("UILuaOutlet").RawField("OutletInfos", &ReadOutlets);
  if (!registry.Find("Injection"))
    registry.Register<Injection>("Injection")
        .Field<std::string>("name", [](Injection& i, std::string v) { i.name = std::move(v); })
        .Field<engine::Ref<engine::Object>>("value", [](Injection& i, engine::Ref<engine::Object> v) { i.value = v; });
  if (!registry.Find("EngineMessenger")) {
    using T = EngineMessenger::SendEventType;
    registry.RegisterEnum<T>({{"None", T::None}, {"Submit", T::Submit}, {"Click", T::Click},
                              {"DoubleClick", T::DoubleClick}, {"DragStart", T::DragStart},
                              {"DragOver", T::DragOver}, {"DragOut", T::DragOut}, {"DragEnd", T::DragEnd}});
    registry.Register<EngineMessenger>("EngineMessenger")
        .Field<engine::Ref<engine::Object>>("Target", [](EngineMessenger& m, engine::Ref<engine::Object> v) { m.Target = v; })
        .Field<std::string>("MethodName", [](EngineMessenger& m, std::string v) { m.MethodName = std::move(v); })
        .Field<std::int32_t>("intValue", [](EngineMessenger& m, std::int32_t v) { m.intValue = v; })
        .Field<T>("EType", [](EngineMessenger& m, T v) { m.EType = v; });
  }
  if (!registry.Find("destroyTimed"))
    registry.Register<destroyTimed>("destroyTimed").Field<float>("destroyTime", [](destroyTimed& d, float v) { d.destroyTime = v; });
  if (!registry.Find("ShowFPS"))
    registry.Register<ShowFPS>("ShowFPS").Field<float>("f_UpdateInterval", [](ShowFPS& s, float v) { s.f_UpdateInterval = v; });
  if (!registry.Find("DebugUtil")) registry.Register<DebugUtil>("DebugUtil");
}

}  // namespace app
