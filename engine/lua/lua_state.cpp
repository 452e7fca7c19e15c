#include "engine/lua/lua_state.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/lua/bounded_strings.h"
#include "engine/lua/patch_points.h"

namespace engine::lua {
namespace {

// The hook runs every this many VM instructions; the budget is counted in these steps.
constexpr int kHookStep = 1000;
constexpr int kNotFound = -1;

// The owning state sits in the thread's extra space: reading it allocates nothing, so the hook
// and the allocator-adjacent paths can reach it at any time.
State*& StateSlot(lua_State* L) { return *static_cast<State**>(lua_getextraspace(L)); }

std::string ErrorText(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING: {
      std::size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return std::string(s, n);
    }
    case LUA_TNUMBER:
      if (lua_isinteger(L, idx)) return std::to_string(lua_tointeger(L, idx));
      return detail::NumberText(lua_tonumber(L, idx));
    default:
      return std::string("error object is a ") + lua_typename(L, lua_type(L, idx)) + " value";
  }
}

int Panic(lua_State* L) {
  engine::Log::Error("script host: unprotected error: " + ErrorText(L, -1));
  return 0;  // the VM aborts
}

struct ProtectedCall {
  void (*body)(void*);
  void* data;
};

}  // namespace

// One chunk or call entered from native code; nested entries share the outermost one's budget.
class State::Entry {
 public:
  explicit Entry(State& s) : s_(s) {
    if (s_.depth_++ == 0) {
      s_.instructions_ = 0;
      lua_sethook(s_.L_, &State::CountHook, LUA_MASKCOUNT, kHookStep);
    }
  }
  ~Entry() { --s_.depth_; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  State& s_;
};

// A replacement registered by a script: the function in the registry and where it goes.
struct State::Binding {
  State* state;
  int ref;
  std::string cls;
  std::string method;
  ~Binding() {
    if (state->L_ && !state->closing_) luaL_unref(state->L_, LUA_REGISTRYINDEX, ref);
  }
};

void* State::Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* s = static_cast<State*>(ud);
  std::size_t old = ptr ? osize : 0;  // without ptr, osize names the kind of object
  if (nsize == 0) {
    std::free(ptr);
    s->used_ -= old;
    return nullptr;
  }
  // Growth past the cap is refused; the VM then collects and, failing that, raises its memory error.
  if (nsize > old && nsize - old > s->limits_.memoryBytes - std::min(s->used_, s->limits_.memoryBytes)) return nullptr;
  void* p = std::realloc(ptr, nsize);
  if (!p) return nullptr;
  s->used_ = s->used_ - old + nsize;
  return p;
}

void State::BudgetSpent(lua_State* L, const char* where) {
  State* s = StateSlot(L);
  s->instructions_ = s->limits_.instructionBudget + 1;
  // From now on every instruction raises: a pcall in the script cannot outlast the budget.
  lua_sethook(L, &State::CountHook, LUA_MASKCOUNT, 1);
  lua_pushfstring(L, "script %s ran past its budget of %I instructions", where,
                  static_cast<lua_Integer>(s->limits_.instructionBudget));
  lua_error(L);
}

void State::CountHook(lua_State* L, lua_Debug* ar) {
  State* s = StateSlot(L);
  s->instructions_ += kHookStep;
  if (s->instructions_ <= s->limits_.instructionBudget) return;
  char where[LUA_IDSIZE + 24];
  if (lua_getinfo(L, "Sl", ar)) std::snprintf(where, sizeof where, "%s:%d", ar->short_src, ar->currentline);
  else std::snprintf(where, sizeof where, "?");
  BudgetSpent(L, where);
}

void State::Charge(lua_State* L, std::int64_t steps) {
  State* s = StateSlot(L);
  if (steps <= s->limits_.instructionBudget - s->instructions_) {
    s->instructions_ += steps;
    return;
  }
  // Named after the nearest script function on the stack (the one calling the library).
  char where[LUA_IDSIZE + 24];
  std::snprintf(where, sizeof where, "(native call)");
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline >= 0) {
      std::snprintf(where, sizeof where, "%s:%d", ar.short_src, ar.currentline);
      break;
    }
  }
  BudgetSpent(L, where);
}

int State::ProtectedTrampoline(lua_State* L) {
  auto* call = static_cast<ProtectedCall*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->body(call->data);
  return 0;
}

