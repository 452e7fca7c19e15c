/*
 * Draws the rankings window from the argument pair the handler passes: the building's lists and
 * the friends. UpdateRanks turns them into one bookmark per list plus a last one for rewards, and
 * UpdateBookMarket then shows the view that fits the selected bookmark; this order matters, as
 * bookmark numbers index the stored lists. A tapped tab broadcasts its name, which the handler
 * sends back through "UpdateBookMarket". The row classes draw one record each, and a tapped player
 * row opens the panel's visit option.
 */
#include "src/rankings/rank_building_panel.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/visit_init_req.h"
#include "src/rankings/rank_text.h"
#include "src/rankings/rank_rewards_ui.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/lists/grid_list.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"

namespace {

const engine::Color kRankTabNoSelect{85 / 255.0f, 72 / 255.0f, 54 / 255.0f, 1};
const engine::Color kRankTabSelect{1, 1, 1, 1};

engine::Object* RankPanelChild(engine::Object& root, const std::string& path) { return root.Find("CenterAnchor/" + path); }

// A missing root, child or label is passed over silently, as in the two helpers below, so the row
// classes can run on templates that lack some of the parts.
void RankLabel(engine::Object* root, const std::string& path, const std::string& text) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetText(text);
}

void RankSprite(engine::Object* root, const std::string& path, const std::string& sprite) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(sprite);
}

void RankShow(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}

// Reads one argument, or the fallback when it is missing or of another type. any_cast needs the
// exact type: a bookmark passed as a string literal would not be read as std::string, and the
// first tab would be chosen.
template <class T>
T RankArgAt(const Values& param, std::size_t i, T fallback) {
  if (i < param.size())
    if (auto* v = std::any_cast<T>(&param[i])) return *v;
  return fallback;
}

}  // namespace

// ---- RankBuildingPanel ----
void RankBuildingPanel::InitPanel() {
  UIBasePanel::InitPanel();
  for (const char* path : {"BookmarkContainer", "RankList", "RewardList", "RewardHint", "FacebookList", "LeftTime/Txt",
                           "HelpBtn", "Option/Mask", "Option/VisitBtn"})
    RequireChild(std::string("CenterAnchor/") + path);
  // The click handlers hold this Ref and test it on each click, so a click that comes after the
  // window is gone does nothing.
  engine::Ref<RankBuildingPanel> self(this);
  RegisterInterface("UpdateData", [this](const Values& args) { UpdateData(args); });
  RegisterInterface("UpdateBookMarket", [this](const Values& args) { UpdateBookMarket(args); });
  RegisterInterface("UpdateRewardHint", [this](const Values& args) { UpdateRewardHint(args); });
  if (engine::Object* help = RankPanelChild(object(), "HelpBtn"))
    engine::ui::EventListener::Get(help)->onClick.Set([self](engine::Object* go) {
      if (RankBuildingPanel* p = self.get()) p->OnHelpBtnClick(go);
    });
  if (engine::Object* mask = RankPanelChild(object(), "Option/Mask"))
    engine::ui::EventListener::Get(mask)->onClick.Set([self](engine::Object*) {
      if (RankBuildingPanel* p = self.get()) p->HideOption();
    });
  if (engine::Object* visit = RankPanelChild(object(), "Option/VisitBtn"))
    engine::ui::EventListener::Get(visit)->onClick.Set([self](engine::Object* go) {
      // The visit has to come before the hiding: ShowOption stores the user id in the button's
      // name, and HideOption puts the template name back.
      if (go) RankVisitClick(*go);
      if (RankBuildingPanel* p = self.get()) p->HideOption();
    });
  RankLabel(&object(), "CenterAnchor/Title", UIText::GetTextByConfigId("rank_building_title"));
  RankLabel(&object(), "CenterAnchor/RewardHint/Txt", UIText::GetTextByConfigId("rank_reward_hint"));
  RankLabel(&object(), "CenterAnchor/Option/VisitBtn/Label", UIText::GetTextByConfigId("rank_visit"));
  HideOption();
}

void RankBuildingPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  UpdateRanks(param);
  // Passes the stored bookmark back in, so a window opened again returns to the tab it last
  // showed.
  UpdateBookMarket({m_selectBookMarket});
}

void RankBuildingPanel::onClose() {
  // The countdown dies with the window: at its end it would open the window again unasked.
  TimerWrap::Instance().DestroyTimer(timerName);
  HideOption();
  UIBasePanel::onClose();
}

