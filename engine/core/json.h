// Typed JSON mapping over nlohmann::ordered_json, driven by BM_FIELDS.
//
//   struct Reward { int itemId = 0; int count = 1; };
//   BM_FIELDS(Reward, itemId, count)
//
//   engine::json::Json j = ...;
//   Reward r;
//   if (auto res = engine::json::FromJson(j, r); !res) Log::Error(res.error);
//   engine::json::Json back = engine::json::ToJson(r);  // {"itemId":..,"count":..} in declared order
//
// Reading never throws. It stops at the first mismatch and reports it with the member's path and
// the expected type ("items[2].count: expected int, got string \"abc\""); the target is left
// untouched then. Members absent from the JSON, and members given as null, keep their defaults;
// members the type does not declare are ignored.
//
// Supported member types: int32, int64, float, double, bool, std::string, std::vector<T>,
// std::map<std::string, T> and std::map<int32, T> (JSON object keys), std::optional<T>, nested
// BM_FIELDS structs, and Json itself (kept raw).
//
// Conversions the game's server answers rely on, and nothing else:
//   text -> int/long/float/double   "" is 0; other text must be a whole number in the invariant
//                                   int.TryParse / double.TryParse form, or it is a mismatch
//   number -> text                  integers in decimal, other numbers as their G15 text
//   int <-> long                    within range; a whole-valued floating number also counts
//   0 / 1 -> bool                   any other number is a mismatch
//   number -> float                 a finite value beyond float's range is a mismatch
#pragma once

#include <concepts>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"
#include "engine/core/reflect.h"

namespace engine::json {

// Outcome of FromJson: an empty error means success.
struct Result {
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

struct ParseResult {
  Json value;              // null when the text is malformed
  std::string error;       // empty on success
  std::size_t position = 0;  // byte offset of the fault
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// Deeper nesting than this is refused by ParseJson (deep trees would exhaust the stack later).
inline constexpr int kMaxDepth = 512;

// Parses JSON text, keeping member order. Never throws.
ParseResult ParseJson(std::string_view text);

namespace detail {

// Where the reader is, for error texts.
class Context {
 public:
  void PushMember(std::string_view name);
  void PushIndex(std::size_t index);
  void Pop(std::size_t size) { path_.resize(size); }
  std::size_t Mark() const { return path_.size(); }
  // Records a mismatch at the current path; always returns false.
  bool Mismatch(std::string_view expected, const Json& got);
  bool Fail(std::string text);
  std::string& error() { return error_; }
  // Raw members are moved out of a source tree the caller gave up, instead of copied.
  bool take = false;

