// Skeleton data and replacement sprites loaded on demand and kept until the game ends, one
// cache per kind, keyed by the exact (bundle name, resource name) pair; a failed load is not
// remembered, so the next request tries again. SkeletonAnimSlotRegionChanger re-skins a
// playing skeleton: chosen slots show a sprite or an atlas region in a generated skin. Resource and bundle names
// reach file paths, so only plain names (letters, digits, underscores, with file extensions
// after single dots, as "daisyfs.png"; folders of such names for bundles) are accepted.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/skeleton/skeleton_data.h"
#include "src/core/singleton.h"

// The skeleton player of an animator object whose template brings no skeleton data: a stand-in
// skeleton (named `name`) whose animations are the names of the object's children, one second
// each, so plays run as they would on real art; its one slot ("StandIn") shows nothing until
// ShowStandInPicture puts a picture on it. Real skeleton data is used as it is. Null without an
// object.
engine::skeleton::SkeletonAnimationPlayer* StandInAnimator(engine::Object* animator, const std::string& name);
// A stand-in skeleton's slot shows the sprite of `of` (its atlas picture, at the sprite's size),
// or nothing; real skeleton data is left as it is.
void ShowStandInPicture(engine::Object* animator, engine::Object& of, bool show);
// The skeleton player of a walker's view whose template brings no skeleton data: a stand-in
// figure in skeleton units of pixels (the animator object is scaled to 100 a world unit), its
// slot "StandIn" showing `picture` of the world collection "things" (60 x 150, feet at the
// origin), then `handSlots` in drawing order, each showing the attachment of its own name when
// the skin has one (nothing in the default skin); the animations are `animations`, one second
// each. Real skeleton data is used as it is. Null without an object.
engine::skeleton::SkeletonAnimationPlayer* StandInFigure(engine::Object* animator, const std::string& name,
                                                         const std::string& picture,
                                                         const std::vector<std::string>& handSlots,
                                                         const std::vector<std::string>& animations);

// A loose image used as a replacement: its size and a pivot at the lower-left corner, and the
// texture its pixels are drawn from ("" when none).
struct SkeletonSprite {
  std::string name;
  int width = 0, height = 0;
  engine::Vec2 pivot{0, 0};
  float pixelsPerUnit = 100;
  std::string texture;
};
using SkeletonSpritePtr = std::shared_ptr<const SkeletonSprite>;

// A skeleton atlas: the material its page is drawn with and its named regions (sizes in pixels).
// Stored as a text asset of JSON: {"material": "goods_mat", "regions": {"rose": {"width": 64,
// "height": 32}, ...}}.
struct SkeletonAtlasRegion {
  std::string name;
  int width = 0, height = 0;
};
struct SkeletonAtlas {
  std::string name;
  std::string material;
  // The page's material: named `material` (the atlas's name when none), of the skeleton shader,
  // its main texture the atlas's page. Every attachment made from a region shares it.
  engine::assets::MaterialPtr pageMaterial;
  std::map<std::string, SkeletonAtlasRegion> regions;
  const SkeletonAtlasRegion* FindRegion(const std::string& region) const {
    auto it = regions.find(region);
    return it == regions.end() ? nullptr : &it->second;
  }
  // None (error says why) for text that is not such an atlas.
  static std::shared_ptr<const SkeletonAtlas> Parse(const std::string& name, const std::string& text, std::string& error);
};
using SkeletonAtlasPtr = std::shared_ptr<const SkeletonAtlas>;

namespace SkeletonResources {
// Loads one asset synchronously: `file` is the lower-cased path of the bundle (or of the single
// asset when `assetName` is empty). Null when it cannot be loaded. Tests install their own.
using AssetLoader = std::function<engine::assets::AssetPtr(const std::string& file, const std::string& assetName)>;
void SetAssetLoader(AssetLoader loader);
engine::assets::AssetPtr Load(const std::string& file, const std::string& assetName);
// "{0}" and "{1}" of a pattern replaced.
std::string Format(const std::string& pattern, const std::string& a, const std::string& b = "");
std::string LowerPath(std::string path);
// The bundle file suffix (the framework setting "AssetBundleExt").
std::string BundleSuffix();
bool IsSafeResource(const std::string& resource);
bool IsSafeBundle(const std::string& bundle);
}  // namespace SkeletonResources

