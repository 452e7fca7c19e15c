/*
 * Turns the leaves of a paper book. EasyPaper animates one leaf with a progress from 0 to 1,
 * squeezing the front face to nothing and then widening the back one. EasyFlipPaper keeps the list
 * of leaves, copies new ones from a template as the page limit grows, and decides which show and
 * at what depth. The current page is the number of leaves already turned, so on page p leaf p-1
 * shows its back and leaf p its front. SetCurrentPage either places the leaves at once or starts
 * FlipSequence, which turns them one after another and waits for their end callbacks.
 */
#include "src/ui/widgets/easy_flip_paper.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_assets.h"

namespace EasyFlip {

// ---- EasyPaper ----

void EasyPaper::Init(EasyFlipPaper* book) {
  m_EasyFlipPaper = engine::Ref<EasyFlipPaper>(book);
  if (book) {
    auto attach = [this](engine::Object* face, engine::Ref<engine::Object>& slot) {
      if (!face) return;
      face->transform().SetParent(&transform(), false);
      face->transform().SetLocalPosition({0, 0, 0});
      face->transform().SetLocalScale({1, 1, 1});
      slot = engine::Ref<engine::Object>(face);
    };
    attach(book->GetFrontPageInstance(), m_FrontPage);
    attach(book->GetBackPageInstance(), m_BackPage);
  }
  __SetCurrentProgress(0);
  _OnInit();
}

void EasyPaper::Show() {
  RefreshUI();
  object().SetActive(true);
}

void EasyPaper::Hide() {
  // Marks the flip as ended without calling the end callback, so a hidden leaf no longer counts in
  // isFlipping.
  StopFlip();
  object().SetActive(false);
}

engine::ui::Panel* EasyPaper::panel() {
  if (!m_Panel) m_Panel = engine::Ref<engine::ui::Panel>(object().GetComponent<engine::ui::Panel>());
  return m_Panel.get();
}

int EasyPaper::depth() {
  engine::ui::Panel* p = panel();
  return p ? p->depth() : -1;
}

void EasyPaper::SetDepth(int d) {
  if (engine::ui::Panel* p = panel()) p->SetDepth(d);
  _OnDepth(d + 1);
}

void EasyPaper::__SetCurrentProgress(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  m_CurrFlipProgress = p;
  // At 0.25 the front is drawn at x scale 0.5; at 0.75 it is hidden and the back has reached 0.5.
  const bool isShow = p <= 0.5f;
  _OnFrontPageFlipHandle(isShow, p);
  _OnBackPageFlipHandle(!isShow, p);
}

void EasyPaper::_OnFrontPageFlipHandle(bool isShow, float flipProgress) {
  engine::Object* face = m_FrontPage.get();
  if (!face) return;
  face->SetActive(isShow);
  engine::Vec3 s = face->transform().localScale();
  face->transform().SetLocalScale({1 - 2 * flipProgress, s.y, s.z});
}

void EasyPaper::_OnBackPageFlipHandle(bool isShow, float flipProgress) {
  engine::Object* face = m_BackPage.get();
  if (!face) return;
  face->SetActive(isShow);
  engine::Vec3 s = face->transform().localScale();
  face->transform().SetLocalScale({2 * flipProgress - 1, s.y, s.z});
}

void EasyPaper::StopFlip() {
  m_IsFlipEnd = true;
  StopRoutine(m_FlipEnumerator);
  m_FlipEnumerator = {};
}

void EasyPaper::FlipTo(bool toFront, bool withAnim) {
  _OnBeginFlip(toFront);
  StopFlip();
  // toFront is the forward turn, which ends with the back face showing.
  const float target = toFront ? 1.0f : 0.0f;
  if (!withAnim) {
    // This path skips _OnEndFlip and the end callback; SetCurrentPage places leaves with it.
    __SetCurrentProgress(target);
    return;
  }
  if (!object().activeInHierarchy()) {
    // A hidden leaf cannot animate; it lands at once and still reports its end, so the book's
    // sequence waiting for it completes (and gives the player's input back).
    if (!m_EasyFlipPaper) return;
    __SetCurrentProgress(target);
    EndFlip(toFront);
    return;
  }
  m_FlipEnumerator = StartRoutine(FlipRoutine(toFront));
}

void EasyPaper::EndFlip(bool toFront) {
  m_IsFlipEnd = true;
  _OnEndFlip(toFront);
  if (m_FlipEndCallback) {
    auto cb = m_FlipEndCallback;  // the callback may replace itself
    cb();
  }
}

engine::Routine EasyPaper::FlipRoutine(bool toFront) {
  if (!m_EasyFlipPaper) co_return;
  m_IsFlipEnd = false;
  const float target = toFront ? 1.0f : 0.0f;
  while (true) {
    // Exact comparison works because the last step assigns target itself. With speed 2 and frames
    // of 0.1 s the step is 0.2: from 0.9, the remaining 0.1 is less, so progress lands on 1, and
    // the end is reported on the next frame.
    if (m_CurrFlipProgress == target) {
      EndFlip(toFront);
      co_return;
    }
    EasyFlipPaper* book = m_EasyFlipPaper.get();
    const float speed = book ? std::fabs(book->flipSpeed()) : 1.0f;
    const float step = (toFront ? speed : -speed) * engine::Time::deltaTime();
    const float remaining = target - m_CurrFlipProgress;
    __SetCurrentProgress(std::fabs(remaining) < std::fabs(step) ? target : m_CurrFlipProgress + step);
    co_await engine::NextFrame();
  }
}

// ---- EasyFlipPaper ----

engine::Object* EasyFlipPaper::Copy(const engine::assets::TemplatePtr& t) {
  if (!t) return nullptr;
  auto made = engine::assets::Instantiate(*t, &object(), WidgetComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Error("EasyFlipPaper: " + made.error());
    return nullptr;
  }
  return *made;
}

EasyPaper* EasyFlipPaper::GetPaperAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(m_ListEasyPaper.size())) return nullptr;
  return m_ListEasyPaper[index].get();
}

