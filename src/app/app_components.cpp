/*
 * Binds component types to a registry under their names, each with the fields that can be read
 * into it. Plain members are bound by pointer, while the Lua fields and the outlet list go through
 * a reader function and a copy function of their own. Each registration is skipped when its name
 * is already found, so a second call leaves the earlier entries alone.
 */
#include "src/app/app_components.h"

#include "engine/assets/component_registry.h"
#include "src/app/lua_component.h"
#include "src/app/lumo_framework.h"
#include "src/core/engine_messenger.h"
#include "src/core/lua_fields_reader.h"
#include "src/core/utility_components.h"

namespace app {
namespace {

using engine::assets::CopyContext;
using engine::assets::FieldContext;
using engine::assets::FieldValue;
using engine::assets::Status;

// Gives ReadLuaFields the signature that RawField takes and points it at this component's field
// store.
Status ReadLuaComponentFields(LuaComponent& c, const engine::assets::Json& j, const FieldContext& ctx) {
  return ReadLuaFields(c.luaFields, j, ctx);
}

// OutletInfos: [{"Name": "title", "ComponentType": "Label", "Object": "@path"}, ...]
Status ReadOutlets(UILuaOutlet& c, const engine::assets::Json& j, const FieldContext& ctx) {
  if (!j.is_array()) return engine::assets::Error{"OutletInfos: expected an array of {Name, ComponentType, Object}"};
  // Entries gather in a local list and replace the component's list only at the end, so an error
  // in the third entry leaves the old list untouched.
  std::vector<OutletInfo> outlets;
  for (const auto& item : j) {
    // The order of the tests matters: "Name" is looked up only once the item is known to be an
    // object that has it.
    if (!item.is_object() || !item.contains("Name") || !item["Name"].is_string())
      return engine::assets::Error{"OutletInfos: every entry needs a text \"Name\""};
    OutletInfo o{item["Name"].get<std::string>(), {}, {}};
    // "ComponentType" and "Object" may be absent and then stay empty, but a value of the wrong
    // kind fails the whole field.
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
    registry.Register<LumoHotfixManager>("LumoHotfixManager").Member("hotFixScriptList", &LumoHotfixManager::hotFixScriptList);
  if (!registry.Find("LuaComponent"))
    registry.Register<LuaComponent>("LuaComponent")
        .Member("luaScriptName", &LuaComponent::luaScriptName)
        .RawField("luaFields", &ReadLuaComponentFields)
        .Copy([](const LuaComponent& from, LuaComponent& to, const CopyContext& ctx) {
          to.luaFields = CopyLuaFields(from.luaFields, ctx);
        });
  if (!registry.Find("LuaBehaviour")) registry.Register<LuaBehaviour>("LuaBehaviour").Member("LuaPath", &LuaBehaviour::LuaPath);
  if (!registry.Find("UILuaOutlet"))
    registry.Register<UILuaOutlet>("UILuaOutlet")
        .RawField("OutletInfos", &ReadOutlets)
        .Copy([](const UILuaOutlet& from, UILuaOutlet& to, const CopyContext& ctx) {
          // Texts are copied as they are, while the object reference goes through ctx.Map, so that
          // the copy gets the reference the copy context gives for it. Entries are appended, so
          // the target list has to start empty.
          for (const OutletInfo& o : from.OutletInfos) to.OutletInfos.push_back({o.Name, o.ComponentType, ctx.Map(o.Object)});
        });
  if (!registry.Find("Injection"))
    registry.Register<Injection>("Injection").Member("name", &Injection::name).Member("value", &Injection::value);
  if (!registry.Find("EngineMessenger")) {
    using T = EngineMessenger::SendEventType;
    // Shares the guard of EngineMessenger, so the enum is registered together with the one
    // component here that uses it, ahead of its EType member.
    registry.RegisterEnum<T>({{"None", T::None}, {"Submit", T::Submit}, {"Click", T::Click},
                              {"DoubleClick", T::DoubleClick}, {"DragStart", T::DragStart},
                              {"DragOver", T::DragOver}, {"DragOut", T::DragOut}, {"DragEnd", T::DragEnd}});
    registry.Register<EngineMessenger>("EngineMessenger")
        .Member("Target", &EngineMessenger::Target)
        .Member("MethodName", &EngineMessenger::MethodName)
        .Member("intValue", &EngineMessenger::intValue)
        .Member("EType", &EngineMessenger::EType);
  }
  if (!registry.Find("destroyTimed")) registry.Register<destroyTimed>("destroyTimed").Member("destroyTime", &destroyTimed::destroyTime);
  if (!registry.Find("ShowFPS")) registry.Register<ShowFPS>("ShowFPS").Member("f_UpdateInterval", &ShowFPS::f_UpdateInterval);
  // Has no fields to bind; only the name and the type are registered.
  if (!registry.Find("DebugUtil")) registry.Register<DebugUtil>("DebugUtil");
}

}  // namespace app
