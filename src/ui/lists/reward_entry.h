// One reward a row or window shows: the item and its amount.
#pragma once

struct RewardEntry {
  int itemDefId = 0;
  long long count = 0;
};
