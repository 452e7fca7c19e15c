/*
 * Drives a key-value store kept in a SQLite file and checks what remains after a close, a save, a
 * reset and a kill, and what an unusable or damaged file leads to. The store is reached through
 * static calls, so its state is shared by the whole process and the fixture resets it around each
 * test. Tests of what reached the disk open the same path again, so the values they read come from
 * the file. Damaged files are written straight to that path while the store is closed, and the
 * next open has to cope with them.
 */
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/temp_dir.h"

using namespace engine;

namespace {

struct PrefsTest : ::testing::Test {
  void SetUp() override { RunResetHooks(); }
  void TearDown() override { RunResetHooks(); }

  // Nothing calls Save first, so tests going through here also rely on Close writing what is
  // pending.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
  }

  // Runs SQL on the file through a connection of its own, as another program would.
  void Exec(const std::string& sql) {
    // sqlite3_open creates a missing file but not its directory, and the damage test removes data
    // before each case.
    ASSERT_TRUE(Files::MakeDirs(dir / "data"));
    sqlite3* db = nullptr;
    int opened = sqlite3_open(path.c_str(), &db);
    // SQLite can hand back a handle even when opening fails, and it must be closed. That happens
    // before the assertion, which returns from the function.
    if (opened != SQLITE_OK) sqlite3_close(db);
    ASSERT_EQ(opened, SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // Copied so that SQLite's message and the connection are both released before the assertion
    // can return.
    std::string text = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
  }

  engine::testing::TempDir dir;
  // Must stay below dir, since members are initialized in order and this one is built from it.
  std::string path = dir / "data/prefs.db";
};

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(Prefs::Open(path));
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -3.5e-38f, 1e-45f, 3.4028235e38f,
                                     std::numeric_limits<float>::infinity()};
  // The explicit length 10 (3 + 1 + 6) keeps the bytes after the NUL; without it the string would
  // end at "nul". The last entry would break SQL that was pasted together as text.
  const std::vector<std::string> strings = {"", "2024-01-02 03:04:05", "Grüße, 你好",
                                            std::string("nul\0inside", 10), "'; DROP TABLE prefs; --"};
  for (std::size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < strings.size(); ++i) Prefs::SetString("s" + std::to_string(i), strings[i]);
  // Kept out of the list because NaN never equals itself. SQLite also turns a bound NaN into NULL,
  // so it cannot be stored like other floats.
  Prefs::SetFloat("nan", std::nanf(""));
  Prefs::SetString("", "empty key");

  Reopen();
  // The defaults 7 and "x" are not among the stored values, so a lost key cannot pass as a kept
  // one.
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 7), ints[i]) << i;
  for (std::size_t i = 0; i < floats.size(); ++i) {
    float got = Prefs::GetFloat("f" + std::to_string(i), 7);
    EXPECT_EQ(got, floats[i]) << i;
    // -0.0f == 0.0f holds, so equality alone would miss a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "x"), strings[i]) << i;
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 7)));
  EXPECT_EQ(Prefs::GetString(""), "empty key");
}

TEST_F(PrefsTest, SaveIsDurableAndUnsavedValuesAreNot) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetInt("saved", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("unsaved", 2);
  // Changes a key already on disk, so the final read tells the saved 1 from the dropped 3.
  Prefs::SetInt("saved", 3);
  RunResetHooks();  // drops the store without saving, as a killed process would
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_FALSE(Prefs::HasKey("saved"));

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("saved"), 1);
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefault) {
  Prefs::SetInt("int", 5);
  Prefs::SetFloat("float", 2.5f);
  Prefs::SetString("string", "12");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // -1, -1.0f and "dflt" are the defaults passed below. Nothing is converted: int 5 does not read
  // as 5.0f, nor the string "12" as 12.
  const Case cases[] = {
      {"int", 5, -1.0f, "dflt"},
      {"float", -1, 2.5f, "dflt"},
      {"string", -1, -1.0f, "12"},
      {"missing", -1, -1.0f, "dflt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
    EXPECT_EQ(Prefs::GetString(c.key, "dflt"), c.asString) << c.key;
  }
  // A new type replaces the old one under the same key.
  Prefs::SetString("int", "text");
  EXPECT_EQ(Prefs::GetInt("int", -1), -1);
  EXPECT_EQ(Prefs::GetString("int"), "text");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetInt("c", 3);
  // Puts the three rows in the file first, so the delete has to remove a stored row and not just
  // cancel a pending write.
  Reopen();
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteKey("b");
  Prefs::DeleteKey("never-there");
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::GetInt("b", 9), 9);
  Reopen();
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_TRUE(Prefs::HasKey("c"));

  Prefs::DeleteAll();
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, WithoutAStoreValuesLiveInMemory) {
  EXPECT_FALSE(Prefs::IsOpen());
  Prefs::SetInt("a", 4);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(Prefs::GetInt("a"), 4);
  // Opening a file replaces the memory store.
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, OpeningAnotherStoreSavesTheFirst) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetString("who", "first");
  ASSERT_TRUE(Prefs::Open(dir / "other.db"));
  EXPECT_FALSE(Prefs::HasKey("who"));
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetString("who"), "first");
}

TEST_F(PrefsTest, UnusablePathFallsBackToMemoryWithAnError) {
  // Makes a regular file where the path below needs a directory, so the store cannot be created
  // there.
  ASSERT_TRUE(Files::WriteAtomic(dir / "file", "x"));
  LogCapture log;
  EXPECT_FALSE(Prefs::Open(dir / "file/prefs.db"));
  EXPECT_TRUE(log.Contains("cannot be used", LogLevel::Error));
  EXPECT_FALSE(Prefs::IsOpen());
  Prefs::SetInt("a", 1);
  EXPECT_EQ(Prefs::GetInt("a"), 1);
}

