// The map component of a building or decoration with a building record. Until construction
// and upgrades arrive it shows two states: Lock while any land under it is locked, else Finish.
#pragma once

#include "src/map/map_ctrller.h"

class ConstructionCtrller2 : public ThingCtrller {
 public:
  void RefreshState() override;
  std::string_view TypeName() const override { return "ConstructionCtrller2"; }
};
