/*
 * Keeps a tip bubble over an object on the map. Awake collects the parts, SetTarget and
 * UpdateState say what to follow and show, and Show activates the object; from then on LateUpdate
 * runs Place, which turns the target's world position into a screen point and then into a local
 * position under the tip's parent. Place also sets bPanelEnable, which TapArea and Covers read to
 * ignore a bubble whose target has left the screen.
 */
#include "src/shop/little_shop/flower_little_shop_tip_ui.h"

#include <algorithm>

#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/widget.h"
#include "engine/world/map_camera.h"
#include "src/data/item_ids.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/window/ui_module.h"

// A part that is already set is kept. A child the template lacks leaves its reference null, which
// the later methods test before use.
void FlowerLittleShopTipUI::Awake() {
  if (!m_Panel) m_Panel = GetComponent<engine::ui::Panel>();
  auto child = [this](const char* path) { return object().Find(path); };
  if (!m_TipRoot) m_TipRoot = child("Tip");
  if (engine::Object* o = child("Tip/Head"); o && !m_SpriteHead) m_SpriteHead = o->GetComponent<engine::ui::Sprite>();
  if (engine::Object* o = child("Tip/State"); o && !m_LBState) m_LBState = o->GetComponent<engine::ui::Label>();
  if (engine::Object* o = child("Tip/Icon"); o && !m_Sprite) m_Sprite = o->GetComponent<engine::ui::Sprite>();
  if (engine::Object* o = child("Tip/Hint"); o && !m_Hint) m_Hint = o->GetComponent<engine::ui::Sprite>();
  if (!m_Btn) m_Btn = child("Tip/Btn");
  if (engine::Object* tip = m_TipRoot.get(); tip && !m_tweenScale) m_tweenScale = tip->GetComponent<engine::ui::TweenScale>();
  if (engine::Object* btn = m_Btn.get()) {
    // The listener tests a Ref instead of using a bare this, and reads the callback at click time,
    // so a later SetTarget needs no new binding.
    engine::Ref<FlowerLittleShopTipUI> self(this);
    engine::ui::EventListener::Get(btn)->onClick.Set([self](engine::Object*) {
      if (FlowerLittleShopTipUI* t = self.get())
        if (t->m_ClickCallback) t->m_ClickCallback();
    });
  }
}

void FlowerLittleShopTipUI::SetTarget(engine::Object* target, std::function<void()> clickCallback) {
  m_Target = target;
  m_ClickCallback = std::move(clickCallback);
}

void FlowerLittleShopTipUI::Show() {
  object().SetActive(true);
  // Placing at once avoids a frame at the old position before the next LateUpdate.
  Place();
  FixDepth();
}

void FlowerLittleShopTipUI::Hide() { object().SetActive(false); }

bool FlowerLittleShopTipUI::TapArea(engine::Vec2& min, engine::Vec2& max) const {
  engine::Object* btn = object().activeInHierarchy() && bPanelEnable ? m_Btn.get() : nullptr;
  auto* area = btn && btn->activeInHierarchy() ? btn->GetComponent<engine::ui::Widget>() : nullptr;
  engine::ui::Camera* cam = area ? engine::ui::Camera::FindCameraForLayer(btn->layer()) : nullptr;
  if (!cam) return false;
  const auto corners = area->worldCorners();
  // Corners 0 and 2 lie diagonally opposite; sorting their coordinates gives a proper rectangle
  // whichever way they project.
  const engine::Vec3 a = cam->WorldToScreenPoint(corners[0]), b = cam->WorldToScreenPoint(corners[2]);
  min = {std::min(a.x, b.x), std::min(a.y, b.y)};
  max = {std::max(a.x, b.x), std::max(a.y, b.y)};
  return true;
}

bool FlowerLittleShopTipUI::Covers(engine::Vec2 screen) const {
  engine::Vec2 min, max;
  return TapArea(min, max) && screen.x >= min.x && screen.x <= max.x && screen.y >= min.y && screen.y <= max.y;
}

