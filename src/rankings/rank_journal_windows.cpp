/*
 * Fills and drives the journal's windows: the flip book of ranking pages, the complete list of one
 * ranking, the player's past placings and a single page of a past issue. The flip book calls back
 * into the journal window for a page's content; the page fetches its list when that list was last
 * stamped with another issue, then draws it. The same page component serves the book and the past
 * issue, tied to its owner only by close, leave and reopen callbacks. Windows hand each other
 * argument lists read by position and exact type. Issues, lists and history live in shared
 * proxies, so an answer can outlast the window that asked for it.
 */
#include "src/rankings/rank_journal_windows.h"

#include "src/rankings/rank_text.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <map>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/list_count.h"
#include "engine/ui/markup.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/core/date_time_extend.h"
#include "src/core/defer.h"
#include "src/core/game_events.h"
#include "src/core/language_extends.h"
#include "src/core/string_x.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/rankings/rank_journal_flip.h"
#include "src/ui/ui_text.h"
#include "src/ui/fx/tween_multi.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

using Bellmeadow::Config::Bm_rank_listConfig;

std::string JournalText(const std::string& key) { return UIText::GetTextByConfigId(key); }

engine::Object* JournalChild(engine::Object* root, std::string_view name) { return Utility::FindGameObject(root, name); }

// Gives null both when the named child is missing and when it lacks the component, so callers need
// one test and a layout may leave parts out.
template <class T>
T* JournalChildComponent(engine::Object* root, std::string_view name) {
  engine::Object* o = JournalChild(root, name);
  return o ? o->GetComponent<T>() : nullptr;
}

void JournalSetText(engine::Object* root, std::string_view name, const std::string& text) {
  if (auto* l = JournalChildComponent<engine::ui::Label>(root, name)) l->SetText(text);
}

void JournalSetActive(engine::Object* root, std::string_view name, bool on) {
  if (engine::Object* o = JournalChild(root, name)) o->SetActive(on);
}

// The click's object argument is dropped, so actions must capture what they need. A null `go` is
// skipped, which lets a window's layout omit a button.
void JournalOnClick(engine::Object* go, std::function<void()> action) {
  if (go) engine::ui::EventListener::Get(go)->onClick.Set([action = std::move(action)](engine::Object*) { action(); });
}

// A row or cell template by its asset path, loaded once.
engine::assets::TemplatePtr JournalCellTemplate(const std::string& path) {
  static std::map<std::string, engine::assets::TemplatePtr> cache;
  auto it = cache.find(path);
  if (it != cache.end() && it->second) return it->second;
  auto loaded = UIAssets::LoadNow(path + UIAssets::BundleExt());
  if (!loaded) {
    // A failed load is logged but not stored, so the next call for the same path tries again.
    engine::Log::Warning("rank journal: " + loaded.error());
    return nullptr;
  }
  return cache[path] = *loaded;
}

// An empty optional means the grid or its template is missing; an empty vector means the grid was
// resized to no rows. The grid is looked up first, so no template is loaded for a grid that does
// not exist.
std::optional<std::vector<engine::Transform*>> JournalResize(engine::Object* root, std::string_view grid, const std::string& tpl,
                                                      int count) {
  auto* g = JournalChildComponent<engine::ui::Grid>(root, grid);
  engine::assets::TemplatePtr t = g ? JournalCellTemplate(tpl) : nullptr;
  if (!g || !t) return std::nullopt;
  return Utility::ResizeByTemplate(g, *t, count, true, true);
}

// The reward cells of one place under "grid" of `root`.
void JournalFillRewards(engine::Object* root, const std::vector<EntityData>* rewards) {
  // A null list counts as zero rewards and still goes through the resize, so a reused row does not
  // keep the cells of the entry it showed before.
  const int n = rewards ? static_cast<int>(rewards->size()) : 0;
  auto cells = JournalResize(root, "grid", "views/RankJournalRewardItem.prefab", n);
  if (!cells) return;
  for (std::size_t i = 0; i < cells->size() && rewards && i < rewards->size(); ++i) {
    const EntityData& e = (*rewards)[i];
    // The numeric item id wins when positive; otherwise the id is parsed from the text. With
    // itemDefId 0 and entityId "42" the icon shown is item 42, and text that is no number gives 0.
    GameObjectExtends::RefreshItemIconUI(&(*cells)[i]->object(), e.itemDefId > 0 ? e.itemDefId : std::atoi(e.entityId.c_str()),
                                         e.count(), -1, "", false, false);
  }
}

// Gives -1 until the user data is there, a value that callers compare with listed ids and also
// send in requests.
int JournalOwnUserId() {
  const auto& user = UserDataManager::Automatic().user;
  return user ? user->userId : -1;
}

// Visits a listed player: the own entry does nothing, an invalid id is refused with a dialog.
bool JournalStartVisit(int userId) {
  // This test comes before the one for invalid ids. While no user is loaded the own id is -1, so a
  // listed id of -1 ends here without the dialog, while 0 still brings it up.
  if (userId == JournalOwnUserId()) return false;
  if (userId < 1) {
    if (GlobalBubble::I) GlobalBubble::I->ShowDialog(JournalText("friend_noVisit"));
    return false;
  }
  if (DataManager::Exists()) DataManager::Instance()->EnterVisit(userId, 5);
  return true;
}

// Gives null when the index is past the end or the stored type is not exactly T. An int is not
// read as a bool, and a bare lambda is not read as a std::function, so openers must store the very
// type the window asks for.
template <class T>
const T* JournalArgAt(const Values& v, std::size_t i) {
  return i < v.size() ? std::any_cast<T>(&v[i]) : nullptr;
}

bool JournalBoolAt(const Values& v, std::size_t i, bool dflt) {
  const bool* b = JournalArgAt<bool>(v, i);
  return b ? *b : dflt;
}

// A missing or differently typed argument gives an empty function, so callers test the result
// before running it.
std::function<void()> JournalCallbackAt(const Values& v, std::size_t i) {
  const auto* f = JournalArgAt<std::function<void()>>(v, i);
  return f ? *f : std::function<void()>{};
}

// "journal.getRank": the list has no results yet.
constexpr int kNoResultsCode = 20851;

// A caption followed by ":" unless its text ends with one already.
std::string JournalCaption(const std::string& key) {
  std::string t = JournalText(key);
  // The empty test must stay first, because back() on an empty string is undefined. A missing text
  // therefore shows as a lone ":".
  if (t.empty() || t.back() != ':') t += ":";
  return t;
}

std::string JournalListName(const JournalListInfo* list) { return list ? JournalText(list->rankListName()) : ""; }

}  // namespace


std::string ShownTownName(const std::string& townName, int userId) {
  // Only the server's pair of quotes comes off: a quote the player typed at either end stays.
  std::string name = StringX::WipeQuotationMark(townName);
  // A town without a name is shown by a fixed prefix and the user id, so two nameless players can
  // still be told apart.
  return name.empty() ? "bellmeadow_" + std::to_string(userId) : name;
}

std::string JournalDates(std::int64_t begin, std::int64_t end) {
  DateTime a = DateTimeExtend::ToDateTimeFrom1970(begin, true), z = DateTimeExtend::ToDateTimeFrom1970(end, true);
  // Month and day are written without padding: the third month appears as 3, not 03.
  return engine::Format("{0}.{1}.{2}~{3}.{4}.{5}", a.Year(), a.Month(), a.Day(), z.Year(), z.Month(), z.Day());
}

// ---- title strip

float RankJournalSwitchTitleUI::SpreadWidth(int n) const {
  if (n <= 0) return 0;
  // The distance the first tab can travel to reach the last one's place. n tabs have n - 1 steps
  // between them: with a total of 700 and a tab width of 100, four tabs stand 600 / 3 = 200 apart.
  // A single tab has no step and takes the whole span, which also avoids dividing by zero.
  const float span = m_GridBackgroundTotalWidth - m_GridBackgroundWidth;
  return n == 1 ? span : span / static_cast<float>(n - 1);
}

