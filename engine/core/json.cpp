#include "engine/core/json.h"
#include "engine/core/json_free.h"
#include "engine/core/json_lazy.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <simdjson.h>

#include "engine/core/format.h"
#include "engine/core/semantics.h"

namespace engine::json {
namespace {

// Position of the first bracket nested deeper than kMaxDepth, or npos.
std::size_t FindTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    default: break;
  }
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return (j.is_string() ? "string " : "number ") + text;
}

// A floating number that is whole and within [min, max].
template <class Int>
bool WholeInRange(double d, Int& out) {
  if (!(d >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        d < -static_cast<double>(std::numeric_limits<Int>::min())) ||
      d != std::trunc(d))
    return false;
  out = static_cast<Int>(d);
  return true;
}

template <class Int>
bool ReadInteger(const Json& j, Int& out, detail::Context& cx, std::string_view expected,
                 bool (*parse)(std::string_view, Int&)) {
  switch (j.type()) {
    case Json::value_t::null: return true;
    case Json::value_t::number_integer: {
      std::int64_t v = j.get<std::int64_t>();
      if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) break;
      out = static_cast<Int>(v);
      return true;
    }
    case Json::value_t::number_unsigned: {
      std::uint64_t v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) break;
      out = static_cast<Int>(v);
      return true;
    }
    case Json::value_t::number_float:
      if (WholeInRange(j.get<double>(), out)) return true;
      break;
    case Json::value_t::string: {
      const std::string& s = j.get_ref<const std::string&>();
      if (s.empty()) {
        out = 0;
        return true;
      }
      Int v = 0;
      if (!parse(s, v)) break;
      out = v;
      return true;
    }
    default: break;
  }
  return cx.Mismatch(expected, j);
}

// The library parser: the reference for what is accepted, and the source of every error text.
ParseResult ParseWithLibrary(std::string_view text) {
  ParseResult r;
  if (std::size_t deep = FindTooDeep(text); deep != std::string_view::npos) {
    r.error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(deep);
    r.position = deep;
    return r;
  }
  try {
    r.value = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.N] " tag.
    if (auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
      what.erase(0, tag + 2);
    r.value = nullptr;
    r.error = "JSON " + what;
    r.position = e.byte > 0 ? e.byte - 1 : 0;
  } catch (const Json::exception& e) {
    // A number too large for a double ("number overflow parsing '1e400'") has no byte offset;
    // the offending token is quoted in the message.
    std::string what = e.what();
    r.value = nullptr;
    r.error = "JSON " + what.substr(what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2);
    auto open = what.find('\'');
    auto close = what.rfind('\'');
    std::size_t at = open != std::string::npos && close > open ? text.find(what.substr(open + 1, close - open - 1))
                                                               : std::string_view::npos;
    r.position = at == std::string_view::npos ? 0 : at;
  }
  return r;
}

// Text the fast reader might read differently from the library parser: an escaped UTF-16
// surrogate (its pair checks are looser) or a "-0" literal (the library keeps it a signed integer).
bool NeedsLibraryParser(std::string_view text) {
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
    if (at + 3 < text.size() && text[at + 1] == 'u' && (text[at + 2] == 'd' || text[at + 2] == 'D')) {
      char c = text[at + 3];
      if ((c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return true;
    }
  }
  for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 1)) {
    char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if (next != '.' && next != 'e' && next != 'E' && !(next >= '0' && next <= '9')) return true;
  }
  return false;
}

using Members = Json::object_t::Container;

