/*
 * Registers the console's town commands and holds the helpers that play a finger on the map. Each
 * command checks its arguments, looks up the live MapCtrller and answers with a Result that is
 * ready at once or pending. Simulated touches go through Steps, which spreads press, moves and
 * lift over later console polls, so the map's own Update runs between them and reacts as to a real
 * finger. What the map noted meanwhile is read from its log, starting at the size taken before the
 * press. Kept item counts live in one static map shared by `rememberitems`, `expectsameitems` and
 * RememberedItems.
 */
#include "src/map/map_commands.h"

#include <array>
#include <cmath>
#include <iostream>
#include <memory>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/world/bounds.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/renderer.h"
#include "engine/world/touch_camera.h"
#include "engine/world/world_console.h"
#include "src/data/item_proxy.h"
#include "engine/world/camera_focus.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/map/map_windows.h"
#include "src/map/shop_drag.h"
#include "engine/ui/camera.h"
#include "engine/ui/testing.h"
#include "engine/ui/widget.h"

using engine::console::Args;
using engine::console::ParseInt;
using engine::console::Result;

namespace {

// The touch id that down, move and up all carry, so the touch camera can match them as one finger.
// Commands share it, so one simulated touch should end before the next begins.
constexpr int kFinger = 7;

// std::stof stops at the first character it cannot use and throws when there is no number or it is
// out of range. Comparing `used` with the length rejects trailing text: "1.5" passes, "1.5s" does
// not, although `out` has been written by then.
bool ToFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// A step that lets one frame pass.
std::function<bool()> OneFrame() {
  // The flag is on the heap because std::function copies its target: copies of the step then share
  // one state. The first call answers false, which ends that poll, and the next call answers true.
  auto waited = std::make_shared<bool>(false);
  return [waited] {
    if (*waited) return true;
    *waited = true;
    return false;
  };
}

// Steps run one per console poll (after each frame); a step returns true when it is done.
Result Steps(std::vector<std::function<bool()>> steps) {
  auto list = std::make_shared<std::vector<std::function<bool()>>>(std::move(steps));
  auto at = std::make_shared<std::size_t>(0);
  Result r = Result::Ok();
  // A finished step is followed by the next one in the same poll; only a step that answers false
  // hands the frame back. With {OneFrame(), up}, the first poll stops in OneFrame and the second
  // passes it and lifts the finger. The list and the position are shared pointers, so copies of
  // the Result continue the same run.
  r.pending = [list, at] {
    while (*at < list->size()) {
      if (!(*list)[*at]()) return false;
      ++*at;
    }
    return true;
  };
  return r;
}

// A cell's screen point, or a failure naming why there is none.
std::optional<engine::Vec2> PointOf(MapCtrller* map, int x, int y, std::string& why) {
  auto p = map->CellScreenPoint(Grid(x, y));
  if (!p) why = "cell " + GridText(Grid(x, y)) + " is not on the screen (lookat it first)";
  return p;
}

// A finger on the town lands on the screen first: the UI camera sees it over the main screen's
// bare area (the map is then no longer covered by a window it was last over) or over a widget.
void TouchScreenAt(engine::Vec2 at) {
  engine::ui::Camera::Press(at);
  engine::ui::Camera::Release(at);
}

// The outcome is in `why`, not in the returned pointer: with a town but no touch camera the
// pointer is still set. Callers pass an empty string and go on only when it stays empty.
MapCtrller* Ready(std::string& why) {
  MapCtrller* map = MapCtrller::I;
  if (!map) why = "no town map";
  else if (!map->touch()) why = "no touch camera";
  return map;
}

// `from` is the log's size before the action, so just the notes added since are joined. If the log
// has become shorter than that, the loop does not run and the text is empty.
std::string LastNotes(MapCtrller* map, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < map->log.size(); ++i) out += map->log[i] + "\n";
  return out;
}

// A finger down on the map at a screen point, up a frame later; prints what the map noted.
Result TapMapAt(MapCtrller* map, engine::Vec2 at) {
  // The size is taken before the press, so notes made on finger down are printed too. The lift
  // comes a frame later and must fall within MapCtrller's tap time of 0.19 s after the press to
  // count as a tap; a slower frame turns it into a long press.
  const std::size_t notes = map->log.size();
  TouchScreenAt(at);
  map->touch()->FingerDown(kFinger, at);
  return Steps({OneFrame(),
                [map, at, notes] {
                  map->touch()->FingerUp(kFinger, at);
                  std::cout << LastNotes(map, notes) << std::flush;
                  return true;
                }});
}

