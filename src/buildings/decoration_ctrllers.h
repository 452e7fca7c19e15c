// Decorations run the building controller unchanged, with small differences: the outdoor one
// shapes its click area by state and reports nothing to the tutorial when finished; the indoor
// one is sorted at the cell it is given and stays inside the flower shop. A click on either
// also closes the top window. Their templates carry the controller.
#pragma once

#include "src/buildings/construction_ctrller2.h"

class OutdoorDecrorationCtrller : public ConstructionCtrller2 {
 public:
  void Awake() override;
  std::string OnClicked() override;
  // Path 0 of the click area becomes the sprite's outline when the object has both.
  void UpdateCollider();
  std::string_view TypeName() const override { return "OutdoorDecrorationCtrller"; }

 protected:
  bool IsResizeCollider() const override { return true; }
  void OnFinish() override;
};

class IndoorDecrorationCtrller : public ConstructionCtrller2 {
 public:
  std::string OnClicked() override;
  void ReDepth(const Grid& grid) override;
  bool ShouldBeWithinFlowerShop() const { return true; }
  std::string_view TypeName() const override { return "IndoorDecrorationCtrller"; }
};

class SpecialIndoorDecrorationCtrller : public IndoorDecrorationCtrller {
 public:
  std::string_view TypeName() const override { return "SpecialIndoorDecrorationCtrller"; }
};

// Registers the three controllers for the decoration templates (once).
void RegisterDecorationComponents();
