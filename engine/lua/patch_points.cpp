#include "engine/lua/patch_points.h"

#include <utility>

#include "engine/core/reset.h"

namespace engine::lua {
namespace {

using Key = std::tuple<std::string, std::string, int>;
struct Slot {
  Replacement fn;
  const void* owner = nullptr;
};

std::map<Key, Slot>& Table() {
  static std::map<Key, Slot> table;
  static bool hooked = [] {
    AddResetHook([] { table.clear(); });
    return true;
  }();
  (void)hooked;
  return table;
}

}  // namespace

void PatchPoints::Register(const std::string& cls, const std::string& method, int overload, Replacement fn,
                           const void* owner) {
  Slot& slot = Table()[Key{cls, method, overload}];
  // The replaced function is destroyed only after the slot holds the new one.
  Replacement old = std::exchange(slot.fn, std::move(fn));
  slot.owner = owner;
}

void PatchPoints::RemoveOwner(const void* owner) {
  if (!owner) return;
  std::vector<Replacement> removed;
  auto& table = Table();
  for (auto it = table.begin(); it != table.end();) {
    if (it->second.owner == owner) {
      removed.push_back(std::move(it->second.fn));
      it = table.erase(it);
    } else {
      ++it;
    }
  }
}

void PatchPoints::Clear(const std::string& cls, const std::string& method, int overload) {
  auto& table = Table();
  auto it = table.find(Key{cls, method, overload});
  if (it == table.end()) return;
  Replacement old = std::move(it->second.fn);
  table.erase(it);
}

void PatchPoints::ClearAll() { Table().clear(); }

bool PatchPoints::Empty() { return Table().empty(); }

const Replacement* PatchPoints::Find(const char* cls, const char* method, int overload) {
  auto& table = Table();
  if (table.empty()) return nullptr;
  auto it = table.find(Key{cls, method, overload});
  return it == table.end() ? nullptr : &it->second.fn;
}

}  // namespace engine::lua
