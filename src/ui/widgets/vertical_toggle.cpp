/*
 * Fills one tab from its arguments and keeps its hint mark in step with WidgetData whenever the
 * toggle changes.
 */
#include "src/ui/widgets/vertical_toggle.h"

#include "src/ui/ui_text.h"
#include "src/ui/widgets/widget_data.h"

engine::ui::Toggle* VerticalToggle::Set(int i, std::function<void()> onToggleChanged, const std::string& iconName,
                                        const std::string& w) {
  // Stored for later: UpdateHint looks the hint up by this value each time the toggle changes.
  weight = w;
  object().SetName(std::to_string(i));
  object().SetActive(true);
  if (engine::ui::Toggle* t = Tgl.get()) {
    t->onChange.Set(std::move(onToggleChanged));
    // The handler holds a Ref, not a bare this, so a change reported after the tab is destroyed
    // does nothing.
    engine::Ref<VerticalToggle> self(this);
    t->onChange.Add([self] {
      if (VerticalToggle* v = self.get()) v->UpdateHint();
    });
  }
  if (engine::ui::Sprite* icon = NormalIcon.get()) {
    icon->SetSpriteName(iconName);
    icon->MakePixelPerfect();
  }
  if (engine::ui::Label* name = TabName.get()) name->SetText(UIText::GetTextByConfigId(iconName));
  return Tgl.get();
}

void VerticalToggle::UpdateHint() {
  if (engine::ui::Sprite* hint = NormalHint.get()) hint->SetEnabled(WidgetData::Get().IsTabHint(weight));
}
