/*
 * Picks a font family and measures glyphs and lines with pango, keeping the results for reuse. One
 * function-local state holds the family, the pango context and the caches, which fill on first
 * request. A cache miss goes through a single shared layout that uses the same attributes and
 * descriptions as are handed out for drawing, so both agree. Changing the family empties the
 * caches but keeps the context.
 */
#include "engine/ui/font.h"

#include <pango/pangocairo.h>

#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine::ui::font {
namespace {

struct State {
  std::string family = kDefaultFamily;
  PangoContext* context = nullptr;
  std::map<int, PangoFontDescription*> descriptions;
  std::unordered_map<std::uint64_t, int> advances;
  std::map<int, int> lineHeights;
  PangoLayout* probe = nullptr;

  // The context stays, since it does not depend on the family. Description pointers handed out
  // earlier are dead after this.
  void Drop() {
    for (auto& [size, d] : descriptions) pango_font_description_free(d);
    descriptions.clear();
    advances.clear();
    lineHeights.clear();
    if (probe) g_object_unref(probe);
    probe = nullptr;
  }
};

State& S() {
  static State s;
  return s;
}

bool SameFamily(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The family fontconfig actually gives for a name (it substitutes silently for unknown names).
std::string ResolvedFamily(std::string_view family) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, std::string(family).c_str());
  pango_font_description_set_absolute_size(d, 20 * PANGO_SCALE);
  std::string out;
  // The loaded font describes itself with its real family, which may differ from the one asked
  // for. When nothing loads, out stays empty and matches no non-empty name.
  if (PangoFont* f = pango_font_map_load_font(pango_context_get_font_map(Context()), Context(), d)) {
    PangoFontDescription* got = pango_font_describe(f);
    if (const char* name = pango_font_description_get_family(got)) out = name;
    pango_font_description_free(got);
    g_object_unref(f);
  }
  pango_font_description_free(d);
  return out;
}

PangoLayout* Probe() {
  State& s = S();
  if (!s.probe) {
    s.probe = pango_layout_new(Context());
    PangoAttrList* attrs = NewAttributes();
    pango_layout_set_attributes(s.probe, attrs);
    // The layout keeps its own reference to the list, so this one is given back.
    pango_attr_list_unref(attrs);
  }
  return s.probe;
}

PangoRectangle LogicalOf(const char* utf8, int bytes, int size) {
  PangoLayout* l = Probe();
  pango_layout_set_font_description(l, Description(size));
  pango_layout_set_text(l, utf8, bytes);
  PangoRectangle logical{};
  pango_layout_get_extents(l, nullptr, &logical);
  return logical;
}

// Writes 1 to 4 bytes without a terminator, so out needs room for four. U+20AC takes the
// three-byte branch and gives E2 82 AC.
int EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) { out[0] = static_cast<char>(c); return 1; }
  if (c < 0x800) { out[0] = static_cast<char>(0xC0 | (c >> 6)); out[1] = static_cast<char>(0x80 | (c & 0x3F)); return 2; }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace

PangoContext* Context() {
  State& s = S();
  if (!s.context) {
    s.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Unhinted metrics: advances scale linearly with the size and the drawing transform, so the
    // measured layout is the drawn one at any screen scale.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(s.context, o);
    cairo_font_options_destroy(o);
    // Rounded positions would snap glyphs to whole pixels, and the sum of single advances would
    // drift from the width of a laid-out line.
    pango_context_set_round_glyph_positions(s.context, FALSE);
  }
  return s.context;
}

bool SetFamily(std::string_view family) {
  State& s = S();
  bool found = SameFamily(ResolvedFamily(family), family);
  std::string use(family);
  if (!found) {
    use = SameFamily(ResolvedFamily(kDefaultFamily), kDefaultFamily) ? kDefaultFamily : "Sans";
    Log::Warning("font: \"" + std::string(family) + "\" is not installed; labels use \"" + use + "\"");
  }
  // The cache keys carry no family, so the caches must go before a new one is used; setting the
  // same family again keeps them.
  if (use != s.family) {
    s.Drop();
    s.family = use;
  }
  return found;
}

const std::string& Family() { return S().family; }

PangoFontDescription* Description(int size) {
  State& s = S();
  auto it = s.descriptions.find(size);
  if (it != s.descriptions.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, s.family.c_str());
  // Absolute size means pixels rather than points: 20 becomes 20480 pango units.
  pango_font_description_set_absolute_size(d, static_cast<double>(size) * PANGO_SCALE);
  s.descriptions[size] = d;
  return d;
}

PangoAttrList* NewAttributes() {
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  return attrs;
}

int AdvanceUnits(char32_t code, int size) {
  State& s = S();
  // Size in the upper 32 bits, code point in the lower, so no two pairs collide.
  std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | code;
  auto it = s.advances.find(key);
  if (it != s.advances.end()) return it->second;
  char buf[4];
  int n = EncodeUtf8(code, buf);
  // A line break takes no room in a line, so it is not measured.
  int w = code == U'\n' ? 0 : LogicalOf(buf, n, size).width;
  s.advances[key] = w;
  return w;
}

int LineHeightUnits(int size) {
  State& s = S();
  auto it = s.lineHeights.find(size);
  if (it != s.lineHeights.end()) return it->second;
  // The logical height comes from the font's metrics, not from the letter's ink, so one letter
  // serves for the whole size.
  int h = LogicalOf("A", 1, size).height;
  s.lineHeights[size] = h;
  return h;
}

}  // namespace engine::ui::font

// Under LeakSanitizer: fontconfig keeps its caches behind offsets rather than pointers, so the
// font machinery's lifelong allocations (fontconfig's, and the cairo and pango objects only they
// reach) look lost at exit. They are allocated once per font and size, not per frame.
#if defined(__SANITIZE_ADDRESS__)
#define BM_FONT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BM_FONT_LSAN 1
#endif
#endif
#ifdef BM_FONT_LSAN
// The sanitizer runtime looks this hook up by its exact name, hence the C linkage; each entry
// matches a library in the allocation's stack.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libcairo.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\nleak:libharfbuzz.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
}
#endif
