/*
 * Binds a Value tree to C++ data that is described at run time by a Shape, and holds the lookups
 * that the typed Binder uses as well. BindShaped starts a ShapeBinder, whose Bind switches on the
 * shape's kind and calls itself again for vector elements and struct fields, writing at computed
 * addresses. The counters inherited from BindState run across the whole recursion, so the limits
 * hold for the entire tree. A failure returns false through each level, which puts its own
 * position in front of the message.
 */
#include "engine/nrbf/binding.h"

namespace engine::nrbf::detail {

// Tries the declared position first, then a search by name, then the backing field: a field "id"
// may end up bound from "<id>k__BackingField".
const Value* FindMember(const Object& o, std::string_view name, std::size_t index) {
  if (index < o.values.size() && o.memberName(index) == name) return &o.values[index];
  if (const Value* v = o.Find(name)) return v;
  // Built by appending: "<" + std::string(...) inserts at the front, which GCC 12 at -O3
  // reports as an overlapping copy (a false -Wrestrict).
  std::string backing;
  // 17 is the length of "<" and ">k__BackingField" together.
  backing.reserve(name.size() + 17);
  backing.append("<").append(name).append(">k__BackingField");
  return o.Find(backing);
}

std::string Where(const Object& o, std::string_view member) {
  return o.className() + " (byte " + std::to_string(o.offset) + ") member '" + std::string(member) + "': ";
}

// On failure an empty `why` means the value is neither an array nor a list; the callers then word
// the message from its kind.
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

namespace {

// Binder (binding.h) over a Shape instead of the C++ type: each step and text as there.
class ShapeBinder : BindState {
 public:
  ShapeBinder(std::string* error, BindLimits limits) : BindState(error, limits) {}

  bool Bind(const Value& v, const Shape& shape, void* out) {
    using K = Shape::Kind;
    // Null strings, null vectors and null structs count too, as the check precedes the switch.
    if (++values_ > limits_.maxValues) return Fail("more values than the bind limit allows");
    switch (shape.kind) {
      case K::Int32:
        if (v.kind() != Value::Kind::Int32) return Mismatch(v, "Int32");
        *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(v.integer());
        return true;
      case K::Int64:
        if (v.kind() != Value::Kind::Int64) return Mismatch(v, "Int64");
        *static_cast<std::int64_t*>(out) = v.integer();
        return true;
      case K::Double:
        if (v.kind() != Value::Kind::Double) return Mismatch(v, "Double");
        *static_cast<double*>(out) = v.real();
        return true;
      case K::Single:
        if (v.kind() != Value::Kind::Single) return Mismatch(v, "Single");
        *static_cast<float*>(out) = v.single();
        return true;
      case K::Boolean:
        if (v.kind() != Value::Kind::Boolean) return Mismatch(v, "Boolean");
        *static_cast<bool*>(out) = v.boolean();
        return true;
      case K::String: {
        auto& s = *static_cast<std::string*>(out);
        if (v.IsNull()) {
          s.clear();
          return true;
        }
        if (v.kind() != Value::Kind::String) return Mismatch(v, "String");
        text_ += v.text().size();
        if (text_ > limits_.maxTextBytes) return Fail("more text than the bind limit allows");
        s = v.text();
        return true;
      }
      case K::Vector:
        return BindVector(v, shape, out);
      case K::Struct:
        return BindObject(v, shape, out);
    }
    return Fail("unknown shape");
  }

 private:
  // Elements are bound in place: the vector's fresh elements are value-initialised, as the
  // element Binder binds and moves in.
  bool BindVector(const Value& v, const Shape& shape, void* out) {
    // Emptied first, so a null that is skipped below leaves a fresh element, not one the vector
    // held before.
    shape.resize(out, 0);
    if (v.IsNull()) return true;
    const Value* items = nullptr;
    std::size_t count = 0;
    std::string why;
    if (!Items(v, items, count, why)) return Fail(why.empty() ? std::string("a ") + KindName(v.kind()) + " where a list is expected" : why);
    // Bind has kept values_ within the limit, so the subtraction cannot wrap. With a limit of 10
    // and 4 counted, 7 items are refused before anything is allocated; the items themselves are
    // counted in their own Bind calls.
    if (count > limits_.maxValues - values_) return Fail("more values than the bind limit allows");
    char* data = static_cast<char*>(shape.resize(out, count));
    const Shape& element = *shape.element;
    for (std::size_t i = 0; i < count; ++i) {
      if (items[i].IsNull()) continue;
      bool ok;
      // A shape with setBit has its elements stored by index through that function, so the value
      // goes through a local bool instead of an element address.
      if (shape.setBit) {
        bool bit = false;
        ok = Bind(items[i], element, &bit);
        if (ok) shape.setBit(out, i, bit);
      } else {
        ok = Bind(items[i], element, data + i * shape.elementSize);
      }
      // Prefixes are added from the inside out, so the outermost position comes first in the text.
      if (!ok) return Prefix("element " + std::to_string(i) + ": ");
    }
    return true;
  }

  bool BindObject(const Value& v, const Shape& shape, void* out) {
    if (v.IsNull()) return true;
    const Object* o = v.object();
    if (!o) return Mismatch(v, "class instance");
    char* base = static_cast<char*>(out);
    for (std::size_t index = 0; index < shape.fields.size(); ++index) {
      const Shape::Field& f = shape.fields[index];
      const Value* m = FindMember(*o, f.name, index);
      if (!m) return Fail(Where(*o, f.name) + "no such member");
      // Fields bound before a failing one keep their new values.
      if (!Bind(*m, *f.shape, base + f.offset)) return Prefix(Where(*o, f.name));
    }
    return true;
  }

};

}  // namespace

}  // namespace engine::nrbf::detail

namespace engine::nrbf {

bool BindShaped(const Value& value, const Shape& shape, void* out, std::string* error, BindLimits limits) {
  // The binder holds a pointer to this string, so it must outlive the Bind call.
  std::string scratch;
  detail::ShapeBinder binder(error ? error : &scratch, limits);
  return binder.Bind(value, shape, out);
}

}  // namespace engine::nrbf
