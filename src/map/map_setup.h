// Installs the town map into the session: its two data proxies, the build and the tear-down
// of the town, and the background step of the login preload.
#pragma once

#include <functional>

void InstallTownMap();
// The login preload's background step (MapCtrller.GenerateMap).
void GenerateTownBackground(std::function<void()> done);
