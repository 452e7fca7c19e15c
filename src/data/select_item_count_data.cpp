/*
 * Sets up the amounts a picker may offer for one item and passes the chosen amount to the caller's
 * callback.
 */
#include "src/data/select_item_count_data.h"

#include <algorithm>

void SelectItemCountData::Open(const OpenParam* param) {
  title = param ? param->title : "";
  m_ItemInfo = param ? param->itemInfo : nullptr;
  int maxCount = param ? param->maxCount : 0;
  int minCount = param ? param->minCount : 0;
  m_MaxCount = param ? std::min(maxCount, Owned()) : 0;
  // Raised to 1 first, then cut to the maximum: asking 5 to 10 with 3 owned gives 3 to 3, and with
  // none owned 0 to 0.
  m_MinCount = param ? std::min(std::max(minCount, 1), m_MaxCount) : 0;
  m_Step = param ? param->step : 1;
  m_QuickStep = param ? param->quickStep : 3;
  m_SelectCallback = param ? param->selectCallback : nullptr;
  showBtnClose = param && param->showBtnClose;
  if (param) btnTxt = param->btnTxt;
}

std::vector<int> SelectItemCountData::Values() const {
  std::vector<int> values;
  for (int v = m_MinCount; v <= m_MaxCount; ++v) values.push_back(v);
  return values;
}

void SelectItemCountData::Choose(int current) const {
  if (m_ItemInfo && m_SelectCallback) m_SelectCallback(m_ItemInfo->itemDefId, current);
}
