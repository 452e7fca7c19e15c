#include "engine/render/renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/app.h"
#include "engine/core/app_internals.h"
#include "engine/core/device.h"
#include "engine/fx/particle_system.h"
#include "engine/render/art.h"
#include "engine/render/scaled_images.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/camera.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/world/map_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite.h"
#include "engine/world/text_mesh.h"

namespace engine::render {
namespace {

using ui::Vec4;

// ---- shared drawing helpers ----

// Maps local-down coordinates (x right, y down, in the object's own units, from the local point
// `origin`) to device pixels, given the local-to-device mapping of points.
cairo_matrix_t MatrixAt(const std::function<Vec2(Vec2)>& toDevice, Vec2 origin) {
  Vec2 p0 = toDevice(origin), px = toDevice({origin.x + 1, origin.y}), py = toDevice({origin.x, origin.y - 1});
  cairo_matrix_t m;
  cairo_matrix_init(&m, px.x - p0.x, px.y - p0.y, py.x - p0.x, py.y - p0.y, p0.x, p0.y);
  return m;
}

bool Invertible(const cairo_matrix_t& m) {
  double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && std::fabs(det) > 1e-12;
}

Color Clamp01(Color c) {
  auto k = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  return {k(c.r), k(c.g), k(c.b), k(c.a)};
}

void SetColor(cairo_t* cr, Color c) {
  c = Clamp01(c);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Draws what `draw` paints, multiplied by the tint's colour (grey first when asked) and faded by
// its alpha. Plain white, opaque, not grey: drawn directly.
void Tinted(cairo_t* cr, Color tint, bool grey, const std::function<void()>& draw) {
  tint = Clamp01(tint);
  bool colour = grey || tint.r < 1 || tint.g < 1 || tint.b < 1;
  if (!colour && tint.a >= 1) {
    draw();
    return;
  }
  cairo_push_group(cr);
  draw();
  if (colour) {
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    if (grey) {
      cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_paint(cr);
    // Keep the drawn shape's coverage: the blend modes also paint where nothing was.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    cairo_pattern_destroy(shape);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, tint.a);
}

// The pixels of the frame being drawn: a scaled copy is made only of a part no larger than the
// frame, so zooming far into a large picture never copies far more than is seen.
double framePixels = 0;

// Where a device coordinate snaps to: the nearest whole pixel edge, halves up, the same for any
// translation.
double SnapEdge(double v) { return std::floor(v + 0.5); }

// Part (sx, sy, sw, sh) of an image stretched over (dx, dy, dw, dh) of user space.
//
// Upright (the user-to-device mapping only scales, mirrors and moves): the rectangle's edges go
// to the nearest whole device pixels and a copy of the part scaled to that size (ScaledImages)
// is composited there unfiltered, so the cost of scaling is paid once per size, not per pixel
// per frame. Parts that share an edge in user space share it on the device. Rotated or skewed,
// larger than the frame or than the copies' budget: the part is resampled as it is drawn.
void DrawPart(cairo_t* cr, const Image& img, double sx, double sy, double sw, double sh, double dx, double dy,
              double dw, double dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double tilt = 1e-9 * (std::fabs(m.xx) + std::fabs(m.yy));
  if (std::fabs(m.xy) <= tilt && std::fabs(m.yx) <= tilt && m.xx != 0 && m.yy != 0) {
    double x0 = dx, y0 = dy, x1 = dx + dw, y1 = dy + dh;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double left = SnapEdge(std::min(x0, x1)), right = SnapEdge(std::max(x0, x1));
    const double top = SnapEdge(std::min(y0, y1)), bottom = SnapEdge(std::max(y0, y1));
    if (!((right - left) * (bottom - top) <= framePixels)) {
      // Larger than the frame (or not finite): resampled below.
    } else if (right <= left || bottom <= top) {
      return;  // covers no pixel centre
    } else if (const Image* scaled = ScaledImages::Get(img, {sx, sy, sw, sh}, static_cast<int>(right - left),
                                                       static_cast<int>(bottom - top), m.xx < 0, m.yy < 0)) {
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, scaled->surface(), left, top);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, left, top, right - left, bottom - top);
      cairo_fill(cr);
      cairo_restore(cr);
      return;
    }
  }
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  // A part of the image reads only its own pixels (its edges padded), never its neighbours'.
  bool whole = sx == 0 && sy == 0 && sw == img.width() && sh == img.height();
  cairo_surface_t* src = whole ? cairo_surface_reference(img.surface())
                               : cairo_surface_create_for_rectangle(img.surface(), sx, sy, sw, sh);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(src);
}

// A name rendered once as a coverage mask, by name, pixel size and wrap width.
struct NameMask {
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;
};

cairo_surface_t* RenderName(const std::string& name, int px, int wrap, int& w, int& h) {
  PangoLayout* layout = pango_layout_new(ui::font::Context());
  pango_layout_set_font_description(layout, ui::font::Description(px));
  pango_layout_set_text(layout, name.c_str(), static_cast<int>(name.size()));
  pango_layout_set_width(layout, wrap * PANGO_SCALE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_get_pixel_size(layout, &w, &h);
  w = std::max(w, wrap);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
  cairo_t* cr = cairo_create(s);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  g_object_unref(layout);
  return s;
}

const NameMask& NameMaskFor(const std::string& name, int px, int wrap) {
  static std::unordered_map<std::string, NameMask> cache;
  if (cache.size() > 4096) {
    for (auto& [k, m] : cache) cairo_surface_destroy(m.surface);
    cache.clear();
  }
  std::string key = name + '\n' + std::to_string(px) + '/' + std::to_string(wrap);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  NameMask m;
  m.surface = RenderName(name, px, wrap, m.width, m.height);
  return cache.emplace(std::move(key), m).first->second;
}

// A name printed small and centred in a rectangle, when the rectangle is large enough on screen
// to read it. Drawn upright in device pixels from a cached mask, so that thousands of
// placeholders stay cheap.
void DrawName(cairo_t* cr, const std::string& name, double x, double y, double w, double h) {
  double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  double dw = std::fabs(x1 - x0), dh = std::fabs(y1 - y0);
  if (dw < 40 || dh < 14) return;
  int px = static_cast<int>(std::clamp(dh * 0.3, 9.0, 12.0));
  const NameMask& m = NameMaskFor(name, px, static_cast<int>(dw) - 2);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
  cairo_mask_surface(cr, m.surface, std::round((x0 + x1) / 2 - m.width / 2.0), std::round((y0 + y1) / 2 - m.height / 2.0));
  cairo_restore(cr);
}

// The placeholder for art named `name` over (x, y, w, h) of user space, the path `clipShape` (if
// any) limiting it.
void DrawPlaceholder(cairo_t* cr, const std::string& name, Color tint, bool grey, double x, double y, double w,
                     double h) {
  Art::NotePlaceholder(name);
  Color c = PlaceholderColor(name);
  if (grey) c.r = c.g = c.b = Luma(c);
  tint = Clamp01(tint);
  if (grey) tint.r = tint.g = tint.b = (tint.g + tint.b) / 2;
  c = c * tint;
  cairo_rectangle(cr, x, y, w, h);
  SetColor(cr, c);
  cairo_fill(cr);
  if (c.a > 0.25f) DrawName(cr, name, x, y, w, h);
}

// ---- UI ----

struct UiContext {
  cairo_t* cr;
  int height;
};

std::function<Vec2(Vec2)> UiToDevice(const Object& o, const ui::Camera& cam, int height) {
  const Transform* t = &o.transform();
  const ui::Camera* c = &cam;
  return [t, c, height](Vec2 local) {
    Vec3 s = c->WorldToScreenPoint(t->TransformPoint({local.x, local.y, 0}));
    return Vec2{s.x, static_cast<float>(height) - s.y};
  };
}

ui::Camera* CameraFor(const Object& o) {
  if (ui::Camera* c = ui::Camera::FindCameraForLayer(o.layer())) return c;
  return ui::Camera::main();
}

// Clips to the region of every clipping panel from p upwards.
void ClipToPanels(const UiContext& u, ui::Panel* p) {
  for (; p; p = ui::Panel::Find(p->object().parent())) {
    if (!p->hasClipping()) continue;
    ui::Camera* cam = CameraFor(p->object());
    if (!cam) continue;
    Vec4 r = p->finalClipRegion();
    cairo_matrix_t m = MatrixAt(UiToDevice(p->object(), *cam, u.height), {r.x - r.z / 2, r.y + r.w / 2});
    if (!Invertible(m)) continue;
    cairo_save(u.cr);
    cairo_set_matrix(u.cr, &m);
    cairo_rectangle(u.cr, 0, 0, r.z, r.w);
    cairo_restore(u.cr);
    cairo_clip(u.cr);
  }
}

// Fades the group drawn since push over the softness at the edges of p's clip region.
void PopSoftClip(const UiContext& u, ui::Panel& p) {
  cairo_t* cr = u.cr;
  cairo_pattern_t* content = cairo_pop_group(cr);
  ui::Camera* cam = CameraFor(p.object());
  Vec4 r = p.finalClipRegion();
  cairo_matrix_t m{};
  if (cam) m = MatrixAt(UiToDevice(p.object(), *cam, u.height), {r.x - r.z / 2, r.y + r.w / 2});
  if (!cam || !Invertible(m) || r.z <= 0 || r.w <= 0) {
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_pattern_destroy(content);
    return;
  }
  cairo_matrix_t inv = m;
  cairo_matrix_invert(&inv);
  auto ramp = [&](bool horizontal) {
    double size = horizontal ? r.z : r.w;
    double soft = std::clamp<double>(horizontal ? p.clipSoftness.x : p.clipSoftness.y, 0, size / 2);
    cairo_pattern_t* g = horizontal ? cairo_pattern_create_linear(0, 0, size, 0) : cairo_pattern_create_linear(0, 0, 0, size);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, soft > 0 ? 0 : 1);
    cairo_pattern_add_color_stop_rgba(g, soft / size, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 1 - soft / size, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, soft > 0 ? 0 : 1);
    cairo_pattern_set_matrix(g, &inv);
    return g;
  };
  cairo_pattern_t* gx = ramp(true);
  cairo_pattern_t* gy = ramp(false);
  cairo_push_group(cr);
  cairo_set_source(cr, content);
  cairo_mask(cr, gx);
  cairo_pop_group_to_source(cr);
  cairo_mask(cr, gy);
  cairo_pattern_destroy(gx);
  cairo_pattern_destroy(gy);
  cairo_pattern_destroy(content);
}

// Limits drawing to the part of (x, y, w, h) a filled sprite shows.
void ClipToFill(cairo_t* cr, const ui::Sprite& s, double x, double y, double w, double h) {
  float amount = std::clamp(s.fillAmount(), 0.0f, 1.0f);
  using D = ui::Sprite::FillDirection;
  if (s.fillDirection == D::Horizontal) {
    double fw = w * amount;
    cairo_rectangle(cr, s.invert ? x + w - fw : x, y, fw, h);
  } else if (s.fillDirection == D::Vertical) {
    double fh = h * amount;
    cairo_rectangle(cr, x, s.invert ? y : y + h - fh, w, fh);  // up from the bottom
  } else {
    // Radial: a sweep around a centre, clockwise on screen (inverted: counter-clockwise), from
    // the top (360), from the left (180, centre of the bottom edge) or from the top edge (90,
    // bottom-left corner).
    double cx = x + w / 2, cy = y + h / 2, start = -std::numbers::pi / 2, full = 2 * std::numbers::pi;
    if (s.fillDirection == D::Radial180) { cy = y + h; start = -std::numbers::pi; full = std::numbers::pi; }
    if (s.fillDirection == D::Radial90) { cx = x; cy = y + h; start = -std::numbers::pi / 2; full = std::numbers::pi / 2; }
    double radius = std::hypot(w, h) * 2, sweep = full * amount;
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_move_to(cr, cx, cy);
    if (s.invert) cairo_arc_negative(cr, cx, cy, radius, start + full, start + full - sweep);
    else cairo_arc(cr, cx, cy, radius, start, start + sweep);
    cairo_close_path(cr);
  }
  cairo_clip(cr);
}

// Where two parts of a sliced sprite meet, both edges lie on the same whole device pixel: each
// part's clip would otherwise cover a shared pixel partly, and the two partial coverages leave a
// faint line of the background between them. Only for frames that are not rotated or skewed.
void SnapInnerEdges(cairo_t* cr, double dx[4], double dy[4]) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return;
  for (int i = 1; i < 3; ++i) {
    dx[i] = (std::round(m.xx * dx[i] + m.x0) - m.x0) / m.xx;
    dy[i] = (std::round(m.yy * dy[i] + m.y0) - m.y0) / m.yy;
  }
}

void DrawSprite(cairo_t* cr, const ui::Sprite& s, double x, double y, double w, double h) {
  const ui::SpriteData* data = s.GetAtlasSprite();
  const Region* art = Art::FindSprite(s.atlasName(), s.spriteName());
  using T = ui::Sprite::Type;
  Color tint = s.drawingColor();
  bool grey = s.isGrey();
  if (grey) tint.r = 1;  // red 0 asks for grey; it is not part of the tint
  // Trimmed margins: the sprite's pixels cover the rectangle less its padding (scaled with it
  // for simple and filled sprites).
  if (data && (data->paddingLeft || data->paddingRight || data->paddingTop || data->paddingBottom)) {
    double kx = 1, ky = 1;
    if (s.type == T::Simple || s.type == T::Filled) {
      kx = data->sourceWidth() > 0 ? w / data->sourceWidth() : 1;
      ky = data->sourceHeight() > 0 ? h / data->sourceHeight() : 1;
    }
    x += data->paddingLeft * kx;
    y += data->paddingTop * ky;
    w -= (data->paddingLeft + data->paddingRight) * kx;
    h -= (data->paddingTop + data->paddingBottom) * ky;
  }
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  if (s.type == T::Filled) ClipToFill(cr, s, x, y, w, h);
  using F = ui::Sprite::Flip;
  if (s.flip != F::Nothing) {
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, s.flip == F::Horizontally || s.flip == F::Both ? -1 : 1, s.flip == F::Vertically || s.flip == F::Both ? -1 : 1);
    cairo_translate(cr, -(x + w / 2), -(y + h / 2));
  }
  if (!art) {
    DrawPlaceholder(cr, s.spriteName().empty() ? s.object().name() : s.spriteName(), tint, grey, x, y, w, h);
    cairo_restore(cr);
    return;
  }
  const Image& img = art->image;
  double iw = img.width(), ih = img.height();
  Tinted(cr, tint, grey, [&] {
    if (s.type == T::Sliced && data && data->hasBorder()) {
      // Borders keep their pixel size (shrunk together when the rectangle is smaller).
      double bl = data->borderLeft, br = data->borderRight, bt = data->borderTop, bb = data->borderBottom;
      double kx = bl + br > w ? w / (bl + br) : 1, ky = bt + bb > h ? h / (bt + bb) : 1;
      double sx[4] = {0, bl, iw - br, iw}, sy[4] = {0, bt, ih - bb, ih};
      double dx[4] = {x, x + bl * kx, x + w - br * kx, x + w}, dy[4] = {y, y + bt * ky, y + h - bb * ky, y + h};
      SnapInnerEdges(cr, dx, dy);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          DrawPart(cr, img, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j], dx[i], dy[j], dx[i + 1] - dx[i],
                   dy[j + 1] - dy[j]);
    } else if (s.type == T::Tiled) {
      // Repeated at its own size from the top left.
      cairo_save(cr);
      cairo_rectangle(cr, x, y, w, h);
      cairo_clip(cr);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(img.surface());
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
      cairo_matrix_t m;
      cairo_matrix_init_translate(&m, -x, -y);
      cairo_pattern_set_matrix(p, &m);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
      cairo_restore(cr);
    } else {
      DrawPart(cr, img, 0, 0, iw, ih, x, y, w, h);
    }
  });
  cairo_restore(cr);
}

