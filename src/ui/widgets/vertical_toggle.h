// One tab of the building shop's vertical tab column: a toggle with an icon, a name and a hint
// mark that shows while some shop row of the tab's weight carries an item hint.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"

class VerticalToggle : public engine::Component {
 public:
  engine::Ref<engine::ui::Toggle> Tgl;
  engine::Ref<engine::ui::Sprite> Bg, NormalIcon, NormalHint;
  engine::Ref<engine::ui::Label> TabName;
  std::string weight;

  // Names the tab i, shows it, makes its change handlers exactly [onToggleChanged, UpdateHint],
  // shows the icon at its natural size and the name text of iconName.
  engine::ui::Toggle* Set(int i, std::function<void()> onToggleChanged, const std::string& iconName, const std::string& w);
  void UpdateHint();

  std::string_view TypeName() const override { return "VerticalToggle"; }
};
