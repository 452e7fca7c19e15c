// What the map tells the player: toasts through the app-wide overlay (also logged, so the
// console and tests see them) and sounds of the map's flows.
#pragma once

#include <string>
#include <vector>

#include "src/ui/fx/sound.h"

namespace MapFeedback {
// Shows the text of an id as a toast; "{0}" in it becomes arg.
void Toast(const std::string& textId, const std::string& arg = "");
void Play(Sound s);
// Starts the background music (a track already playing keeps on).
void StartMusic();
// Shows a text as it stands (a server's message) as a toast; nothing for an empty text. Recorded
// in Toasts as "message <text>".
void ToastMessage(const std::string& text);
// The text ids toasted so far (with their argument after a space), for the console and tests.
std::vector<std::string>& Toasts();
}  // namespace MapFeedback
