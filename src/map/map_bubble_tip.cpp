#include "src/map/map_bubble_tip.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/touch_camera.h"
#include "src/data/item_proxy.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/map_widget_position.h"

namespace {
constexpr int kTipPanelDepth = -15;  // GameMainUI's panel
}  // namespace

std::mt19937& MapBubbleTipUI::Random() {
  static std::mt19937 r(12345);
  return r;
}

engine::Object* MapBubbleTipUI::MakeBubble() {
  if (m_PrefabBubble) {
    auto made = engine::assets::Instantiate(*m_PrefabBubble, &object(), UiComponentRegistry());
    if (made) return *made;
    engine::Log::Error("bubble of " + std::string(object().name()) + ": " + made.error());
  }
  // Without a template: an icon, shown once it has a picture, and a tap area over it.
  engine::Object* b = engine::Object::Create("bubble", &object());
  engine::Object* iconObject = engine::Object::Create("item_icon", b);
  auto* icon = iconObject->AddComponent<engine::ui::Sprite>();
  icon->SetAtlas("Item");  // the item icons' atlas
  icon->SetDimensions(64, 64);
  iconObject->SetActive(false);
  engine::Object* tap = engine::Object::Create("btn_bubble", b);
  tap->AddComponent<engine::ui::BoxCollider>()->size = {64, 64, 0};
  return b;
}