void DrawTexture(cairo_t* cr, const ui::Texture& t, double x, double y, double w, double h) {
  if (!t.hasTexture()) return;
  const Region* art = Art::FindTexture(t.mainTexture().name);
  if (!art) {
    DrawPlaceholder(cr, t.mainTexture().name, t.drawingColor(), false, x, y, w, h);
    return;
  }
  const ui::Texture::UvRect& uv = t.uvRect();
  if (uv == ui::Texture::UvRect{}) {
    Tinted(cr, t.drawingColor(), false,
           [&] { DrawPart(cr, art->image, 0, 0, art->image.width(), art->image.height(), x, y, w, h); });
    return;
  }
  if (w <= 0 || h <= 0 || uv.width == 0 || uv.height == 0) return;
  // The UV rectangle's part of the texture, repeated beyond its edges, stretched over the widget.
  const Image& img = art->image;
  Tinted(cr, t.drawingColor(), false, [&] {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(img.surface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    const double sx = uv.width * img.width() / w, sy = uv.height * img.height() / h;
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, uv.x * img.width() - x * sx, uv.y * img.height() - y * sy);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  });
}

guint16 Channel(float v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); }

// A pango layout of glyphs (one line) in their colours times `tint`, or all in `flat`.
PangoLayout* LineLayout(const std::vector<ui::Glyph>& glyphs, std::size_t from, std::size_t to, int size, Color tint,
                        const Color* flat) {
  std::string text;
  PangoAttrList* attrs = ui::font::NewAttributes();
  for (std::size_t i = from; i < to; ++i) {
    guint start = static_cast<guint>(text.size());
    text += glyphs[i].text;
    Color c = Clamp01(flat ? *flat : glyphs[i].color * tint);
    PangoAttribute* fg = pango_attr_foreground_new(Channel(c.r), Channel(c.g), Channel(c.b));
    PangoAttribute* fa = pango_attr_foreground_alpha_new(std::max<guint16>(1, Channel(c.a)));
    fg->start_index = fa->start_index = start;
    fg->end_index = fa->end_index = static_cast<guint>(text.size());
    pango_attr_list_insert(attrs, fg);
    pango_attr_list_insert(attrs, fa);
  }
  PangoLayout* layout = pango_layout_new(ui::font::Context());
  pango_layout_set_font_description(layout, ui::font::Description(size));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

void DrawLabel(cairo_t* cr, const ui::Label& l, const Vec4& d) {
  const auto& glyphs = l.printedGlyphs();
  if (glyphs.empty()) return;
  auto lines = l.printedLines();
  Color tint = Clamp01(l.drawingColor());
  if (tint.a <= 0) return;
  int size = l.finalFontSize();
  using E = ui::Label::Effect;
  std::vector<Vec2> offsets;
  if (l.effectStyle == E::Shadow) offsets = {{1, 1}};
  else if (l.effectStyle == E::Outline) offsets = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  else if (l.effectStyle == E::Outline8) offsets = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  Color effect = l.effectColor;
  effect.a *= tint.a;

  std::size_t at = 0;
  for (std::size_t li = 0; li < lines.size() && at < glyphs.size(); ++li) {
    std::size_t end = at;
    while (end < glyphs.size() && glyphs[end].code != U'\n') ++end;
    const auto& line = lines[li];
    double left = line.x - d.x, top = d.w - line.top;
    double gap = line.extraSpacing + l.spacingX();
    auto show = [&](const Color* flat, double ox, double oy) {
      if (gap == 0) {
        PangoLayout* layout = LineLayout(glyphs, at, end, size, tint, flat);
        cairo_move_to(cr, left + ox, top + oy);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        return;
      }
      // Spaced or justified: glyph by glyph at the label's own advances.
      double x = left;
      for (std::size_t i = at; i < end; ++i) {
        PangoLayout* layout = LineLayout(glyphs, i, i + 1, size, tint, flat);
        cairo_move_to(cr, x + ox, top + oy);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        x += ui::font::ToPixels(ui::font::AdvanceUnits(glyphs[i].code, size)) + gap;
      }
    };
    for (Vec2 o : offsets) show(&effect, o.x, o.y);
    show(nullptr, 0, 0);
    at = end + 1;
  }
}

void DrawWidget(const UiContext& u, ui::Widget& w) {
  ui::Camera* cam = CameraFor(w.object());
  if (!cam) return;
  Vec4 d = w.drawingDimensions();  // left, bottom, right, top
  double width = d.z - d.x, height = d.w - d.y;
  if (width <= 0 || height <= 0) return;
  cairo_matrix_t m = MatrixAt(UiToDevice(w.object(), *cam, u.height), {d.x, d.w});
  if (!Invertible(m)) return;
  cairo_save(u.cr);
  ClipToPanels(u, w.panel());
  cairo_set_matrix(u.cr, &m);
  if (auto* s = dynamic_cast<ui::Sprite*>(&w)) DrawSprite(u.cr, *s, 0, 0, width, height);
  else if (auto* t = dynamic_cast<ui::Texture*>(&w)) DrawTexture(u.cr, *t, 0, 0, width, height);
  else if (auto* l = dynamic_cast<ui::Label*>(&w)) DrawLabel(u.cr, *l, d);
  cairo_restore(u.cr);
}

// What a component's class is to the UI pass and the frame's key, found with dynamic_cast once
// per class: both test every component of the active scenes each frame, and a dynamic_cast that
// fails compares type names along the class's bases.
enum class UiKind : std::uint8_t { kOther, kWidget, kPanel };
UiKind UiKindOf(const Component& c) {
  static std::unordered_map<const std::type_info*, UiKind> kinds;  // main thread only
  const std::type_info* type = &typeid(c);
  if (auto it = kinds.find(type); it != kinds.end()) return it->second;
  const UiKind kind = dynamic_cast<const ui::Widget*>(&c)  ? UiKind::kWidget
                      : dynamic_cast<const ui::Panel*>(&c) ? UiKind::kPanel
                                                           : UiKind::kOther;
  kinds.emplace(type, kind);
  return kind;
}

void ForEachRoot(const std::function<void(Object&)>& fn) {
  if (!App::HasCurrent()) return;
  App& app = App::Current();
  for (auto& r : app.activeScene().roots())
    if (!r->destroying()) fn(*r);
  if (&app.persistentScene() != &app.activeScene())
    for (auto& r : app.persistentScene().roots())
      if (!r->destroying()) fn(*r);
}

}  // namespace

