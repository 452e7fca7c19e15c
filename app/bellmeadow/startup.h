// The start-up's deployment: where the launch finds its content server and folders. With no
// --content-url the reference servers run in this process on an ephemeral loopback port, serving
// the shipped tree published as the shipped resource version under the data folder. The key the
// SDK stand-in and the game server share lives in the data folder as "sdk_token.key" (created at
// the first start, mode 0600).
#pragma once

#include <memory>
#include <string>

#include "app/bellmeadow/options.h"

namespace server {
class Clock;
}
namespace server::content {
class Embedded;
}

namespace bellmeadow {

// Fills the launch settings; returns the embedded servers (null with --content-url), or null
// with `error` set when they cannot start. The embedded game server reads `serverClock` (which
// must outlive the servers) or, without one, the system clock.
std::unique_ptr<server::content::Embedded> PrepareLaunch(const Options& options, std::string& error,
                                                         const server::Clock* serverClock = nullptr);

}  // namespace bellmeadow
