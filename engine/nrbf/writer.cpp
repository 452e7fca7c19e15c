/*
 * Serializes a Value tree into a byte string by working through a queue of nodes that still need a
 * record. Schedule queues the root, then Run writes the header and one queued node after another;
 * writing a node queues the objects and arrays it refers to, until none are left. Ids, libraries
 * and class layouts already written are kept in maps so that later records can point back to them.
 * A tree that cannot be written raises WriteFailure, which Write turns into nullopt and a message,
 * so partial output never reaches the caller.
 */
#include "engine/nrbf/writer.h"

#include <cstring>
#include <deque>
#include <unordered_map>

#include "engine/nrbf/reader.h"
#include "engine/nrbf/records.h"

namespace engine::nrbf {

namespace {

// The one exception type Write catches; others, such as std::bad_alloc, pass through to its
// caller.
struct WriteFailure {
  std::string message;
};

[[noreturn]] void WriteFail(std::string message) { throw WriteFailure{std::move(message)}; }

// The type a member is declared with when the tree does not say.
MemberType Infer(const Value& v) {
  switch (v.kind()) {
    // A null tells nothing about its type, so the member is declared Object, which accepts a null
    // record.
    case Value::Kind::Null: return MemberType::Object();
    case Value::Kind::String: return MemberType::String();
    case Value::Kind::Object: {
      const Object& o = *v.object();
      return o.library().empty() ? MemberType::SystemClass(o.className())
                                 : MemberType::Class(o.className(), o.library());
    }
    case Value::Kind::Array:
      switch (v.array()->record) {
        case ArrayRecord::SinglePrimitive: return MemberType::PrimitiveArray(v.array()->element.primitive);
        case ArrayRecord::SingleString: return MemberType::StringArray();
        case ArrayRecord::SingleObject: return MemberType::ObjectArray();
        // Declared as plain Object: the array's own record carries its shape and element type.
        case ArrayRecord::Binary: return MemberType::Object();
      }
      return MemberType::Object();
    case Value::Kind::Reference: WriteFail("the tree holds an unresolved reference");
    default: return MemberType::Primitive(v.primitiveType());
  }
}

class Emitter {
 public:
  // Good for one call per Emitter, since the output is moved out at the end. Schedule must have
  // run before it.
  std::string Run() {
    Header();
    // The queue grows while the loop runs, so its size is read again on each pass. Walking it from
    // front to back gives the breadth-first order. Depth restarts at 0 for each queued node,
    // because only value types written in place recurse.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      auto [v, id] = pending_[i];
      if (const Object* o = v.object()) {
        WriteObject(*o, id, 0);
      } else if (const Array* a = v.array()) {
        WriteArray(*a, id, 0);
      } else {
        WriteString(v.text(), id);
      }
    }
    U8(Record::MessageEnd);
    return std::move(out_);
  }

  // Must be the first call to take an id: the header names 1 as the root, which is the starting
  // value of nextId_. Null and bare primitives are refused as roots.
  void Schedule(const Value& root) {
    if (root.kind() == Value::Kind::String) {
      ids_[Node(root)] = nextId_;
      pending_.emplace_back(root, nextId_++);
    } else if (root.object() || root.array()) {
      ScheduleNode(root);  // at the top level even when it is a value type
    } else {
      WriteFail(std::string("the root is a ") + KindName(root.kind()) + ", not an object, array or string");
    }
  }

 private:
  // Identity is the address of the shared node, not its content, so two nodes with equal text have
  // different keys. Addresses stay unique because the caller's root keeps the tree alive during
  // the write.
  static const void* Node(const Value& v) {
    if (v.object()) return v.object();
    if (v.array()) return v.array();
    return v.textPtr().get();
  }

