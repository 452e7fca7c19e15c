#include "engine/render/layout_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/device.h"
#include "engine/render/art.h"
#include "engine/ui/label.h"
#include "engine/ui/overlay.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"

namespace engine::render {

using ui::Vec4;

namespace {

// A pixel of slack: edges computed through float matrices land a hair off whole pixels.
constexpr float kSlack = 1.0f;

struct Space {
  const Transform* root = nullptr;  // null: world coordinates as they are
  LayoutBox screen;

  Vec3 ToRoot(Vec3 world) const { return root ? root->InverseTransformPoint(world) : world; }
  // The box around the rectangle (left, bottom, right, top) of an object's local pixels.
  LayoutBox Around(const Transform& t, float l, float b, float r, float top) const {
    LayoutBox out{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec3 p : {Vec3{l, b, 0}, Vec3{l, top, 0}, Vec3{r, top, 0}, Vec3{r, b, 0}}) {
      Vec3 q = ToRoot(t.TransformPoint(p));
      out.left = std::min(out.left, q.x);
      out.right = std::max(out.right, q.x);
      out.bottom = std::min(out.bottom, q.y);
      out.top = std::max(out.top, q.y);
    }
    return out;
  }
};

bool Empty(const LayoutBox& b) { return b.right - b.left <= 0.5f || b.top - b.bottom <= 0.5f; }

LayoutBox Intersect(const LayoutBox& a, const LayoutBox& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

bool Overlap(const LayoutBox& a, const LayoutBox& b) {
  LayoutBox i = Intersect(a, b);
  return i.right - i.left > kSlack && i.top - i.bottom > kSlack;
}

Space SpaceOf(const Object& window) {
  Space s;
  for (const Object* o = &window; o; o = o->parent()) {
    if (const auto* r = o->GetComponent<ui::Root>()) {
      s.root = &o->transform();
      float h = static_cast<float>(r->activeHeight());
      float w = Screen::height() > 0 ? h * static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : h;
      s.screen = {-w / 2, -h / 2, w / 2, h / 2};
      return s;
    }
  }
  s.screen = {-1e30f, -1e30f, 1e30f, 1e30f};  // no UI root: no screen to leave
  return s;
}

struct Drawn {
  const ui::Widget* widget;
  std::string path;
  LayoutBox box;      // as laid out
  LayoutBox shown;    // less what clipping panels cut away
  const ui::Label* label;
};

std::string Printed(const ui::Label& l) {
  std::string s = l.printedText();
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

}  // namespace

bool LooksLikeIdentifier(std::string_view text) {
  if (text.empty() || text.find('_') == std::string_view::npos) return false;
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  if (!alnum(text.front()) || !alnum(text.back())) return false;
  for (char c : text)
    if (!alnum(c) && c != '_') return false;
  return true;
}

std::vector<LayoutFinding> CheckLayout(const Object& window, const LayoutCheckOptions& options) {
  using K = LayoutFinding::Kind;
  std::vector<LayoutFinding> out;
  if (!window.activeInHierarchy()) return out;
  Space space = SpaceOf(window);
  auto isRaw = options.isRawName ? options.isRawName : [](std::string_view t) { return LooksLikeIdentifier(t); };

  std::vector<Drawn> drawn;
  const_cast<Object&>(window).Walk([&](Object& o) {
    if (!o.activeInHierarchy() || o.destroying()) return false;
    for (Component* c : o.components()) {
      auto* w = dynamic_cast<ui::Widget*>(c);
      if (!w || !w->enabled() || w->finalAlpha() < 0.001f) continue;
      ui::Panel* panel = w->panel();
      if (panel && !panel->enabled()) continue;
      auto* label = dynamic_cast<ui::Label*>(w);
      auto* sprite = dynamic_cast<ui::Sprite*>(w);
      auto* texture = dynamic_cast<ui::Texture*>(w);
      if (!label && !sprite && !texture) continue;  // a plain widget draws nothing
      if (sprite && sprite->type == ui::Sprite::Type::Filled && sprite->fillAmount() <= 0) continue;
      LayoutBox box;
      if (label) {
        if (Printed(*label).empty()) continue;
        Vec4 p = label->printedBounds();
        box = space.Around(o.transform(), p.x, p.y, p.z, p.w);
      } else {
        Vec4 d = w->drawingDimensions();
        box = space.Around(o.transform(), d.x, d.y, d.z, d.w);
      }
      if (Empty(box)) continue;
      // Every clipping panel above cuts the box; wholly cut away, it is not drawn.
      LayoutBox shown = box;
      std::vector<std::pair<const ui::Panel*, LayoutBox>> clips;
      for (const ui::Panel* p = panel; p; p = ui::Panel::Find(p->object().parent())) {
        if (!p->hasClipping()) continue;
        Vec4 r = p->finalClipRegion();
        LayoutBox region = space.Around(p->object().transform(), r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2);
        clips.emplace_back(p, region);
        shown = Intersect(shown, region);
      }
      if (Empty(shown)) continue;
      std::string path = o.transform().Path();
      const ui::Overlay* overlay = ui::Overlay::Find(o);

      for (const auto& [p, region] : clips) {
        const auto* scroll = p->object().GetComponent<ui::ScrollView>();
        const auto* declared = p->object().GetComponent<ui::Overlay>();
        const bool both = declared && declared->scrolls;
        bool cutX = (box.left < region.left - kSlack || box.right > region.right + kSlack) &&
                    !(scroll && scroll->canMoveHorizontally()) && !both;
        bool cutY = (box.bottom < region.bottom - kSlack || box.top > region.top + kSlack) &&
                    !(scroll && scroll->canMoveVertically()) && !both;
        if (cutX || cutY) {
          out.push_back({K::Cut, path, box, p->object().transform().Path(), region, {}});
          break;
        }
      }
      const LayoutBox& sc = space.screen;
      bool covers = box.left <= sc.left && box.right >= sc.right && box.bottom <= sc.bottom && box.top >= sc.top;
      bool leaves = shown.left < sc.left - kSlack || shown.right > sc.right + kSlack ||
                    shown.bottom < sc.bottom - kSlack || shown.top > sc.top + kSlack;
      if (leaves && !covers && !(overlay && overlay->offScreen))
        out.push_back({K::OffScreen, path, shown, "screen", sc, {}});

      if (sprite && !Art::FindSprite(sprite->atlasName(), sprite->spriteName()))
        out.push_back({K::Placeholder, path, shown, {}, {}, sprite->atlasName() + "/" +
                       (sprite->spriteName().empty() ? "(no sprite name)" : sprite->spriteName())});
      if (texture && !Art::FindTexture(texture->mainTexture().name))
        out.push_back({K::Placeholder, path, shown, {}, {}, "texture " + texture->mainTexture().name});
      if (label && isRaw(Printed(*label))) out.push_back({K::RawName, path, shown, {}, {}, Printed(*label)});
      drawn.push_back({w, std::move(path), box, shown, label});
    }
    return true;
  });

  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& a = drawn[i];
    if (!a.label || ui::Overlay::Find(a.widget->object())) continue;
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn& b = drawn[j];
      if (!b.label || ui::Overlay::Find(b.widget->object())) continue;
      if (Overlap(a.shown, b.shown))
        out.push_back({K::Overlap, a.path, a.shown, b.path, b.shown, Printed(*a.label) + " | " + Printed(*b.label)});
    }
  }
  return out;
}

std::string Describe(const LayoutFinding& f) {
  auto box = [](const LayoutBox& b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f %.0f %.0f %.0f]", b.left, b.bottom, b.right, b.top);
    return std::string(buf);
  };
  using K = LayoutFinding::Kind;
  switch (f.kind) {
    case K::Overlap:
      return "overlap " + f.path + " " + box(f.box) + " with " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::OffScreen:
      return "off screen " + f.path + " " + box(f.box) + " screen " + box(f.otherBox);
    case K::Cut:
      return "cut " + f.path + " " + box(f.box) + " by " + f.other + " " + box(f.otherBox);
    case K::Placeholder:
      return "placeholder " + f.path + " " + box(f.box) + ": " + f.detail;
    case K::RawName:
      return "raw name " + f.path + " " + box(f.box) + ": " + f.detail;
  }
  return {};
}

}  // namespace engine::render