// Builds one tab for each list of the issue plus a closing tab for the upcoming notice, and marks
// the tab whose id equals `rankListId`. An id that matches none leaves m_ActiveTab at -1. Without
// an issue only the notice tab remains.
void RankJournalSwitchTitleUI::Refresh(const RankJournalInfoPtr& journalInfo, int page, int rankListId) {
  m_Page = page;
  m_JournalInfo = journalInfo;
  m_Tabs.clear();
  if (journalInfo) m_Tabs = journalInfo->listArrays(true);
  // Added last so that the tab order follows the book, where the notice is the page after the last
  // list. The cell width and the resize below count this tab too.
  m_Tabs.push_back(JournalListProxy::UpcommingRankListID);
  m_ActiveTab = -1;
  engine::Object* root = &object();
  if (auto* grid = JournalChildComponent<engine::ui::Grid>(root, "grid_ranklist")) grid->cellWidth = SpreadWidth(static_cast<int>(m_Tabs.size()));
  auto tabs = JournalResize(root, "grid_ranklist", "views/RankJournalTitleTab.prefab", static_cast<int>(m_Tabs.size()));
  for (std::size_t i = 0; i < m_Tabs.size(); ++i) {
    const bool on = m_Tabs[i] == rankListId;
    if (on) m_ActiveTab = static_cast<int>(i);
    // Comes after the active tab is noted, so m_ActiveTab is right even when the tab template
    // could not be loaded.
    if (!tabs || i >= tabs->size()) continue;
    engine::Object* tab = &(*tabs)[i]->object();
    JournalListInfo* list = JournalListProxy::Automatic().GetRankListInfo(m_Tabs[i]);
    auto* picture = JournalChildComponent<engine::ui::Sprite>(tab, "sprite_ranklist_name");
    if (picture)
      picture->SetSpriteName(LanguageExtends::AutoLanguageSpriteName(
          list && list->config() ? "rank_news_" + list->rankListName() : std::string("rank_news_Upcoming")));
    if (auto* toggle = JournalChildComponent<engine::ui::Toggle>(tab, "toggle_bg")) {
      toggle->group = radioGroup();
      toggle->SetInstant(on, false);
    }
    const engine::Color tint = on ? m_RankListTxtActiveColor : m_RankListTxtUnactiveColor;
    if (picture) picture->SetColor(tint);
    // The strip only shows where the page stands: its tabs take no taps.
    if (auto* box = Utility::FindComponent<engine::ui::BoxCollider>(tab)) box->SetEnabled(false);
    // Runs during the refresh itself, not on a tap: each redraw reports the list now shown. The
    // notice tab reports only if the proxy has a list under its id.
    if (on && rankClickCallback && list) rankClickCallback(list);
  }
  if (journalInfo) {
    JournalSetText(root, "lb_journal_id", engine::Format(JournalText("rank_txt_number"), journalInfo->journalId()));
    JournalSetText(root, "lb_journal_time", JournalDates(journalInfo->beginTime(), journalInfo->endTime()));
  }
}

// ---- journal page

std::string RankJournalTemplateUI::HelpText() {
  // Each key stands for two texts, the ranking's name under the key itself and its explanation
  // under the key with "_d" added. "like_ranking" gives one line made of the texts "like_ranking"
  // and "like_ranking_d", joined by a colon.
  static const char* kKeys[] = {"like_ranking",   "plant_ranking",        "order_ranking",      "product_ranking",
                                "floriculture_ranking", "trainOrder_ranking", "market_ranking", "reputation_ranking",
                                "deal_ranking",   "fb_ranking"};
  std::string out;
  for (const char* k : kKeys) out += engine::Format("{0}:{1}", JournalText(k), JournalText(std::string(k) + "_d")) + "\n";
  return out;
}

void RankJournalTemplateUI::OnEnable() {
  // The history can arrive after the page was drawn, so the page listens for it while enabled and
  // then refreshes just its history button.
  Messenger::AddListener(RankJournalEvent::RefreshMyRankHistory, CallbackDelegate::Bind(this, &RankJournalTemplateUI::OnHistoryEvent));
}

void RankJournalTemplateUI::OnDisable() {
  if (Messenger::HasEvent(RankJournalEvent::RefreshMyRankHistory))
    Messenger::RemoveListener(RankJournalEvent::RefreshMyRankHistory, CallbackDelegate::Bind(this, &RankJournalTemplateUI::OnHistoryEvent));
}

void RankJournalTemplateUI::OnHistoryEvent(const std::string&, const Values&) { RefreshMyHistoryButton(); }

// Runs at each page refresh and again when the history event arrives, so the button appears as
// soon as the proxy has entries. The click goes through a reference that is checked first, because
// the page may be gone by then.
void RankJournalTemplateUI::RefreshMyHistoryButton() {
  engine::Object* btn = JournalChild(&object(), "btn_my_history");
  if (!btn) return;
  btn->SetActive(RankJournalHistoryProxy::Instance().hasHistory());
  GameObjectExtends::RefreshUnderlineButton(btn, JournalText("rank_history_title"), [self = engine::Ref<RankJournalTemplateUI>(this)](engine::Object*) {
    if (RankJournalTemplateUI* p = self.get()) p->__OnBtnMyHistoryClicked();
  });
}

// Puts the page into a neutral state and then fills it as a ranking or as the notice of the next
// issue. A ranking may first need a request, so its rows and `completeCallback` can come later
// than this call returns; the notice is drawn, and the callback run, before it returns.
void RankJournalTemplateUI::RefreshUI(const RankJournalInfoPtr& journal, JournalListInfo* list, int pageNumber,
                                      bool isNextNotice, bool needSyncRankListInfo, bool isShowBtnMore,
                                      int basePanelDepth, int minPageNumber, int, std::function<void()> completeCallback,
                                      SlideHandler slideGestureCallback) {
  // Opens the page for one visit again; VisitUser clears the mark at the first accepted tap.
  m_CanEnterOther = true;
  m_RankJournalInfo = journal;
  m_RankListInfo = list;
  m_PageNumber = pageNumber;
  m_MinPageNumber = minPageNumber;
  m_IsNextNotice = isNextNotice;
  // On the notice page the member becomes the next issue and may be null, while the parameter
  // `journal` stays the current one. The title strip below is given the parameter, so it keeps the
  // current number and dates.
  if (isNextNotice && journal) m_RankJournalInfo = journal->GetNextRankJournalInfo(true);
  engine::Object* root = &object();
  if (basePanelDepth != -1)
    if (auto* panel = JournalChildComponent<engine::ui::Panel>(root, "next_notice")) panel->SetDepth(basePanelDepth + 1);
  m_SlideGestureCallback = std::move(slideGestureCallback);
  // Both bodies are hidden here, and the empty tip is switched on further down, before any data is
  // asked for. A reused page then shows no rows of its former list while it waits; the draw
  // methods switch on what they have filled.
  JournalSetActive(root, "rank_root", false);
  JournalSetActive(root, "next_notice", false);
  if (auto* title = Utility::FindComponent<RankJournalSwitchTitleUI>(root)) {
    int id = JournalListProxy::InvalidRankListID;
    if (isNextNotice) id = JournalListProxy::UpcommingRankListID;
    else if (list && list->config()) id = list->config()->listId;
    title->Refresh(journal, pageNumber, id);
  }
  JournalSetActive(root, "lb_page_number", pageNumber != -1);
  // Pages count from minPageNumber but are shown from 1: page 0 with a minimum of 0 reads "- 1 -".
  // A page number of -1 means a page outside the book and hides the label.
  if (pageNumber != -1) JournalSetText(root, "lb_page_number", engine::Format("- {0} -", pageNumber - minPageNumber + 1));
  if (engine::Object* more = JournalChild(root, "btn_more")) {
    more->SetActive(isShowBtnMore && !isNextNotice);
    GameObjectExtends::RefreshUnderlineButton(more, JournalText("rank_more_button"), [self = engine::Ref<RankJournalTemplateUI>(this)](engine::Object*) {
      if (RankJournalTemplateUI* p = self.get()) p->__OnBtnMoreClicked();
    });
  }
  const bool ranked = m_MyUserInfo && m_MyUserInfo->rank > 0;
  JournalSetText(root, "lb_my_rank",
          JournalText("rank_myTitle") + (ranked ? engine::Format(JournalText("rank_myRanking"), RankText::Ordinal(m_MyUserInfo->rank)) : JournalText("rank_myUnranked")));
  JournalSetActive(root, "my_rank", !isNextNotice);
  RefreshMyHistoryButton();
  JournalSetText(root, "lb_empty_tip", JournalText("rank_nodata"));
  JournalSetActive(root, "lb_empty_tip", true);
  if (!isNextNotice) {
    // The answer may come after this page was destroyed. The callback holds `this` as a bare
    // pointer, so it must test the weak handle before it touches a member.
    std::weak_ptr<int> alive = m_Alive;
    __SyncRankListInfo(
        [this, alive, completeCallback] {
          if (alive.expired()) return;
          __RefreshRankListUI();
          if (completeCallback) completeCallback();
        },
        needSyncRankListInfo);
  } else {
    __RefreshNextNoticeUI();
    if (completeCallback) completeCallback();
  }
}

