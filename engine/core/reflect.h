// Field lists for data types: one declaration drives JSON mapping, NRBF binding,
// template field setting and debug dumps. Declared order is the wire and column order.
//
//   struct ModuleItem { int itemId = 0; int count = 0; };
//   BM_FIELDS(ModuleItem, itemId, count)
//
// BM_FIELDS goes in the namespace of the type (it defines a function found by ADL).
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#define BM_PARENS ()
#define BM_EXPAND(...) BM_EXPAND4(BM_EXPAND4(BM_EXPAND4(BM_EXPAND4(__VA_ARGS__))))
#define BM_EXPAND4(...) BM_EXPAND3(BM_EXPAND3(BM_EXPAND3(BM_EXPAND3(__VA_ARGS__))))
#define BM_EXPAND3(...) BM_EXPAND2(BM_EXPAND2(BM_EXPAND2(BM_EXPAND2(__VA_ARGS__))))
#define BM_EXPAND2(...) BM_EXPAND1(BM_EXPAND1(BM_EXPAND1(BM_EXPAND1(__VA_ARGS__))))
#define BM_EXPAND1(...) __VA_ARGS__
#define BM_FOR_EACH(macro, ...) __VA_OPT__(BM_EXPAND(BM_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define BM_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(, BM_FOR_EACH_AGAIN BM_PARENS(macro, __VA_ARGS__))
#define BM_FOR_EACH_AGAIN() BM_FOR_EACH_HELPER

#define BM_FIELD_ENTRY(member) ::engine::reflect::Field{#member, &bm_self::member}
#define BM_FIELD_VISIT(member) fn(std::string_view(#member), &bm_self::member)

#define BM_FIELDS(Type, ...)                                                   \
  [[maybe_unused]] inline auto bm_reflect_fields(const Type*) {                \
    using bm_self = Type;                                                      \
    return std::make_tuple(BM_FOR_EACH(BM_FIELD_ENTRY, __VA_ARGS__));          \
  }                                                                            \
  template <class Fn>                                                          \
  [[maybe_unused]] inline void bm_reflect_visit(const Type*, Fn&& fn) {        \
    using bm_self = Type;                                                      \
    (void)fn;                                                                  \
    __VA_OPT__((BM_FOR_EACH(BM_FIELD_VISIT, __VA_ARGS__));)                    \
  }                                                                            \
  [[maybe_unused]] inline constexpr std::string_view bm_reflect_name(const Type*) { return #Type; }

namespace engine::reflect {

template <class Owner, class Value>
struct Field {
  std::string_view name;
  Value Owner::*member;
};

template <class Owner, class Value>
Field(std::string_view, Value Owner::*) -> Field<Owner, Value>;

template <class T>
concept Reflected = requires(const T* p) { bm_reflect_fields(p); };

template <Reflected T>
auto FieldsOf() { return bm_reflect_fields(static_cast<const T*>(nullptr)); }

template <Reflected T>
constexpr std::string_view TypeName() { return bm_reflect_name(static_cast<const T*>(nullptr)); }

template <Reflected T>
constexpr std::size_t FieldCount() { return std::tuple_size_v<decltype(FieldsOf<T>())>; }

// Calls fn(name, &T::member) for every field of T, in declared order: no tuple of the fields is
// built, so a generic fn is instantiated once per field type rather than once per field.
template <Reflected T, class Fn>
void ForEachMember(Fn&& fn) {
  bm_reflect_visit(static_cast<const T*>(nullptr), fn);
}

// Calls fn(name, value&) for every field of obj, in declared order.
template <Reflected T, class Fn>
void ForEachField(T& obj, Fn&& fn) {
  std::apply([&](auto&&... f) { (fn(f.name, obj.*(f.member)), ...); }, FieldsOf<std::remove_const_t<T>>());
}

// Calls fn(name, value&) for the field called name; returns false if there is none.
template <Reflected T, class Fn>
bool VisitField(T& obj, std::string_view name, Fn&& fn) {
  bool found = false;
  ForEachField(obj, [&](std::string_view n, auto& v) {
    if (!found && n == name) {
      found = true;
      fn(v);
    }
  });
  return found;
}

}  // namespace engine::reflect
