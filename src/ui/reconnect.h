// The reconnect panel shown after the last resend of a package timed out: its texts are set each
// time it shows; its button returns to the login window (without a dialog) and hides the panel.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"

class Reconnect : public engine::Component {
 public:
  engine::Ref<engine::ui::EventListener> ReconnectBtn;
  engine::Ref<engine::ui::Label> Title;
  engine::Ref<engine::ui::Label> Content;
  engine::Ref<engine::ui::Label> BtnLabel;

  // "network_title", "network_describe", "network_button".
  void OnEnable() override;
  void Start() override;
  std::string_view TypeName() const override { return "Reconnect"; }

 private:
  void OnReconnectClick();
};