template <class TResource>
struct SkeletonResourceData {
  std::string bundleName;
  std::string resource;
  TResource resourceData{};
  std::string layerName = "Sprk";
};

template <class T, class TResource>
class SkeletonAnimResourceManager : public SingleInstance<T> {
 public:
  using ResourceData = SkeletonResourceData<TResource>;

  std::string m_AnimDataPathFormat = "{0}{1}";  // bundle (or resource) name, bundle suffix
  std::string m_AnimResPathFormat = "{0}";      // asset inside the bundle

  // The entry for the pair, loaded and kept on a miss; null when it cannot be loaded.
  const ResourceData* GetData(const std::string& resource, const std::string& bundleName = "") {
    for (const auto& e : m_ListData)
      if (e->bundleName == bundleName && e->resource == resource) return e.get();
    TResource loaded = _LoadAnimationDataAsset(bundleName, resource);
    if (!loaded) return nullptr;
    ResourceData entry;
    entry.bundleName = bundleName;
    entry.resource = resource;
    entry.resourceData = std::move(loaded);
    return AddData(std::move(entry));
  }
  // Replaces the asset of an entry with the same key, else appends.
  const ResourceData* AddData(ResourceData data) {
    ResourceData* found = nullptr;
    for (auto& e : m_ListData)
      if (e->bundleName == data.bundleName && e->resource == data.resource) {
        e->resourceData = data.resourceData;
        if (!found) found = e.get();
      }
    if (found) return found;
    m_ListData.push_back(std::make_unique<ResourceData>(std::move(data)));
    return m_ListData.back().get();
  }
  std::size_t size() const { return m_ListData.size(); }

 protected:
  virtual TResource Convert(const engine::assets::AssetPtr& asset) = 0;
  virtual std::string AssetNameIn(const std::string& resource) {
    return SkeletonResources::Format(m_AnimResPathFormat, resource);
  }
  TResource _LoadAnimationDataAsset(const std::string& bundleName, const std::string& resource);

 private:
  std::vector<std::unique_ptr<ResourceData>> m_ListData;
};

class SkeletonAnimDataManager
    : public SkeletonAnimResourceManager<SkeletonAnimDataManager, engine::skeleton::SkeletonDataPtr> {
 public:
  SkeletonAnimDataManager();
  std::string_view TypeName() const override { return "SkeletonAnimDataManager"; }

 protected:
  engine::skeleton::SkeletonDataPtr Convert(const engine::assets::AssetPtr& asset) override;
};

class SkeletonAnimSpriteManager : public SkeletonAnimResourceManager<SkeletonAnimSpriteManager, SkeletonSpritePtr> {
 public:
  std::string_view TypeName() const override { return "SkeletonAnimSpriteManager"; }

 protected:
  // A texture becomes a sprite covering all of it, pivot at the lower-left corner, one pixel a
  // skeleton unit (skeletons are laid out in pixels, and the slot offsets owners give are too).
  SkeletonSpritePtr Convert(const engine::assets::AssetPtr& asset) override;
  std::string AssetNameIn(const std::string& resource) override { return resource; }
};

// Atlases at "{atlas}_Atlas.asset{suffix}" (or the bundle's), the asset named as the atlas.
class SkeletonAnimAtlasManager : public SkeletonAnimResourceManager<SkeletonAnimAtlasManager, SkeletonAtlasPtr> {
 public:
  SkeletonAnimAtlasManager();
  std::string_view TypeName() const override { return "SkeletonAnimAtlasManager"; }

 protected:
  SkeletonAtlasPtr Convert(const engine::assets::AssetPtr& asset) override;
};

