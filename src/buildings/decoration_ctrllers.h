// Decorations run the building controller unchanged, with small differences: the outdoor one
// shapes its click area by state and reports nothing to the tutorial when finished; the indoor
// one is sorted at the cell it is given and stays inside the flower shop. A click on either
// also closes the top window. Their templates carry the controller.
#pragma once

#include <functional>

#include "src/buildings/construction_ctrller2.h"

class OutdoorDecrorationCtrller : public ConstructionCtrller2 {
 public:
  void Awake() override;
  // The map's set-up of the thing: the click area follows the sprite, then the state.
  void RefreshState() override;
  std::string OnClicked() override;
  // Path 0 of the click area becomes the sprite's outline when the object has both. The
  // stand-in's sprites carry no mesh: the outline is the sprite's trimmed rectangle (its drawn
  // part), corners in quad order from the lower left, mirrored with the sprite's flips.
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

// While the tutorial runs, it moves, turns and goes to stock only once the flower-selling steps
// are done.
class SpecialIndoorDecrorationCtrller : public IndoorDecrorationCtrller {
 public:
  bool CanMove() const override { return Gate(IndoorDecrorationCtrller::CanMove()); }
  bool CanRotate() const override { return Gate(IndoorDecrorationCtrller::CanRotate()); }
  bool CanRecycle() const override { return Gate(IndoorDecrorationCtrller::CanRecycle()); }
  std::string_view TypeName() const override { return "SpecialIndoorDecrorationCtrller"; }

  // The tutorial's answers (its room installs them); unset reads as the tutorial disabled.
  struct Tutorial {
    std::function<bool()> enabled, flowerSellFinished;
  };
  static Tutorial& tutorial();

 private:
  static bool Gate(bool buildingRule);
};

// Registers the three controllers for the decoration templates (once).
void RegisterDecorationComponents();
