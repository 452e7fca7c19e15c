/*
 * Joins the three ranking tables with the server document into a vector of lists and a vector of
 * bands. FromJson first learns which listId counts which action and then keeps only list rows with
 * such an action, so without the document no list is ranked. Bands are built whether or not a list
 * uses them; rewardType is the sole link, which callers take from a list and pass to Bands or
 * Band. Pointers returned by the lookups lead into the vectors and must not outlive the
 * RankContent.
 */
#include "server/api/rank_content.h"

#include <cstddef>
#include <string>
#include <vector>

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {

namespace {
constexpr const char* kRankListTable = "Bm_rank_listConfig";
constexpr const char* kRankRewardTable = "Bm_rank_rewardConfig";
constexpr const char* kRankCurrentTable = "Bm_rank_currentConfig";

// The match is case-sensitive and an unknown name stops the load. A new RankAction needs its name
// added here before the document can use it.
RankAction RankActionNamed(const std::string& name, const std::string& where) {
  if (name == "likesReceived") return RankAction::kLikesReceived;
  if (name == "coinsEarned") return RankAction::kCoinsEarned;
  if (name == "bigOrderPoints") return RankAction::kBigOrderPoints;
  throw ContentError(where + ".counts names no ranked action: " + name);
}

// An entity slot of a row into the map, when it names something and its amount is above 0.
void AddRankRewardSlot(const wire::Json& row, const std::string& idName, const std::string& countName,
                       const std::string& where, wire::Json& into) {
  if (!row.contains(idName)) return;
  const std::string id = content::Text(row, idName.c_str(), where);
  const std::int64_t count = content::IntOr(row, countName.c_str(), where, 0);
  // An unused slot is normal and raises no error; it just adds nothing.
  if (content::EmptySlot(id) || id.size() < 2 || count < 1) return;
  // Amounts of a repeated id are summed: slots of 5 and 3 for one id give 8, where plain
  // assignment would keep only 3.
  into[id] = into.value(id, std::int64_t{0}) + count;
}
}  // namespace

const std::vector<std::string>& RankContent::TableNames() {
  static const std::vector<std::string> kNames = {kRankListTable, kRankRewardTable, kRankCurrentTable};
  return kNames;
}

RankContent RankContent::FromJson(const MapContent::Tables& tables, const MapContent::Tables& serverDocs) {
  RankContent out;
  std::map<std::int64_t, RankAction> actions;
  if (auto doc = serverDocs.find(kDocument); doc != serverDocs.end()) {
    const std::string w = std::string(kDocument) + ".json";
    out.refreshSeconds_ = content::IntOr(doc->second, "refreshSeconds", w, 300);
    if (out.refreshSeconds_ < 1) throw ContentError(w + ".refreshSeconds is not above 0");
    out.shownRanks_ = static_cast<int>(content::IntOr(doc->second, "shownRanks", w, 10));
    if (out.shownRanks_ < 1) throw ContentError(w + ".shownRanks is not above 0");
    const wire::Json& lists = content::List(doc->second, "lists", w);
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const std::string wi = content::At(w + ".lists", i);
      // A later entry for the same listId replaces the earlier one, the opposite of the table rows
      // below, where the first wins.
      actions[content::Int(lists[i], "listId", wi, 1)] = RankActionNamed(content::Text(lists[i], "counts", wi), wi);
    }
  }
  const wire::Json& listRows = content::Rows(tables, kRankListTable);
  for (std::size_t i = 0; i < listRows.size(); ++i) {
    const std::string w = content::At(kRankListTable, i);
    RankedList list;
    list.listId = content::Int(listRows[i], "listId", w, 1);
    auto action = actions.find(list.listId);
    // Rows of unranked lists are dropped here, before their other members are read, so those are
    // not checked.
    if (action == actions.end() || out.List(list.listId)) continue;  // the first row of an id wins
    list.ranking = content::Int(listRows[i], "ranking", w, 0);
    list.rewardType = content::IntOr(listRows[i], "rewardType", w, 0);
    list.action = action->second;
    // The fallback name is set first; only a non-empty English text replaces it.
    list.name = "list " + std::to_string(list.listId);
    if (auto texts = serverDocs.find(kEnglishTextsDocument); texts != serverDocs.end() && texts->second.is_object()) {
      const std::string key = listRows[i].contains("listNameId") ? content::Text(listRows[i], "listNameId", w) : "";
      auto text = texts->second.find(key);
      if (text != texts->second.end() && text->is_string() && !text->get<std::string>().empty())
        list.name = text->get<std::string>();
    }
    out.lists_.push_back(list);
  }
  const wire::Json& currentRows = content::Rows(tables, kRankCurrentTable);
  const wire::Json& bandRows = content::Rows(tables, kRankRewardTable);
  for (std::size_t i = 0; i < bandRows.size(); ++i) {
    const std::string w = content::At(kRankRewardTable, i);
    const wire::Json& row = bandRows[i];
    RankBand band;
    band.rankRewardId = content::Int(row, "rankRewardId", w, 1);
    band.rewardType = content::IntOr(row, "rewardType", w, 0);
    // Only the first and last entries matter: [4, 10] covers ranks 4 to 10, and a single [1] gives
    // 1 to 1.
    const std::vector<int> ranks = row.contains("rankingIntervals") ? content::IntList(row, "rankingIntervals", w)
                                                                    : std::vector<int>{};
    if (!ranks.empty()) {
      band.minRank = ranks.front();
      band.maxRank = ranks.back();
    }
    for (int slot = 1; slot <= 3; ++slot)
      AddRankRewardSlot(row, "rewardItemId_" + std::to_string(slot), "rewardItemCount_" + std::to_string(slot), w,
                        band.rewards);
    // The band's current-rank reward: the first row of its reward type for its worst rank.
    for (std::size_t j = 0; j < currentRows.size(); ++j) {
      const std::string wj = content::At(kRankCurrentTable, j);
      // A band of reward type 2 covering ranks 4 to 10 takes the row with rewardType 2 and
      // currentRanking 10. A band without ranks has maxRank -1, which an absent currentRanking,
      // read as 0, does not match.
      if (content::IntOr(currentRows[j], "rewardType", wj, 0) != band.rewardType ||
          content::IntOr(currentRows[j], "currentRanking", wj, 0) != band.maxRank)
        continue;
      AddRankRewardSlot(currentRows[j], "rewardItemId", "rewardItemCount", wj, band.currentReward);
      // The search ends at the first matching row even if its slot added nothing.
      break;
    }
    out.bands_.push_back(std::move(band));
  }
  return out;
}

// FromJson also calls this while lists_ is still growing, and there it may only test for null,
// since a later push_back can move the elements.
const RankedList* RankContent::List(std::int64_t listId) const {
  for (const RankedList& list : lists_)
    if (list.listId == listId) return &list;
  return nullptr;
}

std::vector<const RankBand*> RankContent::Bands(std::int64_t rewardType) const {
  std::vector<const RankBand*> out;
  for (const RankBand& band : bands_)
    if (band.rewardType == rewardType) out.push_back(&band);
  return out;
}

// Both ids have to match, so a rankRewardId sent with the wrong reward type finds nothing. Of
// duplicates, the first in table order is returned.
const RankBand* RankContent::Band(std::int64_t rewardType, std::int64_t rankRewardId) const {
  for (const RankBand& band : bands_)
    if (band.rewardType == rewardType && band.rankRewardId == rankRewardId) return &band;
  return nullptr;
}

}  // namespace server
