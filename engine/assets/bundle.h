// Asset bundles: ZIP archives (entries stored or deflated) of named assets, opened from a file or from bytes, synchronously
// or through a request that completes on a later frame.
//
// Asset names keep their stored order. A lookup takes the exact stored name first, then the
// same name in any letter case, then a stored file name (the part after the last "/") in any
// letter case, so "shopwindow.prefab" finds "Views/ShopWindow.prefab"; the first in stored
// order wins. Loading the same asset again returns the same object while the bundle is loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/request.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"

struct zip;  // libzip's archive handle

namespace engine::assets {

class Bundle;
using BundlePtr = std::shared_ptr<Bundle>;

class BundleRequest : public Request {
 public:
  // Null until done, and when the bundle could not be opened (see error()).
  const BundlePtr& bundle() const { return bundle_; }

 private:
  friend class Bundle;
  BundlePtr bundle_;
};

class AssetRequest : public Request {
 public:
  const AssetPtr& asset() const { return asset_; }

 private:
  friend class Bundle;
  AssetPtr asset_;
};

class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  // Entries larger than this are refused (a damaged or hostile archive may claim any size).
  static constexpr std::size_t kMaxEntryBytes = 256u << 20;

  // `name` names the bundle in errors; LoadFromFile names it by its path.
  static Result<BundlePtr> LoadFromFile(const std::string& path);
  static Result<BundlePtr> LoadFromMemory(std::string bytes, std::string name = "<memory>");
  // Reads the file on the next frame and opens it on the one after.
  static std::shared_ptr<BundleRequest> LoadFromFileAsync(const std::string& path);
  static std::shared_ptr<BundleRequest> LoadFromMemoryAsync(std::string bytes, std::string name = "<memory>");

  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::string>& assetNames() const { return names_; }
  bool Contains(std::string_view name) const;
  bool loaded() const { return zip_ != nullptr; }

  Result<AssetPtr> LoadAsset(std::string_view name);
  Result<AssetPtr> LoadAsset(std::string_view name, AssetKind kind);
  // The asset as T (TextAsset, TemplateAsset, ...); an error when it is another kind.
  template <class T>
  Result<std::shared_ptr<T>> LoadAssetAs(std::string_view name);
  // Completes on a later frame.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name);
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name, AssetKind kind);

  // The raw bytes of a stored asset.
  Result<std::string> ReadBytes(std::string_view name) const;

  // Closes the bundle. With unloadAllLoadedObjects every asset loaded from it becomes unloaded
  // (see asset.h); without, loaded assets stay usable. Nothing more loads from it afterwards.
  void Unload(bool unloadAllLoadedObjects);

  // Nested templates of the bundle's templates, found by asset name.
  TemplateSource templates();

 private:
  Bundle() = default;
  static Result<BundlePtr> Open(std::string bytes, std::string name);
  // Index into names_ of the asset a lookup names, or -1.
  int Resolve(std::string_view name) const;
  std::string Origin() const;

  std::string name_;
  std::string bytes_;  // the archive, read by zip_
  ::zip* zip_ = nullptr;
  std::vector<std::string> names_;
  std::vector<unsigned long long> indices_;  // archive index of each name
  struct Loaded {
    int index;
    AssetKind kind;
    AssetPtr asset;
  };
  std::vector<Loaded> loaded_;
};

template <class T>
Result<std::shared_ptr<T>> Bundle::LoadAssetAs(std::string_view name) {
  Result<AssetPtr> a = LoadAsset(name);
  if (!a) return Error{a.error()};
  if (auto t = std::dynamic_pointer_cast<T>(*a)) return t;
  return Error{Origin() + ", asset \"" + (*a)->path() + "\": is a " + std::string(KindName((*a)->kind())) +
               ", not the kind asked for"};
}

}  // namespace engine::assets