  // ---- bytes ----
  void U8(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void U8(Record r) { U8(static_cast<std::uint8_t>(r)); }
  template <class T>
  void Fixed(T v) {
    // Copies the value in the host's byte order; the format is little-endian, so the host must be
    // too.
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    out_.append(buf, sizeof(T));
  }
  void I32(std::int32_t v) { Fixed(v); }
  void Text(std::string_view s) {
    // Lengths are signed 32-bit numbers in this format, which sets the limit.
    if (s.size() > 0x7FFFFFFF) WriteFail("a string longer than 2 GiB");
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    // The length in bytes, not characters, goes out seven bits at a time, lowest group first, with
    // the high bit set while more follow. A length of 300 leaves 44 in the first group and 2 in
    // the second, giving AC 02. The loop body runs at least once, so an empty string still writes
    // its zero length byte.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      U8(n ? b | 0x80 : b);
    } while (n);
    out_.append(s);
  }
  // Encodes one code point in one to four bytes. U+20AC takes the three-byte branch and becomes E2
  // 82 AC. Surrogates have no encoding of their own, so callers must pair or refuse them first.
  void Utf8(char32_t cp) {
    if (cp < 0x80) {
      U8(cp);
    } else if (cp < 0x800) {
      U8(0xC0 | (cp >> 6)); U8(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      U8(0xE0 | (cp >> 12)); U8(0x80 | ((cp >> 6) & 0x3F)); U8(0x80 | (cp & 0x3F));
    } else {
      U8(0xF0 | (cp >> 18)); U8(0x80 | ((cp >> 12) & 0x3F)); U8(0x80 | ((cp >> 6) & 0x3F)); U8(0x80 | (cp & 0x3F));
    }
  }

  void Header() {
    U8(Record::SerializedStreamHeader);
    I32(1);   // root id: the first id handed out
    I32(-1);  // no remoting headers
    I32(1);
    I32(0);
  }

  // ---- primitives ----
  void Primitive(const Value& v, PrimitiveType declared) {
    // A raw primitive has no type tag beside it, so the value must have exactly the declared type;
    // an Int16 is not widened to Int32. A different width would shift everything the reader takes
    // after it.
    if (v.primitiveType() != declared || declared == PrimitiveType::Null) {
      WriteFail(std::string("a ") + KindName(v.kind()) + " where a " + PrimitiveTypeName(declared) + " is declared");
    }
    switch (v.kind()) {
      case Value::Kind::Boolean: U8(v.boolean() ? 1 : 0); break;
      case Value::Kind::Byte: U8(static_cast<std::uint8_t>(v.unsignedInteger())); break;
      case Value::Kind::SByte: U8(static_cast<std::uint8_t>(v.integer())); break;
      case Value::Kind::Char: {
        char32_t c = static_cast<char32_t>(v.unsignedInteger());
        // Primitives joins valid pairs before they get here, so an array element that reaches this
        // test has no partner. A Char member or a boxed Char stands alone from the start.
        if (c >= 0xD800 && c <= 0xDFFF) WriteFail("a lone surrogate Char");
        Utf8(c);
        break;
      }
      case Value::Kind::Int16: Fixed(static_cast<std::int16_t>(v.integer())); break;
      case Value::Kind::UInt16: Fixed(static_cast<std::uint16_t>(v.unsignedInteger())); break;
      case Value::Kind::Int32: Fixed(static_cast<std::int32_t>(v.integer())); break;
      case Value::Kind::UInt32: Fixed(static_cast<std::uint32_t>(v.unsignedInteger())); break;
      // All three are written as their raw 64-bit integer.
      case Value::Kind::Int64: case Value::Kind::DateTime: case Value::Kind::TimeSpan:
        Fixed(v.integer());
        break;
      case Value::Kind::UInt64: Fixed(v.unsignedInteger()); break;
      case Value::Kind::Single: Fixed(v.single()); break;
      case Value::Kind::Double: Fixed(v.real()); break;
      // A decimal travels as its text with a length prefix, not as binary.
      case Value::Kind::Decimal: Text(v.text()); break;
      default: WriteFail("not a primitive");
    }
  }

  void Primitives(const std::vector<Value>& items, PrimitiveType type) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Value& v = items[i];
      // A surrogate pair is one UTF-8 sequence on the wire.
      if (type == PrimitiveType::Char && v.kind() == Value::Kind::Char && i + 1 < items.size() &&
          items[i + 1].kind() == Value::Kind::Char) {
        char32_t hi = static_cast<char32_t>(v.unsignedInteger());
        char32_t lo = static_cast<char32_t>(items[i + 1].unsignedInteger());
        if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
          // The halves D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i
          // skips the low half, while the array length already written still counts both Chars.
          Utf8(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00));
          ++i;
          continue;
        }
      }
      Primitive(v, type);
    }
  }

  // ---- ids and libraries ----
  std::int32_t ScheduleNode(const Value& v) {
    // A node held by this Value alone cannot be met again: no need to remember it.
    long holders = v.object() ? v.objectPtr().use_count() : v.arrayPtr().use_count();
    if (holders == 1) {
      pending_.emplace_back(v, nextId_);
      return nextId_++;
    }
    // emplace leaves an existing entry alone, so a node met again keeps its first id and is not
    // queued twice. This is also what ends a cycle of references. nextId_ advances only for a
    // fresh node.
    auto [it, fresh] = ids_.emplace(Node(v), nextId_);
    if (fresh) {
      pending_.emplace_back(v, nextId_++);
    }
    return it->second;
  }

  // Emits a whole record, so it must run before the first byte of the record that needs the
  // library. An empty name means a class without a library, and a known name writes nothing.
  // Library ids come from the same counter as object ids.
  void Library(const std::string& name) {
    if (name.empty() || libraries_.count(name)) return;
    std::int32_t id = nextId_++;
    libraries_[name] = id;
    U8(Record::BinaryLibrary);
    I32(id);
    Text(name);
  }

  // Only looks up: Library must have announced the name already. An empty name is never announced,
  // so a class type without a library fails here.
  std::int32_t LibraryId(const std::string& name) {
    auto it = libraries_.find(name);
    if (it == libraries_.end()) WriteFail("a class type without a library");
    return it->second;
  }

  void Libraries(const std::vector<MemberType>& types) {
    for (const MemberType& t : types) {
      if (t.binary == BinaryType::Class) Library(t.library);
    }
  }

  void TypeCodes(const MemberType& t) { U8(static_cast<std::uint8_t>(t.binary)); }
  // The detail that follows a type code. Types outside these cases are complete with the code
  // alone and add no bytes.
  void TypeInfo(const MemberType& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: Text(t.className); break;
      case BinaryType::Class:
        Text(t.className);
        I32(LibraryId(t.library));
        break;
      default: break;
    }
  }

  // ---- objects ----
  // The class record, or ClassWithId when an earlier instance of the class wrote the same
  // layout. `shared`: the types belong to the ClassInfo, so the info pointer can key the reuse.
  void WriteClassHeader(const ClassInfo& info, const std::vector<MemberType>& types, std::int32_t id, bool shared) {
    // The quick path: a ClassInfo with its own types has the same layout for each instance, so its
    // address is enough. Inferred types can differ between two instances of one class and have to
    // go through the comparison below.
    if (shared) {
      auto known = metadataByInfo_.find(&info);
      if (known != metadataByInfo_.end()) {
        U8(Record::ClassWithId);
        I32(id);
        I32(known->second);
        return;
      }
    }
    // The newline keeps library and name apart, so that different splits of the same characters do
    // not collide.
    std::string key = info.library + '\n' + info.name;
    auto known = metadata_.find(key);
    // The same class name is not enough. ClassWithId makes the reader reuse the earlier member
    // names and types, so both must match exactly or the values would be read wrongly.
    if (known != metadata_.end() && known->second.names == info.memberNames && known->second.types == types) {
      if (shared) metadataByInfo_.emplace(&info, known->second.id);
      U8(Record::ClassWithId);
      I32(id);
      I32(known->second.id);
      return;
    }
    // Library records cannot sit inside the class record, so the class's own library and those of
    // its member types go out before the record byte.
    Library(info.library);
    Libraries(types);
    U8(info.library.empty() ? Record::SystemClassWithMembersAndTypes : Record::ClassWithMembersAndTypes);
    I32(id);
    Text(info.name);
    I32(static_cast<std::int32_t>(info.memberNames.size()));
    // The order is fixed by the format: all names, then all type codes, then all type details,
    // then the library id.
    for (const std::string& n : info.memberNames) Text(n);
    for (const MemberType& t : types) TypeCodes(t);
    for (const MemberType& t : types) TypeInfo(t);
    if (!info.library.empty()) I32(LibraryId(info.library));
    // The first layout written under a name is the one kept. An instance with a different layout
    // gets a full record and leaves the entry as it is.
    if (known == metadata_.end()) {
      metadata_.emplace(key, Metadata{id, info.memberNames, types});
      if (shared) metadataByInfo_.emplace(&info, id);
    }
  }

  void WriteObject(const Object& o, std::int32_t id, int depth) {
    // Depth counts value types written in place inside each other; other nodes go through the
    // queue. The limit also stops a value type that contains itself.
    if (depth > kMaxDepth) WriteFail("value-type instances nest deeper than " + std::to_string(kMaxDepth));
    const ClassInfo& info = *o.info;
    if (info.memberNames.size() != o.values.size()) {
      WriteFail(info.name + " has " + std::to_string(info.memberNames.size()) + " members but " +
           std::to_string(o.values.size()) + " values");
    }
    // Declared types: the class's own, or inferred from the values.
    std::vector<MemberType> inferred;
    // A pointer, so the class's types are not copied. Comparing it with the address of
    // info.memberTypes later tells WriteClassHeader whether the layout is the class's own.
    const std::vector<MemberType>* declared = &info.memberTypes;
    if (!info.hasTypes || info.memberTypes.size() != info.memberNames.size()) {
      for (const Value& v : o.values) inferred.push_back(Infer(v));
      declared = &inferred;
    }
    const std::vector<MemberType>& types = *declared;
    WriteClassHeader(info, types, id, declared == &info.memberTypes);
    for (std::size_t i = 0; i < o.values.size(); ++i) {
      try {
        // A member declared primitive is raw bytes without a record header; the rest go through
        // Item, which starts with a record byte.
        if (types[i].binary == BinaryType::Primitive) {
          Primitive(o.values[i], types[i].primitive);
        } else {
          Item(o.values[i], depth);
        }
      } catch (WriteFailure& f) {
        // Caught by reference and rethrown as the same object, so each enclosing value type adds
        // its own prefix, as in "Outer member 'a': Inner member 'b': ...".
        f.message = info.name + " member '" + info.memberNames[i] + "': " + f.message;
        throw;
      }
    }
  }

  void WriteString(const std::string& s, std::int32_t id) {
    U8(Record::BinaryObjectString);
    I32(id);
    Text(s);
  }

  // A value in a member or element position whose declared type is not a primitive.
  void Item(const Value& v, int depth) {
    switch (v.kind()) {
      case Value::Kind::Null: U8(Record::ObjectNull); return;
      case Value::Kind::String: {
        // A text node held by this Value alone cannot be met again: no need to remember it.
        if (v.textPtr().use_count() == 1) {
          WriteString(v.text(), nextId_++);
          return;
        }
        // Unlike objects and arrays, a string is written on the spot and never queued here, so its
        // id is used at once and later meetings refer back to it.
        auto [it, fresh] = ids_.emplace(Node(v), nextId_);
        if (fresh) {
          ++nextId_;
          WriteString(v.text(), it->second);
        } else {
          U8(Record::MemberReference);
          I32(it->second);
        }
        return;
      }
      case Value::Kind::Object:
        if (v.object()->valueType) {
          // The id is the negated counter value: with nextId_ at 5 the instance becomes -5 and the
          // next id is 6, so magnitudes stay unique too.
          WriteObject(*v.object(), -(nextId_++), depth + 1);
          return;
        }
        [[fallthrough]];
      case Value::Kind::Array:
        // The id may belong to a record that comes later in the stream; the queue guarantees that
        // it follows.
        U8(Record::MemberReference);
        I32(ScheduleNode(v));
        return;
      case Value::Kind::Reference: WriteFail("the tree holds an unresolved reference");
      default:
        // A primitive in a slot not declared primitive is boxed, so its type byte goes first to
        // tell the reader how to decode it.
        U8(Record::MemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(v.primitiveType()));
        Primitive(v, v.primitiveType());
    }
  }

  void Elements(const std::vector<Value>& items, int depth) {
    std::size_t nulls = 0;
    // Nulls are only counted until a value or the end of the array forces them out. The items
    // null, null, "a", null become a run of 2, the string and a single ObjectNull. A run of 300
    // does not fit the one-byte count and takes the 32-bit form.
    auto flush = [&] {
      if (nulls == 1) {
        U8(Record::ObjectNull);
      } else if (nulls > 1 && nulls < 256) {
        U8(Record::ObjectNullMultiple256);
        U8(static_cast<std::uint8_t>(nulls));
      } else if (nulls >= 256) {
        U8(Record::ObjectNullMultiple);
        I32(static_cast<std::int32_t>(nulls));
      }
      nulls = 0;
    };
    for (const Value& v : items) {
      if (v.IsNull()) {
        ++nulls;
        continue;
      }
      flush();
      Item(v, depth);
    }
    // Without this last call, trailing nulls would be lost and the array would come up short of
    // its declared length.
    flush();
  }

  void WriteArray(const Array& a, std::int32_t id, int depth) {
    // A 2 by 3 array must hold exactly 6 items. The product starts at 1, so an array without
    // dimensions needs its own test below.
    std::uint64_t total = 1;
    for (std::int32_t n : a.lengths) {
      if (n < 0) WriteFail("an array with a negative length");
      total *= static_cast<std::uint64_t>(n);
    }
    if (a.lengths.empty() || total != a.items.size()) {
      WriteFail("an array whose " + std::to_string(a.items.size()) + " items do not fill its dimensions");
    }
    // These records and shapes have one dimension by definition; the remaining binary shape may
    // have more.
    bool single = a.record != ArrayRecord::Binary;
    if ((single || a.shape == BinaryArrayType::Single || a.shape == BinaryArrayType::Jagged ||
         a.shape == BinaryArrayType::SingleOffset || a.shape == BinaryArrayType::JaggedOffset) &&
        a.lengths.size() != 1) {
      WriteFail("a single-dimension array with rank " + std::to_string(a.lengths.size()));
    }
    auto length = static_cast<std::int32_t>(a.items.size());
    switch (a.record) {
      case ArrayRecord::SinglePrimitive:
        U8(Record::ArraySinglePrimitive);
        I32(id);
        I32(length);
        U8(static_cast<std::uint8_t>(a.element.primitive));
        Primitives(a.items, a.element.primitive);
        return;
      case ArrayRecord::SingleString:
      case ArrayRecord::SingleObject:
        if (a.record == ArrayRecord::SingleString) {
          // Checked before the record byte is written. Nulls are allowed among the strings.
          for (const Value& v : a.items) {
            if (!v.IsNull() && v.kind() != Value::Kind::String) WriteFail(std::string("a ") + KindName(v.kind()) + " in a string array");
          }
        }
        U8(a.record == ArrayRecord::SingleString ? Record::ArraySingleString : Record::ArraySingleObject);
        I32(id);
        I32(length);
        Elements(a.items, depth);
        return;
      case ArrayRecord::Binary: {
        if (a.element.binary == BinaryType::Class) Library(a.element.library);
        // Relies on the enum order: the shapes with lower bounds come from SingleOffset onwards.
        bool offsets = a.shape >= BinaryArrayType::SingleOffset;
        U8(Record::BinaryArray);
        I32(id);
        U8(static_cast<std::uint8_t>(a.shape));
        I32(static_cast<std::int32_t>(a.lengths.size()));
        for (std::int32_t n : a.lengths) I32(n);
        if (offsets) {
          // The record needs one bound per dimension, so missing ones are written as 0.
          for (std::size_t i = 0; i < a.lengths.size(); ++i) I32(i < a.lowerBounds.size() ? a.lowerBounds[i] : 0);
        }
        TypeCodes(a.element);
        TypeInfo(a.element);
        // Primitive elements are packed without record headers, so runs of nulls exist only in the
        // other branch.
        if (a.element.binary == BinaryType::Primitive) {
          Primitives(a.items, a.element.primitive);
        } else {
          Elements(a.items, depth);
        }
        return;
      }
    }
  }

  // What a later instance is compared with, and the id of the instance that carried the full class
  // record.
  struct Metadata {
    std::int32_t id;
    std::vector<std::string> names;
    std::vector<MemberType> types;
  };

  std::string out_;
  // One counter for objects, strings and libraries, so an id never names two things.
  std::int32_t nextId_ = 1;
  // Holds nodes with more than one holder, and a string root; sole-owner nodes skip it.
  std::unordered_map<const void*, std::int32_t> ids_;
  std::unordered_map<std::string, std::int32_t> libraries_;
  std::unordered_map<std::string, Metadata> metadata_;
  std::unordered_map<const ClassInfo*, std::int32_t> metadataByInfo_;
  std::deque<std::pair<Value, std::int32_t>> pending_;  // objects and arrays to write, with their ids
};

}  // namespace

// The Emitter lives for one call, so no ids or layouts carry over between streams. On success
// error is left untouched.
std::optional<std::string> Write(const Value& root, std::string* error) {
  try {
    Emitter emitter;
    emitter.Schedule(root);
    return emitter.Run();
  } catch (WriteFailure& f) {
    if (error) *error = std::move(f.message);
    return std::nullopt;
  }
}

}  // namespace engine::nrbf
