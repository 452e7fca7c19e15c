// The console's hand on the embedded content server: `cdn publish` lays out a new resource
// version (the shipped tree with a folder of changed files over it), `cdn served` counts the
// files sent, `cdn fault` and `cdn clear` make chosen files misbehave.
#pragma once

#include <string>

#include "engine/console/console.h"

namespace server::content {
class Embedded;
}

namespace bellmeadow {

// `servers` (null with --content-url) must outlive the console. A relative overlay folder is
// read from `scriptFolder` (the running script's folder) when it is set.
void RegisterContentCommands(engine::console::Console& console, server::content::Embedded* servers,
                             const std::string& scriptFolder);

}  // namespace bellmeadow
