/*
 * Ties scene components to scripts through a ScriptBinding: waking opens an environment, fills it,
 * runs the script and calls its Awake, while destruction calls OnDestroy and then releases the
 * binding. LuaBehaviour runs no script; it stores a path and checks it at start.
 */
#include "src/app/lua_component.h"

#include "engine/core/log.h"

namespace app {

void LuaComponent::Awake() {
  if (!script_.Open()) {
    engine::Log::Warning("LuaComponent on " + object().name() + ": no script host");
    return;
  }
  // These values go in before Run, so the script's top-level code can already read them.
  script_.Set("luaComponent", this);
  script_.Set("gameObject", &object());
  script_.Set("transform", &transform());
  for (const auto& f : luaFields) script_.Set(f.name, f.value.get());
  std::string name = luaScriptName.empty() ? object().name() : luaScriptName;
  script_.Run(name, {"Awake", "Start", "Update", "OnDestroy"});
  script_.Call("Awake");
}

void LuaComponent::OnDestroy() {
  // The script's handler goes first, while its fields and environment are still held.
  script_.Call("OnDestroy");
  luaFields.clear();
  script_.Release();
}

LuaBehaviour* LuaBehaviour::Create(engine::Object* attach, const std::string& luaPath) {
  if (!attach) return nullptr;
  auto* b = attach->AddComponent<LuaBehaviour>();
  b->LuaPath = luaPath;
  b->created_ = true;
  return b;
}

void LuaBehaviour::Start() {
  if (!created_ && LuaPath.empty())
    engine::Log::Error("LuaBehaviour on " + object().name() + ": made without Create and without a LuaPath");
}

}  // namespace app