bool HasDuplicateKeys(const Members& m) {
  if (m.size() <= 16) {
    for (std::size_t i = 1; i < m.size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        if (m[i].first == m[k].first) return true;
    return false;
  }
  std::unordered_set<std::string_view> seen;
  seen.reserve(m.size());
  for (const auto& member : m)
    if (!seen.insert(member.first).second) return true;
  return false;
}

// A repeated key keeps its first position and takes its last value, as the library parser does.
void MergeDuplicateKeys(Json::object_t& m) {
  Json::object_t merged;
  std::unordered_map<std::string_view, std::size_t> at;
  merged.reserve(m.size());
  for (auto& member : m) {
    auto [it, added] = at.try_emplace(member.first, merged.size());
    if (added)
      merged.Members::emplace_back(member.first, std::move(member.second));
    else
      merged.Members::operator[](it->second).second = std::move(member.second);
  }
  m.swap(merged);
}

bool BuildTree(simdjson::dom::element e, Json& out, int depth);

// The items of an array or the members of an object appended to `a` or `m` (empty) as their
// trees, the container at nesting `depth`.
bool FillArray(simdjson::dom::array items, Json::array_t& a, int depth) {
  a.reserve(items.size());
  for (simdjson::dom::element item : items) {
    a.emplace_back();
    if (!BuildTree(item, a.back(), depth + 1)) return false;
  }
  return true;
}

bool FillObject(simdjson::dom::object fields, Json::object_t& m, int depth) {
  using simdjson::dom::element_type;
  m.reserve(fields.size());
  for (simdjson::dom::key_value_pair field : fields) {
    // An integer member, the most common kind, is made in its place; others are built there.
    if (field.value.type() == element_type::INT64) {
      const std::int64_t v = field.value.get_int64().value_unsafe();
      if (v >= 0)
        m.Members::emplace_back(std::piecewise_construct, std::forward_as_tuple(field.key),
                                std::forward_as_tuple(static_cast<std::uint64_t>(v)));
      else
        m.Members::emplace_back(std::piecewise_construct, std::forward_as_tuple(field.key), std::forward_as_tuple(v));
      continue;
    }
    m.Members::emplace_back(std::piecewise_construct, std::forward_as_tuple(field.key), std::forward_as_tuple());
    if (!BuildTree(field.value, m.back().second, depth + 1)) return false;
  }
  if (m.size() > 1 && HasDuplicateKeys(m)) MergeDuplicateKeys(m);
  return true;
}

// Builds the ordered tree from the fast reader's document in one pass: members are appended in
// text order, and only objects that repeat a key are merged. False when the nesting is too deep.
bool BuildTree(simdjson::dom::element e, Json& out, int depth) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::ARRAY:
      if (depth >= kMaxDepth) return false;
      out = Json::array();
      return FillArray(e.get_array().value_unsafe(), out.get_ref<Json::array_t&>(), depth);
    case element_type::OBJECT:
      if (depth >= kMaxDepth) return false;
      out = Json::object();
      return FillObject(e.get_object().value_unsafe(), out.get_ref<Json::object_t&>(), depth);
    case element_type::INT64: {
      // The library keeps non-negative integers unsigned.
      std::int64_t v = e.get_int64().value_unsafe();
      out = v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
      return true;
    }
    case element_type::UINT64: out = e.get_uint64().value_unsafe(); return true;
    case element_type::DOUBLE: out = e.get_double().value_unsafe(); return true;
    case element_type::STRING: out = std::string(e.get_string().value_unsafe()); return true;
    case element_type::BOOL: out = e.get_bool().value_unsafe(); return true;
    case element_type::NULL_VALUE: out = nullptr; return true;
  }
  return false;
}

// The fast reader's parse, or false when the text is not plainly valid (the library parser then
// decides and words the error).
bool ParseFast(std::string_view text, Json& out) {
  if (NeedsLibraryParser(text)) return false;
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element root;
  bool ok = !parser.parse(text.data(), text.size()).get(root) && BuildTree(root, out, 0);
  // The buffers of a large text (a megabyte and more) are not kept for the rest of the run.
  if (parser.capacity() >= (std::size_t{1} << 20)) parser = simdjson::dom::parser();
  return ok;
}

}  // namespace

namespace {

constexpr int kFreeDepth = 64;

// Empties every array and object below `value`, then `value` itself.
void EmptyBottomUp(Json& value, int depth) {
  if (Json::array_t* items = value.get_ptr<Json::array_t*>()) {
    if (depth < kFreeDepth)
      for (Json& item : *items)
        if (item.is_structured()) EmptyBottomUp(item, depth + 1);
    items->clear();
  } else if (Json::object_t* members = value.get_ptr<Json::object_t*>()) {
    if (depth < kFreeDepth)
      for (auto& member : *members)
        if (member.second.is_structured()) EmptyBottomUp(member.second, depth + 1);
    members->clear();
  }
}

}  // namespace

void FreeTree(Json& value) {
  if (value.is_structured()) EmptyBottomUp(value, 0);
  value = nullptr;
}

void EmptyTree(Json& value) {
  if (value.is_structured()) EmptyBottomUp(value, 0);
}

ParseResult ParseJson(std::string_view text) {
  ParseResult r;
  if (ParseFast(text, r.value)) return r;
  return ParseWithLibrary(text);
}

bool LazyDocument::Parse(std::string_view text) {
  if (NeedsLibraryParser(text)) return false;
  // The buffers of a large text are not kept for the rest of the run: they go at the next read
  // when the caller did not release them before.
  ReleaseLarge();
  // The reader refuses deeper texts itself, so no value built later can stop part way.
  if (parser_.max_depth() != static_cast<std::size_t>(kMaxDepth) &&
      parser_.allocate(text.size(), kMaxDepth) != simdjson::SUCCESS)
    return false;
  return !parser_.parse(text.data(), text.size()).get(root_);
}

void LazyDocument::ReleaseLarge() {
  if (parser_.capacity() < kLargeText) return;
  parser_ = simdjson::dom::parser();
  root_ = simdjson::dom::element();
}

