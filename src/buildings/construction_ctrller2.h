// The map component of a building or decoration with a building record. It derives the
// building's state from its record, its chain rows and the server clock (locked, constructing,
// upgrading, waiting for paint, repair or the ribbon, finished), counts timed steps down, and
// carries out the building's own progress: the next chain step, ribbon cutting and the diamond
// speed-up, each with its server request and an immediate change of the local mirror.
// Each state has a view: a sprite or a skeleton animation scaled to the footprint, and a click
// shape; the view is kept as state (ViewNote) so the console and tests read it.
#pragma once

#include "src/buildings/construction_manager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/pool.h"
#include "src/buildings/building_chain.h"
#include "src/core/messenger.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"

class ThingUpdater;
class ConstructionSpeedUpUI;

enum class ConstructionStateResourceType : int { None = 0, SprkSprite = 1, SkeletonAnim = 2 };

// The picture of one construction state.
// The small members sit together: a town keeps a few of these a building.
struct ConstructionStateResource {
  std::string resource;    // sprite name or skeleton data key
  std::string bundleName;  // skeleton bundle key; empty for sprites
  std::function<void(const ConstructionStateResource&)> finishHandle;
  engine::Vec2 sourceSize{4, 4};  // cells the picture was drawn for
  int state = 0;
  ConstructionStateResourceType resourceType = ConstructionStateResourceType::None;
  void CopyFrom(const ConstructionStateResource* other) {
    if (other) *this = *other;
  }
};

// The click shape of one state: polygon paths by index, with an offset.
struct ConstructionColliderPath {
  struct PathPoints {
    int index = 0;
    std::vector<engine::Vec2> points;
  };
  int state = -1;
  engine::Vec2 offset{0, 0};
  std::vector<PathPoints> listPoints;
  bool needScale = false;
  ConstructionColliderPath Clone() const;
};

// What a building shows now: the entry it switched to, the scale it set and the shape it took.
struct ConstructionView {
  int state = -1;
  std::string resource;
  ConstructionStateResourceType type = ConstructionStateResourceType::None;
  float scale = 1;            // the entry's factor (rest scale × this on the sprite)
  std::string animation;      // the skeleton animation playing ("" for sprites)
  bool loop = false;
  bool grey = false;
  std::string collider;       // "path S" with its offset, "footprint WxH", or "" (unchanged)
  std::string lockLabel;      // the special lock label's text while it shows ("" when hidden)
};


class ConstructionCtrller2 : public ThingCtrller {
 public:
  // Recomputes the caches from the item and enters the derived state (set item, then Put).
  void RefreshState() override;
  // After the construction manager gave this controller the next level's item: the views are
  // filled for it and its derived state entered.
  void ChangePut(int oldItemDefId);
  void Tick() override;
  // A countdown needs its tick only at its end second (or once its record changes): the
  // updater leaves it alone until then. Without a countdown, never.
  std::int64_t TickDue() const override;
  long long SecondsLeft() const override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ConstructionCtrller2"; }
  std::string ToString() const;
  // The view, bubble and paint panel as one line for `cell`.
  std::string ViewNote() const override;

  // The lock check with a feature category (-1 = none).
  static ConstructionLockInfo LockInfo(const PutItem& item, int featureCategory = -1);
  ConstructionState CurrentState() const;
  ConstructionState lastEntered() const { return current_; }
  bool isCountdown() const { return isCountdown_; }
  bool isRibbonCutting() const { return isRibbonCutting_; }
  const ConstructionLockInfo& lockInfo() const { return lockInfo_; }
  const BuildingChain::Row* upgradInfo() const { return upgradeInfo_.get(); }
  // The ready rule: finished with nothing pending and no next level.
  bool IsCanGoGoGo() const;
  // A building moves while a step runs or once it is ready; it turns and goes to the stock only
  // when ready. Depots level up from their window and keep the plain answers for move and turn.
  bool CanMove() const override;
  bool CanRotate() const override;
  bool CanRecycle() const override;
  bool BaseCanMove() const { return ThingCtrller::CanMove(); }
  bool BaseCanRotate() const { return ThingCtrller::CanRotate(); }
  bool BaseCanRecycle() const { return ThingCtrller::CanRecycle(); }

  // A tap: lock explanation, the speed-up bubble while counting down, the paint panel, the
  // repair window or the ribbon. Returns what happened ("" when nothing).
  std::string OnClicked() override;
  // The paint brush of the open paint panel: the upgrade step, then the panel hides.
  std::string OnPaintClicked();
  bool isPaintPanelShown() const { return paintPanel_; }
  // The paint panel's object over the building ("OPUI" with "background" and "brush"), made
  // when first shown; null before.
  engine::Object* paintPanelObject() const { return opui_.get(); }
  // The repair confirmed in the material window: the upgrade step.
  void DoRepair() { SendUpgrade(); }
  // The next chain step: the record's end second, ribbon and level advance at once; in the own
  // town "building.upgrade" goes out and the costs are taken; a visited town changes only its
  // mirror. False (nothing changes) without a record or past the chain's end.
  bool SendUpgrade();
  // "building.cutRibbon"; the building opens on the server's success. One request at a time.
  void SendRibbonCutting();
  // The diamonds the seconds left cost now, by the current chain row's cool-down id.
  int SpeedUpCost() const;
  int coolDownId() const { return upgradeInfo_ ? upgradeInfo_->coolDownId : 0; }
  // Pays the speed-up: "" when sent, else why not (nothing changes then).
  std::string PaySpeedUp();
  // The bubble's pay button: too few diamonds open the store instead.
  void OnBtnSpeedUpClicked(int leftTime, int speedUpItemDefId, int cost);
  // A click while counting down: opens the full bubble or collapses it.
  void SwitchSpeedUpUI();
  ConstructionSpeedUpUI* speedUpUI() const;
  void OnChangeSettingBuildTimes();

