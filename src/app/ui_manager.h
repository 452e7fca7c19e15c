// The app-wide facade of the loading screen and the cache of the window templates preloaded at
// start-up. The preload loads "views/{name}.prefab{suffix}" for the 45 names of AdvancedUIList,
// one at a time, and keeps every loader with its template (an empty one when the load failed,
// so the window manager then loads that window itself) and each dependency bundle under its
// loader's url. The cache is filled once per process and never emptied.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/template.h"
#include "src/app/loading_screen.h"
#include "src/core/singleton.h"

namespace KavelEngine {
class KAbstractResourceLoader;
}

namespace app {

struct UIResData {
  std::shared_ptr<KavelEngine::KAbstractResourceLoader> loader;
  engine::assets::TemplatePtr asset;     // the loaded template; empty when the load failed
  engine::assets::BundlePtr depAssetBundle;  // dependency entries only
};

class UIManager : public SingleInstance<UIManager> {
 public:
  // The login window's name heads the list; the window room knows which one it is.
  static inline std::string loginWindowName = "LoginPanelNoSDK";

  const std::vector<std::string>& AdvancedUIList();
  int AdvanceResourceCount() { return static_cast<int>(AdvancedUIList().size()); }

  LoadingScreen::Setter Loading(bool keepBkgnd, std::function<void()> onFinished, std::string tip,
                                float duration = -1, bool hasMum = false, bool hasMumMask = false);
  // Hides the screen and stops a timed fill.
  void CloseLoading(bool keepBkgnd);
  // Asks for the busy spinner (with a random loading tip when asked); the spinner shows nothing.
  void LoadingMum(bool withMask, bool withRandomTip);
  void CloseMum() { LoadingScreen::Current().CloseChrysanthemun(); }

  // Preloads the list; progress sees 1, 2, ... n as the templates complete; an empty list calls
  // neither callback.
  void StartAdvanceLoaderUI(std::function<void()> finish, std::function<void(float)> progress);
  float Progress() const { return progress_; }

  // The cached template of a window, if its preload is done (empty asset: the load failed).
  bool GetUIPanel(const std::string& templateName, engine::assets::TemplatePtr& asset) const;
  // A cached dependency bundle, looked up by the name in lower case.
  bool GetAssetBundle(const std::string& name, engine::assets::BundlePtr& bundle) const;
  const std::map<std::string, UIResData>& cache() const { return UICacheList; }

  std::string_view TypeName() const override { return "UIManager"; }

 private:
  engine::Routine Preload();
  void SetProgress(float value);

  std::vector<std::string> advancedUIList_;
  std::function<void()> loaderFinishBack_;
  std::function<void(float)> loaderProgressBack_;
  std::map<std::string, UIResData> UICacheList;
  float progress_ = 0;
};

}  // namespace app
