/*
 * Registers two console commands that act on the building at a map cell. Both parse the cell, find
 * the thing there and require its controller to be a ConstructionCtrller2, failing with a message
 * at the first step that does not hold. speedup goes through the open bubble if its button is
 * shown and otherwise calls PaySpeedUp; paint needs an open paint panel.
 */
#include "src/buildings/building_commands.h"

#include "engine/console/console.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/speed_up_ui.h"

using engine::console::Args;
using engine::console::ParseInt;
using engine::console::Result;

void RegisterBuildingCommands(engine::console::Console& console) {
  console.Register("speedup", "speedup X Y — pays the diamonds for the running step of the building at a cell",
                   [](const Args& a) {
                     int x = 0, y = 0;
                     // The command's own name is a[0], so two coordinates make three arguments.
                     if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: speedup X Y");
                     MapCtrller* map = MapCtrller::I;
                     if (!map) return Result::Fail("speedup: no town map");
                     ThingOnMap* e = map->ThingAt(x, y);
                     auto* c = e ? dynamic_cast<ConstructionCtrller2*>(e->ctrl) : nullptr;
                     if (!c) return Result::Fail("speedup: no building at " + GridText(Grid(x, y)));
                     // Read before the payment, because the reply names the price after the step
                     // has been paid for.
                     const int cost = c->SpeedUpCost();
                     // The open bubble's button is the player's road; without it the price is paid directly.
                     ConstructionSpeedUpUI* bubble = c->speedUpUI();
                     if (bubble && bubble->bSelected && bubble->speedUpButtonShown()) {
                       const int shown = bubble->speedUpCost();
                       bubble->TapSpeedUp();
                       // The tap reports nothing back, so the countdown is the test: if it still
                       // runs, the price was not paid.
                       if (c->isCountdown()) return Result::Fail("speedup: not paid (" + std::to_string(shown) + " diamonds)");
                       return Result::Ok("paid " + std::to_string(shown) + " diamonds");
                     }
                     // An empty answer means paid and other text is the reason for refusal;
                     // OnPaintClicked below is the reverse, where empty means failure.
                     const std::string why = c->PaySpeedUp();
                     if (!why.empty()) return Result::Fail("speedup: " + why);
                     return Result::Ok("paid " + std::to_string(cost) + " diamonds");
                   });
  console.Register("paint", "paint X Y — taps the brush of the open paint panel of the building at a cell",
                   [](const Args& a) {
                     int x = 0, y = 0;
                     if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: paint X Y");
                     MapCtrller* map = MapCtrller::I;
                     if (!map) return Result::Fail("paint: no town map");
                     ThingOnMap* e = map->ThingAt(x, y);
                     auto* c = e ? dynamic_cast<ConstructionCtrller2*>(e->ctrl) : nullptr;
                     if (!c) return Result::Fail("paint: no building at " + GridText(Grid(x, y)));
                     if (!c->isPaintPanelShown()) return Result::Fail("paint: no paint panel open at " + GridText(Grid(x, y)));
                     const std::string what = c->OnPaintClicked();
                     if (what.empty()) return Result::Fail("paint: the step did not start");
                     return Result::Ok(what);
                   });
}
