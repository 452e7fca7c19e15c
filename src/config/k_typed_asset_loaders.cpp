/*
 * Builds typed results on top of the file and bundle loaders: plain assets, shaders, materials and
 * object copies. Init starts the work, OnFinish publishes the result or null, and DoDispose gives
 * back what the loader still holds. Plain assets and object copies finish from a callback on the
 * asset file loader, while shaders and materials run as routines on the resource module that check
 * their inner loader once per frame. A material run chains three stages, its text, then its
 * shader, then its textures.
 */
#include "src/config/k_typed_asset_loaders.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "src/config/k_resource_module.h"

namespace KavelEngine {
namespace {

using engine::assets::AssetPtr;

// Empties the caller's handle before releasing, so code run by Release finds no loader there. A
// second call with the same handle does nothing.
void ReleaseInto(std::shared_ptr<KAssetFileLoader>& held, bool now) {
  if (!held) return;
  auto loader = std::move(held);
  held.reset();
  loader->Release(now);
}

}  // namespace

// ---- typed loaders over the asset file loader ----

template <class AssetT>
void KTypedAssetLoader<AssetT>::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  Path = url;
  // Weak: this loader may be disposed before its asset file loader finishes.
  std::weak_ptr<KAbstractResourceLoader> weak = this->shared_from_this();
  // The ok flag is ignored because a failed load is passed on as a null asset. The callback may
  // run before Load returns, so it must not rely on AssetFileBridge being set; it uses only its
  // argument. The IsCompleted test keeps a loader from finishing twice.
  AssetFileBridge = KAssetFileLoader::Load(url, [weak](bool, const AssetPtr& asset) {
    auto self = weak.lock();
    if (self && !self->IsCompleted()) static_cast<KTypedAssetLoader&>(*self).OnFinish(asset);
  }, LoaderMode::Async);
}

template <class AssetT>
void KTypedAssetLoader<AssetT>::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  ReleaseInto(AssetFileBridge, IsBeenReleaseNow);
}

// The member bodies live in this source file, so an asset type used elsewhere needs its own line
// here or the program will not link.
template class KTypedAssetLoader<engine::assets::TextureAsset>;
template class KTypedAssetLoader<engine::assets::AudioClipAsset>;
template class KTypedAssetLoader<engine::assets::TextAsset>;

// ---- KShaderLoader ----

std::shared_ptr<KShaderLoader> KShaderLoader::Load(const std::string& path, ShaderLoaderDelegate callback) {
  // Without a callback the adapter stays empty; wrapping an empty function would throw when
  // called. The cast back from void holds because Run finishes only with a TextAsset or null.
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::TextAsset>(result));
    };
  return AutoNew<KShaderLoader>(path, std::move(adapted));
}

void KShaderLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  // The routine receives a shared pointer to the loader, which keeps it alive while the routine is
  // suspended between frames.
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<KShaderLoader>(shared_from_this())));
}

engine::Routine KShaderLoader::Run(std::shared_ptr<KShaderLoader> self) {
  auto bundleLoader = KAssetBundleFileLoader::Load(self->Url, {}, LoaderMode::Async);
  while (!bundleLoader->IsCompleted()) {
    self->progress_ = bundleLoader->Progress();
    co_await engine::NextFrame();
  }
  std::shared_ptr<engine::assets::TextAsset> shader;
  // Only the first name in the bundle is tried. If that asset is not text, later ones are not
  // looked at and the result stays null.
  if (auto bundle = bundleLoader->Bundle(); bundle && !bundle->assetNames().empty()) {
    auto main = bundle->LoadAssetAs<engine::assets::TextAsset>(bundle->assetNames().front());
    // A copy: the bundle and everything loaded from it go when the bundle loader is disposed.
    if (main) {
      shader = std::make_shared<engine::assets::TextAsset>((*main)->path(), (*main)->bytes());
      shader->SetName((*main)->name());
    }
  }
  if (shader) self->SetDesc(shader->name());
  bundleLoader->Release();
  // A bundle without a text asset first finishes in error, so no caller waits for ever.
  self->OnFinish(shader);
}

void KShaderLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  // The asset is the private copy made in Run, so unloading it does not touch an asset owned by
  // the bundle.
  if (auto shader = ShaderAsset()) shader->Unload();
}

// ---- KMaterialLoader ----

std::shared_ptr<KMaterialLoader> KMaterialLoader::Load(const std::string& path, CCMaterialLoaderDelegate callback) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::Material>(result));
    };
  return AutoNew<KMaterialLoader>(path, std::move(adapted));
}

void KMaterialLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<KMaterialLoader>(shared_from_this())));
}

engine::Routine KMaterialLoader::Run(std::shared_ptr<KMaterialLoader> self) {
  namespace ea = engine::assets;
  auto fileLoader = KAssetFileLoader::Load(self->Url, {}, LoaderMode::Async);
  while (!fileLoader->IsCompleted()) {
    // Reading the material text counts as the first half: a file progress of 0.6 shows as 0.3. The
    // shader and texture stages below do not move this value.
    self->progress_ = fileLoader->Progress() * 0.5f;
    co_await engine::NextFrame();
  }
  std::optional<ea::SerializedMaterial> stored;
  // A failed load and an asset that is not text both leave stored empty and so end in the null
  // result below; only a parse failure is logged here.
  if (auto text = std::dynamic_pointer_cast<ea::TextAsset>(fileLoader->Asset())) {
    std::string error;
    stored = ea::SerializedMaterial::Parse(text->text(), error);
    if (!stored) engine::Log::Error(self->Url + ": " + error);
  }
  if (!stored || self->IsReadyDisposed) {
    fileLoader->Release();
    self->OnFinish(nullptr);
    co_return;
  }
  self->SetDesc(stored->shaderName);

  std::optional<ea::Shader> shader;
  if (!stored->shaderPath.empty()) {
    auto shaderLoader = KShaderLoader::Load(stored->shaderPath);
    while (!shaderLoader->IsCompleted()) co_await engine::NextFrame();
    if (auto source = shaderLoader->ShaderAsset()) {
      std::string error;
      // The name stored in the material wins over the name of the shader asset, which is used only
      // when the material gives none.
      shader = ea::Shader::Parse(stored->shaderName.empty() ? source->name() : stored->shaderName, source->text(), error);
      if (shader) ea::RegisterShader(*shader);  // found by name from now on (FixShaders)
      else engine::Log::Error(stored->shaderPath + ": " + error);
    }
    shaderLoader->Release();
  }
  // Reached when the material names no shader file, or that file failed to load or parse. The
  // choice is the built-in shader of the stored name, then "Diffuse", which must exist because its
  // pointer is dereferenced without a test.
  if (!shader) {
    const ea::Shader* builtIn = ea::BuiltInShader(stored->shaderName);
    shader = builtIn ? *builtIn : *ea::BuiltInShader("Diffuse");
  }
  auto material = std::make_shared<ea::Material>(stored->materialName, std::move(*shader));
  for (const auto& prop : stored->props) {
    if (prop.type == ea::ShaderPropertyType::RenderTexture) continue;
    if (prop.type != ea::ShaderPropertyType::Texture) {
      ea::ApplyMaterialProperty(*material, prop);
      continue;
    }
    auto texture = ea::ParseMaterialTexture(prop.value);
    if (!texture) continue;
    auto loader = KTextureLoader::Load(texture->path);
    // Recorded before the wait and kept even if the texture fails, so DoDispose releases each one.
    // The references last as long as this loader, which keeps the textures loaded while the
    // material is in use. Textures load one after another, so their waiting times add up.
    self->textureLoaders_.push_back(loader);
    while (!loader->IsCompleted()) co_await engine::NextFrame();
    // The material gets the parsed reference, not the loaded asset; the loaded asset only decides
    // whether the property is set at all.
    if (loader->Asset()) material->SetTexture(prop.name, *texture);
  }
  fileLoader->Release();
  self->OnFinish(material);
}

void KMaterialLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  auto loaders = std::move(textureLoaders_);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly before the releases
  // run.
  textureLoaders_.clear();
  for (auto& l : loaders) l->Release(IsBeenReleaseNow);
}

// ---- KInstanceAssetLoader ----

std::shared_ptr<KInstanceAssetLoader> KInstanceAssetLoader::Load(const std::string& url, InstanceDelegate callback) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      // The result is a boxed object reference, since loader results are shared void pointers and
      // an engine object is not owned by one. A failed load has no box and gives the callback a
      // null object.
      auto ref = std::static_pointer_cast<engine::Ref<engine::Object>>(result);
      cb(ok, ref ? ref->get() : nullptr);
    };
  // Each call needs a copy of its own, so the sharing by path is switched off here; the underlying
  // asset file loader is still shared.
  return AutoNew<KInstanceAssetLoader>(url, std::move(adapted), /*forceCreateNew=*/true);
}

// The returned loader carries a reference for the caller, who releases it when the asset is no
// longer needed.
std::shared_ptr<KAssetFileLoader> KInstanceAssetLoader::Preload(const std::string& path, std::function<void(bool)> callback) {
  KAssetFileLoader::AssetFileBridgeDelegate cb;
  if (callback) cb = [callback = std::move(callback)](bool ok, const AssetPtr&) { callback(ok); };
  return KAssetFileLoader::Load(path, std::move(cb), LoaderMode::Async);
}

// Both parameters are taken by value because the routine outlives the statement that started it,
// and references to temporaries would dangle after the first wait.
engine::Routine KInstanceAssetLoader::CoPreload(std::string path, std::function<void(bool)> callback) {
  auto loader = Preload(path);
  while (!loader->IsCompleted()) co_await engine::NextFrame();
  if (callback) callback(!loader->IsError());
}

void KInstanceAssetLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  // The callback is added once the bridge is held: it may run at once and reads its bundle.
  AssetFileBridge = KAssetFileLoader::Load(url, {}, LoaderMode::Async);
  AssetFileBridge->AddCallback([weak](bool ok, const std::shared_ptr<void>& result) {
    auto self = std::static_pointer_cast<KInstanceAssetLoader>(weak.lock());
    if (!self || self->IsCompleted()) return;
    // The void pointer was made from an Asset pointer, so it has to go back to that exact type
    // first; only then can the dynamic cast test for a template.
    auto templ = std::dynamic_pointer_cast<engine::assets::TemplateAsset>(std::static_pointer_cast<engine::assets::Asset>(result));
    // Each failure still finishes the loader, with null, so code waiting on it does not hang.
    if (!ok || !templ || !templ->get() || self->IsReadyDisposed) {
      self->OnFinish(nullptr);
      return;
    }
    engine::assets::TemplateSource source;
    // With no bundle, as when the asset came from the built-in resources, the source stays
    // default-constructed.
    if (auto bundle = self->AssetFileBridge ? self->AssetFileBridge->assetBundle : nullptr) source = bundle->templates();
    // A template that fails to build gives no copy (Instantiate leaves nothing half-built).
    auto copy = engine::assets::Instantiate(*templ->get(), nullptr, engine::assets::ComponentRegistry::Global(), source);
    self->OnFinish(copy ? std::make_shared<engine::Ref<engine::Object>>(*copy) : nullptr);
  });
}

engine::Object* KInstanceAssetLoader::InstanceAsset() const {
  auto ref = std::static_pointer_cast<engine::Ref<engine::Object>>(ResultObject);
  return ref ? ref->get() : nullptr;
}

void KInstanceAssetLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  ReleaseInto(AssetFileBridge, IsBeenReleaseNow);
  // Runs after the base disposal and still reads ResultObject, so the base step must leave that in
  // place. A copy the reference no longer resolves to is skipped.
  if (engine::Object* copy = InstanceAsset()) engine::Destroy(copy);
}

}  // namespace KavelEngine
