// A passive countdown read against the engine's real time since start: the time left and the
// fraction left at any moment, not only at whole seconds.
#pragma once

class SmoothSecondsCD {
 public:
  void Init(int totalCDTime) { m_TotalCDTime = static_cast<float>(totalCDTime); }
  // Ends leftCDTime seconds from now.
  void Start(int leftCDTime);
  // Negative after the end.
  float leftCD() const;
  // 0 when the full length is 0 or less; not clamped.
  float leftCDPercent() const;

 private:
  float m_TotalCDTime = 0;
  float m_EndTime = 0;
};