// Coins, gems and every item of the item table held, by item id.
std::map<int, int> HeldItems() {
  // The first two ids are entered by hand because HeldCount reads them from the user's records
  // instead of the item table. They are present even at zero, while table items with a count of
  // zero are left out.
  std::map<int, int> out{{11000001, HeldCount(11000001)}, {10000001, HeldCount(10000001)}};
  for (const ItemInfo* info : ItemProxy::Instance().FindAll())
    if (info->itemCount() != 0) out[info->itemDefId] = info->itemCount();
  return out;
}

// A function's static lives until the program ends, so counts kept in one town can be compared
// after another has been built.
std::map<std::string, std::map<int, int>>& Kept() {
  static std::map<std::string, std::map<int, int>> kept;
  return kept;
}
// Whether a bubble tip hangs over the thing drawn under root: over its object, one of its
// children or one of its sprites.
bool HangsOver(const MapBubbleTipUI& tip, const engine::Object* root) {
  // The tip's m_Target is preferred and m_MapTarget stands in when there is none. From there the
  // walk climbs the parents until it meets root; a tip with neither target gives a null start and
  // the answer false.
  const engine::Object* o = tip.m_Target.get() ? &tip.m_Target->object() : tip.m_MapTarget.get();
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    if (o == root) return true;
  return false;
}

}  // namespace

Result TapTownAt(engine::Vec2 screen) {
  std::string why;
  MapCtrller* map = Ready(why);
  if (!why.empty()) return Result::Fail(why);
  return TapMapAt(map, screen);
}

// The pointer leads into the static map, so it stays good until the same name is kept again, which
// replaces the counts behind it.
const std::map<int, int>* RememberedItems(const std::string& name) {
  auto it = Kept().find(name);
  return it == Kept().end() ? nullptr : &it->second;
}

