/*
 * Turns the two journal tables into a calendar of numbered issues. FromJson fills the start time,
 * the interval and the compose rows once; PeriodAt then maps a time to an issue number, and Issue
 * maps a number back to its times and lists. Both are pure arithmetic on those fields and check
 * valid() first, since they divide by the interval or by the number of rows.
 */
#include "server/api/journal_content.h"

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {

namespace {
constexpr const char* kNewspaperTable = "Bm_rank_newspaperConfig";
constexpr const char* kComposeTable = "Bm_rank_composeConfig";
}  // namespace

const std::vector<std::string>& JournalContent::TableNames() {
  static const std::vector<std::string> kNames = {kNewspaperTable, kComposeTable};
  return kNames;
}

JournalContent JournalContent::FromJson(const MapContent::Tables& tables) {
  JournalContent out;
  const wire::Json& papers = content::Rows(tables, kNewspaperTable);
  if (!papers.empty()) {
    const std::string w = content::At(kNewspaperTable, 0);
    out.newspaperId_ = content::Int(papers[0], "newspaperId", w, 1);
    out.updateTime_ = content::Int(papers[0], "updateTime", w);
    out.interval_ = content::Int(papers[0], "intervalValue", w, 1);
  }
  const wire::Json& rows = content::Rows(tables, kComposeTable);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string w = content::At(kComposeTable, i);
    Compose c;
    c.composeId = content::Int(rows[i], "composeId", w, 1);
    for (int id : content::IntList(rows[i], "listArrays", w)) c.lists.push_back(id);
    out.composes_.push_back(std::move(c));
  }
  return out;
}

// With updateTime 1000 and interval 100: 999 gives 1, 1000 to 1099 give 2, 1100 gives 3.
std::int64_t JournalContent::PeriodAt(std::int64_t now) const {
  if (!valid() || now < updateTime_) return 1;
  return (now - updateTime_) / interval_ + 2;
}

// Without a valid journal, or below 1, the answer keeps the number asked for with zero times and
// no lists.
JournalIssue JournalContent::Issue(std::int64_t period) const {
  JournalIssue issue;
  issue.period = period;
  if (!valid() || period < 1) return issue;
  issue.startTime = updateTime_ + (period - 2) * interval_;
  issue.endTime = issue.startTime + interval_;
  const Compose& c = composes_[static_cast<std::size_t>((period - 1) % static_cast<std::int64_t>(composes_.size()))];
  issue.composeId = c.composeId;
  issue.lists = c.lists;
  return issue;
}

}  // namespace server
