/*
 * Texts are looked up on each enable, so a reopened panel shows the current ones. The button is
 * wired in Start rather than OnEnable, so showing the panel again does not add a second handler.
 */
#include "src/ui/reconnect.h"

#include "src/core/server_link_host.h"
#include "src/ui/ui_text.h"

void Reconnect::OnEnable() {
  if (auto* l = Title.get()) l->SetText(UIText::GetTextByConfigId("network_title"));
  if (auto* l = Content.get()) l->SetText(UIText::GetTextByConfigId("network_describe"));
  if (auto* l = BtnLabel.get()) l->SetText(UIText::GetTextByConfigId("network_button"));
}

void Reconnect::Start() {
  auto* button = ReconnectBtn.get();
  if (!button) return;
  engine::Ref<Reconnect> self(this);
  button->onClick.Add([self](engine::Object*) {
    if (Reconnect* panel = self.get()) panel->OnReconnectClick();
  });
}

void Reconnect::OnReconnectClick() {
  ServerLink::host().ReturnBackToLogin("", "", false);
  object().SetActive(false);
}
