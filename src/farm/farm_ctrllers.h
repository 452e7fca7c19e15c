// The map components of farming: the field, the crop standing on it (its stage counted in
// one-second ticks on the farm's crop scheduler, woken at stage changes, its art changed only then)
// and the fruit tree.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/prefetch.h"
#include "engine/ui/tweens.h"
#include "src/farm/plant_model.h"
#include "src/farm/tree_model.h"
#include "src/map/map_ctrller.h"

namespace engine::world {
class MixedSprite;
struct PackedSprite;
}
class LandCtrller;
class ThanksLetter;

// The crop's stage is counted in one-second ticks on the farm's crop scheduler (CropTicks); its
// record sleeps until the tick that changes the stage, so a growing crop costs nothing between.
class FlowerCtrller : public ThingCtrller {
 public:
  static constexpr float Interval = 1.f;
  bool isWaterPlant = false;

 private:
  std::uint32_t tick_ = ~0u;  // its record in the crop scheduler while counting

 public:
  // What a tick and a stage change read lie together, from here to the sprite's name (about a
  // hundred bytes: two lines of the crop, three at some places), besides its put item's id and
  // kind.
  FlowerStatus status = FlowerStatus::None;
  float timePassed = 0;
  float r_growth = 0;

 private:
  struct SeedSprites;
  // The next tick's counter and stage as planned, and the sleep after it; a tick that leaves
  // anything else works its sleep out itself.
  float plannedAt_ = -1;
  FlowerStatus plannedStatus_ = FlowerStatus::None;
  float plannedSleep_ = 0;

 public:
  // How often the art changed since the binding (once per stage).
  int artChanges = 0;

 private:
  int spriteNameOf_ = 0;  // the seed spriteName was built for
  bool counting_ = false;  // from the binding until ripe or gone
  mutable bool artPartsFound_ = false;
  mutable SeedSprites* seedSprites_ = nullptr;  // the entry of spriteNameOf_
  mutable engine::Ref<engine::world::MixedSprite> sprite_;

 public:
  std::string spriteName;
  RowRef<Bellmeadow::Config::Bm_plant_cropConfig> crop;

  ~FlowerCtrller() override;
  int priority() const override { return 15100; }
  bool UseNewDepth() const override { return true; }
  // Binding to its put item: starts the growth display.
  void Awake() override;
  void RefreshState() override;
  void OnDestroy() override;
  std::string OnClicked() override;
  // A crop sounds its own click (UI_ClickFlowers) and brings the camera to itself.
  bool PlayDefaultClickSound() const override { return false; }
  bool UseDefaultMoveOnClick() const override { return false; }
  // A long press on a crop takes up its field, which moves with the crop on it; a water plant
  // stays.
  ThingCtrller* MoveTarget() override;
  long long SecondsLeft() const override;
  std::string StageText() const override;
  std::string_view TypeName() const override { return "FlowerCtrller"; }

  // The second's tick of the local counter (src/farm/crop_stage_tick.h, as is updateArt).
  void onTime();
  // The seconds until the counter gives the next stage (its record sleeps over the ticks between).
  float SecondsToNextStage() const;
  // The same from a counter's value and the stage it gives.
  static float SleepFrom(float timePassed, FlowerStatus status, float rGrowth);
  // The stage's art. breathOff: the breathing tween is known to be off (a growing crop's stage
  // change: only the ripe crop breathes), so it is not looked at.
  void updateArt(FlowerStatus s, bool breathOff = false);
  void switchToMaturity();
  // The ripe crop breathes (its height scale pulses); the pointer over it breathes deeper, and
  // the breathing stops while the crop is out of view.
  void OnHover(bool over);
  // The ripe crop's click area over its picture; a growing one has an empty area.
  void ShapeRipeOutline(bool ripe);
  void SetVisible(bool visible);
  engine::ui::TweenScale* tweenScaleRoot() const;
  bool timerRunning() const { return counting_; }
  PlantInfo* plant() const;
  LandCtrller* AttachedLand() const;
  static std::string GetSpriteName(FlowerStatus s);
  // The stage the local counter gives for seconds of growth and 1 / growth.
  static FlowerStatus StageOfCounter(float timePassed, float rGrowth) {
    const int p = static_cast<int>(timePassed * rGrowth * 100.f);
    if (p < 31) return FlowerStatus::Seed;
    if (p > 99) return FlowerStatus::Maturity;
    return FlowerStatus::Seedling;
  }

