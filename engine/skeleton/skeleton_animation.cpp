/*
 * Keeps what a skeleton shows as one attachment name per slot and plays animations by moving
 * tracks over time. SetSkeletonData runs Initialize, which sizes the slots from the data, and the
 * slot methods rely on that size. Update passes the frame time to Advance, and AdvanceEntry cuts a
 * track's step into time windows that first apply attachment keys, then raise events, then
 * completions. Names are resolved through the skins only when read, by GetSlotAttachment, on which
 * materials and Bounds build. Handlers can replace an entry mid-step, so StillCurrent compares
 * pointers to see whether it still holds its track.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/time.h"

namespace engine::skeleton {
namespace {
const std::string kEmpty;
// Caps the completions one step can raise for a very short looping animation.
constexpr long kMaxCyclesPerStep = 1000;
}  // namespace

const std::string& TrackEntry::animationName() const { return animation ? animation->name : kEmpty; }

void SkeletonAnimation::SetSkeletonData(SkeletonDataPtr data) {
  data_ = std::move(data);
  Initialize(true);
}

// Leaves handlers, flip, tint and visibility as they were. The tracks must go, since their entries
// point at animations inside the previous data.
void SkeletonAnimation::Initialize(bool /*overwrite*/) {
  tracks_.clear();
  skin_.reset();
  slots_.assign(data_ ? data_->slots.size() : 0, std::string());
  SetSlotsToSetupPose();
}

std::string SkeletonAnimation::AnimationName() const {
  TrackEntry* e = GetCurrent(0);
  return e ? e->animationName() : std::string();
}

void SkeletonAnimation::SetAnimationName(const std::string& name) {
  if (name.empty()) {
    ClearTrack(0);
    return;
  }
  // The entry already playing this name keeps its time and loop flag instead of starting over.
  if (AnimationName() == name) return;
  SetAnimation(0, name, true);
}

TrackEntry* SkeletonAnimation::SetAnimation(int trackIndex, const std::string& name, bool loop) {
  if (!data_ || trackIndex < 0) return nullptr;
  const AnimationData* anim = data_->FindAnimation(name);
  if (!anim) return nullptr;
  // Grows only when needed: track 2 on an empty list makes three places, with 0 and 1 left null,
  // so readers check for null.
  if (tracks_.size() <= static_cast<size_t>(trackIndex)) tracks_.resize(trackIndex + 1);
  // A new entry even for the name already playing, so StillCurrent can tell a restart from the old
  // run. The track owns it; the returned raw pointer is for use while the entry stays there.
  auto e = std::make_shared<TrackEntry>();
  e->animation = anim;
  e->trackIndex = trackIndex;
  e->loop = loop;
  tracks_[trackIndex] = e;
  return e.get();
}

TrackEntry* SkeletonAnimation::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex].get();
}

void SkeletonAnimation::ClearTrack(int trackIndex) {
  if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks_.size()) tracks_[trackIndex].reset();
}

void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

void SkeletonAnimation::SetSkin(const std::string& name) {
  std::shared_ptr<Skin> s = data_ ? data_->FindSkin(name) : nullptr;
  // Thrown before skin_ changes, so a caller that catches it still has the earlier skin.
  if (!s) throw std::invalid_argument("Skin not found: " + name);
  SetSkin(std::shared_ptr<const Skin>(s));
}

void SkeletonAnimation::SetSkin(std::shared_ptr<const Skin> skin) { skin_ = std::move(skin); }

void SkeletonAnimation::SetSlotsToSetupPose() {
  if (!data_) return;
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i] = data_->slots[i].attachment;
}

int SkeletonAnimation::FindSlotIndex(const std::string& name) const {
  return data_ ? data_->FindSlotIndex(name) : -1;
}

const RegionAttachment* SkeletonAnimation::GetSlotAttachment(int slotIndex) const {
  if (slotIndex < 0 || slotIndex >= slotCount() || slots_[slotIndex].empty()) return nullptr;
  const std::string& name = slots_[slotIndex];
  if (skin_)
    if (const RegionAttachment* a = skin_->GetAttachment(slotIndex, name)) return a;
  if (const Skin* def = data_->DefaultSkin()) return def->GetAttachment(slotIndex, name);
  return nullptr;
}

std::vector<assets::MaterialPtr> SkeletonAnimation::materials() const {
  std::vector<assets::MaterialPtr> out;
  for (int i = 0; i < slotCount(); ++i) {
    const RegionAttachment* a = GetSlotAttachment(i);
    if (a && a->material && std::find(out.begin(), out.end(), a->material) == out.end()) out.push_back(a->material);
  }
  return out;
}

const std::string& SkeletonAnimation::SlotAttachmentName(int slotIndex) const {
  if (slotIndex < 0 || slotIndex >= slotCount()) return kEmpty;
  return slots_[slotIndex];
}

void SkeletonAnimation::SetSlotAttachment(int slotIndex, const std::string& attachmentName) {
  if (slotIndex >= 0 && slotIndex < slotCount()) slots_[slotIndex] = attachmentName;
}

