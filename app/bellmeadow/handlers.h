// Hands every feature room's server-event handler factories to the handler register, which the
// module host runs at start-up (the rooms sit above the core and cannot register themselves).
#pragma once

namespace bellmeadow {

void ProvideFeatureHandlers();

}  // namespace bellmeadow
