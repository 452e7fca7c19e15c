#include "server/api/catalogue.h"

namespace server {

void RegisterGameApis(Api&) {}

}  // namespace server
