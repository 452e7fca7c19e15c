// The value picker: steps through a fixed, ordered list with a minus and a plus arrow. A tap
// steps by idxStep; holding an arrow for m_LongPressDelay seconds (real time) then steps by
// quickIdxStep on every frame until it is released, the pointer leaves it or the end of the
// list disables it. The picker shows no value: it reports (index, value) to one callback on
// every refresh.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "src/ui/widgets/button_states.h"

// Awake wires the arrows' press and hover events to the handlers, and Update drives the repeat
// while an arrow is held. Show, taps and repeats all end in _Refresh, which clamps the index,
// updates both arrows and then reports. T must be default constructible, copyable and comparable
// with ==, as T{} stands for no selection.
template <class T>
class UISelectWithArrow : public engine::Component {
 public:
  struct ShowParam {
    std::optional<std::vector<T>> items;
    T defaultValue{};
    bool resetToDefault = true;
    int idxStep = 1;
    int quickIdxStep = 3;
    bool autoDisableArrow = true;

    void Init() {
      items.reset();
      defaultValue = T{};
      idxStep = 1;
      autoDisableArrow = true;
    }
    // quickIdxStep is not copied: the picker repeats with its own value.
    void CopyFrom(const ShowParam* src) {
      if (!src) return;
      items = src->items;
      defaultValue = src->defaultValue;
      resetToDefault = src->resetToDefault;
      autoDisableArrow = src->autoDisableArrow;
      // The arrow alone gives the direction; a negative step would otherwise swap minus and plus.
      idxStep = std::abs(src->idxStep);
    }
  };
  using SelectDelegate = std::function<void(int index, const T& item)>;

  engine::Ref<engine::ui::EventListener> m_BtnMinus, m_BtnAdd;
  engine::Ref<engine::ui::BoxCollider> m_ColliderMinus, m_ColliderAdd;
  ShowParam m_ShowParam;
  int m_CurrIdx = -1;
  float m_LongPressDelay = 1;
  // -1 means the arrow is not held; any other value is the real time from which it repeats.
  float m_BtnMinusLongPressTime = -1, m_BtnAddLongPressTime = -1;

  // A null param empties the list.
  void Show(const ShowParam* param) {
    // Init clears the previous list first, since CopyFrom does nothing with a null param. Clearing
    // the press times as well keeps a hold on the old list from stepping through the new one.
    m_ShowParam.Init();
    m_ShowParam.CopyFrom(param);
    m_BtnMinusLongPressTime = m_BtnAddLongPressTime = -1;
    // Without resetToDefault the old index is kept and clamped to the new list. A default that is
    // not in the list gives -1, which _Refresh clamps to the first item.
    int target = m_CurrIdx;
    if (m_ShowParam.items && m_ShowParam.resetToDefault) target = IndexOf(m_ShowParam.defaultValue);
    _Refresh(target);
  }
  void Show(const ShowParam& param) { Show(&param); }

  T currentSelect() const {
    const auto& items = m_ShowParam.items;
    if (items && m_CurrIdx >= 0 && m_CurrIdx < static_cast<int>(items->size())) return (*items)[m_CurrIdx];
    return T{};
  }
  // Only the index changes: no arrow update, no callback.
  void SetCurrentSelect(const T& value) {
    if (!m_ShowParam.items) return;
    // A value that is not in the list leaves the index at -1, unclamped until the next _Refresh;
    // currentSelect returns T{} meanwhile.
    m_CurrIdx = IndexOf(value);
  }
  const SelectDelegate& selectCallback() const { return m_SelectCallback; }
  void SetSelectCallback(SelectDelegate cb) { m_SelectCallback = std::move(cb); }

  void Awake() override {
    Wire(m_BtnMinus, m_ColliderMinus, &UISelectWithArrow::__OnBtnMinusPress, &UISelectWithArrow::__OnBtnMinusHover);
    Wire(m_BtnAdd, m_ColliderAdd, &UISelectWithArrow::__OnBtnAddPress, &UISelectWithArrow::__OnBtnAddHover);
  }
  void Update() override {
    __CheckMinusWhenHover();
    __CheckAddWhenHover();
  }

  int _ClampIndex(int idx) const {
    const auto& items = m_ShowParam.items;
    // An empty list has to leave here, because std::clamp with an upper bound of -1 below 0 is
    // undefined.
    if (!items || items->empty()) return -1;
    return std::clamp(idx, 0, static_cast<int>(items->size()) - 1);
  }

