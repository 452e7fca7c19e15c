/*
 * Decodes an NRBF byte string into a Value tree in two passes. The first walks the records in
 * stream order, enters strings, objects and arrays in an id table and leaves references between
 * them as Reference values, because a target may come later in the stream. The second starts at
 * the root object and replaces those references with their targets, failing on cycles and dangling
 * ids. Counts are checked against the bytes left before storage is reserved for them. A fault in
 * the input is thrown as a Failure carrying its byte offset, and Read turns that into a ReadError
 * and an empty result.
 */
#include "engine/nrbf/reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/nrbf/records.h"

namespace engine::nrbf {

std::string ReadError::Text() const { return "byte " + std::to_string(offset) + ": " + message; }

namespace {

// Thrown by Parser::Fail and caught in Read. It does not derive from std::exception, so a handler
// for that type placed in between would not see it.
struct Failure {
  std::size_t offset;
  std::string message;
};

// One record read in a member or element position: a value, or a run of nulls.
struct Item {
  Value value;
  // Zero means that value holds the item, even when that item is a single null. One or more means
  // a run of that many nulls, and value is not used.
  std::int64_t nulls = 0;
};

// Objects by id, with their resolution state. The runtime hands out ids in sequence (positive
// for objects, negative for value types), so ids up to twice the count so far live in vectors;
// any other id goes to a map. The vectors grow only with the number of records read.
class IdTable {
 public:
  // Fresh has not been visited by Resolve, Busy is on the path being resolved now, and Done has
  // its references replaced.
  enum class State : std::uint8_t { Fresh, Busy, Done };

  bool Insert(std::int32_t id, const Value& value) {
    // Counted before Dense runs, because the growth limit there depends on it. For the first
    // record the limit is 2 * 1 + 1024 = 1026, so id 1027 (index 1026) still goes to a vector and
    // id 1028 goes to the map.
    ++count_;
    if (Slot* slot = Dense(id, true)) {
      if (slot->defined) return false;
      *slot = {value, true, State::Fresh};
      return true;
    }
    return sparse_.emplace(id, Slot{value, true, State::Fresh}).second;
  }

  // The object defined under id, or null.
  Value* Find(std::int32_t id) {
    Slot* slot = Lookup(id);
    return slot ? &slot->value : nullptr;
  }

  // The result of Lookup is dereferenced without a test, so the id must already be defined.
  State& StateOf(std::int32_t id) { return Lookup(id)->state; }

 private:
  struct Slot {
    Value value;
    // Growing a vector to reach one id also creates slots for the ids skipped on the way. This
    // flag tells those empty slots from real entries.
    bool defined = false;
    State state = State::Fresh;
  };

  Slot* Lookup(std::int32_t id) {
    Slot* slot = Dense(id, false);
    if (!slot) {
      auto it = sparse_.find(id);
      slot = it == sparse_.end() ? nullptr : &it->second;
    }
    return slot && slot->defined ? slot : nullptr;
  }

  Slot* Dense(std::int32_t id, bool grow) {
    // Id 0 has no index, since ids start at 1 in the vectors, and the smallest 32-bit integer
    // cannot be negated without overflow. Both are left to the map.
    if (id == 0 || id == std::numeric_limits<std::int32_t>::min()) return nullptr;
    std::vector<Slot>& v = id > 0 ? positive_ : negative_;
    std::size_t index = static_cast<std::size_t>(id > 0 ? id : -id) - 1;
    if (index < v.size()) return &v[index];
    // A lookup passes grow = false, so asking for an unknown id does not allocate anything.
    if (!grow || index > 2 * count_ + 1024) return nullptr;
    v.resize(index + 1);
    return &v[index];
  }

  std::vector<Slot> positive_;
  std::vector<Slot> negative_;
  std::unordered_map<std::int32_t, Slot> sparse_;
  std::size_t count_ = 0;  // ids defined so far: bounds the vectors
};

class Parser {
 public:
  explicit Parser(std::string_view bytes) : bytes_(bytes), nullAllowance_(NullAllowance(bytes.size())) {}

