// Ambient life of the town that belongs to no placed thing (sunshine, falling flowers, flowing
// clouds, a stationary cloud cover), played together when the town is first shown and then one
// by one at random intervals; the backdrop that slides against the camera, drifting clouds,
// and the trigger that tells when an object enters or leaves the screen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

enum class EnvironmentAnimType : int { Sunshine = 0, FallingFlower = 1, CloudFlow = 2, CloudStationary = 3 };

struct EnvironmentAnimData {
  EnvironmentAnimType animType = EnvironmentAnimType::Sunshine;
  std::string animName;
  engine::Vec2 deltaTime{-1, -1};  // shortest and longest seconds between automatic plays; (-1, -1) never
  float nextPlayTime = -1;         // real time of the next automatic play; -1 none
  engine::Ref<engine::Object> animPlayer;  // object with the skeleton player, may be absent
  std::string animEffectPrefab;            // template of the particle effect, may be empty
  engine::Ref<engine::Object> animEffect;  // its instance, made at start
  // What it shows: "stopped", "playing" or "paused", and how often it played.
  std::string look = "stopped";
  int plays = 0;
};

class EnvironmentAnimation : public engine::Component {
 public:
  static EnvironmentAnimation* Instance;
  static constexpr float kEntranceWait = 1.8f;

  std::vector<EnvironmentAnimData> m_ListAnimData;
  engine::Ref<engine::Object> m_EffectRoot;
  bool m_AutoAnimation = false;

  // Makes the map's ambient animation from "Thing/EnvironmentAnimation" under the map when there is none.
  static EnvironmentAnimation* Ensure();

  float PlayAll(bool autoStop);
  void PlayAnimation(EnvironmentAnimType type, bool autoStop);
  void PauseAll();
  void PauseAnimation(EnvironmentAnimType type);
  void StopAll();
  void StopAnimation(EnvironmentAnimType type);
  void StartAutoAnimation() { m_AutoAnimation = true; }
  void Clear();
  // One automatic check (the component runs it once a second).
  void AutoCheck();
  EnvironmentAnimData* Find(EnvironmentAnimType type);
  // "ambient Sunshine playing, ..." for the map text.
  std::string Describe() const override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "EnvironmentAnimation"; }

 private:
  engine::Routine AutoLoop();
  bool started_ = false;
};

// The backdrop: slides against the camera so that the camera's travel between the boundary's
// left and right x moves it from its left edge to its right edge.
class MapParallax : public engine::Component {
 public:
  float Top = 115;
  float imgWidth = 0;  // the backdrop's width when it has no renderer
  float left = 0, right = 0, r_length = 0;

  void OnCameraMoved();
  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "MapParallax"; }

 private:
  float BackdropWidth() const;
};

// A cloud drifting right by V a frame, reappearing at LeftEdge past RightEdge.
class MapParallaxCloud : public engine::Component {
 public:
  float V = 8e-5f, RightEdge = 0.4f, LeftEdge = -0.4f, DowEgde = 0.1f, TopEdge = 0.15f;
  void LateUpdate() override;
  std::string_view TypeName() const override { return "MapParallaxCloud"; }
};

// Reports when the object's renderer enters or leaves the screen.
class BecameVisibleTrigger : public engine::Component {
 public:
  std::function<void(BecameVisibleTrigger*)> OnBecameVisibleCallback, OnBecameInvisibleCallback;
  void Awake() override;
  std::string_view TypeName() const override { return "BecameVisibleTrigger"; }
};

// Loads the backdrop under the map camera once.
void LoadMapParallax();
