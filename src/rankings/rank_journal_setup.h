// The rank journal's place in the program: its model filled at every town load, the newspaper
// pop-up started by the login's success, the journal building and the journal's windows.
#pragma once

void InstallRankJournal();
