/*
 * Binds a serialized List`1 of structs from its bytes into a C++ vector in one forward pass,
 * without building a Value tree. Run reads top-level records up to the end marker. The root list
 * names its array by id, the array's record fills the vector, and the objects it refers to follow
 * as records of their own. One slot per id keeps the target's address and shape until the record
 * defining that id arrives. Whatever does not fit this pattern throws Declined, which ReadListInto
 * turns into false.
 */
#include "engine/nrbf/direct.h"

#include <cstring>

#include "engine/nrbf/records.h"
#include "engine/nrbf/value.h"
#include "engine/nrbf/views.h"

namespace engine::nrbf::detail {

namespace {

// Thrown to leave a stream to the generic road; never escapes ReadListInto.
struct Declined {};
// Being noreturn, it can end functions such as FindMeta that have no value to return.
[[noreturn]] void Decline() { throw Declined{}; }

using K = Shape::Kind;

// The bytes of a primitive of fixed size; 0 for Char and Decimal (variable) and invalid codes.
std::size_t FixedSize(PrimitiveType t) {
  // Callers treat the 0 as a reason to decline, since they could not tell how far to move the
  // cursor.
  switch (t) {
    case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
    case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Whether a primitive of wire type t binds into a field of kind k.
bool Matches(K k, PrimitiveType t) {
  // Types must be equal, without widening: a wire Int32 does not bind into an Int64 field, just as
  // in Binder.
  switch (k) {
    case K::Int32: return t == PrimitiveType::Int32;
    case K::Int64: return t == PrimitiveType::Int64;
    case K::Double: return t == PrimitiveType::Double;
    case K::Single: return t == PrimitiveType::Single;
    case K::Boolean: return t == PrimitiveType::Boolean;
    default: return false;
  }
}

bool IsClassRecord(Record r) {
  switch (r) {
    case Record::ClassWithId: case Record::SystemClassWithMembers: case Record::ClassWithMembers:
    case Record::SystemClassWithMembersAndTypes: case Record::ClassWithMembersAndTypes:
      return true;
    default:
      return false;
  }
}

// The name is a view into the input, so reading a class copies no text.
struct Member {
  std::string_view name;
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;
};

// The layout of one class record, kept because later ClassWithId records name only its id and
// bring no members of their own.
struct ClassMeta {
  std::int32_t id = 0;
  std::string_view name;
  // When false, the member types are unknown and each value, scalars included, comes as a record
  // with its own type byte.
  bool hasTypes = true;
  std::vector<Member> members;
  // Which field each member binds (-1: none), for the shape last bound.
  const Shape* planShape = nullptr;
  // Indexed by member in wire order, since that is the order in which the values arrive.
  std::vector<std::int32_t> plan;
};

class Direct {
 public:
  // The allowance grows with the input: a stream of 1000 bytes may fill 64,000 + 1,048,576 =
  // 1,112,576 bytes of elements.
  Direct(std::string_view bytes, const BindLimits& limits) : bytes_(bytes), limits_(limits) {
    // Bound bytes of vector elements: what a stream of this size can fairly fill.
    maxElementBytes_ = 64 * bytes.size() + (std::size_t{1} << 20);
  }

  void Run(const Shape& vector, void* out) {
    if (vector.kind != K::Vector || vector.element->kind != K::Struct) Decline();
    ReadHeader();
    for (;;) {
      auto type = static_cast<Record>(U8());
      if (type == Record::MessageEnd) break;
      if (type == Record::BinaryLibrary) {
        ReadLibrary();
      } else if (IsClassRecord(type)) {
        ReadTopClass(type, vector, out);
      } else if (type == Record::BinaryObjectString) {
        std::int32_t id = I32();
        // A string at top level has no position of its own; it reaches a target only if its id was
        // referred to before. The text is kept for later references either way.
        DefineText(id, Text(), nullptr, nullptr);
      } else if (type == Record::BinaryArray || type == Record::ArraySinglePrimitive ||
                 type == Record::ArraySingleObject || type == Record::ArraySingleString) {
        if (!rootSeen_) Decline();
        ReadTopArray(type);
      } else {
        Decline();
      }
    }
    // A count above zero means some reference was never followed by its object, which would leave
    // its target unfilled.
    if (!rootSeen_ || pending_ != 0) Decline();
  }

 private:
  // An object goes from Free to Pending to Done and takes one reference only. A string ends in
  // Text, from where it can be copied any number of times.
  enum class State : std::uint8_t { Free, Pending, Text, Done };
  // A pending slot points into the output. That address holds because a vector is sized before the
  // addresses of its elements are recorded.
  struct Slot {
    // Const because it may point at the input; a target is cast back to writable before it is
    // filled.
    const void* p = nullptr;         // Pending: the target; Text: the characters
    const Shape* shape = nullptr;    // Pending: the target's shape
    std::uint32_t length = 0;        // Text: the byte count
    State state = State::Free;
  };

  // ---- cursor ----
  std::size_t Left() const { return bytes_.size() - pos_; }
  // Compares with what is left instead of adding to pos_, so a huge n cannot wrap around.
  void Need(std::size_t n) const {
    if (n > Left()) Decline();
  }
  template <class T>
  T Fixed() {
    Need(sizeof(T));
    T v;
    // Values in the stream are not aligned, hence a copy and not a cast pointer.
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  std::uint8_t U8() { return Fixed<std::uint8_t>(); }
  std::int32_t I32() { return Fixed<std::int32_t>(); }

  // The length comes in groups of 7 bits, lowest first, with the high bit set while more follow:
  // 0xAC 0x02 is 44 + (2 << 7) = 300.
  std::string_view Text() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = U8();
      // The fifth byte supplies bits 28 to 30. A larger value would overflow 31 bits or announce a
      // sixth byte.
      if (i == 4 && b > 0x07) Decline();
      length |= std::uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string_view s = bytes_.substr(pos_, length);
    pos_ += length;
    return s;
  }

  PrimitiveType PrimitiveCode() {
    auto t = static_cast<PrimitiveType>(U8());
    if (KindOf(t) == Value::Kind::Null) Decline();
    return t;
  }

  // ---- limits ----
  void CountValues(std::size_t n) {
    // values_ never passes the limit, so the difference cannot wrap.
    if (n > limits_.maxValues - values_) Decline();
    values_ += n;
  }
  void Assign(void* target, std::string_view text) {
    if (text.size() > limits_.maxTextBytes - text_) Decline();
    text_ += text.size();
    static_cast<std::string*>(target)->assign(text.data(), text.size());
  }

  // ---- ids ----
  Slot& SlotOf(std::int32_t id) {
    // Every id needs a record of its own, so a valid stream's ids stay below its size.
    if (id <= 0 || static_cast<std::size_t>(id) > bytes_.size()) Decline();
    std::size_t index = static_cast<std::size_t>(id);
    // Growing may move the slots: a Slot reference must not be used after a call that can reach
    // SlotOf with another id.
    if (index >= slots_.size()) slots_.resize(index + 1);
    return slots_[index];
  }

  // The object `id` defined here, to be bound into the pending target (of the given kind).
  Slot& Define(std::int32_t id, K kind) {
    Slot& s = SlotOf(id);
    // An object that nothing has referred to yet is declined as well, as there is no place to put
    // it.
    if (s.state != State::Pending || s.shape->kind != kind) Decline();
    s.state = State::Done;
    --pending_;
    return s;
  }

  // A reference from a field or element of shape `shape` at `target`.
  void Refer(std::int32_t id, const Shape* shape, void* target) {
    // No shape means the value is being skipped. Its object would arrive later without a target,
    // so the reference is declined here.
    if (!shape) Decline();
    Slot& s = SlotOf(id);
    // The string came earlier in the stream, so it can be copied at once and nothing stays
    // pending.
    if (shape->kind == K::String && s.state == State::Text) {
      Assign(target, {static_cast<const char*>(s.p), s.length});
      return;
    }
    // A slot has room for one target. A second reference to the same object, or to a string still
    // to come, is therefore declined.
    if (s.state != State::Free) Decline();
    if (shape->kind != K::String && shape->kind != K::Vector && shape->kind != K::Struct) Decline();
    s = {target, shape, 0, State::Pending};
    ++pending_;
  }

  // `shape` and `target` describe the position the string itself stands in, and are null when
  // there is none. A target waiting for the id is filled as well.
  void DefineText(std::int32_t id, std::string_view text, const Shape* shape, void* target) {
    Slot& s = SlotOf(id);
    if (s.state == State::Pending) {
      if (s.shape->kind != K::String) Decline();
      Assign(const_cast<void*>(s.p), text);
      --pending_;
    } else if (s.state != State::Free) {
      Decline();
    }
    // Overwrites the pending target with a view of the text, so this must come after the
    // assignment above.
    s = {text.data(), nullptr, static_cast<std::uint32_t>(text.size()), State::Text};
    if (shape) {
      if (shape->kind != K::String) Decline();
      Assign(target, text);
    }
  }

  // ---- records ----
  void ReadHeader() {
    if (U8() != static_cast<std::uint8_t>(Record::SerializedStreamHeader)) Decline();
    rootId_ = I32();
    // The second id of the header is read only to move past it.
    I32();
    std::int32_t major = I32();
    std::int32_t minor = I32();
    if (major != 1 || minor != 0) Decline();
  }

  void ReadLibrary() {
    std::int32_t id = I32();
    if (Text().empty()) Decline();
    // Each library id may be defined once.
    for (std::int32_t known : libraries_)
      if (known == id) Decline();
    libraries_.push_back(id);
  }

  void KnownLibrary(std::int32_t id) const {
    for (std::int32_t known : libraries_)
      if (known == id) return;
    Decline();
  }

  // The record holds all names, then all type codes, then the extra data those types need, and
  // last the library id; the separate loops follow that order.
  ClassMeta& ReadMeta(Record type) {
    bool withTypes = type == Record::ClassWithMembersAndTypes || type == Record::SystemClassWithMembersAndTypes;
    bool system = type == Record::SystemClassWithMembers || type == Record::SystemClassWithMembersAndTypes;
    ClassMeta meta;
    meta.id = I32();
    meta.name = Text();
    std::int32_t count = I32();
    // Each name takes at least its length byte, so a count above the bytes left cannot be true.
    // Checking it here keeps a false count from allocating.
    if (count < 0 || static_cast<std::size_t>(count) > Left()) Decline();
    meta.members.resize(static_cast<std::size_t>(count));
    for (Member& m : meta.members) m.name = Text();
    meta.hasTypes = withTypes;
    if (withTypes) {
      for (Member& m : meta.members) {
        std::uint8_t b = U8();
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) Decline();
        m.type = static_cast<BinaryType>(b);
      }
      for (Member& m : meta.members) {
        switch (m.type) {
          case BinaryType::Primitive:
          case BinaryType::PrimitiveArray:
            m.primitive = PrimitiveCode();
            if (m.primitive == PrimitiveType::Null || m.primitive == PrimitiveType::String) Decline();
            break;
          case BinaryType::SystemClass: Text(); break;
          // The class name is of no use for binding, but its library must have been read already.
          case BinaryType::Class: Text(); KnownLibrary(I32()); break;
          default: break;
        }
      }
    }
    // System classes carry no library id; reading one for them would shift the rest of the stream.
    if (!system) KnownLibrary(I32());
    metas_.push_back(std::move(meta));
    last_ = metas_.size() - 1;
    // Valid until the next ReadMeta, which may move the vector. ReadMembers can hold on to it
    // because ReadItem accepts no class records.
    return metas_.back();
  }

  ClassMeta& FindMeta(std::int32_t id) {
    // Elements of a list usually share one class, so the last layout found is tried before the
    // search.
    if (last_ < metas_.size() && metas_[last_].id == id) return metas_[last_];
    // The latest record of an id counts, as in the generic reader.
    for (std::size_t i = metas_.size(); i-- > 0;) {
      if (metas_[i].id == id) {
        last_ = i;
        return metas_[i];
      }
    }
    Decline();
  }

  void ReadTopClass(Record type, const Shape& vector, void* out) {
    ClassMeta* meta;
    std::int32_t id;
    if (type == Record::ClassWithId) {
      // A ClassWithId record gives the object's own id first, then the id of the object whose
      // layout it repeats.
      id = I32();
      meta = &FindMeta(I32());
    } else {
      meta = &ReadMeta(type);
      id = meta->id;
    }
    if (!rootSeen_) {
      // The first class record has to be the root, because until then no slot could be waiting for
      // an object.
      if (id != rootId_) Decline();
      ReadRoot(*meta, vector, out);
      return;
    }
    Slot& s = Define(id, K::Struct);
    ReadMembers(*meta, *s.shape, const_cast<void*>(s.p));
  }

  // The List`1 at the root: its _items array binds into `out`, its first _size items count.
  void ReadRoot(ClassMeta& meta, const Shape& vector, void* out) {
    if (!meta.name.starts_with(kListClass)) Decline();
    // Marked as done, so that a reference back to the list itself is declined.
    SlotOf(rootId_).state = State::Done;
    rootSeen_ = true;
    // Stands for the vector, which Bind counts as one value too.
    CountValues(1);
    bool haveItems = false, haveSize = false, itemsNull = false;
    std::int32_t itemsId = 0;
    std::int64_t size = 0;
    for (const Member& m : meta.members) {
      // Only the first member of each name is taken; a repeated one is treated like any other
      // member.
      bool items = !haveItems && m.name == "_items";
      bool sizeMember = !haveSize && m.name == "_size";
      haveItems |= items;
      haveSize |= sizeMember;
      if (meta.hasTypes && m.type == BinaryType::Primitive) {
        if (sizeMember) {
          if (m.primitive != PrimitiveType::Int32) Decline();
          size = I32();
        } else if (items) {
          Decline();
        } else {
          SkipPrimitive(m.primitive);
        }
        continue;
      }
      // Library records may stand ahead of a member's own record, so the loop runs until that
      // record has been read.
      for (;;) {
        auto type = static_cast<Record>(U8());
        if (type == Record::BinaryLibrary) {
          ReadLibrary();
          continue;
        }
        if (type == Record::MemberReference && items) {
          itemsId = I32();
        } else if (type == Record::ObjectNull && !sizeMember) {
          itemsNull = items;
        } else if (type == Record::MemberPrimitiveTyped && !items) {
          PrimitiveType t = PrimitiveCode();
          if (sizeMember) {
            if (t != PrimitiveType::Int32) Decline();
            size = I32();
          } else {
            SkipPrimitive(t);
          }
        } else if (type == Record::BinaryObjectString && !items && !sizeMember) {
          std::int32_t id = I32();
          DefineText(id, Text(), nullptr, nullptr);
        } else {
          Decline();
        }
        break;
      }
    }
    if (!haveItems || !haveSize || size < 0) Decline();
    if (itemsNull) {
      if (size != 0) Decline();
      vector.resize(out, 0);
      return;
    }
    rootItemsId_ = itemsId;
    // The array is often longer than the list. With _size 3 and an array of 4, three elements are
    // bound and the fourth is read past.
    rootSize_ = static_cast<std::size_t>(size);
    // Nothing is bound yet: the array's record comes later and finds `out` through this slot.
    Refer(itemsId, &vector, out);
  }

  // Turns the shape's field order into the wire's member order. If the members are b, a, x and the
  // fields a, b, the plan is 1, 0, -1. It is kept with the class, so further objects of the same
  // shape cost no name search.
  const std::vector<std::int32_t>& PlanFor(ClassMeta& meta, const Shape& shape) {
    if (meta.planShape == &shape) return meta.plan;
    meta.plan.assign(meta.members.size(), -1);
    const std::size_t count = meta.members.size();
    for (std::size_t f = 0; f < shape.fields.size(); ++f) {
      std::string_view name = shape.fields[f].name;
      std::size_t at = count;
      if (f < count && meta.members[f].name == name) {
        at = f;
      } else {
        // The plain name is looked for among all members before the backing field, the same
        // precedence as in FindMember.
        for (std::size_t i = 0; i < count && at == count; ++i)
          if (meta.members[i].name == name) at = i;
        for (std::size_t i = 0; i < count && at == count; ++i) {
          std::string_view n = meta.members[i].name;
          // The length test comes first and spares most of the text comparisons: for "id" only
          // members of 19 characters go on.
          if (n.size() == name.size() + 17 && n.starts_with('<') && n.substr(1, name.size()) == name &&
              n.substr(1 + name.size()) == ">k__BackingField") {
            at = i;
          }
        }
      }
      if (at == count) Decline();  // the generic road names the missing member
      meta.plan[at] = static_cast<std::int32_t>(f);
    }
    meta.planShape = &shape;
    return meta.plan;
  }

  void ReadMembers(ClassMeta& meta, const Shape& shape, void* target) {
    const std::vector<std::int32_t>& plan = PlanFor(meta, shape);
    char* base = static_cast<char*>(target);
    // Unbound members are walked as well, since the cursor must pass their bytes to reach the next
    // one.
    for (std::size_t i = 0; i < meta.members.size(); ++i) {
      const Shape* fieldShape = nullptr;
      void* field = nullptr;
      if (plan[i] >= 0) {
        const Shape::Field& f = shape.fields[static_cast<std::size_t>(plan[i])];
        fieldShape = f.shape;
        field = base + f.offset;
        // Only bound members count, because Bind leaves members without a field unvisited.
        CountValues(1);
      }
      const Member& m = meta.members[i];
      if (meta.hasTypes && m.type == BinaryType::Primitive) {
        ReadPrimitive(m.primitive, fieldShape, field);
      } else if (ReadItem(fieldShape, field, false) != 1) {
        Decline();
      }
    }
  }

  void SkipPrimitive(PrimitiveType t) {
    std::size_t n = FixedSize(t);
    if (n == 0) Decline();
    Need(n);
    pos_ += n;
  }

  // A primitive of wire type t into a field of the given shape (none: skipped).
  void ReadPrimitive(PrimitiveType t, const Shape* shape, void* target) {
    if (!shape) return SkipPrimitive(t);
    // Once the types match, the wire size equals the field's size, so the copy below fills exactly
    // the field.
    if (!Matches(shape->kind, t)) Decline();
    std::size_t n = FixedSize(t);
    Need(n);
    // Any byte but 0 counts as true; copying it raw could leave a bool holding neither 0 nor 1.
    if (t == PrimitiveType::Boolean) *static_cast<bool*>(target) = bytes_[pos_] != 0;
    else std::memcpy(target, bytes_.data() + pos_, n);  // the wire and the host are little-endian
    pos_ += n;
  }

  // One record in a member or element position; the number of elements it stands for.
  std::int64_t ReadItem(const Shape* shape, void* target, bool inArray) {
    // A null shape means the item is read and dropped. The loop repeats only after a library
    // record, which stands for no item.
    for (;;) {
      auto type = static_cast<Record>(U8());
      switch (type) {
        case Record::BinaryLibrary:
          ReadLibrary();
          continue;
        case Record::MemberReference:
          Refer(I32(), shape, target);
          return 1;
        case Record::ObjectNull:
          if (shape && !inArray) {
            // In a member, null binds as the zero value; scalars cannot be null.
            if (shape->kind == K::String) static_cast<std::string*>(target)->clear();
            else if (shape->kind == K::Vector) shape->resize(target, 0);
            else if (shape->kind != K::Struct) Decline();
          }
          return 1;
        case Record::ObjectNullMultiple256:
        case Record::ObjectNullMultiple: {
          std::int64_t n = type == Record::ObjectNullMultiple256 ? U8() : I32();
          // Runs of nulls occur only in arrays. A count below 1 would keep the caller's loop from
          // moving forward.
          if (n < 1 || !inArray) Decline();
          return n;
        }
        case Record::MemberPrimitiveTyped: {
          PrimitiveType t = PrimitiveCode();
          if (t == PrimitiveType::Null || t == PrimitiveType::String) Decline();
          ReadPrimitive(t, shape, target);
          return 1;
        }
        case Record::BinaryObjectString: {
          std::int32_t id = I32();
          DefineText(id, Text(), shape, target);
          return 1;
        }
        // Classes and arrays are not accepted in place: they have to be referred to here and
        // follow as top-level records.
        default:
          Decline();
      }
    }
  }

  void ReadTopArray(Record type) {
    std::int32_t id = I32();
    std::int32_t length = 0;
    bool primitive = false;
    bool strings = type == Record::ArraySingleString;
    PrimitiveType code = PrimitiveType::Null;
    if (type == Record::BinaryArray) {
      std::uint8_t shape = U8();
      if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) Decline();
      bool offsets = shape >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset);
      std::int32_t rank = I32();
      if (rank != 1) Decline();  // a list binds only from one dimension
      length = I32();
      // The lower bound of the single dimension; it does not affect which elements are bound.
      if (offsets) I32();
      std::uint8_t b = U8();
      if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) Decline();
      auto element = static_cast<BinaryType>(b);
      switch (element) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
          code = PrimitiveCode();
          if (code == PrimitiveType::Null || code == PrimitiveType::String) Decline();
          break;
        case BinaryType::SystemClass: Text(); break;
        case BinaryType::Class: Text(); KnownLibrary(I32()); break;
        default: break;
      }
      // Only Primitive elements are packed without record bytes. PrimitiveArray elements are
      // arrays themselves, so they are read item by item.
      primitive = element == BinaryType::Primitive;
      strings = element == BinaryType::String;
    } else {
      length = I32();
      if (type == Record::ArraySinglePrimitive) {
        code = PrimitiveCode();
        if (code == PrimitiveType::Null || code == PrimitiveType::String) Decline();
        primitive = true;
      }
    }
    if (length < 0) Decline();
    const std::size_t total = static_cast<std::size_t>(length);
    Slot& s = Define(id, K::Vector);
    // Shape and target are taken out of the slot now, because reading the items may grow slots_
    // and move it.
    const Shape& vector = *s.shape;
    void* target = const_cast<void*>(s.p);
    // Only the root's array is cut to the list's size; an array in a field binds in full.
    const std::size_t count = id == rootItemsId_ ? rootSize_ : total;
    if (count > total) Decline();
    const Shape& element = *vector.element;
    CountValues(count);
    // Charged before the vector is resized, and summed over all arrays: 1000 elements of 40 bytes
    // use up 40,000 bytes of the allowance.
    if (count * vector.elementSize > maxElementBytes_ - elementBytes_) Decline();
    elementBytes_ += count * vector.elementSize;

