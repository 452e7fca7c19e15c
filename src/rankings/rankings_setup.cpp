#include "src/rankings/rankings_setup.h"

#include "src/rankings/rank_journal_setup.h"

void InstallRankings() {
  InstallRankJournal();
}