// Registers the page's swipe handler on a gesture and keeps exactly one registration for it.
// RefreshUI runs again and again on the same rows, and without removing the former id one swipe
// would reach several handlers.
void RankJournalTemplateUI::BindSlide(UISlideGesture* slide) {
  // Offsets are read as fractions of the paper's width.
  if (auto* n = dynamic_cast<UINormalizedSlideGesture*>(slide); n && n->range().x == 0) n->SetRange({900, 520});
  for (auto it = m_SlideIds.begin(); it != m_SlideIds.end();) {
    // Gestures that were destroyed in the meantime are only dropped from the list; there is
    // nothing left to unregister them from.
    if (!it->first) {
      it = m_SlideIds.erase(it);
    } else if (it->first.get() == slide) {
      slide->RemoveSlideGestureCallback(it->second);
      it = m_SlideIds.erase(it);
    } else {
      ++it;
    }
  }
  m_SlideIds.emplace_back(engine::Ref<UISlideGesture>(slide), slide->AddSlideGestureCallback(m_SlideGestureCallback));
}

// Runs `callback` once the list is ready to draw. It does so at once if the issue, the list or its
// config is missing, if the caller wants no fetch, or if the list already carries this issue's id;
// otherwise the callback waits for the server.
void RankJournalTemplateUI::__SyncRankListInfo(std::function<void()> callback, bool needSync) {
  JournalListInfo* list = m_RankListInfo;
  if (!m_RankJournalInfo || !list || !list->config() || list->journalId == m_RankJournalInfo->journalId() || !needSync) {
    callback();
    return;
  }
  const int journalId = m_RankJournalInfo->journalId(), listId = list->config()->listId;
  // The same list is already on its way: no second request is sent, and the first answer redraws
  // the page.
  if (m_CurrJournalId == journalId && m_CurrSyncRankId == listId) return;
  m_CurrJournalId = journalId;
  m_CurrSyncRankId = listId;
  auto req = MakeRequest<RankJournerGetRankRequest>(JournalOwnUserId(), listId, m_BeginRank, m_EndRank);
  req->SetNeedLoading(true);
  std::weak_ptr<int> alive = m_Alive;
  req->DoWithFailHandle(
      [this, alive, callback](const std::any& ack) {
        if (alive.expired()) return;
        // Cleared before the answer is handled, because the callback may refresh the page again
        // and must not find this request still marked as running.
        m_CurrJournalId = m_CurrSyncRankId = -1;
        // An answer of another type is treated as an empty object, which leads to an empty ranking
        // and the empty tip.
        const Json* j = std::any_cast<Json>(&ack);
        __OnReceivedGetRankList(j ? *j : Json::object(), callback);
      },
      [this, alive, callback](FailResponse& r) {
        if (alive.expired()) return;
        // A failed fetch is asked for again at the next refresh: the in-flight ids always clear.
        m_CurrJournalId = m_CurrSyncRankId = -1;
        // A ranking without results yet is an expected state: the failure is marked as handled and
        // the page is drawn. For other codes the flag is left alone and the callback does not run.
        if (r.code == kNoResultsCode) {
          r.handle = true;
          callback();
        }
      });
}

// Stores the answer in the shared list entry and the player's own standing in the page, then runs
// the callback, which draws from both. The callback must come last.
void RankJournalTemplateUI::__OnReceivedGetRankList(const Json& ack, const std::function<void()>& callback) {
  if (JournalListInfo* list = m_RankListInfo) {
    // This stamp is what __SyncRankListInfo compares. Once it is set, turning back to the page
    // draws the stored rows without another request.
    if (m_RankJournalInfo) list->journalId = m_RankJournalInfo->journalId();
    auto it = ack.find("rankList");
    list->InitListUserInfo(it != ack.end() ? ReadRankUsersReversed(*it) : std::vector<JournalUserInfo>{});
  }
  auto mine = ack.find("myRankList");
  // Reset first, so an answer without an own entry does not leave the standing from a former list.
  m_MyUserInfo.reset();
  if (mine != ack.end() && mine->is_object()) {
    // The own entry is a single user, while the reader takes a collection, so it is wrapped as a
    // collection of one under the key "0".
    auto users = ReadRankUsersReversed(Json::object({{"0", *mine}}));
    if (!users.empty()) {
      JournalUserInfo u = users.front();
      // The place inside that collection of one says nothing about the real rank, so the rank is
      // taken from the entry's own field. It counts from zero: 4 becomes rank 5, and a missing
      // field gives -1 + 1 = 0, which counts as unranked.
      u.rank = mine->value("rank", -1) + 1;
      m_MyUserInfo = u;
    }
  }
  callback();
}

void RankJournalTemplateUI::__RefreshRankListUI() {
  engine::Object* root = &object();
  JournalListInfo* list = m_RankListInfo;
  // With no rows the page stays as RefreshUI left it, the ranking hidden and the empty tip shown.
  if (list && !list->listUserInfo.empty()) {
    JournalSetActive(root, "rank_root", true);
    JournalSetActive(root, "lb_empty_tip", false);
    // The rows are fixed children named rank_item_0, rank_item_1 and so on, and the first missing
    // number ends the loop, so the names must run without a gap. With three rows and two users the
    // third row is hidden.
    for (int i = 0;; ++i) {
      engine::Object* row = JournalChild(root, "rank_item_" + std::to_string(i));
      if (!row) break;
      const bool has = i < static_cast<int>(list->listUserInfo.size());
      row->SetActive(has);
      if (has) __RefreshRankListItemUI(row, list->listUserInfo[i]);
    }
    __RefreshRankListDesc();
  }
  // Sent after each drawing of a ranking page, an empty one included, so a listener must not take
  // it as proof that rows exist.
  Messenger::Broadcast(GuideEvent::RankListLoad);
}

void RankJournalTemplateUI::__RefreshRankListItemUI(engine::Object* row, const JournalUserInfo& user) {
  if (!row) return;
  const std::string name = ShownTownName(user.townName, user.userId);
  // The name is typed by a player and ends up in texts that understand markup. Escaping it makes
  // such signs appear as plain characters instead of changing the label.
  const std::string escaped = engine::ui::EscapeMarkup(name);
  Utility::RefreshUserHeadUI(row, user.iconId, user.userLv, escaped, escaped);
  if (auto* slide = Utility::FindComponent<UISlideGesture>(row); slide && m_SlideGestureCallback) {
    BindSlide(slide);
  }
  // The click keeps its own copy of the user, because the list's entries can be replaced while the
  // row stays on screen.
  JournalOnClick(JournalChild(row, "user_head_icon"), [self = engine::Ref<RankJournalTemplateUI>(this), user] {
    if (RankJournalTemplateUI* p = self.get()) p->VisitUser(user);
  });
  const std::string listName = JournalListName(m_RankListInfo);
  const Bm_rank_listConfig* cfg = m_RankListInfo ? m_RankListInfo->config() : nullptr;
  if (user.rank == 3) JournalSetText(row, "lb_rank", JournalText("rank_3rd"));
  if (user.rank == 2) JournalSetText(row, "lb_rank", JournalText("rank_2nd"));
  // Only the first place has a headline built from the player and the list, and its longer
  // description needs the list's config. Places below the third leave lb_rank as it is.
  if (user.rank == 1) {
    JournalSetText(row, "lb_rank", engine::Format(JournalText("rank_firstTitle"), escaped, listName));
    if (cfg) JournalSetText(row, "lb_rank_desc", engine::Format(JournalText(cfg->championDescribe), escaped, listName));
  }
  if (m_RankListInfo && !m_RankListInfo->rankScoreName().empty())
    JournalSetText(row, "lb_score_name", JournalCaption(m_RankListInfo->rankScoreName()));
  if (auto* s = JournalChildComponent<engine::ui::Sprite>(row, "sprite_user_score"); s && cfg) s->SetSpriteName(cfg->scoreIcon);
  JournalSetText(row, "lb_user_score", std::to_string(user.score));
  JournalSetText(row, "lb_rewards_tip", JournalCaption("common_rewards_txt"));
  // The band of the row's rank in the list's own reward scale.
  const std::vector<EntityData>* rewards = nullptr;
  if (m_RankListInfo && cfg)
    if (const RankRewardConfig* band = m_RankListInfo->rewardsInfo()->GetRewardDataByRank(user.rank)) rewards = &band->rewards();
  // A rank outside the reward bands, or a list without config, passes null, and the row's reward
  // cells are emptied.
  if (engine::Object* holder = JournalChild(row, "rewards")) JournalFillRewards(holder, rewards);
}

void RankJournalTemplateUI::__RefreshRankListDesc() {
  engine::Object* desc = JournalChild(&object(), "rank_desc");
  if (!desc || !m_RankListInfo) return;
  JournalSetText(desc, "lb_rank_desc_title", engine::Format(JournalText("rank_d_title"), JournalListName(m_RankListInfo)));
  if (const Bm_rank_listConfig* cfg = m_RankListInfo->config()) JournalSetText(desc, "lb_rank_desc", JournalText(cfg->instruction));
}