std::vector<ui::Widget*> UiWidgetsInDrawOrder() {
  struct Entry {
    ui::Widget* widget;
    int depth;
    float z;
  };
  std::vector<Entry> widgets;
  ForEachRoot([&](Object& root) {
    if (!root.activeInHierarchy()) return;
    root.Walk([&](Object& o) {
      if (!o.activeInHierarchy() || o.destroying()) return false;
      o.ForEachComponent([&](Component* c) {
        if (UiKindOf(*c) != UiKind::kWidget) return;
        auto* w = static_cast<ui::Widget*>(c);
        if (!w->enabled() || w->finalAlpha() < 0.001f) return;
        ui::Panel* p = w->panel();
        if (p && !p->enabled()) return;
        widgets.push_back({w, w->raycastDepth(), o.transform().position().z});
      });
      return true;
    });
  });
  // The hit test's order, bottom first: raycast depth (panel depth, then widget depth), then
  // farther z, then tree order.
  std::stable_sort(widgets.begin(), widgets.end(), [](const Entry& a, const Entry& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.z > b.z;
  });
  std::vector<ui::Widget*> out;
  out.reserve(widgets.size());
  for (const Entry& e : widgets) out.push_back(e.widget);
  return out;
}

namespace {

void DrawUi(cairo_t* cr, int height, bool texts) {
  UiContext u{cr, height};
  // Consecutive widgets of a softly clipping panel are drawn together and faded at its edges.
  ui::Panel* group = nullptr;
  for (ui::Widget* w : UiWidgetsInDrawOrder()) {
    if (!texts && dynamic_cast<ui::Label*>(w)) continue;
    ui::Panel* p = w->panel();
    bool soft = p && p->hasClipping() && (p->clipSoftness.x > 0 || p->clipSoftness.y > 0);
    if (group && group != p) {
      PopSoftClip(u, *group);
      group = nullptr;
    }
    if (soft && !group) {
      cairo_push_group(cr);
      group = p;
    }
    DrawWidget(u, *w);
  }
  if (group) PopSoftClip(u, *group);
}

// ---- world ----

// A walk's place of an object: its scene (the active one first), then the index of each
// ancestor among its siblings from the root down. Empty when no walk of the scenes reaches it:
// in no drawn scene, or under an inactive or destroyed object or a UI root (itself included).
std::vector<std::size_t> WalkPlace(const Object& o) {
  std::vector<std::size_t> place;
  if (!App::HasCurrent()) return place;
  App& app = App::Current();
  const Scene* scene = o.scene();
  std::size_t sceneIndex = 0;
  if (scene == &app.activeScene()) sceneIndex = 0;
  else if (scene == &app.persistentScene()) sceneIndex = 1;
  else return place;
  const Object* at = &o;
  for (; at; at = at->parent()) {
    if (!at->activeSelf() || at->destroying() || at->GetComponent<ui::Root>()) return {};
    const auto& siblings = at->parent() ? at->parent()->children() : scene->roots();
    auto it = std::find_if(siblings.begin(), siblings.end(), [at](const auto& s) { return s.get() == at; });
    place.push_back(static_cast<std::size_t>(it - siblings.begin()));
  }
  place.push_back(sceneIndex);
  std::reverse(place.begin(), place.end());
  return place;
}

// The objects holding a skeleton or a particle system that a walk of the scenes would reach,
// in that walk's order, found from the lists of live ones instead of visiting every object.
std::vector<Object*> SkeletonAndParticleHosts() {
  std::vector<std::pair<std::vector<std::size_t>, Object*>> found;
  auto add = [&](Component* c) {
    if (c->destroying()) return;
    Object* o = &c->object();
    if (std::any_of(found.begin(), found.end(), [o](const auto& f) { return f.second == o; })) return;
    auto place = WalkPlace(*o);
    if (!place.empty()) found.emplace_back(std::move(place), o);
  };
  for (skeleton::SkeletonAnimation* sk : skeleton::SkeletonAnimation::all()) add(sk);
  for (fx::ParticleSystem* ps : fx::ParticleSystem::all()) add(ps);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Object*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

struct WorldItem {
  int sortingOrder = 0;
  float depth = 0;
  std::size_t order = 0;
  std::function<void()> draw;
  const Object* host = nullptr;
};

// Farther first: by sorting order, then larger depth, then the order found.
void SortWorldItems(std::vector<WorldItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth > b.depth;
  });
}

