/*
 * Shows a paged list of guilds and a search by id; the Join tab adds a button to each row that
 * offers an action. Show fetches the player's guild, then asks for a page or redraws the list in
 * memory. Answers are merged into the list and drawn by _RefreshListUI, whose recycled rows ask
 * for the next page as scrolling nears the end. m_ShowRecommend tells whether rows read the
 * recommendations or the search result. Network callbacks test a weak token first, because an
 * answer can arrive after the view is destroyed.
 */
#include "src/guild/coc_search_ui.h"

#include <algorithm>
#include <charconv>

#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/list_count.h"
#include "engine/ui/panel.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/string_x.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_no_coc_ui.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/window/panel_clicks.h"

namespace {
constexpr const char* kListInput = "Input";
constexpr const char* kListBtnSearch = "BtnSearch";
constexpr const char* kListTip = "Tip";
constexpr const char* kListScroll = "ScrollArea/Scroll";
constexpr const char* kListGrid = "ScrollArea/Scroll/Grid";
constexpr const char* kListResetEvent = "datastatus:resetnetworkstatus";

// Leaves out rows that are switched off, so the result can be compared with the number of rows a
// list needs.
int ActiveRows(const engine::ui::Grid& grid) {
  int n = 0;
  for (engine::Transform* t : grid.GetChildList(true)) n += t->object().activeSelf() ? 1 : 0;
  return n;
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A decimal 32-bit id, surrounding white space and a leading sign allowed.
bool ParseCOCId(const std::string& text, int& out) {
  std::string t(StringX::TrimBlanks(text));
  // from_chars accepts a minus sign but no plus sign, so the plus is removed by hand: " +42 "
  // gives 42.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // The whole text must be used up: "12a" stops at the letter and fails, and a number too large
  // for an int fails through the error code.
  return ec == std::errc() && end == t.data() + t.size();
}
}  // namespace

void COCSearchUI::Awake() {
  OnClick(this, object().Find(kListBtnSearch), [](COCSearchUI* v) { v->_OnBtnSearchClicked(); });
  // OnDestroy releases m_Alive, so an expired token tells a callback that the view is gone before
  // it touches the reference.
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  if (engine::Object* grid = object().Find(kListGrid))
    if (auto* wrap = grid->GetComponent<UIWrapContentVoidable>())
      wrap->onInitializeItem = [self, alive](engine::Object* row, int wrapIndex, int realIndex) {
        if (COCSearchUI* v = alive.expired() ? nullptr : self.get()) v->__UpdateRecommendCOCUIWrapper(row, wrapIndex, realIndex);
      };
  m_Listeners.Add(kListResetEvent, CallbackDelegate([self, alive](const std::string&, const Values&) {
    if (alive.expired()) return;
    if (COCSearchUI* v = self.get()) v->m_IsRequesting = false;
  }));
}

void COCSearchUI::OnDestroy() { m_Alive.reset(); }

bool COCSearchUI::IsShowing() const { return object().activeInHierarchy(); }

void COCSearchUI::Hide() { object().SetActive(false); }

void COCSearchUI::RecalcDepth(int baseDepth) {
  if (engine::Object* s = object().Find(kListScroll))
    if (auto* p = s->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 1);
}

int COCSearchUI::shownCount() const {
  // Gives 0 between PrepareShow and the next refresh, even while the lists still hold guilds from
  // before.
  if (!m_HasShownList) return 0;
  return static_cast<int>((m_ShowRecommend ? m_ListCOCRecommend : m_ListSearch).size());
}

// Shows the tab with an empty search field and tip; clears the list when a new one is asked for
// or the last one was a search result. True when the list was cleared.
bool COCSearchUI::PrepareShow(bool requestNewList) {
  object().SetActive(true);
  if (engine::Object* in = object().Find(kListInput))
    if (auto* input = in->GetComponent<engine::ui::Input>()) {
      input->defaultText = COCView::Text("coc_hint_enterID");
      input->SetValue("", false);
    }
  _SetSearchTip("", false);
  COCView::SetText(&object(), std::string(kListBtnSearch) + "/Label", COCView::Text("COC_Tab_Search"));
  // Until _RefreshListUI sets it again, row callbacks do nothing.
  m_HasShownList = false;
  // After a search the grid holds the search result, so it is cleared even when no new list is
  // asked for. The flag has to be read here, before it is reset below.
  const bool reset = requestNewList || m_IsLastSearch;
  if (reset) ClearGrid();
  m_IsLastSearch = false;
  return reset;
}

void COCSearchUI::Show(bool requestNewList) {
  const bool reset = PrepareShow(requestNewList);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  COCHelper::Automatic().GetMyCOCInfo(
      [self, alive, reset](COCInfo* info) {
        COCSearchUI* v = alive.expired() ? nullptr : self.get();
        // The tab may have been hidden while the guild was fetched; then nothing is requested or
        // drawn.
        if (!v || !v->IsShowing()) return;
        // This version serves a member, so a missing guild ends in the NotInCOC dialog.
        // COCJoinUI::Show takes the same result as normal.
        if (!info) {
          COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC);
          return;
        }
        v->m_MyCOCInfo = info;
        if (reset) v->_RequestRecommendList(true);
        else v->_RefreshListUI(false, false);
      },
      false, true, true);
}

