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

using LuaField = ::LuaField;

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

// The older script layer, kept for templates and scripts of a release that still name it: its
// components hold their data and run nothing.
//
// LuaBehaviour: a component naming a script path; made through Create (or AddLuaComponent). Its
// start reports an error when it has no path and was not made through Create.
class LuaBehaviour : public engine::Component {
 public:
  std::string LuaPath;
  static inline bool CacheMode = true;

  static LuaBehaviour* Create(engine::Object* attach, const std::string& luaPath);
  void Start() override;
  std::string_view TypeName() const override { return "LuaBehaviour"; }

 private:
  bool created_ = false;
};

struct LuaBehaivourExtensions {
  static LuaBehaviour* AddLuaComponent(engine::Object* attach, const std::string& luaPath) {
    return LuaBehaviour::Create(attach, luaPath);
  }
};

// UILuaOutlet: named objects of a window, with the component type a script would use them as.
struct OutletInfo {
  std::string Name;
  std::string ComponentType;
  engine::Ref<engine::Object> Object;
};

class UILuaOutlet : public engine::Component {
 public:
  std::vector<OutletInfo> OutletInfos;
  std::string_view TypeName() const override { return "UILuaOutlet"; }
};

// Injection: one named object.
class Injection : public engine::Component {
 public:
  std::string name;
  engine::Ref<engine::Object> value;
  std::string_view TypeName() const override { return "Injection"; }
};

}  // namespace app
