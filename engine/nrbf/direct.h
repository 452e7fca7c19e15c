// Reads a List`1 stream straight into C++ rows in one pass, without the generic tree: the
// road the configuration tables take.
//
//   std::vector<Bm_gameConfig> rows;
//   if (!nrbf::TryReadList(bytes, rows)) { /* Read and Bind, which also report any fault */ }
//
// It takes the layout the runtime's formatter (and Write) gives a list of rows: the list, its
// _items array, then each object once, referred to before it is defined; strings in place or
// referred back to. The rows bound are those Read followed by Bind would give, under the same
// limits. Whatever it does not take on this road it declines: a malformed stream, a value Bind
// would refuse, an object referred to twice or before a reference, value types, members the
// struct does not name that hold references, Char and Decimal members. A declined stream
// leaves `out` in an unspecified state; the caller then takes the generic road, which accepts
// or refuses it exactly as before and names the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/nrbf/binding.h"

namespace engine::nrbf {

// How a bindable C++ type is laid out, for the direct reader.
struct Shape {
  enum class Kind : std::uint8_t { Int32, Int64, Double, Single, Boolean, String, Vector, Struct };
  struct Field {
    std::string_view name;
    std::size_t offset = 0;  // from the start of the struct
    const Shape* shape = nullptr;
  };

  Kind kind = Kind::Int32;
  // Vector: the element, its size, and a function that empties the vector, gives it n
  // value-initialised elements and returns their storage (null for std::vector<bool>, which
  // takes its elements through setBit).
  const Shape* element = nullptr;
  std::size_t elementSize = 0;
  void* (*resize)(void* vector, std::size_t n) = nullptr;
  void (*setBit)(void* vector, std::size_t i, bool value) = nullptr;
  // Struct: the fields in declared order.
  std::vector<Field> fields;
};

namespace detail {

template <class T>
const Shape& ShapeOf();

template <class V>
void* ResizeVector(void* vector, std::size_t n) {
  auto& v = *static_cast<V*>(vector);
  v.clear();
  v.resize(n);
  if constexpr (std::is_same_v<V, std::vector<bool>>) return nullptr;
  else return v.data();
}

inline void SetBit(void* vector, std::size_t i, bool value) { (*static_cast<std::vector<bool>*>(vector))[i] = value; }

template <class T>
Shape MakeShape() {
  static_assert(kBindable<T>, "nrbf: unsupported field type");
  Shape s;
  using K = Shape::Kind;
  if constexpr (std::is_same_v<T, std::int32_t>) s.kind = K::Int32;
  else if constexpr (std::is_same_v<T, std::int64_t>) s.kind = K::Int64;
  else if constexpr (std::is_same_v<T, double>) s.kind = K::Double;
  else if constexpr (std::is_same_v<T, float>) s.kind = K::Single;
  else if constexpr (std::is_same_v<T, bool>) s.kind = K::Boolean;
  else if constexpr (std::is_same_v<T, std::string>) s.kind = K::String;
  else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    s.kind = K::Vector;
    s.element = &ShapeOf<E>();
    s.elementSize = sizeof(E);
    s.resize = &ResizeVector<T>;
    if constexpr (std::is_same_v<T, std::vector<bool>>) s.setBit = &SetBit;
  } else {
    s.kind = K::Struct;
    // Offsets measured on one instance: the row structs are plain aggregates.
    T probe{};
    const char* base = reinterpret_cast<const char*>(&probe);
    std::apply(
        [&](auto&&... f) {
          (s.fields.push_back(Shape::Field{
               f.name, static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*(f.member))) - base),
               &ShapeOf<std::remove_cvref_t<decltype(probe.*(f.member))>>()}),
           ...);
        },
        reflect::FieldsOf<T>());
  }
  return s;
}

template <class T>
const Shape& ShapeOf() {
  static const Shape shape = MakeShape<T>();
  return shape;
}

// The list in `bytes` into the vector at `out` of shape `vector`; false when declined.
bool ReadListInto(std::string_view bytes, const Shape& vector, void* out, const BindLimits& limits);

}  // namespace detail

template <class T>
bool TryReadList(std::string_view bytes, std::vector<T>& out, const BindLimits& limits = {}) {
  return detail::ReadListInto(bytes, detail::ShapeOf<std::vector<T>>(), &out, limits);
}

}  // namespace engine::nrbf
