// The map component of the two depots: always finished (a depot levels up from its window, at
// once), a tap opens its storage window, its own level-up plays the upgrade effect and moves the
// thing on to the new level's id, and a request to show a depot's upgrade of its kind moves the
// camera to it.
#pragma once

#include "src/buildings/construction_ctrller2.h"
#include "src/core/messenger.h"

class DepotCtrller : public ConstructionCtrller2 {
 public:
  engine::Vec3 m_UpgradeEffectPos{0, 0, 0};
  engine::Vec3 m_UpgradeEffectScale{1, 1, 1};

  void RefreshState() override;
  void Tick() override { ThingCtrller::Tick(); }
  long long SecondsLeft() const override { return 0; }
  std::string OnClicked() override;
  // After the building's own depth sort, the cell below the middle of its footprint decides.
  void ReDepth(const Grid& grid) override;
  void OnDisable() override { Listen(false); }
  void OnDestroy() override;
  std::string_view TypeName() const override { return "DepotCtrller"; }

  // Moves the camera so the depot is in view.
  void Focus();
  // The level-up effect: a child "depotaupgrade" for a moment, the sparkle FX_shengjicangkuA01
  // above the roof for 2 s, the success sound.
  void PlayUpgradeEffect();
  bool listening() const { return listening_; }

 private:
  void OnDepotEvent(const std::string& eventType, const Values& args);
  void Listen(bool on);
  bool listening_ = false;
  CallbackDelegate listener_;
};

// Registers the component for the depot templates.
void RegisterDepotCtrller();