bool State::RunProtected(void (*body)(void*), void* data, std::string* error) {
  std::lock_guard guard(lock_);
  if (!L_) {
    if (error) *error = "the script state is closed";
    return false;
  }
  Entry entry(*this);
  ProtectedCall call{body, data};
  lua_pushcfunction(L_, &State::ProtectedTrampoline);
  lua_pushlightuserdata(L_, &call);
  if (lua_pcall(L_, 1, 0, 0) == LUA_OK) return true;
  if (error) *error = ErrorText(L_, -1);
  lua_pop(L_, 1);
  return false;
}

State::State(Limits limits) : limits_(limits) {
  L_ = lua_newstate(&State::Allocate, this);
  if (!L_) throw std::runtime_error("script state: no memory for a new state");
  StateSlot(L_) = this;
  lua_atpanic(L_, &Panic);
  // Warnings (errors in finalizers among them) go to the log, one line per message.
  lua_setwarnf(
      L_,
      [](void* ud, const char* msg, int tocont) {
        auto* s = static_cast<State*>(ud);
        if (s->warning_.empty() && !tocont && msg[0] == '@') return;  // control messages
        s->warning_ += msg;
        if (tocont) return;
        engine::Log::Warning("script warning: " + s->warning_);
        s->warning_.clear();
      },
      this);
  std::string error;
  bool ok = Protected(
      [this] {
        lua_State* L = L_;
        // The bundle libraries only.
        static const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},       {LUA_TABLIBNAME, luaopen_table},
                                        {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
                                        {LUA_UTF8LIBNAME, luaopen_utf8}};
        for (const auto& lib : libs) {
          luaL_requiref(L, lib.name, lib.func, 1);
          lua_pop(L, 1);
        }
        lua_getglobal(L, LUA_STRLIBNAME);
        InstallBoundedFunctions(L, -1, &State::Charge);
        lua_pop(L, 1);
        // The string metatable is shared by every text of every script: hidden from them, so no
        // script can change what methods on texts do for the others.
        lua_pushliteral(L, "");
        lua_getmetatable(L, -1);
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 2);
        // The base library's file access goes; `load` stays for text only (see DoChunk).
        for (const char* name : {"dofile", "loadfile"}) {
          lua_pushnil(L);
          lua_setglobal(L, name);
        }
        lua_getglobal(L, "load");
        lua_pushcclosure(
            L,
            [](lua_State* L) -> int {
              // load(chunk, name, mode, env): mode forced to text.
              int n = lua_gettop(L);
              lua_pushvalue(L, lua_upvalueindex(1));
              lua_pushvalue(L, 1);
              if (n >= 2) lua_pushvalue(L, 2);
              else lua_pushnil(L);
              lua_pushstring(L, "t");
              if (n >= 4) lua_pushvalue(L, 4);
              lua_call(L, n >= 4 ? 4 : 3, LUA_MULTRET);
              return lua_gettop(L) - n;
            },
            1);
        lua_setglobal(L, "load");
        lua_pushcfunction(L, &State::Require);
        lua_setglobal(L, "require");
        lua_newtable(L);
        lua_pushcfunction(L, &State::Register);
        lua_setfield(L, -2, "register");
        lua_pushcfunction(L, &State::ClearPatch);
        lua_setfield(L, -2, "clear");
        lua_setglobal(L, "hotfix");
        // The metatable of environments: missing keys read from the globals.
        lua_newtable(L);
        lua_pushglobaltable(L);
        lua_setfield(L, -2, "__index");
        metatable_ = Table(luaL_ref(L, LUA_REGISTRYINDEX));
      },
      &error);
  if (!ok) {
    lua_close(L_);
    L_ = nullptr;
    throw std::runtime_error("script state: " + error);
  }
}

State::~State() {
  {
    std::lock_guard guard(lock_);
    // Finalizers still run inside lua_close; they may not register replacements any more, and
    // they get a budget of their own.
    closing_ = true;
    Entry entry(*this);
    lua_close(L_);
  }
  L_ = nullptr;
  // Replacements call into this state; they go with it.
  PatchPoints::RemoveOwner(this);
}

Table State::Globals() {
  int ref = 0;
  Protected([&] {
    lua_pushglobaltable(L_);
    ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  });
  return Table(ref);
}

Table State::NewTable() {
  int ref = 0;
  Protected([&] {
    lua_newtable(L_);
    ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  });
  return Table(ref);
}

void State::SetMetatable(const Table& table, const Table& metatable) {
  Protected([&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
    lua_rawgeti(L_, LUA_REGISTRYINDEX, metatable.ref());
    lua_setmetatable(L_, -2);
  });
}