bool EasyFlipPaper::isFlipping() const {
  for (const auto& p : m_ListEasyPaper)
    if (p && !p->isFlipEnd()) return true;
  return false;
}

void EasyFlipPaper::SetMaxPape(int v) {
  v = std::max(v, 0);
  if (v == m_MaxPage) return;
  const int old = m_MaxPage;
  m_MaxPage = v;
  // Surplus leaves are hidden, not destroyed: going from 5 to 3 and back to 5 reuses the same two
  // without new copies.
  for (int i = v; i < static_cast<int>(m_ListEasyPaper.size()); ++i)
    if (EasyPaper* p = GetPaperAtIndex(i)) p->Hide();
  while (static_cast<int>(m_ListEasyPaper.size()) < v) {
    engine::Object* leafObject = Copy(m_EasyPaperTemplate);
    EasyPaper* leaf = leafObject ? leafObject->GetComponent<EasyPaper>() : nullptr;
    if (!leaf) {
      // Without a leaf the page indices below would point past the list.
      engine::Log::Error("EasyFlipPaper: the leaf template is missing or has no EasyPaper");
      if (leafObject) engine::Destroy(leafObject);
      m_MaxPage = static_cast<int>(m_ListEasyPaper.size());
      break;
    }
    m_ListEasyPaper.emplace_back(leaf);
    leaf->SetPage(static_cast<int>(m_ListEasyPaper.size()));
    leaf->Init(this);
    __OnCreatePaper(leaf);
  }
  for (int i = old; i < m_MaxPage; ++i)
    if (EasyPaper* p = GetPaperAtIndex(i)) p->Show();
  // Clamps the current page to the new limit and hides the leaves just shown that are not beside
  // it.
  SetCurrentPage(m_CurrPage, false);
}

void EasyFlipPaper::Show() {
  m_IsShowing = true;
  object().SetActive(true);
}

void EasyFlipPaper::Hide() {
  // Cleared before SetActive(false) below, so that an OnDisable it triggers does not call Hide
  // again.
  m_IsShowing = false;
  for (const auto& h : m_ListFlipPageEnumerator) StopRoutine(h);
  m_ListFlipPageEnumerator.clear();
  for (const auto& p : m_ListEasyPaper)
    if (p) p->Hide();
  object().SetActive(false);
}

void EasyFlipPaper::OnDisable() {
  if (m_IsShowing) Hide();
}

void EasyFlipPaper::RefreshUI() {
  for (const auto& p : m_ListEasyPaper)
    if (p) p->RefreshUI();
}

void EasyFlipPaper::SetAt(int index, bool show, int depth) {
  EasyPaper* p = GetPaperAtIndex(index);
  if (!p) return;
  if (!show) {
    p->Hide();
    return;
  }
  p->Show();
  p->SetDepth(depth);
}

