#include "src/ui/fx/fx_services.h"

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "src/ui/fx/fx_registry.h"
#include "src/ui/window/ui_assets.h"

void InstallFxServices() {
  (void)FxComponentRegistry();  // templates anywhere may carry this room's components
  engine::skeleton::SkeletonAnimationPlayer::SetTemplateLoader(
      [](const std::string& path, std::function<void(UITemplateResult)> done) {
        // The asset names come from tables and templates: refuse anything that could leave its
        // folder before it reaches the loaders.
        if (path.empty() || path.find("..") != std::string::npos || path.find('\\') != std::string::npos ||
            path.front() == '/') {
          engine::Log::Warning("skeleton: refused template path '" + path + "'");
          done(engine::assets::Error{"refused path " + path});
          return;
        }
        UIAssets::Load(path, std::move(done));
      },
      UIAssets::BundleExt(), UIAssets::NestedSource());
}