bool COCSearchUI::_canNextRequestByTime() const {
  // Server time is compared, so changing the device clock does not shorten the interval.
  return ServerTime::Instance().ServerSecond() >= m_NextCanRequestTime;
}

// Asks for the next page, or with reset starts again from the first. Where no page may be asked
// for, because the list is full or the reset comes too early, it renews only the requested ids and
// redraws the guilds already held. Following pages are not held back by the interval.
void COCSearchUI::_RequestRecommendList(bool reset) {
  // One page at a time: a second request would use the same page index, since the index moves only
  // when an answer is merged.
  if (m_IsRequesting) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  auto redraw = [self, alive, reset] {
    if (COCSearchUI* v = alive.expired() ? nullptr : self.get()) v->_RefreshListUI(false, reset);
  };
  if (static_cast<int>(m_ListCOCRecommend.size()) >= kMaxListCount) {
    _RequestRequestedList(redraw);
    return;
  }
  if (reset) {
    // Too early for a new list: the old guilds stay, but the requested ids may have changed and
    // decide the buttons.
    if (!_canNextRequestByTime()) {
      _RequestRequestedList(redraw);
      return;
    }
    // Index, lists and end marks are reset together. An old index would skip the first guilds of
    // the new list, and an old zero-result flag would stop the request below.
    m_RequestPage.currIndex = 0;
    m_ListCOCRecommend.clear();
    m_ListRequestedCOCId.clear();
    m_IsLastSearchZeroResult = false;
    m_AutoRequestedAt = -1;
  }
  // Pages fetched inside the interval do not move the limit, so scrolling does not postpone the
  // next reset.
  if (_canNextRequestByTime()) m_NextCanRequestTime = ServerTime::Instance().ServerSecond() + kCanRequestIntervalTime;
  // The last answer brought nothing new, so paging has ended until a reset clears the flag.
  if (m_IsLastSearchZeroResult) return;
  m_IsRequesting = true;
  COCNetHelper::Instance().SendRecommendedList(
      m_RequestPage.currIndex, m_RequestPage.dataCount,
      [self, alive, reset](COCNetStatus s, int count, std::vector<COCInfoPtr> page, std::vector<int> ids) {
        COCSearchUI* v = alive.expired() ? nullptr : self.get();
        if (!v) return;
        // Cleared before the answer is handled, because the redraw in there can make rows ask for
        // the next page, which the flag would block.
        v->m_IsRequesting = false;
        v->_OnRecommendListAnswer(s, count, page, ids, reset);
      });
  // A failed call answers nothing: the flag is cleared when the session resets the network.
}

void COCSearchUI::_OnRecommendListAnswer(COCNetStatus status, int resCount, const std::vector<COCInfoPtr>& page,
                                         const std::vector<int>& requestedIds, bool reset) {
  // The answer for a hidden tab is dropped whole: neither the list nor the page index changes.
  if (!IsShowing()) return;
  if (!_CheckRecommendListStatus(status)) {
    std::weak_ptr<int> alive = m_Alive;
    engine::Ref<COCSearchUI> self(this);
    // The error step waits until the dialog is dismissed, while the redraw below happens at once
    // with the guilds already held.
    COCNetHelper::ShowNetStatusInfo(status, [self, alive, status] {
      if (COCSearchUI* v = alive.expired() ? nullptr : self.get()) v->_OnRecommendListErrorHandle(status);
    });
    _RefreshListUI(false, reset);
    return;
  }
  if (resCount < 1) m_IsLastSearchZeroResult = true;
  bool allIncluded = true;
  const int added = _OnRecommendListHandle(page, requestedIds, allIncluded);
  // A page of known guilds ends the paging as an empty one does. It adds nothing to the index, so
  // the same page would otherwise be asked for again.
  m_IsLastSearchZeroResult = m_IsLastSearchZeroResult || allIncluded;
  // Moves by the guilds added, not by the page length: from index 20, a page of 10 with 3 already
  // known leads to 27.
  m_RequestPage.currIndex += added;
  _RefreshListUI(false, reset);
}