// The items under a sorting group become one item at the group's order and depth, drawing its
// members in their own order; groups inside groups nest the same way.
void GroupWorldItems(std::vector<WorldItem>& items) {
  if (!world::SortingGroup::any()) return;
  struct Unit {
    std::vector<WorldItem> members;
    std::size_t order = 0;
  };
  std::unordered_map<const world::SortingGroup*, Unit> units;
  std::vector<const world::SortingGroup*> found;  // in the order their first member was found
  auto unitOf = [&](const world::SortingGroup* g, std::size_t order) -> Unit& {
    auto [it, made] = units.try_emplace(g);
    if (made) {
      it->second.order = order;
      found.push_back(g);
    }
    return it->second;
  };
  std::vector<WorldItem> top;
  for (WorldItem& it : items) {
    const world::SortingGroup* g = it.host ? world::SortingGroup::Of(*it.host) : nullptr;
    if (!g) top.push_back(std::move(it));
    else unitOf(g, it.order).members.push_back(std::move(it));
  }
  // Every group is one member of the group above it: the groups holding the found ones join
  // them, and the deepest are closed first, so each group's unit is whole before it is placed.
  std::vector<std::pair<int, const world::SortingGroup*>> byNesting;
  for (std::size_t i = 0; i < found.size(); ++i) {
    int nesting = 0;
    for (const world::SortingGroup* up = found[i]->outer(); up; up = up->outer()) ++nesting;
    byNesting.emplace_back(nesting, found[i]);
    if (const world::SortingGroup* up = found[i]->outer()) unitOf(up, units[found[i]].order);
  }
  std::stable_sort(byNesting.begin(), byNesting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [nesting, g] : byNesting) {
    Unit& unit = units[g];
    auto members = std::make_shared<std::vector<WorldItem>>(std::move(unit.members));
    SortWorldItems(*members);
    WorldItem whole{g->sortingOrder, g->object().transform().position().z, unit.order,
                    [members] {
                      for (auto& m : *members) m.draw();
                    },
                    &g->object()};
    if (const world::SortingGroup* up = nesting > 0 ? g->outer() : nullptr) units[up].members.push_back(std::move(whole));
    else top.push_back(std::move(whole));
  }
  std::sort(top.begin(), top.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
  items = std::move(top);
}

void DrawWorld(cairo_t* cr, int height) {
  world::MapCamera* cam = world::MapCamera::main();
  if (!cam) return;
  auto toDevice = [cam, height](const Transform& t) {
    return [cam, height, &t](Vec2 local) {
      Vec3 s = cam->WorldToScreenPoint(t.TransformPoint({local.x, local.y, 0}));
      return Vec2{s.x, static_cast<float>(height) - s.y};
    };
  };
  world::Bounds view = cam->viewBounds();
  std::vector<WorldItem> items;
  // A sprite's trimmed rectangle (local units, min..max) through its transform, its picture
  // mirrored by the flips.
  auto quad = [&](const Transform& t, Vec3 mn, Vec3 mx, bool flipX, bool flipY, const std::string& atlas,
                  const std::string& name, Color color, bool grey) {
    auto dev = toDevice(t);
    cairo_matrix_t m = MatrixAt(dev, {mn.x, mx.y});
    if (!Invertible(m)) return;
    double w = mx.x - mn.x, h = mx.y - mn.y;
    cairo_save(cr);
    cairo_set_matrix(cr, &m);
    if (flipX || flipY) {
      cairo_translate(cr, w / 2, h / 2);
      cairo_scale(cr, flipX ? -1 : 1, flipY ? -1 : 1);
      cairo_translate(cr, -w / 2, -h / 2);
    }
    if (const Region* art = Art::FindSprite(atlas, name))
      // Captured by value: GCC 12 at -O3 warns falsely (-Wdangling-pointer) of w and h by reference.
      Tinted(cr, color, grey, [cr, art, w, h] {
        DrawPart(cr, art->image, 0, 0, art->image.width(), art->image.height(), 0, 0, w, h);
      });
    else
      DrawPlaceholder(cr, name, color, grey, 0, 0, w, h);
    cairo_restore(cr);
  };

  for (world::Renderer* r : world::Renderer::all()) {
    if (!r->object().activeInHierarchy() || r->object().destroying()) continue;
    if (!r->bounds().Intersects2D(view)) continue;
    if (auto* s = dynamic_cast<world::SpriteRenderer*>(r)) {
      if (!s->sprite()) continue;
      items.push_back({r->sortingOrder, r->depth(), items.size(), [=] {
        world::Bounds b = s->sprite().collection->TrimmedBounds(*s->sprite().sprite);
        quad(s->object().transform(), b.min(), b.max(), s->flipX(), s->flipY(), s->sprite().collection->name,
             s->sprite().sprite->name, s->color, false);
      }, &r->object()});
    } else if (auto* ws = dynamic_cast<world::Sprite*>(r)) {
      const world::SpriteDef* def = ws->CurrentSpriteDef();
      if (!def || !ws->collection()) continue;
      items.push_back({r->sortingOrder, r->depth(), items.size(), [=] {
        // The bounds come with the flips applied; the picture is mirrored inside them.
        world::Bounds b = ws->GetTrimmedBounds();
        quad(ws->object().transform(), b.min(), b.max(), ws->flipX(), ws->flipY(), ws->collection()->name, def->name,
             ws->color, ws->grey());
      }, &r->object()});
    } else if (auto* tm = dynamic_cast<world::TextMesh*>(r)) {
      items.push_back({r->sortingOrder, r->depth(), items.size(), [=] {
        auto lines = tm->Lines();
        if (lines.empty() || tm->characterSize() <= 0) return;
        Vec2 size = tm->MeasuredSize();
        cairo_matrix_t m = MatrixAt(toDevice(tm->object().transform()), {-size.x / 2, size.y / 2});
        if (!Invertible(m)) return;
        cairo_save(cr);
        cairo_set_matrix(cr, &m);
        // Laid out at 32 px a line, scaled to the character size.
        constexpr int kPx = 32;
        double k = tm->characterSize() / kPx;
        cairo_scale(cr, k, k);
        SetColor(cr, tm->color);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          PangoLayout* layout = pango_layout_new(ui::font::Context());
          pango_layout_set_font_description(layout, ui::font::Description(kPx * 3 / 4));
          pango_layout_set_text(layout, lines[i].c_str(), static_cast<int>(lines[i].size()));
          int lw = 0, lh = 0;
          pango_layout_get_pixel_size(layout, &lw, &lh);
          cairo_move_to(cr, (size.x / k - lw) / 2, static_cast<double>(i) * kPx + (kPx - lh) / 2.0);
          pango_cairo_show_layout(cr, layout);
          g_object_unref(layout);
        }
        cairo_restore(cr);
      }, &r->object()});
    }
  }

  // Skeletons and particle systems outside the UI roots, in the order a walk of the scenes finds
  // their objects (the order breaks depth ties).
  for (Object* host : SkeletonAndParticleHosts()) {
    Object& o = *host;
    if (auto* sk = o.GetComponent<skeleton::SkeletonAnimation>(); sk && sk->enabled() && sk->valid() && sk->visible()) {
      items.push_back({0, o.transform().position().z, items.size(), [=] {
        auto dev = toDevice(sk->object().transform());
        float fx = sk->flipX() ? -1.f : 1.f;
        for (int i = 0; i < sk->slotCount(); ++i) {
          const skeleton::RegionAttachment* a = sk->GetSlotAttachment(i);
          if (!a) continue;
          // Corners: bottom-left, bottom-right, top-right, top-left (y up).
          Vec2 tl{a->corners[3].x * fx, a->corners[3].y}, tr{a->corners[2].x * fx, a->corners[2].y},
              bl{a->corners[0].x * fx, a->corners[0].y};
          Vec2 dtl = dev(tl), dtr = dev(tr), dbl = dev(bl);
          double w = a->width * a->scaleX, h = a->height * a->scaleY;
          if (w == 0 || h == 0) continue;
          cairo_matrix_t m;
          cairo_matrix_init(&m, (dtr.x - dtl.x) / w, (dtr.y - dtl.y) / w, (dbl.x - dtl.x) / h, (dbl.y - dtl.y) / h,
                            dtl.x, dtl.y);
          if (!Invertible(m)) continue;
          cairo_save(cr);
          cairo_set_matrix(cr, &m);
          const double aw = std::fabs(w), ah = std::fabs(h);
          // A region of a sprite atlas, else the main texture of the attachment's own material
          // (an attachment made from a loose picture).
          const Region* art = a->atlas.empty() ? nullptr : Art::FindSprite(a->atlas, a->name);
          if (!art && a->atlas.empty() && a->material)
            if (auto tex = a->material->GetTexture(assets::kMainTexture)) art = Art::FindTexture(tex->path);
          if (art)
            DrawPart(cr, art->image, 0, 0, art->image.width(), art->image.height(), 0, 0, aw, ah);
          else
            DrawPlaceholder(cr, a->name, Color::White(), false, 0, 0, aw, ah);
          cairo_restore(cr);
        }
      }, host});
    }
    if (auto* ps = o.GetComponent<fx::ParticleSystem>(); ps && ps->enabled() && ps->hasParticles()) {
      items.push_back({0, o.transform().position().z, items.size(), [=] {
        // The state holds no particle positions: the live particles are drawn as a ring of
        // dots moving out at the start speed over one lifetime.
        auto dev = toDevice(ps->object().transform());
        float life = ps->startLifetime > 0 ? ps->startLifetime : 1;
        float age = std::fmod(ps->time(), life);
        Color c = PlaceholderColor(ps->materials.empty() ? ps->object().name() : ps->materials.front());
        c.a = 0.9f * (1 - age / life) + 0.1f;
        SetColor(cr, c);
        for (int i = 0; i < 8; ++i) {
          float ang = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
          float dist = ps->startSpeed * 0.1f * age;
          Vec2 p = dev({std::cos(ang) * dist, std::sin(ang) * dist});
          Vec2 q = dev({std::cos(ang) * dist + ps->startSize * 0.05f, std::sin(ang) * dist});
          double radius = std::max(1.5, static_cast<double>(std::hypot(q.x - p.x, q.y - p.y)));
          cairo_new_sub_path(cr);
          cairo_arc(cr, p.x, p.y, radius, 0, 2 * std::numbers::pi);
        }
        cairo_fill(cr);
      }, host});
    }
  }

  GroupWorldItems(items);
  SortWorldItems(items);
  for (auto& it : items) it.draw();
}

}  // namespace

