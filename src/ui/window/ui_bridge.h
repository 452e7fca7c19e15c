// How a window template becomes an object and which controller drives it. The bridge is chosen
// once from the framework setting "UIModuleBridge" of "KavelEngine.UI", from a closed table of
// the bridges this program has.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "src/ui/window/ui_assets.h"

class UIController;
struct CUILoadState;

// One template load; Asset stays empty when nothing was loaded (error says why).
struct UILoadRequest {
  engine::assets::TemplatePtr Asset;
  std::string error;
};

class IUIBridge {
 public:
  virtual ~IUIBridge() = default;
  virtual void InitBridge() {}
  virtual UIController* CreateUIController(engine::Object* uiObj, const std::string& uiTemplateName) = 0;
  virtual void UIObjectFilter(UIController* /*controller*/, engine::Object* /*uiObject*/) {}
  // Fills request and then calls done, now or on a later frame.
  virtual void LoadUIAsset(CUILoadState& loadState, std::shared_ptr<UILoadRequest> request,
                           std::function<void()> done) = 0;
};

// The framework's default: templates "UI/{0}.prefab{1}", controllers of the class "KUI" + name
// from the closed table below (the game registers none of its own).
class PanelkitBridge : public IUIBridge {
 public:
  using ControllerFactory = std::function<UIController*(engine::Object*)>;
  static void RegisterController(const std::string& className, ControllerFactory make);

  UIController* CreateUIController(engine::Object* uiObj, const std::string& uiTemplateName) override;
  void LoadUIAsset(CUILoadState& loadState, std::shared_ptr<UILoadRequest> request, std::function<void()> done) override;
};

// The game's bridge: templates "views/{0}.prefab{1}", every window driven by a LumoUIController
// that forwards to its UIBasePanel.
class PanelkitSLuaBridge : public IUIBridge {
 public:
  UIController* CreateUIController(engine::Object* uiObj, const std::string& uiTemplateName) override;
  void LoadUIAsset(CUILoadState& loadState, std::shared_ptr<UILoadRequest> request, std::function<void()> done) override;
};

// The bridge a setting names; the default bridge for an empty or unknown name.
std::unique_ptr<IUIBridge> MakeUIBridge(const std::string& typeName);