int COCSearchUI::_OnRecommendListHandle(const std::vector<COCInfoPtr>& page, const std::vector<int>& requestedIds,
                                        bool& isAllIncluded) {
  // Stays true for an empty page or one whose guilds are all skipped, which the caller takes as
  // the end of the list.
  isAllIncluded = true;
  int added = 0;
  for (const COCInfoPtr& c : page) {
    if (!c) continue;
    if (m_MyCOCInfo && c->cocId() == m_MyCOCInfo->cocId()) continue;
    // Pages can overlap, and a guild listed twice would also get two rows with the same name.
    if (std::any_of(m_ListCOCRecommend.begin(), m_ListCOCRecommend.end(),
                    [&](const COCInfoPtr& o) { return o->cocId() == c->cocId(); }))
      continue;
    // Keeps the order of arrival, to which __SortRecommendList returns a guild once it is no
    // longer requested.
    c->setSortIndex(static_cast<int>(m_ListCOCRecommend.size()));
    m_ListCOCRecommend.push_back(c);
    ++added;
    isAllIncluded = false;
    // The rest of the page is left out once the limit is reached.
    if (static_cast<int>(m_ListCOCRecommend.size()) >= kMaxListCount) break;
  }
  m_ListRequestedCOCId = requestedIds;
  return added;
}

void COCSearchUI::_RequestRequestedList(std::function<void()> callback) {
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  // The status is ignored: the ids replace the old ones whatever it is, and the callback still
  // runs, so the list is redrawn in either case.
  COCNetHelper::Instance().SendRequestedList([self, alive, callback](COCNetStatus, std::vector<int> ids) {
    COCSearchUI* v = alive.expired() ? nullptr : self.get();
    if (!v) return;
    v->m_ListRequestedCOCId = std::move(ids);
    if (callback) callback();
  });
}

void COCSearchUI::ClearGrid() {
  COCView::ResizeRows(object().Find(kListGrid), kRowTemplate, 0);
  // Without this, a new list that reaches the length of the old one would not ask for its next
  // page.
  m_AutoRequestedAt = -1;
}

void COCSearchUI::_RefreshListUI(bool showSearch, bool resetPosition) {
  m_HasShownList = true;
  m_ShowRecommend = !showSearch;
  const std::vector<COCInfoPtr>& list = showSearch ? m_ListSearch : m_ListCOCRecommend;
  const int n = static_cast<int>(list.size());
  // Only this many row objects exist however long the list is; the wrap component moves and
  // refills them during scrolling.
  const int rowCount = std::min(kMaxRowCount, n);
  engine::Object* gridObject = object().Find(kListGrid);
  auto* grid = gridObject ? gridObject->GetComponent<engine::ui::Grid>() : nullptr;
  // Rows are rebuilt only when their number changes. Otherwise they are refilled further down, by
  // the wrap component or by the branch for a single guild.
  if (grid && ActiveRows(*grid) != rowCount) {
    std::vector<engine::Object*> rows = COCView::ResizeRows(gridObject, kRowTemplate, rowCount);
    for (std::size_t i = 0; i < rows.size() && i < list.size(); ++i) FillRow(rows[i], list[i]);
  }
  if (auto* wrap = gridObject ? gridObject->GetComponent<UIWrapContentVoidable>() : nullptr) {
    if (n < 2) {
      // A list of one guild or none is an ordinary grid.
      wrap->SetIsEnabled(false);
      if (grid) {
        grid->Reposition();
        // Needed when one row was already there: it was not rebuilt above and still shows the
        // earlier guild.
        for (engine::Transform* t : grid->GetChildList(true))
          if (t->object().activeSelf() && n == 1) {
            FillRow(&t->object(), list.front());
            break;
          }
      }
    } else {
      wrap->SetIsEnabled(true);
      // List entries lie at indices from 0 downwards, so 5 guilds use -4 to 0.
      // __UpdateRecommendCOCUIWrapper turns them back into list positions.
      wrap->minIndex = 1 - n;
      wrap->maxIndex = 0;
      engine::ui::ListCount::Set(wrap->object(), n);
      wrap->ResetChildList(resetPosition);
      wrap->WrapContent();
    }
  }
  if (engine::Object* s = object().Find(kListScroll))
    if (auto* sv = s->GetComponent<engine::ui::ScrollView>()) {
      if (resetPosition) sv->ResetPosition();
      sv->RestrictWithinBounds(true);
    }
}

