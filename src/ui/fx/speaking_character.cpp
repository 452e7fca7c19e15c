/*
 * Both calls find the character's skeleton player and do nothing without one; Speak initialises it
 * before playing, while Idle plays on it as it stands.
 */
#include "src/ui/fx/speaking_character.h"

#include "src/ui/fx/skeleton_resources.h"

namespace SpeakingCharacter {

void Speak(engine::Object* character) {
  auto* player = StandInAnimator(character, "guide_odette");
  if (!player) return;
  player->Initialize();
  player->Play(kSpeak, 1, true, nullptr, "default", true, false, 0);
}

void Idle(engine::Object* character) {
  if (auto* player = StandInAnimator(character, "guide_odette"))
    player->Play(kIdle, 0, true, nullptr, "default", true, false, 0);
}

}  // namespace SpeakingCharacter