Table State::NewEnv() {
  Table env = NewTable();
  if (env.valid()) SetMetatable(env, metatable_);
  return env;
}

void State::Release(Table& table) {
  if (table.valid() && L_ && !closing_) luaL_unref(L_, LUA_REGISTRYINDEX, table.ref());
  table = Table();
}

void State::Push(const Value& v) {
  std::visit(
      [this](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Nil>) lua_pushnil(L_);
        else if constexpr (std::is_same_v<T, bool>) lua_pushboolean(L_, x);
        else if constexpr (std::is_same_v<T, std::int64_t>) lua_pushinteger(L_, x);
        else if constexpr (std::is_same_v<T, double>) lua_pushnumber(L_, x);
        else if constexpr (std::is_same_v<T, std::string>) lua_pushlstring(L_, x.data(), x.size());
        else lua_pushlightuserdata(L_, const_cast<void*>(x.ptr));
      },
      v);
}

Value State::Pop() {
  Value v;
  switch (lua_type(L_, -1)) {
    case LUA_TBOOLEAN: v = static_cast<bool>(lua_toboolean(L_, -1)); break;
    case LUA_TNUMBER:
      if (lua_isinteger(L_, -1)) v = static_cast<std::int64_t>(lua_tointeger(L_, -1));
      else v = static_cast<double>(lua_tonumber(L_, -1));
      break;
    case LUA_TSTRING: {
      std::size_t n = 0;
      const char* s = lua_tolstring(L_, -1, &n);
      v = std::string(s, n);
      break;
    }
    case LUA_TLIGHTUSERDATA: v = ObjectPtr{lua_touserdata(L_, -1)}; break;
    default: v = Nil{};
  }
  lua_pop(L_, 1);
  return v;
}

bool State::Set(const Table& table, const std::string& key, const Value& value) {
  return Protected([&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
    Push(value);
    lua_setfield(L_, -2, key.c_str());
  });
}

bool State::SetTable(const Table& table, const std::string& key, const Table& value) {
  return Protected([&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
    lua_rawgeti(L_, LUA_REGISTRYINDEX, value.ref());
    lua_setfield(L_, -2, key.c_str());
  });
}

Value State::Get(const Table& table, const std::string& key) {
  Value v;
  Protected([&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
    lua_getfield(L_, -1, key.c_str());
    v = Pop();
  });
  return v;
}

std::optional<Table> State::GetTable(const Table& table, const std::string& key) {
  int ref = 0;
  Protected([&] {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
    lua_getfield(L_, -1, key.c_str());
    if (lua_istable(L_, -1)) ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  });
  if (ref <= 0) return std::nullopt;
  return Table(ref);
}

bool State::CallFunction(const Table& table, const std::string& key, std::string* error) {
  bool missing = false;
  std::string why;
  bool ok = Protected(
      [&] {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
        lua_getfield(L_, -1, key.c_str());
        if (!lua_isfunction(L_, -1)) {
          missing = true;
          return;
        }
        lua_call(L_, 0, 0);
      },
      &why);
  if (missing) return false;
  if (!ok && error) *error = why;
  return ok;
}

bool State::DoChunk(std::string_view bytes, const std::string& chunkName, const Table* env, std::string* error) {
  std::lock_guard guard(lock_);
  if (!L_ || closing_) {
    if (error) *error = "the script state is closing";
    return false;
  }
  if (env && !env->valid()) {
    if (error) *error = "script " + chunkName + ": no environment to run in";
    return false;
  }
  Entry entry(*this);
  // Mode "t": a precompiled chunk could break the VM's memory safety.
  if (luaL_loadbufferx(L_, bytes.data(), bytes.size(), ("@" + chunkName).c_str(), "t") != LUA_OK) {
    if (error) *error = ErrorText(L_, -1);
    lua_pop(L_, 1);
    return false;
  }
  if (env) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, env->ref());
    if (!lua_setupvalue(L_, -2, 1)) lua_pop(L_, 1);
  }
  if (lua_pcall(L_, 0, 0, 0) != LUA_OK) {
    if (error) *error = ErrorText(L_, -1);
    lua_pop(L_, 1);
    return false;
  }
  return true;
}

bool State::DoFile(const std::string& dottedName, const Table* env, std::string* error) {
  std::string name = dottedName;
  for (auto& c : name)
    if (c == '.') c = '/';
  std::optional<std::string> bytes = loader_ ? loader_(name) : std::nullopt;
  if (!bytes) {
    if (error) *error = "script " + dottedName + " not found";
    return false;
  }
  return DoChunk(*bytes, name, env, error);
}

