#include "app/bellmeadow/window.h"

#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/core/prefs.h"
#include "engine/render/image.h"
#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"
#include "engine/ui/input.h"
#include "engine/ui/testing.h"
#include "engine/world/pointer_router.h"

// Last: Xlib defines macros (None, Status, Bool) that clash with names in the engine's headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bellmeadow {

using engine::Vec2;

namespace {

// The display went away (the X server ended or the connection broke): the preferences are
// written and the program ends with a message instead of Xlib's abrupt exit.
int DisplayLost(Display*) {
  static const char kMessage[] = "bellmeadow: the display was lost; the game's data is saved\n";
  (void)!write(2, kMessage, sizeof kMessage - 1);
  engine::Prefs::Close();
  std::_Exit(1);
}

// An X request that failed inside a capture (the window partly off the screen) is reported to
// the capture, not fatal.
bool& CaptureFailed() {
  static bool failed = false;
  return failed;
}
int NoteCaptureError(Display*, XErrorEvent*) {
  CaptureFailed() = true;
  return 0;
}

// Whether the renderer draws through OpenGL emulated on the processor (Mesa's llvmpipe, softpipe
// or swrast): the renderer's context is current right after its creation.
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}

bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

struct GameWindow::State {
  engine::App& app;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int frameHook = 0, endHook = 0;
  int windowWidth = 0, windowHeight = 0;
  engine::render::Letterbox box;
  // The frame the window shows, and the one drawn now (kept across frames, swapped).
  engine::render::Image shown, drawn;
  bool stale = true;  // the window must be presented again (resized, exposed, new texture)
  // The key of the frame last drawn, and when the last whole frame was drawn (real milliseconds).
  std::uint64_t drawnKey = 0;
  Uint64 wholeAt = 0;
  // The world layer of the last whole frame and its key: while the world's key holds, a frame
  // whose UI moved is that layer with the UI drawn over it (at rest in the town, a blinking or
  // pulsing widget costs the UI pass, not the map's).
  engine::render::Image world;
  std::uint64_t worldKey = 0;
  bool worldKept = false;
  // A frame is drawn whole again now and then, to check it still equals the shown one (the keys
  // do not see state written past the setters): 250 ms after the last whole frame, and each check
  // that finds the frame unchanged doubles the wait, up to 2 s, so a window at rest draws a whole
  // frame every 2 s instead of four a second. A check that finds the frame changed (what the keys
  // missed) brings the wait back to 250 ms; a frame drawn because a key moved leaves it, and
  // draws the world anew only when the world's key moved.
  static constexpr Uint64 kCheckMilliseconds = 250, kCheckMillisecondsAtRest = 2000;
  Uint64 checkAfter = kCheckMilliseconds;
  long long presented = 0, drawnFrames = 0;
  engine::world::PointerRouter router;
  bool mouseDown = false;
  int mouseX = 0, mouseY = 0;
  // Touch-screen fingers: SDL's ids to the game's (1 and up; 0 is the mouse).
  std::map<SDL_FingerID, int> touches;
  static constexpr int kMouseFinger = 0;

  explicit State(engine::App& a) : app(a) {}

  int frameWidth() const { return engine::Screen::width(); }
  int frameHeight() const { return engine::Screen::height(); }

  void Refit() {
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    box = engine::render::Letterbox::Fit(frameWidth(), frameHeight(), windowWidth, windowHeight);
    stale = true;
  }

  // A window pixel as a screen point (y up from the bottom of the frame); none over the black
  // bars unless clamped to the frame's edge (a held finger keeps moving along the edge).
  std::optional<Vec2> ToScreen(int x, int y, bool clamp) const {
    auto f = box.ToFrame(x, y, clamp);
    if (!f) return std::nullopt;
    return Vec2{f->x, static_cast<float>(frameHeight()) - f->y};
  }

