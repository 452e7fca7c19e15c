// The events room's place in the program: the "ActivityProxy" slot, the activities windows and
// their pages, and the hooks the room fills. Called once from the program's road.
#pragma once

void InstallEvents();