// Each case leaves a file that must not be read; the store is rebuilt empty and works.
TEST_F(PrefsTest, DamagedFileIsReportedMovedAsideAndRebuilt) {
  struct Case {
    const char* name;
    std::function<void(PrefsTest&)> damage;
  };
  auto writeBytes = [](std::string bytes) {
    return [bytes](PrefsTest& t) { ASSERT_TRUE(Files::WriteAtomic(t.path, bytes)); };
  };
  auto sql = [](std::string text) { return [text](PrefsTest& t) { t.Exec(text); }; };
  // A good store whose first page is then overwritten past the header.
  auto corruptPages = [](PrefsTest& t) {
    ASSERT_TRUE(Prefs::Open(t.path));
    for (int i = 0; i < 200; ++i) Prefs::SetString("k" + std::to_string(i), std::string(100, 'v'));
    Prefs::Close();
    auto bytes = Files::ReadFile(t.path);
    ASSERT_TRUE(bytes);
    // SQLite's database header takes the first 100 bytes, so the file still passes for a database;
    // bytes 100, 107, 114 and so on to the end are overwritten.
    for (std::size_t i = 100; i < bytes->size(); i += 7) (*bytes)[i] = static_cast<char>(0xA5);
    ASSERT_TRUE(Files::WriteAtomic(t.path, *bytes));
  };
  // The cases go from bytes that are no database, through broken pages and wrong schemas, to
  // single bad rows. 4294967296 is 2^32, which would become 0 if cut to 32 bits. The valid 'good'
  // rows show that a store with one bad row is dropped whole.
  const Case cases[] = {
      {"text", writeBytes("these are not the preferences you are looking for\n")},
      {"header only", writeBytes(std::string("SQLite format 3\0", 16) + std::string(200, '\xff'))},
      {"corrupt pages", corruptPages},
      {"foreign schema", sql("CREATE TABLE other(x); PRAGMA user_version = 1;")},
      {"wrong columns", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;")},
      {"unknown version", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
                              "PRAGMA user_version = 7;")},
      {"bad row", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
                      "PRAGMA user_version = 1; INSERT INTO prefs VALUES('good', 0, 1), ('bad', 0, 'text');")},
      {"int out of range", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
                               "PRAGMA user_version = 1; INSERT INTO prefs VALUES('big', 0, 4294967296);")},
      {"unknown type", sql("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
                           "PRAGMA user_version = 1; INSERT INTO prefs VALUES('good', 0, 1), ('odd', 9, 1);")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's store before its files are removed.
    RunResetHooks();
    std::filesystem::remove_all(dir / "data");
    c.damage(*this);
    // An ASSERT inside the damage function leaves just that function, so its failure has to be
    // checked here.
    if (HasFatalFailure()) return;
    auto original = Files::ReadFile(path);
    // Without this, two missing files could compare equal in the check of the moved copy.
    ASSERT_TRUE(original);

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
    EXPECT_FALSE(Prefs::HasKey("good"));
    EXPECT_EQ(Files::ReadFile(path + ".damaged"), original);

    Prefs::SetInt("after", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("after"), 1);
    // One error in total: the reopen found the rebuilt file sound.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
}

// A child process saves a consistent set of values in a loop and is killed at an arbitrary
// moment; the file must hold one whole set. Several rounds also replay the journal a kill leaves.
TEST_F(PrefsTest, KillDuringSaveLeavesOldOrNewValues) {
  ASSERT_TRUE(Prefs::Open(path));
  // Closed before forking, here and at the end of each round, because an SQLite connection must
  // not be carried into a child process.
  Prefs::Close();
  int last = 0;
  // The kill comes 0 to 4900 microseconds after the child's signal, 700 more each round, to land
  // at different points of a save.
  for (int round = 0; round < 8; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      if (!Prefs::Open(path)) ::_exit(1);
      int start = Prefs::GetInt("a");
      for (int i = start + 1;; ++i) {
        Prefs::SetInt("a", i);
        Prefs::SetInt("b", i);
        Prefs::SetString("c", std::to_string(i));
        Prefs::SetFloat("d", static_cast<float>(i));
        // _exit skips the test framework's cleanup inherited from the parent; the code tells which
        // step failed.
        if (!Prefs::Save()) ::_exit(2);
        // Tells the parent that three sets are saved: starting from 5, the byte goes out once 6, 7
        // and 8 are stored.
        if (i == start + 3 && ::write(fds[1], "x", 1) != 1) ::_exit(3);
      }
    }
    ::close(fds[1]);
    char byte = 0;
    // Blocks until the byte arrives. If the child exits early it returns 0, because the parent has
    // closed its own write end.
    ssize_t got = ::read(fds[0], &byte, 1);
    ::close(fds[0]);
    ::usleep(static_cast<useconds_t>(700 * round));
    ::kill(pid, SIGKILL);  // before any assertion, so no child outlives the test
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(got, 1) << "the child stopped before saving three times";
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    int a = Prefs::GetInt("a", -1);
    // The child continues from the stored value and saved at least three more sets, so a smaller
    // number means a completed save was lost.
    EXPECT_GE(a, last + 3);
    EXPECT_EQ(Prefs::GetInt("b", -1), a);
    EXPECT_EQ(Prefs::GetString("c"), std::to_string(a));
    EXPECT_EQ(Prefs::GetFloat("d", -1), static_cast<float>(a));
    last = a;
    Prefs::Close();
  }
}

}  // namespace
