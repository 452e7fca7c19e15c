/*
 * Builds the .NET object tree for a list of C++ rows from a runtime Shape and has Write turn it
 * into bytes. WriteListShaped makes one ShapeEncoder per call; its EncodeList wraps the row array
 * in a list object, and Encode walks the data by kind, recursing through EncodeArray and
 * EncodeObject. Shape supplies the offsets, strides and accessors that a void pointer lacks. The
 * naming and sizing functions keep no state and also serve the templated Encoder, so changing one
 * changes the output of both encoders.
 */
#include "engine/nrbf/encoding.h"

#include <array>
#include <cassert>
#include <limits>

namespace engine::nrbf {

std::string AssemblyFullName(std::string_view library) {
  // A comma marks a name that already carries its version parts, and it is returned as given.
  if (library.find(',') != std::string_view::npos) return std::string(library);
  return std::string(library) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::string NestedClassName(std::string_view outer, std::string_view cppName) {
  // The outer class's namespace: everything before its last '.' outside generic arguments.
  std::string_view ns;
  // The search stops at the first '[' because generic arguments contain dots of their own. An
  // outer name without a dot leaves the namespace empty, and no leading '.' is added below.
  if (auto dot = outer.substr(0, outer.find('[')).rfind('.'); dot != std::string_view::npos) {
    ns = outer.substr(0, dot);
  }
  std::string_view inner = cppName;
  std::string_view enclosing;
  // With outer "A.B.C", the C++ name "X::Y::Z" gives inner "Z" and enclosing "Y", hence "A.B.Y+Z";
  // X is dropped.
  if (auto sep = cppName.rfind("::"); sep != std::string_view::npos) {
    inner = cppName.substr(sep + 2);
    std::string_view rest = cppName.substr(0, sep);
    auto prev = rest.rfind("::");
    enclosing = prev == std::string_view::npos ? rest : rest.substr(prev + 2);
  }
  std::string name(ns);
  if (!name.empty()) name += '.';
  if (!enclosing.empty()) {
    name += enclosing;
    name += '+';
  }
  name += inner;
  return name;
}

std::size_t ListCapacity(std::size_t count) {
  if (count == 0) return 0;
  // Counts 1 to 4 give 4, 5 gives 8 and 9 gives 16. The result is never below the count, which
  // EncodeArray relies on.
  std::size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

namespace {

// The runtime's table of bucket counts, then its search for the next suitable prime.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,     353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

std::int64_t GetPrime(std::int64_t min) {
  for (std::int32_t p : kPrimes) {
    if (p >= min) return p;
  }
  // Past the table only odd candidates are tried, and a prime one above a multiple of 101 is
  // skipped. If the search runs out, the minimum itself comes back.
  for (std::int64_t i = min | 1; i < std::numeric_limits<std::int32_t>::max(); i += 2) {
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  }
  return min;
}

}  // namespace

std::int32_t DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  // The first size is 3. Four entries move it to GetPrime(6) = 7, and eight to GetPrime(14) = 17.
  // The 64-bit type keeps the doubling from overflowing.
  std::int64_t buckets = GetPrime(0);
  // An addition that finds every entry slot taken first grows to the prime above twice the size.
  while (static_cast<std::int64_t>(count) > buckets) buckets = GetPrime(2 * buckets);
  return static_cast<std::int32_t>(buckets);
}

namespace {

using K = Shape::Kind;

// Works by exclusion, so a kind added to Shape counts as primitive unless it is listed here;
// PrimitiveOf and Zero would then treat it as Boolean until given a case.
bool IsPrimitive(K k) { return k != K::String && k != K::Vector && k != K::Struct; }

// Call only after IsPrimitive has said yes, since the default also turns strings, vectors and
// structs into Boolean.
PrimitiveType PrimitiveOf(K k) {
  switch (k) {
    case K::Int32: return PrimitiveType::Int32;
    case K::Int64: return PrimitiveType::Int64;
    case K::Double: return PrimitiveType::Double;
    case K::Single: return PrimitiveType::Single;
    default: return PrimitiveType::Boolean;
  }
}

std::string_view SystemName(K k) {
  switch (k) {
    case K::Int32: return "System.Int32";
    case K::Int64: return "System.Int64";
    case K::Double: return "System.Double";
    case K::Single: return "System.Single";
    case K::Boolean: return "System.Boolean";
    default: return "System.String";
  }
}

// detail::Encoder (encoding.h) over a Shape instead of the C++ type, for lists: the same tree.
class ShapeEncoder {
 public:
  ShapeEncoder(const ClassName& outer, const Shape* outerShape)
      : outer_(outer.name), assembly_(AssemblyFullName(outer.library)), outerShape_(outerShape) {}

  Value EncodeList(const Shape& vector, const void* items) {
    const std::size_t n = vector.size(items);
    auto info = std::make_shared<ClassInfo>();
    info->name = "System.Collections.Generic.List`1[" + Argument(*vector.element) + "]";
    info->memberNames = {"_items", "_size", "_version"};
    info->memberTypes = {TypeOf(vector), MemberType::Primitive(PrimitiveType::Int32),
                         MemberType::Primitive(PrimitiveType::Int32)};
    auto o = std::make_shared<Object>();
    o->info = info;
    // Five rows give an array of 8 slots with _size and _version both 5, so the size, not the
    // array length, tells how many slots are in use. Values follow the order of memberNames.
    o->values = {Value::FromArray(EncodeArray(vector, items, ListCapacity(n))),
                 Value::Int32(static_cast<std::int32_t>(n)), Value::Int32(static_cast<std::int32_t>(n))};
    return Value::FromObject(o);
  }

 private:
  std::string NetName(const Shape& s) const {
    if (s.kind == K::Vector) return NetName(*s.element) + "[]";
    // The outer class is recognised by the address of its Shape, not by its name; a struct with
    // any other Shape address is named from its C++ name.
    if (s.kind == K::Struct) return &s == outerShape_ ? outer_ : NestedClassName(outer_, s.typeName);
    return std::string(SystemName(s.kind));
  }

  std::string AssemblyOf(const Shape& s) const {
    if (s.kind == K::Vector) return AssemblyOf(*s.element);
    if (s.kind == K::Struct) return assembly_;
    return std::string(kMscorlib);
  }

  std::string Argument(const Shape& s) const { return "[" + NetName(s) + ", " + AssemblyOf(s) + "]"; }

  MemberType TypeOf(const Shape& s) const {
    if (IsPrimitive(s.kind)) return MemberType::Primitive(PrimitiveOf(s.kind));
    if (s.kind == K::String) return MemberType::String();
    if (s.kind == K::Vector) {
      const K e = s.element->kind;
      if (IsPrimitive(e)) return MemberType::PrimitiveArray(PrimitiveOf(e));
      if (e == K::String) return MemberType::StringArray();
    }
    // Reached by structs and by vectors of structs; for the latter NetName has already added "[]".
    return MemberType::Class(NetName(s), assembly_);
  }

  // The casts trust that p points at the exact C++ type the kind stands for; nothing here can
  // check it.
  Value Encode(const Shape& s, const void* p) {
    switch (s.kind) {
      case K::Int32: return Value::Int32(*static_cast<const std::int32_t*>(p));
      case K::Int64: return Value::Int64(*static_cast<const std::int64_t*>(p));
      case K::Double: return Value::Double(*static_cast<const double*>(p));
      case K::Single: return Value::Single(*static_cast<const float*>(p));
      case K::Boolean: return Value::Boolean(*static_cast<const bool*>(p));
      case K::String: return Value::String(*static_cast<const std::string*>(p));
      // A vector field gets exactly as many slots as items; only the list's own _items array has
      // spare ones.
      case K::Vector: return Value::FromArray(EncodeArray(s, p, s.size(p)));
      case K::Struct: return EncodeObject(s, p);
    }
    return Value();
  }

  // The zero value of a primitive kind, which fills a primitive array's unused slots.
  static Value Zero(K k) {
    switch (k) {
      case K::Int32: return Value::Int32(0);
      case K::Int64: return Value::Int64(0);
      case K::Double: return Value::Double(0);
      case K::Single: return Value::Single(0);
      default: return Value::Boolean(false);
    }
  }

  // The capacity must be at least the vector's size, because the final resize would otherwise cut
  // items off.
  std::shared_ptr<Array> EncodeArray(const Shape& vector, const void* v, std::size_t capacity) {
    const Shape& e = *vector.element;
    auto a = std::make_shared<Array>();
    if (IsPrimitive(e.kind)) {
      a->record = ArrayRecord::SinglePrimitive;
      a->element = MemberType::Primitive(PrimitiveOf(e.kind));
    } else if (e.kind == K::String) {
      a->record = ArrayRecord::SingleString;
      a->element = MemberType::String();
    } else {
      a->record = ArrayRecord::Binary;
      a->element = MemberType::Class(NetName(e), assembly_);
    }
    a->lengths = {static_cast<std::int32_t>(capacity)};
    a->lowerBounds = {0};
    a->items.reserve(capacity);
    const std::size_t n = vector.size(v);
    // std::vector<bool> packs its items into bits that have no address of their own, so they are
    // read through getBit instead of a data pointer and a stride.
    if (vector.getBit) {
      for (std::size_t i = 0; i < n; ++i) a->items.push_back(Value::Boolean(vector.getBit(v, i)));
    } else {
      const char* data = static_cast<const char*>(vector.data(v));
      for (std::size_t i = 0; i < n; ++i) a->items.push_back(Encode(e, data + i * vector.elementSize));
    }
    // Five items with capacity 8 get three fillers. Primitive slots need a typed zero, as they
    // cannot hold a null.
    a->items.resize(capacity, IsPrimitive(e.kind) ? Zero(e.kind) : Value());
    return a;
  }

  Value EncodeObject(const Shape& s, const void* p) {
    auto o = std::make_shared<Object>();
    o->info = Info(s);
    o->values.reserve(o->info->memberNames.size());
    const char* base = static_cast<const char*>(p);
    // Walks s.fields in the same order as Info, which is what pairs each value with its member
    // name; the two loops must stay in step.
    for (const Shape::Field& f : s.fields) o->values.push_back(Encode(*f.shape, base + f.offset));
    return Value::FromObject(o);
  }

  std::shared_ptr<const ClassInfo> Info(const Shape& s) {
    // Cached by Shape address, so a thousand rows of one struct share one ClassInfo. The reference
    // stays good while the slot is filled because TypeOf and NetName add nothing to the map.
    auto& slot = infos_[&s];
    if (!slot) {
      auto info = std::make_shared<ClassInfo>();
      info->name = NetName(s);
      info->library = assembly_;
      for (const Shape::Field& f : s.fields) {
        info->memberNames.emplace_back(f.name);
        info->memberTypes.push_back(TypeOf(*f.shape));
      }
      slot = std::move(info);
    }
    return slot;
  }

  std::string outer_;
  std::string assembly_;
  // Not owned, and only compared, never dereferenced.
  const Shape* outerShape_;
  std::unordered_map<const Shape*, std::shared_ptr<const ClassInfo>> infos_;
};

}  // namespace

std::string WriteListShaped(const Shape& vector, const void* items, const ClassName& element) {
  // Passing the element's Shape as the outer one is what gives the rows the caller's class name.
  // For primitives and strings the name goes unused.
  ShapeEncoder e(element, vector.element);
  return WriteEncoded(e.EncodeList(vector, items));
}

std::string WriteEncoded(const Value& tree) {
  std::string error;
  std::optional<std::string> bytes = Write(tree, &error);
  // Where NDEBUG removes the assert, a failed write yields an empty string.
  assert(bytes && "an encoded tree is always writable");
  return bytes ? std::move(*bytes) : std::string();
}

}  // namespace engine::nrbf