void RankJournalTemplateUI::__RefreshNextNoticeUI() {
  engine::Object* root = &object();
  JournalSetActive(root, "next_notice", true);
  JournalSetText(root, "lb_next_notice_title", JournalText("rank_next_notice_title"));
  if (auto* slide = Utility::FindComponent<UISlideGesture>(JournalChild(root, "next_notice")); slide && m_SlideGestureCallback) {
    BindSlide(slide);
  }
  if (!m_RankJournalInfo) return;
  // RefreshUI has already swapped in the next issue, so these are the lists to come. If there is
  // no such issue, or it has no lists, the method has returned with the empty tip still showing.
  const std::vector<int>& ids = m_RankJournalInfo->listArrays(true);
  if (ids.empty()) return;
  JournalSetActive(root, "lb_empty_tip", false);
  auto entries = JournalResize(root, "grid_next_notice", "views/RankJournalNoticeItem.prefab", static_cast<int>(ids.size()));
  if (!entries) return;
  for (std::size_t i = 0; i < entries->size() && i < ids.size(); ++i) {
    engine::Object* e = &(*entries)[i]->object();
    JournalListInfo* list = JournalListProxy::Automatic().GetRankListInfo(ids[i]);
    JournalSetText(e, "lb_rank_name", JournalListName(list));
    if (list && list->config()) JournalSetText(e, "lb_rank_desc", JournalText(list->config()->instruction));
  }
}

// Lets a visit through once per refresh of the page. The own entry does nothing, and an invalid id
// only brings up the dialog and leaves the window open. For a real visit the window closes first,
// then the visit starts.
void RankJournalTemplateUI::VisitUser(const JournalUserInfo& user) {
  if (user.userId == JournalOwnUserId()) return;
  if (user.userId < 1) {
    JournalStartVisit(user.userId);
    return;
  }
  if (!m_CanEnterOther) return;
  m_CanEnterOther = false;
  if (parentWindowCloseCallback) parentWindowCloseCallback();
  JournalStartVisit(user.userId);
}

// Leaving for a window that will lead back differs from closing for good. An owner that set a
// leave callback can note the planned return; an owner without one is simply closed.
void RankJournalTemplateUI::LeaveForSubWindow() {
  if (parentWindowLeaveCallback) parentWindowLeaveCallback();
  else if (parentWindowCloseCallback) parentWindowCloseCallback();
}

void RankJournalTemplateUI::__OnBtnMoreClicked() {
  LeaveForSubWindow();
  // The reopen callback travels as the record window's fourth argument, and that window's close
  // button runs it, so the player comes back to where the list was opened.
  std::function<void()> reopen = parentWindowOpenCallback;
  std::optional<JournalUserInfo> mine = m_MyUserInfo;
  UIModule::Instance().GetWindow(WindowName::RankJournalRecord).Open({m_RankJournalInfo, m_RankListInfo, mine, reopen});
}

void RankJournalTemplateUI::__OnBtnMyHistoryClicked() {
  LeaveForSubWindow();
  UIModule::Instance().GetWindow(WindowName::RankJournalHistory).Open({parentWindowOpenCallback});
}

// ---- journal window

namespace {

// Gives -1 without a panel, so depths built on it still start from a defined number.
int JournalPanelDepth(engine::Object* o) {
  auto* p = o ? o->GetComponent<engine::ui::Panel>() : nullptr;
  return p ? p->depth() : -1;
}

float JournalLerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

RankJournalEasyFlipPaper* RankJournalUI::book() const {
  // The lookup takes a non-const object, hence the cast. It runs anew at each call and may give
  // null, so callers test the result.
  return Utility::FindComponent<RankJournalEasyFlipPaper>(const_cast<engine::Object*>(&object()));
}

// The index of the last page, which equals the number of lists because the notice follows them.
// With four lists, pages 0 to 3 are rankings and page 4 is the notice; without an issue page 0 is
// the notice.
int RankJournalUI::maxPageNumber() const {
  return m_RankJournalInfo ? static_cast<int>(m_RankJournalInfo->listArrays(true).size()) : 0;
}

int RankJournalUI::currentPage() const {
  RankJournalEasyFlipPaper* b = book();
  return b ? b->GetCurrentPage() : -1;
}

// Wires the buttons, swipe areas and the book's callbacks once for the window's life. Handlers
// hold a checked reference to the window instead of a bare `this`, since the widgets and the book
// may call them late.
void RankJournalUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object* root = &object();
  engine::Ref<RankJournalUI> self(this);
  auto tap = [self] {
    if (RankJournalUI* w = self.get()) w->__OnBtnAnimNewspaperClicked();
  };
  JournalOnClick(JournalChild(root, "mask"), tap);
  JournalOnClick(JournalChild(root, "scroll"), tap);
  JournalOnClick(JournalChild(root, "btn_my_history"), [self] {
    if (RankJournalUI* w = self.get()) w->__OnBtnMyHistoryClicked();
  });
  JournalOnClick(JournalChild(root, "btn_prev"), [self] {
    if (RankJournalUI* w = self.get()) w->__PrevPage();
  });
  JournalOnClick(JournalChild(root, "btn_next"), [self] {
    if (RankJournalUI* w = self.get()) w->__NextPage();
  });
  JournalOnClick(JournalChild(root, "btn_close"), [self] {
    if (RankJournalUI* w = self.get()) w->CloseByButton();
  });
  // The position in this array is the area number that OnSlide reads: 0 turns both ways, 1 only
  // back, 2 only forward. Reordering the names changes what each area does.
  const char* areas[] = {"slide_paper", "slide_left", "slide_right"};
  for (int i = 0; i < 3; ++i)
    if (auto* g = JournalChildComponent<UISlideGesture>(root, areas[i])) {
      if (auto* n = dynamic_cast<UINormalizedSlideGesture*>(g); n && n->range().x == 0) n->SetRange({900, 520});
      g->AddSlideGestureCallback([self, i](UISlideGesture& s, engine::Vec2 offset, engine::Vec2, float) {
        RankJournalUI* w = self.get();
        if (!w) return;
        const float t = w->m_FlipTriggerValue;
        // The slide is interrupted as soon as it passes the trigger in a direction this area
        // accepts, before the page turns, so that one drag is used for one turn.
        if ((i != 2 && offset.x >= t) || (i != 1 && offset.x <= -t)) s.InterruptSlide();
        w->OnSlide(offset.x, i);
      });
    }
  if (RankJournalEasyFlipPaper* b = book()) {
    b->m_GOPrevPageBG = engine::Ref<engine::Object>(JournalChild(root, "prev_page_bg"));
    b->parentWindowCloseCallback = [self] {
      if (RankJournalUI* w = self.get()) w->Close();
    };
    b->parentWindowOpenCallback = [self] {
      if (RankJournalUI* w = self.get()) w->ReopenSelf();
    };
    // Pages use this for their sub-windows. It marks the return as planned, which the plain close
    // callback above does not.
    b->parentWindowLeaveCallback = [self] {
      if (RankJournalUI* w = self.get()) w->LeaveForSubWindow();
    };
    b->nextNoticeClickedCallback = [](int) {};
    b->updatePageCallback = [self](int page, engine::Object* go, RankJournalTemplateUI* ui, int depth, std::function<void()> done) {
      if (RankJournalUI* w = self.get()) w->__RefreshPage(page, go, ui, depth, std::move(done));
    };
  }
  // Bound once and kept, so that OnOpen and onClose add and remove the same listener.
  m_UpdateListener = Delegate<const RankJournalInfoPtr&>::Bind(this, &RankJournalUI::__OnRankJournalUpdate);
}

void RankJournalUI::ReopenSelf() {
  // Reopens on the page last shown and without the fly-in, but passes on whether the pop-up queue
  // started the window. Without that third value the final close would no longer release the
  // queue.
  const bool fromFadeIn = m_IsFromFadeIn;
  UIModule::Instance().GetWindow(WindowName::RankJournal).Open({false, false, fromFadeIn});
}

void RankJournalUI::CloseByButton() { Close(); }

void RankJournalUI::LeaveForSubWindow() {
  // Must be set before Close, because onClose reads it to decide whether the pop-up queue may move
  // on.
  m_PlannedReopen = true;
  Close();
}

