/*
 * Converts between JSON and a C++ object known only by its Shape and an untyped pointer. Both
 * directions switch on the kind: scalars cast the pointer and convert one value, while vectors and
 * structs recurse with an address computed from elementSize or a field offset. Reading passes one
 * Context down the recursion to carry the position and the error, and the first failure ends it.
 * Nothing checks the casts, so the pointer must address a live object of exactly the type the
 * Shape was built from.
 */
#include "engine/nrbf/shape_json.h"

#include <iterator>

namespace engine::nrbf {

namespace {

using json::Json;
using json::detail::Context;
using K = Shape::Kind;

// json::detail::Read over a Shape: each step and text as there.
bool Read(const Json& j, const Shape& shape, void* out, Context& cx) {
  switch (shape.kind) {
    case K::Int32: return json::detail::ReadValue(j, *static_cast<std::int32_t*>(out), cx);
    case K::Int64: return json::detail::ReadValue(j, *static_cast<std::int64_t*>(out), cx);
    case K::Double: return json::detail::ReadValue(j, *static_cast<double*>(out), cx);
    case K::Single: return json::detail::ReadValue(j, *static_cast<float*>(out), cx);
    case K::Boolean: return json::detail::ReadValue(j, *static_cast<bool*>(out), cx);
    case K::String: return json::detail::ReadValue(j, *static_cast<std::string*>(out), cx);
    case K::Vector: {
      // JSON null succeeds without touching the target, so a vector that already has elements
      // keeps them; an empty array does reach resize and clears it.
      if (j.is_null()) return true;
      if (!j.is_array()) return cx.Mismatch("array", j);
      // Read in place: the fresh elements are value-initialised, as the item Read fills.
      char* data = static_cast<char*>(shape.resize(out, j.size()));
      const Shape& element = *shape.element;
      for (std::size_t i = 0; i < j.size(); ++i) {
        const std::size_t mark = cx.Mark();
        cx.PushIndex(i);
        bool ok;
        // A std::vector<bool> has no bool to point at and resize returned null for it, so each
        // element is read into a local and stored through the hook.
        if (shape.setBit) {
          bool bit = false;
          ok = Read(j[i], element, &bit, cx);
          if (ok) shape.setBit(out, i, bit);
        } else {
          ok = Read(j[i], element, data + i * shape.elementSize, cx);
        }
        cx.Pop(mark);
        if (!ok) return false;
      }
      return true;
    }
    case K::Struct: {
      if (j.is_null()) return true;
      if (!j.is_object()) return cx.Mismatch("object", j);
      char* base = static_cast<char*>(out);
      // Answers usually list members in declared order: search on from the last match.
      auto hint = j.begin();
      for (const Shape::Field& f : shape.fields) {
        auto it = json::detail::FindMember(j, hint, f.name);
        // A member absent from the JSON is no error: the field keeps its current value and the
        // hint stays where it was.
        if (it == j.end()) continue;
        const std::size_t mark = cx.Mark();
        cx.PushMember(f.name);
        bool ok = Read(*it, *f.shape, base + f.offset, cx);
        // Popped before the result is tested, so the position is restored on failure too.
        cx.Pop(mark);
        if (!ok) return false;
        hint = std::next(it);
      }
      return true;
    }
  }
  return cx.Fail("unknown shape");
}

}  // namespace

json::Result FromJsonShaped(const Json& j, const Shape& shape, void* out) {
  Context cx;
  if (!Read(j, shape, out, cx)) return json::Result{std::move(cx.error())};
  return {};
}

Json ToJsonShaped(const Shape& shape, const void* v) {
  switch (shape.kind) {
    case K::Int32: return Json(*static_cast<const std::int32_t*>(v));
    case K::Int64: return Json(*static_cast<const std::int64_t*>(v));
    case K::Double: return Json(*static_cast<const double*>(v));
    case K::Single: return json::detail::WriteValue(*static_cast<const float*>(v));
    case K::Boolean: return Json(*static_cast<const bool*>(v));
    case K::String: return Json(*static_cast<const std::string*>(v));
    case K::Vector: {
      Json a = Json::array();
      const std::size_t n = shape.size(v);
      // Tested before data is called, which returns null for std::vector<bool>.
      if (shape.getBit) {
        for (std::size_t i = 0; i < n; ++i) a.push_back(Json(shape.getBit(v, i)));
      } else {
        const char* data = static_cast<const char*>(shape.data(v));
        // The address is counted in bytes: with 4-byte elements, item 3 starts at byte 12. An
        // empty vector skips the loop and gives an empty array.
        for (std::size_t i = 0; i < n; ++i) a.push_back(ToJsonShaped(*shape.element, data + i * shape.elementSize));
      }
      return a;
    }
    case K::Struct: {
      Json o = Json::object();
      const char* base = static_cast<const char*>(v);
      for (const Shape::Field& f : shape.fields) o[std::string(f.name)] = ToJsonShaped(*f.shape, base + f.offset);
      return o;
    }
  }
  return Json();
}

}  // namespace engine::nrbf
