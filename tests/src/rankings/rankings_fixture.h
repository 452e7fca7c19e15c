// The rank tables of the rankings tests: list A (96100002, reward type 1), the friends list and
// list B (96100003, reward type 2); bands of type 1: 101 rank 1 (Diamond), 102 ranks 2-3
// (Gold), 103 ranks 4-10 (Copper); type 2: 201 ranks 1-5. Current-rank rows pay coins.
#pragma once

#include <string>
#include <vector>

#include "src/config/rows/Bm_rank_currentConfig.h"
#include "src/config/rows/Bm_rank_listConfig.h"
#include "src/config/rows/Bm_rank_rewardConfig.h"
#include "src/config/app_data.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/rankings/rank_list_proxy.h"
#include "src/rankings/rankings_hooks.h"
#include "tests/src/data/data_fixture.h"

namespace rankings_test {

using namespace Bellmeadow::Config;
constexpr int kA = 96100002, kFriends = 96100001, kB = 96100003;
inline const std::string kCoins = "0721111000001";

// The id is worked into the name and icon texts, so kA gives "name_96100002" and "icon96100002"
// and no two lists share a label.
inline Bm_rank_listConfig ListRow(int id, int rewardType, int ranking) {
  Bm_rank_listConfig r;
  r.listId = id;
  r.rewardType = rewardType;
  r.ranking = ranking;
  r.unlockLevel = 2;
  r.listNameId = "name_" + std::to_string(id);
  r.rankingIcon = "icon" + std::to_string(id);
  r.scoreIcon = "score" + std::to_string(id);
  return r;
}

// A band is either one rank, as {1}, or its lowest and highest rank, as {4, 10} for ranks 4 to 10.
// The defaults pay ten coins and leave the second item empty.
inline Bm_rank_rewardConfig Band(int id, int type, std::vector<int> ranks, int grade, std::string item1 = kCoins,
                                 int count1 = 10, std::string item2 = "", int count2 = 0) {
  Bm_rank_rewardConfig r;
  r.rankRewardId = id;
  r.rewardType = type;
  r.rankingIntervals = std::move(ranks);
  r.grade = grade;
  r.rewardItemId_1 = std::move(item1);
  r.rewardItemCount_1 = count1;
  r.rewardItemId_2 = std::move(item2);
  r.rewardItemCount_2 = count2;
  return r;
}

class RankingsTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_rank_listConfig>{ListRow(kA, 1, 100), ListRow(kFriends, 0, 0), ListRow(kB, 2, 100)});
    b.Table(std::vector<Bm_rank_rewardConfig>{Band(101, 1, {1}, 1), Band(102, 1, {2, 3}, 2),
                                              Band(103, 1, {4, 10}, 4), Band(201, 2, {1, 5}, 3)});
    // Each row carries the last rank of its band and that band's grade: the second covers type 1
    // up to rank 3, grade 2, and pays 20 coins.
    b.Table(std::vector<Bm_rank_currentConfig>{{1, 1, 1, 1, kCoins, 30}, {2, 1, 3, 2, kCoins, 20},
                                               {3, 1, 10, 4, kCoins, 10}, {4, 2, 5, 3, kCoins, 7}});
    // Called last, so a derived fixture can add its own tables without repeating the three rank
    // tables.
    MoreTables(b);
  }
  virtual void MoreTables(config_test::ConfigBundle&) {}
  // The base world must stand before the payload is read. Manual sending is switched off so that
  // requests stay in the queue, where Sent() reads them.
  void SetUp() override {
    data_test::DataTest::SetUp();
    DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
  }
  // Both values are static and outlive the test, so they are put back for whichever test runs
  // next.
  void TearDown() override {
    RequestQueueManager::AllowSendManually = true;
    AppData::USER_ID = 0;
  }
  // The requests queued since the last call.
  std::vector<RequestPtr> Sent() {
    // seen_ marks how far earlier calls have read: after a call that returned two requests, a
    // third one queued later comes back alone. The queue must not shrink between calls, or the
    // start would lie beyond its end.
    const auto& all = RequestQueueManager::Instance()->allRequests();
    std::vector<RequestPtr> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }
  std::size_t seen_ = 0;
};

}  // namespace rankings_test