bool FindMember(simdjson::dom::object object, std::string_view key, simdjson::dom::element& out) {
  bool found = false;
  for (simdjson::dom::key_value_pair field : object) {
    if (field.key != key) continue;
    out = field.value;
    found = true;
  }
  return found;
}

bool IsInteger(simdjson::dom::element value) {
  return value.type() == simdjson::dom::element_type::INT64 || value.type() == simdjson::dom::element_type::UINT64;
}

std::int64_t Integer(simdjson::dom::element value) {
  if (value.type() == simdjson::dom::element_type::UINT64)
    return static_cast<std::int64_t>(value.get_uint64().value_unsafe());
  return value.get_int64().value_unsafe();
}

void BuildTreeInto(simdjson::dom::element value, Json& out) {
  using simdjson::dom::element_type;
  if (value.type() == element_type::OBJECT && out.is_object()) {
    EmptyTree(out);
    FillObject(value.get_object().value_unsafe(), out.get_ref<Json::object_t&>(), 0);
  } else if (value.type() == element_type::ARRAY && out.is_array()) {
    EmptyTree(out);
    FillArray(value.get_array().value_unsafe(), out.get_ref<Json::array_t&>(), 0);
  } else {
    FreeTree(out);
    BuildTree(value, out, 0);
  }
}

namespace detail {

void Context::PushMember(std::string_view name) {
  if (!path_.empty()) path_ += '.';
  path_ += name;
}

void Context::PushIndex(std::size_t index) {
  path_ += '[';
  path_ += std::to_string(index);
  path_ += ']';
}

bool Context::Mismatch(std::string_view expected, const Json& got) {
  return Fail("expected " + std::string(expected) + ", got " + Describe(got));
}

bool Context::Fail(std::string text) {
  error_ = (path_.empty() ? std::string("(root)") : path_) + ": " + text;
  return false;
}

bool ReadValue(const Json& j, std::int32_t& out, Context& cx) { return ReadInteger(j, out, cx, "int", &TryParseInt); }

bool ReadValue(const Json& j, std::int64_t& out, Context& cx) {
  return ReadInteger(j, out, cx, "long", &TryParseLong);
}

bool ReadValue(const Json& j, double& out, Context& cx) {
  if (j.is_null()) return true;
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    double v = 0;
    if (s.empty() || TryParseDouble(s, v)) {
      out = v;
      return true;
    }
  }
  return cx.Mismatch("double", j);
}

bool ReadValue(const Json& j, float& out, Context& cx) {
  if (j.is_null()) return true;
  if (j.is_number()) {
    double d = j.get<double>();
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      float f = 0;
      // Only values that would narrow to infinity are out of range.
      if (!TryParseFloat(j.dump(), f)) return cx.Fail("expected float, got number " + j.dump() + " (out of range)");
      out = f;
      return true;
    }
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    float v = 0;
    if (s.empty() || TryParseFloat(s, v)) {
      out = v;
      return true;
    }
  }
  return cx.Mismatch("float", j);
}

bool ReadValue(const Json& j, bool& out, Context& cx) {
  if (j.is_null()) return true;
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  if (j.is_number_integer()) {  // signed and unsigned
    if (j == 0 || j == 1) {
      out = j == 1;
      return true;
    }
  }
  return cx.Mismatch("bool", j);
}

bool ReadValue(const Json& j, std::string& out, Context& cx) {
  switch (j.type()) {
    case Json::value_t::null: return true;
    case Json::value_t::string: out = j.get<std::string>(); return true;
    case Json::value_t::number_integer: out = std::to_string(j.get<std::int64_t>()); return true;
    case Json::value_t::number_unsigned: out = std::to_string(j.get<std::uint64_t>()); return true;
    case Json::value_t::number_float: out = ToString(j.get<double>()); return true;
    default: return cx.Mismatch("string", j);
  }
}

Json::const_iterator FindMember(const Json& j, Json::const_iterator hint, std::string_view name) {
  for (auto it = hint; it != j.end(); ++it)
    if (it.key() == name) return it;
  for (auto it = j.begin(); it != hint; ++it)
    if (it.key() == name) return it;
  return j.end();
}

bool ReadMapKey(std::string_view key, std::int32_t& out, Context& cx) {
  if (TryParseInt(key, out)) return true;
  return cx.Fail("expected int key, got \"" + std::string(key) + "\"");
}

Json WriteValue(float v) {
  if (!std::isfinite(v)) return Json(nullptr);
  // The shortest text that reads back as this float, so 0.1f is written 0.1, not 0.100000001490116.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  std::from_chars(buf, end, d);
  (void)ec;
  return Json(d);
}

}  // namespace detail
}  // namespace engine::json
