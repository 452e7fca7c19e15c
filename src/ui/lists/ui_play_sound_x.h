// Plays a sound of the game's sound list as a one-shot UI sound when its widget is clicked,
// hovered, pressed, released, selected, enabled or disabled. Hover and press notices that repeat
// the last state are ignored for the over and press triggers.
#pragma once

#include "engine/core/object.h"
#include "src/ui/fx/sound.h"

class UIPlaySoundX : public engine::Component {
 public:
  enum class Trigger { OnClick = 0, OnMouseOver = 1, OnMouseOut = 2, OnPress = 3, OnRelease = 4, Custom = 5, OnEnable = 6, OnDisable = 7 };

  UIPlaySoundX();

  Sound SoundType = Sound::Sound_Button_ClickDefault;
  Trigger trigger = Trigger::OnClick;
  float volume = 1;
  float pitch = 1;
  bool isNew = true;

  // Unconditionally (the Custom trigger).
  void Play();

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "UIPlaySoundX"; }

 private:
  // Enabled, and on no button or an enabled one.
  bool canPlay() const;
  void OnHover(bool isOver);
  void OnPress(bool isPressed);
  void OnClick();
  void OnSelect(bool isSelected);

  bool mIsOver = false;
};
