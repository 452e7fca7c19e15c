#include "engine/nrbf/binding.h"

namespace engine::nrbf::detail {

const Value* FindMember(const Object& o, std::string_view name, std::size_t index) {
  if (index < o.values.size() && o.memberName(index) == name) return &o.values[index];
  if (const Value* v = o.Find(name)) return v;
  // Built by appending: "<" + std::string(...) inserts at the front, which GCC 12 at -O3
  // reports as an overlapping copy (a false -Wrestrict).
  std::string backing;
  backing.reserve(name.size() + 17);
  backing.append("<").append(name).append(">k__BackingField");
  return o.Find(backing);
}

std::string Where(const Object& o, std::string_view member) {
  return o.className() + " (byte " + std::to_string(o.offset) + ") member '" + std::string(member) + "': ";
}

bool Items(const Value& v, const Value*& items, std::size_t& count, std::string& why) {
  if (const Array* a = v.array()) {
    if (a->rank() != 1) {
      why = "a " + std::to_string(a->rank()) + "-dimensional array where a list is expected";
      return false;
    }
    items = a->items.data();
    count = a->items.size();
    return true;
  }
  if (IsList(v)) {
    auto list = AsList(v, &why);
    if (!list) return false;
    items = list->data();
    count = list->size();
    return true;
  }
  return false;
}

}  // namespace engine::nrbf::detail
