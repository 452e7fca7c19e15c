// Assets taken out of bundles or the built-in resources. The kind follows from the stored name:
//
//   "AssetBundleManifest"           Manifest      the bundle manifest (JSON, see manifest.h)
//   *.prefab                        Template      a template (JSON, see template.h)
//   *.png                           Texture       width and height from the PNG header
//   *.mp3, *.ogg, *.wav             AudioClip     JSON {"name": text, "length": seconds}
//   *_SkeletonData.asset            SkeletonData  a JSON document the skeleton player reads
//   *.particle                      ParticleSystem  a JSON document the effects read
//   anything else                   Text          the bytes as they are
//
// A loader may ask for another kind explicitly (a ".json" file read as skeleton data).
// When a bundle is unloaded together with its loaded objects, its assets become unloaded:
// `unloaded()` is true and their content is released (empty text, zero size, null document).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/manifest.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"

namespace engine::assets {

enum class AssetKind { Text, Template, Texture, AudioClip, SkeletonData, ParticleSystem, Manifest };

std::string_view KindName(AssetKind kind);
AssetKind KindForName(std::string_view storedName);

class Asset {
 public:
  Asset(AssetKind kind, std::string path);
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  AssetKind kind() const { return kind_; }
  // The stored name in its bundle or folder ("views/Shop.prefab").
  const std::string& path() const { return path_; }
  // The object name: the file name without folders and extension, unless the asset names itself.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool unloaded() const { return unloaded_; }
  void Unload();

 protected:
  virtual void Release() {}

 private:
  AssetKind kind_;
  std::string path_;
  std::string name_;
  bool unloaded_ = false;
};

using AssetPtr = std::shared_ptr<Asset>;

class TextAsset : public Asset {
 public:
  TextAsset(std::string path, std::string bytes) : Asset(AssetKind::Text, std::move(path)), bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }
  const std::string& text() const { return bytes_; }

 protected:
  void Release() override { std::string().swap(bytes_); }

 private:
  std::string bytes_;
};

class TemplateAsset : public Asset {
 public:
  TemplateAsset(std::string path, TemplatePtr t) : Asset(AssetKind::Template, std::move(path)), template_(std::move(t)) {}
  // Null once unloaded.
  const TemplatePtr& get() const { return template_; }

 protected:
  void Release() override { template_.reset(); }

 private:
  TemplatePtr template_;
};

class TextureAsset : public Asset {
 public:
  TextureAsset(std::string path, int width, int height)
      : Asset(AssetKind::Texture, std::move(path)), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  void Release() override { width_ = height_ = 0; }

 private:
  int width_;
  int height_;
};

class AudioClipAsset : public Asset {
 public:
  AudioClipAsset(std::string path, float length) : Asset(AssetKind::AudioClip, std::move(path)), length_(length) {}
  float length() const { return length_; }

 protected:
  void Release() override { length_ = 0; }

 private:
  float length_;
};

// Skeleton data and particle systems: parsed JSON, read by the rooms that play them.
class DocumentAsset : public Asset {
 public:
  DocumentAsset(AssetKind kind, std::string path, Json doc) : Asset(kind, std::move(path)), doc_(std::move(doc)) {}
  const Json& document() const { return doc_; }

 protected:
  void Release() override { doc_ = nullptr; }

 private:
  Json doc_;
};

class ManifestAsset : public Asset {
 public:
  ManifestAsset(std::string path, Manifest m) : Asset(AssetKind::Manifest, std::move(path)), manifest_(std::move(m)) {}
  const Manifest& manifest() const { return manifest_; }

 protected:
  void Release() override { manifest_ = Manifest(); }

 private:
  Manifest manifest_;
};

// Builds an asset of the kind from its bytes. `origin` names where it came from in errors
// ("bundle \"ui.ab\""); the asset's path follows it.
Result<AssetPtr> MakeAsset(AssetKind kind, const std::string& path, std::string bytes, const std::string& origin);

// Width and height from a PNG's signature and IHDR chunk.
Result<std::pair<int, int>> ReadPngSize(std::string_view bytes);

}  // namespace engine::assets
