// The Lua 5.4 host: one state, a script loader consulted for every script run by name (also by
// the scripts' own `require`), tables and metatables, environments whose reads fall through to
// the globals, chunks run in the globals or in an environment, a GC step, a lock, and the
// binding of patch points ("hotfix.register"/"hotfix.clear").
//
// Bundle scripts get the base, table, string, math and utf8 libraries only: no io, os, package
// loaders of native code, dofile, loadfile or load of binary chunks, so downloaded code cannot
// reach the file system or processes. The shared string metatable is hidden from them.
//
// Downloaded code is also held to limits, so a faulty script costs the game that script only:
// each chunk or call from native code may run a budget of VM instructions (pattern matching and
// other long library loops count too) and then ends with an error naming the script; the state's
// memory has a cap past which allocations fail with "not enough memory". Native operations on the
// state (tables, fields) are protected calls: past the cap they fail instead of ending the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/lua/value.h"

struct lua_State;
struct lua_Debug;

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

struct Limits {
  std::int64_t instructionBudget = 100'000'000;  // per chunk or call from native code
  std::size_t memoryBytes = std::size_t{256} << 20;
};

class State {
 public:
  // The loader answers the bytes of a script named with "/" (dots already turned), or nothing.
  using Loader = std::function<std::optional<std::string>(const std::string& name)>;

  explicit State(Limits limits = {});
  // Replacements registered by this state's scripts go with it, also those its finalizers try to
  // register while it closes.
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

  // False when it failed (the state is out of memory); the table is then unchanged.
  bool Set(const Table& table, const std::string& key, const Value& value);
  bool SetTable(const Table& table, const std::string& key, const Table& value);
  Value Get(const Table& table, const std::string& key);
  std::optional<Table> GetTable(const Table& table, const std::string& key);
  // Calls the function stored under key (no arguments); false when there is none or it fails.
  bool CallFunction(const Table& table, const std::string& key, std::string* error = nullptr);

  // Runs text (never a precompiled chunk) under the chunk name, in `env` or the globals.
  bool DoChunk(std::string_view bytes, const std::string& chunkName, const Table* env, std::string* error);
  // Reads a dotted script name through the loader ("Base.InitLua" -> "Base/InitLua") and runs it.
  bool DoFile(const std::string& dottedName, const Table* env, std::string* error);

  void GcStep();
  // A full collection: every unreachable value is freed (finalizers run under the budget).
  void FullCollect();
  int MemoryKb();
  std::size_t MemoryBytes() const { return used_; }
  const Limits& limits() const { return limits_; }
  // Set from the start of the destructor: native functions bound to the state refuse work then.
  bool closing() const { return closing_; }

  // Runs f as a protected call, under the budget like a chunk: a Lua error inside f (out of
  // memory, a raising API call) returns false with its text instead of ending the program. f must
  // not own objects with destructors across Lua calls that may raise.
  template <class F>
  bool Protected(F&& f, std::string* error = nullptr);

 private:
  class Entry;
  struct Binding;
  static void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
  static void CountHook(lua_State* L, lua_Debug* ar);
  static void Charge(lua_State* L, std::int64_t steps);
  static void BudgetSpent(lua_State* L, const char* where);  // raises
  static int Require(lua_State* L);
  static int Register(lua_State* L);
  static int ClearPatch(lua_State* L);
  static int ProtectedTrampoline(lua_State* L);
  bool RunProtected(void (*body)(void*), void* data, std::string* error);
  // Reads a module through the loader and pushes its chunk or an error text (never raises).
  int LoadModule(lua_State* L, const char* name);
  void AddReplacement(const char* cls, const char* method, int overload, int ref);
  Value CallReplacement(const Binding& binding, const std::vector<Value>& args);
  void Push(const Value& v);
  Value Pop();

  lua_State* L_ = nullptr;
  Limits limits_;
  std::size_t used_ = 0;
  std::int64_t instructions_ = 0;
  int depth_ = 0;
  bool closing_ = false;
  std::string warning_;
  Loader loader_;
  std::recursive_mutex lock_;
  Table metatable_;
};

template <class F>
bool State::Protected(F&& f, std::string* error) {
  auto body = [](void* data) { (*static_cast<std::remove_reference_t<F>*>(data))(); };
  return RunProtected(body, const_cast<void*>(static_cast<const void*>(&f)), error);
}

}  // namespace engine::lua