void RankBuildingPanel::UpdateData(const Values& param) {
  UpdateRanks(param);
  UpdateBookMarket({m_selectBookMarket});
}

void RankBuildingPanel::UpdateRanks(const Values& param) {
  m_ranks = RankArgAt(param, 0, std::vector<RankListInfo*>{});
  // Rebuilt as shared rows on each update, so every call replaces the friends completely, with an
  // empty list when the argument is missing.
  facebookFriends.clear();
  for (const Vo::FriendGetUserSocialInfoAck& f : RankArgAt(param, 1, std::vector<Vo::FriendGetUserSocialInfoAck>{}))
    facebookFriends.push_back(std::make_shared<const Vo::FriendGetUserSocialInfoAck>(f));
  m_bookmark.clear();
  for (RankListInfo* list : m_ranks) m_bookmark.push_back({list});
  // A null list marks the reward tab. It comes last, so its number is one more than the count of
  // lists.
  m_bookmark.push_back({nullptr});
}

// Takes the last character as the number, so a name ending in "3" gives 3. An empty name, a last
// character that is no digit, or a 0 gives 1; the result is always between 1 and 9.
int RankBuildingPanel::BookMarkNumber(const std::string& bookmark) {
  const int n = bookmark.empty() ? 1 : bookmark.back() - '0';
  return n < 1 || n > 9 ? 1 : n;
}

// With four lists, numbers 1 to 4 are lists and 5 is the reward tab; higher numbers count as the
// reward tab too. With no lists at all even number 1 does, which keeps GetBookMarkRank from
// indexing an empty vector.
bool RankBuildingPanel::isRewardBookMark(const std::string& bookmark) const {
  return BookMarkNumber(bookmark) > static_cast<int>(m_ranks.size());
}

RankListInfo* RankBuildingPanel::GetBookMarkRank(const std::string& bookmark) const {
  if (isRewardBookMark(bookmark)) return nullptr;
  return m_ranks[static_cast<std::size_t>(BookMarkNumber(bookmark) - 1)];
}

bool RankBuildingPanel::isFacebookBookMark(const std::string& bookmark) const {
  RankListInfo* list = GetBookMarkRank(bookmark);
  return list && list->listId() == RankListProxy::FacebookRankListID;
}

// GetBookMarkRank gives null for the reward tab, so that tab is neither ordinary nor the friends
// list.
bool RankBuildingPanel::isOrdinaryBookMark(const std::string& bookmark) const {
  return GetBookMarkRank(bookmark) && !isFacebookBookMark(bookmark);
}

void RankBuildingPanel::UpdateBookMarket(const Values& param) {
  // The countdown of the previous tab has to stop first: UpdateLeftTime starts a new one only for
  // an ordinary list with time left, and an old one would go on writing its time and ask for a
  // fetch at its end.
  TimerWrap::Instance().DestroyTimer(timerName);
  m_selectBookMarket = RankArgAt(param, 0, std::string(mark_1));
  if (engine::Object* tabs = RankPanelChild(object(), "BookmarkContainer"))
    if (auto* grid = tabs->GetComponent<GridList>()) {
      grid->SetDatas(std::make_shared<DataList<RankBookmark>>(m_bookmark));
      // Comes after SetDatas, so that the selection reaches the tabs made for the new data. Each
      // tab compares the name with that of its own object.
      grid->UpdateAttribute({m_selectBookMarket});
    }
  const bool reward = isRewardBookMark(m_selectBookMarket);
  RankShow(&object(), "CenterAnchor/RewardHint", reward);
  RankShow(&object(), "CenterAnchor/RewardList", reward);
  RankShow(&object(), "CenterAnchor/RankList", isOrdinaryBookMark(m_selectBookMarket));
  RankShow(&object(), "CenterAnchor/FacebookList", isFacebookBookMark(m_selectBookMarket));
  RankListInfo* list = GetBookMarkRank(m_selectBookMarket);
  UpdateBookMarketUI(m_selectBookMarket, list);
  UpdateHelpInfoUI(m_selectBookMarket, list);
  UpdateLeftTime(m_selectBookMarket);
}

