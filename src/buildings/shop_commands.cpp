/*
 * Registers the openshop command, which passes a positive item id, or -1 when none is given, to
 * OpenThingFactory.
 */
#include "src/buildings/shop_commands.h"

#include <charconv>

#include "engine/console/console.h"
#include "src/buildings/thing_factory_ui.h"
#include "src/ui/window/ui_module.h"

using engine::console::Args;
using engine::console::Result;

void RegisterShopCommands(engine::console::Console& console) {
  console.Register("openshop", "openshop [ITEM] — opens the building shop, at an item's cell when given", [](const Args& a) {
    int item = -1;
    if (a.size() > 2) return Result::Fail("usage: openshop [ITEM]");
    if (a.size() == 2) {
      // The whole argument must be a number above 0: "12x" stops at x and fails, as do "0", "-5"
      // and a number too big for int.
      auto [p, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), item);
      if (ec != std::errc() || p != a[1].data() + a[1].size() || item <= 0) return Result::Fail("usage: openshop [ITEM]");
    }
    // The build button closes the top window first; a jump link closes them all.
    if (item > 0) UIModule::Instance().CloseAllWindows(false);
    OpenThingFactory(item);
    return Result::Ok();
  });
}
