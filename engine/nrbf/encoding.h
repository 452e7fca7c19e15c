// Turns C++ data with BM_FIELDS into the tree the .NET BinaryFormatter would write for the
// matching .NET types, and writes it (writer.h). Used by the content tools, test fixtures and
// Clone.
//
//   std::string bytes = nrbf::WriteList(rows, {"Bellmeadow.Config.Bm_gameConfig", "Assembly-CSharp"});
//
// Field types map as: int32 Int32, int64 Int64, double Double, float Single, bool Boolean,
// std::string String (never null), std::vector of a primitive a primitive array
// (ArraySinglePrimitive), std::vector<std::string> a string array (ArraySingleString),
// std::vector of a reflected struct an array of that class (BinaryArray), a reflected struct a
// class instance. Members are named like the fields (plain public fields, as the row classes).
//
// Class names: the caller names the outer class and its assembly; every other reflected struct
// is named after its C++ name in the outer class's namespace, with a nested type's "::" as the
// runtime's "+": "Bm_game_speedupConfig::gemCost_" under "Bellmeadow.Config.Bm_gameConfig" is
// "Bellmeadow.Config.Bm_game_speedupConfig+gemCost_" (only the last two C++ name parts count).
// A bare assembly name gets ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
//
// Collections are laid out as the runtime leaves them after adding the items one by one:
// List`1 with a capacity of 4 doubling as needed (unused slots null or zero) and _version equal
// to the count; Dictionary`2 with Version equal to the count, a GenericEqualityComparer`1, the
// bucket count the runtime's prime growth gives as HashSize and, unless empty, KeyValuePairs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/nrbf/binding.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/value.h"
#include "engine/nrbf/writer.h"

namespace engine::nrbf {

struct ClassName {
  std::string name;                         // full .NET name
  std::string library = "Assembly-CSharp";  // assembly, bare or full
};

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

std::string AssemblyFullName(std::string_view library);
// The .NET name of a reflected struct other than the outer class.
std::string NestedClassName(std::string_view outer, std::string_view cppName);
// Slots of a List`1 after `count` additions.
std::size_t ListCapacity(std::size_t count);
// Buckets of a Dictionary`2 after `count` additions (0 when empty).
std::int32_t DictionaryHashSize(std::size_t count);

namespace detail {

template <class T>
constexpr bool kPrimitive = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                            std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, bool>;

template <class T>
constexpr PrimitiveType PrimitiveOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveType::Int32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveType::Int64;
  else if constexpr (std::is_same_v<T, double>) return PrimitiveType::Double;
  else if constexpr (std::is_same_v<T, float>) return PrimitiveType::Single;
  else return PrimitiveType::Boolean;
}

template <class T>
std::string_view SystemName() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "System.Int32";
  else if constexpr (std::is_same_v<T, std::int64_t>) return "System.Int64";
  else if constexpr (std::is_same_v<T, double>) return "System.Double";
  else if constexpr (std::is_same_v<T, float>) return "System.Single";
  else if constexpr (std::is_same_v<T, bool>) return "System.Boolean";
  else return "System.String";
}

class Encoder {
 public:
  Encoder(const ClassName& outer, const void* outerTag)
      : outer_(outer.name), assembly_(AssemblyFullName(outer.library)), outerTag_(outerTag) {}

  template <class T>
  static const void* Tag() {
    static const char tag = 0;
    return &tag;
  }

  // The .NET full name of T, and the assembly it lives in.
  template <class T>
  std::string NetName() const {
    if constexpr (IsVector<T>::value) {
      return NetName<typename T::value_type>() + "[]";
    } else if constexpr (reflect::Reflected<T>) {
      return Tag<T>() == outerTag_ ? outer_ : NestedClassName(outer_, reflect::TypeName<T>());
    } else {
      static_assert(kPrimitive<T> || std::is_same_v<T, std::string>, "nrbf: unsupported field type");
      return std::string(SystemName<T>());
    }
  }

  template <class T>
  std::string AssemblyOf() const {
    if constexpr (IsVector<T>::value) return AssemblyOf<typename T::value_type>();
    else if constexpr (reflect::Reflected<T>) return assembly_;
    else return std::string(kMscorlib);
  }

  // "[Name, Assembly]", a generic argument.
  template <class T>
  std::string Argument() const {
    return "[" + NetName<T>() + ", " + AssemblyOf<T>() + "]";
  }

