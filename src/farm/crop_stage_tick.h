// A crop's stage tick and the art change it makes (StageTick, onTime, updateArt), inlined where
// the crop scheduler runs the ticks (a stage change of a hundred crops in one frame) and where the
// crop counts by itself; a file that calls them includes this.
#pragma once

#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite_collection.h"
#include "src/farm/farm_ctrllers.h"

struct FlowerCtrller::SeedSprites {
  unsigned long version = ~0ul;
  engine::world::PackedSprite stages[3];
};

inline const engine::world::PackedSprite& FlowerCtrller::StageSprite(int stage) const {
  if (seedSprites_ && seedSprites_->version == engine::world::SpriteCollections::Version()) [[likely]]
    return seedSprites_->stages[stage];
  return FindStageSprites().stages[stage];
}

[[gnu::always_inline]] inline void FlowerCtrller::updateArt(FlowerStatus s, bool breathOff) {
  ++artChanges;
  const int stage = StageIndex(s);
  // "a<seed>_<stage>": built once per seed, after that only the stage digit changes.
  if (spriteNameOf_ != Item.itemDefId || spriteName.empty()) [[unlikely]]
    NameSprites();
  spriteName.back() = static_cast<char>('0' + stage);
  if (!artPartsFound_) [[unlikely]]
    FindArtParts();
  engine::ui::TweenScale* breath = breathOff ? nullptr : breath_.get();
  engine::world::MixedSprite* ms = sprite_.get();
  if (!ms) [[unlikely]]
    ms = FindSprite();
  if (ms) ms->SetSprite(StageSprite(stage));
  if (s == FlowerStatus::Maturity) Ripen(breath);
  else if (breath) breath->SetEnabled(false);
}

[[gnu::always_inline]] inline void FlowerCtrller::onTime() {
  timePassed += Interval;
  const FlowerStatus stage = StageOfCounter(timePassed, r_growth);
  if (stage == status) return;
  // A crop breathes only while ripe, so growing from a seed to a seedling leaves it off.
  const bool breathOff = (status == FlowerStatus::Seed || status == FlowerStatus::Seedling) && stage != FlowerStatus::Maturity;
  status = stage;
  updateArt(stage, breathOff);
}

[[gnu::always_inline]] inline float FlowerCtrller::StageTick(float times) {
  // A crop back in the pool (its thing gone) stops counting.
  if (!Item.isCrop) [[unlikely]] {
    StopTimer();
    return times;
  }
  // The record slept over the ticks that change nothing shown: count them, then the tick.
  timePassed += times - Interval;
  onTime();
  if (!counting_) return times;  // ripe, or the crop went during its tick
  if (timePassed == plannedAt_ && status == plannedStatus_) return plannedSleep_;
  return SecondsToNextStage();
}
