// Patch points: a registry of replacements keyed by class, method and overload index, which
// scripts fill and clear. A method with a patch point looks at its slot first; when a
// replacement is registered it is called with the object and the arguments and its result is
// returned instead of running the method's own body:
//
//   int Shop::Price(int id) {
//     BM_PATCH(int, "Shop", "Price", 0, this, id);
//     ...own body...
//   }
//
// The look-up is one check of an empty table when nothing is registered.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/value.h"

namespace engine::lua {

using Replacement = std::function<Value(const std::vector<Value>& args)>;

class PatchPoints {
 public:
  // `owner` marks the replacements of one script state, removed together with RemoveOwner.
  static void Register(const std::string& cls, const std::string& method, int overload, Replacement fn,
                       const void* owner = nullptr);
  static void Clear(const std::string& cls, const std::string& method, int overload);
  static void RemoveOwner(const void* owner);
  static void ClearAll();
  // The registered replacement, or null.
  static const Replacement* Find(const char* cls, const char* method, int overload);
  static bool Empty();
};

template <class R, class... A>
R CallPatch(const Replacement& fn, const A&... args) {
  std::vector<Value> values{ToValue(args)...};
  return FromValue<R>(fn(values));
}

}  // namespace engine::lua

#define BM_PATCH(ResultType, cls, method, overload, ...)                                       \
  if (const auto* bm_patch_ = ::engine::lua::PatchPoints::Find(cls, method, overload))         \
    return ::engine::lua::CallPatch<ResultType>(*bm_patch_ __VA_OPT__(, ) __VA_ARGS__)
