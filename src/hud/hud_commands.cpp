/*
 * Registers the itemtip console command, which shows an item's tip without a press on a cell. The
 * handler parses the id, needs the live main screen because its object is passed to the tip
 * helper, and lets the presence of a source icon decide between go tip and plain tip.
 */
#include "src/hud/hud_commands.h"

#include "engine/console/console.h"
#include "src/hud/game_main_ui.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/ui_tip_helper.h"

void RegisterHudCommands(engine::console::Console& console) {
  using engine::console::Result;
  console.Register("itemtip",
                   "itemtip ITEM — shows the item's tip as a press on one of its cells does: the go tip when the "
                   "item has a jump link, else the plain tip",
                   [](const engine::console::Args& a) {
                     int item = 0;
                     // The size test runs first, so a[1] is read only when it exists; zero and
                     // negative ids are refused too.
                     if (a.size() != 2 || !engine::console::ParseInt(a[1], item) || item < 1)
                       return Result::Fail("usage: itemtip ITEM");
                     GameMainUI* main = GameMainUI::self.get();
                     if (!main) return Result::Fail("itemtip: no main screen");
                     const bool go = !ItemInfoGoTipUI::GetSourceIcon(item).empty();
                     UITipHelper::Instance().ShowItemTip(go ? TipType::Go : TipType::Normal, &main->object(), item);
                     return Result::Ok(go ? "go tip of " + a[1] : "tip of " + a[1]);
                   });
}
