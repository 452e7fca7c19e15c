#include "src/rankings/rankings_setup.h"

void InstallRankings() {}
