// The collections and the flower handbook: the "CollectorProxy" slot, the collection check and
// fragment gains of the player data, and the windows' components.
#pragma once

#include <string>

namespace engine::console {
class Console;
}

void InstallCollections();
// "collections" prints the own town's collection model, "expectcollections TEXT" checks it.
void RegisterCollectionCommands(engine::console::Console& console);
// The lines those commands print.
std::string CollectionsText();
