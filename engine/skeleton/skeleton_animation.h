// The skeletal animation runtime's component: skeleton data, a skin, slot attachments and an
// animation state of tracks. Update advances every track by the frame's time x timeScale and
// raises named events and completions from inside Update; handlers may call back in (set
// another animation, even on the same track) and the update carries on safely.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

class SkeletonAnimation;

struct TrackEntry {
  const AnimationData* animation = nullptr;
  int trackIndex = 0;
  bool loop = false;
  float trackTime = 0;
  float mixDuration = 0;
  // Raised each time the animation reaches its end (every cycle when looping).
  std::function<void(TrackEntry&)> complete;
  std::function<void(TrackEntry&, const EventKey&)> event;

  const std::string& animationName() const;
  float duration() const { return animation ? animation->duration : 0; }

 private:
  friend class SkeletonAnimation;
  float animationLast = -1;  // local time already applied; -1 before the first apply
};

struct SkeletonBounds {
  Vec3 min{}, max{};
  bool empty = true;
};

class SkeletonAnimation : public Component {
 public:
  ~SkeletonAnimation() override;
  // Every skeleton that was ever active (awoken) and still exists: the display finds the ones
  // to draw here rather than by walking every object.
  static const std::vector<SkeletonAnimation*>& all();
  void Awake() override;

  float timeScale = 1;
  int sortingOrder = 0;  // of its mesh renderer
  // The skeleton's tint over every slot; red 0 draws it grey (the grey shader reads red).
  Color color = Color::White();

  // Takes new data and re-initialises (slots to setup pose, tracks cleared, no skin).
  void SetSkeletonData(SkeletonDataPtr data);
  const SkeletonDataPtr& skeletonData() const { return data_; }
  // Clears the state and rebuilds the skeleton from the data (after the data was swapped).
  void Initialize(bool overwrite = true);
  bool valid() const { return data_ != nullptr; }

  // The animation on track 0 ("" when none). Setting it loops that animation on track 0,
  // as simple looping effects do; "" clears the track.
  std::string AnimationName() const;
  void SetAnimationName(const std::string& name);

  // Animation state. SetAnimation returns null for a name the data lacks.
  TrackEntry* SetAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();

  // Skins. SetSkin by name throws std::invalid_argument for a skin the data lacks.
  void SetSkin(const std::string& name);
  void SetSkin(std::shared_ptr<const Skin> skin);
  const Skin* skin() const { return skin_.get(); }
  const std::shared_ptr<const Skin>& sharedSkin() const { return skin_; }
  void SetSlotsToSetupPose();
  int FindSlotIndex(const std::string& name) const;
  int slotCount() const { return static_cast<int>(slots_.size()); }
  // The attachment a slot shows (current skin, then the data's default skin), or null.
  const RegionAttachment* GetSlotAttachment(int slotIndex) const;
  const std::string& SlotAttachmentName(int slotIndex) const;
  void SetSlotAttachment(int slotIndex, const std::string& attachmentName);
  // The materials the slots show now, each once, in slot order (what its mesh renderer draws with).
  std::vector<assets::MaterialPtr> materials() const;

  // Mirroring.
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }

  // The mesh renderer: shown or hidden, and the bounds of what it shows in world space.
  bool visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  SkeletonBounds Bounds() const;

  // Handlers for every track: named events and completions, in order added; ids remove them.
  int AddEventHandler(std::function<void(TrackEntry&, const EventKey&)> fn);
  int AddCompleteHandler(std::function<void(TrackEntry&)> fn);
  void RemoveHandler(int id);

  // Advances by deltaSeconds (before timeScale) and applies the pose; Update calls it with the
  // frame's time. Update(0) applies a freshly set animation's first frame at once.
  void Advance(float deltaSeconds);

  void Update() override;
  std::string_view TypeName() const override { return "SkeletonAnimation"; }
  std::string Describe() const override;

 private:
  struct Handler {
    int id;
    std::function<void(TrackEntry&, const EventKey&)> event;
    std::function<void(TrackEntry&)> complete;
  };
  void AdvanceEntry(int track, const std::shared_ptr<TrackEntry>& entry, float dt);
  bool StillCurrent(int track, const std::shared_ptr<TrackEntry>& entry) const;
  void RaiseEvent(int track, const std::shared_ptr<TrackEntry>& e, const EventKey& key);
  void RaiseComplete(const std::shared_ptr<TrackEntry>& e);
  void ApplyAttachments(const TrackEntry& e, float from, float to);

  SkeletonDataPtr data_;
  std::shared_ptr<const Skin> skin_;
  std::vector<std::string> slots_;  // attachment name per slot
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::vector<Handler> handlers_;
  int nextHandler_ = 1;
  bool flipX_ = false;
  bool visible_ = true;
};

}  // namespace engine::skeleton
