/*
 * Keeps preferences in a map in one static Store, backed by an SQLite file that is read whole on
 * opening and rewritten whole on saving. The setters and deletions change only the map and mark it
 * dirty; Save passes a dirty map to WriteAll when a database is open. Opening checks integrity,
 * then schema, then each row, and sorts failures into damaged files, which are moved aside and
 * rebuilt, and unusable ones, which are left in place while the map serves alone.
 */
#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <variant>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace engine {
namespace {

// Stored kinds; the numbers are the "type" column of the file.
enum PrefKind : int { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// The file's schema version (PRAGMA user_version); a fresh database reads 0.
constexpr int kSchemaVersion = 1;
// The version set here must equal kSchemaVersion, and the columns must match the names CheckSchema
// compares, or the next open would treat the file as damaged.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// A null db means the values live in memory only. dirty stays set until a save succeeds or the
// store is dropped.
struct Store {
  sqlite3* db = nullptr;
  std::string path;
  Values values;
  bool dirty = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Between tests the store is dropped without saving: a test's temporary folder may be gone.
void Discard() {
  Store& s = TheStore();
  if (s.db) sqlite3_close(s.db);
  s = Store{};
}

// The constant exists for its initialiser, which registers the hook during static initialisation.
const bool kPrefsResetRegistered = [] {
  AddResetHook(Discard);
  return true;
}();

// Owns one prepared statement. Copying is deleted because two owners would finalize it twice;
// after a failed prepare stmt_ is null, which sqlite3_finalize accepts.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int prepareCode() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  int Step() { return sqlite3_step(stmt_); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

std::string DbError(sqlite3* db) { return sqlite3_errmsg(db); }

// What reading a file found.
enum class Load { Ok, Damaged, Unusable };

struct LoadResult {
  Load status = Load::Ok;
  std::string why;
};

LoadResult Damaged(std::string why) { return {Load::Damaged, std::move(why)}; }

// Errors that mean the file's content is bad, as opposed to the file being unreachable.
bool IsContentError(int rc) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Decides the file's fate: Damaged lets Open move it aside, Unusable leaves it where it is. Call
// it before any other use of db, which could replace the error message.
LoadResult StepError(sqlite3* db, int rc) {
  if (IsContentError(rc)) return Damaged(DbError(db));
  return {Load::Unusable, DbError(db)};
}

// SQLite opens files lazily, so a file that is no database first shows itself here, as an error
// from prepare or step. An empty file passes and is later found fresh.
LoadResult CheckIntegrity(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check");
  if (!check.ok()) return StepError(db, check.prepareCode());
  int rc = check.Step();
  if (rc != SQLITE_ROW) return StepError(db, rc);
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  std::string result = text ? text : "";
  if (result != "ok") return Damaged("integrity check: " + result);
  return {};
}

// Whether the file is a fresh database, or our schema; anything else is damaged.
LoadResult CheckSchema(sqlite3* db, bool& fresh) {
  Statement version(db, "PRAGMA user_version");
  if (!version.ok() || version.Step() != SQLITE_ROW) return StepError(db, sqlite3_errcode(db));
  int userVersion = sqlite3_column_int(version.get(), 0);

  Statement tables(db, "SELECT count(*) FROM sqlite_master");
  if (!tables.ok() || tables.Step() != SQLITE_ROW) return StepError(db, sqlite3_errcode(db));
  int objects = sqlite3_column_int(tables.get(), 0);

  // Both conditions are needed: a database with version 0 that already has tables belongs to
  // something else, and falls through to the version check as damaged.
  fresh = userVersion == 0 && objects == 0;
  if (fresh) return {};
  if (userVersion != kSchemaVersion) return Damaged("unknown schema version " + std::to_string(userVersion));

  // A missing table yields no rows rather than an error, so names stays empty and fails the
  // comparison below.
  Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
  if (!columns.ok()) return StepError(db, columns.prepareCode());
  std::string names;
  int rc;
  while ((rc = columns.Step()) == SQLITE_ROW) {
    names += reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
    names += ' ';
  }
  if (rc != SQLITE_DONE) return StepError(db, rc);
  if (names != "key type value ") return Damaged("no prefs table of the expected columns");
  return {};
}

// Floats are stored as their 32-bit pattern: exact, and NaN survives (SQLite turns a NaN real
// into NULL).
LoadResult ReadRow(sqlite3_stmt* row, Values& out) {
  // SQLite types each value rather than each column, so the stored types are checked before
  // anything is converted.
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
    return Damaged("a row whose key or type is malformed");
  }
  std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  int valueType = sqlite3_column_type(row, 2);
  sqlite3_int64 number = valueType == SQLITE_INTEGER ? sqlite3_column_int64(row, 2) : 0;
  switch (sqlite3_column_int(row, 1)) {
    // In each case a break leads to the Damaged result below; the range is checked before the cast
    // so that no number is silently cut to 32 bits.
    case kInt:
      if (valueType != SQLITE_INTEGER || number < INT32_MIN || number > INT32_MAX) break;
      out[key] = static_cast<int>(number);
      return {};
    case kFloat:
      // The pattern is stored as an unsigned number: 1.0f is 0x3F800000, kept as 1065353216.
      // Anything outside 0 to 4294967295 cannot be one.
      if (valueType != SQLITE_INTEGER || number < 0 || number > UINT32_MAX) break;
      out[key] = std::bit_cast<float>(static_cast<std::uint32_t>(number));
      return {};
    case kString:
      if (valueType != SQLITE_TEXT) break;
      out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                             static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
      return {};
    default:
      break;
  }
  return Damaged("a bad value for key \"" + key + "\"");
}

// A bad row stops the reading with earlier rows already in out, so OpenFile passes a local map and
// moves it on only after success.
LoadResult ReadValues(sqlite3* db, Values& out) {
  Statement rows(db, "SELECT key, type, value FROM prefs");
  if (!rows.ok()) return StepError(db, rows.prepareCode());
  int rc;
  while ((rc = rows.Step()) == SQLITE_ROW) {
    LoadResult row = ReadRow(rows.get(), out);
    if (row.status != Load::Ok) return row;
  }
  if (rc != SQLITE_DONE) return StepError(db, rc);
  return {};
}

// Opens and reads the file whole; on anything but Ok `db` is closed and `out` untouched.
LoadResult OpenFile(const std::string& path, sqlite3*& db, Values& out) {
  db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  LoadResult result;
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and must be closed
    // below; db is null only when SQLite could not allocate one.
    result = {Load::Unusable, db ? DbError(db) : sqlite3_errstr(rc)};
  } else {
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 ms for another connection's lock before giving up with a busy error.
    sqlite3_busy_timeout(db, 2000);
    result = CheckIntegrity(db);
    bool fresh = false;
    if (result.status == Load::Ok) result = CheckSchema(db, fresh);
    if (result.status == Load::Ok && fresh &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      result = StepError(db, sqlite3_errcode(db));
    }
    Values values;
    if (result.status == Load::Ok && !fresh) result = ReadValues(db, values);
    // Every write must reach the disk before the commit returns.
    if (result.status == Load::Ok &&
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      result = StepError(db, sqlite3_errcode(db));
    }
    if (result.status == Load::Ok) out = std::move(values);
  }
  if (result.status != Load::Ok) {
    // The helpers' statements are finalized by the time they return, so nothing keeps the
    // connection from closing. It must be closed before MoveAside renames the file.
    sqlite3_close(db);
    db = nullptr;
  }
  return result;
}

// Moves the damaged file and its journal aside: a journal left behind would be played back
// into the rebuilt file.
bool MoveAside(const std::string& path, std::string& why) {
  // Companion files that do not exist are skipped. A rename replaces an earlier ".damaged" file of
  // the same name, so only the latest damaged copy is kept.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::string from = path + suffix;
    if (!Files::Exists(from)) continue;
    std::error_code ec;
    std::filesystem::rename(from, from + ".damaged", ec);
    if (ec) {
      why = "cannot move " + from + " aside: " + ec.message();
      return false;
    }
  }
  return true;
}

