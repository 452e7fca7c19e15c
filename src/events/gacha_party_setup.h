// The gacha and party: the "PartyProxy" slot, the own-town gacha fill, the car and the party
// object at each town build, the windows' components, the main screen's party button, and the
// console's view of both ("gacha", "party", "eventclock").
#pragma once

namespace engine::console {
class Console;
}

void InstallGachaParty();
void RegisterGachaPartyCommands(engine::console::Console& console);
