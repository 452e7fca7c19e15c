/*
 * Checks that an object has the members of a generic list or dictionary and hands back its
 * contents. Both conversions test the class name, look members up by name, check their kinds, and
 * leave through Refuse at the first mismatch. The list result is a span into the tree's own array,
 * so the tree must outlive it and stay unchanged; the dictionary result holds its own Value
 * copies.
 */
#include "engine/nrbf/views.h"

#include <unordered_set>

namespace engine::nrbf {

namespace {

// A prefix test, because the type arguments follow the generic name. True implies a non-null
// object, which AsList and AsDictionary rely on when they call Find.
bool HasClass(const Value& value, std::string_view prefix) {
  const Object* o = value.object();
  return o && o->className().starts_with(prefix);
}

template <class T>
std::optional<T> Refuse(std::string* error, const Object* o, const std::string& why) {
  if (error) {
    *error = (o ? o->className() + " at byte " + std::to_string(o->offset) + ": " : std::string()) + why;
  }
  return std::nullopt;
}

}  // namespace

bool IsList(const Value& value) { return HasClass(value, kListClass); }
bool IsDictionary(const Value& value) { return HasClass(value, kDictionaryClass); }

std::optional<std::span<const Value>> AsList(const Value& value, std::string* error) {
  using Result = std::span<const Value>;
  const Object* o = value.object();
  if (!IsList(value)) return Refuse<Result>(error, o, "not a generic list");
  const Value* items = o->Find("_items");
  const Value* size = o->Find("_size");
  if (!items || !size) return Refuse<Result>(error, o, "a list without _items or _size");
  if (size->kind() != Value::Kind::Int32) return Refuse<Result>(error, o, "_size is not an Int32");
  std::int64_t n = size->integer();
  // A null _items with size 0 yields an engaged optional around an empty span, which callers must
  // tell apart from nullopt.
  if (items->IsNull() && n == 0) return Result();
  const Array* a = items->array();
  if (!a || a->rank() != 1) return Refuse<Result>(error, o, "_items is not a one-dimensional array");
  // Slots past _size are spare capacity: with four items, _size 3 yields the first three and _size
  // 5 is refused.
  if (n < 0 || static_cast<std::size_t>(n) > a->items.size()) {
    return Refuse<Result>(error, o, "_size " + std::to_string(n) + " lies outside the " +
                                        std::to_string(a->items.size()) + " items");
  }
  return Result(a->items.data(), static_cast<std::size_t>(n));
}

std::optional<std::vector<Entry>> AsDictionary(const Value& value, std::string* error) {
  using Result = std::vector<Entry>;
  const Object* o = value.object();
  if (!IsDictionary(value)) return Refuse<Result>(error, o, "not a generic dictionary");
  Result entries;
  const Value* pairs = o->Find("KeyValuePairs");
  if (!pairs || pairs->IsNull()) {
    // The runtime leaves the pairs out only when it has no buckets, and refuses anything else.
    const Value* hashSize = o->Find("HashSize");
    if (hashSize && hashSize->kind() == Value::Kind::Int32 && hashSize->integer() != 0) {
      return Refuse<Result>(error, o, "HashSize " + std::to_string(hashSize->integer()) + " but no KeyValuePairs");
    }
    return entries;
  }
  const Array* a = pairs->array();
  if (!a || a->rank() != 1) return Refuse<Result>(error, o, "KeyValuePairs is not a one-dimensional array");
  // Two sets, since a text key and an integer key never equal each other.
  std::unordered_set<std::string_view> texts;
  std::unordered_set<std::int64_t> numbers;
  entries.reserve(a->items.size());
  for (std::size_t i = 0; i < a->items.size(); ++i) {
    const Object* pair = a->items[i].object();
    const Value* key = pair ? pair->Find("key") : nullptr;
    const Value* val = pair ? pair->Find("value") : nullptr;
    if (!key || !val) return Refuse<Result>(error, o, "pair " + std::to_string(i) + " has no key or value");
    if (key->IsNull()) return Refuse<Result>(error, o, "pair " + std::to_string(i) + " has a null key");
    bool fresh = true;
    if (key->kind() == Value::Kind::String) {
      fresh = texts.insert(key->text()).second;
    } else if (key->IsInteger() && key->kind() != Value::Kind::UInt64) {
      fresh = numbers.insert(key->integer()).second;
    }
    // insert reports false for a key already in its set, so integer keys 7, 9, 7 are refused at
    // pair 2.
    if (!fresh) return Refuse<Result>(error, o, "pair " + std::to_string(i) + " repeats an earlier key");
    entries.push_back({*key, *val});
  }
  return entries;
}

}  // namespace engine::nrbf