// Head and text exclude each other: with useHead false, state "3/5" and item -1, the label shows
// alone.
void FlowerLittleShopTipUI::UpdateState(bool useHead, const std::string& state, int itemDefId) {
  if (engine::ui::Sprite* head = m_SpriteHead.get()) head->object().SetActive(useHead);
  if (engine::ui::Label* l = m_LBState.get()) {
    l->object().SetActive(!useHead);
    if (!useHead) l->SetText(state);
  }
  if (engine::ui::Sprite* s = m_Sprite.get()) {
    // Item -1 names no icon: the text stands alone.
    const bool icon = !useHead && itemDefId != -1;
    s->object().SetActive(icon);
    if (icon) {
      s->SetSpriteName(ID::IIcon(itemDefId));
      s->MakePixelPerfect();
    }
  }
}

void FlowerLittleShopTipUI::ShowHint(bool bActive) {
  if (engine::ui::Sprite* h = m_Hint.get()) h->object().SetActive(bActive);
}

void FlowerLittleShopTipUI::PlayTweenScale() {
  if (engine::ui::TweenScale* t = m_tweenScale.get()) {
    t->SetEnabled(true);
    t->PlayForward();
  }
}

bool FlowerLittleShopTipUI::OnScreen(float x, float y, int cameraPixelWidth, int cameraPixelHeight) {
  // For a 1080 by 1920 camera w is 584 and h is 1001, so x = 583 is on the screen and x = 584 is
  // off.
  const int w = (cameraPixelWidth + 88) / 2, h = (cameraPixelHeight + 82) / 2;
  return -w < x && x < w && -h < y && y < h;
}

void FlowerLittleShopTipUI::LateUpdate() { Place(); }

void FlowerLittleShopTipUI::Place() {
  engine::Object* target = m_Target.get();
  engine::Object* tip = m_TipRoot.get();
  const engine::world::MapCamera* map = engine::world::MapCamera::main();
  // Leaving here keeps the last position and the last bPanelEnable.
  if (!target || !tip || !map) return;
  const engine::Vec3 screen = map->WorldToScreenPoint(target->transform().position());
  if (engine::Transform* parent = tip->transform().parent()) {
    const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer());
    if (!cam) cam = engine::ui::Camera::main();
    if (cam) {
      const engine::Vec3 local = cam->ScreenToLocal({screen.x, screen.y}, *parent);
      tip->transform().SetLocalPosition({local.x, local.y, 0});
    }
  }
  const float s = UIAnimationHelper::MapUIScale();
  tip->transform().SetLocalScale({s, s, 1});
  // OnScreen wants the origin at the centre: at width 1080, x = 1100 becomes 560, still inside
  // 584.
  const bool on = OnScreen(screen.x - map->pixelWidth() / 2.0f, screen.y - map->pixelHeight() / 2.0f, map->pixelWidth(),
                           map->pixelHeight());
  // The panel is switched instead of the object, because an inactive object would get no
  // LateUpdate to bring it back.
  if (on == bPanelEnable) return;
  bPanelEnable = on;
  if (engine::ui::Panel* p = m_Panel.get()) p->SetEnabled(on);
}

void FlowerLittleShopTipUI::FixDepth() {
  if (!m_GameMainUIPanel) {
    // Before the main screen exists the bubble keeps its template's depth.
    if (UIStatePtr state = UIModule::Instance().IsLoad("GameMainUI") ? UIModule::Instance().GetLoadState("GameMainUI") : nullptr;
        state && state->UIWindow)
      m_GameMainUIPanel = state->UIWindow->GetComponent<engine::ui::Panel>();
  }
  engine::ui::Panel* main = m_GameMainUIPanel.get();
  engine::ui::Panel* own = m_Panel.get();
  // Depth is lowered, not raised: with the main screen at 10, own depth 12 becomes 9 and own depth
  // 5 stays.
  if (main && own) own->SetDepth(std::min(main->depth() - 1, own->depth()));
}

std::string FlowerLittleShopTipUI::Describe() const {
  std::string out = object().IsActiveSelf() ? (bPanelEnable ? "shown" : "off screen") : "hidden";
  if (const engine::ui::Label* l = m_LBState.get(); l && l->object().IsActiveSelf()) out += " \"" + l->text() + "\"";
  if (const engine::ui::Sprite* s = m_Sprite.get(); s && s->object().IsActiveSelf()) out += " icon " + s->spriteName();
  if (const engine::ui::Sprite* h = m_SpriteHead.get(); h && h->object().IsActiveSelf()) out += " head";
  return out;
}