  // The window pixel that shows a screen point.
  void ToWindow(Vec2 screen, int& x, int& y) const {
    box.ToWindow({screen.x, static_cast<float>(frameHeight()) - screen.y}, x, y);
  }

  // Typing goes to the input field the last press selected.
  static void Type(const std::string& text) {
    engine::Object* selected = engine::ui::Camera::selectedObject();
    auto* field = selected ? selected->GetComponent<engine::ui::Input>() : nullptr;
    if (field && field->isSelected()) field->Append(text);
  }

  int TouchFinger(SDL_FingerID id, bool add) {
    auto it = touches.find(id);
    if (it != touches.end()) return it->second;
    if (!add) return -1;
    int n = 1;
    for (bool taken = true; taken; ++n) {
      taken = false;
      for (auto& [sdl, f] : touches) taken = taken || f == n;
      if (!taken) break;
    }
    touches[id] = n;
    return n;
  }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          // A drag under way ends as a release over nothing: nothing is placed.
          router.LiftAll();
          mouseDown = false;
          touches.clear();
          app.Quit();
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Refit();
          else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) stale = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseX = e.button.x, mouseY = e.button.y;
          if (auto p = ToScreen(mouseX, mouseY, false)) {
            router.Press(kMouseFinger, *p);
            mouseDown = true;
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          mouseX = e.motion.x, mouseY = e.motion.y;
          if (mouseDown) {
            if (auto p = ToScreen(mouseX, mouseY, true)) router.Move(kMouseFinger, *p);
          } else if (auto p = ToScreen(mouseX, mouseY, false)) router.Hover(*p);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
          mouseX = e.button.x, mouseY = e.button.y;
          mouseDown = false;
          if (auto p = ToScreen(mouseX, mouseY, true)) router.Release(kMouseFinger, *p);
          else router.LiftAll();
          break;
        case SDL_MOUSEWHEEL:
          if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
          if (auto p = ToScreen(e.wheel.mouseX, e.wheel.mouseY, false)) {
            const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            router.Wheel(*p, std::pow(1.1f, notches));
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const int finger = TouchFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (finger < 0) break;
          const int x = static_cast<int>(e.tfinger.x * static_cast<float>(windowWidth));
          const int y = static_cast<int>(e.tfinger.y * static_cast<float>(windowHeight));
          if (e.type == SDL_FINGERDOWN) {
            if (auto p = ToScreen(x, y, false)) router.Press(finger, *p);
            else touches.erase(e.tfinger.fingerId);
          } else if (e.type == SDL_FINGERMOTION) {
            if (auto p = ToScreen(x, y, true)) router.Move(finger, *p);
          } else {
            touches.erase(e.tfinger.fingerId);
            if (auto p = ToScreen(x, y, true)) router.Release(finger, *p);
          }
          break;
        }
        case SDL_TEXTINPUT: Type(e.text.text); break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_BACKSPACE) Type("\b");
          else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Type("\n");
          break;
        default: break;
      }
    }
  }

  bool MakeTexture(int w, int h) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    shown = engine::render::Image(w, h);
    drawn = engine::render::Image(w, h);
    world = engine::render::Image(w, h);
    worldKept = false;
    box = engine::render::Letterbox::Fit(w, h, windowWidth, windowHeight);
    stale = true;
    return texture != nullptr && !shown.empty() && !drawn.empty() && !world.empty();
  }

  // Draws the frame when its key moved (or the check is due): whole, or the kept world layer
  // with the UI over it when only the UI moved; uploads and presents it only when it differs
  // from what the window shows.
  void Present() {
    const int w = frameWidth(), h = frameHeight();
    if (w <= 0 || h <= 0) return;
    if ((shown.width() != w || shown.height() != h || !texture) && !MakeTexture(w, h)) return;
    std::uint64_t worldNow = 0;
    const std::uint64_t key = engine::render::FrameKey(&worldNow);
    const Uint64 now = SDL_GetTicks64();
    const bool due = stale || now - wholeAt >= checkAfter;
    if (!due && key == drawnKey) return;
    const bool check = key == drawnKey, worldMoved = !worldKept || worldNow != worldKey;
    drawnKey = key;
    const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(drawn.surface())) * h;
    if (due || worldMoved) {
      cairo_t* cr = cairo_create(world.surface());
      engine::render::DrawFrame(cr, w, h, engine::render::Layers::World);
      cairo_destroy(cr);
      cairo_surface_flush(world.surface());
      worldKey = worldNow;
      worldKept = true;
      wholeAt = now;
    }
    std::memcpy(cairo_image_surface_get_data(drawn.surface()), cairo_image_surface_get_data(world.surface()), bytes);
    cairo_surface_mark_dirty(drawn.surface());
    cairo_t* cr = cairo_create(drawn.surface());
    engine::render::DrawUiOver(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(drawn.surface());
    ++drawnFrames;
    const unsigned char* a = cairo_image_surface_get_data(drawn.surface());
    const unsigned char* b = cairo_image_surface_get_data(shown.surface());
    const bool changed = std::memcmp(a, b, bytes) != 0;
    if (check) checkAfter = changed ? kCheckMilliseconds : std::min(2 * checkAfter, kCheckMillisecondsAtRest);
    if (!changed && !stale) return;
    if (changed) {
      std::swap(shown, drawn);
      SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(shown.surface()),
                        cairo_image_surface_get_stride(shown.surface()));
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect dst{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    ++presented;
    stale = false;
  }

  // The window's pixels from the X server (the part on the screen).
  bool Capture(const std::string& path, std::string& error) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
      error = "the window is not an X11 window";
      return false;
    }
    Display* d = info.info.x11.display;
    XSync(d, False);
    XWindowAttributes root{}, own{};
    int rx = 0, ry = 0;
    ::Window child = 0;
    if (!XGetWindowAttributes(d, info.info.x11.window, &own) || !XGetWindowAttributes(d, own.root, &root) ||
        !XTranslateCoordinates(d, info.info.x11.window, own.root, 0, 0, &rx, &ry, &child)) {
      error = "the window's place on the screen cannot be read";
      return false;
    }
    const int width = std::min(own.width, root.width - std::max(rx, 0)), height = std::min(own.height, root.height - std::max(ry, 0));
    if (rx < 0 || ry < 0 || width <= 0 || height <= 0) {
      error = "the window is not wholly on the screen";
      return false;
    }
    CaptureFailed() = false;
    XErrorHandler before = XSetErrorHandler(NoteCaptureError);
    XImage* x = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
    XSync(d, False);
    XSetErrorHandler(before);
    if (!x || CaptureFailed()) {
      if (x) XDestroyImage(x);
      error = "the window's pixels cannot be read";
      return false;
    }
    engine::render::Image img(width, height);
    unsigned char* data = cairo_image_surface_get_data(img.surface());
    int stride = cairo_image_surface_get_stride(img.surface());
    for (int y = 0; y < height; ++y)
      for (int xx = 0; xx < width; ++xx) {
        unsigned long p = XGetPixel(x, xx, y);
        auto channel = [p](unsigned long mask) {
          if (!mask) return 0u;
          int shift = __builtin_ctzl(mask);
          unsigned long v = (p & mask) >> shift, max = mask >> shift;
          return static_cast<unsigned>(v * 255 / max);
        };
        std::uint32_t argb = 0xFF000000u | (channel(x->red_mask) << 16) | (channel(x->green_mask) << 8) |
                             channel(x->blue_mask);
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + xx * 4, &argb, 4);
      }
    XDestroyImage(x);
    cairo_surface_mark_dirty(img.surface());
    std::string why;
    if (!engine::Files::WriteAtomic(path, img.EncodePng(), &why)) {
      error = "cannot write " + path + ": " + why;
      return false;
    }
    return true;
  }

  void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void PushMotion(int x, int y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void PushWheel(int x, int y, int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window);
    e.wheel.y = steps;
    e.wheel.preciseY = static_cast<float>(steps);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
  }
};

