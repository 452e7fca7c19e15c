#include "src/ui/widgets/widget_components.h"

#include "src/ui/reconnect.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/global_bubble.h"

void RegisterWidgetComponents(engine::assets::ComponentRegistry& r) {
  if (!r.Find("Reconnect"))
    r.Register<Reconnect>("Reconnect")
        .Member("ReconnectBtn", &Reconnect::ReconnectBtn)
        .Member("Title", &Reconnect::Title)
        .Member("Content", &Reconnect::Content)
        .Member("BtnLabel", &Reconnect::BtnLabel);
  r.Register<GlobalBubble>("GlobalBubble")
      .Member("MsgLabel", &GlobalBubble::MsgLabel)
      .Member("Dialog", &GlobalBubble::Dialog)
      .Member("Reconnect", &GlobalBubble::Reconnect)
      .Member("waitGo", &GlobalBubble::waitGo)
      .Member("dialogHelp", &GlobalBubble::dialogHelp);
}

const engine::assets::ComponentRegistry& WidgetComponentRegistry() {
  UiComponentRegistry();
  auto& global = engine::assets::ComponentRegistry::Global();
  if (!global.Find("GlobalBubble")) RegisterWidgetComponents(global);
  return global;
}
