/*
 * Turns messages and enable changes on an object into sound requests. Each handler compares its
 * event with the chosen trigger and calls Play, which records the request and hands it to the
 * player, if any. The player and the log are shared by all instances.
 */
#include "engine/ui/sound.h"

#include "engine/core/reset.h"

namespace engine::ui {
namespace {
struct SoundState {
  std::function<void(const PlaySound::Played&)> player;
  std::vector<PlaySound::Played> log;
};
SoundState& SoundS() {
  static SoundState s;
  // A reset drops the installed player along with the log, so it must be set again afterwards.
  static bool hooked = (AddResetHook([] { s = {}; }), true);
  (void)hooked;
  return s;
}
}  // namespace

PlaySound::PlaySound() {
  RegisterMessage("OnClick", &PlaySound::OnClick);
  RegisterMessage("OnHover", &PlaySound::OnHover);
  RegisterMessage("OnPress", &PlaySound::OnPress);
}

std::function<void(const PlaySound::Played&)>& PlaySound::player() { return SoundS().player; }
std::vector<PlaySound::Played>& PlaySound::log() { return SoundS().log; }

void PlaySound::Play() {
  // A sound without a clip is neither logged nor played.
  if (audioClip.empty()) return;
  Played p{audioClip, volume, pitch};
  SoundS().log.push_back(p);
  if (SoundS().player) SoundS().player(p);
}

void PlaySound::OnEnable() {
  if (trigger == Trigger::OnEnable) Play();
}
void PlaySound::OnDisable() {
  if (trigger == Trigger::OnDisable) Play();
}
void PlaySound::OnClick() {
  if (enabled() && trigger == Trigger::OnClick) Play();
}
void PlaySound::OnHover(bool over) {
  if (!enabled()) return;
  if ((over && trigger == Trigger::OnMouseOver) || (!over && trigger == Trigger::OnMouseOut)) Play();
}
void PlaySound::OnPress(bool down) {
  if (!enabled()) return;
  if ((down && trigger == Trigger::OnPress) || (!down && trigger == Trigger::OnRelease)) Play();
}

}  // namespace engine::ui
