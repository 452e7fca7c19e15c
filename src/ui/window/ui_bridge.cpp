/*
 * Two bridges tell the UI framework where a template lies and which controller its object gets,
 * and MakeUIBridge picks one by type name. Both load through UIAssets and leave the template or
 * the error in the shared request.
 */
#include "src/ui/window/ui_bridge.h"

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/ui/window/ui_controller.h"
#include "src/ui/window/ui_module.h"

namespace {
std::map<std::string, PanelkitBridge::ControllerFactory>& Controllers() {
  static std::map<std::string, PanelkitBridge::ControllerFactory> table;
  return table;
}

// The request is shared so that it lives until a late load completes. done runs after a failure
// too, so it must check the request's error.
void LoadInto(const std::string& path, std::shared_ptr<UILoadRequest> request, std::function<void()> done) {
  UIAssets::Load(path, [request, done = std::move(done)](UITemplateResult result) {
    if (result) request->Asset = *result;
    else request->error = result.error();
    done();
  });
}
}  // namespace

void PanelkitBridge::RegisterController(const std::string& className, ControllerFactory make) {
  Controllers()[className] = std::move(make);
}

UIController* PanelkitBridge::CreateUIController(engine::Object* uiObj, const std::string& uiTemplateName) {
  // Template "Mail" looks up the class "KUIMail"; an unregistered class gives null.
  auto it = Controllers().find("KUI" + uiTemplateName);
  return it == Controllers().end() ? nullptr : it->second(uiObj);
}

void PanelkitBridge::LoadUIAsset(CUILoadState& loadState, std::shared_ptr<UILoadRequest> request,
                                 std::function<void()> done) {
  LoadInto("UI/" + loadState.TemplateName + ".prefab" + UIAssets::BundleExt(), std::move(request), std::move(done));
}

UIController* PanelkitSLuaBridge::CreateUIController(engine::Object* uiObj, const std::string&) {
  // A controller already on the object is reused, so a repeated call adds no second one.
  if (auto* c = uiObj->GetComponent<LumoUIController>()) return c;
  return uiObj->AddComponent<LumoUIController>();
}

void PanelkitSLuaBridge::LoadUIAsset(CUILoadState& loadState, std::shared_ptr<UILoadRequest> request,
                                     std::function<void()> done) {
  LoadInto("views/" + loadState.TemplateName + ".prefab" + UIAssets::BundleExt(), std::move(request), std::move(done));
}

std::unique_ptr<IUIBridge> MakeUIBridge(const std::string& typeName) {
  if (typeName == "PanelkitSLuaBridge" || typeName == "KavelEngine.UI.PanelkitSLuaBridge")
    return std::make_unique<PanelkitSLuaBridge>();
  // Any other name, even an empty one, gets this bridge, so the result is never null.
  return std::make_unique<PanelkitBridge>();
}
