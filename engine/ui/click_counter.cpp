/*
 * Each click raises the count, even with no label to show it, then fills a fresh copy of the
 * format.
 */
#include "engine/ui/click_counter.h"

#include "engine/ui/label.h"

namespace engine::ui {

void ClickCounter::OnClick() {
  ++count;
  Label* l = target.get();
  if (!l) return;
  std::string text = format;
  std::string n = std::to_string(count);
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + n.size()))
    text.replace(at, 3, n);
  l->SetText(text);
}

}  // namespace engine::ui
