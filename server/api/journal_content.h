// What the game server reads of the rank journal: the newspaper row (Bm_rank_newspaperConfig:
// the first period's end and the period's length) and the compose rows (Bm_rank_composeConfig:
// which lists each issue prints), from which it numbers the issues on its own clock. Issue p
// runs from updateTime + (p - 2) * interval for one interval (issue 1 ends at updateTime); its
// compose row is the ((p - 1) mod n)-th of the n rows. While issue p is current the lists of
// issue p + 1 are being ranked, under the period number p + 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct JournalIssue {
  std::int64_t period = 0;
  std::int64_t composeId = 0;
  std::int64_t startTime = 0, endTime = 0;
  std::vector<std::int64_t> lists;  // the compose row's lists, in page order
};

class JournalContent {
 public:
  static JournalContent FromJson(const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  // Whether issues can be numbered: a newspaper row with a positive interval and compose rows.
  bool valid() const { return interval_ > 0 && !composes_.empty(); }
  std::int64_t newspaperId() const { return newspaperId_; }
  // The issue current at `now` (1 before the first end).
  std::int64_t PeriodAt(std::int64_t now) const;
  JournalIssue Issue(std::int64_t period) const;

 private:
  struct Compose {
    std::int64_t composeId = 0;
    std::vector<std::int64_t> lists;
  };
  std::int64_t newspaperId_ = 0, updateTime_ = 0, interval_ = 0;
  std::vector<Compose> composes_;
};

}  // namespace server
