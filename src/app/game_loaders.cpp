// The game's loads of the initial resource step: the table store, the manager templates and the
// window-template preload.
#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "src/app/app_components.h"
#include "src/app/flows.h"
#include "src/app/lumo_framework.h"
#include "src/app/ui_manager.h"
#include "src/config/app_const.h"
#include "src/config/config_manager.h"
#include "src/config/k_asset_loaders.h"

namespace app {
namespace {

// The retry of a table load that failed: the update-failure box, then the load again.
struct TableLoad : WebReconnection, std::enable_shared_from_this<TableLoad> {
  std::function<void()> done;
  void Start() {
    auto self = shared_from_this();
    Bellmeadow::Config::ConfigManager::Instance()->StartLoad([self](const Bellmeadow::Config::ConfigLoadResult& r) {
      if (r.ok) {
        if (self->done) self->done();
        return;
      }
      // Going on without tables would fail every feature later; the player can retry.
      engine::Log::Error("game tables: " + r.error);
      GameManager::Instance()->OnUpdateFailed(*self);
    });
  }
  void Reconnection() override { Start(); }
};

void RegisterManagerComponents() { RegisterAppComponents(engine::assets::ComponentRegistry::Global()); }

}  // namespace

InitResourceFlow::Loaders InitResourceFlow::GameLoaders() {
  return {
      [](std::function<void()> done) {
        static std::shared_ptr<TableLoad> load;  // lives while its retry box may be shown
        load = std::make_shared<TableLoad>();
        load->done = std::move(done);
        load->Start();
      },
      [](const std::string& name, std::function<void(bool)> done) {
        RegisterManagerComponents();
        KavelEngine::KStaticAssetLoader::Load(
            "Managers/" + name + ".prefab" + AppConst::ExtName(),
            [name, done](bool ok, const engine::assets::AssetPtr& asset) {
              GameManager::Instance()->LoadAssetFileCallback(ok, asset, name);
              done(ok);
            },
            KavelEngine::LoaderMode::Async);
      },
      [] { return UIManager::Instance()->AdvanceResourceCount(); },
      [](std::function<void()> one) { UIManager::Instance()->StartAdvanceLoaderUI({}, [one](float) { one(); }); },
  };
}

}  // namespace app
