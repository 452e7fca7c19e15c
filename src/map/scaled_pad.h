// The outline of a cell rectangle on the ground (one pad for the whole map: block outlines and
// the selected thing's cells, hidden while a thing is dragged) and the colour feedback of a picked-up thing: a pulse
// while it is held, steady white where it may be put and red where it may not.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/grid.h"

class ScaledPad : public engine::Component {
 public:
  static ScaledPad* I;
  static constexpr float length = 143.10834f;  // pixels of one cell edge
  static constexpr float zDegree = 26.565051f;  // atan(0.5) in degrees

  // One edge: where it starts (relative to the pad), its turn about z, its length in cells and
  // its width in world units.
  struct Edge {
    engine::Vec2 anchor;
    float z = 0;
    float angle = 0;
    int cells = 0;
    float width = 0;
  };
  enum EdgeIndex { LL = 0, LR = 1, UL = 2, UR = 3 };
  std::array<Edge, 4> edges{};
  engine::Color color = engine::Color::White();
  Grid start, end;

  // Calls back at once when the pad exists; otherwise makes it from "views/ScaledPad.prefab"
  // first. A missing template calls nothing.
  static void CheckInstanceCall(const std::function<void()>& callback);
  void Locate(const Grid& s, const Grid& e, engine::Transform* parent = nullptr);
  // Locates the pad on the cells and shows it steady white, ending any fade.
  void Outline(const Grid& s, const Grid& e);
  void TweenColor(float duration, engine::Color from, engine::Color to, std::function<void()> callback = nullptr);
  void Hide();
  void UnParent();
  bool shown() const;
  bool tweening() const { return duration_ > 0; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  std::string_view TypeName() const override { return "ScaledPad"; }
  std::string Describe() const override;

 private:
  float duration_ = -1, currentTime_ = 0;
  engine::Color from_, to_;
  std::function<void()> tweenFinished_;
};

// Colour feedback of a held thing over every sprite under its object and any extra targets.
class SelectedShineAnimation : public engine::Component {
 public:
  static constexpr engine::Color kNormal = {1, 1, 1, 1};
  static constexpr engine::Color kRefuse = {1, 0, 0, 1};
  static constexpr engine::Color kPulseEnd = {0.5f, 0.5f, 0.5f, 1};
  static constexpr float kDuration = 0.3f;

  void Play();
  void Stop(bool setToEndColor);
  void SetCanPut(bool canPut, bool checkPlay);
  void AddTarget(engine::Object* o);
  void RemoveTarget(engine::Object* o);
  void RemoveAllTargets() { targets_.clear(); }

  bool isPlaying() const { return playing_; }
  // The colour the targets show now.
  engine::Color current() const { return current_; }
  // "white", "red", "grey" or "pulse": what a reader of the map sees.
  std::string Look() const;

  void Update() override;
  std::string_view TypeName() const override { return "SelectedShineAnimation"; }

 private:
  void Apply(engine::Color c);
  bool playing_ = false;
  float time_ = 0;
  engine::Color from_ = kNormal, to_ = kPulseEnd, current_ = kNormal;
  std::vector<engine::Ref<engine::Object>> targets_;
};

// Flashes the outline of a block: fades in over half the tween time, then out over all of it.
void ShowBlockEdge(bool isShow, int blockId, float tweenDuration = 1.0f);
