// A walking shopper: its run data and idle chatter (NPCBase), its three visit states (walk in
// from the town entrance, shop, walk out) in a small state machine, its walks cell by cell on
// scaled frame time and its visit and idle times on real time since start-up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "src/map/thing_depth.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/shop/shoppers/npc_path_finder.h"
#include "src/ui/fx/skeleton_resources.h"

enum class NPCStateType : int { Enter = 0, Shopping = 1, Leave = 2 };
enum class NPCAnimStateType : int { Idle = 0, Walk = 1, Purchase = 2, WalkWithFlower = 3, WalkWithItem = 4 };
enum class NPCTurnType : int { All = 0, TurnBack = 1, NoTurn = 2 };

// One row of a shopper's animation table.
struct NPCStateAnimMap {
  NPCAnimStateType stateType = NPCAnimStateType::Idle;
  std::string anim, skin;
  NPCTurnType turnType = NPCTurnType::All;
  bool isPauseWalking = false;
};

class NPCBase : public engine::Component {
 public:
  static constexpr float TalkingDurationTime = 2.0f;
  // The pause between two talks in seconds (min, max); each pause is drawn anew.
  std::pair<float, float> m_TalkingDeltaTime{10.0f, 20.0f};
  std::shared_ptr<NPCConfigData> m_ConfigData;
  float m_NextTalkingTime = 0;
  int m_LastTalkingIdx = -1;
  bool isTalking() const { return m_IsTalking; }
  // The head anchor (child "top", else the NPC itself) in the world and on the screen through
  // the map camera; (0, 0) on the screen without a map camera.
  engine::Vec3 topPos() const;
  engine::Vec2 topScreenPos() const;
  // The next text (never the same twice in a row), in the current language.
  std::string TalkingTxt();
  // A pause uniform between m_TalkingDeltaTime's min and max, both included, from the
  // director's seeded generator.
  float _talkingDeltaTime();
  void _CheckTalking();
  bool _StartTalking(const std::string& text, float seconds);
  void _StopTalking();

 protected:
  bool m_IsTalking = false;
  bool m_IsBubbleShowing = false;
  engine::RoutineHandle m_TalkingEnumerator;
  mutable engine::Ref<engine::Object> m_GOTopPos;
  engine::Routine Talking(std::string text, float seconds);
};

class NPCCtrller2;

class NPCState {
 public:
  NPCState(NPCStateType t, NPCCtrller2* npc) : m_State(t), m_NPCCtrller(npc) {}
  virtual ~NPCState() = default;
  NPCStateType type() const { return m_State; }
  virtual void OnEnter(std::optional<Grid> startGrid) = 0;
  virtual void OnLeave();

 protected:
  NPCStateType m_State;
  NPCCtrller2* m_NPCCtrller;
  engine::RoutineHandle routine_;
};

// The shopper's states by id, each linked to the next.
class NPCStateCtrller {
 public:
  void Register(std::unique_ptr<NPCState> s);
  void Link(NPCStateType from, NPCStateType to);
  void Start(NPCStateType s, std::optional<Grid> startGrid);
  void NextState();
  void Stop();
  NPCState* current() const { return current_; }

 private:
  std::vector<std::unique_ptr<NPCState>> states_;
  std::vector<std::pair<NPCStateType, NPCStateType>> links_;
  NPCState* current_ = nullptr;
};

class NPCCtrller2 : public NPCBase, public ISortableThing {
 public:
  float m_WalkSpeed = 2.0f;  // cells per second of scaled time
  float m_FastWalkScale = 3.0f;
  int m_StartState = 0;
  std::vector<NPCStateAnimMap> m_ListStateAnimMap;
  bool canClick = true;
  std::function<void(int, NPCCtrller2*)> leaveTownCallback;
  NPCBuyInfoPtr buyInfo, ownGoods;
  NPCAnimStateType animStateType = NPCAnimStateType::Idle;
  // The hands' re-skinning while a flower is carried: the flower, the wrapping's front and its
  // back, for the front view and for the back view. Entries a template does not mark
  // useInspectorValue get the built-in slots, offsets and rotations when the players are found.
  SkeletonAnimSlotRegionChangerData m_SlotChangerData, m_SlotFrontPackageChangerData, m_SlotBackPackageChangerData;
  SkeletonAnimSlotRegionChangerData m_SlotChangerDataBack, m_SlotFrontPackageChangerDataBack,
      m_SlotBackPackageChangerDataBack;
  // The pictures' names: {0} is the flower's, or the wrapping's, resource id.
  std::string m_SlotResFormat = "{0}fs.png", m_SlotFrontPackageResFormat = "{0}f.png",
              m_SlotBackPackageResFormat = "{0}b.png";
  bool isInTown() const { return m_IsInTown; }
  bool isInShop() const { return m_IsInTown && m_IsInShop; }
  bool isLeavingShop() const;
  int defId() const { return m_ConfigData ? m_ConfigData->defId : -1; }
  const Grid& currentGrid() const { return m_CurrGrid; }
  float leaveTownTime() const { return m_LeaveTownTime; }
  const std::vector<engine::Vec2>& listShopPath() const { return m_ListShopPath; }
  engine::Vec2 outdoorOpenPos() const { return m_OutdoorOpenPos; }
  Grid innerDoorOpenPos() const { return m_InnerdoorOpenPos; }
  engine::Vec2 position() const { return pos_; }
  NPCStateCtrller& stateCtrller() { return m_StateCtrller; }
  // Door events this shopper sent ("open", "close"), for tests.
  std::vector<std::string> doorEvents;