// Sprites as skeleton attachments drawn with premultiplied alpha.
namespace OssoExtends {
// The attachment showing the sprite under its name, scaled by 1 / its pixels per unit, on a
// material of its own: `shader`, the source material's properties when one is given, its main
// texture the sprite's premultiplied copy (ToTextureName). The material is named the texture's
// name and the shader's; the pixels of the sprite's texture, where the display has them, are
// copied under that texture's name. A missing sprite or shader throws std::invalid_argument
// naming it.
engine::skeleton::RegionAttachment ToRegionAttachmentPMACloneOssoEx(
    const SkeletonSprite* sprite, const engine::assets::Shader* shader,
    const engine::assets::Material* materialPropertySource = nullptr);
// The name of the sprite's premultiplied texture: its name and "-pma-".
inline std::string ToTextureName(const SkeletonSprite& s) { return s.name + "-pma-"; }
}  // namespace OssoExtends

// One slot replacement.
struct SkeletonAnimSlotRegionChangerData {
  bool useInspectorValue = false;
  std::string slotName;
  std::string attachmentName;
  engine::Vec2 offset{};
  float rotation = 0;
  float scaleX = 0, scaleY = 0;  // 0 keeps the attachment's scale
  std::string bundleName;
  bool useAtlas = false;
  std::string atlasName;
  std::string spriteName;

  SkeletonAnimSlotRegionChangerData Clone() const {
    SkeletonAnimSlotRegionChangerData c = *this;
    c.useInspectorValue = false;
    return c;
  }
  bool Equals(const SkeletonAnimSlotRegionChangerData& o) const;
};

class SkeletonAnimSlotRegionChanger : public engine::Component {
 public:
  using Entry = SkeletonAnimSlotRegionChangerData;
  engine::Ref<engine::skeleton::SkeletonAnimationPlayer> m_AnimPlayer;

  // Applies the list as a new skin and returns the entries that failed; without a list the
  // stored entries are applied again when the current skin has another name.
  std::vector<Entry> Change(const std::optional<std::vector<Entry>>& changerData, const std::string& skinName = "new skin");
  void ClearCache() {
    m_DicRegionSpriteCache.clear();
    m_DicRegionAtlasCache.clear();
  }
  const engine::skeleton::Skin* currentSkin() const { return m_CurrSkin.get(); }
  // The entries of the last Change that the skeleton shows now (it wears the generated skin and
  // the entry's attachment is in it).
  std::vector<Entry> ShownEntries() const;

  void Awake() override;
  std::string_view TypeName() const override { return "SkeletonAnimSlotRegionChanger"; }

 private:
  engine::skeleton::SkeletonAnimation* Skeleton() const;
  std::vector<Entry> GenerateSkin(const std::string& skinName);
  bool AddSlotAttachment(const Entry& e);
  std::optional<engine::skeleton::RegionAttachment> AttachmentFromSprite(const Entry& e);
  std::optional<engine::skeleton::RegionAttachment> AttachmentFromAtlas(const Entry& e);

  std::vector<Entry> m_ListChangerData;
  std::shared_ptr<engine::skeleton::Skin> m_CurrSkin;
  std::map<std::pair<std::string, std::string>, engine::skeleton::RegionAttachment> m_DicRegionSpriteCache;
  std::map<std::string, engine::skeleton::RegionAttachment> m_DicRegionAtlasCache;
  std::vector<std::string> noted_;  // pictures whose failure was logged
};

template <class T, class TResource>
TResource SkeletonAnimResourceManager<T, TResource>::_LoadAnimationDataAsset(const std::string& bundleName,
                                                                             const std::string& resource) {
  if (!SkeletonResources::IsSafeResource(resource) || (!bundleName.empty() && !SkeletonResources::IsSafeBundle(bundleName)))
    return TResource{};
  std::string file = SkeletonResources::LowerPath(SkeletonResources::Format(
      m_AnimDataPathFormat, bundleName.empty() ? resource : bundleName, SkeletonResources::BundleSuffix()));
  auto asset = SkeletonResources::Load(file, bundleName.empty() ? std::string() : AssetNameIn(resource));
  return asset ? Convert(asset) : TResource{};
}