bool EasyFlipPaper::SetCurrentPage(int page, bool withAnim) {
  const int p = std::clamp(page, 0, m_MaxPage);
  if (withAnim) {
    // Refuses a new animation while a leaf is still turning; the page is left as it was.
    if (isFlipping()) return false;
    std::erase_if(m_ListFlipPageEnumerator, [](const engine::RoutineHandle& r) { return !r.running(); });
    engine::RoutineHandle h = StartRoutine(FlipSequence(p));
    if (h.running()) m_ListFlipPageEnumerator.push_back(h);
    return true;
  }
  const int old = m_CurrPage;
  m_CurrPage = p;
  for (int i = 0; i < static_cast<int>(m_ListEasyPaper.size()); ++i) {
    // Only the leaves either side of the opening show: with page 2 these are 1 and 2, with 2 one
    // depth higher.
    const bool visible = i < m_MaxPage && (i == p - 1 || i == p);
    SetAt(i, visible, i == p ? m_Depth + 1 : m_Depth);
  }
  auto front = [this](int i) {
    if (EasyPaper* leaf = GetPaperAtIndex(i)) leaf->FlipToFront(false);
  };
  auto back = [this](int i) {
    if (EasyPaper* leaf = GetPaperAtIndex(i)) leaf->FlipToBack(false);
  };
  if (old == p) {
    if (p > 0) front(p - 1);
    back(p);
  } else {
    // Only one loop has a range: from 1 to 3 leaves 1 and 2 turn forward, from 3 to 1 leaves 2 and
    // 1 turn back.
    for (int i = std::max(0, old); i <= p - 1; ++i) front(i);
    for (int i = std::max(0, old - 1); i >= p; --i) back(i);
  }
  if (m_CompleteCallback) m_CompleteCallback();
  return true;
}

engine::Routine EasyFlipPaper::FlipSequence(int page) {
  WidgetData::Get().PlayFx(kTurnPageSound, 1.0f);
  const int old = m_CurrPage;
  // Changed before the animation, so the target page is already current while leaves turn.
  m_CurrPage = page;
  // Shared because the end callbacks stay on the leaves and may run after this routine is gone.
  auto pending = std::make_shared<std::set<int>>();
  engine::Ref<EasyFlipPaper> self(this);

  bool first = true;
  for (int i = std::max(0, old); i <= page - 1; ++i) {
    EasyPaper* leaf = GetPaperAtIndex(i);
    if (!leaf) continue;
    pending->insert(i);
    // Lifts the turning leaf over the resting ones at m_Depth and m_Depth + 1.
    leaf->SetDepth(m_Depth + 5);
    if (i < m_MaxPage - 1)
      if (EasyPaper* next = GetPaperAtIndex(i + 1)) {
        next->Show();
        next->FlipToBack(false);
        next->SetDepth(m_Depth + 1);
      }
    if (!first) co_await engine::Seconds(m_FlipDeltaTime);
    first = false;
    // Fetched again, as the leaf may have been destroyed during the wait.
    leaf = GetPaperAtIndex(i);
    if (!leaf) continue;
    // Must be set before the flip starts: a hidden leaf calls it from within FlipToFront.
    leaf->SetFlipEndCallback([self, pending, i] {
      pending->erase(i);
      EasyFlipPaper* book = self.get();
      if (!book) return;
      // Now turned, the leaf rests at m_Depth and covers the one before it, which is hidden.
      if (EasyPaper* l = book->GetPaperAtIndex(i)) l->SetDepth(book->m_Depth);
      if (i > 0)
        if (EasyPaper* prev = book->GetPaperAtIndex(i - 1)) prev->Hide();
    });
    leaf->FlipToFront(true);
  }

  first = true;
  for (int i = std::max(0, old - 1); i >= page; --i) {
    EasyPaper* leaf = GetPaperAtIndex(i);
    if (!leaf) continue;
    pending->insert(i);
    leaf->SetDepth(m_Depth + 5);
    if (i > 0)
      if (EasyPaper* prev = GetPaperAtIndex(i - 1)) {
        // Turning back uncovers the leaf before, so that one is laid out already turned at the
        // lower depth.
        prev->Show();
        prev->FlipToFront(false);
        prev->SetDepth(m_Depth);
      }
    if (!first) co_await engine::Seconds(m_FlipDeltaTime);
    first = false;
    leaf = GetPaperAtIndex(i);
    if (!leaf) continue;
    leaf->SetFlipEndCallback([self, pending, i] {
      pending->erase(i);
      EasyFlipPaper* book = self.get();
      if (!book) return;
      if (EasyPaper* l = book->GetPaperAtIndex(i)) l->SetDepth(book->m_Depth + 1);
      if (i < book->m_MaxPage - 1)
        if (EasyPaper* next = book->GetPaperAtIndex(i + 1)) next->Hide();
    });
    leaf->FlipToBack(true);
  }

  while (!pending->empty()) co_await engine::NextFrame();
  // Runs after the last leaf has ended, or straight away when page equals the old one, and before
  // input is enabled again.
  if (m_CompleteCallback) m_CompleteCallback();
  Utility::EnablePlayerInput(kInputOwner);
}

}  // namespace EasyFlip
