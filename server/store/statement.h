// A prepared SQLite statement. Values from outside only ever reach SQL through Bind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server::store {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StatementCache;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);  // throws StoreError
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in "?1".
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, std::int64_t(value)); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  // Binds the text without a copy: it must stay as it is until this statement has run (a
  // large text written once, as a stored answer).
  Statement& BindUncopied(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindNull(int index);

  // True while a row is at hand; false when the statement has run to its end.
  bool Step();
  // Runs to the end, ignoring rows.
  void Run();
  // Runs to the end: the first column of each row, as an integer.
  std::vector<std::int64_t> Ints();
  void Reset();

  std::int64_t Int(int column) const;  // columns are numbered from 0
  double Real(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  friend class StatementCache;
  // A statement lent by a cache: reset and handed back instead of finalized.
  Statement(sqlite3* db, sqlite3_stmt* stmt, bool* lent) : db_(db), stmt_(stmt), lent_(lent) {}
  void Check(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool* lent_ = nullptr;  // the cache's in-use flag, or null when this statement owns stmt_
};

// One connection's prepared statements, keyed by their SQL text, so a statement is prepared once
// per connection. A statement still in use (a reentrant caller runs the same SQL while the first
// still steps) is prepared afresh for the second user. Finalizes everything when destroyed, which
// must happen before the connection closes and after every lent statement is gone.
class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  Statement Get(std::string_view sql);  // throws StoreError

  // Past this many texts further ones are prepared each time (SQL built at run time).
  static constexpr std::size_t kLimit = 256;

 private:
  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    bool lent = false;
  };
  sqlite3* db_;
  // Looked up by the caller's text as it is: a lookup makes no string of it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Nodes stay put, so `lent` pointers hold.
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;
};

}  // namespace server::store
