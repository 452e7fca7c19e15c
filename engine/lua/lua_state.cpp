#include "engine/lua/lua_state.h"

#include <lua.hpp>

#include <memory>

#include "engine/lua/patch_points.h"

namespace engine::lua {
namespace {

const char* kStateKey = "bm.state";

State* StateOf(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
  auto* s = static_cast<State*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

// A Lua function kept in the registry as long as a replacement refers to it.
struct FunctionRef {
  lua_State* L;
  int ref;
  ~FunctionRef() {
    if (L && ref > 0) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
};

}  // namespace

State::State() {
  L_ = luaL_newstate();
  lua_pushlightuserdata(L_, this);
  lua_setfield(L_, LUA_REGISTRYINDEX, kStateKey);
  // The bundle libraries only.
  static const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},       {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const auto& lib : libs) {
    luaL_requiref(L_, lib.name, lib.func, 1);
    lua_pop(L_, 1);
  }
  // The base library's file access goes; `load` stays for text only (see DoChunk).
  for (const char* name : {"dofile", "loadfile"}) {
    lua_pushnil(L_);
    lua_setglobal(L_, name);
  }
  lua_getglobal(L_, "load");
  lua_pushcclosure(
      L_,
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
  lua_setglobal(L_, "load");
  lua_pushcfunction(L_, &State::Require);
  lua_setglobal(L_, "require");
  lua_newtable(L_);
  lua_pushcfunction(L_, &State::Register);
  lua_setfield(L_, -2, "register");
  lua_pushcfunction(L_, &State::ClearPatch);
  lua_setfield(L_, -2, "clear");
  lua_setglobal(L_, "hotfix");

  metatable_ = NewTable();
  lua_rawgeti(L_, LUA_REGISTRYINDEX, metatable_.ref());
  lua_pushglobaltable(L_);
  lua_setfield(L_, -2, "__index");
  lua_pop(L_, 1);
}

State::~State() {
  // Replacements call into this state; they go with it.
  PatchPoints::ClearAll();
  if (L_) lua_close(L_);
}

Table State::Globals() {
  lua_pushglobaltable(L_);
  return Table(luaL_ref(L_, LUA_REGISTRYINDEX));
}

Table State::NewTable() {
  lua_newtable(L_);
  return Table(luaL_ref(L_, LUA_REGISTRYINDEX));
}

void State::SetMetatable(const Table& table, const Table& metatable) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  lua_rawgeti(L_, LUA_REGISTRYINDEX, metatable.ref());
  lua_setmetatable(L_, -2);
  lua_pop(L_, 1);
}

Table State::NewEnv() {
  Table env = NewTable();
  SetMetatable(env, metatable_);
  return env;
}

void State::Release(Table& table) {
  if (table.valid()) luaL_unref(L_, LUA_REGISTRYINDEX, table.ref());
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

void State::Set(const Table& table, const std::string& key, const Value& value) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  Push(value);
  lua_setfield(L_, -2, key.c_str());
  lua_pop(L_, 1);
}

void State::SetTable(const Table& table, const std::string& key, const Table& value) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  lua_rawgeti(L_, LUA_REGISTRYINDEX, value.ref());
  lua_setfield(L_, -2, key.c_str());
  lua_pop(L_, 1);
}

Value State::Get(const Table& table, const std::string& key) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  lua_getfield(L_, -1, key.c_str());
  Value v = Pop();
  lua_pop(L_, 1);
  return v;
}

std::optional<Table> State::GetTable(const Table& table, const std::string& key) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  lua_getfield(L_, -1, key.c_str());
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 2);
    return std::nullopt;
  }
  Table t(luaL_ref(L_, LUA_REGISTRYINDEX));
  lua_pop(L_, 1);
  return t;
}

bool State::CallFunction(const Table& table, const std::string& key, std::string* error) {
  std::lock_guard guard(lock_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, table.ref());
  lua_getfield(L_, -1, key.c_str());
  if (!lua_isfunction(L_, -1)) {
    lua_pop(L_, 2);
    return false;
  }
  bool ok = lua_pcall(L_, 0, 0, 0) == LUA_OK;
  if (!ok) {
    if (error) *error = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "error";
    lua_pop(L_, 1);
  }
  lua_pop(L_, 1);
  return ok;
}

bool State::DoChunk(std::string_view bytes, const std::string& chunkName, const Table* env, std::string* error) {
  std::lock_guard guard(lock_);
  // Mode "t": a precompiled chunk could break the VM's memory safety.
  if (luaL_loadbufferx(L_, bytes.data(), bytes.size(), ("@" + chunkName).c_str(), "t") != LUA_OK) {
    if (error) *error = lua_tostring(L_, -1);
    lua_pop(L_, 1);
    return false;
  }
  if (env) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, env->ref());
    if (!lua_setupvalue(L_, -2, 1)) lua_pop(L_, 1);
  }
  if (lua_pcall(L_, 0, 0, 0) != LUA_OK) {
    if (error) *error = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "error";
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

int State::Require(lua_State* L) {
  State* s = StateOf(L);
  std::string dotted = luaL_checkstring(L, 1);
  std::string name = dotted;
  for (auto& c : name)
    if (c == '.') c = '/';
  // Each module runs once; its result is kept like package.loaded.
  lua_getfield(L, LUA_REGISTRYINDEX, "bm.loaded");
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, "bm.loaded");
  }
  lua_getfield(L, -1, dotted.c_str());
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  std::optional<std::string> bytes = s->loader_ ? s->loader_(name) : std::nullopt;
  if (!bytes) return luaL_error(L, "module '%s' not found", dotted.c_str());
  if (luaL_loadbufferx(L, bytes->data(), bytes->size(), ("@" + name).c_str(), "t") != LUA_OK) return lua_error(L);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, dotted.c_str());
  return 1;
}

// hotfix.register(class, method, [overload,] function)
int State::Register(lua_State* L) {
  State* s = StateOf(L);
  std::string cls = luaL_checkstring(L, 1);
  std::string method = luaL_checkstring(L, 2);
  int fnIndex = 3;
  int overload = 0;
  if (lua_isinteger(L, 3)) {
    overload = static_cast<int>(lua_tointeger(L, 3));
    fnIndex = 4;
  }
  luaL_checktype(L, fnIndex, LUA_TFUNCTION);
  lua_pushvalue(L, fnIndex);
  std::shared_ptr<FunctionRef> fn(new FunctionRef{L, luaL_ref(L, LUA_REGISTRYINDEX)});
  PatchPoints::Register(cls, method, overload, [s, fn, cls, method](const std::vector<Value>& args) -> Value {
    std::lock_guard guard(s->lock_);
    lua_State* L = s->L_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn->ref);
    for (const auto& a : args) s->Push(a);
    if (lua_pcall(L, static_cast<int>(args.size()), 1, 0) != LUA_OK) {
      std::string why = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
      lua_pop(L, 1);
      throw std::runtime_error("replacement of " + cls + "." + method + " failed: " + why);
    }
    return s->Pop();
  });
  return 0;
}

// hotfix.clear(class, method, [overload])
int State::ClearPatch(lua_State* L) {
  std::string cls = luaL_checkstring(L, 1);
  std::string method = luaL_checkstring(L, 2);
  int overload = static_cast<int>(luaL_optinteger(L, 3, 0));
  PatchPoints::Clear(cls, method, overload);
  return 0;
}

void State::GcStep() {
  std::lock_guard guard(lock_);
  lua_gc(L_, LUA_GCSTEP, 0);
}

int State::MemoryKb() { return lua_gc(L_, LUA_GCCOUNT, 0); }

}  // namespace engine::lua
