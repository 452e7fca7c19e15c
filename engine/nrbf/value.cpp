/*
 * Builds, inspects and compares the nodes of the value tree. A Value is a kind tag plus a variant,
 * and several kinds share one alternative: Int32, DateTime and Reference all sit in a signed
 * 64-bit word, String and Decimal both in shared text. The tag therefore gives the payload its
 * meaning, and equality checks it before looking at the data. Copying a Value copies only the
 * pointer to a string, object or array, so copies share the node.
 */
#include "engine/nrbf/value.h"

#include <bit>
#include <cassert>

namespace engine::nrbf {

Value Value::Decimal(std::string text) {
  return Value(Kind::Decimal, std::make_shared<const std::string>(std::move(text)));
}

Value Value::String(std::string text) {
  return Value(Kind::String, std::make_shared<const std::string>(std::move(text)));
}

// Shares the caller's string instead of copying its characters. The pointer must not be null,
// because text() dereferences it unconditionally.
Value Value::String(std::shared_ptr<const std::string> text) {
  assert(text);
  return Value(Kind::String, std::move(text));
}

Value Value::FromObject(std::shared_ptr<nrbf::Object> object) {
  // The class info is required as well: className(), Find and equality all dereference it.
  assert(object && object->info);
  return Value(Kind::Object, std::move(object));
}

Value Value::FromArray(std::shared_ptr<nrbf::Array> array) {
  assert(array);
  return Value(Kind::Array, std::move(array));
}

// Char, DateTime, TimeSpan and Reference answer false although their payload is an integer word
// too.
bool Value::IsInteger() const {
  switch (kind_) {
    case Kind::Byte: case Kind::SByte: case Kind::Int16: case Kind::UInt16: case Kind::Int32:
    case Kind::UInt32: case Kind::Int64: case Kind::UInt64:
      return true;
    default:
      return false;
  }
}

// Lists the exceptions, so a kind added to the enum counts as primitive until it is named here.
bool Value::IsPrimitive() const {
  switch (kind_) {
    case Kind::Null: case Kind::String: case Kind::Object: case Kind::Array: case Kind::Reference:
      return false;
    default:
      return true;
  }
}

// Accepts either integer alternative. An unsigned word is converted modulo 2^64: Byte 200 stays
// 200, while the largest UInt64 becomes -1. Any other payload makes std::get throw
// std::bad_variant_access.
std::int64_t Value::integer() const {
  if (auto* u = std::get_if<std::uint64_t>(&data_)) return static_cast<std::int64_t>(*u);
  return std::get<std::int64_t>(data_);
}

// The mirror of integer(): Int32 -1 comes back as 18446744073709551615.
std::uint64_t Value::unsignedInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<std::uint64_t>(*i);
  return std::get<std::uint64_t>(data_);
}

// The returned pointer is borrowed and stays valid only while some owner keeps the node alive.
const nrbf::Object* Value::object() const {
  auto* p = std::get_if<ObjectPtr>(&data_);
  return p ? p->get() : nullptr;
}

const nrbf::Array* Value::array() const {
  auto* p = std::get_if<ArrayPtr>(&data_);
  return p ? p->get() : nullptr;
}

PrimitiveType Value::primitiveType() const {
  switch (kind_) {
    case Kind::Boolean: return PrimitiveType::Boolean;
    case Kind::Byte: return PrimitiveType::Byte;
    case Kind::SByte: return PrimitiveType::SByte;
    case Kind::Char: return PrimitiveType::Char;
    case Kind::Int16: return PrimitiveType::Int16;
    case Kind::UInt16: return PrimitiveType::UInt16;
    case Kind::Int32: return PrimitiveType::Int32;
    case Kind::UInt32: return PrimitiveType::UInt32;
    case Kind::Int64: return PrimitiveType::Int64;
    case Kind::UInt64: return PrimitiveType::UInt64;
    case Kind::Single: return PrimitiveType::Single;
    case Kind::Double: return PrimitiveType::Double;
    case Kind::Decimal: return PrimitiveType::Decimal;
    case Kind::DateTime: return PrimitiveType::DateTime;
    case Kind::TimeSpan: return PrimitiveType::TimeSpan;
    // String lands here too and gives Null, not PrimitiveType::String.
    default: return PrimitiveType::Null;
  }
}

