// The guide character of a dialogue window: the template's "Character" object carries the
// engine's skeleton stand-in, whose animations are the names of the object's children. It
// speaks once from the start of each line and idles, looping, once the line is written out.
#pragma once

#include "engine/core/object.h"

namespace SpeakingCharacter {

inline constexpr const char* kSpeak = "odette_speak1";
inline constexpr const char* kIdle = "odette_idle";

// Re-initialises the character's skeleton and plays the speak animation once, reset first,
// breakable. Nothing without a character.
void Speak(engine::Object* character);
// The idle animation, looping until the next line.
void Idle(engine::Object* character);

}  // namespace SpeakingCharacter