void RankBuildingPanel::UpdateBookMarketUI(const std::string& bookmark, RankListInfo* bookMarkRankData) {
  if (isRewardBookMark(bookmark)) {
    // Null, because switching tabs follows no claim and has no row to scroll to.
    UpdateRewardData(nullptr);
  } else if (isFacebookBookMark(bookmark)) {
    if (engine::Object* list = RankPanelChild(object(), "FacebookList"))
      if (auto* content = list->GetComponent<DataWrapContent>())
        content->SetDatas(std::make_shared<DataList<FriendRowPtr>>(facebookFriends), true);
  } else if (bookMarkRankData) {
    if (engine::Object* list = RankPanelChild(object(), "RankList"))
      if (auto* grid = list->GetComponent<GridList>())
        grid->SetDatas(std::make_shared<DataList<RankUserInfoPtr>>(bookMarkRankData->listRTRankUserInfo()));
    // Sent after the rows are set, so a listener finds the list filled. It goes out again when the
    // help answer of UpdateHelpInfoUI redraws the tab.
    Messenger::Broadcast(GuideEvent::RankListLoad);
  }
}

// Asks which of the listed players need help and draws the list again with the answer. The reward
// tab has no list and sends nothing.
void RankBuildingPanel::UpdateHelpInfoUI(const std::string& bookmark, RankListInfo* bookMarkRankData) {
  if (!bookMarkRankData) return;
  std::vector<int> ids;
  // The player's own row and rows without a positive user id are left out; if nobody remains, no
  // request is made.
  for (const RankUserInfoPtr& u : bookMarkRankData->listRTRankUserInfo())
    if (u->userId > 0 && u->userId != AppData::USER_ID) ids.push_back(u->userId);
  if (ids.empty()) return;
  auto r = MakeRequest<Request>("game.getInteraction", Json::array({AppData::USER_ID, Json(ids)}));
  r->bImmediate = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<RankBuildingPanel> self(this);
  r->Do(
      [alive, self, bookmark, bookMarkRankData](const std::any& ack) {
        // The answer is stored even when the window has gone, since the friend proxy is shared.
        // Only the redraw needs a living, visible panel; its rows then read the help state from
        // that proxy in ShowRow.
        if (const auto* j = std::any_cast<Json>(&ack)) FriendProxy::Instance().UpdateOhterUserHelpInfos(*j);
        RankBuildingPanel* p = alive.expired() ? nullptr : self.get();
        if (p && p->object().IsActiveInHierarchy()) p->UpdateBookMarketUI(bookmark, bookMarkRankData);
      },
      nullptr);
}

void RankBuildingPanel::UpdateLeftTime(const std::string& bookmark) {
  engine::Object* left = RankPanelChild(object(), "LeftTime");
  if (!left) return;
  RankListInfo* list = GetBookMarkRank(bookmark);
  if (!list || isFacebookBookMark(bookmark)) {
    left->SetActive(false);
    return;
  }
  left->SetActive(true);
  // A refresh time of 1000 at server second 940 starts a countdown of 60 seconds. At second 1000
  // the difference is 0, so the time-over text shows and no countdown starts, which also means
  // that OnTimeEnd does not ask for another fetch.
  const std::int64_t leftSeconds =
      RankListProxy::Automatic().GetRefreshTime(list->listId()) - ServerTime::Instance().ServerSecond();
  if (leftSeconds < 1) {
    RankLabel(left, "Txt", UIText::GetTextByConfigId("common_hint_timeover"));
    return;
  }
  TimerWrap::Instance().ListenToTimer(timerName, TimerWrap::UpdateDelegate::Bind(this, &RankBuildingPanel::OnTimerUpdate),
                                      TimerWrap::EndDelegate::Bind(this, &RankBuildingPanel::OnTimeEnd),
                                      static_cast<int>(leftSeconds), true, 1);
}

void RankBuildingPanel::OnTimerUpdate(int, const std::string& strLeftSeconds, const Values*) {
  if (engine::Object* left = RankPanelChild(object(), "LeftTime"))
    RankLabel(left, "Txt", engine::Format("Duration: {0}", strLeftSeconds));
}

void RankBuildingPanel::OnTimeEnd(const Values*) {
  if (engine::Object* left = RankPanelChild(object(), "LeftTime"))
    RankLabel(left, "Txt", UIText::GetTextByConfigId("common_hint_timeover"));
  // The handler fetches everything anew on this event. As the window is still open, the answer
  // arrives through "UpdateData", and the time-over text stays until then.
  Messenger::Broadcast(RankBuildingEvent::OpenRankPanel);
}

std::string RankBuildingPanel::leftTimeText() const {
  engine::Object* txt = const_cast<engine::Object&>(object()).Find("CenterAnchor/LeftTime/Txt");
  auto* l = txt ? txt->GetComponent<engine::ui::Label>() : nullptr;
  return l ? l->text() : std::string();
}

