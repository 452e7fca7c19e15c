#include "src/ui/fx/skeleton_resources.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/render/art.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/k_asset_loaders.h"
#include "src/config/k_resource_module.h"
#include "src/ui/fx/fx_names.h"
#include "src/ui/window/ui_assets.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite_collection.h"

namespace SkeletonResources {
namespace {

// Loaders that succeeded stay referenced until the game ends.
std::vector<std::shared_ptr<void>>& Kept() {
  // The void pointers let both loader types share one list; each shared_ptr still remembers how to
  // destroy its own object.
  static std::vector<std::shared_ptr<void>> kept;
  return kept;
}

// An empty asset name means the file is itself the asset; otherwise the file is a bundle and the
// asset is looked up inside it. Exceptions end here as a warning and null, so callers have one
// kind of failure to test for.
engine::assets::AssetPtr DefaultLoad(const std::string& file, const std::string& assetName) {
  try {
    if (assetName.empty()) {
      auto loader = KavelEngine::KStaticAssetLoader::Load(file, {}, KavelEngine::LoaderMode::Sync);
      if (!loader || !loader->IsSuccess()) {
        // A loader that did not succeed is released at once; a successful one is not, because
        // Kept() goes on holding it.
        if (loader) loader->Release();
        return nullptr;
      }
      Kept().push_back(loader);
      return loader->TheAsset();
    }
    auto bundle = KavelEngine::KAssetBundleFileLoader::LoadFromFile(file);
    if (!bundle) return nullptr;
    auto asset = bundle->LoadAsset(assetName);
    // The bundle joins Kept() after this test, so one that lacks the asset is not held for the
    // rest of the game.
    if (!asset) return nullptr;
    Kept().push_back(bundle);
    // A picture's pixels go to the display, as the art loaded at start does.
    if ((*asset)->kind() == engine::assets::AssetKind::Texture && KavelEngine::KResourceModule::ArtLoaded)
      KavelEngine::KResourceModule::ArtLoaded({bundle});
    return *asset;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("skeleton resources: ") + e.what());
    return nullptr;
  }
}

AssetLoader& Loader() {
  static AssetLoader loader;
  // The static initialiser registers the reset hook once, on the first call. A reset empties the
  // loader, which sends Load back to DefaultLoad.
  static bool hooked = [] { engine::AddResetHook([] { loader = nullptr; }); return true; }();
  (void)hooked;
  return loader;
}

}  // namespace

void SetAssetLoader(AssetLoader loader) { Loader() = std::move(loader); }

engine::assets::AssetPtr Load(const std::string& file, const std::string& assetName) {
  // An installed loader replaces DefaultLoad completely: when it returns null, the default is not
  // tried as well.
  return Loader() ? Loader()(file, assetName) : DefaultLoad(file, assetName);
}

// Replaces the first occurrence of each placeholder, so "Thing/{0}{1}" with "rose" and ".x" gives
// "Thing/rose.x". The search for {1} runs after a is inserted, so a must not contain "{1}" itself.
std::string Format(const std::string& pattern, const std::string& a, const std::string& b) {
  std::string out = pattern;
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, a);
  if (auto at = out.find("{1}"); at != std::string::npos) out.replace(at, 3, b);
  return out;
}

std::string BundleSuffix() { return UIAssets::BundleExt(); }

std::string LowerPath(std::string path) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

