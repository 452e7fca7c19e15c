#include "app/bellmeadow/window.h"

#include <cairo.h>

#include <cstring>

#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/camera.h"
#include "engine/ui/input.h"
#include "engine/ui/testing.h"
#include "engine/world/clickable_item.h"
#include "engine/world/world_console.h"

// Last: Xlib defines macros (None, Status, Bool) that clash with names in the engine's headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bellmeadow {

using engine::Vec2;

struct GameWindow::State {
  engine::App& app;
  SDL_Window* window = nullptr;
  int width = 0, height = 0;
  int frameHook = 0, endHook = 0;
  engine::render::Image frame;
  // Where the held button went down: the UI, the map, or nowhere (button up).
  enum class Held { Nothing, Ui, World } held = Held::Nothing;
  static constexpr int kMouseFinger = 0;
  static constexpr int kWorldFinger = 200;

  explicit State(engine::App& a) : app(a) {}

  Vec2 ToScreen(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(engine::Screen::height() - y)};
  }

  void Down(Vec2 p) {
    using engine::ui::Camera;
    if (Camera::RaycastScreen(p)) {
      held = Held::Ui;
      Camera::Press(p, kMouseFinger);
      return;
    }
    held = Held::World;
    if (auto* t = engine::world::MainTouchCamera()) t->FingerDown(kWorldFinger, p);
    if (!MapListens()) engine::world::WorldInput::Press(p);
  }
  void MoveTo(Vec2 p) {
    using engine::ui::Camera;
    if (held == Held::Ui) Camera::Move(p, kMouseFinger);
    else if (held == Held::World) {
      if (auto* t = engine::world::MainTouchCamera()) t->FingerMove(kWorldFinger, p);
      if (!MapListens()) engine::world::WorldInput::Move(p);
    } else {
      Camera::Hover(p);
    }
  }
  void Up(Vec2 p) {
    using engine::ui::Camera;
    if (held == Held::Ui) Camera::Release(p, kMouseFinger);
    else if (held == Held::World) {
      if (auto* t = engine::world::MainTouchCamera()) t->FingerUp(kWorldFinger, p);
      if (!MapListens()) engine::world::WorldInput::Release(p);
    }
    held = Held::Nothing;
  }
  // The map forwards its touch camera's taps to world items itself (as tapworld assumes).
  static bool MapListens() {
    auto* t = engine::world::MainTouchCamera();
    return t && (t->onFingerDown || t->onFingerUp);
  }
  // Typing goes to the input field the last press selected.
  static void Type(const std::string& text) {
    engine::Object* selected = engine::ui::Camera::selectedObject();
    auto* field = selected ? selected->GetComponent<engine::ui::Input>() : nullptr;
    if (field && field->isSelected()) field->Append(text);
  }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: app.Quit(); break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) Down(ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION: MoveTo(ToScreen(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) Up(ToScreen(e.button.x, e.button.y));
          break;
        case SDL_MOUSEWHEEL:
          if (e.wheel.y != 0) engine::world::Pinch(e.wheel.y > 0 ? 1.1f : 1 / 1.1f);
          break;
        case SDL_TEXTINPUT: Type(e.text.text); break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_BACKSPACE) Type("\b");
          else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Type("\n");
          break;
        default: break;
      }
    }
  }

  void Present() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    if (w != width || h != height) {
      SDL_SetWindowSize(window, w, h);
      width = w;
      height = h;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    // One picture kept across frames (a new one only when the screen's size changes).
    if (frame.width() != w || frame.height() != h) frame = engine::render::Image(w, h);
    if (frame.empty()) return;
    cairo_t* cr = cairo_create(frame.surface());
    engine::render::DrawFrame(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(frame.surface());
    int cw = std::min(w, surface->w), ch = std::min(h, surface->h);
    SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(frame.surface()),
                      cairo_image_surface_get_stride(frame.surface()), surface->format->format, surface->pixels,
                      surface->pitch);
    SDL_UpdateWindowSurface(window);
  }

  // The window's pixels from the X server.
  bool Capture(const std::string& path, std::string& error) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
      error = "the window is not an X11 window";
      return false;
    }
    Display* d = info.info.x11.display;
    XSync(d, False);
    XImage* x = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
    if (!x) {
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
};

GameWindow::GameWindow(engine::App& app) : s_(std::make_unique<State>(app)) {}

GameWindow::~GameWindow() {
  if (!s_->window) return;
  s_->app.RemoveFrameHook(s_->frameHook);
  s_->app.RemoveEndOfFrameHook(s_->endHook);
  SDL_StopTextInput();
  SDL_DestroyWindow(s_->window);
  SDL_Quit();
}

bool GameWindow::Open(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return false;
  }
  s_->width = engine::Screen::width();
  s_->height = engine::Screen::height();
  s_->window = SDL_CreateWindow("Bellmeadow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s_->width, s_->height,
                                SDL_WINDOW_SHOWN);
  if (!s_->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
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
  console.Register("window", "window click PATH | type TEXT | key backspace|enter | capture FILE.png — the window's "
                   "mouse, keyboard and pixels",
                   [s](const Args& a) {
                     if (a.size() >= 3 && a[1] == "click") {
                       Vec2 p;
                       std::string error = engine::ui::testing::ScreenPointOf(engine::console::RestOf(a, 2), p);
                       if (!error.empty()) return Result::Fail("window: " + error);
                       // Window pixels: y down from the top.
                       int x = static_cast<int>(p.x), y = engine::Screen::height() - static_cast<int>(p.y);
                       SDL_WarpMouseInWindow(s->window, x, y);
                       for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                         SDL_Event e{};
                         e.type = type;
                         e.button.windowID = SDL_GetWindowID(s->window);
                         e.button.button = SDL_BUTTON_LEFT;
                         e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                         e.button.clicks = 1;
                         e.button.x = x;
                         e.button.y = y;
                         SDL_PushEvent(&e);
                       }
                       return Result::Ok("clicked at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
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
                     if (a.size() == 3 && a[1] == "capture") {
                       std::string error;
                       if (!s->Capture(a[2], error)) return Result::Fail("window: " + error);
                       return Result::Ok("captured " + a[2]);
                     }
                     return Result::Fail(
                         "usage: window click PATH | window type TEXT | window key backspace|enter | window capture FILE.png");
                   });
}

}  // namespace bellmeadow
