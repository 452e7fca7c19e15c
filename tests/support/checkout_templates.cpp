// Test programs read the checkout's window templates where a test's install folder has none; the
// program itself reads only its shipped tree.
#include <string>

#include "src/ui/window/ui_assets.h"

namespace {
const bool kCheckoutTemplates = [] {
  UIAssets::SetFallbackFolder(std::string(BM_SOURCE_DIR) + "/content/templates");
  return true;
}();
}  // namespace
