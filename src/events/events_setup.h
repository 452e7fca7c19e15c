// The events room's place in the program: the "ActivityProxy" slot, the activities windows,
// their pages and the NPC component, the client-run events at every town entry (after the
// proxies) and level-up, the activity library's answer, and the console's `activity` command.
#pragma once

namespace engine::console {
class Console;
}

void InstallEvents();
// A level reached in the own town starts its events when the player closes the level-up window.
void InstallEventsLevelUp();
// `activity` — the switches, the seven-day gift and the NPCs; `activity tap sign|pack` taps the
// event's NPC as a finger on the map would; `activity tabs` lists the activities window's tabs;
// `activity open|seven|dialog` opens the activities window, the seven-day window or its dialogue.
void RegisterEventsCommands(engine::console::Console& console);