SkeletonBounds SkeletonAnimation::Bounds() const {
  SkeletonBounds b;
  for (int i = 0; i < slotCount(); ++i) {
    const RegionAttachment* a = GetSlotAttachment(i);
    if (!a) continue;
    for (const Vec2& c : a->corners) {
      // Mirrored before the transform, so the flip is about the skeleton's own vertical axis:
      // corners at x 2 and 4 become -2 and -4.
      Vec3 w = transform().TransformPoint({flipX_ ? -c.x : c.x, c.y, 0});
      // The first corner seeds both ends; starting from the zero defaults would stretch the box to
      // the world origin.
      if (b.empty) {
        b.min = b.max = w;
        b.empty = false;
      }
      b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
      b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
  }
  return b;
}

int SkeletonAnimation::AddEventHandler(std::function<void(TrackEntry&, const EventKey&)> fn) {
  handlers_.push_back({nextHandler_, std::move(fn), nullptr});
  return nextHandler_++;
}

int SkeletonAnimation::AddCompleteHandler(std::function<void(TrackEntry&)> fn) {
  handlers_.push_back({nextHandler_, nullptr, std::move(fn)});
  return nextHandler_++;
}

void SkeletonAnimation::RemoveHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

namespace {
// Never freed: components may outlive static destruction at exit.
std::vector<SkeletonAnimation*>& Live() {
  static auto* live = new std::vector<SkeletonAnimation*>;
  return *live;
}
}  // namespace

void SkeletonAnimation::Awake() { Live().push_back(this); }
SkeletonAnimation::~SkeletonAnimation() { std::erase(Live(), this); }
const std::vector<SkeletonAnimation*>& SkeletonAnimation::all() { return Live(); }

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Advance(float deltaSeconds) {
  float dt = deltaSeconds * timeScale;
  Ref<SkeletonAnimation> self(this);
  // Handlers may set animations or destroy this component; re-read the tracks each time.
  for (size_t i = 0; self && i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> e = tracks_[i];
    if (e) AdvanceEntry(static_cast<int>(i), e, dt);
  }
}

bool SkeletonAnimation::StillCurrent(int track, const std::shared_ptr<TrackEntry>& e) const {
  return static_cast<size_t>(track) < tracks_.size() && tracks_[track] == e;
}

void SkeletonAnimation::RaiseEvent(int track, const std::shared_ptr<TrackEntry>& e, const EventKey& key) {
  if (e->event) e->event(*e, key);
  // Iterates a copy, since a handler may add or remove handlers; one removed during the round can
  // still be called in it. Once the entry has lost its track, the remaining handlers are skipped.
  auto handlers = handlers_;
  for (auto& h : handlers)
    if (h.event && StillCurrent(track, e)) h.event(*e, key);
}

void SkeletonAnimation::RaiseComplete(const std::shared_ptr<TrackEntry>& e) {
  if (e->complete) {
    auto fn = e->complete;  // the handler may replace the entry's own handler
    fn(*e);
  }
  // Unlike events, a completion reaches the shared handlers even when the entry's own handler has
  // just started another animation.
  auto handlers = handlers_;
  for (auto& h : handlers)
    if (h.complete) h.complete(*e);
}

// Applies keys in (from, to]: the open start stops a key from being applied again next step, and
// with from at -1 a key at time 0 still counts. Keys are sorted by time, so the latest in the
// window wins a slot.
void SkeletonAnimation::ApplyAttachments(const TrackEntry& e, float from, float to) {
  for (const auto& k : e.animation->attachments)
    if (k.time > from && k.time <= to && k.slotIndex < slotCount()) slots_[k.slotIndex] = k.attachment;
}

void SkeletonAnimation::AdvanceEntry(int track, const std::shared_ptr<TrackEntry>& e, float dt) {
  const float d = e->duration();
  const float last = e->animationLast;
  e->trackTime += dt;
  const float now = e->trackTime;
  // Recorded before anything is raised, so a re-entrant Advance(0) raises nothing twice.
  e->animationLast = now;

  auto window = [&](float lo, float hi) -> bool {
    ApplyAttachments(*e, lo, hi);
    for (const auto& key : e->animation->events) {
      if (key.time <= lo || key.time > hi) continue;
      RaiseEvent(track, e, key);
      if (!StillCurrent(track, e)) return false;
    }
    return true;
  };

  if (!e->loop || d <= 0) {
    if (!window(last, std::min(now, d))) return;
    // With d = 1, a step from 0.9 to 1.2 completes, while the next starts at 1.2, past the end,
    // and does not. A zero-length entry completes on its first step, as last is -1; a looping one
    // does so on each step.
    bool completes = e->loop ? true : (now >= d && last < d);
    if (completes) RaiseComplete(e);
    return;
  }
  long c0 = last < 0 ? 0 : static_cast<long>(std::floor(last / d));
  long c1 = static_cast<long>(std::floor(now / d));
  // Cycles skipped by the cap raise neither events nor completions.
  c0 = std::max(c0, c1 - kMaxCyclesPerStep);
  // With d = 1, a step from 0.9 to 2.3 runs cycles 0 to 2 with windows (0.9, 1], (-1, 1] and (-1,
  // 0.3], and completes after the first two.
  for (long k = c0; k <= c1; ++k) {
    float base = static_cast<float>(k) * d;
    float lo = k == c0 ? last - base : -1.f;
    float hi = std::min(now - base, d);
    if (!window(lo, hi)) return;
    if (k < c1) {
      RaiseComplete(e);
      if (!StillCurrent(track, e)) return;
    }
  }
}

std::string SkeletonAnimation::Describe() const {
  std::string s = "skeleton " + (data_ ? data_->name : std::string("(no data)"));
  s += " anim=" + AnimationName();
  if (skin_) s += " skin=" + skin_->name();
  if (!visible_) s += " hidden";
  if (color.r == 0) s += " grey";
  std::string shown;
  for (const auto& m : materials()) shown += (shown.empty() ? "" : ",") + m->name();
  if (!shown.empty()) s += " materials=" + shown;
  return s;
}

}  // namespace engine::skeleton