void COCSearchUI::FillRow(engine::Object* row, const COCInfoPtr& cocInfo) {
  if (!row || !cocInfo) return;
  row->SetName(std::to_string(cocInfo->cocId()));
  _UpdateRecommendCOCUI(row, cocInfo);
}

void COCSearchUI::__UpdateRecommendCOCUIWrapper(engine::Object* row, int, int realIndex) {
  if (!row || !m_HasShownList) return;
  const std::vector<COCInfoPtr>& list = m_ShowRecommend ? m_ListCOCRecommend : m_ListSearch;
  const int n = static_cast<int>(list.size());
  // Drops the sign of the downward index: -3 is list entry 3.
  const int i = realIndex < 0 ? -realIndex : realIndex;
  if (i <= n - 1) FillRow(row, list[static_cast<std::size_t>(i)]);
  // Only recommendations are paged. With 20 guilds, the row of entry 18 has n - i = 2 and asks for
  // more if that is within kAutoRequestDataIdxRange. The length at the last request is remembered,
  // so other rows near the same end do not ask again.
  if (!m_ShowRecommend || m_IsRequesting || kAutoRequestDataIdxRange < n - i || n == m_AutoRequestedAt) return;
  m_AutoRequestedAt = n;
  _RequestRecommendList(false);
}

void COCSearchUI::_UpdateRecommendCOCUI(engine::Object* row, const COCInfoPtr& cocInfo) {
  if (!row || !cocInfo) return;
  COCCard card = cocInfo->card();
  Utility::RefreshCOCInfoUI(row, &card, COCView::Text("coc_txt_levelN"));
  COCView::SetText(row, "lb_member_count_tip", COCView::Text("coc_txt_memberN"));
  COCView::SetText(row, "lb_member_count",
                   std::to_string(cocInfo->cocMemberCount()) + "/" + std::to_string(cocInfo->cocMemberUpperLimit()));
  // The plain list offers no action; COCJoinUI switches on one button after this has run.
  for (const char* b : {"btn_request", "btn_cancel", "btn_join"}) COCView::SetActive(row, b, false);
}

// Takes a text key, not a finished text; an empty key clears the tip.
void COCSearchUI::_SetSearchTip(const std::string& tip, bool red) {
  engine::Object* o = object().Find(kListTip);
  auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (!l) return;
  l->SetColor(red ? engine::Color{1, 0.2f, 0.2f, 1} : engine::Color{1, 1, 1, 1});
  l->SetText(tip.empty() ? "" : COCView::Text(tip));
}

void COCSearchUI::_OnBtnSearchClicked() {
  engine::Object* in = object().Find(kListInput);
  auto* input = in ? in->GetComponent<engine::ui::Input>() : nullptr;
  if (!input) return;
  const std::string text = input->value();
  if (text.empty()) {
    _SetSearchTip("coc_hint_cannotEmpty", true);
    return;
  }
  int id = -1;
  // Tag mode converts the text to an id. Otherwise it must be a decimal number, and anything else
  // gets the same tip as an unknown guild, without a request.
  if (COCHelper::idMode() == COCIDMode::Tag) {
    id = COCIdExtension::ToCOCId(text);
  } else if (!ParseCOCId(text, id)) {
    _SetSearchTip("coc_hint_notFindcoc", true);
    return;
  }
  // Set before the answer comes, so the next Show clears the grid even when the search found
  // nothing.
  m_IsLastSearch = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  COCNetHelper::Instance().SendSearch(id, [self, alive](COCNetStatus s, COCInfoPtr info) {
    COCSearchUI* v = alive.expired() ? nullptr : self.get();
    if (!v) return;
    if (s == COCNetStatus::Success && info) {
      v->_SetSearchTip("", false);
      v->m_ListSearch = {info};
      v->_RefreshListUI(true, true);
    } else {
      // The list on screen stays as it was; only the tip reports the miss.
      v->_SetSearchTip("coc_hint_notFindcoc", true);
    }
  });
}

