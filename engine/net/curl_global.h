// libcurl's process-wide initialisation, done once before the first use.
#pragma once

namespace engine::net {

void EnsureCurlGlobal();

}  // namespace engine::net
