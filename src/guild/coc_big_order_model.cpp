/*
 * Works out the phase times of a big-order cycle from one server record, and joins server maps
 * with config tables into order conditions and reward groups. The record holds only the running
 * phase and its end; the ends of the other phases are derived from the durations in the settings
 * row. Conditions and reward groups are rebuilt as whole lists from the stored guild and member
 * records, so a choice made in an earlier group is not carried over. Missing tables, rows or
 * records give empty lists, zeros or null instead of errors, and callers are expected to test for
 * those.
 */
#include "src/guild/coc_big_order_model.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "src/ui/ui_text.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/server_time.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_model.h"

using namespace Bellmeadow::Config;

namespace {

// A row passed in wins; otherwise the table is asked. The result is null while no config manager
// exists, so each caller has its own fallback of 0.
const Bm_gameConfig* BigOrderSettingsRow(const Bm_gameConfig* row) {
  if (row) return row;
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
}

// Scans the item table for the id. An unknown item is worth 0 points, which then makes its share
// of a condition's score 0 too.
int BigOrderItemPoint(int itemDefId) {
  if (!ConfigManager::Exists()) return 0;
  const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
      [itemDefId](const Module_item_defConfig& r) { return r.itemDefId == itemDefId; });
  return def ? def->point : 0;
}

// The sum is formed in 64 bits and only then cut to the int range, because signed int overflow is
// undefined. Adding 1 to 2147483647 gives 2147483647 again.
int BigOrderAddClamped(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// The offers of a server map: group id -> the inner object's values, in the server's order;
// entries whose key is no integer are left out.
std::vector<std::pair<int, std::vector<int>>> BigOrderOfferGroups(const engine::json::Json& map) {
  std::vector<std::pair<int, std::vector<int>>> out;
  if (!map.is_object()) return out;
  for (const auto& [key, inner] : map.items()) {
    auto id = ParseCOCKey(key);
    if (!id) continue;
    // A group whose value is not an object is still kept, with no offers. So {"3": {"a": 11, "b":
    // "x"}, "4": null} gives group 3 with offer 11 and group 4 with none.
    std::vector<int> offers;
    if (inner.is_object())
      for (const auto& [k, v] : inner.items())
        if (v.is_number_integer()) offers.push_back(v.get<int>());
    out.emplace_back(*id, std::move(offers));
  }
  return out;
}

// Server groups come first with their offers, then every group the table names that the server did
// not, with no offers. With server group 2 and table groups 1, 2, 3 the list is 2, 1, 3, and only
// group 2 can be valid. The table part lets a view show the full set of groups before the server
// has sent offers.
template <class Group, class Row>
void BigOrderBuildGroups(std::vector<std::shared_ptr<Group>>& list, const engine::json::Json* offers,
                 int (*groupsOf)(const Row&, std::size_t), std::size_t (*countOf)(const Row&)) {
  list.clear();
  std::vector<int> seen;
  if (offers)
    for (auto& [id, ids] : BigOrderOfferGroups(*offers)) {
      seen.push_back(id);
      auto g = std::make_shared<Group>();
      g->Init(id, &ids);
      list.push_back(g);
    }
  for (const Row& row : COCBigOrderRows<Row>())
    for (std::size_t i = 0; i < countOf(row); ++i) {
      const int id = groupsOf(row, i);
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      // Recorded here as well, so a group id named by two table rows is added only once.
      seen.push_back(id);
      auto g = std::make_shared<Group>();
      g->Init(id, nullptr);
      list.push_back(g);
    }
}

}  // namespace

