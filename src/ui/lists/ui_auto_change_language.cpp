/*
 * Translates a label through its customModifier hook, so the label is given keys and the hook
 * returns the text to show. A language change assigns the remembered key again, which sends it
 * through the same hook.
 */
#include "src/ui/lists/ui_auto_change_language.h"

#include "src/core/messenger.h"
#include "src/ui/ui_text.h"

void UIAutoChangeLanguage::Awake() {
  engine::Ref<UIAutoChangeLanguage> self(this);
  // Never removed, as the game does; a destroyed label makes the handler do nothing.
  Messenger::AddListener(kChangeLanguage, [self](const std::string&, const Values&) {
    if (UIAutoChangeLanguage* c = self.get()) c->RefreshText();
  });
}

void UIAutoChangeLanguage::Start() {
  auto* l = object().GetComponent<engine::ui::Label>();
  label = engine::Ref<engine::ui::Label>(l);
  if (l) {
    l->SetEnabled(true);
    engine::Ref<UIAutoChangeLanguage> self(this);
    l->customModifier = [self](const std::string& s) {
      UIAutoChangeLanguage* c = self.get();
      return c ? c->OnCustomModifier(s) : s;
    };
    // The label's initial text serves as its first key, and RefreshText below assigns it again now
    // that the hook is in place.
    mConfigId = l->text();
  }
  // A modifier set beforehand is kept; otherwise the first one among the parent's components is
  // used.
  if (!tModifier)
    if (engine::Object* parent = object().parent())
      for (engine::Component* c : parent->components())
        if (auto* m = dynamic_cast<TextModifier*>(c)) {
          tModifier = m;
          break;
        }
  RefreshText();
  Messenger::MarkAsPermanent(kChangeLanguage);
}

void UIAutoChangeLanguage::RefreshText() {
  if (auto* l = label.get()) l->SetText(mConfigId, true);
}

std::string UIAutoChangeLanguage::OnCustomModifier(const std::string& s) {
  // Empty text returns early, so it neither replaces the remembered key nor reaches the
  // TextModifier.
  if (s.empty()) return {};
  std::string text = UIText::GetTextByConfigId(s);
  // A lookup that returns its input unchanged means the text is not a known key, so the last known
  // one stays remembered.
  if (text != s) mConfigId = s;
  return tModifier ? tModifier->SpecialModifier(text) : text;
}
