// The choices of the item count picker (SelectItemCountUI) apart from its widgets: the amounts
// offered between a minimum of at least 1 and a maximum that never exceeds the owned count, the
// arrow steps, whether the choose button reacts, and the caller's callback. It changes no data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/data/item_proxy.h"

class SelectItemCountData {
 public:
  using SelectDelegate = std::function<void(int itemDefId, int count)>;
  struct OpenParam {
    std::string title;
    ItemInfo* itemInfo = nullptr;
    int minCount = 0;
    int maxCount = 0;
    int step = 1;
    int quickStep = 3;
    std::string btnTxt;
    bool showBtnClose = false;
    SelectDelegate selectCallback;
  };

  // The opening steps; no parameter leaves an empty title, no item, 0 to 0 and steps 1 and 3.
  void Open(const OpenParam* param);
  // One entry per whole number from m_MinCount to m_MaxCount; the first is the default.
  std::vector<int> Values() const;
  int DefaultValue() const { return m_MinCount; }
  int Owned() const { return m_ItemInfo ? m_ItemInfo->itemCount() : 0; }
  // With an item: at least one owned and not fewer than the chosen amount.
  bool CanChoose(int current) const { return m_ItemInfo && Owned() >= 1 && Owned() >= current; }
  // Calls the callback with the item and the amount (nothing without an item or a callback).
  void Choose(int current) const;

  std::string title;
  std::string btnTxt;
  bool showBtnClose = false;
  ItemInfo* m_ItemInfo = nullptr;
  int m_MinCount = 0;
  int m_MaxCount = 0;
  int m_Step = 1;
  int m_QuickStep = 3;
  SelectDelegate m_SelectCallback;
};
