/*
 * Keeps one process-wide host pointer, not owned here, and ties a binding to a script environment
 * made by that host. Open obtains the environment, Run loads a script and records which requested
 * functions exist, and Call invokes only those. A binding whose host is no longer installed does
 * nothing.
 */
#include "src/core/script_host.h"

#include <algorithm>

namespace {
ScriptHost*& Installed() {
  static ScriptHost* host = nullptr;
  return host;
}
}  // namespace

ScriptHost* ScriptHost::Current() { return Installed(); }
void ScriptHost::Install(ScriptHost* host) { Installed() = host; }
void ScriptHost::Uninstall(ScriptHost* host) {
  // If B was installed after A, uninstalling A leaves B in place.
  if (Installed() == host) Installed() = nullptr;
}

bool ScriptBinding::Open() {
  Release();
  host_ = ScriptHost::Current();
  if (!host_) return false;
  env_ = host_->NewEnv();
  return env_ != 0;
}

void ScriptBinding::Set(const std::string& key, const void* object) {
  if (env_ && host_ == ScriptHost::Current()) host_->SetObject(env_, key, object);
}

bool ScriptBinding::Run(const std::string& scriptName, std::initializer_list<const char*> functions) {
  functions_.clear();
  if (!env_ || host_ != ScriptHost::Current()) return false;
  if (!host_->DoFile(scriptName, env_)) return false;
  for (const char* f : functions)
    if (host_->HasFunction(env_, f)) functions_.emplace_back(f);
  return true;
}

bool ScriptBinding::Has(const char* function) const {
  return std::find(functions_.begin(), functions_.end(), function) != functions_.end();
}

void ScriptBinding::Call(const char* function) {
  // The host may be gone (the app is ending): then nothing of the script runs any more.
  if (!env_ || host_ != ScriptHost::Current() || !Has(function)) return;
  host_->Call(env_, function);
}

void ScriptBinding::Release() {
  functions_.clear();
  // An environment goes back only to the host still installed; otherwise it is just forgotten.
  if (env_ && host_ && host_ == ScriptHost::Current()) host_->Release(env_);
  env_ = 0;
  host_ = nullptr;
}
