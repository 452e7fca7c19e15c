// Hands this room's feature event handlers (BuildingWorkmenHandler, MineHandler) to the register
// of the fixed order, and installs the room: the production proxy's session slot, the map's
// controllers of producers and the mine, the windows' components.
#pragma once

void ProvideProductionHandlers();
// The proxy slot, the controllers and the windows (also for tests); safe to call again.
void InstallProduction();
