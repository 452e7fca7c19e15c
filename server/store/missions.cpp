/*
 * Stores players' missions and stories in two tables tied by user and story id. The tables declare
 * no foreign key, so the caller has to keep a story's missions text and the mission rows in step,
 * inside one transaction. Finds return one record or nothing, list loads come sorted by id, and
 * saves insert or overwrite a whole record. The progress, drop and missions texts pass through
 * unparsed.
 */
#include "server/store/missions.h"

#include "server/store/statement.h"

namespace server::store {
namespace {

// Both selects end in a space, ready for a WHERE clause, and list their columns in the order the
// row readers index them.
constexpr const char* kMissionColumns =
    "SELECT user_id, mission_id, story_id, progress, drop_list, start_time, update_time, end_time FROM missions ";
constexpr const char* kStoryColumns =
    "SELECT user_id, story_id, missions, complete_times, drop_list, start_time, end_time, ref_time FROM stories ";

// Fields are filled by position: indexes 3 and 4 are text, the rest integers.
MissionRecord ReadMissionRow(const Statement& s) {
  return MissionRecord{s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Text(4), s.Int(5), s.Int(6), s.Int(7)};
}

// Text sits at indexes 2 and 4 here, unlike in a mission row, so the two readers cannot be
// exchanged.
StoryRecord ReadStoryRow(const Statement& s) {
  return StoryRecord{s.Int(0), s.Int(1), s.Text(2), s.Int(3), s.Text(4), s.Int(5), s.Int(6), s.Int(7)};
}

}  // namespace

// IF NOT EXISTS leaves a table that is already there untouched, so adding a column to this text
// does not add it to an existing database.
void CreateMissionTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS missions (user_id INTEGER NOT NULL, mission_id INTEGER NOT NULL, "
      "story_id INTEGER NOT NULL, progress TEXT NOT NULL, drop_list TEXT NOT NULL, start_time INTEGER NOT NULL, "
      "update_time INTEGER NOT NULL, end_time INTEGER NOT NULL, PRIMARY KEY (user_id, mission_id))");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS stories (user_id INTEGER NOT NULL, story_id INTEGER NOT NULL, "
      "missions TEXT NOT NULL, complete_times INTEGER NOT NULL, drop_list TEXT NOT NULL, "
      "start_time INTEGER NOT NULL, end_time INTEGER NOT NULL, ref_time INTEGER NOT NULL, "
      "PRIMARY KEY (user_id, story_id))");
}

std::vector<MissionRecord> LoadMissions(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(std::string(kMissionColumns) + "WHERE user_id = ?1 ORDER BY mission_id");
  stmt.Bind(1, userId);
  std::vector<MissionRecord> out;
  while (stmt.Step()) out.push_back(ReadMissionRow(stmt));
  return out;
}

// Fetches just the ids, without the progress and drop texts; the order matches LoadMissions.
std::vector<std::int64_t> LoadMissionIds(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare("SELECT mission_id FROM missions WHERE user_id = ?1 ORDER BY mission_id");
  stmt.Bind(1, userId);
  return stmt.Ints();
}

std::optional<MissionRecord> FindMission(Transaction& tx, std::int64_t userId, std::int64_t missionId) {
  Statement stmt = tx.Prepare(std::string(kMissionColumns) + "WHERE user_id = ?1 AND mission_id = ?2");
  stmt.Bind(1, userId).Bind(2, missionId);
  if (!stmt.Step()) return std::nullopt;
  return ReadMissionRow(stmt);
}

// story_id is in the update list, so a save can move a mission to another story, and
// DeleteStoryMissions then removes it with that one.
void SaveMission(Transaction& tx, const MissionRecord& r) {
  tx.Prepare(
        "INSERT INTO missions (user_id, mission_id, story_id, progress, drop_list, start_time, update_time, "
        "end_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id, mission_id) DO UPDATE SET "
        "story_id = ?3, progress = ?4, drop_list = ?5, start_time = ?6, update_time = ?7, end_time = ?8")
      .Bind(1, r.userId)
      .Bind(2, r.missionId)
      .Bind(3, r.storyId)
      .Bind(4, r.progress)
      .Bind(5, r.drop)
      .Bind(6, r.startTime)
      .Bind(7, r.updateTime)
      .Bind(8, r.endTime)
      .Run();
}

void DeleteMission(Transaction& tx, std::int64_t userId, std::int64_t missionId) {
  tx.Prepare("DELETE FROM missions WHERE user_id = ?1 AND mission_id = ?2").Bind(1, userId).Bind(2, missionId).Run();
}

// Clears all of the user's missions under one story and does nothing if there are none. The
// stories row remains, with its missions text and complete_times, so a caller that ends or
// restarts a story updates it through SaveStory.
void DeleteStoryMissions(Transaction& tx, std::int64_t userId, std::int64_t storyId) {
  tx.Prepare("DELETE FROM missions WHERE user_id = ?1 AND story_id = ?2").Bind(1, userId).Bind(2, storyId).Run();
}

std::vector<StoryRecord> LoadStories(Transaction& tx, std::int64_t userId) {
  Statement stmt = tx.Prepare(std::string(kStoryColumns) + "WHERE user_id = ?1 ORDER BY story_id");
  stmt.Bind(1, userId);
  std::vector<StoryRecord> out;
  while (stmt.Step()) out.push_back(ReadStoryRow(stmt));
  return out;
}

std::optional<StoryRecord> FindStory(Transaction& tx, std::int64_t userId, std::int64_t storyId) {
  Statement stmt = tx.Prepare(std::string(kStoryColumns) + "WHERE user_id = ?1 AND story_id = ?2");
  stmt.Bind(1, userId).Bind(2, storyId);
  if (!stmt.Step()) return std::nullopt;
  return ReadStoryRow(stmt);
}

// completeTimes is written as given, not incremented: to record one more completion, load 2 with
// FindStory and save 3.
void SaveStory(Transaction& tx, const StoryRecord& r) {
  tx.Prepare(
        "INSERT INTO stories (user_id, story_id, missions, complete_times, drop_list, start_time, end_time, "
        "ref_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (user_id, story_id) DO UPDATE SET "
        "missions = ?3, complete_times = ?4, drop_list = ?5, start_time = ?6, end_time = ?7, ref_time = ?8")
      .Bind(1, r.userId)
      .Bind(2, r.storyId)
      .Bind(3, r.missions)
      .Bind(4, r.completeTimes)
      .Bind(5, r.drop)
      .Bind(6, r.startTime)
      .Bind(7, r.endTime)
      .Bind(8, r.refTime)
      .Run();
}

}  // namespace server::store