GameWindow::GameWindow(engine::App& app) : s_(std::make_unique<State>(app)) {}

GameWindow::~GameWindow() {
  if (!s_->window) return;
  s_->app.RemoveFrameHook(s_->frameHook);
  s_->app.RemoveEndOfFrameHook(s_->endHook);
  SDL_StopTextInput();
  if (s_->texture) SDL_DestroyTexture(s_->texture);
  if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
  SDL_DestroyWindow(s_->window);
  SDL_Quit();
}

bool GameWindow::Open(int width, int height, std::string& error) {
  // Touches come as touches, not also as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A software renderer's window surface goes to the X server by shared memory, not through a GL
  // texture: on a display without a GPU (Xvfb) that GL is itself emulated, on a thread per core,
  // and took about a quarter of the window's time at rest. GPU renderers do not use the hint.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return false;
  }
  XSetIOErrorHandler(DisplayLost);
  const int fw = engine::Screen::width(), fh = engine::Screen::height();
  SDL_Rect usable{0, 0, fw, fh};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const bool fit = width <= 0 || height <= 0;
  if (fit) engine::render::FitAspect(fw, fh, usable.w, usable.h, width, height);
  s_->window = SDL_CreateWindow("Bellmeadow", usable.x + (usable.w - width) / 2, usable.y + (usable.h - height) / 2,
                                width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!s_->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  SDL_ShowWindow(s_->window);
  // A window manager's frame (title bar, borders) counts against the usable area too.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (fit && SDL_GetWindowBordersSize(s_->window, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right)) {
    engine::render::FitAspect(fw, fh, usable.w - left - right, usable.h - top - bottom, width, height);
    SDL_SetWindowSize(s_->window, width, height);
    SDL_SetWindowPosition(s_->window, usable.x + left + (usable.w - left - right - width) / 2,
                          usable.y + top + (usable.h - top - bottom - height) / 2);
  }
  s_->renderer = SDL_CreateRenderer(s_->window, -1, 0);
  // A GL renderer that is itself a software rasterizer (a display without a GPU, such as Xvfb)
  // runs its work on a thread per core and cost about twice the software renderer's time at rest;
  // the software renderer draws the same pixels into the window's shared-memory surface. A driver
  // named by SDL_RENDER_DRIVER is kept.
  if (s_->renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && SoftwareGl(s_->renderer)) {
    SDL_DestroyRenderer(s_->renderer);
    s_->renderer = nullptr;
  }
  if (!s_->renderer) s_->renderer = SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!s_->renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(s_->window);
    s_->window = nullptr;
    SDL_Quit();
    return false;
  }
  s_->Refit();
  SDL_StartTextInput();
  State* s = s_.get();
  s->frameHook = s->app.AddFrameHook([s] { s->Pump(); });
  s->endHook = s->app.AddEndOfFrameHook([s] { s->Present(); });
  s->Present();
  return true;
}

