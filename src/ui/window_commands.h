// Console commands of the window framework: `windows` lists the open windows, top first, with
// mode and depth; `open NAME [MODE]` opens a window by name (Cover by default); `close NAME`.
#pragma once

#include "engine/console/console.h"

void RegisterWindowCommands(engine::console::Console& console);