  // Reads records until MessageEnd and ignores what follows it. The root is looked up only after
  // the loop, because its record may stand anywhere among the top-level ones. Resolution follows
  // references from the root alone, so a dangling reference in an object the root does not reach
  // is not reported.
  Value Run() {
    ReadHeader();
    for (;;) {
      // Taken before the type byte, so that faults in a record are reported at its first byte.
      std::size_t at = pos_;
      if (Left() == 0) Fail(at, "the stream ends before its MessageEnd record");
      auto type = static_cast<Record>(U8());
      if (type == Record::MessageEnd) break;
      if (type == Record::BinaryLibrary) {
        ReadLibrary(at);
        continue;
      }
      if (!IsObjectRecord(type)) Fail(at, "record type " + std::to_string(int(type)) + " cannot stand at the top level");
      ReadObjectRecord(type, at, 0, false);
    }
    Value* root = objects_.Find(rootId_);
    if (!root) Fail(pos_, "the root object id " + std::to_string(rootId_) + " is not defined in the stream");
    return Resolve(*root, 0, pos_);
  }

 private:
  // ---- cursor ----
  std::size_t Left() const { return bytes_.size() - pos_; }

  // Being noreturn, it can end a branch of a function that returns a value, as in the default case
  // of Primitive.
  [[noreturn]] void Fail(std::size_t at, std::string message) { throw Failure{at, std::move(message)}; }

  // Compares against the bytes left instead of adding n to pos_, so a huge n cannot wrap around.
  void Need(std::size_t n, const char* what) {
    if (n > Left()) {
      Fail(pos_, std::string(what) + " needs " + std::to_string(n) + " bytes but " +
                     std::to_string(Left()) + " are left");
    }
  }

  // Copies the bytes out because pos_ can have any alignment, which rules out reading through a
  // cast pointer.
  template <class T>
  T Fixed(const char* what) {
    Need(sizeof(T), what);
    T v;
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));  // the wire and the host are little-endian
    pos_ += sizeof(T);
    return v;
  }
  std::uint8_t U8(const char* what = "a byte") { return Fixed<std::uint8_t>(what); }
  std::int32_t I32(const char* what = "a 32-bit integer") { return Fixed<std::int32_t>(what); }

