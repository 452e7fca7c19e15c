/*
 * Drives the alpha or the colour of everything drawable under an object from a single tween value.
 * The first SetValue collects the parts into lists, and later ones write to those lists without
 * searching again. Which lists are written depends on what was found, with materials used only
 * when no widget or sprite turned up. The colour tween can take in further target objects;
 * removing one drops the cache, so the next SetValue collects anew. Parts destroyed since then are
 * skipped.
 */
#include "src/ui/fx/tween_multi.h"

#include <algorithm>

namespace {
// An easing value outside 0..1 stops at the end values instead of running past them.
float TweenClamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

template <class T>
void Collect(engine::Object& o, std::vector<engine::Ref<T>>& out) {
  for (T* c : o.GetComponentsInChildren<T>(true)) out.emplace_back(c);
}

using Materials = std::vector<std::shared_ptr<engine::assets::Material>>;

// The materials of the world renderers (each its own copy) and skeletons under o that have one;
// false when o holds no renderer at all.
bool CollectMaterials(engine::Object& o, Materials& out) {
  auto renderers = o.GetComponentsInChildren<engine::world::Renderer>(true);
  auto skeletons = o.GetComponentsInChildren<engine::skeleton::SkeletonAnimation>(true);
  // True with nothing added is possible: it says a renderer exists, not that a material was found.
  if (renderers.empty() && skeletons.empty()) return false;
  for (engine::world::Renderer* r : renderers)
    if (r->MaterialInstance()) out.push_back(r->sharedMaterial());
  // Skeletons may share a material, so one already in the list is not added twice.
  for (engine::skeleton::SkeletonAnimation* k : skeletons)
    for (const auto& m : k->materials())
      if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  return true;
}

engine::Color MaterialColor(const engine::assets::Material& m) {
  // A material without a main colour counts as white, so a fade gives it white with the new alpha.
  return m.GetColor(engine::assets::kMainColor).value_or(engine::Color::White());
}
}  // namespace

// ---- TweenMultiAlpha ----

void TweenMultiAlpha::Cache() {
  mCached = true;
  mRect.clear(), mPanels.clear(), mSr.clear(), m_SprkSpr.clear();
  Collect(object(), mRect);
  Collect(object(), mPanels);
  Collect(object(), mSr);
  Collect(object(), m_SprkSpr);
  // The current value comes from the first widget, or the first panel when there are no widgets;
  // with neither it keeps its old value.
  if (!mRect.empty() && mRect.front()) m_CurrValue = mRect.front()->alpha();
  else if (!mPanels.empty() && mPanels.front()) m_CurrValue = mPanels.front()->alpha();
  mMat.clear();
  // Collected only when SetValue would reach them, which also spares renderers their own material
  // copies when something else carries the alpha.
  if (mRect.empty() && mPanels.empty() && mSr.empty() && m_SprkSpr.empty()) CollectMaterials(object(), mMat);
}

void TweenMultiAlpha::SetValue(float v) {
  if (!mCached) Cache();
  m_CurrValue = v;
  // The first kind found wins: widgets and panels together, then world renderers, then toolkit
  // sprites, then materials. The later kinds are left untouched.
  if (!mRect.empty() || !mPanels.empty()) {
    for (auto& w : mRect)
      if (w) w->SetAlpha(v);
    for (auto& p : mPanels)
      if (p) p->SetAlpha(v);
  } else if (!mSr.empty()) {
    for (auto& r : mSr)
      if (r) r->color.a = v;
  } else if (!m_SprkSpr.empty()) {
    for (auto& s : m_SprkSpr)
      if (s) s->color.a = v;
  } else {
    for (auto& m : mMat) {
      // Read afresh each time, so only the alpha changes and a tint set by others survives.
      engine::Color c = MaterialColor(*m);
      c.a = v;
      m->SetColor(engine::assets::kMainColor, c);
    }
  }
}

// From 1 to 0.2, f = 0.25 gives 0.8.
void TweenMultiAlpha::OnUpdate(float f, bool) { SetValue(from + (to - from) * TweenClamp01(f)); }

