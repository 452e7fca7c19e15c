/*
 * Turns console lines into engine actions: a handler checks its words, calls a UI, world or audio
 * helper and answers with a Result that carries a text or the reason of a failure. The first entry
 * of Args is the command itself, so parameters start at index 1. Wrong usage is refused before
 * anything is touched. Handlers finish within the call, except a drag over frames, which leaves a
 * pending function in its Result. The two place commands share one map, kept alive by the lambdas
 * that hold it. Component registration stands apart from the commands.
 */
#include "app/bellmeadow/commands.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/bellmeadow/road.h"

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_log.h"
#include "engine/audio/register.h"
#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/fx/register.h"
#include "engine/skeleton/register.h"
#include "engine/ui/camera.h"
#include "engine/ui/dump.h"
#include "engine/ui/register.h"
#include "engine/ui/testing.h"
#include "engine/world/register.h"
#include "engine/world/sample_scene.h"
#include "engine/world/world_console.h"

namespace bellmeadow {
namespace {

using engine::console::Args;
using engine::console::Result;
using engine::console::RestOf;

// Accepts only a string that is a number from its first character to its last: "1.5" gives true,
// while "1.5px" uses 3 of 5 characters and gives false, though `out` already holds 1.5. Callers
// may read `out` only after true.
bool ToFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    // stof throws on text without a number, an empty string included, and on a value outside
    // float's range; `out` then keeps what it held.
    return false;
  }
}

// "NAME X Y": a screen point, read into x and y.
bool ScreenPoint(const Args& a, float& x, float& y) {
  return a.size() == 3 && ToFloat(a[1], x) && ToFloat(a[2], y);
}

// A command whose action returns an empty text on success, else the reason.
Result FromError(const std::string& error) { return error.empty() ? Result::Ok() : Result::Fail(error); }

}  // namespace

// The flag is set before the work, so a second call, even one made during registration, returns at
// once and no component type is registered twice. It is a plain bool without a lock, so calls
// belong on one thread.
void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& registry = engine::assets::ComponentRegistry::Global();
  engine::ui::RegisterComponents(registry);
  engine::world::RegisterComponents(registry);
  engine::skeleton::RegisterComponents(registry);
  engine::audio::RegisterComponents(registry);
  engine::fx::RegisterComponents(registry);
}