  // Lock explanations: a toast for level and feature locks, a dialog for locked land.
  static std::string ShowLockInfo(const ConstructionLockInfo& info);

  // Views.
  void AddStateResourceData(int state, const std::string& resource, engine::Vec2 sourceSize,
                            std::function<void(const ConstructionStateResource&)> finishHandle = {});
  void AddStateResourceData(ConstructionStateResource entry);
  const ConstructionStateResource* GetStateResourceData(int state) const;
  void RemoveStateResourceData(int state);
  ConstructionStateResourceType GetStateResourceType(int state) const;
  // min(footprint / source size) on both axes; (0.1, 0.1) without entry.
  engine::Vec2 GetStateResourceScale(const ConstructionStateResource* entry) const;
  void ChangeStateResource(int state);
  const ConstructionView& view() const { return view_; }
  // Every entry: the building's own in the order added, then the shared defaults it takes.
  std::vector<ConstructionStateResource> stateResources() const;
  // The shared default click shapes of the timed, repair and ribbon states.
  static const std::vector<ConstructionColliderPath>& ConstNormalColliderPath();
  // Template fields: set up the collider paths at creation; the template's own paths.
  bool m_NeedInitColliderPath = false;
  bool m_UseSpeicailLock = false;
  std::vector<ConstructionColliderPath> m_ListColliderPath;
  // Every click shape in the order they are looked up: the template's own paths, the shared
  // defaults the set-up took (in their shared order), then the paths added after the set-up.
  std::vector<ConstructionColliderPath> colliderPaths() const;
  // The click shape of a state (the first in colliderPaths() order); null when none.
  const ConstructionColliderPath* ColliderPathOf(int state) const;
  // The developer log of states without a resource entry.
  const std::string& lastDiagnostic() const { return diagnostic_; }

  // The updater countdowns register with; made on the map's object when missing.
  static ThingUpdater* Updater();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // A level reached: a level or chain-level lock that lifts enters the derived state.
  void OnUserLevelUp();
  // The building's own cell first, then its front-centre cell decides its depth.
  void ReDepth(const Grid& grid) override;
  Grid FrontCentre() const;
  Grid lastDepthCell() const { return depthCell_; }

 protected:
  // Hooks for subclasses (decorations and special buildings).
  virtual int featureCategory() const { return -1; }
  virtual void OnInitStateResourceData();
  virtual bool IsResizeCollider() const { return false; }
  virtual void OnFinish();
  virtual void OnInitColliderPath() {}
  void BuildingClick(std::string& what);
  Grid depthCell_{-1, -1};  // the cell the last depth sort used

 private:
  // The map's updater when it has one (never made here: for leaving it).
  static ThingUpdater* ExistingUpdater();
  // The building record the countdown reads; none without one.
  const Vo::Building* Record() const;
  void ChangeState(ConstructionState s, bool dontChangeSameState);
  void EnterState(ConstructionState s);
  void EndState(ConstructionState s);
  void RibbonCuttingEnd();
  void TryAddUpgradeRewards();
  bool Visiting() const;
  void InitColliderPath();
  void InitSpeedUpUI();
  void HideSpeedUpUI();
  void CloseSpeedUI();
  void ShowSpeedUpUI(const std::string& msgId);
  void PlayAnimation(int state, const std::string& anim, bool loop);
  // After the lock view: the special lock label names the level that lifts the lock.
  void OnLockStateFinishHandle();
  void ApplySprite(const ConstructionStateResource& e);
  void ApplySkeleton(const ConstructionStateResource& e);
  void ShapeCollider(int state, const ConstructionStateResource& e);
  std::string ShowRepairUI();
  // Shows or hides the paint panel's object; shown, it never reads mirrored with the building.
  void ShowOPUI(bool show);
  // The brush and its background draw in front of the building.
  void PlaceBrush();

  // Held with their table: a reload of the tables at login leaves a standing building's rows
  // readable until it takes its item again.
  std::shared_ptr<const BuildingChain::Row> upgradeInfo_, prevUpgradeInfo_;
  ConstructionLockInfo lockInfo_;
  ConstructionState current_ = ConstructionState::None;
  bool needPaint_ = false, needRepair_ = false, isCountdown_ = false, isRibbonCutting_ = false;
  bool paintPanel_ = false, colliderPathsReady_ = false;
  // The shared default click shapes this building takes, by their place in ConstNormalColliderPath()
  // (read from there, never copied), and how many of m_ListColliderPath's paths come before them.
  std::uint8_t defaultPaths_ = 0;
  std::uint8_t ownPathsBefore_ = 0;
  // From the engine's pool, as the component is: freeing a building reaches no allocator for them.
  std::vector<ConstructionStateResource, engine::pool::Allocator<ConstructionStateResource>> resources_;
  // The shared default entries this building takes (by their place in the shared list), read
  // from there; a state has either its own entry or a shared one.
  std::uint8_t sharedEntries_ = 0;
  void DropSharedEntry(int state);
  bool filling_ = false;
  std::uint16_t baseWritten_ = 0;  // states whose entry the last default fill wrote, one bit each
  ConstructionView view_;
  std::string diagnostic_;
  engine::Vec3 restScale_{1, 1, 1};
  bool restScaleKnown_ = false;
  engine::Ref<ConstructionSpeedUpUI> speedUp_;
  engine::Ref<engine::Object> opui_;
  Delegate<const UserLevelChangedData&> levelListener_;
};