TweenMultiAlpha* TweenMultiAlpha::Begin(engine::Object* object, float duration, float alpha, float fromAlpha) {
  auto* tw = engine::ui::BeginTween<TweenMultiAlpha>(object, duration);
  if (!tw) return nullptr;
  tw->from = fromAlpha;
  tw->to = alpha;
  // Without a duration the end value is applied at once and the tween is switched off.
  if (duration <= 0) {
    tw->Sample(1, true);
    tw->SetEnabled(false);
  }
  return tw;
}

// ---- TweenMultiColor ----

void TweenMultiColor::CollectParts(engine::Object& o) {
  Collect(o, mWidget);
  Collect(o, mSr);
  Collect(o, m_SprkSpr);
  Collect(o, m_OssoSkeletonAnim);
  Collect(o, mLight);
}

void TweenMultiColor::CacheFrom(engine::Object& o) {
  // Appends to the lists without clearing them, so a target can be added to a cache already built.
  CollectParts(o);
  CollectMaterials(o, mMat);
}

void TweenMultiColor::Cache() {
  mCached = true;
  mWidget.clear(), mSr.clear(), m_SprkSpr.clear(), m_OssoSkeletonAnim.clear(), mLight.clear();
  // The object's own materials are collected anew only when it holds a renderer.
  Materials own;
  if (CollectMaterials(object(), own)) mMat = std::move(own);
  CollectParts(object());
  for (auto& t : m_ListExTarget)
    if (t) CacheFrom(*t);
}

void TweenMultiColor::SetValue(engine::Color c) {
  if (!mCached) Cache();
  m_CurrValue = c;
  // Unlike the alpha tween, this colours all the widget, sprite and skeleton lists together.
  // Materials follow only if those lists are empty, lights only if there are no materials either.
  if (!mWidget.empty() || !mSr.empty() || !m_SprkSpr.empty() || !m_OssoSkeletonAnim.empty()) {
    for (auto& w : mWidget)
      if (w) w->SetColor(c);
    for (auto& r : mSr)
      if (r) r->color = c;
    for (auto& s : m_SprkSpr)
      if (s) s->color = c;
    for (auto& k : m_OssoSkeletonAnim)
      if (k && k->valid()) k->color = c;
  } else if (!mMat.empty()) {
    for (auto& m : mMat) m->SetColor(engine::assets::kMainColor, c);
  } else {
    for (auto& l : mLight)
      if (l) {
        l->color = c;
        // A light at or near black is switched off and comes back once its colour does; alpha does
        // not count. (0, 0, 0) is off, (0.01, 0.01, 0) sums to 0.02 and is on.
        l->SetEnabled(c.r + c.g + c.b > 0.01f);
      }
  }
}

void TweenMultiColor::OnUpdate(float f, bool) { SetValue(engine::Color::Lerp(from, to, TweenClamp01(f))); }

void TweenMultiColor::AddTarget(engine::Object* target) {
  if (!target) return;
  // A second entry would put the target's parts into the lists twice.
  if (std::any_of(m_ListExTarget.begin(), m_ListExTarget.end(), [&](const auto& t) { return t == target; })) return;
  m_ListExTarget.emplace_back(target);
  // Before the first caching nothing is needed here, as Cache goes through the target list itself.
  if (mCached) CacheFrom(*target);
}

void TweenMultiColor::RemoveTarget(engine::Object* target) {
  if (!target) return;
  std::erase_if(m_ListExTarget, [&](const auto& t) { return t == target; });
  // The lists do not record which object a part came from, so they are rebuilt rather than
  // trimmed.
  mCached = false;
}

void TweenMultiColor::RemoveAllTargets() {
  m_ListExTarget.clear();
  mCached = false;
}

TweenMultiColor* TweenMultiColor::Begin(engine::Object* object, float duration, engine::Color color) {
  auto* tw = engine::ui::BeginTween<TweenMultiColor>(object, duration);
  if (!tw) return nullptr;
  // The starting colour is taken from the tween's own value, not passed in as the alpha tween's
  // is.
  tw->from = tw->value();
  tw->to = color;
  if (duration <= 0) {
    tw->Sample(1, true);
    tw->SetEnabled(false);
  }
  return tw;
}
