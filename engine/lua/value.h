// A value crossing between native code and scripts: nil, flag, integer, number, text or a native
// object (handed to scripts as a light pointer).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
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

namespace detail {
inline std::string NumberText(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}
template <class I>
std::runtime_error OutOfRange(const std::string& shown) {
  return std::runtime_error("replacement returned " + shown + ", out of range of the " +
                            std::to_string(std::numeric_limits<I>::digits + (std::is_signed_v<I> ? 1 : 0)) +
                            "-bit integer result");
}
}  // namespace detail

// An integer kind's value when it fits; a number outside its range (or not a number) is an error,
// never a converted guess.
template <class T>
T ToInteger(const Value& v) {
  using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
  using Limits = std::numeric_limits<I>;
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    bool fits = std::is_signed_v<I> ? (*i >= static_cast<std::int64_t>(Limits::min()) &&
                                       (Limits::digits >= 63 || *i <= static_cast<std::int64_t>(Limits::max())))
                                    : (*i >= 0 && (Limits::digits >= 63 || *i <= static_cast<std::int64_t>(Limits::max())));
    if (fits) return static_cast<T>(static_cast<I>(*i));
    throw detail::OutOfRange<I>(std::to_string(*i));
  }
  if (auto* d = std::get_if<double>(&v)) {
    // Truncation toward zero is defined only when the truncated value fits.
    const double top = std::ldexp(1.0, Limits::digits);
    bool fits = std::is_signed_v<I> ? (*d >= -top && *d < top) : (*d > -1.0 && *d < top);
    if (fits) return static_cast<T>(static_cast<I>(*d));
    throw detail::OutOfRange<I>(detail::NumberText(*d));
  }
  throw std::runtime_error("replacement returned no integer");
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
    return ToInteger<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto* d = std::get_if<double>(&v)) {
      // A finite number beyond a narrower type's range has no converted value.
      if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(std::numeric_limits<T>::max()))
        throw std::runtime_error("replacement returned " + detail::NumberText(*d) + ", out of range of the result");
      return static_cast<T>(*d);
    }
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
