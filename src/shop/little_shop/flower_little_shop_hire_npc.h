// The hired partner on the town map (NPC 99010021): he stands at his working cell (55, 78) and
// shows by his animation, talk and head bubble what the partner does (waiting to be hired,
// hello while hired, resting in his cooldown, waiting with goods); he walks out of town and back
// with a box when sent for goods, and a tap opens the partner tab. One partner per login: the
// shoppers' director starts him from its frame step and clears him with its shoppers.
//
// His walks follow three routes of cells (FlowerLittleShopHireNPCPathCtrller): out of town, back
// in, and once, for the tutorial, in from a point the tutorial names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "src/core/grid.h"
#include "src/core/values.h"
#include "src/map/thing_depth.h"
#include "src/shop/little_shop/flower_little_shop_tip_ui.h"
#include "src/shop/little_shop/little_shop_model.h"
#include "src/shop/shoppers/npc_ctrller2.h"

class FlowerLittleShopHireNPC;

class FlowerLittleShopHireNPCPathCtrller : public engine::Component {
 public:
  enum class StartWalkState : int { ForceEnter = 0, Enter = 1, Exit = 2 };
  struct Path {
    std::vector<Grid> listPoint;
  };
  using Arrived = std::function<void(std::optional<Grid>)>;

  void SetNPC(FlowerLittleShopHireNPC* hireNPC) { m_HireNPC = hireNPC; }
  void SetPath(std::optional<Path> forceEnter, Path enter, Path exit);
  std::optional<Grid> workingPoint() const;
  void SetToWorkPosition();
  void ForceEnter(Arrived callback, float speed) { StartWalk(m_ForceEnterPath, StartWalkState::ForceEnter, std::move(callback), speed); }
  void Enter(Arrived callback, float speed) { StartWalk(m_EnterPath, StartWalkState::Enter, std::move(callback), speed); }
  void Exit(Arrived callback, float speed) { StartWalk(m_ExitPath, StartWalkState::Exit, std::move(callback), speed); }
  bool walking() const { return static_cast<bool>(m_WalkEnumerator); }
  const Path& enterPath() const { return m_EnterPath; }
  const Path& exitPath() const { return m_ExitPath; }
  const std::optional<Path>& forceEnterPath() const { return m_ForceEnterPath; }
  std::string_view TypeName() const override { return "FlowerLittleShopHireNPCPathCtrller"; }

 private:
  void StartWalk(const std::optional<Path>& path, StartWalkState state, Arrived callback, float speed);
  engine::Routine Walk(float speed, StartWalkState state, std::vector<Grid> points, bool hasPath, Arrived callback);
  void SetNPCPosition(engine::Vec2 world);
  engine::Ref<FlowerLittleShopHireNPC> m_HireNPC;
  std::optional<Path> m_ForceEnterPath;
  Path m_EnterPath, m_ExitPath;
  engine::RoutineHandle m_WalkEnumerator;
};

class FlowerLittleShopHireNPC : public NPCBase, public ISortableThing {
 public:
  static constexpr int NPCID = 99010021;
  static inline const Grid NPCStartPos{55, 78};
  static constexpr const char* DelayTalkLocalKey = "FlowerLittleShopHireNPC:DelayLocalKey";
  enum class State : int { None = 0, Idle = 1, ForceRunIntoTown = 2, HireMe = 3, Ready = 4, Rest = 5, Hello = 6, RunIn = 7, RunOut = 8 };
  struct AnimPlayCount {
    std::string animName;
    int totalCount = 1;
    int currCount = 0;
  };
  struct StateData {
    State state = State::None;
    int currIdx = 0;
    std::vector<AnimPlayCount> listPlayCount;
  };

  // Whether the tutorial holds the partner back: it is on and its group 32 is neither done nor
  // skipped for the player's level (the tutorial then brings him in itself).
  static bool tutorialHolds();

  std::vector<StateData> m_ListState;
  float m_WalkSpeed = 2;
  float m_NPCDelayTalkDuration = 4, m_NPCDelayTalkDelta = 10;
  int m_NPCDelayTalkCountPerRound = 3, m_NPCDelayTalkMaxRoundCount = 3;

