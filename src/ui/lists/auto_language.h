// Sets a label's text and a sprite's name from one text key, again on every language change
// and, by choice, every time the object is enabled.
#pragma once

#include <string>

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/core/values.h"

class AutoLanguage : public engine::Component {
 public:
  std::string languageKey;
  bool isEnableTrigger = true;
  bool MakePixelPerfect = true;

  // Only while the object's own active flag is set.
  void Refresh();
  void ChangeLanguage(const std::string& eventType, const Values& param);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  std::string_view TypeName() const override { return "AutoLanguage"; }

 private:
  engine::Ref<engine::ui::Label> lbl;
  engine::Ref<engine::ui::Sprite> sprite;
};