Value::Kind KindOf(PrimitiveType type) {
  using K = Value::Kind;
  switch (type) {
    case PrimitiveType::Boolean: return K::Boolean;
    case PrimitiveType::Byte: return K::Byte;
    case PrimitiveType::Char: return K::Char;
    case PrimitiveType::Decimal: return K::Decimal;
    case PrimitiveType::Double: return K::Double;
    case PrimitiveType::Int16: return K::Int16;
    case PrimitiveType::Int32: return K::Int32;
    case PrimitiveType::Int64: return K::Int64;
    case PrimitiveType::SByte: return K::SByte;
    case PrimitiveType::Single: return K::Single;
    case PrimitiveType::TimeSpan: return K::TimeSpan;
    case PrimitiveType::DateTime: return K::DateTime;
    case PrimitiveType::UInt16: return K::UInt16;
    case PrimitiveType::UInt32: return K::UInt32;
    case PrimitiveType::UInt64: return K::UInt64;
    // Catches Null, String and any code without an enumerator, such as 4.
    default: return K::Null;
  }
}

const char* KindName(Value::Kind kind) {
  // Indexed by the enumerator's number, so the order must match Value::Kind: Int32 is enumerator 7
  // and names[7] is "Int32". A new kind needs its name at the same position.
  static const char* const names[] = {"Null",   "Boolean", "Byte",    "SByte",    "Char",
                                      "Int16",  "UInt16",  "Int32",   "UInt32",   "Int64",
                                      "UInt64", "Single",  "Double",  "Decimal",  "DateTime",
                                      "TimeSpan", "String", "Object", "Array",   "Reference"};
  return names[static_cast<int>(kind)];
}

const char* PrimitiveTypeName(PrimitiveType type) {
  // Null and String are answered first because KindOf maps both to Kind::Null, which below means
  // an invalid code.
  switch (type) {
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    default: {
      Value::Kind k = KindOf(type);
      return k == Value::Kind::Null ? "invalid" : KindName(k);
    }
  }
}

// Scans linearly up to the shorter of the two lists, and the first of duplicate names wins. A null
// return means no such member; a member that holds null yields a pointer to a Null value. The
// pointer goes stale once values is resized.
const Value* Object::Find(std::string_view name) const {
  for (std::size_t i = 0; i < values.size() && i < info->memberNames.size(); ++i) {
    if (info->memberNames[i] == name) return &values[i];
  }
  return nullptr;
}

namespace {

// Member order counts, and so does hasTypes: a class recorded without member types differs from
// the same class with them.
bool SameClass(const ClassInfo& a, const ClassInfo& b) {
  return a.name == b.name && a.library == b.library && a.memberNames == b.memberNames &&
         a.memberTypes == b.memberTypes && a.hasTypes == b.hasTypes;
}

}  // namespace

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Single:
      // Comparing bits makes a NaN equal to an identical NaN, and 0.0 different from -0.0.
      return std::bit_cast<std::uint32_t>(a.single()) == std::bit_cast<std::uint32_t>(b.single());
    case Value::Kind::Double:
      return std::bit_cast<std::uint64_t>(a.real()) == std::bit_cast<std::uint64_t>(b.real());
    case Value::Kind::String:
    case Value::Kind::Decimal:
      return a.textPtr() == b.textPtr() || a.text() == b.text();
    case Value::Kind::Object: {
      const Object& x = *a.objectPtr();
      const Object& y = *b.objectPtr();
      // A shared node equals itself without a walk through its members.
      if (&x == &y) return true;
      // The id and offset are left out, so equal objects from different places in a stream match.
      // Comparing values recurses through this operator, which ends only because the tree has no
      // cycles.
      return x.valueType == y.valueType && SameClass(*x.info, *y.info) && x.values == y.values;
    }
    case Value::Kind::Array: {
      const Array& x = *a.arrayPtr();
      const Array& y = *b.arrayPtr();
      if (&x == &y) return true;
      // Lengths are compared apart from the items: a 2x3 and a 3x2 array may hold the same six
      // items and still differ.
      return x.record == y.record && x.shape == y.shape && x.element == y.element &&
             x.lengths == y.lengths && x.lowerBounds == y.lowerBounds && x.items == y.items;
    }
    default:
      // The kinds already match, so the words compare directly; for DateTime that includes the
      // kind bits.
      return a.data_ == b.data_;
  }
}

}  // namespace engine::nrbf
