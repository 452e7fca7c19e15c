/*
 * Turns the prize wheel with a small state machine. Play or PlayAndStop enters the start phase,
 * and Update hands the frame's time to the current phase, which moves the angle and picks its
 * successor through ChangeState. The start and middle phases turn by speed; the end phase fixes
 * its target and duration on entry and then writes absolute angles. Stop supplies the target
 * sector and releases the middle phase, so it must follow Play, which clears that release.
 */
#include "src/events/gacha_turn_table.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// The curves share one signature: t is the time passed, b the start value, c the change and d the
// duration. With b = 0, c = 700, d = 0.5 and t = 0.25 this one returns 350.
float Linear(float t, float b, float c, float d) { return c * t / d + b; }
float Swing(float t, float b, float c, float d) { return b + c * (0.5f - std::cos(kPi * t / d) / 2); }
float QuadIn(float t, float b, float c, float d) { t /= d; return c * t * t + b; }
float QuadOut(float t, float b, float c, float d) { t /= d; return -c * t * (t - 2) + b; }
float QuadInOut(float t, float b, float c, float d) {
  // Each half of the duration becomes one unit, and each half covers c / 2. At t = 0.75 d the
  // scaled time is 1.5, then 0.5 after the shift, which gives b + 0.875 c.
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}
float CubicIn(float t, float b, float c, float d) { t /= d; return c * t * t * t + b; }
float CubicOut(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * t + 1) + b; }
float CubicInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}
float QuartIn(float t, float b, float c, float d) { t /= d; return c * t * t * t * t + b; }
float QuartOut(float t, float b, float c, float d) { t = t / d - 1; return -c * (t * t * t * t - 1) + b; }
float QuartInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t + b;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}
float QuintIn(float t, float b, float c, float d) { t /= d; return c * t * t * t * t * t + b; }
float QuintOut(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * t * t * t + 1) + b; }
float QuintInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}
float SineIn(float t, float b, float c, float d) { return -c * std::cos(t / d * (kPi / 2)) + c + b; }
float SineOut(float t, float b, float c, float d) { return c * std::sin(t / d * (kPi / 2)) + b; }
float SineInOut(float t, float b, float c, float d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }
// At t = 0 the power is still 2^-10, about 0.001, so the exact start needs its own case. ExpoOut
// has the same need at t = d.
float ExpoIn(float t, float b, float c, float d) { return t == 0 ? b : c * std::pow(2.0f, 10 * (t / d - 1)) + b; }
float ExpoOut(float t, float b, float c, float d) { return t == d ? b + c : c * (-std::pow(2.0f, -10 * t / d) + 1) + b; }
float ExpoInOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b;
  return c / 2 * (-std::pow(2.0f, -10 * (t - 1)) + 2) + b;
}
float CircIn(float t, float b, float c, float d) { t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b; }
float CircOut(float t, float b, float c, float d) { t = t / d - 1; return c * std::sqrt(1 - t * t) + b; }
float CircInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
  t -= 2;
  return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
float ElasticIn(float t, float b, float c, float d) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  // p is the length of one swing in the units of d. The quarter shift s makes the sine -1 when the
  // shifted time is 0, so the curve arrives at b + c. The time was divided by d above, hence t * d
  // here.
  const float p = d * 0.3f, s = p / 4;
  t -= 1;
  return -(c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
float ElasticOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  t /= d;
  if (t == 1) return b + c;
  const float p = d * 0.3f, s = p / 4;
  return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
float ElasticInOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  t /= d / 2;
  if (t == 2) return b + c;
  const float p = d * (0.3f * 1.5f), s = p / 4;
  if (t < 1) {
    t -= 1;
    return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
  }
  t -= 1;
  return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}
