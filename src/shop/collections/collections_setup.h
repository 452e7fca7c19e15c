// The collections and the flower handbook: the "CollectorProxy" slot, the collection check and
// fragment gains of the player data, and the windows' components.
#pragma once

void InstallCollections();
