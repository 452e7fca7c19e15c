// Installs the social room: its proxies' slots and the hooks other rooms call.
#pragma once

void InstallSocial();
