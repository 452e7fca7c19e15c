// "RankBuildingPanel", the ranking building's window: a strip of tabs (one per list of the
// running period, then the reward tab), the selected list's running ranking with the player's
// row marked and a countdown to its next refresh, the social-network friends in place of the
// friends list, and the unclaimed current-rank rewards with claim buttons. A tap on another
// player's row offers a visit to that town.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/rankings/rank_list_proxy.h"
#include "src/social/friend_proxy.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/window/ui_base_panel.h"

class GridList;
class DataWrapContent;

// A tab's data: a list, or none for the reward tab.
struct RankBookmark {
  RankListInfo* list = nullptr;
  bool operator==(const RankBookmark&) const = default;
};

using FriendRowPtr = std::shared_ptr<const Vo::FriendGetUserSocialInfoAck>;

class RankBuildingPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "RankBuildingPanel";
  static constexpr const char* timerName = "RankRefresh";
  static constexpr const char* mark_1 = "children_1";

  void InitPanel() override;
  // [list of RankListInfo*, list of friends]
  void OnOpen(const Values& param) override;
  void onClose() override;
  void UpdateData(const Values& param);
  void UpdateBookMarket(const Values& param);
  void UpdateRewardHint(const Values& param);
  void UpdateRanks(const Values& param);
  void UpdateBookMarketUI(const std::string& bookmark, RankListInfo* bookMarkRankData);
  void UpdateHelpInfoUI(const std::string& bookmark, RankListInfo* bookMarkRankData);
  void UpdateLeftTime(const std::string& bookmark);
  void UpdateRewardData(const RankRewardInfoPtr& lastone);
  void OnTimerUpdate(int leftSeconds, const std::string& strLeftSeconds, const Values* param);
  void OnTimeEnd(const Values* param);
  void OnHelpBtnClick(engine::Object* go);

  // A tab's number is the last character of its name.
  static int BookMarkNumber(const std::string& bookmark);
  bool isRewardBookMark(const std::string& bookmark) const;
  bool isFacebookBookMark(const std::string& bookmark) const;
  bool isOrdinaryBookMark(const std::string& bookmark) const;
  RankListInfo* GetBookMarkRank(const std::string& bookmark) const;
  // The rows of the reward tab: the unclaimed rewards of the lists, by rank, then band id.
  static std::vector<RankRewardInfoPtr> UnclaimedRewards(const std::vector<RankListInfo*>& lists);
  // Where the reward list scrolls after `lastone` was claimed: the first unclaimed reward at its
  // place or after, else the nearest before; none when `lastone` is not in `rows`.
  static RankRewardInfoPtr ScrollTarget(const std::vector<RankRewardInfoPtr>& rows, const RankRewardInfoPtr& lastone);
  // The ten list descriptions, one a line.
  static std::string HelpText();

  const std::string& selected() const { return m_selectBookMarket; }
  const std::vector<RankRewardInfoPtr>& rewards() const { return m_rewards; }
  std::string leftTimeText() const;
  // The option pop-up shared by the rows: shown over a row, its visit button named with the id.
  void ShowOption(engine::Object& row, int userId);
  void HideOption();
  engine::Object* option() const;
  std::string_view TypeName() const override { return "RankBuildingPanel"; }

 private:
  std::string m_selectBookMarket = mark_1;
  std::vector<RankListInfo*> m_ranks;
  std::vector<RankBookmark> m_bookmark;
  std::vector<RankRewardInfoPtr> m_rewards;
  std::vector<FriendRowPtr> facebookFriends;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

class BookMarkItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void UpdateAttribute(const Values& param) override;
  void clickme(engine::Object* go);
  RankListInfo* rankInfo = nullptr;
  bool selected() const { return m_Selected; }
  std::string_view TypeName() const override { return "BookMarkItemDataWrap"; }

 protected:
  void InitItem() override;

 private:
  bool m_Selected = false;
};

class RankItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  virtual void UpdateUI(const std::any& data);
  void onClick(engine::Object* go) override;
  RankUserInfoPtr info;
  std::string_view TypeName() const override { return "RankItemDataWrap"; }

 protected:
  void InitItem() override;
  // Rank label places: beside the medal, or alone.
  static constexpr engine::Vec3 kNoSelect{-326, -3, 0}, kSelect{-297, -3, 0};
  void ShowRow(int userId, const std::string& name, int iconId);
};

class FacebookItemDataWrap : public RankItemDataWrap {
 public:
  void UpdateUI(const std::any& data) override;
  std::optional<Vo::FriendGetUserSocialInfoAck> friendData;
  std::string_view TypeName() const override { return "FacebookItemDataWrap"; }
};

// The option pop-up's visit button: the button's name is the user id to visit.
void RankVisitClick(engine::Object& button);

void RegisterRankBuildingWindows();
