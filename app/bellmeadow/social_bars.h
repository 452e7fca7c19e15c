// Fills the main screen's visit-bar hooks from the social room.
#pragma once

namespace bellmeadow {
void InstallSocialBars();
}
