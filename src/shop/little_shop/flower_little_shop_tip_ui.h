// The map-anchored tip bubble of the little shop, the partner, the train station and the
// activity NPC: it follows its target's screen point through the map camera every frame, turns
// its panel off while the target is off the screen, draws below the main screen, and shows a
// text with an item icon, or a head picture, a hint mark and a pop-in; a tap runs its owner's
// action. Its parts are children of the template's root: "Tip" (moved and scaled), "Tip/Head",
// "Tip/State", "Tip/Icon", "Tip/Btn" (the tap area), "Tip/Hint".
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"

class FlowerLittleShopTipUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Panel> m_Panel;
  engine::Ref<engine::Object> m_TipRoot;
  engine::Ref<engine::ui::Sprite> m_SpriteHead;
  engine::Ref<engine::ui::Label> m_LBState;
  engine::Ref<engine::ui::Sprite> m_Sprite;
  engine::Ref<engine::Object> m_Btn;
  engine::Ref<engine::ui::Sprite> m_Hint;
  engine::Ref<engine::ui::TweenScale> m_tweenScale;
  engine::Ref<engine::Object> m_Target;
  std::function<void()> m_ClickCallback;
  bool bPanelEnable = true;

  void Awake() override;
  void LateUpdate() override;
  void SetTarget(engine::Object* target, std::function<void()> clickCallback);
  void Show();
  void Hide();
  void UpdateState(bool useHead, const std::string& state, int itemDefId);
  void ShowHint(bool bActive);
  void PlayTweenScale();
  void Clear() { m_GameMainUIPanel = nullptr; }
  // The on-screen test of a point in pixels about the screen's centre: inside half the camera's
  // pixel size plus 44 and 41 pixels, the edges themselves outside.
  static bool OnScreen(float x, float y, int cameraPixelWidth, int cameraPixelHeight);
  bool shown() const { return object().IsActiveSelf() && bPanelEnable; }
  // Whether the shown bubble's tap area covers a screen point: the bubble is drawn under the main
  // screen, which passes its touches to the map, so the map asks.
  bool Covers(engine::Vec2 screen) const;
  // The screen rectangle of the shown bubble's tap area; false while it is not shown.
  bool TapArea(engine::Vec2& min, engine::Vec2& max) const;
  std::string Describe() const override;
  std::string_view TypeName() const override { return "FlowerLittleShopTipUI"; }

 private:
  void Place();
  void FixDepth();
  engine::Ref<engine::ui::Panel> m_GameMainUIPanel;
};