int State::LoadModule(lua_State* L, const char* name) {
  std::optional<std::string> bytes = loader_ ? loader_(name) : std::nullopt;
  if (!bytes) return kNotFound;
  std::string chunkName = std::string("@") + name;
  // A load reports its errors as a status (and pushes the text); it never raises.
  return luaL_loadbufferx(L, bytes->data(), bytes->size(), chunkName.c_str(), "t");
}

// Functions called by scripts: every call that may raise comes before or after the native part,
// never while an object with a destructor is alive.
int State::Require(lua_State* L) {
  State* s = StateSlot(L);
  const char* dotted = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  const char* name = luaL_gsub(L, dotted, ".", "/");  // 2
  // Each module runs once; its result is kept like package.loaded.
  if (lua_getfield(L, LUA_REGISTRYINDEX, "bm.loaded") != LUA_TTABLE) {  // 3
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, "bm.loaded");
  }
  if (lua_getfield(L, 3, dotted) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  int status = s->LoadModule(L, name);
  if (status == kNotFound) return luaL_error(L, "module '%s' not found", dotted);
  if (status != LUA_OK) return lua_error(L);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, 3, dotted);
  return 1;
}

void State::AddReplacement(const char* cls, const char* method, int overload, int ref) {
  std::shared_ptr<Binding> binding(new Binding{this, ref, cls, method});
  PatchPoints::Register(
      binding->cls, binding->method, overload,
      [binding](const std::vector<Value>& args) -> Value {
        // The replacement may clear its own slot while it runs: keep what the call needs.
        std::shared_ptr<Binding> keep = binding;
        return keep->state->CallReplacement(*keep, args);
      },
      this);
}

Value State::CallReplacement(const Binding& b, const std::vector<Value>& args) {
  std::lock_guard guard(lock_);
  if (!L_ || closing_) throw std::runtime_error("replacement of " + b.cls + "." + b.method + ": its script state is closing");
  Value result;
  std::string why;
  bool ok = Protected(
      [&] {
        luaL_checkstack(L_, static_cast<int>(args.size()) + 1, "too many arguments");
        lua_rawgeti(L_, LUA_REGISTRYINDEX, b.ref);
        for (const auto& a : args) Push(a);
        lua_call(L_, static_cast<int>(args.size()), 1);
        result = Pop();
      },
      &why);
  if (!ok) throw std::runtime_error("replacement of " + b.cls + "." + b.method + " failed: " + why);
  return result;
}

// hotfix.register(class, method, [overload,] function)
int State::Register(lua_State* L) {
  State* s = StateSlot(L);
  const char* cls = luaL_checkstring(L, 1);
  const char* method = luaL_checkstring(L, 2);
  int fnIndex = 3;
  lua_Integer overload = 0;
  if (lua_isinteger(L, 3)) {
    overload = lua_tointeger(L, 3);
    luaL_argcheck(L, overload >= 0 && overload <= INT_MAX, 3, "overload index out of range");
    fnIndex = 4;
  }
  luaL_checktype(L, fnIndex, LUA_TFUNCTION);
  // A finalizer run by the closing state would leave a replacement calling into freed memory.
  if (s->closing_) return luaL_error(L, "hotfix.register(%s, %s): the script state is closing", cls, method);
  lua_pushvalue(L, fnIndex);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  s->AddReplacement(cls, method, static_cast<int>(overload), ref);
  return 0;
}

// hotfix.clear(class, method, [overload])
int State::ClearPatch(lua_State* L) {
  const char* cls = luaL_checkstring(L, 1);
  const char* method = luaL_checkstring(L, 2);
  lua_Integer overload = luaL_optinteger(L, 3, 0);
  luaL_argcheck(L, overload >= 0 && overload <= INT_MAX, 3, "overload index out of range");
  PatchPoints::Clear(cls, method, static_cast<int>(overload));
  return 0;
}

void State::GcStep() {
  std::lock_guard guard(lock_);
  if (!L_) return;
  Entry entry(*this);  // finalizers run under the budget
  lua_gc(L_, LUA_GCSTEP, 0);
}

void State::FullCollect() {
  std::lock_guard guard(lock_);
  if (!L_) return;
  Entry entry(*this);
  lua_gc(L_, LUA_GCCOLLECT, 0);
}

int State::MemoryKb() { return L_ ? lua_gc(L_, LUA_GCCOUNT, 0) : 0; }

}  // namespace engine::lua
