// Binds a tree to C++ data through BM_FIELDS.
//
//   std::vector<Bm_gameConfig> rows;
//   std::string error;
//   if (!nrbf::Bind(*root, rows, &error)) ...   // root: a List`1 of Bm_gameConfig
//
// Field types: int32 (Int32), int64 (Int64), double (Double), float (Single), bool (Boolean),
// std::string (String; null binds as ""), std::vector of any of these or of reflected structs
// (a one-dimensional array of any record form or a List`1; null binds as empty; a null element
// binds as its zero value), and reflected structs (a class instance; null leaves the zero value).
// A field `name` takes the member "name" or, failing that, the auto-property backing field
// "<name>k__BackingField". Members the struct does not name are ignored. A missing member or a
// value of another type is an error naming the class, its byte offset and the member.
//
// Shared nodes are copied each time they are bound, so the limits below bound what a small
// stream full of references to one large node can make Bind allocate.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/nrbf/shape.h"
#include "engine/nrbf/value.h"
#include "engine/nrbf/views.h"

namespace engine::nrbf {

struct BindLimits {
  std::size_t maxValues = std::size_t{1} << 24;     // scalars and elements bound
  std::size_t maxTextBytes = std::size_t{1} << 28;  // bytes of text copied
};

namespace detail {

// What a binder keeps and how it reports, shared by the typed binder below and the one that walks
// a Shape (binding.cpp): the counts the limits bound and the error's text.
class BindState {
 protected:
  BindState(std::string* error, BindLimits limits) : error_(error), limits_(limits) {}

  bool Fail(std::string message) {
    if (error_) *error_ = std::move(message);
    return false;
  }
  bool Prefix(const std::string& prefix) {
    if (error_) *error_ = prefix + *error_;
    return false;
  }
  bool Mismatch(const Value& v, const char* expected) {
    return Fail(std::string("expected ") + expected + ", found " + KindName(v.kind()));
  }

  std::string* error_;
  BindLimits limits_;
  std::size_t values_ = 0;
  std::size_t text_ = 0;
};


// The member of `o` that binds field `name`, the field at `index` in declared order (members
// usually stand in the same order, which spares a search).
const Value* FindMember(const Object& o, std::string_view name, std::size_t index);
// "Bellmeadow.Config.Bm_x (byte 123) member 'name': "
std::string Where(const Object& o, std::string_view member);
// The items of a one-dimensional array or a List`1; false when the value is neither.
bool Items(const Value& v, const Value*& items, std::size_t& count, std::string& why);

class Binder : BindState {
 public:
  Binder(std::string* error, BindLimits limits) : BindState(error, limits) {}

  template <class T>
  bool Bind(const Value& v, T& out) {
    static_assert(kBindable<T>, "nrbf::Bind: unsupported field type");
    if (++values_ > limits_.maxValues) return Fail("more values than the bind limit allows");
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (v.kind() != Value::Kind::Int32) return Mismatch(v, "Int32");
      out = static_cast<std::int32_t>(v.integer());
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      if (v.kind() != Value::Kind::Int64) return Mismatch(v, "Int64");
      out = v.integer();
    } else if constexpr (std::is_same_v<T, double>) {
      if (v.kind() != Value::Kind::Double) return Mismatch(v, "Double");
      out = v.real();
    } else if constexpr (std::is_same_v<T, float>) {
      if (v.kind() != Value::Kind::Single) return Mismatch(v, "Single");
      out = v.single();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (v.kind() != Value::Kind::Boolean) return Mismatch(v, "Boolean");
      out = v.boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (v.IsNull()) {
        out.clear();
        return true;
      }
      if (v.kind() != Value::Kind::String) return Mismatch(v, "String");
      text_ += v.text().size();
      if (text_ > limits_.maxTextBytes) return Fail("more text than the bind limit allows");
      out = v.text();
    } else if constexpr (IsVector<T>::value) {
      return BindVector(v, out);
    } else {
      return BindObject(v, out);
    }
    return true;
  }

 private:
  template <class V>
  bool BindVector(const Value& v, V& out) {
    out.clear();
    if (v.IsNull()) return true;
    const Value* items = nullptr;
    std::size_t count = 0;
    std::string why;
    if (!Items(v, items, count, why)) return Fail(why.empty() ? std::string("a ") + KindName(v.kind()) + " where a list is expected" : why);
    if (count > limits_.maxValues - values_) return Fail("more values than the bind limit allows");
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (items[i].IsNull()) continue;
      typename V::value_type element{};
      if (!Bind(items[i], element)) return Prefix("element " + std::to_string(i) + ": ");
      out[i] = std::move(element);
    }
    return true;
  }

  template <class T>
  bool BindObject(const Value& v, T& out) {
    if (v.IsNull()) return true;
    const Object* o = v.object();
    if (!o) return Mismatch(v, "class instance");
    bool ok = true;
    std::size_t index = 0;
    reflect::ForEachField(out, [&](std::string_view name, auto& field) {
      if (!ok) return;
      const Value* m = FindMember(*o, name, index++);
      if (!m) {
        ok = Fail(Where(*o, name) + "no such member");
        return;
      }
      if (!Bind(*m, field)) ok = Prefix(Where(*o, name));
    });
    return ok;
  }

};

}  // namespace detail

template <class T>
bool Bind(const Value& value, T& out, std::string* error = nullptr, BindLimits limits = {}) {
  std::string scratch;
  detail::Binder binder(error ? error : &scratch, limits);
  return binder.Bind(value, out);
}

// Bind for the object at `out`, of the type `shape` describes, walking the shape: the same
// values bound, the same refusals and texts, under the same limits.
bool BindShaped(const Value& value, const Shape& shape, void* out, std::string* error = nullptr,
                BindLimits limits = {});

}  // namespace engine::nrbf
