/*
 * Turns the mine's three events into a window or a server request; a StartMine with missing or
 * mistyped values is ignored.
 */
#include "src/production/mine_handler.h"

#include <string>

#include "src/core/feature_events.h"
#include "src/production/mine.h"
#include "src/ui/window/ui_module.h"

MineHandler::MineHandler() { RegistEvent<MineEvent>(); }

void MineHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == MineEvent::OpenMinePanel) {
    UIModule::Instance().GetWindow("MinePanel").SetPanelMode(PanelMode::PopUp, false, true).Open(param);
  } else if (eventType == MineEvent::StartMine) {
    if (param.size() < 3) return;
    const auto* grid = std::any_cast<std::string>(&param[0]);
    const auto* layer = std::any_cast<int>(&param[1]);
    const auto* tool = std::any_cast<int>(&param[2]);
    if (!grid || !layer || !tool) return;
    MineProxy& p = MineProxy::Instance();
    // Set before the request leaves, so a tap meanwhile does not open the window again; the tool
    // is remembered for the experience paid at collection.
    p.isWorking = true;
    p.CurConsumeItemId = *tool;
    SendMineBurst(*grid, *layer, *tool);
  } else if (eventType == MineEvent::ReceiveMine) {
    SendMineReceive();
  }
}