// Arguments: start at the first page (default true), play the fly-in (default false), opened by
// the pop-up queue (default false). A return from a sub-window passes false for the first two and
// so keeps the page.
void RankJournalUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const bool firstPage = JournalBoolAt(param, 0, true), anim = JournalBoolAt(param, 1, false);
  m_IsFromFadeIn = JournalBoolAt(param, 2, false);
  m_PlannedReopen = false;
  // A time in the past, so the first early tap of this opening gets its message at once.
  m_NextShowDataNotReadyTime = -1;
  engine::Object* root = &object();
  if (firstPage) JournalSetActive(root, "btn_my_history", false);
  const int depth = JournalPanelDepth(root);
  if (RankJournalEasyFlipPaper* b = book()) {
    b->Show();
    // Depths are set relative to the window's own, which can differ between openings. The close
    // button's panel is put nine above the book, leaving room for the panels of the pages between
    // them.
    b->SetDepth(depth + 1);
  }
  if (auto* p = JournalChildComponent<engine::ui::Panel>(root, "close_panel")) p->SetDepth(depth + 10);
  RankJournalProxy::Instance().AddUpdateListener(m_UpdateListener);
  __BeginOpen(nullptr, firstPage ? 0 : -1, anim);
}

void RankJournalUI::onClose() {
  UIBasePanel::onClose();
  // Closing in the middle of the opening must clear this mark, or __BeginOpen would turn away the
  // next opening.
  m_IsOpening = false;
  RankJournalProxy::Instance().RemoveUpdateListener(m_UpdateListener);
  // Opened by the pop-up queue, the window lets the queue move on at every close except one for
  // a sub-window that reopens it; a visit from a page also releases it.
  if (m_IsFromFadeIn && !m_PlannedReopen) PopupProxy::Instance().CloseWindow(RankJournalEvent::Newspaper);
  m_PlannedReopen = false;
}

void RankJournalUI::ShowFlipControls(bool on) {
  engine::Object* root = &object();
  for (const char* n : {"btn_prev", "btn_next", "slide_paper", "slide_left", "slide_right"}) JournalSetActive(root, n, on);
}

// Prepares the window and starts the opening routine. A null `journal` means the current one, page
// -1 means stay on the page shown. The issue is taken over even when an opening is already
// running; only the second start is skipped.
void RankJournalUI::__BeginOpen(RankJournalInfoPtr journal, int refreshPageNumber, bool hasFadeInAnim) {
  m_RankJournalInfo = journal ? journal : RankJournalProxy::Instance().GetCurrentJournalInfo();
  if (m_IsOpening) return;
  m_IsOpening = true;
  engine::Object* root = &object();
  JournalSetActive(root, "mask", false);
  JournalSetActive(root, "scroll", false);
  // Swiping and the flip controls stay off until the routine has finished, so no page is turned
  // while the paper is still moving.
  for (const char* n : {"slide_left", "slide_right"})
    if (auto* g = JournalChildComponent<UISlideGesture>(root, n)) g->SetCanSliding(false);
  if (hasFadeInAnim)
    if (engine::Object* paper = JournalChild(root, "newspaper_root")) paper->transform().SetLocalPosition({-10000, 0, 0});
  if (RankJournalEasyFlipPaper* b = book()) b->SetCount(0, maxPageNumber());
  ShowFlipControls(false);
  RankJournalHistoryProxy& history = RankJournalHistoryProxy::Instance();
  // The history is fetched once per issue: the proxy remembers the issue shown at the last fetch.
  // If that is still the same one, the event goes out directly and the history buttons refresh
  // from stored data.
  if (m_RankJournalInfo && (history.lastUpdateJournalId() == -1 || history.lastUpdateJournalId() != m_RankJournalInfo->journalId()))
    __SendGetHistory();
  else
    Messenger::Broadcast(RankJournalEvent::RefreshMyRankHistory);
  // A former routine still running would move the same objects as the new one, so both are stopped
  // before the start.
  StopRoutine(m_BeginOpenEnumerator);
  StopRoutine(m_ScrollOutEnumerator);
  m_BeginOpenEnumerator = StartRoutine(__BeginOpenWrapper(refreshPageNumber, hasFadeInAnim));
}

// Brings the window to its resting state. Without the animation, or without a "scroll" object to
// animate, it does so in one go; otherwise the rolled paper flies in, waits to be opened, and
// gives way to the zooming page.
engine::Routine RankJournalUI::__BeginOpenWrapper(int refreshPageNumber, bool hasFadeInAnim) {
  engine::Object* root = &object();
  if (!root->activeInHierarchy()) co_return;
  engine::Object* paper = JournalChild(root, "newspaper_root");
  engine::Object* scroll = JournalChild(root, "scroll");
  if (!hasFadeInAnim || !scroll) {
    m_FadeInAnimSuccess = true;
    JournalSetActive(root, "scroll", false);
    JournalSetActive(root, "mask", false);
    if (paper) paper->transform().SetLocalPosition({0, 0, 0});
    if (RankJournalEasyFlipPaper* b = book()) b->RefreshUI();
    __GotoJournalPage(refreshPageNumber, false);
    m_IsOpening = false;
  } else {
    // The pages are filled before the flight, while the paper is out of view, so their requests
    // can run during the animation.
    if (RankJournalEasyFlipPaper* b = book()) b->RefreshUI();
    __GotoJournalPage(refreshPageNumber, false);
    m_FadeInAnimSuccess = false;
    JournalSetActive(root, "mask", true);
    co_await __NewspaperFadeInAnimation();
    ScheduleNoResponseCheck();
    // Cleared for each opening, so a tap left over from an earlier one does not open the paper by
    // itself.
    m_CanContinueFadeInAnim = false;
    m_FadeInAnimSuccess = true;
    co_await engine::UntilFn(std::function<bool()>(std::bind(&RankJournalUI::CanContinue, this)));
    scroll->SetActive(false);
    m_IsOpening = false;
    if (paper) {
      // The paper returns to the centre only after the rolled one is hidden, so the two are not
      // seen together.
      paper->transform().SetLocalPosition({0, 0, 0});
      co_await __NewspaperZoom();
    }
  }
  // Reached by both ways of opening: the controls come back as the last step, once the paper is in
  // place.
  for (const char* n : {"slide_left", "slide_right"})
    if (auto* g = JournalChildComponent<UISlideGesture>(root, n)) g->SetCanSliding(true);
  ShowFlipControls(true);
}

