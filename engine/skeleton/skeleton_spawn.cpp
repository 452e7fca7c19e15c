// The player's spawn-and-play helpers: load a skeleton template, instantiate it, play once
// or a number of times and destroy it when the plays are over.
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/skeleton/skeleton_animation_player.h"

namespace engine::skeleton {
namespace {

// What SetTemplateLoader hands over. An empty load function means that no loader is set, and
// spawning then only logs a warning.
struct SpawnLoader {
  SkeletonAnimationPlayer::TemplateLoader load;
  std::string suffix;
  assets::TemplateSource nested;
};

// The one loader all spawns share. The static bool's initialiser runs once, so the reset hook is
// registered a single time however often this is called; after a reset, SetTemplateLoader must be
// called again before anything spawns.
SpawnLoader& Loader() {
  static SpawnLoader l;
  static bool hooked = [] { AddResetHook([] { l = SpawnLoader{}; }); return true; }();
  (void)hooked;
  return l;
}

// loops 0 destroys at once; once adds 0.01 s so the last frame shows.
void SpawnAndPlay(const std::string& asset, Vec3 position, const std::string& animation, int loops, bool once) {
  if (asset.empty()) return;
  const SpawnLoader& l = Loader();
  const std::string path = asset + ".prefab" + l.suffix;
  if (!l.load) {
    Log::Warning("skeleton: no template loader to spawn '" + path + "'");
    return;
  }
  // Copied so that the callback below holds its own source: it may run after the loader has been
  // replaced or reset. The callback captures its other values by copy for the same reason.
  assets::TemplateSource nested = l.nested;
  l.load(path, [=](assets::Result<assets::TemplatePtr> t) {
    if (!t || !*t) return;
    auto made = assets::Instantiate(**t, nullptr, assets::ComponentRegistry::Global(), nested);
    if (!made) {
      Log::Warning("skeleton: " + made.error());
      return;
    }
    Object* o = *made;
    o->transform().SetPosition(position);
    o->transform().SetRotation(Quat::Identity());
    auto* player = o->GetComponentInChildren<SkeletonAnimationPlayer>();
    // Stays 0 when the object has no player, so it is destroyed without delay. With a duration of
    // 0.5 s, three loops give 1.5 s and a single play gives 0.51 s.
    float life = 0;
    if (player) {
      ActionPtr a = player->Play(animation, once ? 1 : loops, true, nullptr, "default", true, false, 0);
      const float duration = a ? a->Duration : 0;
      life = once ? duration + 0.01f : duration * static_cast<float>(loops);
    }
    // A negative loop count makes life negative; it is raised to 0 here.
    Destroy(o, life > 0 ? life : 0);
  });
}

}  // namespace

void SkeletonAnimationPlayer::SetTemplateLoader(TemplateLoader loader, std::string bundleSuffix,
                                                assets::TemplateSource nested) {
  Loader() = {std::move(loader), std::move(bundleSuffix), std::move(nested)};
}

void SkeletonAnimationPlayer::PlayOnece(const std::string& asset, Vec3 position, const std::string& animation) {
  // With once set, the loop count passed here is not read.
  SpawnAndPlay(asset, position, animation, 1, true);
}

void SkeletonAnimationPlayer::Play(const std::string& asset, Vec3 position, const std::string& animation,
                                   int loopCount) {
  SpawnAndPlay(asset, position, animation, loopCount, false);
}

}  // namespace engine::skeleton
