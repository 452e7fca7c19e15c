/*
 * Answers the fixed guild rules from two kinds of source. Member caps, logos and countries are
 * looked up in their config table on each call, while the level list and the permission matrix are
 * held in the object. Init fills both; the matrix also builds itself on the first query, but the
 * level list does not, so level lookups find nothing until Init or SetLevelList has run. The
 * matrix stores permitted operations alone, and whatever it lacks is denied.
 */
#include "src/guild/coc_info_helper.h"

#include <algorithm>

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_coc_countryConfig.h"
#include "src/config/rows/Bm_coc_logoConfig.h"
#include "src/config/rows/Bm_coc_memberConfig.h"
#include "src/guild/coc_helper.h"

using namespace Bellmeadow::Config;

namespace {
template <class Row>
std::vector<Row> TableRows() {
  // Copies the rows out, so callers may change them freely; a missing manager or table reads as an
  // empty table.
  if (!ConfigManager::Exists()) return {};
  if (auto rows = ConfigManager::Instance()->FindTable<Row>()) return *rows;
  return {};
}
}  // namespace

std::vector<Bm_coc_levelConfig> COCInfoHelper::BuildLevelList(std::vector<Bm_coc_levelConfig> rows) {
  if (!rows.empty()) {
    // The table ends with a sentinel row, which the list leaves out.
    rows.pop_back();
    // Sorting has to follow the pop, because the sentinel is known by its place at the end of the
    // table, not by its level.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
  }
  // Without a level 1 row, experience below the first threshold would match no level. Rows for
  // levels 2 and 3 become 1, 2, 3, with level 1 starting at 0.
  if (!rows.empty() && rows.front().level != 1) rows.insert(rows.begin(), Bm_coc_levelConfig{1, 0, 0});
  return rows;
}

void COCInfoHelper::Init() {
  m_ListCOCLevel = BuildLevelList(TableRows<Bm_coc_levelConfig>());
  BuildMatrix();
}

// Walks from the highest level down and takes the first threshold reached. With thresholds 0, 100
// and 300, an experience of 250 passes over 300 and gives level 2. An empty list or a negative
// experience below all thresholds gives -1.
int COCInfoHelper::GetCOCLevel(int cocExp) const {
  for (auto it = m_ListCOCLevel.rbegin(); it != m_ListCOCLevel.rend(); ++it)
    if (it->exp <= cocExp) return it->level;
  return -1;
}

// An unknown level answers 0 just as level 1 does, so 0 does not prove that the level exists.
int COCInfoHelper::GetCOCLevelReachExp(int cocLevel) const {
  if (cocLevel <= 1) return 0;
  for (const auto& r : m_ListCOCLevel)
    if (r.level == cocLevel) return r.exp;
  return 0;
}

int COCInfoHelper::GetCOCMemberUpperLimit(int cocLevel) const {
  for (const auto& r : TableRows<Bm_coc_memberConfig>())
    if (r.level == cocLevel) return r.memberLimit;
  return 0;
}

// A logo without a row falls back to its number as text: 7 gives "7".
std::string COCInfoHelper::GetLogoResource(int logo) const {
  for (const auto& r : TableRows<Bm_coc_logoConfig>())
    if (r.index == logo) return r.logoId;
  return std::to_string(logo);
}

std::vector<int> COCInfoHelper::GetAllLogo() const {
  std::vector<int> out;
  for (const auto& r : TableRows<Bm_coc_logoConfig>()) out.push_back(r.index);
  return out;
}

std::string COCInfoHelper::GetCountryResource(int country) const {
  for (const auto& r : TableRows<Bm_coc_countryConfig>())
    if (r.index == country) return r.countryId;
  return std::to_string(country);
}

std::vector<int> COCInfoHelper::GetAllCountry() const {
  std::vector<int> out;
  for (const auto& r : TableRows<Bm_coc_countryConfig>()) out.push_back(r.index);
  return out;
}

void COCInfoHelper::BuildMatrix() {
  using R = COCMemberRight;
  using O = COCMemberOP;
  // Init may run again, so the old entries go first and no stale permission survives.
  m_MemberOPConvert.clear();
  // The first right is the operator's and the second the target's; None as the target stands for
  // an applicant, who can just be confirmed or refused.
  auto allow = [this](R op, R dst, std::initializer_list<O> ops) {
    for (O o : ops) m_MemberOPConvert[op][dst][o] = COCNetStatus::Success;
  };
  allow(R::Chairman, R::ViceChairman, {O::Visit, O::Set_Chairman, O::Set_Member, O::Remove});
  allow(R::Chairman, R::Member, {O::Visit, O::Set_Chairman, O::Set_ViceChairman, O::Remove});
  allow(R::Chairman, R::None, {O::Confirm, O::Refuse});
  allow(R::ViceChairman, R::Chairman, {O::Visit});
  allow(R::ViceChairman, R::ViceChairman, {O::Visit});
  allow(R::ViceChairman, R::Member, {O::Visit, O::Remove});
  allow(R::ViceChairman, R::None, {O::Confirm, O::Refuse});
  allow(R::Member, R::Chairman, {O::Visit});
  allow(R::Member, R::ViceChairman, {O::Visit});
  allow(R::Member, R::Member, {O::Visit});
  m_MatrixBuilt = true;
}

COCNetStatus COCInfoHelper::DoMemberOPConvert(COCMemberRight operatorRight, COCMemberRight dst, COCMemberOP op) const {
  // The flag, not an empty map, tells whether the matrix was built, so a query before Init gets
  // real verdicts instead of denials.
  if (!m_MatrixBuilt) const_cast<COCInfoHelper*>(this)->BuildMatrix();
  auto a = m_MemberOPConvert.find(operatorRight);
  if (a == m_MemberOPConvert.end()) return COCNetStatus::OPPermissionDenied;
  auto b = a->second.find(dst);
  if (b == a->second.end()) return COCNetStatus::OPPermissionDenied;
  auto c = b->second.find(op);
  return c == b->second.end() ? COCNetStatus::OPPermissionDenied : c->second;
}

COCNetStatus COCInfoHelper::DoMemberOPConvert(COCMemberRight dst, COCMemberOP op) const {
  return DoMemberOPConvert(COCHelper::Automatic().myCOCMemberRight(), dst, op);
}

// The list keeps the order written here. A chairman looking at a plain member gets Visit,
// Set_Chairman, Set_ViceChairman, Remove. Confirm and Refuse are not asked for, so an applicant
// yields an empty list.
std::vector<COCMemberOP> COCInfoHelper::GetMemberOPList(COCMemberRight dst) const {
  std::vector<COCMemberOP> out;
  for (COCMemberOP op : {COCMemberOP::Visit, COCMemberOP::Set_Chairman, COCMemberOP::Set_ViceChairman,
                         COCMemberOP::Set_Member, COCMemberOP::Remove})
    if (DoMemberOPConvert(dst, op) == COCNetStatus::Success) out.push_back(op);
  return out;
}