 private:
  std::string path_;
  std::string error_;
};

bool ReadValue(const Json& j, std::int32_t& out, Context& cx);
bool ReadValue(const Json& j, std::int64_t& out, Context& cx);
bool ReadValue(const Json& j, float& out, Context& cx);
bool ReadValue(const Json& j, double& out, Context& cx);
bool ReadValue(const Json& j, bool& out, Context& cx);
bool ReadValue(const Json& j, std::string& out, Context& cx);
bool ReadMapKey(std::string_view key, std::int32_t& out, Context& cx);

Json WriteValue(float v);

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class T> struct IsMap<std::map<K, T>> : std::true_type {};

template <class T>
constexpr bool kScalar = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                         std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                         std::is_same_v<T, std::string>;

template <class T>
bool Read(const Json& j, T& out, Context& cx);

// The member called name of object j, looking from hint to the end and then from the start.
Json::const_iterator FindMember(const Json& j, Json::const_iterator hint, std::string_view name);

template <class T>
bool ReadMember(const Json& j, T& out, Context& cx, std::string_view name) {
  const std::size_t mark = cx.Mark();
  cx.PushMember(name);
  bool ok = Read(j, out, cx);
  cx.Pop(mark);
  return ok;
}

template <class T>
bool Read(const Json& j, T& out, Context& cx) {
  if constexpr (std::is_same_v<T, Json>) {
    if (cx.take)
      out = std::move(const_cast<Json&>(j));  // the source is the caller's, given up by FromJsonTaking
    else
      out = j;
    return true;
  } else if constexpr (kScalar<T>) {
    return ReadValue(j, out, cx);
  } else {
    if (j.is_null()) return true;
    if constexpr (IsOptional<T>::value) {
      typename T::value_type value = out ? *out : typename T::value_type{};
      if (!Read(j, value, cx)) return false;
      out = std::move(value);
      return true;
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return cx.Mismatch("array", j);
      T items;
      items.reserve(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        const std::size_t mark = cx.Mark();
        cx.PushIndex(i);
        typename T::value_type item{};
        bool ok = Read(j[i], item, cx);
        cx.Pop(mark);
        if (!ok) return false;
        items.push_back(std::move(item));
      }
      out = std::move(items);
      return true;
    } else if constexpr (IsMap<T>::value) {
      using Key = typename T::key_type;
      static_assert(std::is_same_v<Key, std::string> || std::is_same_v<Key, std::int32_t>,
                    "map keys are text or int");
      if (!j.is_object()) return cx.Mismatch("object", j);
      T items;
      for (const auto& [name, value] : j.items()) {
        const std::size_t mark = cx.Mark();
        cx.PushMember(name);
        Key key{};
        bool ok = true;
        if constexpr (std::is_same_v<Key, std::string>) {
          key = name;
        } else {
          ok = ReadMapKey(name, key, cx);
        }
        typename T::mapped_type item{};
        ok = ok && Read(value, item, cx);
        cx.Pop(mark);
        if (!ok) return false;
        items[std::move(key)] = std::move(item);
      }
      out = std::move(items);
      return true;
    } else {
      static_assert(reflect::Reflected<T>, "no JSON mapping for this type");
      if (!j.is_object()) return cx.Mismatch("object", j);
      bool ok = true;
      // Answers usually list members in declared order: search on from the last match.
      auto hint = j.begin();
      reflect::ForEachField(out, [&](std::string_view name, auto& field) {
        if (!ok) return;
        auto it = FindMember(j, hint, name);
        if (it == j.end()) return;
        ok = ReadMember(*it, field, cx, name);
        hint = std::next(it);
      });
      return ok;
    }
  }
}

template <class T>
Json Write(const T& v) {
  if constexpr (std::is_same_v<T, Json>) {
    return v;
  } else if constexpr (std::is_same_v<T, float>) {
    return WriteValue(v);
  } else if constexpr (kScalar<T>) {
    return Json(v);
  } else if constexpr (IsOptional<T>::value) {
    return v ? Write(*v) : Json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const typename T::value_type& item : v) a.push_back(Write(item));  // also vector<bool>
    return a;
  } else if constexpr (IsMap<T>::value) {
    Json o = Json::object();
    for (const auto& [key, item] : v) {
      if constexpr (std::is_same_v<typename T::key_type, std::string>)
        o[key] = Write(item);
      else
        o[std::to_string(key)] = Write(item);
    }
    return o;
  } else {
    static_assert(reflect::Reflected<T>, "no JSON mapping for this type");
    Json o = Json::object();
    reflect::ForEachField(v, [&](std::string_view name, const auto& field) { o[std::string(name)] = Write(field); });
    return o;
  }
}

}  // namespace detail

// Reads j into out. On failure out is unchanged and the result names the member and the fault.
template <class T>
Result FromJson(const Json& j, T& out) {
  detail::Context cx;
  T value = out;
  if (!detail::Read(j, value, cx)) return Result{std::move(cx.error())};
  out = std::move(value);
  return {};
}

// FromJson for a tree the caller gives up: raw Json members are moved out of j, not copied. On
// failure out is unchanged and j may have lost members.
template <class T>
Result FromJsonTaking(Json&& j, T& out) {
  detail::Context cx;
  cx.take = true;
  T value = out;
  if (!detail::Read(j, value, cx)) return Result{std::move(cx.error())};
  out = std::move(value);
  return {};
}

// Writes v as JSON; struct members in declared order.
template <class T>
Json ToJson(const T& v) {
  return detail::Write(v);
}

}  // namespace engine::json
