// The Lua 5.4 host: one state, a script loader consulted for every script run by name (also by
// the scripts' own `require`), tables and metatables, environments whose reads fall through to
// the globals, chunks run in the globals or in an environment, a GC step, a lock, and the
// binding of patch points ("hotfix.register"/"hotfix.clear").
//
// Bundle scripts get the base, table, string, math and utf8 libraries only: no io, os, package
// loaders of native code, dofile, loadfile or load of binary chunks, so downloaded code cannot
// reach the file system or processes.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/value.h"

struct lua_State;

namespace engine::lua {

class State;

// A table held in the registry; copies share it. Released by Release or when the state ends.
class Table {
 public:
  Table() = default;
  bool valid() const { return ref_ > 0; }
  int ref() const { return ref_; }

 private:
  friend class State;
  explicit Table(int ref) : ref_(ref) {}
  int ref_ = 0;
};

class State {
 public:
  // The loader answers the bytes of a script named with "/" (dots already turned), or nothing.
  using Loader = std::function<std::optional<std::string>(const std::string& name)>;

  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  lua_State* raw() { return L_; }
  std::recursive_mutex& lock() { return lock_; }

  void SetLoader(Loader loader) { loader_ = std::move(loader); }

  Table Globals();
  Table NewTable();
  void SetMetatable(const Table& table, const Table& metatable);
  // A new empty table whose metatable makes missing keys read from the globals.
  Table NewEnv();
  void Release(Table& table);

  void Set(const Table& table, const std::string& key, const Value& value);
  void SetTable(const Table& table, const std::string& key, const Table& value);
  Value Get(const Table& table, const std::string& key);
  std::optional<Table> GetTable(const Table& table, const std::string& key);
  // Calls the function stored under key (no arguments); false when there is none or it fails.
  bool CallFunction(const Table& table, const std::string& key, std::string* error = nullptr);

  // Runs text (never a precompiled chunk) under the chunk name, in `env` or the globals.
  bool DoChunk(std::string_view bytes, const std::string& chunkName, const Table* env, std::string* error);
  // Reads a dotted script name through the loader ("Base.InitLua" -> "Base/InitLua") and runs it.
  bool DoFile(const std::string& dottedName, const Table* env, std::string* error);

  void GcStep();
  int MemoryKb();

 private:
  static int Require(lua_State* L);
  static int Register(lua_State* L);
  static int ClearPatch(lua_State* L);
  void Push(const Value& v);
  Value Pop();

  lua_State* L_ = nullptr;
  Loader loader_;
  std::recursive_mutex lock_;
  Table metatable_;
};

}  // namespace engine::lua
