// A train on the town's rails beside the station: it drives in to the station when it arrives,
// waits there while its carriages are loaded or its rewards claimed, and leaves in two legs (on to
// the end of the rails facing right, then back past the station off the map facing left). Each run
// is a straight line along the cell y axis at 5 world units a second; the end of an arrival or a
// departure is reported back to the train handler. The window-animation object slides the
// station window's train picture along with the runs. A train is a map thing of its own (its
// item's template on the Building layer) with a fixed depth at its stop, a footprint along the
// rails for the head and its carriages, and a click area that opens the station window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/map/map_ctrller.h"
#include "src/core/grid.h"
#include "src/core/values.h"

class TrainOrderInfo;

class TrainCtrller : public ThingCtrller {
 public:
  static constexpr float kSpeed = 5.0f;
  // Rail cells relative to the train's stop at the station (the luxury train leaves one cell sooner).
  static constexpr int kStartDy = 12, kLeaveDy = 23;

  int OrderBoardId = 0;
  // The head's cell and the cells of the carriages behind it along the rails: carriages + 2.
  int m_XSizeForDepth = 0;
  // The stop, and the start, end and leave cells of the runs.
  Grid station, start, end, leave, startGuidence;
  // The cell the station object stands on: positions are kept relative to it.
  Grid origin;
  bool faceRight = true;
  // The click area answers only while the train stands.
  bool colliderOn = true;
  std::string headAnimation = "idle";
  // Per carriage slot (from 1): its animation ("idle_full", "move_empty", "fill", ...).
  std::vector<std::string> carriageAnimations;

  void Setup(int boardId, const Grid& stationCell, const Grid& originCell);
  // Shown or hidden by the model's state as the train is created; reports a loaded, claimed or
  // gone train of the own town so the handler moves it on.
  void TrainOrderSetActive();
  void TrainAnimationArriving(bool haveAnimation);
  void TrainAnimationLeaving();
  void TrainAnimationIdle();
  void UpdateTrainOrder();
  // The tutorial's entrance run: from a few cells up the rails (4 for the normal train, 5 for the
  // luxury one) to the station; done runs once the train stands.
  void PlayEntranceAnimation(std::function<void()> done);
  void Fill(int carbinId);
  void ClaimReward(int carbinId);
  bool running() const { return running_; }
  // The cell under the head now.
  Grid HeadGrid() const;
  // "normal train (55,45) moving FaceRight" as the map text shows it; "" while hidden.
  std::string Describe() const override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Trains keep the depth their stop gave them.
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid&) override {}
  Grid sGrid() const override { return HeadGrid(); }
  Grid eGrid() const override;
  bool IsInteractable() const override { return true; }
  // A tap on the click area opens the station window.
  std::string OnClicked() override;
  // The template of a board's train ("28140101" normal, "28140201" luxury).
  static std::string TemplateId(int boardId);
  std::string_view TypeName() const override { return "TrainCtrller"; }

 private:
  void Run(const Grid& from, const Grid& to, std::function<void()> done);
  void Assign(bool right);
  void Move();
  void Idle();
  void SetCollider(bool on);
  bool Full(int carbinId) const;
  engine::Vec3 LocalOf(const Grid& g) const;
  std::shared_ptr<TrainOrderInfo> Model() const;
  bool running_ = false;
  unsigned runId_ = 0;
};

// The invisible object whose local position the station window's train picture copies: it slides
// in from the right over 2 s when the train arrives and out to the left over 11 s when it leaves.
class TrainUIAniCtrller : public engine::Component {
 public:
  bool isNormal = true;
  int orderBoardId = 0;
  static constexpr float kArriveSeconds = 2.0f, kLeaveSeconds = 11.0f;
  static engine::Vec3 GoPosition(bool normal) { return normal ? engine::Vec3{-864, 0, 0} : engine::Vec3{-1018, 0, 0}; }
  static engine::Vec3 BackStart(bool normal) { return normal ? engine::Vec3{722, 0, 0} : engine::Vec3{823, 0, 0}; }
  void Awake() override;
  void OnDestroy() override;
  void Arriving(const std::string& eventType, const Values& param);
  void Leaving(const std::string& eventType, const Values& param);
  std::string_view TypeName() const override { return "TrainUIAniCtrller"; }

 private:
  void Slide(engine::Vec3 from, engine::Vec3 to, float seconds);
};

// The trains of the town shown, by board id (set by the station when it is placed).
namespace TrainCtrllerProxy {
TrainCtrller* GetTrain(int boardId);
engine::Object* GetTrainAni(int boardId);
void SetTrain(int boardId, TrainCtrller* train, engine::Object* ani);
void DestroyTrains();
// Starts the departure at once, leaving IsMove alone (a visitor's load refused: the train left).
void TrainStateLeavingAnimation(int boardId);
// The tutorial's entrance run of a board's train; nothing without that train.
void PlayTrainEntranceAnimation(int boardId, std::function<void()> done);
}  // namespace TrainCtrllerProxy