// --- the Join tab --------------------------------------------------------------------------------

void COCJoinUI::Show(bool requestNewList) {
  const bool reset = PrepareShow(requestNewList);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCSearchUI> self(this);
  COCHelper::Automatic().GetMyCOCInfo(
      [self, alive, reset](COCInfo* info) {
        COCSearchUI* v = alive.expired() ? nullptr : self.get();
        if (!v) return;
        // The cast holds because self was made from this COCJoinUI. A null guild is the usual case
        // here and does not stop the request.
        static_cast<COCJoinUI*>(v)->m_MyCOCInfo = info;
        if (reset) v->_RequestRecommendList(true);
        else v->_RefreshListUI(false, true);
      },
      false, true, true);
}

void COCJoinUI::_OnRecommendListErrorHandle(COCNetStatus status) {
  // The player got a guild in the meantime, so the guild window takes over; other statuses end
  // with their dialog.
  if (status == COCNetStatus::AlreadyInCOC) COCNoCOCUI::JoinCOCSuccess({});
}

int COCJoinUI::_OnRecommendListHandle(const std::vector<COCInfoPtr>& page, const std::vector<int>& requestedIds,
                                      bool& isAllIncluded) {
  // A guildless player has no own guild to leave out.
  COCInfo* mine = m_MyCOCInfo;
  // The base compares with the own guild only when this pointer is set, so clearing it switches
  // that test off. It is put back before returning.
  m_MyCOCInfo = nullptr;
  const int added = COCSearchUI::_OnRecommendListHandle(page, requestedIds, isAllIncluded);
  m_MyCOCInfo = mine;
  return added;
}

COCOPButtonType COCJoinUI::__GetButtonType(const COCInfo* cocInfo) const {
  if (!cocInfo) return COCOPButtonType::None;
  // The order of the tests matters: an open guild offers Join even when it is already requested,
  // and a requested guild offers Cancel whatever the player's level.
  if (cocInfo->cocJoinType() == COCJoinType::Everyone) return COCOPButtonType::Join;
  if (Contains(m_ListRequestedCOCId, cocInfo->cocId())) return COCOPButtonType::Cancel;
  const auto& user = UserDataManager::Instance().user;
  // Without user data the level counts as 0. At level 10 a limit of 10 still offers Request and a
  // limit of 12 offers nothing; a guild that takes members by invitation offers nothing at any
  // level.
  const int level = user ? user->level : 0;
  if (level >= cocInfo->cocJoinLevelLimit() && cocInfo->cocJoinType() != COCJoinType::Invite)
    return COCOPButtonType::Request;
  return COCOPButtonType::None;
}

void COCJoinUI::_UpdateRecommendCOCUI(engine::Object* row, const COCInfoPtr& cocInfo) {
  COCSearchUI::_UpdateRecommendCOCUI(row, cocInfo);
  __ShowButton(row, cocInfo);
}

void COCJoinUI::__ShowButton(engine::Object* row, const COCInfoPtr& cocInfo) {
  if (!row) return;
  // A recycled row may still show the button of its previous guild. Hiding all three first also
  // covers the None case, which returns without showing one.
  for (const char* b : {"btn_request", "btn_cancel", "btn_join"}) COCView::SetActive(row, b, false);
  if (!cocInfo) return;
  struct Face {
    const char* child;
    const char* label;
    const char* key;
  };
  Face face{};
  switch (__GetButtonType(cocInfo.get())) {
    case COCOPButtonType::Join: face = {"btn_join", "label_btn_join", "COC_Button_Join"}; break;
    case COCOPButtonType::Cancel: face = {"btn_cancel", "label_btn_cancel", "COC_Button_Cancel"}; break;
    case COCOPButtonType::Request: face = {"btn_request", "label_btn_request", "COC_Button_Request"}; break;
    case COCOPButtonType::None: return;
  }
  engine::Object* btn = row->Find(face.child);
  if (!btn) return;
  btn->SetActive(true);
  COCView::SetText(btn, face.label, COCView::Text(face.key));
  const std::string child = face.child;
  // The handler is replaced: a recycled row never keeps the guild it showed before.
  OnClick(this, btn, [cocInfo, child](COCJoinUI* v) {
    if (child == "btn_join") v->__OnBtnJoinClicked(cocInfo);
    else if (child == "btn_cancel") v->__OnBtnCancelClicked(cocInfo);
    else v->__OnBtnRequestClicked(cocInfo);
  });
}

