/*
 * Finds files below one root folder and turns them into assets. Find settles which stored file a
 * request means, and Exists and both Load overloads go through it, so they agree on the choice.
 * Templates take the same way, and templates() wraps LoadTemplate so that nested ones can be
 * resolved from this folder. Nothing is cached here: each load reads the file again.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/files.h"

namespace engine::assets {

namespace fs = std::filesystem;

namespace {

// symlink_status does not follow links, so a symbolic link does not count as a file. An error also
// gives false.
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

Resources Resources::Installed() {
  const std::string& install = Files::InstallFolder();
  // An empty root is kept as a marker that Find reports, instead of searching "/Resources".
  return Resources(install.empty() ? std::string() : install + "/Resources");
}

Result<std::string> Resources::Find(std::string_view path) const {
  std::string origin = "resource \"" + std::string(path) + "\"";
  if (root_.empty()) return Error{origin + ": no install folder is set"};
  std::string why;
  std::optional<std::string> full = Files::JoinUnder(root_, path, &why);
  if (!full) return Error{origin + ": " + why};
  // An exact name wins before any extension is tried.
  if (IsRegularFile(*full)) return std::string(path);
  // Without its extension: a file in the same folder whose name is the last segment plus ".ext".
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
  // For "views/Shop" the stem is "Shop.": the dot keeps out "Shopping.prefab", and the test for a
  // second dot keeps out "Shop.ab.txt".
  std::string stem = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)) + ".";
  std::string dir = folder.empty() ? root_ : root_ + "/" + folder;
  std::vector<std::string> matches;
  std::error_code ec;
  // With the error code, a missing folder ends the loop and reads as not found instead of
  // throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string file = it->path().filename().string();
    if (file.size() > stem.size() && file.compare(0, stem.size(), stem) == 0 &&
        file.find('.', stem.size()) == std::string::npos && IsRegularFile(it->path().string()))
      matches.push_back(file);
  }
  if (matches.empty()) return Error{origin + ": not found under " + root_};
  // Directory order is unspecified, so sorting makes the choice repeatable.
  std::sort(matches.begin(), matches.end());
  return folder.empty() ? matches.front() : folder + "/" + matches.front();
}

bool Resources::Exists(std::string_view path) const { return Find(path).ok(); }

Result<AssetPtr> Resources::Load(std::string_view path) const {
  Result<std::string> found = Find(path);
  if (!found) return Error{found.error()};
  // The kind must come from the found name, since the request may lack the extension.
  return Load(*found, KindForName(*found));
}

Result<AssetPtr> Resources::Load(std::string_view path, AssetKind kind) const {
  Result<std::string> found = Find(path);
  if (!found) return Error{found.error()};
  std::string why;
  std::optional<std::string> bytes = Files::ReadFile(root_ + "/" + *found, &why);
  if (!bytes) return Error{"resource \"" + *found + "\": " + why};
  return MakeAsset(kind, *found, std::move(*bytes), "resources \"" + root_ + "\"");
}

Result<TemplatePtr> Resources::LoadTemplate(std::string_view path) const {
  Result<AssetPtr> a = Load(path, AssetKind::Template);
  if (!a) return Error{a.error()};
  return static_cast<TemplateAsset&>(**a).get();
}

TemplateSource Resources::templates() const {
  // The source holds its own copy, so it may outlive this object.
  Resources self = *this;
  return [self](const std::string& path) { return self.LoadTemplate(path); };
}

}  // namespace engine::assets