  void StartState(std::shared_ptr<NPCConfigData> data);
  void StopState();
  void LeaveTown();
  void SetInShop(bool v) { m_IsInShop = v; }
  void SetCurrentGrid(const Grid& g) { m_CurrGrid = g; }
  void PlaceAt(engine::Vec2 cell);
  void CheckFastWalk();
  // Plays the walk row for what the shopper carries, looping, on the shown player.
  void UpdateWalkState();
  // The walk row for what the shopper carries, its animation and skin (none and empty names
  // when no row fits). Carrying a flower re-skins the shown view's hands with it and its
  // wrapping; the skin is then "new skin", or the row's own when no picture could be shown.
  struct WalkAnim {
    const NPCStateAnimMap* row = nullptr;
    std::string anim, skin;
  };
  WalkAnim GetWalkStateAnim();
  // The re-skin entries for carried goods, in the order they are applied: the wrapping's front,
  // the flower, the wrapping's back (the plain wrapping when the goods have none).
  std::vector<SkeletonAnimSlotRegionChangerData> CarriedGoodsEntries(const NPCBuyInfo& goods) const;
  // The re-skinner of the view shown, when it has a player.
  SkeletonAnimSlotRegionChanger* slotChanger() const;
  // The pictures the shown view's hands show now, in drawing order of the entries.
  std::vector<std::string> HeldPictures() const;
  // A row of the animation table for the state (and name, unless empty) that suits the view
  // shown: rows for all views, for the back view while turned back, for the front otherwise.
  const NPCStateAnimMap* GetAnimByStateType(NPCAnimStateType t, const std::string& name) const;
  // Idles: with a player, one idle row played to its end (for a tap pause one marked as a pause
  // animation; a pause without such a row ends at once); without, a random time of the run
  // data's idle range (real time). Every wait takes a frame at least.
  engine::Routine IdleCoroutine(bool pause);
  // Faces a movement: the back view when moving up, mirrored for left-up and right-down.
  void RotateByDir(engine::Vec2 dir);
  bool isTurnBack() const { return m_IsTurnBack; }
  bool isFlipX() const { return m_IsFlipX; }
  // The player of the view shown (front or back), when the template has one.
  engine::skeleton::SkeletonAnimationPlayer* animPlayer() const;
  // A tap while the shopper walks empty-handed pauses it for one pause animation.
  void OnTap();
  void _StartPauseWalking();
  void _StopPauseWalking();
  bool isWalkingPause() const { return m_IsWalkingPause; }
  // Walks the points in turn on scaled frame time. change(old, new) runs at each cell change;
  // with breakOnPurchase, a sale handed out while in the shop breaks the walk at the next cell.
  engine::Routine Walk(std::vector<engine::Vec2> points, std::function<void(const Grid&, const Grid&)> change,
                       bool breakOnPurchase, bool* completed);
  void SendDoor(bool open);
  // This shopper's id at the door.
  int passerId() const { return passerId_; }

  // No Update: the visit states' routines do all per-frame work, so the frame's update pass
  // leaves shoppers out.
  void OnDisable() override;
  int priority() const override;
  Grid sGrid() const override { return m_CurrGrid; }
  Grid eGrid() const override { return m_CurrGrid; }
  float z() const override;
  void SetZ(float z) override;
  float worldX() const override;
  float worldY() const override;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "NPCCtrller2"; }

 private:
  void BuildListShopPath();
  void InitPlayers();
  void InitSlotChangerData();
  bool IsShopGridBlock(const Grid& cell) const;
  // True when the cell under the shopper is blocked; the shopper is then put back on its last
  // free cell, else the first free cell within three of it.
  bool CheckCurrentGridBlock();
  Grid m_LastGrid{-1, -1};
  engine::Routine PauseWalking();
  engine::Ref<engine::skeleton::SkeletonAnimationPlayer> m_AnimPlayer, m_BackAnimPlayer;
  engine::Ref<SkeletonAnimSlotRegionChanger> m_SlotChanger, m_BackSlotChanger;
  bool playersFound_ = false, m_IsTurnBack = false, m_IsFlipX = false, faced_ = false;
  bool m_IsWalkingPause = false;
  engine::RoutineHandle m_WalkingPauseEnumerator;
  bool m_IsInTown = false, m_IsInShop = false;
  float m_LeaveTownTime = 0, m_CurrFastWalkScale = 1;
  Grid m_CurrGrid{-1, -1};
  engine::Vec2 pos_{-1, -1};
  std::vector<engine::Vec2> m_ListShopPath;
  engine::Vec2 m_OutdoorOpenPos{0, 0};
  Grid m_InnerdoorOpenPos{0, 0};
  NPCStateCtrller m_StateCtrller;
  bool statesMade_ = false;
  int passerId_ = ++nextPasser_;
  static inline int nextPasser_ = 0;
};

// The shop floor as a search grid from the map's shop layout: the rectangle and its walkable
// cells. Rebuild makes it again only when the layout changed since (FlowerShopLayoutVersion).
struct ShopWalkGrid {
  Grid start, end;
  bool valid = false;
  NPCMapData data;
  std::vector<Grid> walkable;
  unsigned long layout = 0;  // the layout it was made from
  void Rebuild();
};