void COCJoinUI::AfterApplied(const COCInfoPtr& cocInfo, COCNetStatus status, int lastQuitTime, bool join) {
  if (status == COCNetStatus::Success) {
    // __GetButtonType tests for Everyone first, so without this change the row would offer Join
    // again instead of Cancel.
    if (join) cocInfo->ChangeJoinType(COCJoinType::Request);
    // Keeps the id from being entered twice when it is already known.
    if (!Contains(m_ListRequestedCOCId, cocInfo->cocId())) m_ListRequestedCOCId.push_back(cocInfo->cocId());
    __SortRecommendList();
    // Redraws whichever list is on screen, so applying from a search result does not switch back
    // to the recommendations.
    _RefreshListUI(!m_ShowRecommend, true);
  } else if (status == COCNetStatus::AlreadyInCOC || status == COCNetStatus::AlreadyJoinCOCImme) {
    // Both statuses mean that the player is a member by now, so the guild window replaces this
    // one.
    COCNoCOCUI::JoinCOCSuccess({});
  } else {
    // Passing the quit time lets the dialog state how long the player still has to wait.
    COCNetHelper::ShowNetStatusInfo(status, {}, lastQuitTime);
  }
}

void COCJoinUI::__OnBtnRequestClicked(const COCInfoPtr& cocInfo) {
  if (!cocInfo) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCJoinUI> self(this);
  // The guild is captured by value, so the answer can still use it after the list was cleared or
  // reloaded.
  COCNetHelper::Instance().SendRequest(cocInfo->cocId(), [self, alive, cocInfo](COCNetStatus s, int lastQuitTime) {
    if (COCJoinUI* v = alive.expired() ? nullptr : self.get()) v->AfterApplied(cocInfo, s, lastQuitTime, false);
  });
}

void COCJoinUI::__OnBtnJoinClicked(const COCInfoPtr& cocInfo) {
  if (!cocInfo) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCJoinUI> self(this);
  // Takes the same path as a request; the final true makes AfterApplied change the join type as
  // well.
  COCNetHelper::Instance().SendJoin(cocInfo->cocId(), [self, alive, cocInfo](COCNetStatus s, int lastQuitTime) {
    if (COCJoinUI* v = alive.expired() ? nullptr : self.get()) v->AfterApplied(cocInfo, s, lastQuitTime, true);
  });
}

void COCJoinUI::__OnBtnCancelClicked(const COCInfoPtr& cocInfo) {
  if (!cocInfo) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCJoinUI> self(this);
  COCNetHelper::Instance().SendCancelRequest(cocInfo->cocId(), [self, alive, cocInfo](COCNetStatus s) {
    COCJoinUI* v = alive.expired() ? nullptr : self.get();
    if (!v) return;
    // On failure the id stays in the list, so the row keeps its Cancel button.
    if (s != COCNetStatus::Success) {
      COCNetHelper::ShowNetStatusInfo(s);
      return;
    }
    // The id must go before the sort and the redraw, since both read this list: the guild returns
    // to its old place and its button is chosen anew.
    std::erase(v->m_ListRequestedCOCId, cocInfo->cocId());
    v->__SortRecommendList();
    v->_RefreshListUI(!v->m_ShowRecommend, true);
  });
}

void COCJoinUI::__SortRecommendList() {
  // Requested guilds come first, each group in order of arrival. With sort indices 0, 1, 2, 3 and
  // only 2 requested, the order is 2, 0, 1, 3; after a cancel it is 0, 1, 2, 3 again.
  std::stable_sort(m_ListCOCRecommend.begin(), m_ListCOCRecommend.end(), [this](const COCInfoPtr& a, const COCInfoPtr& b) {
    const bool ra = Contains(m_ListRequestedCOCId, a->cocId()), rb = Contains(m_ListRequestedCOCId, b->cocId());
    if (ra != rb) return ra;
    return a->sortIndex() < b->sortIndex();
  });
}