  // How a member of C++ type T is declared.
  template <class T>
  MemberType TypeOf() const {
    if constexpr (kPrimitive<T>) {
      return MemberType::Primitive(PrimitiveOf<T>());
    } else if constexpr (std::is_same_v<T, std::string>) {
      return MemberType::String();
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      if constexpr (kPrimitive<E>) return MemberType::PrimitiveArray(PrimitiveOf<E>());
      else if constexpr (std::is_same_v<E, std::string>) return MemberType::StringArray();
      else {
        static_assert(reflect::Reflected<E>, "nrbf: vectors hold primitives, strings or reflected structs");
        return MemberType::Class(NetName<T>(), assembly_);
      }
    } else {
      static_assert(reflect::Reflected<T>, "nrbf: unsupported field type");
      return MemberType::Class(NetName<T>(), assembly_);
    }
  }

  template <class T>
  Value Encode(const T& v) {
    if constexpr (std::is_same_v<T, std::int32_t>) return Value::Int32(v);
    else if constexpr (std::is_same_v<T, std::int64_t>) return Value::Int64(v);
    else if constexpr (std::is_same_v<T, double>) return Value::Double(v);
    else if constexpr (std::is_same_v<T, float>) return Value::Single(v);
    else if constexpr (std::is_same_v<T, bool>) return Value::Boolean(v);
    else if constexpr (std::is_same_v<T, std::string>) return Value::String(v);
    else if constexpr (IsVector<T>::value) return Value::FromArray(EncodeArray(v, v.size()));
    else return EncodeObject(v);
  }

  // An array of v's items followed by unused slots up to `capacity`.
  template <class V>
  std::shared_ptr<Array> EncodeArray(const V& v, std::size_t capacity) {
    using E = typename V::value_type;
    auto a = std::make_shared<Array>();
    if constexpr (kPrimitive<E>) {
      a->record = ArrayRecord::SinglePrimitive;
      a->element = MemberType::Primitive(PrimitiveOf<E>());
    } else if constexpr (std::is_same_v<E, std::string>) {
      a->record = ArrayRecord::SingleString;
      a->element = MemberType::String();
    } else {
      a->record = ArrayRecord::Binary;
      a->element = MemberType::Class(NetName<E>(), assembly_);
    }
    a->lengths = {static_cast<std::int32_t>(capacity)};
    a->lowerBounds = {0};
    a->items.reserve(capacity);
    for (const auto& e : v) a->items.push_back(Encode(static_cast<const E&>(e)));
    Value unused;
    if constexpr (kPrimitive<E>) unused = Encode(E{});
    a->items.resize(capacity, unused);
    return a;
  }

  template <class T>
  Value EncodeObject(const T& v) {
    auto o = std::make_shared<Object>();
    o->info = Info<T>();
    o->values.reserve(o->info->memberNames.size());
    reflect::ForEachField(v, [&](std::string_view, const auto& field) { o->values.push_back(Encode(field)); });
    return Value::FromObject(o);
  }

  template <class T>
  Value EncodeList(const std::vector<T>& items) {
    auto info = std::make_shared<ClassInfo>();
    info->name = "System.Collections.Generic.List`1[" + Argument<T>() + "]";
    info->memberNames = {"_items", "_size", "_version"};
    info->memberTypes = {TypeOf<std::vector<T>>(), MemberType::Primitive(PrimitiveType::Int32),
                         MemberType::Primitive(PrimitiveType::Int32)};
    auto o = std::make_shared<Object>();
    o->info = info;
    o->values = {Value::FromArray(EncodeArray(items, ListCapacity(items.size()))),
                 Value::Int32(static_cast<std::int32_t>(items.size())),
                 Value::Int32(static_cast<std::int32_t>(items.size()))};
    return Value::FromObject(o);
  }