// In every handler a[0] is the command's own name, so the size tested is one more than the number
// of arguments: `cell X Y` needs a.size() == 3. Commands whose last argument is free text test for
// a minimum and take the rest of the words with RestOf.
void RegisterMapCommands(engine::console::Console& console) {
  console.Register("map", "map [X0 Y0 X1 Y1] — prints the town cells in view (or the rectangle) and the things on them",
                   [](const Args& a) {
                     MapCtrller* map = MapCtrller::I;
                     // Without a town controller the engine's own map text is printed, so the
                     // plain command still answers. A rectangle's corners may come in either
                     // order, since Dump sorts them and cuts them to cells 0 to 99.
                     if (!map) return Result::Ok(engine::world::DumpMap());
                     if (a.size() == 1) return Result::Ok(map->Dump());
                     std::array<int, 4> r{};
                     if (a.size() != 5 || !ParseInt(a[1], r[0]) || !ParseInt(a[2], r[1]) || !ParseInt(a[3], r[2]) ||
                         !ParseInt(a[4], r[3]))
                       return Result::Fail("usage: map [X0 Y0 X1 Y1]");
                     return Result::Ok(map->Dump(r));
                   });
  console.Register("cell", "cell X Y — prints what the town shows at a cell", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: cell X Y");
    if (!MapCtrller::I) return Result::Fail("cell: no town map");
    return Result::Ok(MapCtrller::I->CellLine(x, y));
  });
  console.Register("expectcell", "expectcell X Y TEXT — fails unless the cell's line contains TEXT", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() < 4 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: expectcell X Y TEXT");
    if (!MapCtrller::I) return Result::Fail("expectcell: no town map");
    const std::string text = engine::console::RestOf(a, 3), line = MapCtrller::I->CellLine(x, y);
    if (line.find(text) == std::string::npos) return Result::Fail("expectcell: " + line + " — not \"" + text + "\"");
    return Result::Ok();
  });
  console.Register("expectmap", "expectmap TEXT — fails unless the map's header line (camera, mode, selection, drag) contains TEXT",
                   [](const Args& a) {
                     if (a.size() < 2) return Result::Fail("usage: expectmap TEXT");
                     if (!MapCtrller::I) return Result::Fail("expectmap: no town map");
                     // The header does not depend on the rectangle, so a single cell keeps the
                     // rest of the text short. Everything up to the first line break is compared,
                     // which keeps a match in the list of things from passing the test.
                     const std::string dump = MapCtrller::I->Dump(std::array<int, 4>{0, 0, 0, 0});
                     const std::string header = dump.substr(0, dump.find('\n')), text = engine::console::RestOf(a, 1);
                     if (header.find(text) == std::string::npos) return Result::Fail("expectmap: " + header + " — not \"" + text + "\"");
                     return Result::Ok();
                   });
  console.Register("lookat", "lookat X Y — centres the camera on a cell", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: lookat X Y");
    if (!MapCtrller::I) return Result::Fail("lookat: no town map");
    MapCtrller::I->LookAt(Grid(x, y));
    return Result::Ok();
  });
  console.Register("tapcell", "tapcell X Y — a finger taps the town at a cell", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: tapcell X Y");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("tapcell: " + why);
    auto p = PointOf(map, x, y, why);
    if (!p) return Result::Fail("tapcell: " + why);
    const engine::Vec2 at = *p;
    return TapMapAt(map, at);
  });
  console.Register("tapdrawn", "tapdrawn X Y CHILD — a finger taps the middle of the drawing of CHILD (a path under the "
                   "thing at the cell, e.g. a bubble)", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() < 4 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: tapdrawn X Y CHILD");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("tapdrawn: " + why);
    const ThingOnMap* thing = map->ThingAt(x, y);
    // The controller's object is preferred and the entry's Trans is the substitute. An entry still
    // waiting for its object has neither, so root stays null and the command fails with a message
    // instead of searching for a child.
    engine::Object* root = thing && thing->ctrl ? &thing->ctrl->object() : thing ? thing->Trans.get() : nullptr;
    const std::string path = engine::console::RestOf(a, 3);
    engine::Object* child = root ? root->Find(path) : nullptr;
    engine::world::Bounds drawn;
    if (!child) return Result::Fail("tapdrawn: the thing at " + GridText(Grid(x, y)) + " has no " + path);
    if (!child->activeInHierarchy() || !engine::world::Renderer::BoundsOfChildren(*child, drawn))
      return Result::Fail("tapdrawn: nothing drawn at " + path + " of the thing at " + GridText(Grid(x, y)));
    auto* cam = map->camera();
    // A missing camera is turned into the point (-1, -1), so the first comparison below is already
    // true and the later ones, which read the camera's size, are not evaluated.
    const engine::Vec3 s = cam ? cam->WorldToScreenPoint(drawn.center) : engine::Vec3{-1, -1, 0};
    if (s.x < 0 || s.y < 0 || s.x >= static_cast<float>(cam->pixelWidth()) || s.y >= static_cast<float>(cam->pixelHeight()))
      return Result::Fail("tapdrawn: " + path + " is not on the screen (lookat it first)");
    const engine::Vec2 at{s.x, s.y};
    return TapMapAt(map, at);
  });
  console.Register("tapover", "tapover PATH — a finger taps the town at the middle of a widget drawn under the main "
                   "screen (a bubble over the map)", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: tapover PATH");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("tapover: " + why);
    engine::Vec2 at{};
    if (std::string error = engine::ui::testing::ScreenPointOf(engine::console::RestOf(a, 1), at); !error.empty())
      return Result::Fail("tapover: " + error);
    return TapMapAt(map, at);
  });
  console.Register("expectoverroof", "expectoverroof X Y GAP — fails unless the bubbles hung over the thing at the cell "
                   "are shown with their lower edges above the top of its drawing, at most GAP screen pixels over it",
                   [](const Args& a) {
    int x = 0, y = 0;
    float gap = 0;
    if (a.size() != 4 || !ParseInt(a[1], x) || !ParseInt(a[2], y) || !ToFloat(a[3], gap))
      return Result::Fail("usage: expectoverroof X Y GAP");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("expectoverroof: " + why);
    const ThingOnMap* thing = map->ThingAt(x, y);
    engine::Object* root = thing && thing->ctrl ? &thing->ctrl->object() : thing ? thing->Trans.get() : nullptr;
    engine::world::Bounds drawn;
    if (!root || !engine::world::Renderer::BoundsOfChildren(*root, drawn))
      return Result::Fail("expectoverroof: nothing drawn at " + GridText(Grid(x, y)));
    auto* cam = map->camera();
    if (!cam) return Result::Fail("expectoverroof: no map camera");
    // The roof is the top of the drawing's bounds, taken at the middle of its width and projected
    // by the map camera. Bubbles are projected by their own UI camera, so the two heights can be
    // compared only as screen pixels.
    const float roof = cam->WorldToScreenPoint({drawn.center.x, drawn.max().y, 0}).y;
    std::string out;
    int bubbles = 0;
    for (const auto& ref : MapBubbleTipUIManager::Instance().busyTips()) {
      const MapBubbleTipUI* tip = ref.get();
      if (!tip || !tip->object().activeInHierarchy() || !HangsOver(*tip, root)) continue;
      const engine::ui::Camera* ui = engine::ui::Camera::FindCameraForLayer(tip->object().layer());
      if (!ui) return Result::Fail("expectoverroof: no UI camera sees the bubbles");
      for (const auto& b : tip->m_ListBubble) {
        const engine::Object* bubble = b.get();
        if (!bubble || !bubble->activeInHierarchy()) continue;
        const engine::ui::Bounds w = engine::ui::CalculateAbsoluteWidgetBounds(bubble->transform());
        if (w.empty) continue;
        // Screen y grows upward here. With the roof at 400, a lower edge at 412 gives 12 and
        // passes for a GAP of 20; an edge at 395 gives -5 and fails, as does one at 425.
        const float lower = ui->WorldToScreenPoint(w.min).y, above = lower - roof;
        out += "bubble " + std::to_string(++bubbles) + ": lower edge " + std::to_string(static_cast<int>(std::lround(above))) +
               " px over the roof\n";
        if (above < 0 || above > gap) return Result::Fail("expectoverroof: " + out);
      }
    }
    // At least one shown bubble is required. Otherwise a thing without any would pass, because the
    // loop above would have found nothing to object to.
    if (!bubbles) return Result::Fail("expectoverroof: no bubble shown over the thing at " + GridText(Grid(x, y)));
    return Result::Ok(out);
  });
  console.Register("tapbubble", "tapbubble X Y — a finger taps the first shown bubble hung over the thing at the cell "
                   "(bubble tips share their names, so a path cannot tell them apart)", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 3 || !ParseInt(a[1], x) || !ParseInt(a[2], y)) return Result::Fail("usage: tapbubble X Y");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("tapbubble: " + why);
    const ThingOnMap* thing = map->ThingAt(x, y);
    engine::Object* root = thing && thing->ctrl ? &thing->ctrl->object() : thing ? thing->Trans.get() : nullptr;
    if (!root) return Result::Fail("tapbubble: nothing at " + GridText(Grid(x, y)));
    for (const auto& ref : MapBubbleTipUIManager::Instance().busyTips()) {
      const MapBubbleTipUI* tip = ref.get();
      if (!tip || !tip->object().activeInHierarchy() || !HangsOver(*tip, root)) continue;
      for (const auto& b : tip->m_ListBubble) {
        engine::Object* bubble = b.get();
        if (!bubble || !bubble->activeInHierarchy()) continue;
        // The tap goes straight to the widget through the UI test helper, not through the touch
        // camera, so no frame has to pass and the command ends at once with the first shown bubble
        // found.
        if (std::string error = engine::ui::testing::Tap(*bubble); !error.empty()) return Result::Fail("tapbubble: " + error);
        return Result::Ok("tapbubble: tapped " + bubble->transform().Path() + " over " + GridText(Grid(x, y)));
      }
    }
    return Result::Fail("tapbubble: no bubble shown over the thing at " + GridText(Grid(x, y)));
  });
  console.Register("holdcell", "holdcell X Y S — a finger presses a cell for S seconds", [](const Args& a) {
    int x = 0, y = 0;
    float s = 0;
    if (a.size() != 4 || !ParseInt(a[1], x) || !ParseInt(a[2], y) || !ToFloat(a[3], s) || s < 0)
      return Result::Fail("usage: holdcell X Y S");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("holdcell: " + why);
    auto p = PointOf(map, x, y, why);
    if (!p) return Result::Fail("holdcell: " + why);
    const engine::Vec2 at = *p;
    // Unscaled time is the clock MapCtrller measures presses with, so S compares directly with its
    // limits: from 0.19 s a press is no longer a tap, and at 0.48 s a thing that can be moved,
    // turned or stored is taken up.
    const float until = engine::Time::unscaledTime() + s;
    TouchScreenAt(at);
    map->touch()->FingerDown(kFinger, at);
    return Steps({[until] { return engine::Time::unscaledTime() >= until; },
                  [map, at] {
                    map->touch()->FingerUp(kFinger, at);
                    return true;
                  }});
  });
  console.Register("dragcell", "dragcell X Y TX TY — a finger presses a thing at a cell, holds it and drags it so that cell "
                   "lands on the target", [](const Args& a) {
    int x = 0, y = 0, tx = 0, ty = 0;
    if (a.size() != 5 || !ParseInt(a[1], x) || !ParseInt(a[2], y) || !ParseInt(a[3], tx) || !ParseInt(a[4], ty))
      return Result::Fail("usage: dragcell X Y TX TY");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("dragcell: " + why);
    auto from = PointOf(map, x, y, why);
    auto to = from ? PointOf(map, tx, ty, why) : std::nullopt;
    if (!from || !to) return Result::Fail("dragcell: " + why);
    const engine::Vec2 p0 = *from, p1 = *to;
    // The hold must outlast the 0.48 s after which MapCtrller takes a thing up (0.18 s wait plus
    // 0.3 s ring). Moving sooner would count as a drag of the camera, unless the thing is already
    // selected.
    const float held = engine::Time::unscaledTime() + 0.6f;
    const std::size_t notes = map->log.size();
    TouchScreenAt(p0);
    map->touch()->FingerDown(kFinger, p0);
    auto step = std::make_shared<int>(0);
    return Steps({[held] { return engine::Time::unscaledTime() >= held; },
                  [map, p0, p1, step] {
                    // One move per frame, so the map sees every position on the way.
                    constexpr int kSteps = 10;
                    if (*step >= kSteps) return true;
                    ++*step;
                    // Ten equal parts of the way, one per poll: after step 3 the finger is at 30
                    // percent of the line from p0 to p1. MapCtrller keeps the grabbed cell under
                    // the finger, so the pressed cell, not the thing's first one, ends on the
                    // target.
                    map->touch()->FingerMove(kFinger, p0 + (p1 - p0) * (static_cast<float>(*step) / kSteps));
                    return false;
                  },
                  OneFrame(),
                  [map, p1, notes] {
                    map->touch()->FingerUp(kFinger, p1);
                    std::cout << LastNotes(map, notes) << std::flush;
                    return true;
                  }});
  });
  console.Register("dropcell", "dropcell PATH X Y — a finger drags the shop cell at PATH out of its list onto a town cell "
                   "and lets go", [](const Args& a) {
    int x = 0, y = 0;
    if (a.size() != 4 || !ParseInt(a[2], x) || !ParseInt(a[3], y)) return Result::Fail("usage: dropcell PATH X Y");
    std::string why;
    MapCtrller* map = Ready(why);
    if (!why.empty()) return Result::Fail("dropcell: " + why);
    engine::Object* entry = engine::FindObject(a[1]);
    if (!entry) return Result::Fail("dropcell: no shop cell at " + a[1]);
    auto to = PointOf(map, x, y, why);
    if (!to) return Result::Fail("dropcell: " + why);
    // The finger starts on the entry (where the UI camera shows it) and moves to the cell.
    engine::Vec2 from = *to;
    if (const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(entry->layer())) {
      const engine::Vec3 p = cam->ScreenPosition(*entry);
      from = {p.x, p.y};
    }
    // PlaceFromShop is the usual answer to the drop. When the dropFor hook is set and returns a
    // handler for this entry, that handler replaces it.
    ShopDrag::DropHandler drop = PlaceFromShop;
    if (ShopDrag::dropFor)
      if (auto own = ShopDrag::dropFor(*entry)) drop = std::move(own);
    if (!ShopDrag::Live().Begin(entry, from, drop)) return Result::Fail("dropcell: " + a[1] + " drags nothing out");
    const engine::Vec2 p0 = from;
    // The finger follows the cell where the screen shows it now: a drag may glide the camera.
    auto aim = [map, x, y, last = *to]() mutable {
      std::string ignored;
      if (auto p = PointOf(map, x, y, ignored)) last = *p;
      return last;
    };
    auto step = std::make_shared<int>(0);
    return Steps({[p0, aim, step]() mutable {
                    constexpr int kSteps = 10;  // one move per frame
                    if (*step >= kSteps) return true;
                    ++*step;
                    ShopDrag::Live().Move(p0 + (aim() - p0) * (static_cast<float>(*step) / kSteps));
                    // The first step shows whether the finger still drags the icon over the list.
                    if (*step == 1) std::cout << "drag " << ShopDrag::Live().HeaderText() << "\n";
                    return false;
                  },
                  [aim]() mutable {
                    // The finger stays on the cell until a glide the drag started has ended.
                    const engine::world::CameraFocus* f = Focus::I();
                    ShopDrag::Live().Move(aim());
                    return !f || !f->isTransitionStarted();
                  },
                  OneFrame(),
                  [] {
                    // What the map showed just before the finger lifted, then the answer.
                    std::cout << "drag " << ShopDrag::Live().HeaderText() << "\n";
                    // Release answers with an empty text when the drop was taken and with the
                    // reason otherwise. A refusal is printed and the command still succeeds, so a
                    // script has to check the outcome itself.
                    const std::string answer = ShopDrag::Live().Release();
                    std::cout << (answer.empty() ? std::string("placed") : "refused: " + answer) << "\n" << std::flush;
                    return true;
                  },
                  OneFrame(), OneFrame()});
  });
  console.Register("item", "item ID — prints how many of an item the player holds and has placed", [](const Args& a) {
    int id = 0;
    if (a.size() != 2 || !ParseInt(a[1], id)) return Result::Fail("usage: item ID");
    int placed = 0;
    if (MapCtrller::I)
      for (ThingOnMap* e : MapCtrller::I->All()) placed += e->DefID == id ? 1 : 0;
    return Result::Ok("item " + std::to_string(id) + ": " + std::to_string(HeldCount(id)) +
                      " held, " + std::to_string(placed) + " placed");
  });
  console.Register("expectitem", "expectitem ID N — fails unless the player holds N of the item", [](const Args& a) {
    int id = 0, n = 0;
    if (a.size() != 3 || !ParseInt(a[1], id) || !ParseInt(a[2], n)) return Result::Fail("usage: expectitem ID N");
    const int held = HeldCount(id);
    if (held != n) return Result::Fail("expectitem: " + std::to_string(held) + " of " + std::to_string(id) + " held, not " +
                                       std::to_string(n));
    return Result::Ok();
  });
  console.Register("rememberitems", "rememberitems NAME — keeps what the player holds (coins, gems, every item) under NAME",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: rememberitems NAME");
                     Kept()[a[1]] = HeldItems();
                     return Result::Ok("rememberitems: " + std::to_string(Kept()[a[1]].size()) + " kept as " + a[1]);
                   });
  console.Register("expectsameitems", "expectsameitems NAME — fails unless the player holds what NAME kept, item by item",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: expectsameitems NAME");
                     const std::map<int, int>* was = RememberedItems(a[1]);
                     if (!was) return Result::Fail("expectsameitems: nothing kept as " + a[1]);
                     // The ids compared are the union of those kept and those held now; emplace
                     // leaves ids already there alone. An item gained since has no kept count and
                     // is compared with 0, so holding 1 of it fails, just as losing a kept one
                     // does.
                     std::map<int, int> ids = *was;
                     for (const auto& [id, n] : HeldItems()) ids.emplace(id, 0);
                     for (const auto& [id, unused] : ids) {
                       auto it = was->find(id);
                       const int before = it == was->end() ? 0 : it->second, now = HeldCount(id);
                       if (before != now)
                         return Result::Fail("expectsameitems: " + std::to_string(now) + " of " + std::to_string(id) +
                                             " held, " + std::to_string(before) + " kept as " + a[1]);
                     }
                     return Result::Ok("expectsameitems: the same as " + a[1]);
                   });
}
