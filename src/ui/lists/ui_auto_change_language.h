// Makes a label show the text of the key it holds in the current language, passed through the
// parent's TextModifier when it has one, and shows it again on "GlobalEvent::ChangeLanguage".
// Every text a window assigns to such a label is treated as a key: a known key is shown
// translated and remembered for the next language change; any other text shows unchanged.
#pragma once

#include <string>

#include "engine/ui/label.h"

class TextModifier {
 public:
  virtual ~TextModifier() = default;
  virtual std::string SpecialModifier(const std::string& inputString) = 0;
};

class UIAutoChangeLanguage : public engine::Component {
 public:
  static constexpr const char* kChangeLanguage = "GlobalEvent::ChangeLanguage";

  engine::Ref<engine::ui::Label> label;
  std::string mConfigId;
  TextModifier* tModifier = nullptr;

  void Awake() override;
  void Start() override;
  void RefreshText();
  std::string OnCustomModifier(const std::string& s);

  std::string_view TypeName() const override { return "UIAutoChangeLanguage"; }
};
