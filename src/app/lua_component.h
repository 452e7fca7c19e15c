// A plain scene component driven by a script: the script (named by luaScriptName, or by the
// object's name when that is empty) runs in a fresh environment that holds the component
// ("luaComponent"), its object ("gameObject"), its transform ("transform") and each field by its
// name; the engine's wake, start, frame and destroy hooks call the script's "Awake", "Start",
// "Update" and "OnDestroy" when it defines them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/script_host.h"

namespace app {

struct LuaField {
  std::string name;
  engine::Ref<engine::Object> value;
};

class LuaComponent : public engine::Component {
 public:
  std::string luaScriptName;
  std::vector<LuaField> luaFields;

  void Awake() override;
  void Start() override { script_.Call("Start"); }
  void Update() override { script_.Call("Update"); }
  void OnDestroy() override;
  bool hasScript() const { return script_.Has("Awake") || script_.Has("Start") || script_.Has("Update") || script_.Has("OnDestroy"); }
  std::string_view TypeName() const override { return "LuaComponent"; }

 private:
  ScriptBinding script_;
};

}  // namespace app
