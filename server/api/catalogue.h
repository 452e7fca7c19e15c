// Registers the game's API handlers; each family adds its registrations here.
#pragma once

#include "server/api/api.h"

namespace server {

void RegisterGameApis(Api& api);

}  // namespace server
