/*
 * Turns skeleton JSON into SkeletonData and holds loaded data in a list searched by name. Parser
 * reads the slots before skins and animations, because both name slots in the text and store them
 * by index. An absent member takes its default, while one of the wrong type, or an unknown slot,
 * throws std::runtime_error with the asset and the place in the document. ParseSkeletonData and
 * SkeletonDataFromAsset only build the data; it can be found by name once it goes to
 * SkeletonDataAssets::Add.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/core/json.h"
#include "engine/core/reset.h"

namespace engine::skeleton {

using Json = engine::json::Json;

// Corners are scaled, turned, then centred on x, y. Width 4, height 2 at x 10, y 0 turned 90
// degrees puts the first corner, locally (-2, -1), at (11, -2). The result is stored, so a later
// change to any of these fields needs another call.
void RegionAttachment::UpdateOffset() {
  float hw = width * scaleX * 0.5f, hh = height * scaleY * 0.5f;
  float rad = rotation * std::numbers::pi_v<float> / 180.f;
  float c = std::cos(rad), s = std::sin(rad);
  const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i)
    corners[i] = {x + local[i].x * c - local[i].y * s, y + local[i].x * s + local[i].y * c};
}

void Skin::SetAttachment(int slotIndex, const std::string& name, RegionAttachment attachment) {
  attachments_[{slotIndex, name}] = std::move(attachment);
}

const RegionAttachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
  auto it = attachments_.find({slotIndex, name});
  return it == attachments_.end() ? nullptr : &it->second;
}

// Track entries keep this pointer, so animations must not be added or removed while one plays.
const AnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins)
    if (s->name() == name) return s;
  return nullptr;
}

// Duplicate slot names resolve to the first; later ones are reachable by index only.
int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// A JSON number as a float; false when it is out of float range (converting it would be undefined).
bool FiniteFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // Written as a negated comparison so that NaN fails as well; 1e39 is a valid double but fails
  // here, being above the float maximum of about 3.4e38.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

class Parser {
 public:
  explicit Parser(const std::string& asset) : asset_(asset) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
    throw std::runtime_error("skeleton data '" + asset_ + "' at " + where + ": " + why);
  }
  // An absent key gives a shared null value, whose size is 0 and which has no items, so callers
  // can loop over it without a check. A null written in the document is a wrong type instead.
  // number_float stands for any number, since 3 parses as an integer type.
  const Json& Member(const Json& j, const char* key, Json::value_t type, const std::string& where) const {
    static const Json missing;
    auto it = j.find(key);
    if (it == j.end()) return missing;
    bool ok = type == Json::value_t::number_float ? it->is_number() : it->type() == type;
    if (!ok) Fail(where + "." + key, "wrong type");
    return *it;
  }
  float Number(const Json& j, const char* key, float def, const std::string& where) const {
    const Json& v = Member(j, key, Json::value_t::number_float, where);
    if (v.is_null()) return def;
    float out = 0;
    if (!FiniteFloat(v, out)) Fail(where + "." + key, "number out of range");
    return out;
  }
  std::string Text(const Json& j, const char* key, const std::string& where) const {
    const Json& v = Member(j, key, Json::value_t::string, where);
    return v.is_null() ? std::string() : v.get<std::string>();
  }

  SkeletonDataPtr Parse(std::string_view text) {
    engine::json::ParseResult r = engine::json::ParseJson(text);
    if (!r) Fail("root", r.error);
    return Parse(r.value);
  }

  SkeletonDataPtr Parse(const Json& j) {
    if (!j.is_object()) Fail("root", "not a JSON object");
    auto d = std::make_shared<SkeletonData>();
    d->name = Text(j, "name", "root");
    // SkeletonDataFromAsset later recognises this fallback by comparing the name with the path.
    if (d->name.empty()) d->name = asset_;
    const Json& slots = Member(j, "slots", Json::value_t::array, "root");
    for (size_t i = 0; i < slots.size(); ++i) {
      std::string w = "slots[" + std::to_string(i) + "]";
      if (!slots[i].is_object()) Fail(w, "not an object");
      SlotData s{Text(slots[i], "name", w), Text(slots[i], "bone", w), Text(slots[i], "attachment", w)};
      // With no empty slot names, an attachment key that lacks its slot, read as an empty name,
      // cannot match one and fails.
      if (s.name.empty()) Fail(w, "slot without a name");
      d->slots.push_back(std::move(s));
    }
    const Json& skins = Member(j, "skins", Json::value_t::object, "root");
    for (auto& [skinName, slotMap] : skins.items()) ParseSkin(*d, skinName, slotMap);
    const Json& anims = Member(j, "animations", Json::value_t::object, "root");
    for (auto& [animName, a] : anims.items()) d->animations.push_back(ParseAnimation(*d, animName, a));
    return d;
  }

 private:
  void ParseSkin(SkeletonData& d, const std::string& skinName, const Json& slotMap) {
    std::string w = "skins." + skinName;
    if (!slotMap.is_object()) Fail(w, "not an object");
    auto skin = std::make_shared<Skin>(skinName);
    for (auto& [slotName, atts] : slotMap.items()) {
      int slot = d.FindSlotIndex(slotName);
      if (slot < 0) Fail(w + "." + slotName, "no such slot");
      if (!atts.is_object()) Fail(w + "." + slotName, "not an object");
      for (auto& [attName, a] : atts.items()) {
        std::string aw = w + "." + slotName + "." + attName;
        if (!a.is_object()) Fail(aw, "not an object");
        RegionAttachment r;
        r.name = Text(a, "name", aw);
        // The key attName stays the lookup name in the skin, even when the attachment carries
        // another name of its own.
        if (r.name.empty()) r.name = attName;
        r.atlas = Text(a, "atlas", aw);  // a sprite atlas's region; none: the material's picture
        r.x = Number(a, "x", 0, aw);
        r.y = Number(a, "y", 0, aw);
        r.rotation = Number(a, "rotation", 0, aw);
        r.scaleX = Number(a, "scaleX", 1, aw);
        r.scaleY = Number(a, "scaleY", 1, aw);
        r.width = Number(a, "width", 0, aw);
        r.height = Number(a, "height", 0, aw);
        // Must follow the numbers above, which it reads; with no width and height all four corners
        // fall on x, y.
        r.UpdateOffset();
        skin->SetAttachment(slot, attName, std::move(r));
      }
    }
    d.skins.push_back(std::move(skin));
  }

  AnimationData ParseAnimation(const SkeletonData& d, const std::string& name, const Json& a) {
    std::string w = "animations." + name;
    if (!a.is_object()) Fail(w, "not an object");
    AnimationData out;
    out.name = name;
    // The default length is the latest key: an event at 0.5 and an attachment key at 1.2 give 1.2.
    // No keys give 0, a one-frame animation.
    float last = 0;
    const Json& events = Member(a, "events", Json::value_t::array, w);
    for (size_t i = 0; i < events.size(); ++i) {
      std::string ew = w + ".events[" + std::to_string(i) + "]";
      if (!events[i].is_object()) Fail(ew, "not an object");
      EventKey e;
      e.time = Number(events[i], "time", 0, ew);
      e.name = Text(events[i], "name", ew);
      if (e.name.empty()) Fail(ew, "event without a name");
      const Json& iv = Member(events[i], "int", Json::value_t::number_float, ew);
      if (!iv.is_null()) {
        // A value like 3.0 is refused, as it parses as a float.
        if (!iv.is_number_integer() || iv.get<long long>() < std::numeric_limits<int>::min() ||
            iv.get<long long>() > std::numeric_limits<int>::max())
          Fail(ew + ".int", "must be a 32-bit integer");
        e.intValue = static_cast<int>(iv.get<long long>());
      }
      e.floatValue = Number(events[i], "float", 0, ew);
      e.stringValue = Text(events[i], "string", ew);
      last = std::max(last, e.time);
      out.events.push_back(std::move(e));
    }
    const Json& keys = Member(a, "attachments", Json::value_t::array, w);
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = w + ".attachments[" + std::to_string(i) + "]";
      if (!keys[i].is_object()) Fail(kw, "not an object");
      AttachmentKey k;
      k.time = Number(keys[i], "time", 0, kw);
      k.slotIndex = d.FindSlotIndex(Text(keys[i], "slot", kw));
      if (k.slotIndex < 0) Fail(kw, "no such slot");
      k.attachment = Text(keys[i], "name", kw);
      last = std::max(last, k.time);
      out.attachments.push_back(std::move(k));
    }
    out.duration = Number(a, "duration", last, w);
    // A duration shorter than the last key is accepted; AdvanceEntry's windows stop at the
    // duration, so later keys are neither applied nor raised.
    if (out.duration < 0 || !std::isfinite(out.duration)) Fail(w + ".duration", "must be 0 or more");
    auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
    // Stable, so keys at the same time keep document order and the later one wins its slot in
    // ApplyAttachments.
    std::stable_sort(out.events.begin(), out.events.end(), byTime);
    std::stable_sort(out.attachments.begin(), out.attachments.end(), byTime);
    return out;
  }

  // A reference, so the name must outlive the parser; the parsers here live within a single
  // expression.
  const std::string& asset_;
};

}  // namespace

SkeletonDataPtr ParseSkeletonData(std::string_view json, const std::string& assetName) {
  return Parser(assetName).Parse(json);
}

SkeletonDataPtr SkeletonDataFromAsset(const assets::DocumentAsset& asset) {
  // An asset stored as "a1_SkeletonData.asset" names its data "a1_SkeletonData".
  std::string name = asset.name();
  auto d = Parser(asset.path()).Parse(asset.document());
  // The path went in as the asset name so that errors show it; when the document gives no name,
  // the path is replaced here. The cast is allowed because Parse created the object as non-const
  // and kept no reference to it.
  if (d->name == asset.path()) std::const_pointer_cast<SkeletonData>(d)->name = name;
  return d;
}

namespace {

std::vector<SkeletonDataPtr>& Loaded() {
  static std::vector<SkeletonDataPtr> loaded;
  // Registers the clearing once, on first use, so a reset empties the list.
  static bool hooked = [] { AddResetHook([] { loaded.clear(); }); return true; }();
  (void)hooked;
  return loaded;
}

}  // namespace

void SkeletonDataAssets::Add(SkeletonDataPtr data) {
  if (!data) return;
  auto& all = Loaded();
  // A newer load of the same name replaces the older one.
  std::erase_if(all, [&](const SkeletonDataPtr& d) { return d->name == data->name; });
  // Erasing first keeps names unique; holders of the older data keep it alive through their own
  // pointer.
  all.push_back(std::move(data));
}

SkeletonDataPtr SkeletonDataAssets::Find(std::string_view name) {
  for (const auto& d : Loaded())
    if (d->name == name) return d;
  return nullptr;
}

}  // namespace engine::skeleton