void RankBuildingPanel::UpdateRewardHint(const Values& param) {
  // The tabs are filled again so that the reward tab reads the current HaveReward for its "new"
  // mark. The selection is applied once more afterwards.
  if (engine::Object* tabs = RankPanelChild(object(), "BookmarkContainer"))
    if (auto* grid = tabs->GetComponent<GridList>()) {
      grid->SetDatas(std::make_shared<DataList<RankBookmark>>(m_bookmark));
      grid->UpdateAttribute({m_selectBookMarket});
    }
  // Only the claimed reward, argument 1, is taken from the call. The rows come from the lists that
  // UpdateRanks stored last.
  UpdateRewardData(RankArgAt(param, 1, RankRewardInfoPtr{}));
}

// Picks the row to scroll to after a claim: the first unclaimed one from the claimed row onwards,
// else the nearest one before it. With rows A, B, C, D and B just claimed, the target is C; if C
// and D are claimed too, it is A. A null or unknown row gives no target.
RankRewardInfoPtr RankBuildingPanel::ScrollTarget(const std::vector<RankRewardInfoPtr>& rows,
                                                  const RankRewardInfoPtr& lastone) {
  auto at = lastone ? std::find(rows.begin(), rows.end(), lastone) : rows.end();
  if (at == rows.end()) return nullptr;
  auto unclaimed = [](const RankRewardInfoPtr& r) { return !r->HaveGetReward; };
  if (auto after = std::find_if(at, rows.end(), unclaimed); after != rows.end()) return *after;
  // Steps back before it reads, so the claimed row itself is not tested again and the loop ends
  // after the first row.
  for (auto before = at; before != rows.begin();)
    if (unclaimed(*--before)) return *before;
  return nullptr;
}

std::vector<RankRewardInfoPtr> RankBuildingPanel::UnclaimedRewards(const std::vector<RankListInfo*>& lists) {
  std::vector<RankRewardInfoPtr> out;
  for (RankListInfo* list : lists)
    for (const RankRewardInfoPtr& r : list->myRewards())
      if (!r->HaveGetReward) out.push_back(r);
  // Orders by rank, then by reward id: rank 5 id 2, rank 3 id 9 and rank 3 id 4 become 3/4, 3/9,
  // 5/2. Rewards equal in both keep the order of their lists.
  std::stable_sort(out.begin(), out.end(), [](const RankRewardInfoPtr& a, const RankRewardInfoPtr& b) {
    return a->Rank != b->Rank ? a->Rank < b->Rank : a->RewardId() < b->RewardId();
  });
  return out;
}

void RankBuildingPanel::UpdateRewardData(const RankRewardInfoPtr& lastone) {
  // Must be worked out on the old rows. The claimed reward is still among them, while
  // UnclaimedRewards drops it, and its place could then no longer be found.
  const RankRewardInfoPtr target = ScrollTarget(m_rewards, lastone);
  m_rewards = UnclaimedRewards(m_ranks);
  if (engine::Object* list = RankPanelChild(object(), "RewardList"))
    if (auto* content = list->GetComponent<DataWrapContent>()) {
      content->SetDatas(std::make_shared<DataList<RankRewardInfoPtr>>(m_rewards), true);
      // Without a target the list is not scrolled by this method. That is the case on a plain tab
      // switch and after the last reward is claimed.
      if (target) content->JumpToData_Top(target);
    }
}

std::string RankBuildingPanel::HelpText() {
  std::string text;
  for (const char* key : {"like_ranking_d", "plant_ranking_d", "order_ranking_d", "product_ranking_d",
                          "floriculture_ranking_d", "trainOrder_ranking_d", "market_ranking_d", "reputation_ranking_d",
                          "deal_ranking_d", "fb_ranking_d"})
    text += UIText::GetTextByConfigId(key) + "\n";
  return text;
}

void RankBuildingPanel::OnHelpBtnClick(engine::Object* go) {
  if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowHelpDialog(go, HelpText());
}

engine::Object* RankBuildingPanel::option() const {
  return const_cast<engine::Object&>(object()).Find("CenterAnchor/Option");
}

