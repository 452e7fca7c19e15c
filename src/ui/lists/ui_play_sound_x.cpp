/*
 * Registers for the widget's input messages and plays one configured sound when the message that
 * matches the trigger arrives. The input handlers pass through canPlay, while OnEnable and
 * OnDisable call Play directly.
 */
#include "src/ui/lists/ui_play_sound_x.h"

#include "engine/ui/button.h"
#include "engine/ui/sound.h"
#include "src/ui/fx/sound_fx.h"

UIPlaySoundX::UIPlaySoundX() {
  RegisterMessage("OnHover", &UIPlaySoundX::OnHover);
  RegisterMessage("OnPress", &UIPlaySoundX::OnPress);
  RegisterMessage("OnClick", &UIPlaySoundX::OnClick);
  RegisterMessage("OnSelect", &UIPlaySoundX::OnSelect);
}

bool UIPlaySoundX::canPlay() const {
  if (!enabled()) return false;
  auto* button = GetComponent<engine::ui::Button>();
  return !button || button->isEnabled();
}

void UIPlaySoundX::Play() {
  engine::audio::ClipPtr clip = SoundFX::Instance()->GetClip(SoundType);
  // Without a loaded clip, the sound's listed name is used in its place.
  engine::ui::PlaySound::Played p{clip ? clip->name : std::string(SoundIds::Name(SoundType)), volume, pitch};
  // The request is logged even when no player is set.
  engine::ui::PlaySound::log().push_back(p);
  if (auto& player = engine::ui::PlaySound::player()) player(p);
}

void UIPlaySoundX::OnEnable() {
  if (trigger == Trigger::OnEnable) Play();
}

void UIPlaySoundX::OnDisable() {
  if (trigger == Trigger::OnDisable) Play();
}

void UIPlaySoundX::OnHover(bool isOver) {
  // Only the over trigger tracks the state: a second OnHover(true) in a row is dropped, and
  // OnHover(false) arms it again. The state is stored before canPlay is asked, so a hover over a
  // disabled button still counts. OnPress does the same and shares mIsOver, which works because a
  // component has one trigger at a time.
  if (trigger == Trigger::OnMouseOver) {
    if (mIsOver == isOver) return;
    mIsOver = isOver;
  }
  if (canPlay() && ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))) Play();
}

void UIPlaySoundX::OnPress(bool isPressed) {
  if (trigger == Trigger::OnPress) {
    if (mIsOver == isPressed) return;
    mIsOver = isPressed;
  }
  if (canPlay() && ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease))) Play();
}

void UIPlaySoundX::OnClick() {
  if (canPlay() && trigger == Trigger::OnClick && isNew) Play();
}

// A deselection is audible only with the OnMouseOut trigger; with OnMouseOver it just resets
// mIsOver.
void UIPlaySoundX::OnSelect(bool isSelected) {
  // Without a game controller only a deselection counts, as a hover that ends.
  if (canPlay() && !isSelected) OnHover(false);
}
