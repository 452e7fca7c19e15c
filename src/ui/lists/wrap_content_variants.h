// Two row recyclers. UIWrapContentVoidable can be switched off (a short list is laid out by an
// ordinary grid) and rebuilds its list of lines on demand. VUIWrapContent binds only the lines
// the data needs: a line beyond the highest allowed index is never reported nor, when culling,
// shown; equal lowest and highest indexes mean exactly that one line; lines start in name order.
#pragma once

#include "engine/ui/recycler.h"

class UIWrapContentVoidable : public engine::ui::Recycler {
 public:
  bool isEnabled() const { return m_IsEnabled; }
  void SetIsEnabled(bool on) { m_IsEnabled = on; }
  // Collects the active lines in sibling order, reports each where it stands, sorts them by
  // position and, with resetPosition, puts them back to i item sizes.
  void ResetChildList(bool resetPosition);
  void WrapContent() override;

  std::string_view TypeName() const override { return "UIWrapContentVoidable"; }

 private:
  bool m_IsEnabled = true;
};

class VUIWrapContent : public engine::ui::Recycler {
 public:
  bool FirstTime() const { return firstTime(); }
  void SetFirstTime(bool v) { engine::ui::Recycler::SetFirstTime(v); }

  void Start() override;
  void WrapContent() override;
  std::string_view TypeName() const override { return "VUIWrapContent"; }

 protected:
  void UpdateItem(engine::Transform* item, int index) override;

 private:
  bool Within(int realIndex) const { return minIndex <= realIndex && realIndex <= maxIndex; }
};
