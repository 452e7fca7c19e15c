// The generic tree of an MS-NRBF stream: primitive values, strings, class instances (class
// name, library, members in stream order) and arrays. Objects, arrays and strings are held by
// shared pointer: a stream that refers to one object from several places yields one shared node.
// A tree returned by Read never has cycles and never holds a Reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// The wire codes of primitive types (PrimitiveTypeEnumeration).
enum class PrimitiveType : std::uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
  SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
  Null = 17, String = 18,
};

// The wire codes of member and element types (BinaryTypeEnumeration).
enum class BinaryType : std::uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
  StringArray = 6, PrimitiveArray = 7,
};

// The shapes of BinaryArray records (BinaryArrayTypeEnumeration).
enum class BinaryArrayType : std::uint8_t {
  Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4,
  RectangularOffset = 5,
};

// The declared type of a member or array element. `className` is set for SystemClass and Class,
// `library` (the assembly's full name) for Class only.
struct MemberType {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
  std::string className;
  std::string library;

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
  static MemberType Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
  static MemberType SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
  }
  static MemberType Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
  }
  static MemberType PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
  static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
  static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }

  friend bool operator==(const MemberType&, const MemberType&) = default;
};

struct Object;
struct Array;

class Value {
 public:
  enum class Kind : std::uint8_t {
    Null, Boolean, Byte, SByte, Char, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double,
    Decimal,   // its invariant text, as the stream carries it
    DateTime,  // the raw 64-bit word (ticks and kind bits)
    TimeSpan,  // ticks
    String, Object, Array,
    Reference,  // an object id not yet resolved; only inside the reader
  };

  Value() = default;
  static Value Boolean(bool v) { return Value(Kind::Boolean, v); }
  static Value Byte(std::uint8_t v) { return Value(Kind::Byte, std::uint64_t{v}); }
  static Value SByte(std::int8_t v) { return Value(Kind::SByte, std::int64_t{v}); }
  static Value Char(char16_t v) { return Value(Kind::Char, std::uint64_t{v}); }
  static Value Int16(std::int16_t v) { return Value(Kind::Int16, std::int64_t{v}); }
  static Value UInt16(std::uint16_t v) { return Value(Kind::UInt16, std::uint64_t{v}); }
  static Value Int32(std::int32_t v) { return Value(Kind::Int32, std::int64_t{v}); }
  static Value UInt32(std::uint32_t v) { return Value(Kind::UInt32, std::uint64_t{v}); }
  static Value Int64(std::int64_t v) { return Value(Kind::Int64, v); }
  static Value UInt64(std::uint64_t v) { return Value(Kind::UInt64, v); }
  static Value Single(float v) { return Value(Kind::Single, v); }
  static Value Double(double v) { return Value(Kind::Double, v); }
  static Value DateTime(std::int64_t raw) { return Value(Kind::DateTime, raw); }
  static Value TimeSpan(std::int64_t ticks) { return Value(Kind::TimeSpan, ticks); }
  static Value Decimal(std::string text);
  static Value String(std::string text);
  static Value String(std::shared_ptr<const std::string> text);
  static Value FromObject(std::shared_ptr<nrbf::Object> object);
  static Value FromArray(std::shared_ptr<nrbf::Array> array);
  static Value Reference(std::int32_t id) { return Value(Kind::Reference, std::int64_t{id}); }

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsInteger() const;
  bool IsPrimitive() const;  // anything but Null, String, Object, Array, Reference

  // Accessors; each requires the matching kind (checked by assertion in debug builds).
  bool boolean() const { return std::get<bool>(data_); }
  std::int64_t integer() const;             // signed integer kinds, DateTime, TimeSpan, Reference
  std::uint64_t unsignedInteger() const;    // Byte, UInt16, UInt32, UInt64, Char
  float single() const { return std::get<float>(data_); }
  double real() const { return std::get<double>(data_); }
  const std::string& text() const { return *std::get<TextPtr>(data_); }  // String, Decimal
  const std::shared_ptr<const std::string>& textPtr() const { return std::get<TextPtr>(data_); }
  // Null when the value is of another kind.
  const nrbf::Object* object() const;
  const nrbf::Array* array() const;
  const std::shared_ptr<nrbf::Object>& objectPtr() const { return std::get<ObjectPtr>(data_); }
  const std::shared_ptr<nrbf::Array>& arrayPtr() const { return std::get<ArrayPtr>(data_); }

  // The primitive wire type of a primitive kind (Null for the others).
  PrimitiveType primitiveType() const;

  // Deep structural equality (class names, member names and types, array shapes, values; floats
  // by bit pattern). Meant for tests and key comparison.
  friend bool operator==(const Value& a, const Value& b);

 private:
  using TextPtr = std::shared_ptr<const std::string>;
  using ObjectPtr = std::shared_ptr<nrbf::Object>;
  using ArrayPtr = std::shared_ptr<nrbf::Array>;
  using Data = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double,
                            TextPtr, ObjectPtr, ArrayPtr>;

  template <class T>
  Value(Kind kind, T v) : kind_(kind), data_(std::move(v)) {}

  Kind kind_ = Kind::Null;
  Data data_;
};

const char* KindName(Value::Kind kind);
const char* PrimitiveTypeName(PrimitiveType type);
// The value kind a primitive wire type reads into (Null for Null and String).
Value::Kind KindOf(PrimitiveType type);

// Class metadata, shared by every instance that reuses it (ClassWithId).
struct ClassInfo {
  std::string name;     // full .NET name, e.g. "Bellmeadow.Config.Bm_gameConfig"
  std::string library;  // assembly full name; empty for system classes (mscorlib)
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // one per member when hasTypes
  bool hasTypes = true;  // false for ClassWithMembers / SystemClassWithMembers records
};

struct Object {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;  // one per member, in the order of info->memberNames
  std::int32_t id = 0;        // the object id in its stream (0 for objects built in code)
  // A value-type instance (struct): written in place where it occurs instead of by reference.
  bool valueType = false;
  std::size_t offset = 0;  // byte offset of its record, for messages

  const std::string& className() const { return info->name; }
  const std::string& library() const { return info->library; }
  std::size_t size() const { return values.size(); }
  const std::string& memberName(std::size_t i) const { return info->memberNames[i]; }
  // The member called `name`, or null.
  const Value* Find(std::string_view name) const;
};

// Which record an array came from: the three single-dimension forms, or BinaryArray.
enum class ArrayRecord : std::uint8_t { SinglePrimitive, SingleString, SingleObject, Binary };

struct Array {
  ArrayRecord record = ArrayRecord::SingleObject;
  BinaryArrayType shape = BinaryArrayType::Single;  // BinaryArray only
  MemberType element;                               // element type
  std::vector<std::int32_t> lengths;                // one per dimension
  std::vector<std::int32_t> lowerBounds;            // one per dimension (zeros unless offset)
  std::vector<Value> items;                         // row-major
  std::int32_t id = 0;
  std::size_t offset = 0;

  std::size_t size() const { return items.size(); }
  int rank() const { return static_cast<int>(lengths.size()); }
};

}  // namespace engine::nrbf