constexpr float kBack = 1.70158f;
float BackIn(float t, float b, float c, float d) { t /= d; return c * t * t * ((kBack + 1) * t - kBack) + b; }
float BackOut(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b; }
float BackInOut(float t, float b, float c, float d) {
  const float s = kBack * 1.525f;
  t /= d / 2;
  if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
  t -= 2;
  return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
float BounceOut(float t, float b, float c, float d) {
  t /= d;
  // The arcs meet at the end value: at t = 2 / 2.75 the second gives 7.5625 * (0.5 / 2.75)^2 +
  // 0.75 = 1. Changing one constant alone would open a jump between them.
  if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
  if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return c * (7.5625f * t * t + 0.75f) + b; }
  if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return c * (7.5625f * t * t + 0.9375f) + b; }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + b;
}
float BounceIn(float t, float b, float c, float d) { return c - BounceOut(d - t, 0, c, d) + b; }
float BounceInOut(float t, float b, float c, float d) {
  if (t < d / 2) return BounceIn(t * 2, 0, c, d) * 0.5f + b;
  return BounceOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
// Out for the first half at (2t, b, c/2, d), In for the second at (2t - d, b + c/2, c/2, d).
template <Easing::Curve Out, Easing::Curve In>
float OutIn(float t, float b, float c, float d) {
  if (t < d / 2) return Out(t * 2, b, c / 2, d);
  return In(t * 2 - d, b + c / 2, c / 2, d);
}

struct CurveEntry {
  const char* name;
  Easing::Curve curve;
};
#define BM_EASING_FAMILY(F) \
  {#F "In", F##In}, {#F "Out", F##Out}, {#F "InOut", F##InOut}, {#F "OutIn", OutIn<F##Out, F##In>}
// Indexed by the value of EasingType, so the rows must keep the enumeration's order: two single
// curves, then ten families of four. A missing row would still compile and leave a null curve at
// the end.
constexpr std::array<CurveEntry, Easing::kCount> kCurves = {{
    {"Linear", Linear}, {"Swing", Swing},
    BM_EASING_FAMILY(Quad), BM_EASING_FAMILY(Cubic), BM_EASING_FAMILY(Quart), BM_EASING_FAMILY(Quint),
    BM_EASING_FAMILY(Sine), BM_EASING_FAMILY(Expo), BM_EASING_FAMILY(Circ), BM_EASING_FAMILY(Elastic),
    BM_EASING_FAMILY(Back), BM_EASING_FAMILY(Bounce),
}};
#undef BM_EASING_FAMILY
}  // namespace

Easing::Curve Easing::Of(EasingType type) {
  const int i = int(type);
  return i >= 0 && i < kCount ? kCurves[std::size_t(i)].curve : kCurves[0].curve;
}

const char* Easing::Name(EasingType type) {
  const int i = int(type);
  return i >= 0 && i < kCount ? kCurves[std::size_t(i)].name : kCurves[0].name;
}

void StartState::Enter() {
  GachaTrunState::Enter();
  m_SpeedChange = speedEnd - speedStart;
}

void StartState::Update(float deltaTime) {
  GachaTrunState::Update(deltaTime);
  float speed = curveFun(m_Elapsed, speedStart, m_SpeedChange, duration);
  // Past its duration the curve would run beyond its end, so the speed is pinned to speedEnd. The
  // middle phase is entered first, but this frame still turns at the speed held here.
  if (m_Elapsed >= duration && canTranslate) {
    speed = speedEnd;
    m_Owner.ChangeState(&m_Owner.middleState());
  }
  m_Owner.Rotate(speed * deltaTime);
}

void MiddleState::Enter() {
  GachaTrunState::Enter();
  m_Owner.SpeedUpOsso();
}

void MiddleState::Update(float deltaTime) {
  GachaTrunState::Update(deltaTime);
  // Play clears canTranslate and Stop sets it. A Stop that arrives during the start phase is
  // therefore kept, and the middle phase then lasts just its duration.
  if (m_Elapsed >= duration && canTranslate) m_Owner.ChangeState(&m_Owner.endState());
  m_Owner.Rotate(speed * deltaTime);
}

void MiddleState::Exit() { m_Owner.SpeedDownOsso(); }

void EndState::Enter() {
  GachaTrunState::Enter();
  m_StartRotation = m_Owner.GetRotation();
  const float middle = (stopRotationFrom + stopRotationTo) * 0.5f;
  // From a start of 50 with the sector -100 to -60 and stopCircle 1, middle is -80, k is
  // nearbyint(130 / 360) = 0 and the end is -440, a change of -490. The start is never negative,
  // so an end below 0 keeps the direction of the spin.
  const float k = std::nearbyint(std::fabs(middle - m_StartRotation) / 360.0f);
  m_EndRotation = k < float(stopCircle) ? middle - 360.0f * float(stopCircle) : middle - 360.0f;
  m_RotationChange = m_EndRotation - m_StartRotation;
  duration = m_Owner.CaculateStopDuration(-m_RotationChange);
}

void EndState::Update(float deltaTime) {
  GachaTrunState::Update(deltaTime);
  float angle = curveFun(m_Elapsed, m_StartRotation, m_RotationChange, duration);
  if (m_Elapsed >= duration && canTranslate) {
    angle = m_EndRotation;
    // Exit, and with it the stop handler, runs before the final angle is written and while m_State
    // is still this phase. A handler that started a new spin from there would enter Exit again.
    m_Owner.ChangeState(nullptr);
  }
  m_Owner.SetRotation(angle);
}

void EndState::Exit() {
  m_Owner.PlayOssoEnd();
  m_Owner.TrunStop();
}

GachaTurnTableEffect::GachaTurnTableEffect() { InitState(); }

void GachaTurnTableEffect::InitState() {
  m_StartState.duration = m_StartDuration;
  m_StartState.speedStart = m_StartSpeedFrom;
  m_StartState.speedEnd = m_StartSpeedTo;
  m_StartState.curveFun = Easing::Of(m_StartEaseingTye);
  m_MiddleState.duration = m_MiddleDuration;
  m_MiddleState.speed = m_StartSpeedTo;
  m_EndState.stopCircle = m_StopCircle;
  m_EndState.pad = m_StopPad;
  m_EndState.curveFun = Easing::Of(m_EndEaseingTye);
}

void GachaTurnTableEffect::Update(float deltaTime) {
  if (m_State) m_State->Update(deltaTime);
}

void GachaTurnTableEffect::PlayWrap(const std::string& name, float speed) {
  wrapAnimation = name;
  wrapSpeed = speed;
  if (onWrapPlay) onWrapPlay(name, speed);
}

void GachaTurnTableEffect::Play() {
  // timeScale is read here, so it must be set before the call; at 2 the default top speed of 700
  // becomes 1400 in both phases.
  m_StartState.speedEnd = timeScale * m_StartSpeedTo;
  m_MiddleState.speed = m_StartState.speedEnd;
  m_MiddleState.canTranslate = false;
  PlayWrap("1", timeScale);
  ChangeState(&m_StartState);
}

void GachaTurnTableEffect::Stop(float stopFrom, float stopTo) {
  m_MiddleState.canTranslate = true;
  m_EndState.stopRotationFrom = stopFrom;
  m_EndState.stopRotationTo = stopTo;
}

void GachaTurnTableEffect::PlayAndStop(float stopFrom, float stopTo) {
  m_StartState.speedEnd = timeScale * m_StartSpeedTo;
  m_MiddleState.speed = m_StartState.speedEnd;
  Stop(stopFrom, stopTo);
  PlayWrap("1", timeScale);
  ChangeState(&m_StartState);
}

void GachaTurnTableEffect::Reset() {
  // The phase is dropped without ChangeState, so Exit does not run and the stop handler stays
  // silent.
  m_State = nullptr;
  m_Rotation = 0;
  PlayWrap("star", 1);
}

void GachaTurnTableEffect::Rest() {
  m_State = nullptr;
  PlayWrap("star", 1);
}

void GachaTurnTableEffect::ChangeState(FSMState* state) {
  if (m_State) m_State->Exit();
  m_State = state;
  if (m_State) m_State->Enter();
}

float GachaTurnTableEffect::GetRotation() const {
  // fmod keeps the sign, so -80 becomes 280. A tiny negative remainder can round up to 360 in the
  // addition, which the last test turns into 0.
  float r = std::fmod(m_Rotation, 360.0f);
  if (r < 0) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

// Divides the distance by the mean of the end curve falling from top speed to 0. A linear curve
// from 700 has a mean of about 350, so 490 degrees take about 1.4 seconds. The sum is the divisor,
// so the step count and the top speed must not be zero.
float GachaTurnTableEffect::CaculateStopDuration(float total) const {
  const float s = m_StartState.speedEnd;
  if (total == 0) total = float(m_StopCircle) * 360.0f;
  float sum = 0;
  for (int i = 0; i < m_StepTimes; ++i) sum += m_EndState.curveFun(float(i) / float(m_StepTimes), s, 0 - s, 1);
  return float(m_StepTimes) * (total / sum);
}

std::vector<GachaTurnTableSlot> AsignSlotDegree(int n) {
  std::vector<GachaTurnTableSlot> out;
  // Sector 2 runs from -100 to -60. Nine sectors fill the circle, and a count of zero or less
  // gives an empty list.
  for (int k = 0; k < n; ++k) out.push_back({k, -20.0f - 40.0f * float(k), 20.0f - 40.0f * float(k)});
  return out;
}
