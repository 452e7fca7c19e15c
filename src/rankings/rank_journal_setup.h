// The rank journal's place in the program: its model filled at every town load, the newspaper
// pop-up started by the login's success, the journal building and the journal's windows.
#pragma once

namespace engine::console {
class Console;
}

void InstallRankJournal();
// `journal` (the current journal), `journal pass` (the app in the background until just past the
// current journal's end), `journal page N` and `journal row N` (the open journal window's page,
// and a tap on row N's head of its current page).
void RegisterRankJournalCommands(engine::console::Console& console);
