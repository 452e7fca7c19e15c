// The journal window's book: one sheet per journal page, each carrying a journal page on its front
// face. A turning sheet's back curls away (x scale to -0.4) and fades while the background of
// read pages fades in; both are alpha holders whose values tests and the screen read.
#pragma once

#include <functional>

#include "src/ui/widgets/easy_flip_paper.h"

class RankJournalTemplateUI;
class TweenMultiAlpha;

class RankJournalEasyPaper : public EasyFlip::EasyPaper {
 public:
  using UpdatePageDelegate = std::function<void(int journalPage, engine::Object* goRoot, RankJournalTemplateUI* templateUI,
                                                int depth, std::function<void()> completeCallback)>;

  engine::Object* GOPrevPageBG() const { return m_GOBackPageBG.get(); }
  void SetGOPrevPageBG(engine::Object* bg) { m_GOBackPageBG = engine::Ref<engine::Object>(bg); }
  RankJournalTemplateUI* frontUI() const { return m_FrontUI.get(); }
  RankJournalTemplateUI* backUI() const { return m_BackUI.get(); }
  int frontJournalPage() const { return m_FrontJournalPage; }
  void SetFrontJournalPage(int p) { m_FrontJournalPage = p; }
  int backJournalPage() const { return m_BackJournalPage; }
  UpdatePageDelegate updatePageCallback;
  // The alpha holders of the back face and of the background (none before the first turn).
  TweenMultiAlpha* backFaceAlpha() const { return m_TweenFrontPageAlpha.get(); }
  TweenMultiAlpha* backgroundAlpha() const { return m_TweenBackPageAlpha.get(); }
  std::string_view TypeName() const override { return "RankJournalEasyPaper"; }

 protected:
  void _OnInit() override;
  void _OnRefreshUI() override;
  void _OnDepth(int depth) override;
  void _OnBackPageFlipHandle(bool isShow, float flipProgress) override;

 private:
  engine::Ref<engine::Object> m_GOBackPageBG;
  engine::Ref<RankJournalTemplateUI> m_FrontUI, m_BackUI;
  engine::Ref<TweenMultiAlpha> m_TweenFrontPageAlpha, m_TweenBackPageAlpha;
  int m_FrontJournalPage = -1, m_BackJournalPage = -1;
};

class RankJournalEasyFlipPaper : public EasyFlip::EasyFlipPaper {
 public:
  RankJournalEasyFlipPaper();
  engine::Ref<engine::Object> m_GOPrevPageBG;
  std::function<void()> parentWindowCloseCallback, parentWindowOpenCallback, parentWindowLeaveCallback;
  std::function<void(int)> nextNoticeClickedCallback;
  RankJournalEasyPaper::UpdatePageDelegate updatePageCallback;

  // Sheets for the journal pages min..max; sheet p + 1 carries journal page p.
  void SetCount(int minJournalPage, int maxJournalPage);
  bool SetCurrentPageByJournalPage(int journalPage, bool withAnim);
  std::string_view TypeName() const override { return "RankJournalEasyFlipPaper"; }

 protected:
  void __OnCreatePaper(EasyFlip::EasyPaper* paper) override;
};
