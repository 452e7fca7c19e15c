// Clip animation: named clips with lengths whose keyframed curves drive properties of the
// object. Curves named "localPosition.x|y|z", "localScale.x|y|z" and "localEulerAngles.z"
// move the transform; any other property is kept as a value components read (alpha, fill).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/curve.h"

namespace engine::world {

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::map<std::string, Curve> curves;
};

class ClipAnimation : public Component {
 public:
  static constexpr const char* kEntrance = "Entrance";

  std::string clip = kEntrance;  // played by Play() without a name
  bool playAutomatically = false;
  float speed = 1;
  std::vector<std::function<void(const std::string&)>> onFinished;

  void AddClip(AnimationClip c);
  const AnimationClip* GetClip(const std::string& name) const;
  float ClipLength(const std::string& name) const;
  // False for a clip the component lacks (nothing changes).
  bool Play(const std::string& name = "");
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& name) const { return playing_ && playing_->name == name; }
  float time() const { return time_; }
  // Jumps to a time of the playing clip and applies it.
  void Sample(float t);
  float Value(const std::string& property, float fallback = 0) const;

  void Start() override;
  void Update() override;
  std::string_view TypeName() const override { return "ClipAnimation"; }

 private:
  void Apply(const AnimationClip& c, float t);
  std::map<std::string, AnimationClip> clips_;
  const AnimationClip* playing_ = nullptr;
  float time_ = 0;
  std::map<std::string, float> values_;
};

}  // namespace engine::world
