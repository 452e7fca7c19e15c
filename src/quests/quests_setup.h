// The missions room's place in the program: the story, tracker, record and achievement stores in
// their session slots, the progress reports of the lower rooms pointed at the tracker, and the
// console's `missions`.
#pragma once

#include <string>

namespace engine::console {
class Console;
}

void InstallQuests();
void RegisterQuestsCommands(engine::console::Console& console);
// The `missions` text: tracked missions with their conditions, waiting types, the queued refetch.
std::string MissionsText();
