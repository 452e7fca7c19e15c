// The console's other players, against the embedded game server: `seed FILE` writes a seed file's
// players, `peer NAME login|call|expect` acts as another player beside the one playing.
#pragma once

#include <string>

#include "engine/console/console.h"

namespace server::content {
class Embedded;
}
namespace server {
class Clock;
}

namespace bellmeadow {

// `servers` (null with --content-url) and `clock` (the embedded server's) must outlive the console.
// A relative seed file is read from `scriptFolder` (the running script's folder) when it is set.
void RegisterPlayerCommands(engine::console::Console& console, server::content::Embedded* servers,
                            const server::Clock& clock, const std::string& scriptFolder);

}  // namespace bellmeadow
