// The console's `snapshot` command: the current frame as a PNG file.
//   snapshot [FILE.png] [ui|world|both]
// FILE goes where it names (its folder must exist and be writable); without it the picture goes
// to snapshots/NNNN.png in the data folder, numbered on from the highest there. The file is
// written whole or not at all (a temporary file renamed over it). Both layers by default.
#pragma once

#include <string>

#include "engine/console/console.h"
#include "engine/render/renderer.h"

namespace engine::console {

// Draws the frame and writes it; the path written, or empty with the reason in error.
std::string WriteSnapshot(const std::string& file, render::Layers layers, std::string& error);

void RegisterSnapshotCommand(Console& console);

}  // namespace engine::console
