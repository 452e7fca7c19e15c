// What windows and scene components driven by a script need of the script host, without linking
// it: environments that read through to the globals, objects stored in them by key, a script run
// by its dotted name inside one, and calls of the functions the script defined. The Lua host
// installs itself at wake-up; without one, script-driven parts run only their native side.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

// One object a script-driven window or component hands to its script, under `name`.
struct LuaField {
  std::string name;
  engine::Ref<engine::Object> value;
};

class ScriptHost {
 public:
  using Env = int;  // 0 is no environment
  virtual ~ScriptHost() = default;
  virtual Env NewEnv() = 0;
  virtual void SetObject(Env env, const std::string& key, const void* object) = 0;
  // Runs the script in the environment; false (logged by the host) when it is missing or fails.
  virtual bool DoFile(const std::string& dottedName, Env env) = 0;
  virtual bool HasFunction(Env env, const std::string& name) = 0;
  // Calls a function of the environment without arguments; false (logged) when it fails.
  virtual bool Call(Env env, const std::string& function) = 0;
  virtual void Release(Env env) = 0;
  // Frees at once every script value nothing reaches any more.
  virtual void CollectGarbage() {}

  static ScriptHost* Current();
  // Null uninstalls; a host uninstalls itself only when it is the one installed.
  static void Install(ScriptHost* host);
  static void Uninstall(ScriptHost* host);
};

// One script environment of a window controller or a component: set up, run, hooks called by
// name (a function the script does not define is skipped), released at the end.
class ScriptBinding {
 public:
  ScriptBinding() = default;
  ScriptBinding(const ScriptBinding&) = delete;
  ScriptBinding& operator=(const ScriptBinding&) = delete;
  ~ScriptBinding() { Release(); }

  // Creates the environment; false without a host.
  bool Open();
  void Set(const std::string& key, const void* object);
  // Runs the script and notes which of `functions` it defined; none when it failed.
  bool Run(const std::string& scriptName, std::initializer_list<const char*> functions);
  void Call(const char* function);
  bool Has(const char* function) const;
  // Drops the functions and releases the environment.
  void Release();
  bool isOpen() const { return env_ != 0; }

 private:
  ScriptHost* host_ = nullptr;
  ScriptHost::Env env_ = 0;
  std::vector<std::string> functions_;
};
