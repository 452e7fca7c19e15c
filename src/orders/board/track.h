// The delivery truck beside the order board. A delivery loads the goods, drives to the corner in
// 1 s and off the map in 19 s, stays away 3 s and drives back the same way, then waits shining
// with the reward until it is collected. The handler's 45-second countdown decides when the
// reward may be collected; when it ends first the truck snaps home. Beginners (level at most the
// game table's orderNoviceLv) see a speech bubble for 3 s every orderRemindInterval seconds.
// The truck is a map thing of its own (template "99010003" on the Building layer): it joins the
// depth order as a static thing while it stands and as a moving thing while it drives, and its
// click areas (children "Car*" with a ClickableItem) report a tap. TrackProxy holds the truck of
// the town shown.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "src/map/map_ctrller.h"
#include "engine/core/ref.h"
#include "src/core/grid.h"
#include "src/core/values.h"

class TrackCtrller : public ThingCtrller {
 public:
  static constexpr float MoveDurationOne = 1.0f, MoveDurationTwo = 19.0f, TrackMoveSpeed = 3.0f;
  static constexpr int kAwaySeconds = 3;
  // How long the one-time loading and collecting animations play.
  static constexpr float kLoadSeconds = 1.0f, kCollectSeconds = 1.0f, kIdleSeconds = 2.0f;
  static inline const std::string disappearTimer = "TrackCtrller::disapperaTimer";
  static inline const std::string talkTimer = "TrackOrderTalkTip";

  bool bGoing = false, bArriving = false;
  // The skeleton animation the truck plays now, and the view showing it ("anmi_back"/"anmi_go").
  std::string animation = "idle_huxi", view = "anmi_back";
  // The footprint: south-north (2, 3) on the long leg out, west-east (3, 2) otherwise.
  bool bSNDirection = false;
  Grid m_WEGridSize{3, 2}, m_SNGridSize{2, 3};
  // The home cell beside the board, the corner and the far end off the map.
  Grid Road1Grid1, Road1Grid2, Road2Grid2, RoadGuidence;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  bool UseNewDepth() const override { return true; }
  bool IsMovingDepthThing() const override { return moving_; }
  // The cells the truck covers: the cell under it and its footprint for the way it faces.
  Grid sGrid() const override;
  Grid eGrid() const override;
  // A tap on a click area: the board's handler collects the reward or opens the board.
  std::string OnClicked() override;
  void DeliverOrder();
  void DeliverTimerEnd();
  void PlayHarvestAnim();
  // The beginner's bubble: restarts its countdown while the player's level is at most the game
  // table's orderNoviceLv (read again at every restart); false for other players.
  bool CanTrackTipTalk();
  // The tutorial's entrance drive: from twelve cells south of the corner up to it and on home,
  // at 3 world units a second; done runs once the truck stands. Returns the view it drives in.
  engine::Object* PlayEntranceAnimation(std::function<void()> done);
  bool moving() const { return moving_; }
  // The cell under the truck now.
  Grid CurrentGrid() const;
  // "truck (57,34) idle anmi_back idle_huxi" as the map text shows it.
  std::string Describe() const override;
  std::string_view TypeName() const override { return "TrackCtrller"; }

 private:
  void OnEvent(const std::string& eventType, const Values& param);
  void Play(const std::string& viewName, const std::string& anim, bool mirror = false);
  void SetChildrenShown(bool on);
  // A leg of fixed seconds, or at TrackMoveSpeed when seconds is 0.
  void Drive(const Grid& from, const Grid& to, float seconds, std::function<void()> done);
  void DriveGo();
  void DriveBack();
  void Arrive();
  void Idle();
  void RestartTalk();
  void SyncHome();
  void ShowBubble(bool on);
  engine::Vec3 LocalOf(const Grid& g) const;
  // Joins the map's depth order again as a moving or a standing thing.
  void Depth(bool moving);
  void Stopped();
  bool moving_ = false;
  Grid trackedGrid_{0, 0};
  unsigned driveId_ = 0;
  // A one-time animation's end (play time), and what follows it.
  float animEnd_ = -1;
  std::function<void()> afterAnim_;
  float bubbleHide_ = -1;
  Grid origin_;
};

class TrackProxy {
 public:
  static TrackProxy& Instance();
  static inline const std::string kTemplateId = "99010003";
  // Loads the truck's template onto the map's Building layer (once; a later call only shows or
  // hides it).
  void GenerateTruck(bool active);
  // The map is cleared: the rewards on the truck are forgotten and the truck goes.
  void DestroyTrack();
  engine::Ref<TrackCtrller> truck;
  Grid TrackInitGrid{0, 0};
  bool IsActive() const;
};
