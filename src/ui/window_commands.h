// Console commands of the window framework: `windows` lists the open windows, top first, with
// mode and depth; `open NAME [MODE]` opens a window by name (Cover by default); `close NAME`;
// `pickcount ITEM` opens the count picker for a held item as a caller would.
#pragma once

#include "engine/console/console.h"

void RegisterWindowCommands(engine::console::Console& console);