void MapBubbleTipUI::Show(const ShowParam& param) {
  object().SetActive(true);
  CheckScale();
  OnShow(param);
  // Surplus bubbles go, first ones first; the kept ones stay where they were.
  while (static_cast<int>(m_ListBubble.size()) > param.count) {
    if (engine::Object* b = m_ListBubble.front().get()) engine::DestroyImmediate(b);
    m_ListBubble.erase(m_ListBubble.begin());
  }
  const std::size_t firstNew = param.resetPos ? 0 : m_ListBubble.size();
  while (static_cast<int>(m_ListBubble.size()) < param.count) m_ListBubble.push_back(MakeBubble());
  m_Target = param.target;
  m_MapTarget = param.mapTarget;
  m_ClickCallback = param.clickCallback;
  for (std::size_t i = 0; i < m_ListBubble.size(); ++i) {
    engine::Object* b = m_ListBubble[i].get();
    if (!b) continue;
    b->SetActive(true);
    if (i >= firstNew) {
      std::uniform_real_distribution<float> dx(-param.posRange.x, param.posRange.x), dy(-param.posRange.y, param.posRange.y);
      const engine::Vec3 p = b->transform().localPosition();
      b->transform().SetLocalPosition(engine::Vec3{dx(Random()), dy(Random()), p.z} + param.targetOffset);
    }
    ItemInfo* item = i < param.listItems.size() ? param.listItems[i] : nullptr;
    AssignDepths();
    OnUpdateBubble(b, item);
    if (engine::Object* tapArea = b->Find("btn_bubble")) {
      // A tip nobody listens to lets taps through to the map.
      if (auto* box = tapArea->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(static_cast<bool>(m_ClickCallback));
      engine::Ref<MapBubbleTipUI> self(this);
      engine::Ref<engine::Object> bubble(b);
      engine::ui::EventListener::Get(tapArea)->onClick.Set([self, bubble, item](engine::Object*) {
        if (MapBubbleTipUI* t = self.get(); t && t->m_ClickCallback && bubble.get()) t->m_ClickCallback(bubble.get(), item);
      });
    }
  }
  UpdatePosition();
}

// Every widget of the tip takes the next depths, so a tip shown later lies above the earlier
// ones until the counter starts again.
void MapBubbleTipUI::AssignDepths() {
  const auto widgets = object().GetComponentsInChildren<engine::ui::Widget>(true);
  if (static_cast<int>(widgets.size()) + ms_CurrentDepth > MaxDepth) ms_CurrentDepth = 0;
  for (engine::ui::Widget* w : widgets) w->SetDepth(ms_CurrentDepth++);
}

void MapBubbleTipUI::OnUpdateBubble(engine::Object* bubble, ItemInfo* item) {
  if (!bubble) return;
  engine::Object* icon = bubble->Find("item_icon");
  if (icon) icon->SetActive(item != nullptr);
  if (item) GameObjectExtends::RefreshItemIconUI(bubble, item->itemDefId, -1, -1, " ", true, false);
}

void MapBubbleTipUI::Hide() {
  m_LastScale = 0;  // the next show applies the scale again
  object().SetActive(false);
}

void MapBubbleTipUI::CheckScale() {
  const float scale = UIAnimationHelper::MapUIScale();
  if (scale == m_LastScale) return;
  transform().SetLocalScale({scale, scale, 1});
  m_LastScale = scale;
}

bool MapBubbleTipUI::TargetScreenPoint(engine::Vec3& screen) const {
  engine::world::MapCamera* cam = engine::world::MapCamera::main();
  if (!cam) return false;
  if (engine::world::MixedSprite* sprite = m_Target.get()) {
    engine::Vec3 top = sprite->transform().position();
    engine::world::SpriteRenderer* r = sprite->SRenderer.get();
    if (!r) r = sprite->GetComponent<engine::world::SpriteRenderer>();
    if (r) top.y += r->bounds().size().y;
    screen = cam->WorldToScreenPoint(top);
    return true;
  }
  if (engine::Object* target = m_MapTarget.get()) {
    screen = cam->WorldToScreenPoint(target->transform().position());
    return true;
  }
  return false;
}

void MapBubbleTipUI::UpdatePosition() {
  engine::Vec3 s;
  if (!TargetScreenPoint(s)) return;  // without a target the tip stays where it is
  const engine::Vec3 p = transform().localPosition();
  const engine::Vec3 local = ScreenToWidgetLocal(&object(), s);
  transform().SetLocalPosition({local.x, local.y, p.z});
}

// While enabled the tip follows every move and zoom of the map camera.
void MapBubbleTipUI::OnEnable() {
  OnDisable();
  engine::world::MapCamera* cam = engine::world::MapCamera::main();
  auto* touch = cam ? cam->GetComponent<engine::world::TouchCamera>() : nullptr;
  if (!touch) return;
  engine::Ref<MapBubbleTipUI> self(this);
  followId_ = touch->cameraMoved().Add([self] {
    if (MapBubbleTipUI* t = self.get()) {
      t->CheckScale();
      t->UpdatePosition();
    }
  });
  followed_ = touch;
}

void MapBubbleTipUI::OnDisable() {
  if (engine::world::TouchCamera* touch = followed_.get(); touch && followId_) touch->cameraMoved().Remove(followId_);
  followed_ = nullptr;
  followId_ = 0;
}

std::string MapBubbleTipUI::Describe() const {
  return "tip " + std::to_string(static_cast<int>(m_UIType)) + " bubbles " + std::to_string(m_ListBubble.size());
}

void MapBubbleSpriteTipUI::OnShow(const ShowParam& param) {
  m_Atlas.clear();
  m_SpriteName.clear();
  if (const auto* p = dynamic_cast<const SpriteShowParam*>(&param)) {
    m_Atlas = p->atlas;
    m_SpriteName = p->spriteName;
  }
}

void MapBubbleSpriteTipUI::OnUpdateBubble(engine::Object* bubble, ItemInfo*) {
  engine::Object* icon = bubble ? bubble->Find("item_icon") : nullptr;
  auto* sprite = icon ? icon->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!sprite) return;
  icon->SetActive(!m_SpriteName.empty() || !sprite->spriteName().empty());
  if (!m_Atlas.empty()) sprite->SetAtlas(m_Atlas);
  if (!m_SpriteName.empty()) sprite->SetSpriteName(m_SpriteName);
  sprite->MakePixelPerfect();
}