bool ParseLayers(std::string_view word, Layers& out) {
  if (word == "ui") out = Layers::Ui;
  else if (word == "world") out = Layers::World;
  else if (word == "both") out = Layers::Both;
  else return false;
  return true;
}

namespace {
// draw() clipped to the width x height frame, with the frame's size noted for the passes.
template <class Draw>
void InFrame(cairo_t* cr, int width, int height, Draw&& draw) {
  framePixels = static_cast<double>(std::max(width, 0)) * std::max(height, 0);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  draw();
  cairo_restore(cr);
}
}  // namespace

void DrawFrame(cairo_t* cr, int width, int height, Layers layers, bool texts) {
  InFrame(cr, width, height, [&] {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (layers != Layers::Ui) DrawWorld(cr, height);
    if (layers != Layers::World) DrawUi(cr, height, texts);
  });
}

void DrawUiOver(cairo_t* cr, int width, int height) {
  InFrame(cr, width, height, [&] { DrawUi(cr, height, true); });
}

namespace {
// Whether any of a skeleton's attachments, placed as the world pass draws them, meets the view.
bool SkeletonMeetsView(const skeleton::SkeletonAnimation& sk, const world::Bounds& view) {
  const Mat4 m = sk.transform().localToWorld();
  const float fx = sk.flipX() ? -1.f : 1.f;
  for (int i = 0; i < sk.slotCount(); ++i) {
    const skeleton::RegionAttachment* a = sk.GetSlotAttachment(i);
    if (!a) continue;
    Vec3 lo{}, hi{};
    for (int c = 0; c < 4; ++c) {
      const Vec3 p = m.MultiplyPoint({a->corners[c].x * fx, a->corners[c].y, 0});
      if (c == 0) lo = hi = p;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    const world::Bounds b{{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}, {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, 0}};
    if (b.Intersects2D(view)) return true;
  }
  return false;
}
}  // namespace

std::uint64_t FrameKey(std::uint64_t* worldKey) {
  // Two hashes: the world's (what the world pass draws) and the UI's; the frame's key mixes both.
  constexpr std::uint64_t kSeed = 1469598103934665603ull;
  std::uint64_t h = kSeed;
  auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  auto bits = [](float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return static_cast<std::uint64_t>(u);
  };
  auto mixVec = [&](Vec3 v) {
    mix(bits(v.x) << 32 | bits(v.y));
    mix(bits(v.z));
  };
  auto mixColor = [&](Color c) {
    mix(bits(c.r) << 32 | bits(c.g));
    mix(bits(c.b) << 32 | bits(c.a));
  };
  // Where things stand is taken by value: setters that store the same value again (as anchors
  // and layouts do every frame) leave the key alone.
  auto mixMatrix = [&](const Transform& t) {
    const Mat4 m = t.localToWorld();
    for (const auto& row : m.m) {
      mix(bits(row[0]) << 32 | bits(row[1]));
      mix(bits(row[2]) << 32 | bits(row[3]));
    }
  };
  // Both passes: the hierarchy (what is active, and the walk's order, which orders the world's
  // equal-depth things too), the art and the screen.
  mix(HierarchyVersion());
  mix(Art::version());
  mix(static_cast<std::uint64_t>(Screen::width()) << 32 | static_cast<std::uint32_t>(Screen::height()));
  const std::uint64_t shared = h;
  // The world: the map camera, the world's renderers (where they stand, their order and what
  // they show), live skeletons' attachments and particles' time.
  world::MapCamera* cam = world::MapCamera::main();
  world::Bounds view{};
  if (cam) {
    mix(bits(cam->orthographicSize));
    mixMatrix(cam->transform());
    view = cam->viewBounds();
  }
  // Only the renderers the world pass draws count, those whose bounds meet the camera's view (a
  // shopper walking or a crop breathing out of sight changes no pixel); which ones they are is
  // part of the key, so one coming into view or leaving it moves the key.
  for (world::Renderer* r : world::Renderer::all()) {
    if (!cam) break;
    if (!r->object().activeInHierarchy() || r->object().destroying()) continue;
    const world::Bounds b = r->bounds();
    if (!b.Intersects2D(view)) continue;
    mix(reinterpret_cast<std::uintptr_t>(r));
    mixVec(b.center);
    mixVec(b.extents);
    mix(static_cast<std::uint32_t>(r->sortingOrder));
    if (auto* sr = dynamic_cast<world::SpriteRenderer*>(r)) {
      mixColor(sr->color);
      mix(reinterpret_cast<std::uintptr_t>(sr->sprite().sprite) * 4 + (sr->flipX() ? 1 : 0) + (sr->flipY() ? 2 : 0));
    } else if (auto* ws = dynamic_cast<world::Sprite*>(r)) {
      mixColor(ws->color);
      mix(reinterpret_cast<std::uintptr_t>(ws->CurrentSpriteDef()) * 8 + (ws->flipX() ? 1 : 0) + (ws->flipY() ? 2 : 0) +
          (ws->grey() ? 4 : 0));
    } else if (auto* tm = dynamic_cast<world::TextMesh*>(r)) {
      mixColor(tm->color);
      mix(std::hash<std::string>{}(tm->text()));
      mix(bits(tm->characterSize()) << 32 | bits(tm->wordWrapWidth()));
      mix(static_cast<std::uint32_t>(tm->maxChars()));
    }
  }
  for (skeleton::SkeletonAnimation* sk : skeleton::SkeletonAnimation::all()) {
    if (sk->destroying() || !sk->enabled() || !sk->valid() || !sk->visible()) continue;
    // Likewise a skeleton whose attachments all lie out of the view (a shopper walking out of
    // sight) draws no pixel: only one that meets the view counts.
    if (cam && !SkeletonMeetsView(*sk, view)) continue;
    mix(reinterpret_cast<std::uintptr_t>(sk));
    mix(sk->flipX() ? 1 : 0);
    mixMatrix(sk->transform());
    for (int i = 0; i < sk->slotCount(); ++i) mix(reinterpret_cast<std::uintptr_t>(sk->GetSlotAttachment(i)));
  }
  for (fx::ParticleSystem* ps : fx::ParticleSystem::all())
    if (!ps->destroying() && ps->enabled() && ps->hasParticles()) {
      mix(bits(ps->time()));
      mixMatrix(ps->transform());
    }
  const std::uint64_t world = h;
  if (worldKey) *worldKey = world;
  // The UI's widgets and panels as the frame's walk meets them.
  h = shared;
  ForEachRoot([&](Object& root) {
    if (!root.activeInHierarchy()) return;
    root.Walk([&](Object& o) {
      if (!o.activeInHierarchy() || o.destroying()) return false;
      bool placed = false;
      o.ForEachComponent([&](Component* c) {
        const UiKind kind = UiKindOf(*c);
        if (kind == UiKind::kWidget) {
          auto* w = static_cast<ui::Widget*>(c);
          mix(reinterpret_cast<std::uintptr_t>(w));
          mix(w->changeCount() * 2 + (w->enabled() ? 1 : 0));
          mix(bits(w->finalAlpha()));
          if (!placed) mixMatrix(o.transform());
          placed = true;
        } else if (kind == UiKind::kPanel) {
          auto* p = static_cast<ui::Panel*>(c);
          mix(bits(p->alpha()));
          mix(bits(p->clipOffset().x) << 32 | bits(p->clipOffset().y));
          const Vec4 r = p->baseClipRegion();
          mix(bits(r.x) << 32 | bits(r.y));
          mix(bits(r.z) << 32 | bits(r.w));
        }
      });
      return true;
    });
  });
  mix(world);
  return h;
}

Image DrawFrame(Layers layers, bool texts) {
  Image img(Screen::width(), Screen::height());
  if (img.empty()) return img;
  cairo_t* cr = cairo_create(img.surface());
  DrawFrame(cr, img.width(), img.height(), layers, texts);
  cairo_destroy(cr);
  cairo_surface_flush(img.surface());
  return img;
}

}  // namespace engine::render
