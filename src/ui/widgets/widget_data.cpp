/*
 * Hands out the installed WidgetData, or one shared default object while the installed pointer is
 * null.
 */
#include "src/ui/widgets/widget_data.h"

#include "engine/core/reset.h"

namespace {

WidgetData* installed = nullptr;

}  // namespace

WidgetData& WidgetData::Get() {
  static WidgetData fallback;
  return installed ? *installed : fallback;
}

void WidgetData::Set(WidgetData* data) {
  static bool hooked = false;
  // Later calls replace the pointer without adding the hook again.
  if (!hooked) {
    hooked = true;
    engine::AddResetHook([] { installed = nullptr; });
  }
  installed = data;
}