void ShowOverPicture(MapBubbleTipUI& tip, MapBubbleTipUI::ShowParam& p, engine::Object& thing) {
  // Tip pixels (scaled with the zoom, as the bubbles are) between a bubble and the roof.
  constexpr float kRoofGap = 4;
  p.mapTarget = &thing;
  p.target = thing.GetComponent<engine::world::MixedSprite>();
  // The bubbles Show keeps stay where they are; the ones it places now are lifted.
  const std::size_t kept = p.resetPos ? 0 : std::min(tip.m_ListBubble.size(), static_cast<std::size_t>(std::max(p.count, 0)));
  tip.Show(p);
  for (std::size_t i = kept; i < tip.m_ListBubble.size(); ++i) {
    engine::Object* b = tip.m_ListBubble[i].get();
    if (!b) continue;
    const engine::ui::Bounds drawn = engine::ui::CalculateRelativeWidgetBounds(b->transform(), b->transform());
    if (drawn.empty) continue;
    b->transform().SetLocalPosition(b->transform().localPosition() + engine::Vec3{0, p.posRange.y - drawn.min.y + kRoofGap, 0});
  }
}

MapBubbleTipUIManager& MapBubbleTipUIManager::Instance() {
  static MapBubbleTipUIManager m;
  return m;
}

engine::Object* MapBubbleTipUIManager::root() {
  if (!root_.get()) {
    // A new engine world (a return to login in tests) drops the old tips with their root.
    idle_.clear();
    busy_.clear();
    // Under the UI root, so the tips are drawn and tapped with the UI.
    engine::Object* gui = engine::FindObjectWithTag("GuiRoot");
    engine::Object* r = engine::Object::Create("MapBubbleTipUIManager", gui);
    if (!gui) engine::KeepAcrossScenes(r);
    // The main screen's depth: above its area that takes the map's touches, below its bars and
    // every window.
    r->AddComponent<engine::ui::Panel>()->SetDepth(kTipPanelDepth);
    root_ = r;
  }
  engine::Object* r = root_.get();
  // The main screen's panels move when the window manager gives it its depth: the tips keep to its
  // root panel's depth, under the panel of its bars.
  if (auto* tips = r->GetComponent<engine::ui::Panel>()) tips->SetDepth(MapTipPanelDepth());
  return r;
}

int MapTipPanelDepth() {
  const engine::Object* main = engine::FindObject("UI Root/GameMainUI");
  const auto* panel = main ? main->GetComponent<engine::ui::Panel>() : nullptr;
  return panel ? panel->depth() : kTipPanelDepth;
}

MapBubbleTipUI* MapBubbleTipUIManager::GetUI(MapBubbleTipUIType type) {
  engine::Object* parent = root();
  auto& idle = idle_[static_cast<int>(type)];
  MapBubbleTipUI* tip = nullptr;
  while (!idle.empty() && !tip) {
    tip = idle.front().get();
    idle.erase(idle.begin());
  }
  if (!tip) {
    engine::Object* o = engine::Object::Create("MapBubbleTip", parent);
    // The special buildings' state bubbles are sprite tips too.
    if (type == MapBubbleTipUIType::Sprite || type == MapBubbleTipUIType::FunctionalBuilding)
      tip = o->AddComponent<MapBubbleSpriteTipUI>();
    else tip = o->AddComponent<MapBubbleTipUI>();
    tip->m_UIType = type;
  }
  busy_.push_back(tip);
  return tip;
}

void MapBubbleTipUIManager::RecycleUI(MapBubbleTipUI* tip) {
  if (!tip) return;
  tip->Hide();
  std::erase_if(busy_, [tip](const engine::Ref<MapBubbleTipUI>& t) { return t.get() == tip || !t.get(); });
  auto& idle = idle_[static_cast<int>(tip->m_UIType)];
  if (std::none_of(idle.begin(), idle.end(), [tip](const engine::Ref<MapBubbleTipUI>& t) { return t.get() == tip; }))
    idle.push_back(tip);
}

void MapBubbleTipUIManager::RecycleAllUI() {
  const auto copy = busy_;
  for (const auto& t : copy)
    if (MapBubbleTipUI* tip = t.get()) RecycleUI(tip);
  busy_.clear();
}

std::size_t MapBubbleTipUIManager::idle(MapBubbleTipUIType type) const {
  auto it = idle_.find(static_cast<int>(type));
  return it == idle_.end() ? 0 : it->second.size();
}
