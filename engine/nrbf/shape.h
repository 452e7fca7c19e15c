// How a bindable C++ type is laid out at run time: the kind of each value, the offset and shape
// of each field of a struct, and hooks to size and walk a vector. One Shape per type, built on
// first use by a fold over its BM_FIELDS; the direct reader (direct.h), the shape-driven binder
// and list writer (BindShaped, WriteListShaped) and the JSON mapping (shape_json.h) walk it, so
// that a type's code is its shape alone instead of a template pipeline per road.
//
//   const nrbf::Shape& rows = nrbf::ShapeOf<std::vector<Bm_gameConfig>>();
//
// Types: int32, int64, double, float, bool, std::string, std::vector of any of these, and
// reflected structs (BM_FIELDS) of fields of these types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/reflect.h"

namespace engine::nrbf {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
constexpr bool kBindable = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                           std::is_same_v<T, double> || std::is_same_v<T, float> ||
                           std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                           IsVector<T>::value || reflect::Reflected<T>;

}  // namespace detail

struct Shape {
  enum class Kind : std::uint8_t { Int32, Int64, Double, Single, Boolean, String, Vector, Struct };
  struct Field {
    std::string_view name;
    std::size_t offset = 0;  // from the start of the struct
    const Shape* shape = nullptr;
  };

  Kind kind = Kind::Int32;
  // Vector: the element, its size, and functions that
  //   resize: empty the vector, give it n value-initialised elements and return their storage;
  //   size:   count its elements;
  //   data:   return their storage.
  // std::vector<bool> has no element storage (resize and data return null): its elements go
  // through setBit and getBit.
  const Shape* element = nullptr;
  std::size_t elementSize = 0;
  void* (*resize)(void* vector, std::size_t n) = nullptr;
  std::size_t (*size)(const void* vector) = nullptr;
  const void* (*data)(const void* vector) = nullptr;
  void (*setBit)(void* vector, std::size_t i, bool value) = nullptr;
  bool (*getBit)(const void* vector, std::size_t i) = nullptr;
  // Struct: its C++ name (BM_FIELDS) and the fields in declared order.
  std::string_view typeName;
  std::vector<Field> fields;
};

template <class T>
const Shape& ShapeOf();

namespace detail {

template <class V>
void* ResizeVector(void* vector, std::size_t n) {
  auto& v = *static_cast<V*>(vector);
  v.clear();
  v.resize(n);
  if constexpr (std::is_same_v<V, std::vector<bool>>) return nullptr;
  else return v.data();
}

template <class V>
std::size_t VectorSize(const void* vector) { return static_cast<const V*>(vector)->size(); }

template <class V>
const void* VectorData(const void* vector) {
  if constexpr (std::is_same_v<V, std::vector<bool>>) return nullptr;
  else return static_cast<const V*>(vector)->data();
}

inline void SetBit(void* vector, std::size_t i, bool value) { (*static_cast<std::vector<bool>*>(vector))[i] = value; }
inline bool GetBit(const void* vector, std::size_t i) { return (*static_cast<const std::vector<bool>*>(vector))[i]; }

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
    s.size = &VectorSize<T>;
    s.data = &VectorData<T>;
    if constexpr (std::is_same_v<T, std::vector<bool>>) {
      s.setBit = &SetBit;
      s.getBit = &GetBit;
    }
  } else {
    s.kind = K::Struct;
    s.typeName = reflect::TypeName<T>();
    // Offsets measured on one instance: the row structs are plain aggregates.
    T probe{};
    const char* base = reinterpret_cast<const char*>(&probe);
    reflect::ForEachMember<T>([&](std::string_view name, auto member) {
      using V = std::remove_cvref_t<decltype(probe.*member)>;
      const char* field = reinterpret_cast<const char*>(&(probe.*member));
      s.fields.push_back(Shape::Field{name, static_cast<std::size_t>(field - base), &ShapeOf<V>()});
    });
  }
  return s;
}

}  // namespace detail

template <class T>
const Shape& ShapeOf() {
  static const Shape shape = detail::MakeShape<T>();
  return shape;
}

}  // namespace engine::nrbf