  template <class K, class V>
  Value EncodeDictionary(const std::vector<std::pair<K, V>>& entries) {
    static_assert(std::is_same_v<K, std::string> || std::is_same_v<K, std::int32_t>,
                  "nrbf: dictionary keys are strings or Int32");
    std::string args = Argument<K>() + "," + Argument<V>();
    std::string pairName = "System.Collections.Generic.KeyValuePair`2[" + args + "]";
    std::string comparerName = "System.Collections.Generic.GenericEqualityComparer`1[" + Argument<K>() + "]";

    auto comparerInfo = std::make_shared<ClassInfo>();
    comparerInfo->name = comparerName;
    auto comparer = std::make_shared<Object>();
    comparer->info = comparerInfo;

    auto info = std::make_shared<ClassInfo>();
    info->name = "System.Collections.Generic.Dictionary`2[" + args + "]";
    info->memberNames = {"Version", "Comparer", "HashSize"};
    info->memberTypes = {MemberType::Primitive(PrimitiveType::Int32), MemberType::SystemClass(comparerName),
                         MemberType::Primitive(PrimitiveType::Int32)};
    auto o = std::make_shared<Object>();
    o->info = info;
    o->values = {Value::Int32(static_cast<std::int32_t>(entries.size())), Value::FromObject(comparer),
                 Value::Int32(DictionaryHashSize(entries.size()))};
    if (!entries.empty()) {
      info->memberNames.push_back("KeyValuePairs");
      info->memberTypes.push_back(MemberType::SystemClass(pairName + "[]"));
      auto pairInfo = std::make_shared<ClassInfo>();
      pairInfo->name = pairName;
      pairInfo->memberNames = {"key", "value"};
      pairInfo->memberTypes = {TypeOf<K>(), TypeOf<V>()};
      auto a = std::make_shared<Array>();
      a->record = ArrayRecord::Binary;
      a->element = MemberType::SystemClass(pairName);
      a->lengths = {static_cast<std::int32_t>(entries.size())};
      a->lowerBounds = {0};
      for (const auto& [key, value] : entries) {
        auto pair = std::make_shared<Object>();
        pair->info = pairInfo;
        pair->valueType = true;
        pair->values = {Encode(key), Encode(value)};
        a->items.push_back(Value::FromObject(pair));
      }
      o->values.push_back(Value::FromArray(a));
    }
    return Value::FromObject(o);
  }

 private:
  template <class T>
  std::shared_ptr<const ClassInfo> Info() {
    auto& slot = infos_[Tag<T>()];
    if (!slot) {
      auto info = std::make_shared<ClassInfo>();
      info->name = NetName<T>();
      info->library = assembly_;
      std::apply(
          [&](auto&&... f) {
            ((info->memberNames.emplace_back(f.name),
              info->memberTypes.push_back(TypeOf<std::remove_cvref_t<decltype(std::declval<T&>().*(f.member))>>())),
             ...);
          },
          reflect::FieldsOf<T>());
      slot = std::move(info);
    }
    return slot;
  }

  std::string outer_;
  std::string assembly_;
  const void* outerTag_;
  std::unordered_map<const void*, std::shared_ptr<const ClassInfo>> infos_;
};

}  // namespace detail

// A class instance of `row`, named `cls`.
template <reflect::Reflected T>
Value Encode(const T& row, const ClassName& cls) {
  detail::Encoder e(cls, detail::Encoder::Tag<T>());
  return e.Encode(row);
}

// A List`1 of the items; `element` names T when T is a reflected struct.
template <class T>
Value EncodeList(const std::vector<T>& items, const ClassName& element = {}) {
  detail::Encoder e(element, detail::Encoder::Tag<T>());
  return e.EncodeList(items);
}

// A Dictionary`2 with string or Int32 keys; `value` names V when V is a reflected struct.
template <class K, class V>
Value EncodeDictionary(const std::vector<std::pair<K, V>>& entries, const ClassName& value = {}) {
  detail::Encoder e(value, detail::Encoder::Tag<V>());
  return e.EncodeDictionary(entries);
}

// The stream of an encoded tree; encoded trees are always writable.
std::string WriteEncoded(const Value& tree);

template <reflect::Reflected T>
std::string Write(const T& row, const ClassName& cls) { return WriteEncoded(Encode(row, cls)); }

template <class T>
std::string WriteList(const std::vector<T>& items, const ClassName& element = {}) {
  return WriteEncoded(EncodeList(items, element));
}

// WriteList for the vector at `items`, of the type `vector` describes (ShapeOf<std::vector<T>>),
// walking the shape: the same bytes.
std::string WriteListShaped(const Shape& vector, const void* items, const ClassName& element = {});

template <class K, class V>
std::string WriteDictionary(const std::vector<std::pair<K, V>>& entries, const ClassName& value = {}) {
  return WriteEncoded(EncodeDictionary(entries, value));
}

// A deep copy through a stream, as the runtime's serialise-and-read-back copy: a reflected
// struct or a vector (written as a List`1). Fails with a sentence when the copy cannot be read
// back (only a bind limit can cause it).
template <class T>
std::optional<T> Clone(const T& value, std::string* error = nullptr) {
  std::string bytes;
  if constexpr (detail::IsVector<T>::value) {
    bytes = WriteList(value, {"Clone"});
  } else {
    bytes = Write(value, {std::string(reflect::TypeName<T>())});
  }
  ReadError readError;
  std::optional<Value> tree = Read(bytes, &readError);
  if (!tree) {
    if (error) *error = readError.Text();
    return std::nullopt;
  }
  T copy{};
  if (!Bind(*tree, copy, error)) return std::nullopt;
  return copy;
}

}  // namespace engine::nrbf
