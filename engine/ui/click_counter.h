// A sample behaviour for the toolkit's sample templates and end-to-end checks: counts the clicks
// on its object and writes the count into a label through a format ("{0}" is the count).
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine::ui {

class Label;

class ClickCounter : public Component {
 public:
  ClickCounter() { RegisterMessage("OnClick", &ClickCounter::OnClick); }
  Ref<Label> target;
  std::string format = "{0}";
  int count = 0;
  std::string_view TypeName() const override { return "ClickCounter"; }

 private:
  void OnClick();
};

}  // namespace engine::ui
