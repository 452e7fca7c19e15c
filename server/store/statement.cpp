/*
 * Wraps SQLite's prepared statements so that errors in preparing, binding or stepping are thrown
 * as StoreError and the destructor releases the handle. A caller binds values, steps through the
 * rows and reads columns while a row is at hand. StatementCache lends out handles it keeps, and a
 * flag in its entry, cleared by the Statement's destructor, tells whether one is in use.
 */
#include "server/store/statement.h"

#include <sqlite3.h>

namespace server::store {

namespace {

sqlite3_stmt* PrepareOne(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db));
  // SQLite compiles only the first statement and points tail behind it. "SELECT 1; " passes
  // because just a blank is left, while "SELECT 1; SELECT 2" throws. No Statement owns the handle
  // yet, so it is finalized here first.
  if (tail && tail != sql.data() + sql.size() && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    sqlite3_finalize(stmt);
    throw StoreError("prepare: one statement at a time");
  }
  return stmt;
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), stmt_(PrepareOne(db, sql)) {}

Statement::~Statement() {
  if (!lent_) {
    sqlite3_finalize(stmt_);
    return;
  }
  // Back to the cache as fresh: no row held, no read lock kept, no value left bound.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  *lent_ = false;
}

// The source is emptied so that only the new object finalizes or hands back the handle; the
// source's destructor then finalizes null, which SQLite ignores.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), lent_(other.lent_) {
  other.stmt_ = nullptr;
  other.lent_ = nullptr;
}

void Statement::Check(int rc) const {
  if (rc != SQLITE_OK) throw StoreError(std::string("bind: ") + sqlite3_errmsg(db_));
}

Statement& Statement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  Check(sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may end before the
  // statement runs.
  Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::BindUncopied(int index, std::string_view text) {
  Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  Check(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::BindNull(int index) {
  Check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw StoreError(std::string("step: ") + sqlite3_errmsg(db_));
}

void Statement::Run() {
  while (Step()) {
  }
}

std::vector<std::int64_t> Statement::Ints() {
  std::vector<std::int64_t> out;
  while (Step()) out.push_back(Int(0));
  return out;
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::Text(int column) const {
  // The text is fetched before its size because this call may convert the value, and the byte
  // count must be that of the converted text. NULL comes back as an empty string; IsNull tells the
  // two apart.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), size_t(size)) : std::string();
}

StatementCache::~StatementCache() {
  for (auto& [sql, entry] : entries_) sqlite3_finalize(entry.stmt);
}

Statement StatementCache::Get(std::string_view sql) {
  auto it = entries_.find(sql);
  if (it == entries_.end()) {
    // With 256 texts held, a 257th gets a statement of its own that its destructor finalizes;
    // texts already held are still lent.
    if (entries_.size() >= kLimit) return Statement(db_, sql);
    sqlite3_stmt* stmt = PrepareOne(db_, sql);
    it = entries_.emplace(std::string(sql), Entry{stmt, false}).first;
  } else if (it->second.lent) {
    return Statement(db_, sql);
  }
  it->second.lent = true;
  return Statement(db_, it->second.stmt, &it->second.lent);
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace server::store
