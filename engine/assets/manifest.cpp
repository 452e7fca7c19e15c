/*
 * Reads the manifest's JSON into an ordered list of bundle names with their dependency names, and
 * answers each query by scanning that list. Parse gives either a complete manifest or an error,
 * since the first bad entry ends it. The dependency queries go through Find and return copies.
 */
#include "engine/assets/manifest.h"

#include <algorithm>

#include "engine/core/json.h"

namespace engine::assets {

Result<Manifest> Manifest::Parse(std::string_view json, const std::string& source) {
  engine::json::ParseResult parsed = engine::json::ParseJson(json);
  if (!parsed) return Error{source + ": the manifest is not valid JSON (" + parsed.error + ")"};
  const engine::json::Json& doc = parsed.value;
  if (!doc.is_object()) return Error{source + ": the manifest must be a JSON object of bundle names"};
  Manifest m;
  for (auto& [bundle, deps] : doc.items()) {
    if (!deps.is_array())
      return Error{source + ": dependencies of \"" + bundle + "\" must be an array of bundle names"};
    std::vector<std::string> names;
    for (auto& d : deps) {
      if (!d.is_string()) return Error{source + ": a dependency of \"" + bundle + "\" is not a bundle name"};
      names.push_back(d.get<std::string>());
    }
    m.entries_.emplace_back(bundle, std::move(names));
  }
  return m;
}

std::vector<std::string> Manifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& e : entries_) out.push_back(e.first);
  return out;
}

// The pointer leads into entries_, so it holds only while this manifest lives unchanged.
const std::vector<std::string>* Manifest::Find(std::string_view bundle) const {
  for (auto& e : entries_)
    if (e.first == bundle) return &e.second;
  return nullptr;
}

std::vector<std::string> Manifest::GetAllDependencies(std::string_view bundle) const {
  const auto* deps = Find(bundle);
  return deps ? *deps : std::vector<std::string>{};
}

// Stored lists already hold indirect dependencies, so looking one level down is enough. If a
// bundle lists [b, c] and b lists [c], c is dropped and [b] is returned.
std::vector<std::string> Manifest::GetDirectDependencies(std::string_view bundle) const {
  std::vector<std::string> all = GetAllDependencies(bundle);
  std::vector<std::string> direct;
  for (auto& d : all) {
    bool indirect = std::any_of(all.begin(), all.end(), [&](const std::string& other) {
      // Without this, a bundle that lists itself would hide itself.
      if (other == d) return false;
      const auto* through = Find(other);
      return through && std::find(through->begin(), through->end(), d) != through->end();
    });
    if (!indirect) direct.push_back(d);
  }
  return direct;
}

}  // namespace engine::assets
