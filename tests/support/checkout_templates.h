// The checkout's window templates as the fallback folder for as long as the object lives; the
// folder that was set before comes back after (a test program may set one for all its tests).
#pragma once

#include <string>

#include "src/ui/window/ui_assets.h"

namespace test_support {

class CheckoutTemplates {
 public:
  CheckoutTemplates() : previous_(UIAssets::SetFallbackFolder(std::string(bm_test_source_dir) + "/content/templates")) {}
  ~CheckoutTemplates() { UIAssets::SetFallbackFolder(previous_); }
  CheckoutTemplates(const CheckoutTemplates&) = delete;
  CheckoutTemplates& operator=(const CheckoutTemplates&) = delete;

 private:
  std::string previous_;
};

}  // namespace test_support
