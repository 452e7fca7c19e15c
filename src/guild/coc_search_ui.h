// The guild lists: COCSearchUI (the Search tab of "COCUI": recommended guilds without the own,
// and a look-up by id) and COCJoinUI (the Join tab of "COCNoCOCUI": the same list whose rows
// carry join, apply or withdraw). The recommended list grows by pages of kDataCount as its last
// row comes into view, up to kMaxListCount guilds, and is fetched afresh at most once every
// kCanRequestIntervalTime seconds. UISelectWithArrowCOCJoinType is the join-rule picker.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/input.h"
#include "engine/ui/scroll_view.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/ui_select_with_arrow.h"

class COCSearchUI : public engine::Component {
 public:
  static constexpr const char* kRowTemplate = "Views/COCListRow.prefab";
  static constexpr int kMaxListCount = 500;
  static constexpr int kCanRequestIntervalTime = 300;
  static constexpr int kDataCount = 20;
  static constexpr int kAutoRequestDataIdxRange = 1;
  static constexpr int kMaxRowCount = 8;  // row objects the recycler moves, whatever the list's length

  struct COCSearchPageData {
    int currIndex = 0;
    int dataCount = kDataCount;
  };

  void Awake() override;
  void OnDestroy() override;

  virtual void Show(bool requestNewList);
  void Hide();
  bool IsShowing() const;
  void RecalcDepth(int baseDepth);

  // The list state, read by tests and the console.
  const std::vector<COCInfoPtr>& recommendList() const { return m_ListCOCRecommend; }
  const std::vector<int>& requestedIds() const { return m_ListRequestedCOCId; }
  const COCSearchPageData& requestPage() const { return m_RequestPage; }
  bool isRequesting() const { return m_IsRequesting; }
  bool isLastSearchZeroResult() const { return m_IsLastSearchZeroResult; }
  bool isShowingRecommendList() const { return m_ShowRecommend; }
  int shownCount() const;

  void _RequestRecommendList(bool reset);
  void _OnBtnSearchClicked();
  void _RefreshListUI(bool showSearch, bool resetPosition);
  // The recycler's row callback: real index -i (rows go 0, -1, ... down) shows guild i, and the
  // last guild of the recommended list coming into view asks for the next page.
  void __UpdateRecommendCOCUIWrapper(engine::Object* row, int wrapIndex, int realIndex);
  // The page answer (also the tests' entry).
  void _OnRecommendListAnswer(COCNetStatus status, int resCount, const std::vector<COCInfoPtr>& page,
                              const std::vector<int>& requestedIds, bool reset);

 protected:
  virtual void _OnRecommendListErrorHandle(COCNetStatus) {}
  virtual bool _CheckRecommendListStatus(COCNetStatus) { return true; }
  // Merges a page; returns how many guilds it added. isAllIncluded: nothing was new.
  virtual int _OnRecommendListHandle(const std::vector<COCInfoPtr>& page, const std::vector<int>& requestedIds,
                                     bool& isAllIncluded);
  virtual void _UpdateRecommendCOCUI(engine::Object* row, const COCInfoPtr& cocInfo);
  void _RequestRequestedList(std::function<void()> callback);
  void _SetSearchTip(const std::string& tip, bool red);
  bool _canNextRequestByTime() const;
  void ClearGrid();
  // Names the row after its guild (so a recycled row is found by the guild it shows) and fills it.
  void FillRow(engine::Object* row, const COCInfoPtr& cocInfo);
  bool PrepareShow(bool requestNewList);

  std::vector<COCInfoPtr> m_ListSearch;
  std::vector<COCInfoPtr> m_ListCOCRecommend;
  std::vector<int> m_ListRequestedCOCId;
  COCInfo* m_MyCOCInfo = nullptr;
  COCSearchPageData m_RequestPage;
  bool m_IsRequesting = false;
  std::int64_t m_NextCanRequestTime = 0;
  bool m_IsLastSearchZeroResult = false;
  bool m_IsLastSearch = false;
  bool m_HasShownList = false;  // a list (none yet, the search's or the recommended) is drawn
  bool m_ShowRecommend = false;
  // The list length whose last row already asked for more: a redraw that refills the last row
  // (each answer redraws) does not ask again, which at the cap would ask for ever.
  int m_AutoRequestedAt = -1;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;

 public:
  std::string_view TypeName() const override { return "COCSearchUI"; }
};

enum class COCOPButtonType : int { None = 0, Request = 1, Cancel = 2, Join = 3 };

class COCJoinUI : public COCSearchUI {
 public:
  void Show(bool requestNewList) override;
  COCOPButtonType __GetButtonType(const COCInfo* cocInfo) const;
  void __OnBtnRequestClicked(const COCInfoPtr& cocInfo);
  void __OnBtnJoinClicked(const COCInfoPtr& cocInfo);
  void __OnBtnCancelClicked(const COCInfoPtr& cocInfo);
  void __SortRecommendList();
  std::string_view TypeName() const override { return "COCJoinUI"; }

 protected:
  void _OnRecommendListErrorHandle(COCNetStatus status) override;
  bool _CheckRecommendListStatus(COCNetStatus status) override { return status != COCNetStatus::AlreadyInCOC; }
  int _OnRecommendListHandle(const std::vector<COCInfoPtr>& page, const std::vector<int>& requestedIds,
                             bool& isAllIncluded) override;
  void _UpdateRecommendCOCUI(engine::Object* row, const COCInfoPtr& cocInfo) override;

 private:
  void __ShowButton(engine::Object* row, const COCInfoPtr& cocInfo);
  void AfterApplied(const COCInfoPtr& cocInfo, COCNetStatus status, int lastQuitTime, bool join);
};

class UISelectWithArrowCOCJoinType : public UISelectWithArrow<COCJoinType> {
 public:
  std::string_view TypeName() const override { return "UISelectWithArrowCOCJoinType"; }
};
