// The guild room's place in the program: the "COCHelper" proxy slot, the seams other rooms ask
// about the guild (experience, logos and countries, the main screen's guild id, the bubble
// poll's flags, removal from the guild), the status dialog and the visit bar's invitation.
#pragma once

void InstallGuild();
