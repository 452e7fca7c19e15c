// A one-shot UI sound: its clip plays (through the audio player the app installs) when the
// chosen event happens on its object. Every request is also kept in a log that tests read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

class PlaySound : public Component {
 public:
  enum class Trigger { OnClick, OnMouseOver, OnMouseOut, OnPress, OnRelease, Custom, OnEnable, OnDisable };

  PlaySound();

  std::string audioClip;
  Trigger trigger = Trigger::OnClick;
  float volume = 1;
  float pitch = 1;

  void Play();

  struct Played {
    std::string clip;
    float volume, pitch;
  };
  // Installed by the audio side; without one requests are only logged.
  static std::function<void(const Played&)>& player();
  static std::vector<Played>& log();

  void OnEnable() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "PlaySound"; }

 private:
  void OnClick();
  void OnHover(bool over);
  void OnPress(bool down);
};

}  // namespace engine::ui