engine::Routine RankJournalUI::__NewspaperFadeInAnimation() {
  engine::Object* scroll = JournalChild(&object(), "scroll");
  if (!scroll) co_return;
  const RankJournalFadeInAnimParam& a = m_AnimFadeInParam;
  // The rolled paper takes no taps while it flies; those that land on the mask get the loading
  // message. The collider comes back on after the loop.
  if (auto* box = Utility::FindComponent<engine::ui::BoxCollider>(scroll)) box->SetEnabled(false);
  scroll->transform().SetLocalPosition(a.scrollInBeginPos);
  scroll->transform().SetLocalScale({1, 1, 1});
  scroll->SetActive(true);
  co_await engine::NextFrame();
  // Begins with equal start and end values and no duration: it serves only as a handle for setting
  // the transparency. The loop below drives the value, in step with position, rotation and scale.
  auto* alpha = TweenMultiAlpha::Begin(scroll, 0, a.scrollInBeginAlpha, a.scrollInBeginAlpha);
  float t = 0;
  while (true) {
    // Progress from 0 to 1: with a duration of 0.5, 0.2 seconds in gives 0.4. A duration of zero
    // or less gives 1 at once, which avoids the division and jumps to the end.
    const float f = a.scrollInTime > 0 ? std::min(t / a.scrollInTime, 1.f) : 1.f;
    scroll->transform().SetLocalPosition({JournalLerp(a.scrollInBeginPos.x, a.scrollInEndPos.x, f),
                                          JournalLerp(a.scrollInBeginPos.y, a.scrollInEndPos.y, f), 0});
    scroll->transform().SetLocalEulerAngles({0, 0, JournalLerp(a.scrollInBeginRotation, a.scrollInEndRotation, f)});
    const float s = JournalLerp(a.scrollInBeginScale, a.scrollInEndScale, f);
    scroll->transform().SetLocalScale({s, s, 1});
    if (alpha) alpha->SetValue(JournalLerp(a.scrollInBeginAlpha, a.scrollInEndAlpha, f));
    // Tested after the values are applied, so the final pose with f at 1 is set before the loop
    // ends.
    if (f >= 1) break;
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
  if (auto* box = Utility::FindComponent<engine::ui::BoxCollider>(scroll)) box->SetEnabled(true);
}

engine::Routine RankJournalUI::__NewspaperZoom() {
  engine::Object* paper = JournalChild(&object(), "newspaper_root");
  if (!paper) co_return;
  const RankJournalFadeInAnimParam& a = m_AnimFadeInParam;
  float t = 0;
  while (true) {
    const float f = a.newspaperTime > 0 ? std::min(t / a.newspaperTime, 1.f) : 1.f;
    // Grows width and height from the starting scale to full size: a start of 0.2 is at 0.6
    // halfway through. Depth stays at 1.
    paper->transform().SetLocalScale({JournalLerp(a.newspaperBeginScale.x, 1, f), JournalLerp(a.newspaperBeginScale.y, 1, f), 1});
    if (f >= 1) break;
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
}

void RankJournalUI::ScheduleNoResponseCheck() {
  // A later opening still flying in at that moment closes the window.
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<RankJournalUI> self(this);
  Defer::Seconds(m_MaxFadeInDuration, [self, alive] {
    RankJournalUI* w = alive.expired() ? nullptr : self.get();
    if (!w || w->m_FadeInAnimSuccess) return;
    // Both routines are stopped before the close, so neither goes on moving the paper of a closed
    // window.
    w->StopRoutine(w->m_BeginOpenEnumerator);
    w->StopRoutine(w->m_ScrollOutEnumerator);
    if (UIModule::Instance().IsOpen(WindowName::RankJournal)) UIModule::Instance().CloseWindow(WindowName::RankJournal);
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(JournalText("newspapers_hint_noResponse"));
  });
}

// Handles taps on the mask and on the rolled paper alike. Before the flight has ended a tap only
// explains the wait; afterwards it lets the paper open and takes the mask away.
void RankJournalUI::__OnBtnAnimNewspaperClicked() {
  if (!m_FadeInAnimSuccess) {
    ShowDataNotReady();
    return;
  }
  m_CanContinueFadeInAnim = true;
  JournalSetActive(&object(), "mask", false);
}

void RankJournalUI::ShowDataNotReady() {
  // Limits the message to one per m_DataNotReadyDuration. With a duration of 2 and a message at
  // second 10, taps are silent until second 12. Real time is used, so a changed game speed does
  // not matter.
  const float now = engine::Time::realtimeSinceStartup();
  if (now < m_NextShowDataNotReadyTime) return;
  m_NextShowDataNotReadyTime = now + m_DataNotReadyDuration;
  if (GlobalBubble::I) GlobalBubble::I->ShowMessage(JournalText("newspapers_hint_loading"));
}

// Shows in grey that there is no page further that way. maxPape() is a count, so with five pages
// the next button turns grey on page 4.
void RankJournalUI::UpdateButtons(int page) {
  RankJournalEasyFlipPaper* b = book();
  engine::Object* root = &object();
  if (engine::Object* prev = JournalChild(root, "btn_prev")) page == 0 ? GameObjectExtends::SetGray(prev) : GameObjectExtends::SetNormal(prev);
  if (engine::Object* next = JournalChild(root, "btn_next"))
    b && page + 1 == b->maxPape() ? GameObjectExtends::SetGray(next) : GameObjectExtends::SetNormal(next);
}

bool RankJournalUI::__GotoPage(int page, bool withAnim) {
  RankJournalEasyFlipPaper* b = book();
  if (!b) return false;
  // Steps beyond either end land on the end page, so callers may pass current - 1 or + 1
  // unchecked. The inner max keeps the upper bound at 0 for an empty book, since std::clamp
  // requires that it is not below the lower one.
  page = std::clamp(page, 0, std::max(b->maxPape() - 1, 0));
  // If the book does not accept the page, the buttons keep the look that fits the page still
  // shown.
  if (!b->SetCurrentPage(page, withAnim)) return false;
  UpdateButtons(page);
  return true;
}

void RankJournalUI::__PrevPage() { __GotoPage(currentPage() - 1, m_UseFlipAnim); }
void RankJournalUI::__NextPage() { __GotoPage(currentPage() + 1, m_UseFlipAnim); }

// A drag to the right turns back and one to the left turns forward. `which` is the area number
// from InitPanel, and the pages themselves pass 0 and so turn both ways.
void RankJournalUI::OnSlide(float offsetX, int which) {
  if (which != 2 && offsetX >= m_FlipTriggerValue) __PrevPage();
  else if (which != 1 && offsetX <= -m_FlipTriggerValue) __NextPage();
}

// Takes a page of the issue, not of the book; PaperInfo translates one into the other. -1 keeps
// the book's current page but still goes through __GotoPage, which clamps it to the present page
// count.
void RankJournalUI::__GotoJournalPage(int journalPage, bool withAnim) {
  if (journalPage == -1) {
    __GotoPage(currentPage(), withAnim);
    return;
  }
  PaperInfo info;
  info.Init(std::clamp(journalPage, 0, maxPageNumber()));
  __GotoPage(info.flipPage, withAnim);
}

// The book's request to fill one page. Numbers outside the issue hide the page's root, which the
// book may ask for beside the first and last page.
void RankJournalUI::__RefreshPage(int pageNumber, engine::Object* goPageRoot, RankJournalTemplateUI* pageUI, int depth,
                                  std::function<void()> completeCallback) {
  const int maxPage = maxPageNumber();
  if (pageNumber < 0 || pageNumber > maxPage) {
    if (goPageRoot) goPageRoot->SetActive(false);
    return;
  }
  const std::vector<int>& ids = m_RankJournalInfo ? m_RankJournalInfo->listArrays(true) : std::vector<int>{};
  // The notice page has no list of its own and looks up id 0; RefreshUI is told by the page number
  // that it is the notice.
  const int listId = pageNumber < static_cast<int>(ids.size()) ? ids[pageNumber] : 0;
  JournalListInfo* list = JournalListProxy::Automatic().GetRankListInfo(listId);
  if (goPageRoot) goPageRoot->SetActive(true);
  if (!pageUI) return;
  engine::Ref<RankJournalUI> self(this);
  pageUI->RefreshUI(m_RankJournalInfo, list, pageNumber, pageNumber == maxPage, true, true, depth, 0, -1,
                    std::move(completeCallback), [self](UISlideGesture& s, engine::Vec2 offset, engine::Vec2, float) {
                      RankJournalUI* w = self.get();
                      if (!w) return;
                      if (std::fabs(offset.x) >= w->m_FlipTriggerValue) s.InterruptSlide();
                      w->OnSlide(offset.x, 0);
                    });
}

void RankJournalUI::__SendGetHistory() {
  auto req = MakeRequest<RankJournerGetHistoryRequest>(JournalOwnUserId());
  // Taken now, because the handler holds no window. The answer is then recorded for the issue that
  // was shown when it was asked for, even if another has replaced it.
  const int shown = m_RankJournalInfo ? m_RankJournalInfo->journalId() : -1;
  // The answer is applied also after the window has closed.
  req->Do(
      [shown](const std::any& ack) {
        if (const Json* j = std::any_cast<Json>(&ack)) RankJournalHistoryProxy::Instance().UpdateHistoryData(ReadJournalHistory(*j));
        // Recorded only when an answer arrives; after a failure the next opening asks again.
        RankJournalHistoryProxy::Instance().SetLastUpdateJournalId(shown);
        Messenger::Broadcast(RankJournalEvent::RefreshMyRankHistory);
        RankJournalHistoryProxy::Instance().RaiseHistoryUpdate();
      },
      ServiceFail{});
}

// A new issue arriving while the window is open rebuilds the pages in place, without the fly-in
// and without jumping to the first page.
void RankJournalUI::__OnRankJournalUpdate(const RankJournalInfoPtr& journal) { __BeginOpen(journal, -1, false); }

void RankJournalUI::__OnBtnMyHistoryClicked() {
  const bool fromFadeIn = m_IsFromFadeIn;
  LeaveForSubWindow();
  // The callback carries the flag by value and not the window, because it runs after this window
  // has closed.
  std::function<void()> reopen = [fromFadeIn] {
    UIModule::Instance().GetWindow(WindowName::RankJournal).Open({false, false, fromFadeIn});
  };
  UIModule::Instance().GetWindow(WindowName::RankJournalHistory).Open({reopen});
}

// ---- record window

void RankJournalRecordUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<RankJournalRecordUI> self(this);
  JournalOnClick(JournalChild(&object(), "btn_close"), [self] {
    RankJournalRecordUI* w = self.get();
    if (!w) return;
    // The callback is copied out before Close and run after it, so the window that reopens finds
    // this one already closed.
    std::function<void()> cb = w->m_CloseCallback;
    w->Close();
    if (cb) cb();
  });
  JournalSetActive(&object(), "float_user", false);
}

// Counts only active children, since a grid may also hold inactive ones that show nothing.
int RankJournalRecordUI::rowCount() const {
  auto* grid = JournalChildComponent<engine::ui::Grid>(const_cast<engine::Object*>(&object()), "grid_record");
  if (!grid) return 0;
  int n = 0;
  const engine::Transform& t = grid->object().transform();
  for (int i = 0; i < t.childCount(); ++i) n += t.GetChild(i)->object().activeSelf() ? 1 : 0;
  return n;
}

// Arguments: the issue, the list, the player's own entry, the callback for the close button, and
// whether to build the rows (default true). The list comes as a plain pointer, so it must outlive
// the window's use of it.
void RankJournalRecordUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const auto* journal = JournalArgAt<RankJournalInfoPtr>(param, 0);
  m_RankJournalInfo = journal ? *journal : nullptr;
  const auto* list = JournalArgAt<JournalListInfo*>(param, 1);
  m_RankListInfo = list ? *list : nullptr;
  const auto* mine = JournalArgAt<std::optional<JournalUserInfo>>(param, 2);
  m_MyUserInfo = mine ? *mine : std::nullopt;
  m_CloseCallback = JournalCallbackAt(param, 3);
  const bool rebuild = JournalBoolAt(param, 4, true);
  engine::Object* root = &object();
  // The head title: the list's icon and name, the issue number and dates.
  JournalSetActive(root, "sprite_rank_icon", m_RankListInfo && m_RankListInfo->config());
  if (m_RankListInfo && m_RankListInfo->config()) {
    if (auto* s = JournalChildComponent<engine::ui::Sprite>(root, "sprite_rank_icon")) s->SetSpriteName(m_RankListInfo->config()->rankingIcon);
    JournalSetText(root, "lb_rank_name", JournalListName(m_RankListInfo));
  }
  JournalSetActive(root, "lb_next_notice_title", false);
  if (m_RankJournalInfo) {
    JournalSetText(root, "lb_journal_id", engine::Format(JournalText("rank_txt_number"), m_RankJournalInfo->journalId()));
    JournalSetText(root, "lb_journal_time", JournalDates(m_RankJournalInfo->beginTime(), m_RankJournalInfo->endTime()));
  }
  if (engine::Object* btn = JournalChild(root, "btn_rank_rewards"))
    GameObjectExtends::RefreshUnderlineButton(btn, JournalText("rank_rewards_button"), [self = engine::Ref<RankJournalRecordUI>(this)](engine::Object*) {
      if (RankJournalRecordUI* w = self.get()) w->OpenRewards();
    });
  const std::size_t count = m_RankListInfo ? m_RankListInfo->listUserInfo.size() : 0;
  JournalSetText(root, "lb_empty_tip", JournalText("rank_nodata"));
  JournalSetActive(root, "lb_empty_tip", count == 0);
  // On the way back from the rewards the rows are already in place, so only the head was
  // refreshed.
  if (!rebuild) return;
  auto rows = JournalResize(root, "grid_record", "views/RankJournalRecordItem.prefab", static_cast<int>(count));
  if (!rows) return;
  for (std::size_t i = 0; i < rows->size() && i < count; ++i) {
    // A row is named after its line ("Row4"), so a script can name one of the list's players.
    (*rows)[i]->object().SetName("Row" + std::to_string(i + 1));
    FillRow(&(*rows)[i]->object(), m_RankListInfo->listUserInfo[i]);
  }
}

