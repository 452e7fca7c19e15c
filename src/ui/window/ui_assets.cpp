#include "src/ui/window/ui_assets.h"

#include <cctype>

#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/core/reset.h"
#include "src/config/app_engine.h"

#ifndef BM_CONTENT_TEMPLATES
#define BM_CONTENT_TEMPLATES ""
#endif

namespace {
UIAssetLoader& Loader() {
  static UIAssetLoader loader;
  return loader;
}
const bool kHooked = [] {
  engine::AddResetHook([] { Loader() = nullptr; });
  return true;
}();
}  // namespace

void UIAssets::SetLoader(UIAssetLoader loader) { Loader() = std::move(loader); }

std::string UIAssets::BundleExt() { return KavelEngine::AppEngine::GetConfig(KavelEngine::VedereDefaultConfigs::AssetBundleExt); }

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

UITemplateResult UIAssets::LoadNow(const std::string& path) {
  std::string p = Normalise(path);
  std::string why;
  for (const std::string& root : {engine::assets::Resources::Installed().root(), std::string(BM_CONTENT_TEMPLATES)}) {
    if (root.empty()) continue;
    engine::assets::Resources res(root);
    if (!res.Exists(p)) continue;
    return res.LoadTemplate(p);
  }
  return engine::assets::Error{"template \"" + path + "\" not found"};
}

void UIAssets::Load(const std::string& path, std::function<void(UITemplateResult)> done) {
  if (Loader()) Loader()(path, std::move(done));
  else done(LoadNow(path));
}

engine::assets::TemplateSource UIAssets::NestedSource() {
  return [](const std::string& path) { return LoadNow(path); };
}
