/*
 * Resolves the current host from an unowned pointer or a function-local default. The reset hook
 * clears the pointer and reassigns the default in place, so references to it stay valid.
 */
#include "src/core/server_link_host.h"

#include "engine/core/reset.h"

namespace {

ServerLinkHost* gHost = nullptr;

ServerLinkHost& DefaultHost() {
  static ServerLinkHost host;
  return host;
}

}  // namespace

ServerLinkHost& ServerLink::host() {
  static bool hooked = [] {
    engine::AddResetHook([] {
      gHost = nullptr;
      DefaultHost() = ServerLinkHost();
    });
    return true;
  }();
  (void)hooked;
  return gHost ? *gHost : DefaultHost();
}

void ServerLink::SetHost(ServerLinkHost* host) {
  ServerLink::host();  // registers the reset
  gHost = host;
}
