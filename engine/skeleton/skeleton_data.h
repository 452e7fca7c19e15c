// Skeleton data: slots, skins with their attachments, and animations with durations,
// named events and attachment keys. Loaded from the JSON document a bundle keeps:
//   {"name": "npc",
//    "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
//    "skins": {"default": {"body": {"body": {"x": 0, "y": 0, "width": 80, "height": 120}}}},
//    "animations": {"walk": {"duration": 1.0,
//                            "events": [{"time": 0.5, "name": "step", "int": 0, "float": 0, "string": ""}],
//                            "attachments": [{"time": 0.5, "slot": "body", "name": "body2"}]}}}
// "duration" may be left out: it is then the time of the last key.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/math.h"

namespace engine::assets {
class DocumentAsset;
}

namespace engine::skeleton {

// A textured quad placed on a slot: offset, rotation (degrees), scale and size in
// skeleton units, and the material its region is drawn with (none: its skeleton atlas's page).
// UpdateOffset recomputes its corners after a change.
struct RegionAttachment {
  std::string name;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Vec2 corners[4]{};
  // The sprite atlas holding the picture of that name ("" or a picture it does not hold: drawn
  // as a placeholder).
  std::string atlas;
  assets::MaterialPtr material{};
  void UpdateOffset();
};

class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void SetAttachment(int slotIndex, const std::string& name, RegionAttachment attachment);
  const RegionAttachment* GetAttachment(int slotIndex, const std::string& name) const;
  size_t size() const { return attachments_.size(); }

 private:
  std::string name_;
  std::map<std::pair<int, std::string>, RegionAttachment> attachments_;
};

struct SlotData {
  std::string name, bone, attachment;  // attachment: shown in the setup pose ("" = none)
};

struct EventKey {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct AttachmentKey {
  float time = 0;
  int slotIndex = -1;
  std::string attachment;  // "" hides the slot
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<EventKey> events;            // by time
  std::vector<AttachmentKey> attachments;  // by time
};

struct SkeletonData {
  std::string name;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;  // in file order; "default" is the fall-back
  std::vector<AnimationData> animations;

  const AnimationData* FindAnimation(std::string_view name) const;
  std::shared_ptr<Skin> FindSkin(std::string_view name) const;
  const Skin* DefaultSkin() const { return FindSkin("default").get(); }
  int FindSlotIndex(std::string_view name) const;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

// Throws std::runtime_error naming the asset and the bad member for malformed data.
SkeletonDataPtr ParseSkeletonData(std::string_view json, const std::string& assetName);
// The same from a skeleton data asset's document (its name names the data and the errors).
SkeletonDataPtr SkeletonDataFromAsset(const assets::DocumentAsset& asset);

// Skeleton data loaded so far, by name, for templates that name the data they show.
class SkeletonDataAssets {
 public:
  static void Add(SkeletonDataPtr data);
  static SkeletonDataPtr Find(std::string_view name);
};

}  // namespace engine::skeleton
