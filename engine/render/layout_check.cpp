#include "engine/render/layout_check.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/device.h"
#include "engine/render/art.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/list_count.h"
#include "engine/ui/overlay.h"
#include "engine/ui/panel.h"
#include "engine/ui/recycler.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/toggle.h"

namespace engine::render {

using ui::Vec4;

namespace {

// A pixel of slack: edges computed through float matrices land a hair off whole pixels.
constexpr float kSlack = 1.0f;

struct Space {
  const Transform* root = nullptr;  // null: world coordinates as they are
  LayoutBox screen;

  // A box's device pixels (left, top, right, bottom; y down), inside the screen.
  void ToDevice(const LayoutBox& b, int& x0, int& y0, int& x1, int& y1) const {
    float sx = static_cast<float>(Screen::width()) / (screen.right - screen.left);
    float sy = static_cast<float>(Screen::height()) / (screen.top - screen.bottom);
    x0 = std::max(0, static_cast<int>(std::floor((b.left - screen.left) * sx)));
    x1 = std::min(Screen::width(), static_cast<int>(std::ceil((b.right - screen.left) * sx)));
    y0 = std::max(0, static_cast<int>(std::floor((screen.top - b.top) * sy)));
    y1 = std::min(Screen::height(), static_cast<int>(std::ceil((screen.top - b.bottom) * sy)));
  }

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

bool Contains(const LayoutBox& b, float x, float y) { return x >= b.left && x <= b.right && y >= b.bottom && y <= b.top; }

float Area(const LayoutBox& b) { return std::max(0.f, b.right - b.left) * std::max(0.f, b.top - b.bottom); }

bool Empty(const LayoutBox& b) { return b.right - b.left <= 0.5f || b.top - b.bottom <= 0.5f; }

LayoutBox Intersect(const LayoutBox& a, const LayoutBox& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

// Whether outer covers inner wholly, give or take the slack.
bool Covers(const LayoutBox& outer, const LayoutBox& inner) {
  return outer.left <= inner.left + kSlack && outer.right >= inner.right - kSlack &&
         outer.bottom <= inner.bottom + kSlack && outer.top >= inner.top - kSlack;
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
  const ui::Sprite* sprite;
};

// A clipping panel above a widget and its region.
using Clips = std::vector<std::pair<const ui::Panel*, LayoutBox>>;

// The box a widget draws (a label its printed text), or an empty one for a widget that draws
// nothing; clips gets the clipping panels above it.
LayoutBox DrawnBox(const Space& space, const ui::Widget& w, Clips* clips, LayoutBox& shown) {
  LayoutBox none{0, 0, 0, 0};
  shown = none;
  if (!w.enabled() || w.finalAlpha() < 0.001f) return none;
  ui::Panel* panel = w.panel();
  if (panel && !panel->enabled()) return none;
  auto* label = dynamic_cast<const ui::Label*>(&w);
  auto* sprite = dynamic_cast<const ui::Sprite*>(&w);
  auto* texture = dynamic_cast<const ui::Texture*>(&w);
  if (!label && !sprite && !texture) return none;  // a plain widget draws nothing
  if (sprite && sprite->type == ui::Sprite::Type::Filled && sprite->fillAmount() <= 0) return none;
  const Transform& t = w.object().transform();
  LayoutBox box;
  if (label) {
    std::string printed = label->printedText();
    if (printed.find_first_not_of('\n') == std::string::npos) return none;
    Vec4 p = label->printedBounds();
    box = space.Around(t, p.x, p.y, p.z, p.w);
  } else {
    Vec4 d = w.drawingDimensions();
    box = space.Around(t, d.x, d.y, d.z, d.w);
  }
  if (Empty(box)) return none;
  // Every clipping panel above cuts the box; wholly cut away, it is not drawn.
  shown = box;
  for (const ui::Panel* p = panel; p; p = ui::Panel::Find(p->object().parent())) {
    if (!p->hasClipping()) continue;
    Vec4 r = p->finalClipRegion();
    LayoutBox region = space.Around(p->object().transform(), r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2);
    if (clips) clips->emplace_back(p, region);
    shown = Intersect(shown, region);
  }
  return box;
}

bool Under(const Object& o, const Object& ancestor) {
  for (const Object* a = &o; a; a = a->parent())
    if (a == &ancestor) return true;
  return false;
}

// WCAG's relative luminance of one sRGB channel.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

// The lowest contrast of a label's text colours against what lies behind its box in frame (the
// median pixel by luminance); 0 when nothing of it is on the frame.
float TextContrast(const Space& space, const Image& frame, const ui::Label& label, const LayoutBox& shown) {
  int x0, y0, x1, y1;
  space.ToDevice(shown, x0, y0, x1, y1);
  std::vector<std::pair<float, Color>> behind;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgba p = frame.At(x, y);
      Color c{p.r / 255.f, p.g / 255.f, p.b / 255.f, 1};
      behind.emplace_back(Luminance(c), c);
    }
  if (behind.empty()) return 0;
  std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2), behind.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Color bg = behind[behind.size() / 2].second;
  Color tint = label.drawingColor();
  using E = ui::Label::Effect;
  const bool outlined = (label.effectStyle == E::Outline || label.effectStyle == E::Outline8) && label.effectColor.a * tint.a > 0.5f;
  float lowest = 21;
  std::vector<Color> seen;
  for (const auto& g : label.printedGlyphs()) {
    if (g.code == U'\n' || g.code == U' ') continue;
    Color c = g.color * tint;
    if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    seen.push_back(c);
    // A see-through text shows the background through it.
    Color shownText = Color::Lerp(bg, c, std::clamp(c.a, 0.f, 1.f));
    float ratio = ContrastRatio(shownText, bg);
    if (outlined) ratio = std::max(ratio, ContrastRatio(shownText, label.effectColor));
    lowest = std::min(lowest, ratio);
  }
  return lowest;
}

// The colliders of a window that take taps: buttons, tabs, anything listening for a click.
bool TakesTaps(const Object& o) {
  auto* collider = o.GetComponent<ui::BoxCollider>();
  if (!collider || !collider->enabled() || collider->size.x <= 0 || collider->size.y <= 0) return false;
  return o.GetComponent<ui::Button>() || o.GetComponent<ui::Toggle>() || o.GetComponent<ui::EventListener>();
}

std::string Printed(const ui::Label& l) {
  std::string s = l.printedText();
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

}  // namespace

bool LooksLikeIdentifier(std::string_view text) {
  if (text.empty()) return false;
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto alnum = [&](char c) { return lower(c) || digit(c) || (c >= 'A' && c <= 'Z'); };
  // An id of a lower-case letter or two and five or more digits ("i2000001").
  std::size_t letters = 0;
  while (letters < text.size() && lower(text[letters])) ++letters;
  if (letters >= 1 && letters <= 2 && text.size() - letters >= 5 &&
      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(letters), text.end(), digit))
    return true;
  // Words joined by underscores, hyphens allowed inside ("source_ic-on").
  if (text.find('_') == std::string_view::npos) return false;
  if (!alnum(text.front()) || !alnum(text.back())) return false;
  for (char c : text)
    if (!alnum(c) && c != '_' && c != '-') return false;
  return true;
}

bool HasUnfilledPlaceholder(std::string_view text) {
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
    std::size_t j = i + 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > i + 1 && j < text.size() && text[j] == '}') return true;
  }
  return false;
}

