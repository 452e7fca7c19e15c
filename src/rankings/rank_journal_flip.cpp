/*
 * Builds the book's sheets from small JSON templates and fills each front face with an instance of
 * the journal page prefab. The book hands its callbacks to a sheet when that sheet is created, so
 * they must be set beforehand. A refresh or depth change then passes the sheet's page number and
 * UI to the update callback, which supplies the content. Turn progress drives the scale and alpha
 * values directly.
 */
#include "src/rankings/rank_journal_flip.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/rankings/rank_journal_proxy.h"
#include "src/rankings/rank_journal_windows.h"
#include "src/ui/fx/tween_multi.h"
#include "src/ui/widgets/object_search.h"

namespace {

engine::assets::TemplatePtr JournalSheetTemplate(const char* json) {
  auto t = engine::assets::Template::Parse(json, "RankJournalEasyFlipPaper");
  return t ? *t : nullptr;
}

float ClampFlipProgress(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void RankJournalEasyPaper::_OnInit() {
  EasyPaper::_OnInit();
  engine::Object* front = frontPage();
  if (!front) return;
  engine::Object* root = Utility::FindGameObject(front, "root");
  if (!root) root = front;
  RankJournalProxy::Instance().GetRankJournalTemplatePrefab(
      [this, root](bool, const engine::assets::TemplatePtr& prefab) {
        // Without a prefab the front UI reference stays empty, and refreshes skip that face.
        if (!prefab) return;
        auto made = engine::assets::Instantiate(*prefab, root);
        if (!made) {
          engine::Log::Warning("RankJournalEasyPaper: " + made.error());
          return;
        }
        m_FrontUI = engine::Ref<RankJournalTemplateUI>((*made)->GetComponent<RankJournalTemplateUI>());
      });
}

void RankJournalEasyPaper::_OnRefreshUI() {
  EasyPaper::_OnRefreshUI();
  if (!updatePageCallback) return;
  // The page is given a depth one above its sheet's.
  if (RankJournalTemplateUI* f = m_FrontUI.get()) updatePageCallback(m_FrontJournalPage, &f->object(), f, depth() + 1, {});
  if (RankJournalTemplateUI* b = m_BackUI.get()) updatePageCallback(m_BackJournalPage, &b->object(), b, depth() + 1, {});
}

void RankJournalEasyPaper::_OnDepth(int d) {
  EasyPaper::_OnDepth(d);
  // Page depth derives from the sheet's depth, so a depth change has to run the update callback
  // again.
  _OnRefreshUI();
}

void RankJournalEasyPaper::_OnBackPageFlipHandle(bool isShow, float flipProgress) {
  if (engine::Object* back = backPage()) {
    // Maps progress 0.5 to 0.8 onto 0 to 1, holding the ends outside that range. At 0.65, a is
    // 0.5, giving an x scale of -0.2 and an alpha of 0.5.
    const float a = (ClampFlipProgress(flipProgress, 0.5f, 0.8f) - 0.5f) / 0.3f;
    back->SetActive(isShow);
    engine::Vec3 s = back->transform().localScale();
    s.x = -0.4f * a;
    back->transform().SetLocalScale(s);
    // The holder is created on the first turn and reused; later calls only set its value. Despite
    // its name, it fades the back face.
    if (!m_TweenFrontPageAlpha) m_TweenFrontPageAlpha = engine::Ref<TweenMultiAlpha>(TweenMultiAlpha::Begin(back, 0, 0, 1));
    if (TweenMultiAlpha* t = m_TweenFrontPageAlpha.get()) t->SetValue(1 - a);
  }
  if (engine::Object* bg = m_GOBackPageBG.get()) {
    if (!m_TweenBackPageAlpha) m_TweenBackPageAlpha = engine::Ref<TweenMultiAlpha>(TweenMultiAlpha::Begin(bg, 0, 0, 1));
    // The background starts to appear once the back face has fully faded: 0.8 gives 0, 0.9 gives
    // 0.5 and 1 gives 1.
    if (TweenMultiAlpha* t = m_TweenBackPageAlpha.get()) t->SetValue(ClampFlipProgress(flipProgress, 0.8f, 1) * 5 - 4);
  }
}

RankJournalEasyFlipPaper::RankJournalEasyFlipPaper() {
  // Function statics, so the templates are parsed once and shared by every book.
  static const engine::assets::TemplatePtr leaf =
      JournalSheetTemplate(R"({"name": "Sheet", "layer": 5, "components": [{"type": "Panel"}, {"type": "RankJournalEasyPaper"}]})");
  static const engine::assets::TemplatePtr front = JournalSheetTemplate(R"({"name": "Front", "layer": 5, "children": [{"name": "root", "layer": 5}]})");
  static const engine::assets::TemplatePtr back = JournalSheetTemplate(R"({"name": "Back", "layer": 5})");
  m_EasyPaperTemplate = leaf;
  m_FrontPageTemplate = front;
  m_BackPageTemplate = back;
}

void RankJournalEasyFlipPaper::SetCount(int minJournalPage, int maxJournalPage) {
  // Sheet numbers run one ahead of journal pages: pages 0 to 3 need a maximum of 4 and use sheets
  // 1 to 4.
  SetMaxPape(maxJournalPage + 1);
  for (int jp = minJournalPage; jp <= maxJournalPage; ++jp) {
    auto* sheet = dynamic_cast<RankJournalEasyPaper*>(GetPaper(jp + 1));
    if (!sheet) continue;
    // Only the first page's sheet gets the shared background, so turns of other sheets don't
    // change its alpha. The book's background reference must be set before this call.
    sheet->SetGOPrevPageBG(jp == minJournalPage ? m_GOPrevPageBG.get() : nullptr);
    sheet->SetFrontJournalPage(jp);
  }
}

bool RankJournalEasyFlipPaper::SetCurrentPageByJournalPage(int journalPage, bool withAnim) {
  PaperInfo info;
  info.Init(journalPage);
  return SetCurrentPage(info.flipPage, withAnim);
}

void RankJournalEasyFlipPaper::__OnCreatePaper(EasyFlip::EasyPaper* paper) {
  EasyFlipPaper::__OnCreatePaper(paper);
  auto* sheet = dynamic_cast<RankJournalEasyPaper*>(paper);
  if (!sheet) return;
  // This is a copy, so replacing the book's callback later does not reach existing sheets.
  sheet->updatePageCallback = updatePageCallback;
  for (RankJournalTemplateUI* page : {sheet->frontUI(), sheet->backUI()}) {
    // A face with no UI at this point is passed over and receives none of the window callbacks.
    if (!page) continue;
    page->parentWindowCloseCallback = parentWindowCloseCallback;
    page->parentWindowOpenCallback = parentWindowOpenCallback;
    page->parentWindowLeaveCallback = parentWindowLeaveCallback;
    page->nextNoticeClickedCallback = nextNoticeClickedCallback;
  }
}
