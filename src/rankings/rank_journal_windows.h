// The rank journal's windows and parts: the title strip of a page, one journal page (a list's
// top entries with rewards and the player's place, or the next issue's notice), the journal
// window with its fly-in, paging and swipes, the record window of one list's whole ranking and
// the two history windows. Names in rows are shown as written, never as markup.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/rankings/rank_journal_history.h"
#include "src/rankings/rank_journal_proxy.h"
#include "src/ui/widgets/ui_slide_gesture.h"
#include "src/ui/window/ui_base_panel.h"

class RankJournalEasyFlipPaper;

using SlideHandler = UISlideGesture::SlideGestureDelegate;

// A town name as rows show it: without surrounding double quotes, or "bellmeadow_<id>" when empty.
std::string ShownTownName(const std::string& townName, int userId);
// "{y}.{m}.{d}~{y}.{m}.{d}" in the device's local time.
std::string JournalDates(std::int64_t begin, std::int64_t end);

// The title strip: one tab per printed list plus the next-notice tab, the issue and its dates.
class RankJournalSwitchTitleUI : public engine::Component {
 public:
  float m_GridBackgroundTotalWidth = 600, m_GridBackgroundWidth = 120;
  engine::Color m_RankListTxtActiveColor = engine::Color::White();
  engine::Color m_RankListTxtUnactiveColor{0.6f, 0.6f, 0.6f, 1};
  std::function<void(JournalListInfo*)> rankClickCallback;

  void Refresh(const RankJournalInfoPtr& journalInfo, int page, int rankListId);
  const RankJournalInfoPtr& journalInfo() const { return m_JournalInfo; }
  float SpreadWidth(int n) const;
  // The tab list of the last refresh and the index of the tab that is on (-1: none).
  const std::vector<int>& tabs() const { return m_Tabs; }
  int activeTab() const { return m_ActiveTab; }
  int radioGroup() const { return m_Page + 13; }
  std::string_view TypeName() const override { return "RankJournalSwitchTitleUI"; }

 private:
  int m_Page = -1;
  RankJournalInfoPtr m_JournalInfo;
  std::vector<int> m_Tabs;
  int m_ActiveTab = -1;
};

// One journal page.
class RankJournalTemplateUI : public engine::Component {
 public:
  std::function<void()> parentWindowCloseCallback, parentWindowOpenCallback;
  // Closes the owning window for a sub-window that reopens it (the close callback without one).
  std::function<void()> parentWindowLeaveCallback;
  std::function<void(int)> nextNoticeClickedCallback;

  void RefreshUI(const RankJournalInfoPtr& journal, JournalListInfo* list, int pageNumber, bool isNextNotice,
                 bool needSyncRankListInfo, bool isShowBtnMore, int basePanelDepth, int minPageNumber,
                 int maxPageNumber, std::function<void()> completeCallback, SlideHandler slideGestureCallback);
  void OnEnable() override;
  void OnDisable() override;

  const RankJournalInfoPtr& journal() const { return m_RankJournalInfo; }
  JournalListInfo* list() const { return m_RankListInfo; }
  const std::optional<JournalUserInfo>& myUserInfo() const { return m_MyUserInfo; }
  bool isNextNotice() const { return m_IsNextNotice; }
  int inFlightJournal() const { return m_CurrJournalId; }
  int inFlightList() const { return m_CurrSyncRankId; }
  // The help dialog's text: one line per ranking.
  static std::string HelpText();
  void __OnBtnMoreClicked();
  void __OnBtnMyHistoryClicked();
  void VisitUser(const JournalUserInfo& user);
  void LeaveForSubWindow();
  std::string_view TypeName() const override { return "RankJournalTemplateUI"; }

 private:
  void __SyncRankListInfo(std::function<void()> callback, bool needSync);
  void __OnReceivedGetRankList(const Json& ack, const std::function<void()>& callback);
  void __RefreshRankListUI();
  void __RefreshRankListItemUI(engine::Object* row, const JournalUserInfo& user);
  void __RefreshRankListDesc();
  void __RefreshNextNoticeUI();
  void RefreshMyHistoryButton();
  void OnHistoryEvent(const std::string&, const Values&);
  // Hands the page's swipe handler to a swipe area once (an earlier one removed first).
  void BindSlide(UISlideGesture* slide);

  std::vector<std::pair<engine::Ref<UISlideGesture>, int>> m_SlideIds;
  RankJournalInfoPtr m_RankJournalInfo;
  JournalListInfo* m_RankListInfo = nullptr;
  std::optional<JournalUserInfo> m_MyUserInfo;
  int m_PageNumber = -1, m_MinPageNumber = 0;
  bool m_IsNextNotice = false;
  int m_BeginRank = 1, m_EndRank = 100;
  int m_CurrJournalId = -1, m_CurrSyncRankId = -1;
  bool m_CanEnterOther = true;
  SlideHandler m_SlideGestureCallback;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

// The newspaper's fly-in parameters and the scroll's state while it flies (read by tests and the
// screen).
struct RankJournalFadeInAnimParam {
  float scrollInTime = 1.5f;
  engine::Vec3 scrollInBeginPos{-600, 300, 0}, scrollInEndPos{0, 0, 0};
  float scrollInBeginRotation = 0, scrollInEndRotation = 0;
  float scrollInBeginScale = 1, scrollInEndScale = 1;
  float scrollInBeginAlpha = 1, scrollInEndAlpha = 1;
  float scrollHideTime = 1, scrollHideEndScale = 1.3f;
  float newspaperTime = 1;
  engine::Vec3 newspaperBeginScale{0.8f, 0.8f, 1};
};

class RankJournalUI : public UIBasePanel {
 public:
  bool m_UseFlipAnim = true;
  float m_FlipTriggerValue = 0.3f;
  float m_MaxFadeInDuration = 3;
  float m_DataNotReadyDuration = 3;
  RankJournalFadeInAnimParam m_AnimFadeInParam;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;