  // A non-negative count whose items take at least minBytesEach bytes each.
  std::int32_t Count(const char* what, std::size_t minBytesEach) {
    std::size_t at = pos_;
    std::int32_t n = I32(what);
    if (n < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    // The count itself has been consumed by now, so only the bytes after it are weighed. With 10
    // bytes left, 3 items of at least 4 bytes need 12 and fail before the caller reserves storage.
    CheckFits(at, static_cast<std::uint64_t>(n), minBytesEach, what);
    return n;
  }

  // The product cannot overflow: callers pass a 32-bit count or a total capped at 2^48, and at
  // most 8 bytes per item.
  void CheckFits(std::size_t at, std::uint64_t n, std::size_t minBytesEach, const char* what) {
    if (n * minBytesEach > Left()) {
      Fail(at, std::string(what) + " of " + std::to_string(n) + " exceeds the " +
                   std::to_string(Left()) + " bytes left");
    }
  }

  // Elements of an object or string array: each takes a record of one byte or more, but one
  // null-run record stands for many. Elements beyond one per byte are drawn from the stream's
  // allowance for null runs, which keeps memory proportional to the input.
  void CheckRecordsFit(std::size_t at, std::uint64_t n, const char* what) {
    // This only tests the allowance; DrawNulls spends it when a run is actually read. Several
    // arrays may therefore pass here on the same allowance, but their runs share one budget.
    if (n > Left() + nullAllowance_) {
      Fail(at, std::string(what) + " of " + std::to_string(n) + " exceeds the " + std::to_string(Left()) +
                   " bytes left and the " + std::to_string(nullAllowance_) + " elements null runs may still fill");
    }
  }

  // A run of n nulls read from a record of `recordBytes` bytes.
  void DrawNulls(std::size_t at, std::uint64_t n, std::size_t recordBytes) {
    // Only the excess over the record's own size is charged. A run of 200 in a two-byte
    // ObjectNullMultiple256 record draws 198, while a run of 5 in a five-byte ObjectNullMultiple
    // record draws nothing.
    if (n <= recordBytes) return;
    if (n - recordBytes > nullAllowance_) {
      Fail(at, "null runs fill more than the " + std::to_string(NullAllowance(bytes_.size())) +
                   " elements this stream allows beyond its size");
    }
    nullAllowance_ -= n - recordBytes;
  }

  static std::uint64_t NullAllowance(std::size_t streamBytes) {
    // The floor of 65536 lets a small stream hold a long, mostly null array. Above that size the
    // allowance equals the stream's length.
    return std::max<std::uint64_t>(std::uint64_t{1} << 16, streamBytes);
  }

  std::string LengthPrefixedString(const char* what) {
    std::size_t at = pos_;
    std::uint32_t length = 0;
    // The length comes in groups of seven bits, lowest first, and the high bit of a byte says that
    // another follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
    for (int i = 0;; ++i) {
      std::uint8_t b = U8(what);
      // The fifth byte supplies bits 28 to 30. Limiting it to 7 keeps the length below 2^31 and
      // also rules out a continuation bit, so the loop ends here at the latest.
      if (i == 4 && b > 0x07) Fail(at, std::string(what) + " has an invalid length prefix");
      length |= std::uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (length > Left()) {
      Fail(at, std::string(what) + " declares " + std::to_string(length) + " bytes but " +
                   std::to_string(Left()) + " are left");
    }
    std::string s(bytes_.substr(pos_, length));
    pos_ += length;
    return s;
  }

  // ---- primitives ----
  static std::size_t MinSize(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
      case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
      case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
      case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
      // One byte is the least for the remaining types: a Char may be a single UTF-8 byte, and a
      // Decimal has at least its length prefix.
      default: return 1;
    }
  }

  PrimitiveType PrimitiveCode() {
    std::size_t at = pos_;
    auto t = static_cast<PrimitiveType>(U8("a primitive type code"));
    // Callers that read type information reject the Null and String codes themselves, since
    // neither can stand as an untyped inline value.
    if (KindOf(t) == Value::Kind::Null) Fail(at, "invalid primitive type code " + std::to_string(int(t)));
    return t;
  }

  // One UTF-8 encoded character (the wire form of Char).
  char32_t Utf8Char() {
    std::size_t at = pos_;
    std::uint8_t b = U8("a Char");
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (80 to BF)
    // or a lead of F8 and above gives -1.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) Fail(at, "invalid UTF-8 in a Char");
    // The shift leaves just the payload bits of the lead byte. For E2 82 AC, extra is 2 and the
    // mask 0x0F, so cp goes from 0x2 to 0x82 to 0x20AC.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
      std::uint8_t c = U8("a Char");
      if ((c & 0xC0) != 0x80) Fail(at, "invalid UTF-8 in a Char");
      cp = (cp << 6) | (c & 0x3F);
    }
    // Surrogate code points are not characters; one here would leave a lone UTF-16 half.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail(at, "invalid UTF-8 in a Char");
    return cp;
  }

