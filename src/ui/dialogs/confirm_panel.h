// The confirmation window "ConfirmPanel": a text and an OK button that closes it. Opened by the
// event "ConfirmEvent::OpenConfirmPanel" (ConfirmHandler).
#pragma once

#include "engine/ui/label.h"
#include "src/ui/window/ui_base_panel.h"

class ConfirmPanel : public UIBasePanel {
 public:
  static constexpr const char* kOkPath = "CenterAnchor/OkBtn";
  static constexpr const char* kTitlePath = "CenterAnchor/Title";
  static constexpr const char* kContentPath = "CenterAnchor/Content";

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OkBtnClick(engine::Object* go);

  std::string_view TypeName() const override { return "ConfirmPanel"; }

 private:
  engine::Ref<engine::ui::Label> Content;
};