void RankJournalRecordUI::FillRow(engine::Object* row, const JournalUserInfo& user) {
  // This test also guards the array access below: rank - 1 is a valid index only for ranks 1 to 3.
  // Other ranks get the general ordinal text.
  const bool top = user.rank >= 1 && user.rank <= 3;
  if (auto* bg = JournalChildComponent<engine::ui::Sprite>(row, "rank_background"))
    bg->SetColor(top ? m_InRankJournalBGColor : m_NoInRankJournalBGColor);
  static const char* kTop[] = {"ranking_1st", "ranking_2nd", "ranking_3rd"};
  if (auto* l = JournalChildComponent<engine::ui::Label>(row, "ranking")) l->SetText(top ? JournalText(kTop[user.rank - 1]) : RankText::Ordinal(user.rank));
  const std::string name = ShownTownName(user.townName, user.userId);
  const int userId = user.userId;
  JournalOnClick(JournalChild(row, "user_head_icon_wrapper"), [self = engine::Ref<RankJournalRecordUI>(this), userId] {
    if (RankJournalRecordUI* w = self.get()) w->VisitUser(userId);
  });
  const std::string escaped = engine::ui::EscapeMarkup(name);
  Utility::RefreshUserHeadUI(row, user.iconId, user.userLv, escaped, escaped);
  if (m_RankListInfo) JournalSetText(row, "lb_user_score_txt", JournalCaption(m_RankListInfo->rankScoreName()));
  if (m_RankListInfo && m_RankListInfo->config())
    if (auto* s = JournalChildComponent<engine::ui::Sprite>(row, "sprite_user_score")) s->SetSpriteName(m_RankListInfo->config()->scoreIcon);
  JournalSetText(row, "lb_user_score", std::to_string(user.score));
}

void RankJournalRecordUI::VisitUser(int userId) {
  // The window closes only when a visit will follow; for an invalid id it stays open under the
  // dialog. The close callback is not run, so the journal does not reopen over the visited town.
  if (userId >= 1 && userId != JournalOwnUserId()) Close();
  JournalStartVisit(userId);
}

void RankJournalRecordUI::OpenRewards() {
  if (!m_RankListInfo) return;
  // Back from the rewards the window opens again with its rows as they were.
  RankJournalInfoPtr journal = m_RankJournalInfo;
  JournalListInfo* list = m_RankListInfo;
  std::optional<JournalUserInfo> mine = m_MyUserInfo;
  std::function<void()> cb = m_CloseCallback;
  Close();
  // The values were copied before the close. `cb` is handed on, so the close button still leads
  // back to the first opener after the detour through the rewards.
  std::function<void()> reopen = [journal, list, mine, cb] {
    UIModule::Instance().GetWindow(WindowName::RankJournalRecord).Open({journal, list, mine, cb, false});
  };
  UIModule::Instance().GetWindow("RankRewardsUI").Open({list->rewardsInfo(), reopen});
}

// ---- history windows

void RankJournalHistoryUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<RankJournalHistoryUI> self(this);
  JournalOnClick(JournalChild(&object(), "btn_close"), [self] {
    RankJournalHistoryUI* w = self.get();
    if (!w) return;
    std::function<void()> cb = w->m_CloseCallback;
    w->Close();
    if (cb) cb();
  });
  // New history redraws the rows without a reset, so a player who is reading keeps the scroll
  // position.
  m_HistoryListener = [self] {
    if (RankJournalHistoryUI* w = self.get()) w->Refresh(false);
  };
  if (auto* wrap = Utility::FindComponent<UIWrapContentVoidable>(&object()))
    wrap->onInitializeItem = [self](engine::Object* row, int, int realIndex) {
      RankJournalHistoryUI* w = self.get();
      const auto& list = RankJournalHistoryProxy::Instance().listHistory();
      // The recycler counts downwards: real index 0 is the first entry, -3 the fourth. The range
      // is tested because the shared list can change between two calls.
      if (w && row && -realIndex >= 0 && -realIndex < static_cast<int>(list.size())) w->FillRow(row, *list[-realIndex]);
    };
}

void RankJournalHistoryUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  m_CloseCallback = JournalCallbackAt(param, 0);
  const bool reset = JournalBoolAt(param, 1, true);
  // Added before the first drawing, so a history arriving from then on is shown too.
  RankJournalHistoryProxy::Instance().AddHistoryListener(m_HistoryListener);
  JournalSetText(&object(), "lb_title", JournalText("rank_history_title"));
  Refresh(reset);
}

void RankJournalHistoryUI::onClose() {
  UIBasePanel::onClose();
  RankJournalHistoryProxy::Instance().RemoveHistoryListener(m_HistoryListener);
}

int RankJournalHistoryUI::rowCount() const {
  auto* grid = JournalChildComponent<engine::ui::Grid>(const_cast<engine::Object*>(&object()), "grid_history");
  if (!grid) return 0;
  int n = 0;
  const engine::Transform& t = grid->object().transform();
  for (int i = 0; i < t.childCount(); ++i) n += t.GetChild(i)->object().activeSelf() ? 1 : 0;
  return n;
}

// Builds at most kMaxRows real rows and lets the recycler show longer lists through them. `reset`
// also starts the list from its beginning; without it the view stays where it is.
void RankJournalHistoryUI::Refresh(bool reset) {
  const auto& list = RankJournalHistoryProxy::Instance().listHistory();
  const int count = static_cast<int>(list.size());
  engine::Object* root = &object();
  JournalSetActive(root, "lb_empty_tip", count == 0);
  JournalSetText(root, "lb_empty_tip", JournalText("rank_nodata"));
  auto* grid = JournalChildComponent<engine::ui::Grid>(root, "grid_history");
  engine::assets::TemplatePtr tpl = grid ? JournalCellTemplate("views/RankJournalHistoryItem.prefab") : nullptr;
  if (!grid || !tpl) return;
  auto rows = Utility::ResizeByTemplate(grid, *tpl, std::min(kMaxRows, count), reset, true);
  if (rows)
    for (std::size_t i = 0; i < rows->size() && i < list.size(); ++i) FillRow(&(*rows)[i]->object(), *list[i]);
  // The recycler reuses the rows for every entry: real index -k stands for entry k.
  if (auto* wrap = grid->object().GetComponent<UIWrapContentVoidable>()) {
    engine::ui::ListCount::Set(wrap->object(), count);
    // With one entry or none there is nothing to recycle. Otherwise the indices run from 1 - count
    // to 0: five entries give -4 to 0.
    if (count < 2) {
      wrap->SetIsEnabled(false);
    } else {
      wrap->SetIsEnabled(true);
      wrap->minIndex = 1 - count;
      wrap->maxIndex = 0;
      if (reset) wrap->SortBasedOnScrollMovement();
    }
  }
  if (reset)
    if (auto* sv = JournalChildComponent<engine::ui::ScrollView>(root, "sv")) {
      sv->ResetPosition();
      sv->MoveRelative({0, -3, 0});
    }
}