    if (primitive) {
      std::size_t size = FixedSize(code);
      if (size == 0 || !Matches(element.kind, code)) Decline();
      // All elements must be present, including those past `count`, as the cursor passes them too.
      Need(total * size);
      const char* from = bytes_.data() + pos_;
      void* data = vector.resize(target, count);
      if (vector.setBit) {
        for (std::size_t i = 0; i < count; ++i) vector.setBit(target, i, from[i] != 0);
      } else if (code == PrimitiveType::Boolean) {
        bool* flags = static_cast<bool*>(data);
        for (std::size_t i = 0; i < count; ++i) flags[i] = from[i] != 0;
      } else if (count) {
        std::memcpy(data, from, count * size);
      }
      pos_ += total * size;
      return;
    }
    // Every element takes a record of at least one byte, null runs aside; this road keeps to
    // arrays the bytes left could fill one by one.
    // A string array holds only strings (and nulls), which bind only into strings.
    if (total > Left() || vector.setBit || (strings && element.kind != K::String)) Decline();
    char* data = static_cast<char*>(vector.resize(target, count));
    std::size_t i = 0;
    while (i < total) {
      // Positions from `count` on are read without a shape: nulls there pass, while a reference
      // makes Refer decline.
      bool counts = i < count;
      std::int64_t n = ReadItem(counts ? &element : nullptr, counts ? data + i * vector.elementSize : nullptr, true);
      // A run of nulls may not reach beyond the array: with 10 elements and 8 read, a run of 3 is
      // declined.
      if (static_cast<std::uint64_t>(n) > total - i) Decline();
      i += static_cast<std::size_t>(n);
    }
  }

  // Names and texts are views into these bytes, so they must stay in place while the object lives.
  std::string_view bytes_;
  std::size_t pos_ = 0;
  BindLimits limits_;
  std::size_t values_ = 0;
  std::size_t text_ = 0;
  std::size_t elementBytes_ = 0;
  std::size_t maxElementBytes_ = 0;
  std::int32_t rootId_ = 0;
  bool rootSeen_ = false;
  // Stays 0 until the root is read, which matches no array, since SlotOf refuses id 0.
  std::int32_t rootItemsId_ = 0;
  std::size_t rootSize_ = 0;
  // The number of slots in state Pending; each change into or out of that state must adjust it, or
  // Run misjudges the end.
  std::size_t pending_ = 0;
  std::vector<std::int32_t> libraries_;
  std::vector<ClassMeta> metas_;
  std::size_t last_ = 0;
  // Indexed directly by object id, with entry 0 left unused.
  std::vector<Slot> slots_;
};

}  // namespace

// After a false return `out` may be partly filled, so the caller has to bind it anew or discard
// it. Only Declined is caught; other exceptions, such as a failed allocation, pass on to the
// caller.
bool ReadListInto(std::string_view bytes, const Shape& vector, void* out, const BindLimits& limits) {
  try {
    Direct(bytes, limits).Run(vector, out);
    return true;
  } catch (const Declined&) {
    return false;
  }
}

}  // namespace engine::nrbf::detail
