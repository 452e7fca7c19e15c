// The console's social commands: a request sent raw through the player's own session, as a
// modified client would send it, and a check of its answer.
#pragma once

namespace engine::console {
class Console;
}

void RegisterSocialCommands(engine::console::Console& console);
