// The delivery truck beside the order board: it loads and leaves with a delivery, comes back
// with the reward while the handler's 45-second countdown runs, waits shining until the reward is
// collected, and shows a beginner's speech bubble. TrackProxy holds the truck of the town shown.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/grid.h"
#include "src/core/values.h"

class TrackCtrller : public engine::Component {
 public:
  bool bGoing = false, bArriving = false;
  // The skeleton animation the truck plays now, and the view showing it ("anmi_back"/"anmi_go").
  std::string animation = "idle_huxi", view = "anmi_back";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void DeliverOrder();
  void DeliverTimerEnd();
  void PlayHarvestAnim();
  // The beginner's bubble: shown in the own town while the player's level is below the game
  // table's orderNoviceLv, read again at every call.
  bool CanTrackTipTalk();
  std::string_view TypeName() const override { return "TrackCtrller"; }

 private:
  void OnEvent(const std::string& eventType, const Values& param);
  void Play(const std::string& viewName, const std::string& anim);
};

class TrackProxy {
 public:
  static TrackProxy& Instance();
  engine::Ref<TrackCtrller> truck;
  Grid TrackInitGrid{0, 0};
  bool IsActive() const;
};
