/*
 * Prepares the window once in InitPanel, which wires the OK button, hides the title and caches the
 * content label. OnOpen writes to that cached label, so InitPanel must have run first.
 */
#include "src/ui/dialogs/confirm_panel.h"

#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void ConfirmPanel::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* ok = RequireChild(kOkPath)) {
    engine::Ref<ConfirmPanel> self(this);
    engine::ui::EventListener::Get(ok)->onClick.Set([self](engine::Object* go) {
      if (ConfirmPanel* p = self.get()) p->OkBtnClick(go);
    });
    if (engine::Transform* caption = ok->transform().Find("Label"))
      if (auto* l = caption->object().GetComponent<engine::ui::Label>())
        l->SetText(UIText::GetTextByConfigId("mail_button_confirm"));
  }
  if (engine::Object* title = RequireChild(kTitlePath)) title->SetActive(false);
  Content = engine::Ref<engine::ui::Label>(RequireChild<engine::ui::Label>(kContentPath));
}

void ConfirmPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (param.empty()) return;
  auto* content = Content.get();
  if (!content) return;
  // Without arguments, or with a first argument that is not a std::string, the label keeps the
  // text of the previous opening.
  if (const auto* s = std::any_cast<std::string>(&param[0])) content->SetText(*s);
}

void ConfirmPanel::OkBtnClick(engine::Object*) { UIModule::Instance().CloseWindow(WindowName::ConfirmPanel); }