void RankBuildingPanel::ShowOption(engine::Object& row, int userId) {
  engine::Object* opt = option();
  if (!opt) return;
  opt->SetActive(true);
  // The button's name carries the user id to RankVisitClick, which reads it back as a number.
  if (engine::Object* visit = opt->Find("VisitBtn")) visit->SetName(std::to_string(userId));
  // Beside the tapped row.
  engine::Vec3 at = opt->transform().localPosition();
  const engine::Vec3 rowAt = opt->transform().parent() ? row.transform().position() : at;
  opt->transform().SetPosition({at.x, rowAt.y, at.z});
  // Setting the world position changes the local one as well, so it is read again before its depth
  // is put to 0, level with the parent.
  at = opt->transform().localPosition();
  opt->transform().SetLocalPosition({at.x, at.y, 0});
}

void RankBuildingPanel::HideOption() {
  if (engine::Object* opt = option()) {
    opt->SetActive(false);
    // The button keeps its template name while hidden, so later lookups find it.
    for (int i = 0; i < opt->transform().childCount(); ++i) {
      // While the option is shown the button bears a user id, so it is found by exclusion: a child
      // named neither "Mask" nor "Label" is renamed. A further child added under "Option" would be
      // renamed too, unless its name is excepted here.
      engine::Object& child = opt->transform().GetChild(i)->object();
      if (child.name() != "Mask" && child.name() != "Label") child.SetName("VisitBtn");
    }
  }
}

void RankVisitClick(engine::Object& button) {
  int id = 0;
  const std::string& name = button.name();
  // The whole name must be a number of at least 1: "1024" starts a visit, while "VisitBtn", "12x"
  // and "0" only bring up the no-visit text.
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (ec != std::errc() || end != name.data() + name.size() || id < 1) {
    if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowDialog(UIText::GetTextByConfigId("friend_noVisit"));
    return;
  }
  DataManager::Instance()->EnterVisit(id, VisitInitReq::Trigger_PH);
}

// ---- BookMarkItemDataWrap ----
void BookMarkItemDataWrap::InitItem() {
  DataWrapContentItem::InitItem();
  engine::Ref<BookMarkItemDataWrap> self(this);
  engine::ui::EventListener::Get(&object())->onClick.Set([self](engine::Object* go) {
    if (BookMarkItemDataWrap* tab = self.get()) tab->clickme(go);
  });
}

void BookMarkItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  // The base call comes first because bHaveData is read right after it.
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const RankBookmark* mark = bHaveData ? std::any_cast<RankBookmark>(&data) : nullptr;
  // Null both for the reward tab and for a cell without data; the test on mark below tells the two
  // apart, and only the reward tab is drawn on.
  rankInfo = mark ? mark->list : nullptr;
  if (!mark) return;
  RankLabel(&object(), "title",
            UIText::GetTextByConfigId(rankInfo && rankInfo->config() ? rankInfo->config()->listNameId : "trophy_reward"));
  if (rankInfo) {
    RankSprite(&object(), "icon", (rankInfo->config() ? rankInfo->config()->rankingIcon : std::string()) + "_s");
    RankShow(&object(), "new", false);
  } else {
    RankSprite(&object(), "icon", "rank_reward_s");
    // The mark for waiting rewards belongs to this tab alone; the list tabs switch it off, as a
    // reused cell may still show it.
    RankShow(&object(), "new", RankListProxy::Automatic().HaveReward);
  }
}

void BookMarkItemDataWrap::UpdateAttribute(const Values& param) {
  DataWrapContentItem::UpdateAttribute(param);
  // The object's name is the tab's identity. It is also what clickme sends and what BookMarkNumber
  // reads, so its last character has to be the tab's position, counted from 1.
  m_Selected = RankArgAt(param, 0, std::string()) == object().name();
  RankShow(&object(), "select", m_Selected);
  RankShow(&object(), "noselect", !m_Selected);
  if (engine::Object* title = object().Find("title"))
    if (auto* l = title->GetComponent<engine::ui::Label>()) l->SetColor(m_Selected ? kRankTabSelect : kRankTabNoSelect);
}

void BookMarkItemDataWrap::clickme(engine::Object*) {
  // The tab does not change its own look here. The selection returns through the handler and
  // UpdateBookMarket, which updates all tabs together.
  Messenger::Broadcast(RankBuildingEvent::SwitchBookMark, {object().name()});
}

// ---- RankItemDataWrap ----
void RankItemDataWrap::InitItem() {
  DataWrapContentItem::InitItem();
  engine::Ref<RankItemDataWrap> self(this);
  engine::ui::EventListener::Get(&object())->onClick.Set([self](engine::Object* go) {
    if (RankItemDataWrap* row = self.get()) row->onClick(go);
  });
}

void RankItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  if (bHaveData) UpdateUI(data);
}

