/*
 * Finds templates by path and builds objects from them. Load goes to the replaceable loader when
 * one is set and otherwise to LoadNow, which normalises the path and tries the bundle, then
 * Resources, then the fallback folder. MakeNow and NestedSource use LoadNow directly, so a
 * replaced loader has no effect on them.
 */
#include "src/ui/window/ui_assets.h"

#include <cctype>
#include <optional>
#include <utility>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/files.h"
#include "engine/core/reset.h"
#include "src/config/app_engine.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/ui/ui_components.h"

namespace {
// A static inside a function exists from its first use, whatever order the program's globals are
// initialised in.
UIAssetLoader& Loader() {
  static UIAssetLoader loader;
  return loader;
}
std::string& FallbackFolder() {
  static std::string folder;
  return folder;
}
// Registered during static initialisation. After an engine reset, Load reads through LoadNow again
// until a loader is set.
const bool kUiAssetsHooked = [] {
  engine::AddResetHook([] { Loader() = nullptr; });
  return true;
}();
}  // namespace

void UIAssets::SetLoader(UIAssetLoader loader) { Loader() = std::move(loader); }

std::string UIAssets::SetFallbackFolder(std::string folder) { return std::exchange(FallbackFolder(), std::move(folder)); }

std::string UIAssets::BundleExt() { return KavelEngine::AppEngine::GetConfig(KavelEngine::VedereDefaultConfigs::AssetBundleExt); }

// With the suffix ".ab", "Views/Sub/Foo.prefab.ab" becomes "views/sub/Foo.prefab". The file name
// keeps its case, because the asset inside the bundle is looked up by it. A path without a slash
// only loses the suffix.
std::string UIAssets::Normalise(const std::string& path) {
  std::string p = path;
  std::string ext = BundleExt();
  if (!ext.empty() && p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0)
    p.resize(p.size() - ext.size());
  std::size_t slash = p.find_last_of('/');
  if (slash != std::string::npos)
    for (std::size_t i = 0; i < slash; ++i) p[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
  return p;
}

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The template's own bundle ("views/Foo.prefab" -> BundleResources/views/foo.prefab.ab, the
// downloaded copy first), as the game's asset loaders find it; none when there is no such bundle.
std::optional<UITemplateResult> FromBundle(const std::string& normalised) {
  std::string loadBundles = KavelEngine::AppEngine::GetConfig("KavelEngine", "IsLoadAssetBundle");
  // Without an install tree (tools, tests) there are no bundles to look in.
  if (loadBundles == "0" || engine::Files::InstallFolder().empty()) return std::nullopt;
  engine::assets::BundlePtr bundle = KavelEngine::KAssetBundleFileLoader::LoadFromFile(Lower(normalised) + UIAssets::BundleExt());
  if (!bundle) return std::nullopt;
  auto asset = bundle->LoadAssetAs<engine::assets::TemplateAsset>(normalised);
  bundle->Unload(false);  // the template stays usable
  // An error, not nullopt: once the bundle is found, a failure to read its template ends the
  // search, and LoadNow does not go on to the folders.
  if (!asset) return UITemplateResult(engine::assets::Error{asset.error()});
  return UITemplateResult((*asset)->get());
}
}  // namespace

UITemplateResult UIAssets::LoadNow(const std::string& path) {
  std::string p = Normalise(path);
  if (auto found = FromBundle(p)) return *found;
  for (const std::string& root : {engine::assets::Resources::Installed().root(), FallbackFolder()}) {
    if (root.empty()) continue;
    engine::assets::Resources res(root);
    if (!res.Exists(p)) continue;
    // The first folder that has the file decides the result, even when loading it fails.
    return res.LoadTemplate(p);
  }
  return engine::assets::Error{"template \"" + path + "\" not found"};
}

void UIAssets::Load(const std::string& path, std::function<void(UITemplateResult)> done) {
  // The default branch runs done before Load returns, so callers must have everything the callback
  // uses ready beforehand.
  if (Loader()) Loader()(path, std::move(done));
  else done(LoadNow(path));
}

engine::assets::TemplateSource UIAssets::NestedSource() {
  return [](const std::string& path) { return LoadNow(path); };
}

engine::Object* UIAssets::MakeNow(const std::string& path, engine::Object* parent) {
  // The suffix is added for the bundle-style path and taken off again by Normalise, so callers
  // must pass the path without it.
  UITemplateResult loaded = LoadNow(path + BundleExt());
  if (!loaded) {
    engine::Log::Warning("UIAssets: " + loaded.error());
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**loaded, parent, UiComponentRegistry(), NestedSource());
  if (!made) {
    engine::Log::Warning("UIAssets: " + path + ": " + made.error());
    return nullptr;
  }
  return *made;
}