// The handlers run long after this function has returned, so they capture by value; state shared
// between commands sits behind a shared_ptr and not in a local variable.
void RegisterEngineCommands(engine::console::Console& console) {
  namespace uit = engine::ui::testing;
  console.Register("screen", "screen — prints the open windows (or the object tree when no UI is up)",
                   [](const Args&) {
                     // An empty dump means that no window is up, and the object tree takes its
                     // place. The line break is added only where it is missing, so SessionLine
                     // starts on a line of its own.
                     std::string text = engine::ui::DumpScreen();
                     if (text.empty()) text = engine::console::Console::DumpObjects(engine::App::Current());
                     if (!text.empty() && text.back() != '\n') text += '\n';
                     return Result::Ok(text + SessionLine());
                   });
  console.Register("instantiate", "instantiate TEMPLATE — builds a template of the built-in resources under the UI root",
                   [](const Args& a) {
                     if (a.size() < 2) return Result::Fail("usage: instantiate TEMPLATE");
                     // With an empty install folder the path below would become "/Resources" at
                     // the root of the file system, so the command stops first.
                     if (engine::Files::InstallFolder().empty()) return Result::Fail("instantiate: no --install-dir");
                     return FromError(uit::Open(engine::Files::InstallFolder() + "/Resources", RestOf(a, 1)));
                   });
  console.Register("tap", "tap PATH — taps the widget at PATH", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: tap PATH");
    return FromError(uit::Tap(RestOf(a, 1)));
  });
  console.Register("tapat", "tapat FX FY PATH — taps the widget at PATH at FX, FY of its width and height from its "
                   "bottom-left corner (0.5 0.5 its middle)", [](const Args& a) {
    float fx = 0, fy = 0;
    // The size test stands first because the later ones read a[1] and a[2]. Both ends of the range
    // are allowed: 0 and 1 are the widget's edges.
    if (a.size() < 4 || !ToFloat(a[1], fx) || !ToFloat(a[2], fy) || fx < 0 || fx > 1 || fy < 0 || fy > 1)
      return Result::Fail("usage: tapat FX FY PATH (FX and FY from 0 to 1)");
    return FromError(uit::TapAt(RestOf(a, 3), fx, fy));
  });
  console.Register("press", "press PATH — puts a finger down on the widget", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: press PATH");
    return FromError(uit::Press(RestOf(a, 1)));
  });
  console.Register("release", "release PATH — lifts the finger from the widget", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: release PATH");
    return FromError(uit::Release(RestOf(a, 1)));
  });
  // Further fingers: `touch N PATH` puts finger N (1 and up; finger 0 is press/release's) down
  // while the others stay, `lift N PATH` lifts it.
  console.Register("touch", "touch N PATH — puts finger N down on the widget, the other fingers staying", [](const Args& a) {
    float n = 0;
    // The cast to int and back finds fractions: 2 stays 2 and passes, 2.5 becomes 2 and is
    // refused. The range test comes first, so a huge number is turned down before the cast.
    if (a.size() != 3 || !ToFloat(a[1], n) || n < 1 || n > 9 || n != static_cast<float>(static_cast<int>(n)))
      return Result::Fail("usage: touch N PATH (N from 1 to 9)");
    return FromError(uit::Press(a[2], static_cast<int>(n)));
  });
  console.Register("lift", "lift N PATH — lifts finger N from the widget", [](const Args& a) {
    float n = 0;
    if (a.size() != 3 || !ToFloat(a[1], n) || n < 1 || n > 9 || n != static_cast<float>(static_cast<int>(n)))
      return Result::Fail("usage: lift N PATH (N from 1 to 9)");
    return FromError(uit::Release(a[2], static_cast<int>(n)));
  });
  // Without FRAMES the drag runs within the command; a gesture that reads the finger once a frame
  // (a page swipe) needs the finger held over frames, as a hand moves it.
  console.Register("drag", "drag PATH DX DY [FRAMES] — drags the widget by screen pixels; with FRAMES the finger "
                   "moves an equal part each frame and lifts after the last", [](const Args& a) {
    float dx = 0, dy = 0;
    int frames = 0;
    // FRAMES must be at least 1, since the pending function divides by it.
    if ((a.size() != 4 && a.size() != 5) || !ToFloat(a[2], dx) || !ToFloat(a[3], dy) ||
        (a.size() == 5 && (!engine::console::ParseInt(a[4], frames) || frames < 1)))
      return Result::Fail("usage: drag PATH DX DY [FRAMES]");
    if (a.size() == 4) return FromError(uit::Drag(a[1], dx, dy));
    engine::Vec2 from{};
    // The start point is read once, before the press. Later moves count from this saved point, so
    // a widget that follows the finger does not bend the path.
    if (std::string error = uit::ScreenPointOf(a[1], from); !error.empty()) return Result::Fail(error);
    if (std::string error = uit::Press(a[1]); !error.empty()) return Result::Fail(error);
    // One part of the way after each frame, in moves of at most 10 pixels; the lift after the last.
    auto done = std::make_shared<int>(0);
    Result r = Result::Ok();
    // The lambda captures by value and is not mutable, so the counter lives behind a shared_ptr,
    // where copies of the lambda also share it. False means there is more to do. With FRAMES 3,
    // three calls move the finger and a fourth lifts it.
    r.pending = [from, dx, dy, frames, done] {
      if (*done == frames) {
        // Reckoned from the whole distance and not from summed steps, so rounding in the moves
        // does not shift the point of the lift.
        engine::ui::Camera::Release({from.x + dx, from.y + dy});
        return true;
      }
      // t0 and t1 are the shares of the way covered before and after this call. The line for t1
      // also advances the counter, so t0 must be read first. With FRAMES 4, the second call goes
      // from 0.25 to 0.5.
      const float t0 = static_cast<float>(*done) / static_cast<float>(frames);
      const float t1 = static_cast<float>(++*done) / static_cast<float>(frames);
      const float length = std::sqrt(dx * dx + dy * dy) * (t1 - t0);
      // A drag of 100 pixels in 4 frames covers 25 a call: ceil(2.5) gives 3 moves of about 8.3
      // pixels. The lower bound of 1 still reports the finger when the distance is zero.
      const int moves = std::max(1, static_cast<int>(std::ceil(length / 10.0f)));
      for (int i = 1; i <= moves; ++i) {
        // Starts at i = 1 because the call before already ended at t0. In that example the second
        // call moves to about 33.3, 41.7 and 50 pixels.
        const float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(moves);
        engine::ui::Camera::Move({from.x + dx * t, from.y + dy * t});
      }
      return false;
    };
    return r;
  });
  console.Register("type", "type PATH TEXT — types into the input field", [](const Args& a) {
    // PATH has to be one word here, since everything from index 2 on is the text.
    if (a.size() < 3) return Result::Fail("usage: type PATH TEXT");
    return FromError(uit::Type(a[1], RestOf(a, 2)));
  });
  console.Register("expect", "expect PATH TEXT — fails unless the widget at PATH shows TEXT (an object without text: "
                   "unless one of its components describes itself with TEXT; the same for a widget group's own components)", [](const Args& a) {
    if (a.size() < 3) return Result::Fail("usage: expect PATH TEXT");
    const std::string text = RestOf(a, 2);
    std::string error;
    // A label may well be empty, so an empty return does not tell whether the lookup failed;
    // `error` does.
    std::string shown = uit::Text(a[1], &error);
    if (!error.empty()) {
      // An object without a label (a world object, a sprite) shows what its components describe.
      engine::Object* o = engine::FindObject(a[1]);
      if (!o) return Result::Fail("expect: " + error);
      for (engine::Component* c : o->components())
        if (c->Describe().find(text) != std::string::npos) return Result::Ok();
      return Result::Fail("expect: " + a[1] + " shows no text and does not show \"" + text + "\"");
    }
    // A label's layout wraps lines at blanks: the text also matches across those breaks.
    std::string unwrapped = shown;
    // Only the copy is flattened: "Level\nup" then matches "Level up", while the failure message
    // still quotes the label with its breaks.
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    if (shown == text || unwrapped == text) return Result::Ok();
    // A widget group's own component may describe its state (a pop-up sliding in or shown). An
    // empty TEXT ("") asks for an empty label: every description would contain it.
    if (engine::Object* o = text.empty() ? nullptr : engine::FindObject(a[1]))
      for (engine::Component* c : o->components())
        if (!c->Describe().empty() && c->Describe().find(text) != std::string::npos) return Result::Ok();
    return Result::Fail("expect: " + a[1] + " shows \"" + shown + "\", not \"" + text + "\"");
  });

  // A player's text must match all of it: `expect` also passes on a component describing itself
  // with the text, and a label describes itself with its text in quotes.
  console.Register("expecttext", "expecttext PATH TEXT — fails unless the widget at PATH shows exactly TEXT (its "
                   "layout's line breaks read as blanks)", [](const Args& a) {
    if (a.size() < 3) return Result::Fail("usage: expecttext PATH TEXT");
    const std::string text = RestOf(a, 2);
    std::string error;
    std::string shown = uit::Text(a[1], &error);
    if (!error.empty()) return Result::Fail("expecttext: " + error);
    std::string unwrapped = shown;
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    if (shown == text || unwrapped == text) return Result::Ok();
    return Result::Fail("expecttext: " + a[1] + " shows \"" + shown + "\", not \"" + text + "\"");
  });

  // What a screen no longer shows: a window closed, the loading screen ended.
  console.Register("gone", "gone PATH — fails while an active object is at PATH", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: gone PATH");
    const std::string path = RestOf(a, 1);
    // Only absence is tested, so a path that never existed passes just as a closed window does.
    if (engine::FindObject(path)) return Result::Fail("gone: " + path + " is still shown");
    return Result::Ok();
  });

  // Where a shown widget stands on the screen (where a tap on it lands), kept under a name: a row
  // of buttons laid out again puts another button in that place, and leaves no empty slot.
  auto places = std::make_shared<std::map<std::string, engine::Vec2>>();
  // An empty return means that `at` holds the point, any other text is the reason. Presence is
  // tested first, so a missing widget gets its own message.
  auto placeOf = [](const std::string& path, engine::Vec2& at) -> std::string {
    if (!engine::FindObject(path)) return path + " is not shown";
    return uit::ScreenPointOf(path, at);
  };
  console.Register("rememberplace", "rememberplace NAME PATH — keeps the screen point of the shown widget at PATH under NAME",
                   [places, placeOf](const Args& a) {
    if (a.size() != 3) return Result::Fail("usage: rememberplace NAME PATH");
    engine::Vec2 at{};
    // The map is written only after this succeeds, so a failed call leaves an earlier point under
    // the same name as it was. A successful one replaces it.
    if (std::string error = placeOf(a[2], at); !error.empty()) return Result::Fail("rememberplace: " + error);
    (*places)[a[1]] = at;
    return Result::Ok("rememberplace: " + a[1] + " at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  });
  console.Register("expectplace", "expectplace NAME PATH — fails unless the shown widget at PATH stands where the one "
                   "kept under NAME stood (within a pixel)", [places, placeOf](const Args& a) {
    if (a.size() != 3) return Result::Fail("usage: expectplace NAME PATH");
    auto kept = places->find(a[1]);
    // A name that was never remembered fails, so a mistyped NAME cannot pass as a match.
    if (kept == places->end()) return Result::Fail("expectplace: nothing kept as " + a[1]);
    engine::Vec2 at{};
    if (std::string error = placeOf(a[2], at); !error.empty()) return Result::Fail("expectplace: " + error);
    // Each axis is compared by itself on the unrounded values. Kept at 100,50, a widget at 101,50
    // passes and one at 101.5,50 fails, although the message then prints 101,50, because int()
    // drops the fraction.
    if (std::abs(at.x - kept->second.x) <= 1 && std::abs(at.y - kept->second.y) <= 1) return Result::Ok();
    return Result::Fail("expectplace: " + a[2] + " stands at " + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)) + ", " + a[1] + " at " + std::to_string(int(kept->second.x)) + "," +
                        std::to_string(int(kept->second.y)));
  });

  console.Register("openworld", "openworld SAMPLE — builds a world sample of the built-in resources (samples/SAMPLE)",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: openworld SAMPLE");
                     auto folder = engine::Files::JoinUnder(engine::Files::InstallFolder() + "/Resources/samples", a[1]);
                     // The joined path may be absent, so it is tested here before it is
                     // dereferenced below.
                     if (engine::Files::InstallFolder().empty() || !folder) return Result::Fail("openworld: no such sample " + a[1]);
                     auto made = engine::world::LoadWorldSample(*folder);
                     if (!made) return Result::Fail("openworld: " + made.error());
                     return Result::Ok();
                   });
  console.Register("map", "map — prints the camera and the world objects around it",
                   [](const Args&) { return Result::Ok(engine::world::DumpMap()); });
  // A tap or press that hits nothing did not do what the line asked: a script stops there.
  auto worldHit = [](std::string name, std::string done, std::string (*act)(float, float)) {
    // `name`, `done` and the function pointer are copied into the handler, which outlives this
    // call.
    return [name, done, act](const Args& a) {
      float x = 0, y = 0;
      if (!ScreenPoint(a, x, y)) return Result::Fail("usage: " + name + " X Y");
      std::string said = act(x, y);
      // The returned text is the only sign of a hit. rfind with position 0 looks at the start
      // alone, so `done` further along in the text does not count.
      if (said.rfind(done, 0) != 0) return Result::Fail(name + ": " + said);
      return Result::Ok(said);
    };
  };
  console.Register("tapworld", "tapworld X Y — taps the map at a screen point",
                   worldHit("tapworld", "tapped ", engine::world::TapWorld));
  console.Register("pressworld", "pressworld X Y — puts a finger down on the map at a screen point",
                   worldHit("pressworld", "pressed ", engine::world::PressWorld));
  console.Register("releaseworld", "releaseworld X Y — lifts that finger at a screen point", [](const Args& a) {
    float x = 0, y = 0;
    if (!ScreenPoint(a, x, y)) return Result::Fail("usage: releaseworld X Y");
    // Unlike the tap and the press, whatever text comes back here counts as success.
    return Result::Ok(engine::world::ReleaseWorld(x, y));
  });
  console.Register("dragworld", "dragworld X Y DX DY — drags on the map", [](const Args& a) {
    float x = 0, y = 0, dx = 0, dy = 0;
    if (a.size() != 5 || !ToFloat(a[1], x) || !ToFloat(a[2], y) || !ToFloat(a[3], dx) || !ToFloat(a[4], dy))
      return Result::Fail("usage: dragworld X Y DX DY");
    std::string dragged = engine::world::DragWorld(x, y, dx, dy);
    // The failure is recognised by these words alone, so a change to DragWorld's wording must be
    // made here too.
    if (dragged.find("no map camera") != std::string::npos) return Result::Fail("dragworld: no map to drag");
    return Result::Ok(dragged);
  });
  console.Register("pinch", "pinch FACTOR — two fingers spread by FACTOR (above 1 zooms in)", [](const Args& a) {
    float f = 0;
    if (a.size() != 2 || !ToFloat(a[1], f) || f <= 0) return Result::Fail("usage: pinch FACTOR");
    std::string pinched = engine::world::Pinch(f);
    // "zoom " at the very start marks success; any other answer becomes the reason of the failure.
    if (pinched.rfind("zoom ", 0) != 0) return Result::Fail("pinch: " + pinched);
    return Result::Ok(pinched);
  });
  console.Register("sounds", "sounds — prints what played",
                   [](const Args&) { return Result::Ok(engine::audio::DumpSounds()); });
  console.Register("expectsound", "expectsound TEXT [COUNT] — some played sound's line (of `sounds`) holds TEXT; COUNT: exactly that many",
                   [](const Args& a) {
                     if (a.size() != 2 && a.size() != 3) return Result::Fail("usage: expectsound TEXT [COUNT]");
                     // -1 stands for no COUNT and -2 for an unusable one. Real counts are 0 or
                     // more, so neither can be mistaken for one.
                     int want = -1;
                     if (a.size() == 3) {
                       try {
                         std::size_t used = 0;
                         want = std::stoi(a[2], &used);
                         // stoi reads "3x" as 3 but uses only one of its two characters. "-1"
                         // parses in full and would pass for a missing COUNT, so negatives become
                         // -2 as well.
                         if (used != a[2].size() || want < 0) want = -2;
                       } catch (const std::exception&) {
                         want = -2;
                       }
                       if (want == -2) return Result::Fail("usage: expectsound TEXT [COUNT]");
                     }
                     const std::string all = engine::audio::DumpSounds();
                     int found = 0;
                     std::istringstream lines(all);
                     // Counts lines and not occurrences: a line that holds TEXT twice adds one.
                     for (std::string line; std::getline(lines, line);)
                       if (line.find(a[1]) != std::string::npos) ++found;
                     // COUNT 0 asks that no line matches, so `found` 0 passes; without COUNT,
                     // `found` 0 fails.
                     const bool ok = want < 0 ? found > 0 : found == want;
                     const std::string seen = a[1] + " played " + std::to_string(found) + " times";
                     return ok ? Result::Ok(seen) : Result::Fail("expectsound: " + seen + "\n" + all);
                   });
}

}  // namespace bellmeadow