// The end check rejects trailing text, and from_chars itself takes neither leading blanks nor a
// plus sign: "12" gives 12, while "12a", " 12", "+12" and a number beyond 32 bits give none.
std::optional<int> ParseCOCKey(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// ---- The cycle ------------------------------------------------------------------------------

void COCBigOrderInfo::Init(const std::optional<Vo::CocBigOrder>& record, std::vector<COCInfoPtr> guilds) {
  m_Record = record;
  m_ListCOCInfo = std::move(guilds);
}

int COCBigOrderInfo::__cocOrderAdvanceTime(const Bm_gameConfig* row) {
  row = BigOrderSettingsRow(row);
  return row ? row->cocOrderAdvanceTime : 0;
}
int COCBigOrderInfo::__cocOrderEventTime(const Bm_gameConfig* row) {
  row = BigOrderSettingsRow(row);
  return row ? row->cocOrderEventTime : 0;
}
int COCBigOrderInfo::__cocOrderBonusTime(const Bm_gameConfig* row) {
  row = BigOrderSettingsRow(row);
  return row ? row->cocOrderBonusTime : 0;
}

// bigOrderCd is the end of the running phase, so the other ends lie whole durations before or
// after it. With type 3, cd 1000, E 300 and B 200, Advance ended at 1000 - 200 - 300 = 500.
// Returns 0 without a record or settings row, or for an unknown type.
std::int64_t COCBigOrderInfo::bigOrderAdvanceEndTime() const {
  const Bm_gameConfig* row = BigOrderSettingsRow(nullptr);
  if (!m_Record || !row) return 0;
  const std::int64_t cd = m_Record->bigOrderCd, E = row->cocOrderEventTime, B = row->cocOrderBonusTime;
  switch (m_Record->bigOrderCdType) {
    case 1: return cd;
    case 2: return cd - E;
    case 3: return cd - B - E;
    default: return 0;
  }
}

// Same scheme for the end of the BigOrder phase: with type 3, cd 1000 and B 200 it is 800; with
// type 1, cd 1000 and E 300 it is 1300.
std::int64_t COCBigOrderInfo::bigOrderCommitEndTime() const {
  const Bm_gameConfig* row = BigOrderSettingsRow(nullptr);
  if (!m_Record || !row) return 0;
  const std::int64_t cd = m_Record->bigOrderCd, E = row->cocOrderEventTime, B = row->cocOrderBonusTime;
  switch (m_Record->bigOrderCdType) {
    case 1: return cd + E;
    case 2: return cd;
    case 3: return cd - B;
    default: return 0;
  }
}

std::int64_t COCBigOrderInfo::bigOrderBonusEndTime() const {
  const Bm_gameConfig* row = BigOrderSettingsRow(nullptr);
  if (!m_Record || !row) return 0;
  const std::int64_t cd = m_Record->bigOrderCd, E = row->cocOrderEventTime, B = row->cocOrderBonusTime;
  switch (m_Record->bigOrderCdType) {
    case 1: return cd + E + B;
    case 2: return cd + B;
    case 3: return cd;
    default: return 0;
  }
}

// Tests the raw record type, not bigOrderPhase(), which itself calls this method. With a commit
// end of 800 and a bonus end of 1000, a guild created at 801 to 1000 waits, one created at 800
// does not. Without a settings row both ends are 0 and the range is empty.
bool COCBigOrderInfo::WaitsForNextCycle() const {
  if (!m_Record || m_Record->bigOrderCdType != 3) return false;
  const COCInfo* own = COCHelper::Automatic().myCOCInfo();
  if (!own) return false;
  const std::int64_t created = own->cocCreateTime();
  return bigOrderCommitEndTime() < created && created <= bigOrderBonusEndTime();
}

COCBigOrderPhase COCBigOrderInfo::bigOrderPhase() const {
  if (!m_Record) return COCBigOrderPhase::None;
  if (WaitsForNextCycle()) return COCBigOrderPhase::Advance;
  return static_cast<COCBigOrderPhase>(m_Record->bigOrderCdType);
}

// A waiting guild is shown the Advance phase of the next cycle, so its end is one Advance duration
// after this cycle's bonus end: 1000 + 400 = 1400. This must use the same test as bigOrderPhase(),
// or phase and countdown would disagree.
std::int64_t COCBigOrderInfo::bigOrderPhaseEndTime() const {
  if (!m_Record) return 0;
  if (WaitsForNextCycle()) return bigOrderBonusEndTime() + __cocOrderAdvanceTime();
  return m_Record->bigOrderCd;
}

// Goes negative once the end has passed, and is also negative without a record, as the end is then
// 0.
std::int64_t COCBigOrderInfo::bigOrderPhaseLeftTime() const {
  return bigOrderPhaseEndTime() - ServerTime::Instance().ServerSecond();
}

// Moves the local record on by one phase: type 1 with cd 1000 and an event time of 300 becomes
// type 2 with cd 1300. After Bonus it returns to Advance but leaves cycleId as it was. Without a
// settings row the duration is 0, so the type changes and the end stays.
void COCBigOrderInfo::ChangeToNextPhase() {
  if (!m_Record) return;
  switch (m_Record->bigOrderCdType) {
    case 1: m_Record->bigOrderCdType = 2; m_Record->bigOrderCd = BigOrderAddClamped(m_Record->bigOrderCd, __cocOrderEventTime()); break;
    case 2: m_Record->bigOrderCdType = 3; m_Record->bigOrderCd = BigOrderAddClamped(m_Record->bigOrderCd, __cocOrderBonusTime()); break;
    case 3: m_Record->bigOrderCdType = 1; m_Record->bigOrderCd = BigOrderAddClamped(m_Record->bigOrderCd, __cocOrderAdvanceTime()); break;
    default: break;
  }
}

// Shifts the phase end only. The derived ends all start from bigOrderCd, so they shift by the same
// amount.
void COCBigOrderInfo::ForceAddPhaseTime(int seconds) {
  if (m_Record) m_Record->bigOrderCd = BigOrderAddClamped(m_Record->bigOrderCd, seconds);
}

// ---- Conditions -----------------------------------------------------------------------------

void COCBigOrderRequestInfo::Init(int conditionId, int leftCount) {
  m_RequestConfig.reset();
  for (const auto& row : COCBigOrderRows<Bm_coc_order_requestConfig>())
    if (row.requestId == conditionId) {
      // The row is copied because the loop runs over a temporary copy of the table; a pointer into
      // it would dangle after the loop.
      m_RequestConfig = row;
      break;
    }
  m_LeftCount = leftCount;
  m_ItemDefId = m_RequestConfig ? EntityData(m_RequestConfig->target, 0).itemDefId : -1;
}

// The score for handing in the whole condition, whatever has been delivered already: with 3 points
// per item, 20 items and a completion score of 10 it is 3 * 20 + 10 = 70.
int COCBigOrderRequestInfo::bigOrderTotalScore() const {
  return BigOrderAddClamped(m_ItemDefId > 0 ? BigOrderItemPoint(m_ItemDefId) * totalCount() : 0, bigOrderScore());
}

std::optional<EntityData> COCBigOrderRequestInfo::GetEntityData(int count) const {
  if (!m_RequestConfig) return std::nullopt;
  return EntityData(m_RequestConfig->target, count);
}

// Item points only; the condition's own score is not part of it.
int COCBigOrderRequestInfo::GetScoreBySubmit(int count) const {
  return m_ItemDefId > 0 ? count * BigOrderItemPoint(m_ItemDefId) : 0;
}

// Returns how many items were really counted, since the rest never drops below 0. With 5 left,
// Submit(8) leaves 0 and returns 5.
int COCBigOrderRequestInfo::Submit(int count) {
  const int old = m_LeftCount;
  m_LeftCount = std::max(m_LeftCount - count, 0);
  return old - m_LeftCount;
}

// ---- Reward groups --------------------------------------------------------------------------

void COCBigOrderBonusInfo::Init(int indexId, const std::vector<int>* bonusIndex) {
  m_IndexId = indexId;
  m_SelectedBonusIdx = -1;
  m_ListBonus.clear();
  if (!bonusIndex) return;
  // Fetched once before the loops, as each call copies the table.
  const auto rows = COCBigOrderRows<Bm_coc_order_bonusConfig>();
  for (int id : *bonusIndex)
    for (const auto& row : rows)
      if (row.indexId == id) {
        m_ListBonus.push_back(row);
        break;
      }
}

// The pointer leads into m_ListBonus and is only good until the next Init.
const Bm_coc_order_bonusConfig* COCBigOrderBonusInfo::selectedBonus() const {
  if (m_SelectedBonusIdx < 0 || m_SelectedBonusIdx >= static_cast<int>(m_ListBonus.size())) return nullptr;
  return &m_ListBonus[static_cast<std::size_t>(m_SelectedBonusIdx)];
}

int COCBigOrderBonusInfo::selectedBonusIndexId() const {
  const auto* row = selectedBonus();
  return row ? row->indexId : -1;
}

std::optional<EntityData> COCBigOrderBonusInfo::bonusEntityData() const {
  const auto* row = selectedBonus();
  if (!row) return std::nullopt;
  return EntityData(row->bonus, row->count);
}

// An index out of range is ignored and the earlier choice stays; clearing it takes
// UnselectBonus().
void COCBigOrderBonusInfo::SelectBonus(int idx) {
  if (idx >= 0 && idx < static_cast<int>(m_ListBonus.size())) m_SelectedBonusIdx = idx;
}

void COCBigOrderBaseBonusInfo::Init(int baseBonusIdx, const std::vector<int>* bonusIndex) {
  COCBigOrderBonusInfo::Init(baseBonusIdx, bonusIndex);
  m_BaseBonusConfig.reset();
  // The group's own row is looked up apart from its offers, so a group can have a score but no
  // offers, or offers but no row.
  for (const auto& row : COCBigOrderRows<Bm_coc_order_bonus_baseConfig>())
    if (row.indexId == baseBonusIdx) {
      m_BaseBonusConfig = row;
      break;
    }
}

void COCBigOrderExBonusInfo::Init(int rank, const std::vector<int>* bonusIndex) {
  COCBigOrderBonusInfo::Init(rank, bonusIndex);
  m_ExBonusConfig.reset();
  for (const auto& row : COCBigOrderRows<Bm_coc_order_bonus_extraConfig>())
    if (row.rank == rank) {
      m_ExBonusConfig = row;
      break;
    }
}

void COCBigOrderPersonalBonusInfo::Init(int index, bool hasGot) {
  m_Config.reset();
  m_EntityData.reset();
  for (const auto& row : COCBigOrderRows<Bm_coc_order_bonus_personalConfig>())
    if (row.indexId == index) {
      m_Config = row;
      break;
    }
  m_HasGot = hasGot;
  if (m_Config) m_EntityData = EntityData(m_Config->bonus, m_Config->count);
}

// ---- The member's rewards -------------------------------------------------------------------

void COCMemberInfo::InitBigOrderBaseBonus() {
  // The template arguments are written out because Row cannot be deduced from a lambda; once they
  // are known, the lambdas, which capture nothing, convert to the function pointers.
  BigOrderBuildGroups<COCBigOrderBaseBonusInfo, Bm_coc_order_bonus_baseConfig>(
      m_ListBaseBonusInfo, m_CocMember ? &m_CocMember->cocPointsRankingList : nullptr,
      [](const Bm_coc_order_bonus_baseConfig& r, std::size_t i) { return r.bonusGroups[i]; },
      [](const Bm_coc_order_bonus_baseConfig& r) { return r.bonusGroups.size(); });
}

void COCMemberInfo::InitBigOrderExBonus() {
  BigOrderBuildGroups<COCBigOrderExBonusInfo, Bm_coc_order_bonus_extraConfig>(
      m_ListExBonusInfo, m_CocMember ? &m_CocMember->userPointsRankingList : nullptr,
      [](const Bm_coc_order_bonus_extraConfig& r, std::size_t i) { return r.bonusGroups[i]; },
      [](const Bm_coc_order_bonus_extraConfig& r) { return r.bonusGroups.size(); });
}

void COCMemberInfo::InitPersonalBonus() {
  m_ListPersonalBonusInfo.clear();
  // The milestones are built in full first, because the server entries below address them by
  // position in this list. Without a member record they all stay not yet collected.
  for (const auto& row : COCBigOrderRows<Bm_coc_order_bonus_personalConfig>()) {
    auto m = std::make_shared<COCBigOrderPersonalBonusInfo>();
    m->Init(row.indexId, false);
    m_ListPersonalBonusInfo.push_back(m);
  }
  if (!m_CocMember) return;
  for (const auto& [key, value] : m_CocMember->pointsAchievementList) {
    auto pos = ParseCOCKey(key);
    // The key is a position, not an indexId, and only the value 0 marks a milestone as collected:
    // {"0": 0, "1": 5} marks the first one alone. Positions outside the table are skipped.
    if (!pos || value != 0 || *pos < 0 || *pos >= static_cast<int>(m_ListPersonalBonusInfo.size())) continue;
    m_ListPersonalBonusInfo[static_cast<std::size_t>(*pos)]->AcceptRewards();
  }
}

void COCMemberInfo::AddBigOrderPoints(int points) {
  if (m_CocMember) m_CocMember->points = BigOrderAddClamped(m_CocMember->points, points);
}

int COCMemberInfo::validBaseBonusInfoCount() const {
  return static_cast<int>(std::count_if(m_ListBaseBonusInfo.begin(), m_ListBaseBonusInfo.end(),
                                        [](const auto& g) { return g->isValidBonus(); }));
}

int COCMemberInfo::validExBonusInfoCount() const {
  return static_cast<int>(std::count_if(m_ListExBonusInfo.begin(), m_ListExBonusInfo.end(),
                                        [](const auto& g) { return g->isValidBonus(); }));
}

int COCMemberInfo::maxBaseBonusInfoCount() {
  return static_cast<int>(COCBigOrderRows<Bm_coc_order_bonus_baseConfig>().size());
}

int COCMemberInfo::maxExBonusInfoCount() {
  return static_cast<int>(COCBigOrderRows<Bm_coc_order_bonus_extraConfig>().size());
}

COCBigOrderPersonalBonusInfo* COCMemberInfo::GetPersonalBonusInfo(int indexId) const {
  for (const auto& m : m_ListPersonalBonusInfo)
    if (m->bonusIndex() == indexId) return m.get();
  return nullptr;
}

bool COCMemberInfo::IsGotScoreRewards(int indexId) const {
  const auto* m = GetPersonalBonusInfo(indexId);
  return m && m->hasGot();
}

// The offers must be emptied before the rebuild, since both builders read them from the member
// record. Afterwards the lists hold just the table's groups, none of them valid, and all choices
// are gone; the personal milestones are not touched.
void COCMemberInfo::ClearRankingOffers() {
  if (m_CocMember) {
    m_CocMember->cocPointsRankingList = nullptr;
    m_CocMember->userPointsRankingList = nullptr;
  }
  InitBigOrderBaseBonus();
  InitBigOrderExBonus();
}

// ---- The guild's order ----------------------------------------------------------------------

std::string COCInfo::bigOrderTitle() const {
  return m_BigOrderConfig ? UIText::GetTextByConfigId(m_BigOrderConfig->title) : "";
}

std::string COCInfo::bigOrderText() const {
  return m_BigOrderConfig ? UIText::GetTextByConfigId(m_BigOrderConfig->text) : "";
}

void COCInfo::AddBigOrderScore(int points) {
  if (m_Coc) m_Coc->points = BigOrderAddClamped(m_Coc->points, points);
}

// Also 0 when there are no conditions at all, so 0 alone does not prove that an order was
// completed.
int COCInfo::leftNoCompleteConditionCount() const {
  return static_cast<int>(std::count_if(m_ListBigOrderCondition.begin(), m_ListBigOrderCondition.end(),
                                        [](const auto& c) { return c->leftCount() > 0; }));
}

void COCInfo::__InitBigOrderCondition() {
  m_ListBigOrderCondition.clear();
  if (!m_Coc) return;
  engine::json::Json list = m_Coc->bigOrderList;
  // The list may arrive as JSON text inside a string. Parsing runs with exceptions turned off, so
  // broken text yields a discarded value, which the array test below turns away.
  if (list.is_string()) list = engine::json::Json::parse(list.get<std::string>(), nullptr, false);
  if (!list.is_array()) return;
  // All elements are checked before any is read, so a wrong element cannot leave a partly filled
  // list.
  for (const auto& map : list)
    if (!map.is_object()) {
      engine::Log::Warning("guild: bigOrderList is no array of maps");
      return;
    }
  for (const auto& map : list)
    for (const auto& [key, value] : map.items()) {
      // A list that does not read as a whole is no list: no half of an order is shown. A key that
      // is no condition id only drops its own pair.
      if (!value.is_number_integer()) {
        engine::Log::Warning("guild: bigOrderList holds a count that is no whole number");
        m_ListBigOrderCondition.clear();
        return;
      }
      auto id = ParseCOCKey(key);
      if (!id) continue;
      auto c = std::make_shared<COCBigOrderRequestInfo>();
      c->Init(*id, value.get<int>());
      m_ListBigOrderCondition.push_back(c);
    }
}

// Members with equal points share a rank and the next rank follows without a gap: 50, 50, 30 give
// ranks 1, 1, 2. Members without points are left out, and the order among equals is not fixed. The
// pointers belong to m_ListMember and must not outlive its entries.
std::vector<std::pair<int, COCMemberInfo*>> COCInfo::listBigOrderLeaderboard() const {
  std::vector<COCMemberInfo*> members;
  for (const auto& m : m_ListMember)
    if (m && m->bigOrderPoints() != 0) members.push_back(m.get());
  std::sort(members.begin(), members.end(),
            [](const COCMemberInfo* a, const COCMemberInfo* b) { return a->bigOrderPoints() > b->bigOrderPoints(); });
  std::vector<std::pair<int, COCMemberInfo*>> out;
  int rank = 0, previous = -1;
  for (COCMemberInfo* m : members) {
    if (m->bigOrderPoints() != previous) {
      ++rank;
      previous = m->bigOrderPoints();
    }
    out.emplace_back(rank, m);
  }
  return out;
}

// Builds and sorts the whole board on each call, so a caller that needs many ranks should take the
// list once. 0 means not ranked: an unknown user or one without points.
int COCInfo::GetMemberBigOrderRank(int userId) const {
  for (const auto& [rank, m] : listBigOrderLeaderboard())
    if (m->userId() == userId) return rank;
  return 0;
}