float ContrastRatio(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

std::vector<LayoutFinding> CheckLayout(const Object& window, const LayoutCheckOptions& options) {
  using K = LayoutFinding::Kind;
  std::vector<LayoutFinding> out;
  if (!window.activeInHierarchy()) return out;
  Space space = SpaceOf(window);
  auto isRaw = options.isRawName ? options.isRawName : [](std::string_view t) { return LooksLikeIdentifier(t); };

  // Every drawn UI widget's place in the drawing order, bottom first.
  const std::vector<ui::Widget*> order = UiWidgetsInDrawOrder();
  std::map<const ui::Widget*, std::size_t> place;
  for (std::size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
  auto placeOf = [&](const ui::Widget* w) {
    auto it = place.find(w);
    return it == place.end() ? std::size_t{0} : it->second;
  };

  std::vector<Drawn> drawn;
  // Per clipping panel that cannot reach them: its path and region, the entries wholly outside.
  std::map<const ui::Panel*, std::pair<LayoutBox, std::vector<std::string>>> hidden;
  std::vector<const Object*> tappable;
  const_cast<Object&>(window).Walk([&](Object& o) {
    if (!o.activeInHierarchy() || o.destroying()) return false;
    if (TakesTaps(o)) tappable.push_back(&o);
    for (Component* c : o.components()) {
      auto* w = dynamic_cast<ui::Widget*>(c);
      if (!w) continue;
      Clips clips;
      LayoutBox shown;
      LayoutBox box = DrawnBox(space, *w, &clips, shown);
      if (Empty(box)) continue;
      auto* label = dynamic_cast<ui::Label*>(w);
      auto* sprite = dynamic_cast<ui::Sprite*>(w);
      auto* texture = dynamic_cast<ui::Texture*>(w);
      std::string path = o.transform().Path();
      if (Empty(shown)) {
        // Wholly clipped away: an entry the player cannot reach when its panel does not scroll
        // that way.
        for (const auto& [p, region] : clips) {
          const auto* scroll = p->object().GetComponent<ui::ScrollView>();
          const auto* declared = p->object().GetComponent<ui::Overlay>();
          if (declared && declared->scrolls) break;
          bool outX = box.right <= region.left + kSlack || box.left >= region.right - kSlack;
          bool outY = box.top <= region.bottom + kSlack || box.bottom >= region.top - kSlack;
          bool scrollsX = scroll && scroll->enabled() && scroll->canMoveHorizontally();
          bool scrollsY = scroll && scroll->enabled() && scroll->canMoveVertically();
          if ((outX && !scrollsX) || (outY && !scrollsY)) {
            auto& entry = hidden[p];
            entry.first = region;
            entry.second.push_back(path);
            break;
          }
          if (outX || outY) break;  // scrolled out of its own panel
        }
        continue;
      }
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

      if (sprite && !(overlay && overlay->offScreen)) {
        // The grid's cell holding the sprite (its nearest ancestor that is a child of a grid) and
        // the frame the cell draws; a child of a grid drawing no frame (a pop-up put there) is no cell.
        for (const Object* cell = &o; cell && cell != &window; cell = cell->parent()) {
          const Object* up = cell->parent();
          const auto* grid = up ? up->GetComponent<ui::Grid>() : nullptr;
          if (!grid || !grid->enabled()) continue;
          const auto* frame = cell->GetComponent<ui::Sprite>();
          LayoutBox frameShown;
          LayoutBox c = frame && frame != sprite ? DrawnBox(space, *frame, nullptr, frameShown) : LayoutBox{0, 0, 0, 0};
          if (Empty(c)) break;
          // A selection frame may hug the cell's edge a little; a tenth of the cell is spilling.
          const float sx = std::max(kSlack, (c.right - c.left) / 10), sy = std::max(kSlack, (c.top - c.bottom) / 10);
          if (box.left < c.left - sx || box.right > c.right + sx || box.bottom < c.bottom - sy || box.top > c.top + sy)
            out.push_back({K::OutOfCell, path, box, cell->transform().Path(), c, sprite->spriteName()});
          break;
        }
      }
      if (sprite && !Art::FindSprite(sprite->atlasName(), sprite->spriteName()))
        out.push_back({K::Placeholder, path, shown, {}, {}, sprite->atlasName() + "/" +
                       (sprite->spriteName().empty() ? "(no sprite name)" : sprite->spriteName())});
      if (texture && !Art::FindTexture(texture->mainTexture().name))
        out.push_back({K::Placeholder, path, shown, {}, {}, "texture " + texture->mainTexture().name});
      if (label) {
        // What the window wrote around the players' texts it shows.
        std::string own = label->printedText();
        for (const std::string& typed : options.typedTexts)
          for (std::size_t at = typed.empty() ? std::string::npos : own.find(typed); at != std::string::npos;
               at = own.find(typed, at))
            own.erase(at, typed.size());
        if (!own.empty() && isRaw(Printed(*label))) out.push_back({K::RawName, path, shown, {}, {}, Printed(*label)});
        if (HasUnfilledPlaceholder(own)) out.push_back({K::Unfilled, path, shown, {}, {}, Printed(*label)});
      }
      drawn.push_back({w, std::move(path), box, shown, label, sprite});
    }
    return true;
  });

  // A text wholly under an opaque sprite of the window drawn above it (a pop-up's panel over a
  // row) is not seen: it overlaps nothing.
  auto hiddenUnder = [&](const Drawn& t) {
    for (const Drawn& s : drawn) {
      if (!s.sprite || s.sprite->finalAlpha() < 0.99f || placeOf(s.widget) <= placeOf(t.widget)) continue;
      if (Covers(s.shown, t.shown)) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& a = drawn[i];
    if (!a.label || ui::Overlay::Find(a.widget->object()) || hiddenUnder(a)) continue;
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn& b = drawn[j];
      if (!b.label || ui::Overlay::Find(b.widget->object()) || hiddenUnder(b)) continue;
      if (Overlap(a.shown, b.shown))
        out.push_back({K::Overlap, a.path, a.shown, b.path, b.shown, Printed(*a.label) + " | " + Printed(*b.label)});
    }
  }

  // A text and the frame it sits on: the innermost sliced or tiled sprite of its ancestors or of
  // its own and its ancestors' earlier siblings that holds its centre and is drawn below it.
  std::map<const Object*, const Drawn*> frames;
  for (const Drawn& d : drawn)
    if (d.sprite && (d.sprite->type == ui::Sprite::Type::Sliced || d.sprite->type == ui::Sprite::Type::Tiled))
      frames.emplace(&d.widget->object(), &d);
  for (const Drawn& d : drawn) {
    if (!d.label || ui::Overlay::Find(d.widget->object())) continue;
    float cx = (d.shown.left + d.shown.right) / 2, cy = (d.shown.bottom + d.shown.top) / 2;
    const Drawn* best = nullptr;
    auto consider = [&](const Object& o) {
      auto it = frames.find(&o);
      if (it == frames.end()) return;
      const Drawn* f = it->second;
      if (!Contains(f->shown, cx, cy) || placeOf(f->widget) > placeOf(d.widget)) return;
      if (!best || Area(f->shown) < Area(best->shown)) best = f;
    };
    for (const Object* o = &d.widget->object(); o; o = o->parent()) {
      if (o != &d.widget->object()) consider(*o);
      if (const Object* up = o->parent()) {
        for (const auto& sibling : up->children()) {
          if (sibling.get() == o) break;
          if (sibling->activeInHierarchy()) consider(*sibling);
        }
      }
      if (o == &window) break;
    }
    if (!best) continue;
    const LayoutBox& f = best->shown;
    if (d.shown.left < f.left - kSlack || d.shown.right > f.right + kSlack || d.shown.bottom < f.bottom - kSlack ||
        d.shown.top > f.top + kSlack)
      out.push_back({K::Outside, d.path, d.shown, best->path, f, Printed(*d.label)});
  }

  // Contrast, on the frame drawn without texts.
  if (options.contrast && Screen::width() > 0 && Screen::height() > 0 && space.root) {
    Image behind = DrawFrame(Layers::Both, false);
    for (const Drawn& d : drawn) {
      if (!d.label) continue;
      float ratio = TextContrast(space, behind, *d.label, d.shown);
      if (ratio > 0 && ratio < 3.0f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " (%.1f:1)", static_cast<double>(ratio));
        out.push_back({K::Contrast, d.path, d.shown, {}, {}, Printed(*d.label) + buf});
      }
    }
  }

  // A text of the window that another window or the HUD wholly covers with an opaque sprite drawn
  // above it: shown, but no player sees it.
  for (const Drawn& t : drawn) {
    if (!t.label) continue;
    for (std::size_t i = placeOf(t.widget) + 1; i < order.size(); ++i) {
      const ui::Widget* w = order[i];
      const auto* s = dynamic_cast<const ui::Sprite*>(w);
      if (!s || s->finalAlpha() < 0.99f || Under(w->object(), window)) continue;
      LayoutBox shown;
      if (Empty(DrawnBox(space, *w, nullptr, shown)) || Empty(shown)) continue;
      if (Covers(shown, t.shown)) {
        out.push_back({K::Buried, t.path, t.shown, w->object().transform().Path(), shown,
                       Printed(*t.label) + " (drawn at depth " + std::to_string(t.widget->raycastDepth()) + " under " +
                           std::to_string(w->raycastDepth()) + ")"});
        break;
      }
    }
  }

  // Lists whose data holds more than a player can reach.
  auto drawsSomething = [&](const Object& entry) {
    bool any = false;
    const_cast<Object&>(entry).Walk([&](Object& o) {
      if (any || !o.activeInHierarchy() || o.destroying()) return false;
      for (Component* c : o.components())
        if (auto* w = dynamic_cast<ui::Widget*>(c)) {
          LayoutBox shown;
          if (!Empty(DrawnBox(space, *w, nullptr, shown))) any = true;
        }
      return !any;
    });
    return any;
  };
  // What an entry would draw were no panel to clip it (a row scrolled out of view holds its entry).
  auto holdsSomething = [&](const Object& entry) {
    bool any = false;
    const_cast<Object&>(entry).Walk([&](Object& o) {
      if (any || !o.activeInHierarchy() || o.destroying()) return false;
      for (Component* c : o.components()) {
        const auto* w = dynamic_cast<ui::Widget*>(c);
        if (!w || !w->enabled() || w->finalAlpha() < 0.001f) continue;
        if (const auto* label = dynamic_cast<const ui::Label*>(w))
          any = any || label->printedText().find_first_not_of('\n') != std::string::npos;
        else if (dynamic_cast<const ui::Sprite*>(w) || dynamic_cast<const ui::Texture*>(w))
          any = true;
      }
      return !any;
    });
    return any;
  };
  const_cast<Object&>(window).Walk([&](Object& o) {
    if (!o.activeInHierarchy() || o.destroying()) return false;
    const auto* list = o.GetComponent<ui::ListCount>();
    if (!list || !list->enabled() || list->count < 0) return true;
    const int count = list->count;
    const auto* recycler = o.GetComponent<ui::Recycler>();
    const bool recycled = recycler && recycler->enabled();
    std::vector<const Object*> entries;
    if (!list->entries.empty()) {
      for (const auto& e : list->entries) entries.push_back(e.get());
    } else if (recycled && !recycler->lines().empty()) {
      for (const Transform* t : recycler->lines()) entries.push_back(&t->object());
    } else {
      for (const auto& child : o.children()) entries.push_back(child.get());
    }
    std::vector<bool> drawnEntry, filledEntry;
    int drawnCount = 0;
    for (const Object* e : entries) {
      drawnEntry.push_back(e && e->activeInHierarchy() && drawsSomething(*e));
      filledEntry.push_back(e && e->activeInHierarchy() && holdsSomething(*e));
      drawnCount += drawnEntry.back() ? 1 : 0;
    }
    std::string why;
    const int held = static_cast<int>(entries.size());
    if (recycled) {
      // The rows in the order they stand along the list, the first slot first.
      std::vector<std::size_t> order(entries.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      const bool across = recycler->horizontal();
      auto along = [&](std::size_t i) {
        if (!entries[i]) return 0.f;
        Vec3 p = entries[i]->transform().localPosition();
        return across ? p.x : -p.y;
      };
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return along(a) < along(b); });
      int slots = 0;
      std::optional<LayoutBox> view;
      for (const ui::Panel* p = ui::Panel::Find(&o); p; p = ui::Panel::Find(p->object().parent()))
        if (p->hasClipping()) {
          Vec4 r = p->finalClipRegion();
          const float length = across ? r.z : r.w;
          if (recycler->itemSize > 0) slots = static_cast<int>(std::ceil(length / static_cast<float>(recycler->itemSize) - 0.05f));
          view = space.Around(p->object().transform(), r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2);
          break;
        }
      // A row the list culled because it is scrolled out of view holds its entry all the same.
      auto outOfView = [&](const Object* e) {
        return e && view && Empty(Intersect(space.Around(e->transform(), -1, -1, 1, 1), *view));
      };
      std::vector<bool> inOrder, filledInOrder;
      for (std::size_t i : order) {
        inOrder.push_back(drawnEntry[i]);
        filledInOrder.push_back(filledEntry[i] || outOfView(entries[i]));
      }
      drawnEntry = std::move(inOrder);
      filledEntry = std::move(filledInOrder);
      const int range = recycler->minIndex == recycler->maxIndex ? count : recycler->maxIndex - recycler->minIndex + 1;
      if (count > held && held < slots)
        why = std::to_string(count) + " entries in " + std::to_string(held) + " recycled rows under " +
              std::to_string(slots) + " slots in view";
      else if (range < count)
        why = std::to_string(count) + " entries, rows " + std::to_string(recycler->minIndex) + ".." +
              std::to_string(recycler->maxIndex) + " reachable";
    } else if (drawnCount < count) {
      why = std::to_string(count) + " entries, " + std::to_string(drawnCount) + " of " + std::to_string(held) +
            " cells drawn";
    }
    // A first row scrolled out of view still holds its entry: only one that holds nothing is empty.
    if (why.empty() && count > 0 && !filledEntry.empty() && !filledEntry.front() &&
        std::find(drawnEntry.begin(), drawnEntry.end(), true) != drawnEntry.end())
      why = std::to_string(count) + " entries, the first slot stays empty";
    if (!why.empty()) out.push_back({K::Unreached, o.transform().Path(), {}, {}, {}, why});
    return true;
  });

  for (const auto& [panel, entry] : hidden)
    out.push_back({K::Hidden, entry.second.front(), {}, panel->object().transform().Path(), entry.first,
                   std::to_string(entry.second.size()) + " drawn outside, no scrolling that way"});

  // What another window or the HUD draws over the window's buttons and tabs.
  const LayoutBox& sc = space.screen;
  auto wholeScreen = [&](const LayoutBox& b) { return Covers(b, sc); };
  for (const Object* t : tappable) {
    const auto* collider = t->GetComponent<ui::BoxCollider>();
    Vec3 c = collider->center, sz = collider->size;
    LayoutBox hit = space.Around(t->transform(), c.x - sz.x / 2, c.y - sz.y / 2, c.x + sz.x / 2, c.y + sz.y / 2);
    if (wholeScreen(hit)) continue;  // a mask that blocks taps, not a button
    // The button is drawn where its own widgets are, or its children's.
    std::size_t top = 0;
    bool any = false;
    for (const ui::Widget* w : order)
      if (Under(w->object(), *t)) {
        top = std::max(top, placeOf(w));
        any = true;
      }
    if (!any) continue;
    for (std::size_t i = top + 1; i < order.size(); ++i) {
      const ui::Widget* w = order[i];
      if (Under(w->object(), window)) continue;
      LayoutBox shown;
      if (Empty(DrawnBox(space, *w, nullptr, shown)) || Empty(shown)) continue;
      if (!Overlap(hit, shown)) continue;
      // A backdrop over the whole screen is a window opened above, not a widget in the way.
      if (wholeScreen(shown)) continue;
      out.push_back({K::Covered, t->transform().Path(), hit, w->object().transform().Path(), shown,
                     "drawn at depth " + std::to_string(w->raycastDepth()) + " over " +
                         std::to_string(order[top]->raycastDepth())});
      break;
    }
  }

  // A tap on the window's own background that goes past the window: to the mask closing it, or,
  // for a window whose panel takes the taps on it, to anything not of the window (another window
  // behind it, the HUD, the map). The background is the window's largest sprite short of the
  // whole screen; it is tapped on a grid of points where no widget of the window is drawn above
  // it (an empty part of the panel), one finding a window.
  const Object* mask = options.closingMask && options.closingMask->activeInHierarchy() ? options.closingMask : nullptr;
  if ((mask || options.panelTakesTaps) && space.root) {
    const Drawn* bg = nullptr;
    for (const Drawn& d : drawn)
      if (d.sprite && !(mask && Under(d.widget->object(), *mask)) && !wholeScreen(d.shown) &&
          (!bg || Area(d.shown) > Area(bg->shown)))
        bg = &d;
    const ui::Camera* cam = ui::Camera::FindCameraForLayer(window.layer());
    auto emptyAt = [&](float x, float y) {
      for (const Drawn& d : drawn)
        if (&d != bg && placeOf(d.widget) > placeOf(bg->widget) && Contains(d.shown, x, y)) return false;
      return true;
    };
    constexpr int kSteps = 8;
    bool found = false;
    for (int i = 0; bg && cam && !found && i < kSteps; ++i)
      for (int j = 0; !found && j < kSteps; ++j) {
        const LayoutBox& b = bg->shown;
        const float x = b.left + (b.right - b.left) * (static_cast<float>(i) + 0.5f) / static_cast<float>(kSteps);
        const float y = b.bottom + (b.top - b.bottom) * (static_cast<float>(j) + 0.5f) / static_cast<float>(kSteps);
        if (!Contains(sc, x, y) || !emptyAt(x, y)) continue;
        const Vec2 at = cam->WorldToScreenPoint(space.root->TransformPoint({x, y, 0})).xy();
        auto hit = ui::Camera::RaycastScreen(at);
        const Object* got = hit ? hit->object : nullptr;
        std::string to;
        if (got && mask && Under(*got, *mask)) to = "the mask";
        else if (!options.panelTakesTaps || (got && Under(*got, window))) continue;
        else to = got ? got->transform().Path() : "the map";
        char at_[48];
        std::snprintf(at_, sizeof at_, "a tap at (%.0f, %.0f)", static_cast<double>(x), static_cast<double>(y));
        out.push_back({K::TapThrough, bg->path, b, got ? got->transform().Path() : to, {},
                       std::string(at_) + " inside the panel reaches " + to});
        found = true;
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
    case K::Unfilled:
      return "unfilled " + f.path + " " + box(f.box) + ": " + f.detail;
    case K::Outside:
      return "outside " + f.path + " " + box(f.box) + " of " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::Contrast:
      return "contrast " + f.path + " " + box(f.box) + ": " + f.detail;
    case K::Hidden:
      return "hidden " + f.path + " in " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::Covered:
      return "covered " + f.path + " " + box(f.box) + " by " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::Buried:
      return "buried " + f.path + " " + box(f.box) + " under " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::OutOfCell:
      return "out of cell " + f.path + " " + box(f.box) + " of " + f.other + " " + box(f.otherBox) + ": " + f.detail;
    case K::Unreached:
      return "unreached " + f.path + ": " + f.detail;
    case K::TapThrough:
      return "tap through " + f.path + " " + box(f.box) + " to " + f.other + ": " + f.detail;
  }
  return {};
}

const char* KindName(LayoutFinding::Kind kind) {
  using K = LayoutFinding::Kind;
  switch (kind) {
    case K::Overlap: return "overlap";
    case K::OffScreen: return "off screen";
    case K::Cut: return "cut";
    case K::Placeholder: return "placeholder";
    case K::RawName: return "raw name";
    case K::Unfilled: return "unfilled";
    case K::Outside: return "outside";
    case K::Contrast: return "contrast";
    case K::Hidden: return "hidden";
    case K::Covered: return "covered";
    case K::Buried: return "buried";
    case K::OutOfCell: return "out of cell";
    case K::Unreached: return "unreached";
    case K::TapThrough: return "tap through";
  }
  return "";
}

}  // namespace engine::render