// Draws the part that ranking rows and friend rows share. One of the two backgrounds is always
// switched off, so a reused row does not keep the look of the player's own row.
void RankItemDataWrap::ShowRow(int userId, const std::string& name, int iconId) {
  const bool me = userId == AppData::USER_ID;
  RankShow(&object(), "background", !me);
  RankShow(&object(), "mebackground", me);
  RankLabel(&object(), "name", RankText::ShownName(name));
  // The head keeps the row's size for it: at its picture's own size it covered the tabs above.
  RankSprite(&object(), "headicon/Head", PlayerUtility::ToPlayerIconStr(iconId));
  RankShow(&object(), "headicon/RedImg", FriendProxy::Instance().IsNeedHelp(userId));
}

void RankItemDataWrap::UpdateUI(const std::any& data) {
  const RankUserInfoPtr* user = std::any_cast<RankUserInfoPtr>(&data);
  info = user ? *user : nullptr;
  if (!info) return;
  ShowRow(info->userId, info->townName, info->iconId);
  engine::Object* rankTxt = object().Find("ranktxt");
  const RankListInfo* list = info->rankInfo;
  // Ranks start at 1; a lower value means the player is not placed, so the medal is hidden and a
  // text takes the number's place. Both branches set the label's position, because a reused row
  // may come from the other case.
  if (info->rank < 1) {
    RankShow(&object(), "rankicon", false);
    RankLabel(&object(), "ranktxt", UIText::GetTextByConfigId("trophy_notelected"));
    if (rankTxt) rankTxt->transform().SetLocalPosition(kNoSelect);
  } else {
    RankShow(&object(), "rankicon", true);
    const RankRewardConfig* band = list ? list->rewardsInfo().GetRewardDataByRank(info->rank) : nullptr;
    const std::string icon = list && list->config() ? list->config()->rankingIcon : std::string();
    // A rank no band covers shows the plain medal.
    RankSprite(&object(), "rankicon", band ? icon + "_" + std::to_string(static_cast<int>(band->grade())) : icon);
    RankLabel(&object(), "ranktxt", engine::Format(UIText::GetTextByConfigId("rankinglist_txt_rank"), info->rank));
    if (rankTxt) rankTxt->transform().SetLocalPosition(kSelect);
  }
  RankSprite(&object(), "scoreicon", list && list->config() ? list->config()->scoreIcon : std::string());
  RankLabel(&object(), "scoretxt", std::to_string(info->score));
}

void RankItemDataWrap::onClick(engine::Object*) {
  // An empty row and the player's own row offer no visit.
  if (!bHaveData || !info || info->userId == AppData::USER_ID) return;
  if (auto* panel = GetComponentInParent<RankBuildingPanel>()) panel->ShowOption(object(), info->userId);
}

// ---- FacebookItemDataWrap ----
void FacebookItemDataWrap::UpdateUI(const std::any& data) {
  const auto* f = std::any_cast<FriendRowPtr>(&data);
  // Keeps its own copy of the friend; a null row clears it and leaves the cell as it was drawn.
  friendData = f && *f ? std::optional(**f) : std::nullopt;
  if (!friendData) return;
  ShowRow(friendData->userId, friendData->townName, friendData->headImgId);
  RankShow(&object(), "rankicon", false);
  // The index counts from 0, so the first friend gets the ordinal of 1. The place comes from the
  // order of the list, not from a rank sent by the server.
  RankLabel(&object(), "ranktxt", RankText::Ordinal(mRealIndex + 1));
  if (engine::Object* rankTxt = object().Find("ranktxt")) rankTxt->transform().SetLocalPosition(kSelect);
  RankLabel(&object(), "scoretxt", "Lv " + std::to_string(friendData->userLevel));
  // Only the user id is filled in. RankItemDataWrap::onClick needs info to open the visit option
  // and would ignore the tap if it were null.
  info = std::make_shared<RankUserInfo>();
  info->userId = friendData->userId;
}

void RegisterRankBuildingWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The panel's entry stands for all four, so a second call registers nothing twice.
  if (r.Find("RankBuildingPanel")) return;
  r.Register<RankBuildingPanel>("RankBuildingPanel").Member("CloseListeners", &RankBuildingPanel::CloseListeners);
  r.Register<BookMarkItemDataWrap>("BookMarkItemDataWrap");
  r.Register<RankItemDataWrap>("RankItemDataWrap");
  r.Register<FacebookItemDataWrap>("FacebookItemDataWrap");
}
