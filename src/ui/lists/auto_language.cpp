/*
 * Shows the text and sprite for one trimmed key. Awake looks up both widgets and subscribes to the
 * language message; Refresh does the work for that message, for enabling and for the first start.
 * Either widget may be absent.
 */
#include "src/ui/lists/auto_language.h"

#include "src/core/language_extends.h"
#include "src/core/messenger.h"
#include "src/ui/lists/ui_auto_change_language.h"
#include "src/ui/ui_text.h"

namespace {
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

void AutoLanguage::Awake() {
  engine::Ref<AutoLanguage> self(this);
  // Never removed; a destroyed component makes the handler do nothing.
  Messenger::AddListener(UIAutoChangeLanguage::kChangeLanguage, [self](const std::string& type, const Values& param) {
    if (AutoLanguage* me = self.get()) me->ChangeLanguage(type, param);
  });
  lbl = GetComponent<engine::ui::Label>();
  sprite = GetComponent<engine::ui::Sprite>();
}

void AutoLanguage::OnEnable() {
  if (isEnableTrigger) Refresh();
}

void AutoLanguage::Start() {
  if (isEnableTrigger) return;
  Refresh();
  // With isEnableTrigger false, an OnEnable before Start does nothing and Start does the first
  // Refresh; setting the flag here makes later enables refresh too.
  isEnableTrigger = true;
}

void AutoLanguage::ChangeLanguage(const std::string&, const Values&) { Refresh(); }

void AutoLanguage::Refresh() {
  if (!object().activeSelf()) return;
  std::string key = Trim(languageKey);
  if (auto* l = lbl.get()) l->SetText(UIText::GetTextByConfigId(key));
  if (auto* s = sprite.get()) {
    s->SetSpriteName(LanguageExtends::AutoLanguageSpriteName(key));
    if (MakePixelPerfect) s->MakePixelPerfect();
  }
}