// Replaces the whole table instead of tracking changes, so keys deleted from the map vanish from
// the file too. IMMEDIATE takes the write lock at the start; if that fails there is no transaction
// to roll back.
bool WriteAll(sqlite3* db, const Values& values, std::string& why) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = DbError(db);
    return false;
  }
  auto fail = [&] {
    // The message is copied before ROLLBACK, which would overwrite it.
    why = DbError(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  Statement insert(db, "INSERT INTO prefs(key, type, value) VALUES(?, ?, ?)");
  if (!insert.ok()) return fail();
  sqlite3_stmt* st = insert.get();
  for (const auto& [key, value] : values) {
    // A statement that has been stepped must be reset before it accepts new bindings.
    sqlite3_reset(st);
    // SQLITE_STATIC makes SQLite keep the pointer without copying; the map entry stays unchanged
    // until Step has run.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The variant's index is written as the type column, so the order of Value's alternatives must
    // match the numbers of PrefKind.
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
    if (auto* i = std::get_if<int>(&value)) {
      sqlite3_bind_int64(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_int64(st, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    if (insert.Step() != SQLITE_DONE) return fail();
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return true;
}

// Gives null both for a missing key and for a value of another type. The pointer leads into the
// map, so the getters copy from it at once.
template <class T>
const T* Find(std::string_view key) {
  const Values& values = TheStore().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// The new value may change the key's type: after SetInt("a", 1) and SetString("a", "x"),
// GetInt("a") gives its default.
void Set(std::string_view key, Value value) {
  Store& s = TheStore();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  s.dirty = true;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  // Leaves the store empty and in memory, which is the state the early returns below rely on.
  Close();
  Store& s = TheStore();
  auto parent = std::filesystem::path(path).parent_path();
  std::string error;
  if (!parent.empty() && !Files::MakeDirs(parent.string(), &error)) {
    Log::Error("preferences store " + path + " cannot be used (" + error + "); keeping preferences in memory");
    return false;
  }
  LoadResult result = OpenFile(path, s.db, s.values);
  // Only damage leads to a rebuild; a file that is locked or may not be opened keeps its content.
  if (result.status == Load::Damaged) {
    std::string why;
    if (!MoveAside(path, why)) {
      Log::Error("preferences store " + path + " is damaged (" + result.why + ") and " + why +
                 "; keeping preferences in memory");
      return false;
    }
    Log::Error("preferences store " + path + " is damaged (" + result.why + "); moved aside to " + path +
               ".damaged and rebuilt empty");
    // The old file is gone from the path, so this creates a fresh one. There is no third try: a
    // second failure of either kind ends in the error below.
    result = OpenFile(path, s.db, s.values);
  }
  if (result.status != Load::Ok) {
    Log::Error("preferences store " + path + " cannot be used (" + result.why + "); keeping preferences in memory");
    return false;
  }
  s.path = path;
  return true;
}

void Prefs::Close() {
  // Must come before Discard, which drops both the values and the connection.
  Save();
  Discard();
}

bool Prefs::IsOpen() { return TheStore().db != nullptr; }
const std::string& Prefs::Path() { return TheStore().path; }

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
int Prefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

// True for a value of any type, so a getter of another type can still give its default.
bool Prefs::HasKey(std::string_view key) {
  const Values& values = TheStore().values;
  return values.find(key) != values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void Prefs::DeleteAll() {
  Store& s = TheStore();
  s.values.clear();
  s.dirty = true;
}

bool Prefs::Save() {
  Store& s = TheStore();
  // With no open store this also returns true, so true does not prove that anything reached a
  // file.
  if (!s.db || !s.dirty) return true;
  std::string why;
  // On failure dirty stays set, so the next Save tries again.
  if (!WriteAll(s.db, s.values, why)) {
    Log::Error("preferences store " + s.path + " could not be saved: " + why);
    return false;
  }
  s.dirty = false;
  return true;
}

}  // namespace engine
