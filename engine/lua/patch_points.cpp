#include "engine/lua/patch_points.h"

#include "engine/core/reset.h"

namespace engine::lua {
namespace {

using Key = std::tuple<std::string, std::string, int>;

std::map<Key, Replacement>& Table() {
  static std::map<Key, Replacement> table;
  static bool hooked = [] {
    AddResetHook([] { table.clear(); });
    return true;
  }();
  (void)hooked;
  return table;
}

}  // namespace

void PatchPoints::Register(const std::string& cls, const std::string& method, int overload, Replacement fn) {
  Table()[Key{cls, method, overload}] = std::move(fn);
}

void PatchPoints::Clear(const std::string& cls, const std::string& method, int overload) {
  Table().erase(Key{cls, method, overload});
}

void PatchPoints::ClearAll() { Table().clear(); }

bool PatchPoints::Empty() { return Table().empty(); }

const Replacement* PatchPoints::Find(const char* cls, const char* method, int overload) {
  auto& table = Table();
  if (table.empty()) return nullptr;
  auto it = table.find(Key{cls, method, overload});
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace engine::lua
