// The fixed guild rules: levels and their experience thresholds, member caps, logos and
// countries from the guild tables, and the permission matrix of member operations. The matrix
// only decides what the client offers; the server checks every operation again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "src/config/rows/Bm_coc_levelConfig.h"
#include "src/core/singleton.h"
#include "src/guild/coc_model.h"

class COCInfoHelper : public SingletonProvider<COCInfoHelper> {
 public:
  // Reloads the level list and rebuilds the permission matrix.
  void Init();
  int maxCOCLevel() const { return m_ListCOCLevel.empty() ? -1 : m_ListCOCLevel.back().level; }
  int GetCOCLevel(int cocExp) const;
  int GetCOCLevelReachExp(int cocLevel) const;
  int GetCOCMemberUpperLimit(int cocLevel) const;
  std::string GetLogoResource(int logo) const;
  std::vector<int> GetAllLogo() const;
  std::string GetCountryResource(int country) const;
  std::vector<int> GetAllCountry() const;
  // The verdict of the matrix for an operator of that right (the shown town's player by default).
  COCNetStatus DoMemberOPConvert(COCMemberRight dstMemberRight, COCMemberOP op) const;
  COCNetStatus DoMemberOPConvert(COCMemberRight operatorRight, COCMemberRight dstMemberRight, COCMemberOP op) const;
  std::vector<COCMemberOP> GetMemberOPList(COCMemberRight dstMemberRight) const;
  // The level list built from table rows (the last row dropped, sorted, level 1 ensured).
  static std::vector<Bellmeadow::Config::Bm_coc_levelConfig> BuildLevelList(std::vector<Bellmeadow::Config::Bm_coc_levelConfig> rows);
  void SetLevelList(std::vector<Bellmeadow::Config::Bm_coc_levelConfig> list) { m_ListCOCLevel = std::move(list); }

 private:
  void BuildMatrix();
  std::vector<Bellmeadow::Config::Bm_coc_levelConfig> m_ListCOCLevel;
  std::map<COCMemberRight, std::map<COCMemberRight, std::map<COCMemberOP, COCNetStatus>>> m_MemberOPConvert;
  bool m_MatrixBuilt = false;
};
