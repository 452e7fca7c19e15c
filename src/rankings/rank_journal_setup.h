// The rank journal's place in the program: its model filled at every town load, the newspaper
// pop-up started by the login's success, the journal building and the journal's windows.
#pragma once

namespace engine::console {
class Console;
}

void InstallRankJournal();
// The ranking building runs the lists of the journal that follows the current one (the period
// now running); without a current journal, every table list.
void InstallRunningComposition();
// `journal` (the current journal), `journal pass` (the app in the background until just past the
// current journal's end), `journal page N` and `journal row N` (the open journal window's page,
// and a tap on row N's head of its current page).
void RegisterRankJournalCommands(engine::console::Console& console);
