#include "src/map/map_bubble_tip.h"

#include <algorithm>

#include "engine/ui/event_listener.h"
#include "engine/world/map_camera.h"
#include "src/data/item_proxy.h"

std::mt19937& MapBubbleTipUI::Random() {
  static std::mt19937 r(12345);
  return r;
}

void MapBubbleTipUI::Show(const ShowParam& param) {
  object().SetActive(true);
  // Surplus bubbles go, first ones first; the kept ones stay where they were.
  while (static_cast<int>(m_ListBubble.size()) > param.count) {
    if (engine::Object* b = m_ListBubble.front().get()) engine::DestroyImmediate(b);
    m_ListBubble.erase(m_ListBubble.begin());
  }
  const std::size_t firstNew = param.resetPos ? 0 : m_ListBubble.size();
  while (static_cast<int>(m_ListBubble.size()) < param.count) {
    engine::Object* b = engine::Object::Create("bubble", &object());
    engine::Object::Create("btn_bubble", b);
    m_ListBubble.push_back(b);
  }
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
    if (engine::Object* tapArea = b->Find("btn_bubble")) {
      engine::Ref<MapBubbleTipUI> self(this);
      engine::Ref<engine::Object> bubble(b);
      engine::ui::EventListener::Get(tapArea)->onClick.Set([self, bubble, item](engine::Object*) {
        if (MapBubbleTipUI* t = self.get(); t && t->m_ClickCallback && bubble.get()) t->m_ClickCallback(bubble.get(), item);
      });
    }
  }
  UpdatePosition();
}

void MapBubbleTipUI::Hide() { object().SetActive(false); }

void MapBubbleTipUI::UpdatePosition() {
  engine::Object* target = m_MapTarget.get();
  engine::world::MapCamera* cam = engine::world::MapCamera::main();
  if (!target || !cam) return;
  const engine::Vec3 s = cam->WorldToScreenPoint(target->transform().position());
  const engine::Vec3 p = object().transform().localPosition();
  object().transform().SetLocalPosition({s.x, s.y, p.z});
}

std::string MapBubbleTipUI::Describe() const {
  return "tip " + std::to_string(static_cast<int>(m_UIType)) + " bubbles " + std::to_string(m_ListBubble.size());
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
    engine::Object* r = engine::Object::Create("MapBubbleTipUIManager");
    engine::KeepAcrossScenes(r);
    root_ = r;
  }
  return root_.get();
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
    tip = engine::Object::Create("MapBubbleTip", parent)->AddComponent<MapBubbleTipUI>();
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
