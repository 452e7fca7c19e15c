/*
 * Finds skeleton data by name and plays its animations on view objects. Play resolves the data
 * through Data, makes sure the object has a skeleton and a player, and starts the animation;
 * SetFlip and Stop act on those same components later and do nothing when they are missing.
 * Lookups that reach the built-in resources are remembered in a map for the life of the process.
 */
#include "src/tutorial/guide_skeleton.h"

#include <map>

#include "engine/assets/resources.h"

#include "engine/skeleton/skeleton_animation.h"
#include "src/ui/fx/skeleton_resources.h"

namespace GuideSkeleton {

engine::skeleton::SkeletonDataPtr Data(const std::string& name) {
  if (name.empty() || !SkeletonResources::IsSafeResource(name)) return nullptr;
  // Data already registered under the name wins over the tutorial's own resources and is not
  // copied into the local map.
  if (auto known = engine::skeleton::SkeletonDataAssets::Find(name)) return known;
  static std::map<std::string, engine::skeleton::SkeletonDataPtr> loaded;
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  engine::skeleton::SkeletonDataPtr data;
  // The tutorial's skeletons ship with its templates in the built-in resources.
  const std::string path = "beginnerguidance/" + name + "_SkeletonData.asset";
  const engine::assets::Resources res = engine::assets::Resources::Installed();
  std::shared_ptr<engine::assets::DocumentAsset> doc;
  if (!res.root().empty() && res.Exists(path))
    if (auto asset = res.Load(path, engine::assets::AssetKind::SkeletonData))
      doc = std::dynamic_pointer_cast<engine::assets::DocumentAsset>(*asset);
  if (doc && doc->kind() == engine::assets::AssetKind::SkeletonData) {
    try {
      data = engine::skeleton::SkeletonDataFromAsset(*doc);
    } catch (const std::exception&) {
      data = nullptr;  // a broken asset plays nothing
    }
  }
  // A null result is stored too, so a missing or broken asset is tried once and not on each later
  // call.
  loaded[name] = data;
  return data;
}

engine::skeleton::SkeletonAnimationPlayer* Play(engine::Object* go, const std::vector<std::string>& pair, int count,
                                                std::function<void()> done) {
  if (!go || pair.size() != 2) return nullptr;
  engine::skeleton::SkeletonDataPtr data = Data(pair[0]);
  // Both checks come before any component is added, so a failed call leaves the object as it was.
  if (!data || !data->FindAnimation(pair[1])) return nullptr;
  auto* skeleton = go->GetComponent<engine::skeleton::SkeletonAnimation>();
  if (!skeleton) skeleton = go->AddComponent<engine::skeleton::SkeletonAnimation>();
  // Setting the data is skipped when the skeleton already holds it, as when another animation of
  // the same character is played.
  if (skeleton->skeletonData() != data) skeleton->SetSkeletonData(data);
  auto* player = go->GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
  if (!player) player = go->AddComponent<engine::skeleton::SkeletonAnimationPlayer>();
  player->SetSkeletonAnimation(skeleton);
  player->Initialize();
  engine::skeleton::SkeletonCallBack callback;
  // Without done the callback stays empty; the wrapper drops the play parameter that done does not
  // take.
  if (done) callback = [done](engine::skeleton::SkeletonPlayParam&) { done(); };
  player->Play(pair[1], count, true, std::move(callback), "default", true, false, 0);
  return player;
}

void SetFlip(engine::Object* go, bool flip) {
  if (auto* s = go ? go->GetComponent<engine::skeleton::SkeletonAnimation>() : nullptr) s->SetFlipX(flip);
}

void Stop(engine::Object* go) {
  if (auto* p = go ? go->GetComponent<engine::skeleton::SkeletonAnimationPlayer>() : nullptr) p->Stop();
}

}  // namespace GuideSkeleton