namespace {
// A plain name, or plain names joined by single dots (a file name with its extensions).
bool PlainFileName(std::string_view name) {
  // For "daisyfs.png" the first pass checks "daisyfs" and moves start to 8; the second finds no
  // dot, checks "png" and accepts. A leading, trailing or doubled dot yields an empty piece, which
  // goes to IsSafe like the others.
  for (std::size_t start = 0;;) {
    const std::size_t dot = name.find('.', start);
    if (!FxNames::IsSafe(name.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}
}  // namespace

bool IsSafeResource(const std::string& resource) {
  if (PlainFileName(resource)) return true;
  engine::Log::Warning("skeleton resources: refused name '" + resource + "'");
  return false;
}

// Checks the path folder by folder: "thing/rose.x" is tested as "thing", then as "rose.x". The
// first piece refused rejects the whole bundle name.
bool IsSafeBundle(const std::string& bundle) {
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = bundle.find('/', start);
    if (!PlainFileName(std::string_view(bundle).substr(start, slash == std::string::npos ? slash : slash - start))) {
      engine::Log::Warning("skeleton resources: refused bundle '" + bundle + "'");
      return false;
    }
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace SkeletonResources

// Resource "rose" in bundle "Flowers" is looked up in the file "thing/flowers" plus the suffix, as
// the asset "rose_SkeletonData.asset". The file path is lower-cased, while the asset name keeps
// its case.
SkeletonAnimDataManager::SkeletonAnimDataManager() {
  m_AnimDataPathFormat = "Thing/{0}{1}";
  m_AnimResPathFormat = "{0}_SkeletonData.asset";
}

// The cast gives null for another asset type, and the kind is tested too because a document need
// not be skeleton data. Returning null on an exception keeps GetData from storing an entry, so a
// later request loads again.
engine::skeleton::SkeletonDataPtr SkeletonAnimDataManager::Convert(const engine::assets::AssetPtr& asset) {
  auto doc = std::dynamic_pointer_cast<engine::assets::DocumentAsset>(asset);
  if (!doc || doc->kind() != engine::assets::AssetKind::SkeletonData) return nullptr;
  try {
    return engine::skeleton::SkeletonDataFromAsset(*doc);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("skeleton resources: ") + e.what());
    return nullptr;
  }
}

SkeletonAnimAtlasManager::SkeletonAnimAtlasManager() {
  m_AnimDataPathFormat = "{0}_Atlas.asset{1}";
  m_AnimResPathFormat = "{0}";
}

SkeletonAtlasPtr SkeletonAnimAtlasManager::Convert(const engine::assets::AssetPtr& asset) {
  auto text = std::dynamic_pointer_cast<engine::assets::TextAsset>(asset);
  if (!text) return nullptr;
  std::string error;
  auto atlas = SkeletonAtlas::Parse(text->path(), text->text(), error);
  if (!atlas) engine::Log::Warning("skeleton atlas " + text->path() + ": " + error);
  return atlas;
}

std::shared_ptr<const SkeletonAtlas> SkeletonAtlas::Parse(const std::string& name, const std::string& text, std::string& error) {
  auto parsed = engine::json::ParseJson(text);
  if (!parsed) {
    error = parsed.error;
    return nullptr;
  }
  const auto& j = parsed.value;
  auto atlas = std::make_shared<SkeletonAtlas>();
  atlas->name = name;
  // find is called on objects only; for other JSON both iterators become end() and the test below
  // reports the error. The material may be absent but must be text when present, while regions
  // must be there.
  auto material = j.is_object() ? j.find("material") : j.end();
  auto regions = j.is_object() ? j.find("regions") : j.end();
  if (!j.is_object() || (material != j.end() && !material->is_string()) || regions == j.end() || !regions->is_object()) {
    error = "expected {\"material\": text, \"regions\": {...}}";
    return nullptr;
  }
  if (material != j.end()) atlas->material = material->get<std::string>();
  // Without the skeleton shader the atlas still parses, but pageMaterial stays null and so does
  // the material of attachments made from it.
  if (auto shader = engine::assets::FindShader(engine::assets::kSkeletonShader)) {
    atlas->pageMaterial =
        std::make_shared<engine::assets::Material>(atlas->material.empty() ? name : atlas->material, std::move(*shader));
    atlas->pageMaterial->SetTexture(engine::assets::kMainTexture, {name});
  }
  for (auto it = regions->begin(); it != regions->end(); ++it) {
    const auto& r = it.value();
    auto w = r.is_object() ? r.find("width") : r.end();
    auto h = r.is_object() ? r.find("height") : r.end();
    // The limits are tested as long long before the casts to int, so a huge number is refused and
    // not cut down. Both 0 and 65536 pass. One bad region rejects the whole atlas.
    if (w == r.end() || h == r.end() || !w->is_number_integer() || !h->is_number_integer() || w->get<long long>() < 0 ||
        h->get<long long>() < 0 || w->get<long long>() > 1 << 16 || h->get<long long>() > 1 << 16) {
      error = "region " + it.key() + ": needs whole width and height from 0 to 65536";
      return nullptr;
    }
    atlas->regions[it.key()] = {it.key(), static_cast<int>(w->get<long long>()), static_cast<int>(h->get<long long>())};
  }
  return atlas;
}

SkeletonSpritePtr SkeletonAnimSpriteManager::Convert(const engine::assets::AssetPtr& asset) {
  auto tex = std::dynamic_pointer_cast<engine::assets::TextureAsset>(asset);
  if (!tex) return nullptr;
  std::string name = tex->path();
  // The sprite takes the file name up to its first dot: "pics/rose.a.png" becomes "rose.a.png",
  // then "rose".
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  auto s = std::make_shared<SkeletonSprite>();
  s->name = name;
  s->width = tex->width();
  s->height = tex->height();
  // Replaces the struct's default of 100, so the attachment built from this sprite gets scale 1 /
  // 1 = 1.
  s->pixelsPerUnit = 1;
  s->texture = tex->path();
  return s;
}

// useInspectorValue is left out on purpose of the comparison's result: Clone clears it, and a
// clone still equals its source. Floats are compared exactly.
bool SkeletonAnimSlotRegionChangerData::Equals(const SkeletonAnimSlotRegionChangerData& o) const {
  return slotName == o.slotName && attachmentName == o.attachmentName && offset.x == o.offset.x &&
         offset.y == o.offset.y && rotation == o.rotation && scaleX == o.scaleX && scaleY == o.scaleY &&
         bundleName == o.bundleName && useAtlas == o.useAtlas && atlasName == o.atlasName && spriteName == o.spriteName;
}

void SkeletonAnimSlotRegionChanger::Awake() {
  if (!m_AnimPlayer) m_AnimPlayer = GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
}

engine::skeleton::SkeletonAnimation* SkeletonAnimSlotRegionChanger::Skeleton() const {
  return m_AnimPlayer ? m_AnimPlayer->skeletonAnimation() : nullptr;
}

// With a list, the stored entries are replaced and the skin is always rebuilt. Without one, it is
// rebuilt only when there is no skin yet or its name differs, and the returned list is empty. With
// no skeleton nothing is stored, and the given entries all come back as failed.
std::vector<SkeletonAnimSlotRegionChanger::Entry> SkeletonAnimSlotRegionChanger::Change(
    const std::optional<std::vector<Entry>>& changerData, const std::string& skinName) {
  engine::skeleton::SkeletonAnimation* skel = Skeleton();
  if (!skel) return changerData.value_or(std::vector<Entry>{});
  std::vector<Entry> failed;
  if (changerData) {
    m_ListChangerData.clear();
    for (const Entry& e : *changerData) m_ListChangerData.push_back(e.Clone());
    failed = GenerateSkin(skinName);
  } else if (!m_CurrSkin || m_CurrSkin->name() != skinName) {
    GenerateSkin(skinName);
  }
  // Runs even when nothing was rebuilt, so a call without a list puts the generated skin back on a
  // skeleton that has since changed to another.
  if (m_CurrSkin) {
    skel->SetSkin(std::shared_ptr<const engine::skeleton::Skin>(m_CurrSkin));
    skel->SetSlotsToSetupPose();
  }
  return failed;
}

std::vector<SkeletonAnimSlotRegionChanger::Entry> SkeletonAnimSlotRegionChanger::ShownEntries() const {
  std::vector<Entry> out;
  engine::skeleton::SkeletonAnimation* skel = Skeleton();
  // Skins are compared by address, so a different skin with the same name does not count as shown.
  if (!skel || !m_CurrSkin || skel->skin() != m_CurrSkin.get()) return out;
  for (const Entry& e : m_ListChangerData) {
    const int slot = skel->FindSlotIndex(e.slotName);
    if (slot >= 0 && m_CurrSkin->GetAttachment(slot, e.attachmentName)) out.push_back(e);
  }
  return out;
}

std::vector<SkeletonAnimSlotRegionChanger::Entry> SkeletonAnimSlotRegionChanger::GenerateSkin(
    const std::string& skinName) {
  // Starts from a new, empty skin each time, so attachments of the previous list cannot linger in
  // it.
  m_CurrSkin = std::make_shared<engine::skeleton::Skin>(skinName);
  std::vector<Entry> failed;
  for (const Entry& e : m_ListChangerData)
    if (!AddSlotAttachment(e)) failed.push_back(e);
  return failed;
}

bool SkeletonAnimSlotRegionChanger::AddSlotAttachment(const Entry& e) {
  engine::skeleton::SkeletonAnimation* skel = Skeleton();
  if (!skel || !m_CurrSkin) return false;
  const int slot = skel->FindSlotIndex(e.slotName);
  if (slot < 0) return false;
  std::optional<engine::skeleton::RegionAttachment> built = e.useAtlas ? AttachmentFromAtlas(e) : AttachmentFromSprite(e);
  if (!built) return false;
  // Each entry gets its own copy of the cached attachment, so two slots showing one image keep
  // their own offsets. The offsets are crossed: x takes offset.y and y takes offset.x.
  engine::skeleton::RegionAttachment a = *built;
  // The cached attachment carries the name given when it was built, so the copy must take this
  // entry's name.
  a.name = e.attachmentName;
  // An offset of (3, 8) gives x = 8 and y = 3.
  a.x = e.offset.y;
  a.y = e.offset.x;
  a.rotation = e.rotation;
  // A scale of 0 leaves what the builder set: 0.01 for an atlas region, 1 / pixels per unit for a
  // sprite.
  if (e.scaleX != 0) a.scaleX = e.scaleX;
  if (e.scaleY != 0) a.scaleY = e.scaleY;
  // The cached attachment was updated for its old values, so this must follow the changes of
  // position, rotation and scale.
  a.UpdateOffset();
  m_CurrSkin->SetAttachment(slot, e.attachmentName, a);
  return true;
}

// One attachment per atlas and region name, shared by every entry showing that region.
std::optional<engine::skeleton::RegionAttachment> SkeletonAnimSlotRegionChanger::AttachmentFromAtlas(const Entry& e) {
  const std::string key = e.atlasName + "_" + e.spriteName;
  // A hit skips the atlas manager, so a replaced atlas shows up here after ClearCache. Failures
  // below are not cached and are looked up again next time.
  if (auto it = m_DicRegionAtlasCache.find(key); it != m_DicRegionAtlasCache.end()) return it->second;
  const auto* data = SkeletonAnimAtlasManager::Instance()->GetData(e.atlasName, e.bundleName);
  if (!data || !data->resourceData) return std::nullopt;
  const SkeletonAtlasRegion* region = data->resourceData->FindRegion(e.spriteName);
  if (!region) return std::nullopt;
  engine::skeleton::RegionAttachment a;
  a.name = e.attachmentName;
  a.width = static_cast<float>(region->width);
  a.height = static_cast<float>(region->height);
  // A region 64 x 32 pixels in size is shown 0.64 x 0.32 units large unless the entry sets its own
  // scale.
  a.scaleX = a.scaleY = 0.01f;
  a.material = data->resourceData->pageMaterial;
  a.UpdateOffset();
  return m_DicRegionAtlasCache.emplace(key, a).first->second;
}

std::optional<engine::skeleton::RegionAttachment> SkeletonAnimSlotRegionChanger::AttachmentFromSprite(const Entry& e) {
  const auto key = std::make_pair(e.spriteName, e.bundleName);
  if (auto it = m_DicRegionSpriteCache.find(key); it != m_DicRegionSpriteCache.end()) return it->second;
  const auto* data = SkeletonAnimSpriteManager::Instance()->GetData(e.spriteName, e.bundleName);
  if (!data || !data->resourceData) {
    // Said once per picture: owners ask again on every change of view.
    const std::string what = e.spriteName + " in " + e.bundleName;
    if (std::find(noted_.begin(), noted_.end(), what) == noted_.end()) {
      // ClearCache leaves this list alone, so a picture already reported stays quiet after the
      // caches are emptied.
      noted_.push_back(what);
      engine::Log::Error("slot " + e.slotName + ": no picture " + e.spriteName + " in the bundle " +
                         SkeletonResources::LowerPath(e.bundleName + SkeletonResources::BundleSuffix()) +
                         "; the slot keeps its own attachment");
    }
    return std::nullopt;
  }
  auto shader = engine::assets::FindShader(engine::assets::kSkeletonShader);
  return m_DicRegionSpriteCache
      .emplace(key, OssoExtends::ToRegionAttachmentPMACloneOssoEx(data->resourceData.get(), shader ? &*shader : nullptr))
      .first->second;
}

engine::skeleton::RegionAttachment OssoExtends::ToRegionAttachmentPMACloneOssoEx(
    const SkeletonSprite* sprite, const engine::assets::Shader* shader, const engine::assets::Material* materialPropertySource) {
  if (!sprite) throw std::invalid_argument("sprite");
  if (!shader) throw std::invalid_argument("shader");
  const std::string texture = ToTextureName(*sprite);
  // A sprite "rose" and a shader named "S" give the material name "rose-pma-S".
  auto material = std::make_shared<engine::assets::Material>(texture + shader->name, *shader);
  // Properties are copied before the main texture is set, so the source material's texture cannot
  // replace the sprite's.
  if (materialPropertySource) material->CopyPropertiesFrom(*materialPropertySource);
  material->SetTexture(engine::assets::kMainTexture, {texture});
  if (!sprite->texture.empty()) engine::render::Art::AddTextureCopy(texture, sprite->texture);
  engine::skeleton::RegionAttachment a;
  a.name = sprite->name;
  a.width = static_cast<float>(sprite->width);
  a.height = static_cast<float>(sprite->height);
  // pixelsPerUnit must not be 0. A value of 100 gives scale 0.01.
  a.scaleX = a.scaleY = 1.0f / sprite->pixelsPerUnit;
  a.material = std::move(material);
  a.UpdateOffset();
  return a;
}

namespace {
constexpr const char* kStandInSlot = "StandIn";

// The player of animator's skeleton (added when it has none); build gives the stand-in data of a
// skeleton that has no valid data of its own. Null without an object.
template <class Build>
engine::skeleton::SkeletonAnimationPlayer* WithStandInData(engine::Object* animator, Build&& build) {
  if (!animator) return nullptr;
  auto* skel = animator->GetComponent<engine::skeleton::SkeletonAnimation>();
  if (!skel) skel = animator->AddComponent<engine::skeleton::SkeletonAnimation>();
  // build runs at most once, before this function returns, so the callers' lambdas may capture
  // their arguments by reference. The data is set before the player is asked for.
  if (!skel->valid()) skel->SetSkeletonData(build());
  return engine::skeleton::SkeletonAnimationWrap::CheckAnimation(animator);
}
}  // namespace

engine::skeleton::SkeletonAnimationPlayer* StandInAnimator(engine::Object* animator, const std::string& name) {
  return WithStandInData(animator, [&] {
    auto data = std::make_shared<engine::skeleton::SkeletonData>();
    data->name = name;
    data->slots.push_back({kStandInSlot, "root", ""});
    // ShowStandInPicture stores its pictures in this first skin and does nothing when there is
    // none.
    data->skins.push_back(std::make_shared<engine::skeleton::Skin>("default"));
    // The child names are read once, when the data is built; children added later get no
    // animation.
    for (const auto& child : animator->children()) {
      engine::skeleton::AnimationData a;
      a.name = child->name();
      a.duration = 1;
      data->animations.push_back(std::move(a));
    }
    return data;
  });
}

void ShowStandInPicture(engine::Object* animator, engine::Object& of, bool show) {
  auto* skel = animator ? animator->GetComponent<engine::skeleton::SkeletonAnimation>() : nullptr;
  const engine::skeleton::SkeletonDataPtr data = skel ? skel->skeletonData() : nullptr;
  if (!data || data->slots.empty() || data->slots[0].name != kStandInSlot || data->skins.empty()) return;
  auto* sprite = of.GetComponent<engine::world::SpriteRenderer>();
  // Hiding, a missing renderer and a renderer without a sprite all end the same way: the slot is
  // emptied.
  if (!show || !sprite || !sprite->sprite()) {
    skel->SetSlotAttachment(0, "");
    return;
  }
  const engine::world::PackedSprite& picture = sprite->sprite();
  const std::string& name = picture.sprite->name;
  if (skel->SlotAttachmentName(0) == name) return;
  // The trimmed bounds supply both size and centre, so a picture whose visible part lies off the
  // sprite's origin keeps that shift.
  const engine::world::Bounds b = picture.collection->TrimmedBounds(*picture.sprite);
  engine::skeleton::RegionAttachment a;
  a.name = name;
  a.atlas = picture.collection->name;
  a.x = b.center.x;
  a.y = b.center.y;
  a.width = b.size().x;
  a.height = b.size().y;
  a.UpdateOffset();
  // The attachment goes into the skin before the slot is told to show it by name. Pictures shown
  // earlier stay in the skin under their own names.
  data->skins[0]->SetAttachment(0, name, a);
  skel->SetSlotAttachment(0, name);
}

engine::skeleton::SkeletonAnimationPlayer* StandInFigure(engine::Object* animator, const std::string& name,
                                                         const std::string& picture,
                                                         const std::vector<std::string>& handSlots,
                                                         const std::vector<std::string>& animations) {
  return WithStandInData(animator, [&] {
    auto data = std::make_shared<engine::skeleton::SkeletonData>();
    data->name = name;
    data->slots.push_back({kStandInSlot, "root", picture});
    // Slot and attachment share one name, so a skin that supplies an attachment called after the
    // slot fills it.
    for (const std::string& slot : handSlots) data->slots.push_back({slot, "hand", slot});
    auto skin = std::make_shared<engine::skeleton::Skin>("default");
    engine::skeleton::RegionAttachment body;
    body.name = picture;
    body.atlas = "things";
    // Half the height of 150: the picture reaches from 75 - 75 = 0 up to 150, which puts the feet
    // at the origin.
    body.y = 75;
    body.width = 60;
    body.height = 150;
    body.UpdateOffset();
    skin->SetAttachment(0, picture, body);
    data->skins.push_back(std::move(skin));
    for (const std::string& anim : animations) {
      // A repeated name is skipped, so "idle", "walk", "idle" gives two animations.
      if (data->FindAnimation(anim)) continue;
      engine::skeleton::AnimationData a;
      a.name = anim;
      a.duration = 1;
      data->animations.push_back(std::move(a));
    }
    // Done inside the builder, so an object with valid skeleton data keeps its scale. The
    // 150-pixel figure ends up 1.5 units tall before any parent's scale.
    animator->transform().SetLocalScale({0.01f, 0.01f, 1});
    return data;
  });
}