 private:
  friend class CropTicks;
  // Asks for the lines a stage tick reads of the crop itself, ahead of its tick: its put item's
  // and every line from its status to its sprite's name. The span is under two lines, so its
  // first byte, the byte a line on and its last byte fall in each of its lines (three where the
  // block's place puts it across two line ends). Not engine::PrefetchLines: the span's length is
  // known only once member addresses fold, too late for its loop to be unrolled (ten instructions
  // a tick).
  void PrefetchTick() const {
    engine::Prefetch(&Item);
    const char* from = reinterpret_cast<const char*>(&status);
    assert(reinterpret_cast<const char*>(&spriteName + 1) - from <= 128);
    engine::Prefetch(from);
    engine::Prefetch(from + 64);
    engine::Prefetch(reinterpret_cast<const char*>(&spriteName + 1) - 1);
  }
  void StopTimer();
  // The tick after `times` seconds asleep; the seconds to sleep until the next.
  float StageTick(float times);
  // Works out, for the tick `sleep` seconds on, the counter and stage it leaves and the sleep
  // after it, so that tick (a stage change, run with many others) only reads them.
  void PlanAfter(float sleep);
  // The index among the seed's stage sprites of the one a status shows.
  static int StageIndex(FlowerStatus s) { return s == FlowerStatus::Maturity ? 2 : s == FlowerStatus::Seedling ? 1 : 0; }
  // The stage sprite when the binding found none: one added since.
  [[gnu::cold]] engine::world::MixedSprite* FindSprite();
  // The components an art change touches (the stage sprite, the breathing tween), found once per
  // binding.
  void FindArtParts() const;
  // The packed sprites of the seed's stages, found by name once per seed and sprite registry
  // version and shared by every crop of that seed, so the 100 crops of a seed that change in one
  // frame read one entry.
  const engine::world::PackedSprite& StageSprite(int stage) const;
  // The seed's entry, found or brought up to the registry's version.
  [[gnu::cold]] SeedSprites& FindStageSprites() const;
  // Builds spriteName for the crop's seed.
  [[gnu::cold]] void NameSprites();
  // The ripening's effect and breathing; the ticks stop.
  [[gnu::cold]] void Ripen(engine::ui::TweenScale* breath);
  // What a stage change reads but less often.
  mutable engine::Ref<engine::ui::TweenScale> breath_;
};

class LandCtrller : public ThingCtrller {
 public:
  // The tap animation's object on the field's template, hidden until a tap plays its animation.
  static constexpr const char* kTapAnimator = "TapAnimator";
  static constexpr const char* kTapAnimation = "tap";
  // The first field to start makes the one looping lake ambience of the town.
  void Start() override;
  static engine::audio::AudioSource* waterAudio();
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  void RefreshState() override;
  std::string OnClicked() override;
  // The map glides a field into view only while it is locked; an open field's window places
  // itself and the camera with it.
  bool UseDefaultMoveOnClick() const override;
  void OnPositionChanged(const Grid& origin) override;
  std::string_view TypeName() const override { return "LandCtrller"; }
  // True when the field is empty and can be sown.
  bool IsHasFlower() const;
  // The field type (2101 ordinary, 2102 water); 0 without a parameter row.
  int LandType() const;
};

class TreeCtrller : public ThingCtrller {
 public:
  TreeStatus status = TreeStatus::Perennial;
  int artChanges = 0;
  void RefreshState() override;
  void Update() override;
  // In a visited town only a dead tree answers (the visitor may help revive it).
  bool IsInteractable() const override;
  std::string OnClicked() override;
  // A tree sounds its own click (UI_ClickTree, in the own town or with its help sign shown) and
  // brings the camera to itself.
  bool PlayDefaultClickSound() const override { return false; }
  bool UseDefaultMoveOnClick() const override { return false; }
  void OnPositionChanged(const Grid& origin) override;
  long long SecondsLeft() const override;
  std::string StageText() const override;
  std::string_view TypeName() const override { return "TreeCtrller"; }
  void onTime();
  // The stage child and, where the art has it, the stage's picture of the tree's kind.
  void ShowStage(TreeStatus s);
  TreeInfo* tree() const;
  // The letter child of the tree's object; null when the template has none.
  ThanksLetter* Letter() const;
  void UpdateLetter();
  // The sign over a dead tree while its owner's call for help is open.
  void UpdateSign();
  void SetSign(bool on);

 private:
  float accum_ = 0;
  bool bound_ = false;
};

// The things standing at a cell of the own or visited town.
FlowerCtrller* FlowerAt(const Grid& start);
LandCtrller* LandAt(const Grid& start);
TreeCtrller* TreeAt(const Grid& start);
// The field or crop or tree covering a cell.
LandCtrller* FieldCovering(int x, int y);

// Puts the crop's thing on its field's start cell; with sortDepth the static things are sorted
// again once it is placed (a crop sown in play), without it they wait for a later sort (the town's
// build, which sorts once before its entrance).
void PutCropThing(PlantInfo* plant, std::function<void(engine::Object*)> done = {}, bool sortDepth = true);

// Makes the map use these controllers and put crops on their fields.
void RegisterFarmCtrllers();
