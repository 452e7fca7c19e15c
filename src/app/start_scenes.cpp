/*
 * Ties each scene name to a function that builds the scene as one object carrying a single start
 * component.
 */
#include "src/app/start_scenes.h"

#include "engine/core/app.h"
#include "src/app/game_main.h"
#include "src/app/render_quality.h"

namespace app {

void RegisterStartScenes(engine::App& app) {
  app.RegisterScene(kBootScene, [] { engine::Object::Create("ResolutionManager")->AddComponent<ResolutionManager>(); });
  app.RegisterScene(kMainScene, [] { engine::Object::Create("Main")->AddComponent<GameMain>(); });
}

}  // namespace app
