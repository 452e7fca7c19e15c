// The page-turn book: a stack of leaves made from a template that the player turns like the
// pages of a printed book. EasyFlipPaper is the book (how many leaves are turned, turning them
// one after another or setting them at once); EasyPaper is one leaf with a front and a back face,
// animating a turn by squeezing the faces horizontally. Both are bases features derive from.
//
// A leaf has number `page` 1..n; the book's page p (0..n) is the number of turned leaves. At
// page p leaf index p - 1 (turned, back face) and leaf index p (unturned, front face, drawn
// above) are shown.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/panel.h"

namespace EasyFlip {

class EasyFlipPaper;

class EasyPaper : public engine::Component {
 public:
  void Init(EasyFlipPaper* book);
  void Show();
  void Hide();
  void RefreshUI() { _OnRefreshUI(); }
  // Turns the leaf over (towards progress 1) / back (towards 0). Without animation the progress
  // is set at once and no end hook or callback runs.
  void FlipToFront(bool withAnim) { FlipTo(true, withAnim); }
  void FlipToBack(bool withAnim) { FlipTo(false, withAnim); }

  engine::ui::Panel* panel();
  EasyFlipPaper* easyFlipPaper() const { return m_EasyFlipPaper.get(); }
  int page() const { return m_Page; }
  void SetPage(int page) { m_Page = page; }
  // The panel's depth (-1 without one); writing also tells _OnDepth(d + 1).
  int depth();
  void SetDepth(int d);
  bool isFlipEnd() const { return m_IsFlipEnd; }
  float flipProgress() const { return m_CurrFlipProgress; }
  const std::function<void()>& flipEndCallback() const { return m_FlipEndCallback; }
  void SetFlipEndCallback(std::function<void()> cb) { m_FlipEndCallback = std::move(cb); }
  engine::Object* frontPage() const { return m_FrontPage.get(); }
  engine::Object* backPage() const { return m_BackPage.get(); }

  std::string_view TypeName() const override { return "EasyPaper"; }

 protected:
  virtual void _OnInit() {}
  virtual void _OnRefreshUI() {}
  virtual void _OnDepth(int depth) { (void)depth; }
  virtual void _OnBeginFlip(bool isFlipToFront) { (void)isFlipToFront; }
  // Defaults: the front face shows for the first half with x scale 1 - 2p; the back face for
  // the second half with x scale 2p - 1.
  virtual void _OnFrontPageFlipHandle(bool isShow, float flipProgress);
  virtual void _OnBackPageFlipHandle(bool isShow, float flipProgress);
  virtual void _OnEndFlip(bool isFlipToFront) { (void)isFlipToFront; }

 private:
  void FlipTo(bool toFront, bool withAnim);
  void StopFlip();
  void EndFlip(bool toFront);
  engine::Routine FlipRoutine(bool toFront);
  void __SetCurrentProgress(float progress);

  engine::Ref<engine::ui::Panel> m_Panel;
  int m_Page = 0;
  engine::Ref<engine::Object> m_FrontPage, m_BackPage;
  engine::Ref<EasyFlipPaper> m_EasyFlipPaper;
  float m_CurrFlipProgress = 0;
  engine::RoutineHandle m_FlipEnumerator;
  bool m_IsFlipEnd = true;
  std::function<void()> m_FlipEndCallback;
};

class EasyFlipPaper : public engine::Component {
 public:
  // The input owner an animated turn releases when it completes: callers that block input for
  // a turn block it under this owner.
  static constexpr const char* kInputOwner = "EasyFlipPaper";
  static constexpr int kTurnPageSound = 78;  // UI_BookTurnPage

  float m_FlipSpeed = 1;
  float m_FlipDeltaTime = 0.5f;
  engine::assets::TemplatePtr m_EasyPaperTemplate, m_FrontPageTemplate, m_BackPageTemplate;

  int maxPape() const { return m_MaxPage; }
  // Builds or hides leaves, then sets the current page again without animation.
  void SetMaxPape(int v);
  float flipSpeed() const { return m_FlipSpeed; }
  void SetFlipSpeed(float s) { m_FlipSpeed = s; }
  const std::function<void()>& completeCallback() const { return m_CompleteCallback; }
  void SetCompleteCallback(std::function<void()> cb) { m_CompleteCallback = std::move(cb); }
  bool isFlipping() const;
  bool isShowing() const { return m_IsShowing; }

  void Show();
  // Stops every turn sequence (no completion), hides every leaf and the book.
  void Hide();
  // Takes effect at the next page setting.
  void SetDepth(int depth) { m_Depth = depth; }
  void RefreshUI();
  // An animated setting during a running turn is refused with false.
  bool SetCurrentPage(int page, bool withAnim);
  int GetCurrentPage() const { return m_CurrPage; }
  EasyPaper* GetPaperAtIndex(int index) const;
  EasyPaper* GetPaper(int page) const { return GetPaperAtIndex(page - 1); }
  // A new copy of a face template under the book, or none without the template.
  engine::Object* GetFrontPageInstance() { return Copy(m_FrontPageTemplate); }
  engine::Object* GetBackPageInstance() { return Copy(m_BackPageTemplate); }

  void OnDisable() override;
  std::string_view TypeName() const override { return "EasyFlipPaper"; }

 protected:
  virtual void __OnCreatePaper(EasyPaper* paper) { (void)paper; }

 private:
  engine::Object* Copy(const engine::assets::TemplatePtr& t);
  engine::Routine FlipSequence(int page);
  void SetAt(int index, bool show, int depth);

  std::vector<engine::Ref<EasyPaper>> m_ListEasyPaper;
  bool m_IsShowing = false;
  int m_Depth = -1;
  int m_CurrPage = -1;
  int m_MaxPage = 0;
  std::vector<engine::RoutineHandle> m_ListFlipPageEnumerator;
  std::function<void()> m_CompleteCallback;
};

}  // namespace EasyFlip