// Fills a row completely from one entry. It serves both the first build and the recycler, so it
// must also overwrite what the row showed before.
void RankJournalHistoryUI::FillRow(engine::Object* row, const RankJournalHistoryData& entry) {
  const Bm_rank_listConfig* cfg = Bellmeadow::Config::ConfigManager::Instance()->Find<Bm_rank_listConfig>(
      [&entry](const Bm_rank_listConfig& r) { return r.listId == entry.rankId; });
  if (cfg) JournalSetText(row, "lb_rank_name", JournalText(cfg->listNameId));
  JournalSetText(row, "lb_journal_id", engine::Format(JournalText("rank_txt_number"), entry.journalId));
  JournalSetText(row, "lb_journal_time", JournalDates(entry.beginTime, entry.endTime));
  const int place = entry.myRank();
  JournalSetText(row, "lb_my_rank", JournalText("rank_myTitle") + (place >= 1 ? RankText::Ordinal(place) : JournalText("rank_myUnranked")));
  const auto& rewards = RankJournalProxy::Instance().GetRankRewards(entry.rankId);
  const std::vector<EntityData>* reward =
      place >= 1 && place <= static_cast<int>(rewards.size()) ? &rewards[place - 1].listRewards : nullptr;
  engine::Object* holder = JournalChild(row, "rewards");
  if (!holder) return;
  JournalSetText(holder, "lb_rewards", JournalCaption("common_rewards_txt"));
  JournalFillRewards(holder, reward);
}

void RankJournalHistoryRecordUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<RankJournalHistoryRecordUI> self(this);
  JournalOnClick(JournalChild(&object(), "btn_close"), [self] {
    RankJournalHistoryRecordUI* w = self.get();
    if (!w) return;
    // Moved out and cleared before the close, so the callback runs once. This matters because
    // OnOpen keeps an earlier callback when it is given none.
    std::function<void()> cb = std::move(w->m_CloseCallback);
    w->m_CloseCallback = nullptr;
    w->Close();
    if (cb) cb();
  });
  JournalOnClick(JournalChild(&object(), "btn_share"), [] {});
}

// Arguments: the history entry and the callback for the close button. The page is created at the
// first opening and used again at later ones.
void RankJournalHistoryRecordUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const auto* h = JournalArgAt<RankJournalHistoryDataPtr>(param, 0);
  m_HistoryData = h ? *h : nullptr;
  if (std::function<void()> cb = JournalCallbackAt(param, 1)) m_CloseCallback = cb;
  if (m_IsOpening) return;
  m_IsOpening = true;
  // The page from an earlier opening is still there, so only its content has to change.
  if (m_RecordUI) {
    AfterPlaced();
    return;
  }
  engine::Ref<RankJournalHistoryRecordUI> self(this);
  bool placed = false;
  RankJournalProxy::Instance().GetRankJournalTemplatePrefab([self, &placed](bool ok, const engine::assets::TemplatePtr& prefab) {
    RankJournalHistoryRecordUI* w = self.get();
    if (!w || !ok || !prefab) return;
    // Without a "record_root" the page is placed directly under the window.
    engine::Object* at = JournalChild(&w->object(), "record_root");
    auto made = engine::assets::Instantiate(*prefab, at ? at : &w->object());
    if (!made) return;
    placed = true;
    if (auto* page = (*made)->GetComponent<RankJournalTemplateUI>()) {
      w->m_RecordUI = engine::Ref<RankJournalTemplateUI>(page);
      // No leave callback is set for this page, so going to a sub-window uses this close, and the
      // callback below opens the window again with the same entry and close callback.
      page->parentWindowCloseCallback = [self] {
        if (RankJournalHistoryRecordUI* r = self.get()) r->Close();
      };
      page->parentWindowOpenCallback = [self] {
        RankJournalHistoryRecordUI* r = self.get();
        if (!r) return;
        UIModule::Instance().GetWindow(WindowName::RankJournalHistoryRecord).Open({r->m_HistoryData, r->m_CloseCallback});
      };
    }
  });
  // The opening mark clears on every path, so one failed template load does not end the window.
  if (!placed) {
    m_IsOpening = false;
    return;
  }
  AfterPlaced();
}

// Shows the entry's ranking from the entry itself if it was loaded before, otherwise asks the
// server first. The entry keeps the result, so it is fetched once.
void RankJournalHistoryRecordUI::AfterPlaced() {
  m_IsOpening = false;
  if (!m_HistoryData) return;
  if (m_HistoryData->listUserInfo) {
    Show();
    return;
  }
  RankJournalHistoryDataPtr entry = m_HistoryData;
  auto req = MakeRequest<RankJournerHistoryInfoRequest>(JournalOwnUserId(), entry->rankId, entry->journalId);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<RankJournalHistoryRecordUI> self(this);
  req->Do(
      [self, alive, entry](const std::any& ack) {
        const Json* j = std::any_cast<Json>(&ack);
        // An answer without these fields becomes an empty object; the entry then holds an empty
        // ranking, and the page shows its empty tip.
        Json info = j && j->contains("historyRankInfo") ? (*j)["historyRankInfo"].value("historyInfo", Json::object()) : Json::object();
        // The entry is shared and filled even if the window has closed, so the next opening needs
        // no request. Drawing happens only if the window still lives and still shows this same
        // entry.
        entry->InitListUserInfo(ReadRankUsersReversed(info));
        RankJournalHistoryRecordUI* w = alive.expired() ? nullptr : self.get();
        if (w && w->m_HistoryData == entry) w->Show();
      },
      ServiceFail{});
}

// Dresses the past entry up as an issue and a list, so the book's page component can draw it
// without knowing about history.
void RankJournalHistoryRecordUI::Show() {
  RankJournalTemplateUI* page = m_RecordUI.get();
  if (!page || !m_HistoryData) return;
  auto journal = std::make_shared<RankJournalInfo>();
  journal->Init(m_HistoryData->journalId, m_HistoryData->beginTime, m_HistoryData->endTime, -1, -1);
  // The page receives only a plain pointer to this list, so the window must hold it for as long as
  // the page may use it.
  m_ShownList = std::make_shared<JournalListInfo>();
  m_ShownList->InitWithListId(m_HistoryData->rankId);
  m_ShownList->InitListUserInfo(m_HistoryData->listUserInfo ? *m_HistoryData->listUserInfo : std::vector<JournalUserInfo>{});
  // Page -1 hides the page number, and the three false values mean a ranking, no fetch and no more
  // button. A depth of -1 leaves the panel depth alone, and the empty handler means no swiping.
  page->RefreshUI(journal, m_ShownList.get(), -1, false, false, false, -1, -1, -1, {}, {});
}

void RegisterRankJournalWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for the whole group: if it is known, all of them were registered by an earlier
  // call, and repeated calls do nothing. The members listed below are those reachable by name
  // through the registry.
  if (r.Find("RankJournalUI")) return;
  r.Register<RankJournalUI>("RankJournalUI")
      .Member("m_UseFlipAnim", &RankJournalUI::m_UseFlipAnim)
      .Member("m_FlipTriggerValue", &RankJournalUI::m_FlipTriggerValue);
  r.Register<RankJournalTemplateUI>("RankJournalTemplateUI");
  r.Register<RankJournalSwitchTitleUI>("RankJournalSwitchTitleUI")
      .Member("m_GridBackgroundTotalWidth", &RankJournalSwitchTitleUI::m_GridBackgroundTotalWidth)
      .Member("m_GridBackgroundWidth", &RankJournalSwitchTitleUI::m_GridBackgroundWidth);
  r.Register<RankJournalRecordUI>("RankJournalRecordUI");
  r.Register<RankJournalHistoryUI>("RankJournalHistoryUI");
  r.Register<RankJournalHistoryRecordUI>("RankJournalHistoryRecordUI");
  r.Register<RankJournalEasyFlipPaper>("RankJournalEasyFlipPaper");
  r.Register<RankJournalEasyPaper>("RankJournalEasyPaper");
}
