// A value crossing between native code and scripts: nil, flag, integer, number, text or a native
// object (handed to scripts as a light pointer).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace engine::lua {

struct Nil {
  bool operator==(const Nil&) const = default;
};
struct ObjectPtr {
  const void* ptr = nullptr;
  bool operator==(const ObjectPtr&) const = default;
};
using Value = std::variant<Nil, bool, std::int64_t, double, std::string, ObjectPtr>;

template <class T>
Value ToValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return Value(v);
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return Value(static_cast<std::int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>) return Value(static_cast<double>(v));
  else if constexpr (std::is_convertible_v<T, std::string>) return Value(std::string(v));
  else if constexpr (std::is_pointer_v<T>) return Value(ObjectPtr{static_cast<const void*>(v)});
  else return Value(ObjectPtr{static_cast<const void*>(&v)});
}

// The value as the native result type; a value of another kind is an error.
template <class T>
T FromValue(const Value& v) {
  if constexpr (std::is_void_v<T>) {
    return;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    throw std::runtime_error("replacement returned no flag");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
    if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
    throw std::runtime_error("replacement returned no integer");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
    throw std::runtime_error("replacement returned no number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw std::runtime_error("replacement returned no text");
  } else {
    static_assert(std::is_pointer_v<T>, "unsupported patch result type");
    if (auto* o = std::get_if<ObjectPtr>(&v)) return static_cast<T>(const_cast<void*>(o->ptr));
    if (std::holds_alternative<Nil>(v)) return nullptr;
    throw std::runtime_error("replacement returned no object");
  }
}

}  // namespace engine::lua
