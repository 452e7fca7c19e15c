#include "src/buildings/construction_ctrller2.h"

#include "src/buildings/construction_manager.h"

void ConstructionCtrller2::RefreshState() {
  state = Item.buidlingInfo ? ConstructionManager::Instance().StateOf(*Item.buidlingInfo) : ConstructionState::Finish;
}