  RankJournalEasyFlipPaper* book() const;
  const RankJournalInfoPtr& journal() const { return m_RankJournalInfo; }
  bool isOpening() const { return m_IsOpening; }
  bool fadeInAnimSuccess() const { return m_FadeInAnimSuccess; }
  bool isFromFadeIn() const { return m_IsFromFadeIn; }
  int maxPageNumber() const;
  int currentPage() const;
  // A tap on the mask or the landed scroll.
  void __OnBtnAnimNewspaperClicked();
  bool __GotoPage(int page, bool withAnim);
  void __PrevPage();
  void __NextPage();
  void OnSlide(float offsetX, int which);  // which: 0 whole paper, 1 left (back only), 2 right (forward only)
  void __OnBtnMyHistoryClicked();
  void CloseByButton();
  void LeaveForSubWindow();
  std::string_view TypeName() const override { return "RankJournalUI"; }

 private:
  void __BeginOpen(RankJournalInfoPtr journal, int refreshPageNumber, bool hasFadeInAnim);
  engine::Routine __BeginOpenWrapper(int refreshPageNumber, bool hasFadeInAnim);
  engine::Routine __NewspaperFadeInAnimation();
  engine::Routine __NewspaperZoom();
  void __GotoJournalPage(int journalPage, bool withAnim);
  void __RefreshPage(int pageNumber, engine::Object* goPageRoot, RankJournalTemplateUI* pageUI, int depth,
                     std::function<void()> completeCallback);
  void __SendGetHistory();
  void __OnRankJournalUpdate(const RankJournalInfoPtr& journal);
  void ShowFlipControls(bool on);
  void UpdateButtons(int page);
  void ShowDataNotReady();
  void ReopenSelf();
  void ScheduleNoResponseCheck();
  bool CanContinue() const { return m_CanContinueFadeInAnim; }

  RankJournalInfoPtr m_RankJournalInfo;
  bool m_IsOpening = false;
  bool m_FadeInAnimSuccess = true;
  bool m_CanContinueFadeInAnim = false;
  bool m_IsFromFadeIn = false;
  bool m_PlannedReopen = false;
  float m_NextShowDataNotReadyTime = -1;
  engine::RoutineHandle m_BeginOpenEnumerator, m_ScrollOutEnumerator;
  Delegate<const RankJournalInfoPtr&> m_UpdateListener;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

// The whole final ranking of one list of one issue.
class RankJournalRecordUI : public UIBasePanel {
 public:
  engine::Color m_InRankJournalBGColor{1, 0.85f, 0.4f, 1}, m_NoInRankJournalBGColor{0.85f, 0.85f, 0.85f, 1};
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  int rowCount() const;
  void VisitUser(int userId);
  void OpenRewards();
  std::string_view TypeName() const override { return "RankJournalRecordUI"; }

 private:
  void FillRow(engine::Object* row, const JournalUserInfo& user);
  RankJournalInfoPtr m_RankJournalInfo;
  std::shared_ptr<JournalListInfo> m_OwnList;  // a list handed in by value
  JournalListInfo* m_RankListInfo = nullptr;
  std::optional<JournalUserInfo> m_MyUserInfo;
  std::function<void()> m_CloseCallback;
};

// The player's journal history, one row per entry.
class RankJournalHistoryUI : public UIBasePanel {
 public:
  static constexpr int kMaxRows = 8;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Refresh(bool reset);
  int rowCount() const;
  std::string_view TypeName() const override { return "RankJournalHistoryUI"; }

 private:
  void FillRow(engine::Object* row, const RankJournalHistoryData& entry);
  std::function<void()> m_CloseCallback;
  Delegate<> m_HistoryListener;
};

// One history entry as a full journal page, its ranking fetched with "journal.historyInfo".
class RankJournalHistoryRecordUI : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  bool isOpening() const { return m_IsOpening; }
  RankJournalTemplateUI* page() const { return m_RecordUI.get(); }
  std::string_view TypeName() const override { return "RankJournalHistoryRecordUI"; }

 private:
  void AfterPlaced();
  void Show();
  bool m_IsOpening = false;
  engine::Ref<RankJournalTemplateUI> m_RecordUI;
  RankJournalHistoryDataPtr m_HistoryData;
  std::function<void()> m_CloseCallback;
  std::shared_ptr<JournalListInfo> m_ShownList;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

void RegisterRankJournalWindows();