  void _Refresh(int idx) {
    m_CurrIdx = _ClampIndex(idx);
    const int count = m_ShowParam.items ? static_cast<int>(m_ShowParam.items->size()) : 0;
    // Without autoDisableArrow both arrows stay clickable; a step past an end is then clamped and
    // still reported.
    const bool disableMinus = m_CurrIdx < 1 && m_ShowParam.autoDisableArrow;
    const bool disablePlus = (count == 0 || m_CurrIdx >= count - 1) && m_ShowParam.autoDisableArrow;
    SetArrow(m_BtnMinus, !disableMinus, m_BtnMinusLongPressTime);
    SetArrow(m_BtnAdd, !disablePlus, m_BtnAddLongPressTime);
    // A copy, so the reference handed to the callback stays valid even if the callback calls Show
    // and replaces the list.
    const T value = currentSelect();
    if (m_SelectCallback) m_SelectCallback(m_CurrIdx, value);
  }

  void __OnBtnMinusPress(engine::Object*, bool pressed) { OnPress(pressed, m_BtnMinusLongPressTime, -1); }
  void __OnBtnAddPress(engine::Object*, bool pressed) { OnPress(pressed, m_BtnAddLongPressTime, +1); }
  // Only leaving matters: coming back onto the arrow does not resume the repeat, which needs a new
  // press.
  void __OnBtnMinusHover(engine::Object*, bool hover) {
    if (!hover) m_BtnMinusLongPressTime = -1;
  }
  void __OnBtnAddHover(engine::Object*, bool hover) {
    if (!hover) m_BtnAddLongPressTime = -1;
  }
  void __CheckMinusWhenHover() { CheckRepeat(m_BtnMinusLongPressTime, m_ColliderMinus, -1); }
  void __CheckAddWhenHover() { CheckRepeat(m_BtnAddLongPressTime, m_ColliderAdd, +1); }

 private:
  static float Now() { return engine::Time::realtimeSinceStartup(); }

  int IndexOf(const T& value) const {
    const auto& items = *m_ShowParam.items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == value) return static_cast<int>(i);
    return -1;
  }

  void Wire(engine::Ref<engine::ui::EventListener>& btn, engine::Ref<engine::ui::BoxCollider>& collider,
            void (UISelectWithArrow::*press)(engine::Object*, bool),
            void (UISelectWithArrow::*hover)(engine::Object*, bool)) {
    engine::ui::EventListener* l = btn.get();
    if (!l) return;
    // The handlers hold a Ref instead of a raw this and test it on each event before calling the
    // member.
    engine::Ref<UISelectWithArrow> self(this);
    l->onPress.Set([self, press](engine::Object* o, bool v) {
      if (auto* s = self.get()) (s->*press)(o, v);
    });
    l->onHover.Set([self, hover](engine::Object* o, bool v) {
      if (auto* s = self.get()) (s->*hover)(o, v);
    });
    // A collider that is already assigned is kept; otherwise the one on the button's own object is
    // used.
    if (!collider) collider = engine::Ref<engine::ui::BoxCollider>(l->object().GetComponent<engine::ui::BoxCollider>());
  }

  void SetArrow(engine::Ref<engine::ui::EventListener>& btn, bool clickable, float& pressTime) {
    engine::ui::EventListener* l = btn.get();
    if (!l) return;
    GameObjectExtends::SetButtonClickable(&l->object(), clickable, true);
    // Ends a running hold, so the repeat stops once the index reaches the end of the list.
    if (!clickable) pressTime = -1;
  }

  void OnPress(bool pressed, float& pressTime, int direction) {
    if (!pressed) {
      pressTime = -1;
      return;
    }
    // Set before _Refresh, which may disable the arrow and put the time back to -1. In the other
    // order a tap that reaches the end would leave a disabled arrow armed.
    pressTime = Now() + m_LongPressDelay;
    _Refresh(m_CurrIdx + direction * m_ShowParam.idxStep);
  }

  // The start time is not moved on, so once it has passed each Update steps again. With ten items,
  // index 0 and the default steps, holding plus goes to 1 at once and, after the delay, to 4, 7
  // and 9, where the clamp holds and the arrow is disabled.
  void CheckRepeat(float& pressTime, const engine::Ref<engine::ui::BoxCollider>& collider, int direction) {
    if (pressTime == -1 || Now() < pressTime) return;
    engine::ui::BoxCollider* box = collider.get();
    // A collider switched off ends the hold; with no collider at all the repeat goes on.
    if (box && !box->enabled()) {
      pressTime = -1;
      return;
    }
    _Refresh(m_CurrIdx + direction * m_ShowParam.quickIdxStep);
  }

  SelectDelegate m_SelectCallback;
};

// A concrete int version of the template that supplies its own component type name.
class UISelectWithArrowInt : public UISelectWithArrow<int> {
 public:
  std::string_view TypeName() const override { return "UISelectWithArrowInt"; }
};