  Value Primitive(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean: return Value::Boolean(U8("a Boolean") != 0);
      case PrimitiveType::Byte: return Value::Byte(U8("a Byte"));
      case PrimitiveType::SByte: return Value::SByte(static_cast<std::int8_t>(U8("an SByte")));
      case PrimitiveType::Char: {
        std::size_t at = pos_;
        char32_t cp = Utf8Char();
        // One Char value holds one UTF-16 unit. A larger code point needs two, and only an array
        // has room for a pair (see ReadPrimitives).
        if (cp > 0xFFFF) Fail(at, "a single Char outside the basic plane");
        return Value::Char(static_cast<char16_t>(cp));
      }
      // A Decimal travels as length-prefixed text, not as a fixed-size binary number.
      case PrimitiveType::Decimal: return Value::Decimal(LengthPrefixedString("a Decimal"));
      case PrimitiveType::Double: return Value::Double(Fixed<double>("a Double"));
      case PrimitiveType::Int16: return Value::Int16(Fixed<std::int16_t>("an Int16"));
      case PrimitiveType::Int32: return Value::Int32(Fixed<std::int32_t>("an Int32"));
      case PrimitiveType::Int64: return Value::Int64(Fixed<std::int64_t>("an Int64"));
      case PrimitiveType::Single: return Value::Single(Fixed<float>("a Single"));
      case PrimitiveType::TimeSpan: return Value::TimeSpan(Fixed<std::int64_t>("a TimeSpan"));
      case PrimitiveType::DateTime: return Value::DateTime(Fixed<std::int64_t>("a DateTime"));
      case PrimitiveType::UInt16: return Value::UInt16(Fixed<std::uint16_t>("a UInt16"));
      case PrimitiveType::UInt32: return Value::UInt32(Fixed<std::uint32_t>("a UInt32"));
      case PrimitiveType::UInt64: return Value::UInt64(Fixed<std::uint64_t>("a UInt64"));
      default: Fail(pos_, "invalid primitive type code " + std::to_string(int(t)));
    }
  }

  void ReadPrimitives(Array& array, std::size_t count, PrimitiveType t) {
    // The caller must have run CheckFits on count first, as this reserves the full amount.
    array.items.reserve(count);
    if (t != PrimitiveType::Char) {
      for (std::size_t i = 0; i < count; ++i) array.items.push_back(Primitive(t));
      return;
    }
    // A character outside the basic plane is one UTF-8 sequence for two UTF-16 elements.
    while (array.items.size() < count) {
      std::size_t at = pos_;
      char32_t cp = Utf8Char();
      if (cp <= 0xFFFF) {
        array.items.push_back(Value::Char(static_cast<char16_t>(cp)));
        continue;
      }
      // A pair needs two free elements. With one left, pushing both halves would make the array
      // longer than its declared length.
      if (array.items.size() + 2 > count) Fail(at, "a surrogate pair overruns the Char array");
      // U+1F600 becomes 0xF600 here. Its upper bits, 0x3D, give the high half D83D, and its lower
      // ten, 0x200, give the low half DE00.
      cp -= 0x10000;
      array.items.push_back(Value::Char(static_cast<char16_t>(0xD800 + (cp >> 10))));
      array.items.push_back(Value::Char(static_cast<char16_t>(0xDC00 + (cp & 0x3FF))));
    }
  }

  // ---- type information ----
  MemberType AdditionalInfo(BinaryType bt) {
    MemberType type;
    type.binary = bt;
    switch (bt) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        std::size_t at = pos_;
        type.primitive = PrimitiveCode();
        if (type.primitive == PrimitiveType::Null || type.primitive == PrimitiveType::String) {
          Fail(at, "invalid primitive type code in type information");
        }
        break;
      }
      case BinaryType::SystemClass:
        // The library stays empty, which is what marks a system class.
        type.className = LengthPrefixedString("a system class name");
        break;
      case BinaryType::Class: {
        type.className = LengthPrefixedString("a class name");
        // Saved before the id is read, because I32 moves pos_ and an unknown library should be
        // reported at the id itself.
        std::size_t at = pos_;
        type.library = LibraryName(at, I32("a library id"));
        break;
      }
      // The other binary types have no additional data in the stream, so no bytes are consumed.
      default:
        break;
    }
    return type;
  }

  BinaryType BinaryTypeCode() {
    std::size_t at = pos_;
    std::uint8_t b = U8("a binary type code");
    if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      Fail(at, "invalid binary type code " + std::to_string(b));
    }
    return static_cast<BinaryType>(b);
  }

  const std::string& LibraryName(std::size_t at, std::int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail(at, "unknown library id " + std::to_string(id));
    return it->second;
  }

  // ---- records ----
  void ReadHeader() {
    // The test for an empty stream comes first, so that empty input gets this message and not the
    // one from Need about a missing byte.
    if (Left() == 0 || static_cast<Record>(U8()) != Record::SerializedStreamHeader) {
      Fail(0, "not an NRBF stream: it does not start with a serialization header");
    }
    rootId_ = I32("the root id");
    // Read only to step over it; the value is not used.
    I32("the header id");
    std::size_t at = pos_;
    std::int32_t major = I32("the major version");
    std::int32_t minor = I32("the minor version");
    if (major != 1 || minor != 0) {
      Fail(at, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
  }

  void ReadLibrary(std::size_t at) {
    std::int32_t id = I32("a library id");
    std::string name = LengthPrefixedString("a library name");
    // An empty name would make its classes indistinguishable from system classes.
    if (name.empty()) Fail(at, "library id " + std::to_string(id) + " has an empty name");
    if (!libraries_.emplace(id, std::move(name)).second) {
      Fail(at, "library id " + std::to_string(id) + " is defined twice");
    }
  }

  void Define(std::size_t at, std::int32_t id, const Value& value) {
    if (!objects_.Insert(id, value)) {
      Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
  }

  // ReadObjectRecord sends whatever it has no case for to ReadClass. A record type added here
  // therefore needs its own case there unless it is laid out like a class record.
  static bool IsObjectRecord(Record r) {
    switch (r) {
      case Record::ClassWithId: case Record::SystemClassWithMembers: case Record::ClassWithMembers:
      case Record::SystemClassWithMembersAndTypes: case Record::ClassWithMembersAndTypes:
      case Record::BinaryObjectString: case Record::BinaryArray: case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject: case Record::ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // Nested records are read by recursion, so this limit bounds the call stack on hostile or
  // damaged input. A depth equal to kMaxDepth is still accepted.
  void CheckDepth(std::size_t at, int depth) {
    if (depth > kMaxDepth) Fail(at, "records nest deeper than " + std::to_string(kMaxDepth));
  }

  // A record that defines an object, string or array. `inPlace`: it stands in a member or
  // element position (a value-type instance).
  Value ReadObjectRecord(Record type, std::size_t at, int depth, bool inPlace) {
    CheckDepth(at, depth);
    switch (type) {
      case Record::BinaryObjectString: {
        std::int32_t id = I32("an object id");
        Value v = Value::String(LengthPrefixedString("a string"));
        Define(at, id, v);
        return v;
      }
      case Record::ClassWithId: return ReadClassWithId(at, depth, inPlace);
      case Record::BinaryArray: return ReadBinaryArray(at, depth);
      case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject:
      case Record::ArraySingleString: return ReadSingleArray(type, at, depth);
      default: return ReadClass(type, at, depth, inPlace);
    }
  }

  Value ReadClass(Record type, std::size_t at, int depth, bool inPlace) {
    bool withTypes = type == Record::ClassWithMembersAndTypes || type == Record::SystemClassWithMembersAndTypes;
    bool system = type == Record::SystemClassWithMembers || type == Record::SystemClassWithMembersAndTypes;
    auto info = std::make_shared<ClassInfo>();
    std::int32_t id = I32("an object id");
    info->name = LengthPrefixedString("a class name");
    // Each member takes at least one byte, the length prefix of its name, even if that name is
    // empty.
    std::int32_t count = Count("the member count", 1);
    info->memberNames.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) info->memberNames.push_back(LengthPrefixedString("a member name"));
    info->hasTypes = withTypes;
    if (withTypes) {
      // The codes of all members come first, followed by the additional information of all
      // members, so two loops are needed. Reading a member's code and details together would
      // misread the stream.
      std::vector<BinaryType> codes;
      codes.reserve(count);
      for (std::int32_t i = 0; i < count; ++i) codes.push_back(BinaryTypeCode());
      info->memberTypes.reserve(count);
      for (BinaryType bt : codes) info->memberTypes.push_back(AdditionalInfo(bt));
    }
    if (!system) {
      std::size_t libraryAt = pos_;
      info->library = LibraryName(libraryAt, I32("a library id"));
    }
    // Stored before the instance is read, because a member may itself be a ClassWithId record that
    // names this class, as in a linked node holding another node.
    classes_[id] = info;
    return ReadInstance(std::move(info), id, at, depth, inPlace);
  }

  // Reads an instance that reuses the names and types of an earlier class record, identified by
  // that record's object id. The new id is not entered in classes_, so later records must name the
  // full class record and not this one.
  Value ReadClassWithId(std::size_t at, int depth, bool inPlace) {
    std::int32_t id = I32("an object id");
    std::size_t metaAt = pos_;
    std::int32_t metadataId = I32("a metadata id");
    auto it = classes_.find(metadataId);
    if (it == classes_.end()) {
      Fail(metaAt, "ClassWithId refers to metadata id " + std::to_string(metadataId) +
                       ", which no earlier class record defines");
    }
    return ReadInstance(it->second, id, at, depth, inPlace);
  }

  Value ReadInstance(std::shared_ptr<const ClassInfo> info, std::int32_t id, std::size_t at, int depth, bool inPlace) {
    auto object = std::make_shared<Object>();
    object->info = std::move(info);
    object->id = id;
    object->valueType = inPlace;
    object->offset = at;
    Value v = Value::FromObject(object);
    // The id is registered while the object is still empty. The members are added afterwards
    // through the shared pointer.
    Define(at, id, v);
    // Goes through the object because the info parameter has been moved from.
    const ClassInfo& ci = *object->info;
    object->values.reserve(ci.memberNames.size());
    for (std::size_t i = 0; i < ci.memberNames.size(); ++i) {
      // A member known to be primitive is a bare value without a record type byte. Otherwise, and
      // for classes written without types, the member is a full record that names its own type.
      if (ci.hasTypes && ci.memberTypes[i].binary == BinaryType::Primitive) {
        object->values.push_back(Primitive(ci.memberTypes[i].primitive));  // MemberPrimitiveUnTyped
        continue;
      }
      std::size_t itemAt = pos_;
      Item item = ReadItem(depth + 1, false);
      if (item.nulls) Fail(itemAt, "a run of nulls outside an array");
      object->values.push_back(std::move(item.value));
    }
    return v;
  }

  Value ReadSingleArray(Record type, std::size_t at, int depth) {
    auto array = std::make_shared<Array>();
    array->id = I32("an object id");
    array->offset = at;
    std::size_t countAt = pos_;
    // Count does not fit here: a null run may fill more elements than there are bytes left, and
    // the size of a primitive element is unknown until its type code is read.
    std::int32_t length = I32("the array length");
    if (length < 0) Fail(countAt, "the array length is negative (" + std::to_string(length) + ")");
    array->lengths = {length};
    array->lowerBounds = {0};
    Value v = Value::FromArray(array);
    Define(at, array->id, v);
    if (type == Record::ArraySinglePrimitive) {
      array->record = ArrayRecord::SinglePrimitive;
      PrimitiveType t = PrimitiveCode();
      // The code is one byte and has just been read, so pos_ - 1 points at it.
      if (t == PrimitiveType::Null || t == PrimitiveType::String) Fail(pos_ - 1, "invalid primitive array type");
      array->element = MemberType::Primitive(t);
      // Runs before ReadPrimitives reserves storage. A length of 1000 with Int32 elements needs
      // 4000 bytes left.
      CheckFits(countAt, length, MinSize(t), "the array length");
      ReadPrimitives(*array, length, t);
    } else {
      bool strings = type == Record::ArraySingleString;
      array->record = strings ? ArrayRecord::SingleString : ArrayRecord::SingleObject;
      array->element = strings ? MemberType::String() : MemberType::Object();
      CheckRecordsFit(countAt, length, "the array length");
      ReadElements(*array, length, depth, strings);
    }
    return v;
  }

  Value ReadBinaryArray(std::size_t at, int depth) {
    auto array = std::make_shared<Array>();
    array->record = ArrayRecord::Binary;
    array->id = I32("an object id");
    array->offset = at;
    std::size_t shapeAt = pos_;
    std::uint8_t shape = U8("an array shape");
    if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
      Fail(shapeAt, "invalid array shape " + std::to_string(shape));
    }
    array->shape = static_cast<BinaryArrayType>(shape);
    // Relies on the enum order, in which the shapes with lower bounds come after those without.
    bool offsets = array->shape >= BinaryArrayType::SingleOffset;
    bool rectangular = array->shape == BinaryArrayType::Rectangular || array->shape == BinaryArrayType::RectangularOffset;
    std::size_t rankAt = pos_;
    // Each dimension takes a 4-byte length, plus a 4-byte lower bound in the offset shapes.
    std::int32_t rank = Count("the array rank", offsets ? 8 : 4);
    if (rank < 1 || (!rectangular && rank != 1) || rank > 32) {
      Fail(rankAt, "invalid rank " + std::to_string(rank) + " for this array shape");
    }
    // The size is checked once every dimension is known: a zero dimension empties the array
    // however long the others are. Products beyond any stream's size saturate.
    const std::size_t lengthsAt = pos_;
    constexpr std::uint64_t kHuge = std::uint64_t{1} << 48;
    std::uint64_t total = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      std::size_t lengthAt = pos_;
      std::int32_t length = I32("an array length");
      if (length < 0) Fail(lengthAt, "an array length is negative (" + std::to_string(length) + ")");
      // Zero is final: later products keep it at zero, so lengths 5, 0, 7 give totals 5, 0, 0.
      // Dividing kHuge by the length tests for overflow before multiplying: 2^30 by 2^30 compares
      // 2^30 with 2^18 and saturates.
      if (length == 0) total = 0;
      else total = total > kHuge / static_cast<std::uint64_t>(length) ? kHuge : total * static_cast<std::uint64_t>(length);
      array->lengths.push_back(length);
    }
    CheckRecordsFit(lengthsAt, total, "the array size");
    // The lower bounds follow as a block after all the lengths, so they cannot be read in the loop
    // above.
    for (std::int32_t i = 0; i < rank; ++i) array->lowerBounds.push_back(offsets ? I32("a lower bound") : 0);
    array->element = AdditionalInfo(BinaryTypeCode());
    Value v = Value::FromArray(array);
    Define(at, array->id, v);
    if (array->element.binary == BinaryType::Primitive) {
      CheckFits(rankAt, total, MinSize(array->element.primitive), "the array size");
      // Elements are stored as one flat list in stream order, whatever the rank. Only lengths and
      // lowerBounds keep the dimensions.
      ReadPrimitives(*array, total, array->element.primitive);
    } else {
      // Repeated because the lower bounds and the type information have used up bytes since the
      // first check.
      CheckRecordsFit(rankAt, total, "the array size");
      ReadElements(*array, total, depth, array->element.binary == BinaryType::String);
    }
    return v;
  }

  void ReadElements(Array& array, std::size_t count, int depth, bool stringsOnly) {
    // Null runs grow the items as they are read; only what the bytes could hold is reserved.
    array.items.reserve(std::min<std::size_t>(count, Left()));
    while (array.items.size() < count) {
      std::size_t at = pos_;
      Item item = ReadItem(depth + 1, true);
      if (item.nulls) {
        std::size_t left = count - array.items.size();
        // Tested before the resize, so the array cannot grow past count. With 3 of 10 elements
        // read, a run of 7 fits and a run of 8 fails.
        if (static_cast<std::uint64_t>(item.nulls) > left) {
          Fail(at, "a run of " + std::to_string(item.nulls) + " nulls overruns the array (" +
                       std::to_string(left) + " elements left)");
        }
        DrawNulls(at, static_cast<std::uint64_t>(item.nulls), pos_ - at);
        array.items.resize(array.items.size() + item.nulls);
        continue;
      }
      Value::Kind k = item.value.kind();
      // A reference has to pass here because its target may not have been read yet. Resolve checks
      // the kind of the target later.
      if (stringsOnly && k != Value::Kind::String && k != Value::Kind::Reference && k != Value::Kind::Null) {
        Fail(at, std::string("a string array holds a ") + KindName(k));
      }
      array.items.push_back(std::move(item.value));
    }
  }

  // One record in a member or element position.
  Item ReadItem(int depth, bool inArray) {
    for (;;) {
      std::size_t at = pos_;
      CheckDepth(at, depth);
      auto type = static_cast<Record>(U8("a record type"));
      switch (type) {
        case Record::BinaryLibrary:
          ReadLibrary(at);  // written just before the first record that needs it
          // Goes round the loop again: a library record is not an item, and the record that
          // follows it is the one wanted.
          continue;
        case Record::MemberReference:
          return {Value::Reference(I32("a reference id"))};
        case Record::ObjectNull:
          return {};
        case Record::ObjectNullMultiple256:
        case Record::ObjectNullMultiple: {
          std::int64_t n = type == Record::ObjectNullMultiple256 ? U8("a null count") : I32("a null count");
          // A run of zero must not get through, since ReadElements takes nulls == 0 to mean an
          // ordinary value and would append one null.
          if (n < 1) Fail(at, "a null run of " + std::to_string(n));
          if (!inArray) Fail(at, "a run of nulls outside an array");
          return {Value(), n};
        }
        case Record::MemberPrimitiveTyped: {
          PrimitiveType t = PrimitiveCode();
          // The type code is the byte right after the record type, hence at + 1.
          if (t == PrimitiveType::Null || t == PrimitiveType::String) Fail(at + 1, "invalid primitive type code");
          return {Primitive(t)};
        }
        default:
          if (!IsObjectRecord(type)) {
            Fail(at, "unexpected record type " + std::to_string(int(type)) +
                         (inArray ? " in an array" : " in a member list"));
          }
          return {ReadObjectRecord(type, at, depth, true)};
      }
    }
  }

  // ---- references ----
  using State = IdTable::State;

  // Returns v with its references replaced, working depth first. Objects and arrays are changed in
  // place through their shared pointers, so a node reached by several references is resolved once.
  Value Resolve(Value v, int depth, std::size_t at) {
    if (v.kind() == Value::Kind::Reference) {
      Value* target = objects_.Find(static_cast<std::int32_t>(v.integer()));
      if (!target) {
        Fail(at, "a reference to object id " + std::to_string(v.integer()) + ", which the stream does not define");
      }
      // One lookup is enough, because the table holds strings, objects and arrays but no
      // References. The target then goes through the checks below like a value found in place.
      v = *target;
    }
    if (v.kind() == Value::Kind::Object) {
      Object& o = *v.objectPtr();
      if (Enter(o.id, o.offset, depth)) {
        for (Value& m : o.values) m = Resolve(std::move(m), depth + 1, o.offset);
        // Set only after the members are finished. If A holds B and B refers back to A, A is still
        // Busy at that point and Enter reports the cycle. Two references to B from A are fine, as
        // the second finds it Done.
        objects_.StateOf(o.id) = State::Done;
      }
    } else if (v.kind() == Value::Kind::Array) {
      Array& a = *v.arrayPtr();
      // Primitive arrays cannot hold references, so they are skipped without walking their items.
      if (a.element.binary != BinaryType::Primitive && Enter(a.id, a.offset, depth)) {
        bool strings = a.element.binary == BinaryType::String;
        for (Value& e : a.items) {
          e = Resolve(std::move(e), depth + 1, a.offset);
          // Completes the check in ReadElements, which had to let references through. Nulls remain
          // allowed.
          if (strings && !e.IsNull() && e.kind() != Value::Kind::String) {
            Fail(a.offset, std::string("a string array refers to a ") + KindName(e.kind()));
          }
        }
        objects_.StateOf(a.id) = State::Done;
      }
    }
    return v;
  }

  // Whether the node still needs resolving; fails on a cycle or too deep a nesting.
  bool Enter(std::int32_t id, std::size_t at, int depth) {
    State& state = objects_.StateOf(id);
    if (state == State::Busy) Fail(at, "a reference cycle through object id " + std::to_string(id));
    // A finished node returns before the depth test, since it causes no further recursion.
    if (state == State::Done) return false;
    if (depth > kMaxDepth) Fail(at, "objects nest deeper than " + std::to_string(kMaxDepth));
    state = State::Busy;
    return true;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::int32_t rootId_ = 0;
  std::uint64_t nullAllowance_;  // elements null runs may still fill beyond one per byte
  std::unordered_map<std::int32_t, std::string> libraries_;
  IdTable objects_;
  // Class layouts by the object id of the record that spelled them out. Instances share the
  // ClassInfo, which is const so that one cannot alter it for the others.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> classes_;
};

}  // namespace

// Each call uses a fresh Parser, so no state carries over between streams. On success error is
// left untouched, and it may be null if the caller does not need the reason.
std::optional<Value> Read(std::string_view bytes, ReadError* error) {
  try {
    return Parser(bytes).Run();
  } catch (Failure& f) {
    if (error) *error = {f.offset, std::move(f.message)};
    return std::nullopt;
  }
}

}  // namespace engine::nrbf
