// The gacha wheel's spin: three timed phases (start: speed eased up; middle: top speed for at
// least its duration and until the prize is known; end: eased onto the prize's sector, whole
// turns further on, in the time that keeps the slow-down continuous), the wheel's z rotation
// (turning by decreasing it), the frame's wrap animation speeds, and the stop event. Easing
// holds the 42 curves (Robert Penner's equations) the phases take theirs from.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class Easing {
 public:
  using Curve = float (*)(float t, float b, float c, float d);
  enum class EasingType : int {
    Linear, Swing,
    QuadIn, QuadOut, QuadInOut, QuadOutIn, CubicIn, CubicOut, CubicInOut, CubicOutIn,
    QuartIn, QuartOut, QuartInOut, QuartOutIn, QuintIn, QuintOut, QuintInOut, QuintOutIn,
    SineIn, SineOut, SineInOut, SineOutIn, ExpoIn, ExpoOut, ExpoInOut, ExpoOutIn,
    CircIn, CircOut, CircInOut, CircOutIn, ElasticIn, ElasticOut, ElasticInOut, ElasticOutIn,
    BackIn, BackOut, BackInOut, BackOutIn, BounceIn, BounceOut, BounceInOut, BounceOutIn,
  };
  static constexpr int kCount = 42;
  // The curve of a member; Linear for a value outside the enumeration.
  static Curve Of(EasingType type);
  static const char* Name(EasingType type);
};

class GachaTurnTableEffect;

class FSMState {
 public:
  virtual ~FSMState() = default;
  virtual void Enter() {}
  virtual void Update(float) {}
  virtual void Exit() {}
  std::string m_Name;
};

class GachaTrunState : public FSMState {
 public:
  explicit GachaTrunState(GachaTurnTableEffect& owner) : m_Owner(owner) {}
  void Enter() override { m_Elapsed = 0; }
  void Update(float deltaTime) override { m_Elapsed += deltaTime; }
  float elapsed() const { return m_Elapsed; }

  float duration = 0;
  Easing::Curve curveFun = nullptr;
  bool canTranslate = true;

 protected:
  GachaTurnTableEffect& m_Owner;
  float m_Elapsed = 0;
};

class StartState : public GachaTrunState {
 public:
  explicit StartState(GachaTurnTableEffect& owner) : GachaTrunState(owner) { m_Name = "Start"; }
  void Enter() override;
  void Update(float deltaTime) override;
  float speedStart = 0, speedEnd = 0;

 private:
  float m_SpeedChange = 0;
};

class MiddleState : public GachaTrunState {
 public:
  explicit MiddleState(GachaTurnTableEffect& owner) : GachaTrunState(owner) { m_Name = "Middle"; }
  void Enter() override;
  void Update(float deltaTime) override;
  void Exit() override;
  float speed = 0;
};

class EndState : public GachaTrunState {
 public:
  explicit EndState(GachaTurnTableEffect& owner) : GachaTrunState(owner) { m_Name = "End"; }
  void Enter() override;
  void Update(float deltaTime) override;
  void Exit() override;
  int stopCircle = 1;
  float stopRotationFrom = 0, stopRotationTo = 0;
  float pad = 2;
  float startRotation() const { return m_StartRotation; }
  float endRotation() const { return m_EndRotation; }

 private:
  float m_RotationChange = 0, m_StartRotation = 0, m_EndRotation = 0;
};

class GachaTurnTableEffect {
 public:
  GachaTurnTableEffect();
  GachaTurnTableEffect(const GachaTurnTableEffect&) = delete;
  GachaTurnTableEffect& operator=(const GachaTurnTableEffect&) = delete;

  // Creates the phases from the settings (done by the constructor; again after settings change).
  void InitState();
  // One frame of the spin.
  void Update(float deltaTime);
  void Play();
  void Stop(float stopFrom, float stopTo);
  void PlayAndStop(float stopFrom, float stopTo);
  void Reset();
  // Back at rest where the spin stopped: no phase, the idle "star" animation, the angle kept.
  void Rest();
  void ChangeState(FSMState* state);
  void Rotate(float deltaRotation) { m_Rotation -= deltaRotation; }
  // The z angle as the engine reports it, in [0, 360).
  float GetRotation() const;
  void SetRotation(float rotation) { m_Rotation = rotation; }
  // The z angle as last written (not wrapped): the view applies it.
  float rawRotation() const { return m_Rotation; }
  void SpeedUpOsso() { wrapSpeed *= 4; }
  void SpeedDownOsso() { wrapSpeed *= 0.25f; }
  void PlayOssoEnd() { PlayWrap("over", 1); }
  void TrunStop() {
    if (OnTrunStopHandle) OnTrunStopHandle();
  }
  float CaculateStopDuration(float total) const;

  StartState& startState() { return m_StartState; }
  MiddleState& middleState() { return m_MiddleState; }
  EndState& endState() { return m_EndState; }
  const FSMState* state() const { return m_State; }
  bool spinning() const { return m_State != nullptr; }

  // Settings.
  Easing::EasingType m_StartEaseingTye = Easing::EasingType::Linear;
  float m_StartDuration = 0.5f;
  float m_StartSpeedFrom = 0;
  float m_StartSpeedTo = 700;
  float m_MiddleDuration = 2;
  Easing::EasingType m_EndEaseingTye = Easing::EasingType::Linear;
  int m_StopCircle = 1;
  float m_StopPad = 5;
  int m_StepTimes = 20000;
  float timeScale = 1;

  // The wrap skeleton's animation and playback speed; a hook plays it on the view.
  std::string wrapAnimation = "star";
  float wrapSpeed = 1;
  std::function<void(const std::string& name, float speed)> onWrapPlay;
  std::function<void()> OnTrunStopHandle;

 private:
  void PlayWrap(const std::string& name, float speed);

  FSMState* m_State = nullptr;
  StartState m_StartState{*this};
  MiddleState m_MiddleState{*this};
  EndState m_EndState{*this};
  float m_Rotation = 0;
};

// A wheel item's sector: turning the wheel to its centre (-40k for item k of nine) brings the
// item under the pointer.
struct GachaTurnTableSlot {
  int index = 0;
  float fromDegree = 0, toDegree = 0;
};
// The sectors of n items 40 degrees apart, in item order.
std::vector<GachaTurnTableSlot> AsignSlotDegree(int n);
