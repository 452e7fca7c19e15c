// Installs the rankings room: its proxies, map controllers and windows.
#pragma once

void InstallRankings();
