// Console commands of the SDK stand-ins:
//   sdk [NAME]            the recorded calls (of one SDK when named)
//   sdkscript JSON|FILE   replaces the scripted behaviour (a JSON text, or a file in the data folder)
#pragma once

namespace engine::console {
class Console;
}

namespace engine::sdk {

void RegisterConsoleCommands(engine::console::Console& console);

}  // namespace engine::sdk