void GameWindow::RegisterCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  State* s = s_.get();
  console.Register("window", "window click PATH | at X Y press|move|release | at X Y wheel STEPS | type TEXT | "
                   "key backspace|enter | size | capture FILE.png | close — the window's mouse, keyboard and pixels",
                   [s](const Args& a) {
                     if (a.size() >= 3 && a[1] == "click") {
                       Vec2 p;
                       std::string error = engine::ui::testing::ScreenPointOf(engine::console::RestOf(a, 2), p);
                       if (!error.empty()) return Result::Fail("window: " + error);
                       int x = 0, y = 0;
                       s->ToWindow(p, x, y);
                       SDL_WarpMouseInWindow(s->window, x, y);
                       s->PushButton(SDL_MOUSEBUTTONDOWN, x, y);
                       s->PushButton(SDL_MOUSEBUTTONUP, x, y);
                       return Result::Ok("clicked at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                     }
                     if (a.size() >= 5 && a[1] == "at") {
                       int x = 0, y = 0, steps = 0;
                       const bool wheel = a.size() == 6 && a[4] == "wheel" && ParseInt(a[5], steps) && steps != 0;
                       if (!ParseInt(a[2], x) || !ParseInt(a[3], y) ||
                           !(wheel || (a.size() == 5 && (a[4] == "press" || a[4] == "move" || a[4] == "release"))))
                         return Result::Fail("usage: window at X Y press|move|release | window at X Y wheel STEPS");
                       SDL_WarpMouseInWindow(s->window, x, y);
                       const bool held = a[4] == "move" ? s->mouseDown : a[4] == "release";
                       s->PushMotion(x, y, held);
                       if (wheel) s->PushWheel(x, y, steps);
                       else if (a[4] == "press") s->PushButton(SDL_MOUSEBUTTONDOWN, x, y);
                       else if (a[4] == "release") s->PushButton(SDL_MOUSEBUTTONUP, x, y);
                       return Result::Ok();
                     }
                     if (a.size() >= 3 && a[1] == "type") {
                       // One text-input event per code point, as a keyboard sends them.
                       std::string text = engine::console::RestOf(a, 2);
                       for (std::size_t i = 0; i < text.size();) {
                         std::size_t n = 1;
                         while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
                         SDL_Event e{};
                         e.type = SDL_TEXTINPUT;
                         e.text.windowID = SDL_GetWindowID(s->window);
                         std::memcpy(e.text.text, text.data() + i, std::min<std::size_t>(n, sizeof e.text.text - 1));
                         if (SDL_PushEvent(&e) != 1) return Result::Fail(std::string("window: typing refused: ") + SDL_GetError());
                         i += n;
                       }
                       return Result::Ok();
                     }
                     if (a.size() == 3 && a[1] == "key" && (a[2] == "backspace" || a[2] == "enter")) {
                       SDL_Event e{};
                       e.type = SDL_KEYDOWN;
                       e.key.windowID = SDL_GetWindowID(s->window);
                       e.key.state = SDL_PRESSED;
                       e.key.keysym.sym = a[2] == "enter" ? SDLK_RETURN : SDLK_BACKSPACE;
                       SDL_PushEvent(&e);
                       return Result::Ok();
                     }
                     if (a.size() == 2 && a[1] == "size") {
                       const auto& b = s->box;
                       return Result::Ok("window " + std::to_string(s->windowWidth) + "x" + std::to_string(s->windowHeight) +
                                         " frame " + std::to_string(s->frameWidth()) + "x" + std::to_string(s->frameHeight()) +
                                         " at " + std::to_string(b.x) + "," + std::to_string(b.y) + " " +
                                         std::to_string(b.width) + "x" + std::to_string(b.height) + " presented " +
                                         std::to_string(s->presented) + " drawn " + std::to_string(s->drawnFrames));
                     }
                     if (a.size() == 2 && a[1] == "close") {
                       // What the window manager's close of the window sends.
                       SDL_Event e{};
                       e.type = SDL_QUIT;
                       if (SDL_PushEvent(&e) != 1) return Result::Fail(std::string("window: close refused: ") + SDL_GetError());
                       return Result::Ok();
                     }
                     if (a.size() == 3 && a[1] == "capture") {
                       std::string error;
                       if (!s->Capture(a[2], error)) return Result::Fail("window: " + error);
                       return Result::Ok("captured " + a[2]);
                     }
                     return Result::Fail(
                         "usage: window click PATH | window at X Y press|move|release | window at X Y wheel STEPS | "
                         "window type TEXT | window key backspace|enter | window size | window capture FILE.png | window close");
                   });
}

}  // namespace bellmeadow