  // The states' animations when the template lists none.
  static std::vector<StateData> DefaultStates();
  static void CheckStartNPC();
  static void ForceNPCEnterTown(std::vector<Grid> startPath, std::function<void()> forceEnterEndCallback);
  static void ClearNPC();
  static FlowerLittleShopHireNPC* Npc();
  static bool started();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void _OnClicked();
  void StartNPC(std::optional<std::vector<Grid>> forceIntoStartPath);
  void StopNPC();
  State currentState() const { return m_CurrStateCache; }
  // The state the model asks for now.
  State DerivedState() const;
  float walkSpeed() const { return m_WalkSpeed; }
  void StartWalk(float speed, FlowerLittleShopHireNPCPathCtrller::StartWalkState startState);
  void StopWalk();
  void OnChangePathPoint(std::optional<Grid> pathPoint);
  void OnChangeCrosspoint(std::optional<Grid> oldPoint, std::optional<Grid> newPoint);
  const Grid& depthCell() const { return m_DepthStartGrid; }
  // Whether a tap lands on him: on his shown bubble (a screen point) or on his figure as it is
  // drawn (a map point, world x and y).
  bool DrawnAt(engine::Vec2 screen, engine::Vec2 world) const;
  // The map rectangle (world x, y) his shown figure is drawn in; false when nothing of him is drawn.
  bool FigureBounds(engine::Vec2& min, engine::Vec2& max) const;
  FlowerLittleShopTipUI* tipUI() const { return m_TipUI.get(); }
  const std::vector<std::string>& delayTalk() const { return m_ListNPCDelayTalk; }
  // The view a walk segment uses: the front or back player, mirrored or not.
  struct SegmentView {
    bool front = true, mirrored = false;
  };
  static SegmentView ViewFor(std::optional<Grid> oldPoint, std::optional<Grid> newPoint);
  // The routes. The forced one joins the tutorial's start path onto the enter route.
  static std::vector<Grid> EnterPath();
  static std::vector<Grid> ExitPath();
  static std::optional<std::vector<Grid>> ForceEnterPath(const std::vector<Grid>* start, const std::vector<Grid>* enter,
                                                         const std::vector<Grid>* exit);
  static std::optional<std::vector<Grid>> NearestPath(const Grid& p, const std::vector<Grid>& route);
  // The last animation started on the front player and the view shown, for the console.
  const std::string& lastAnimation() const { return lastAnim_; }
  std::string Describe() const override;

  int priority() const override { return 30000; }
  Grid sGrid() const override { return m_DepthStartGrid; }
  Grid eGrid() const override { return m_DepthStartGrid; }
  float z() const override { return object().transform().localPosition().z; }
  void SetZ(float z) override;
  float worldX() const override { return object().transform().localPosition().x; }
  float worldY() const override { return object().transform().localPosition().y; }
  std::string_view TypeName() const override { return "FlowerLittleShopHireNPC"; }

 private:
  void UpdateShopInfo(bool resetPartnerData);
  void CheckState();
  void ChangeToState(State state);
  void EnterState(State state);
  void ExitState(State state);
  void UpdateAnimation();
  void ShowTipUIForReadyState();
  void CheckTalking();
  void OnConsumeLastFlowerEvent(const std::string&, const Values&);
  void OnRefreshPartnerState(const std::string&, const Values&);
  void OnLanguageChanged(const std::string&, const Values&);
  engine::skeleton::SkeletonAnimationPlayer* Player(const char* child);
  void PlayOn(engine::skeleton::SkeletonAnimationPlayer* p, const std::string& anim, int count, bool mirrored,
              engine::skeleton::SkeletonCallBack done);

  engine::Ref<FlowerLittleShopTipUI> m_TipUI;
  engine::Ref<FlowerLittleShopHireNPCPathCtrller> m_PathCtrller;
  State m_CurrStateCache = State::None, m_LastPartnerAnimState = State::None;
  FlowerLittleShopPartnerData* m_PartnerData = nullptr;
  Grid m_DepthStartGrid{0, 0};
  bool m_IsRunning = false, m_IsForceEnter = false, m_IsUpdatingShopInfo = false, m_IsLastShowDelayTalk = false;
  bool inDepth_ = false, moving_ = false;
  std::function<void()> m_ForceEnterEndCallback;
  std::vector<std::string> m_ListNPCDelayTalk;
  float delayShownUntil_ = -1;
  std::string lastAnim_;
  std::uint64_t loads_ = 0;
};
