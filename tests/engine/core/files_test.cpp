/*
 * Exercises file access on real temporary folders: joining paths under a root, atomic writes, MD5
 * digests, syncing, listing and removing trees. Larger writes go through PendingFile, which
 * collects data out of sight and puts it at its path on Commit. Its content can be hashed before
 * that, several files together or on the thread behind PendingDigests. Many tests end by listing
 * the root, which shows both what was written and that no temporary file stayed behind.
 */
#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reset.h"
#include "engine/core/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct FilesTest : ::testing::Test {
  void SetUp() override { RunResetHooks(); }
  void TearDown() override { RunResetHooks(); }

  // The assertion leaves only this helper when it fails; the calling test is marked failed but
  // carries on.
  void Write(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(Files::WriteAtomic(root / relative, bytes));
  }

  engine::testing::TempDir root;
  // A second folder that links inside the root point to, used to show that removal doesn't reach
  // through them.
  engine::testing::TempDir outside;
};

TEST_F(FilesTest, JoinUnderAcceptsOnlyPathsThatStayUnderTheRoot) {
  // The check works on the text alone: /r need not exist. Refused are empty and absolute paths,
  // components that are empty, a single dot or two dots, backslashes and NUL bytes. Names that
  // merely contain dots, such as x..y or three dots, are ordinary. In the last case the explicit
  // length of 10 keeps the NUL; without it the string would end after the a and be accepted.
  struct Case {
    std::string relative;
    std::optional<std::string> joined;
  };
  const Case cases[] = {
      {"a", "/r/a"},
      {"a/b.txt", "/r/a/b.txt"},
      {".hidden/x..y/...", "/r/.hidden/x..y/..."},
      {"lua/lua_main.bytes", "/r/lua/lua_main.bytes"},
      {"", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"..", std::nullopt},
      {"../r2/x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},
      {"./a", std::nullopt},
      {"a/./b", std::nullopt},
      {"a//b", std::nullopt},
      {"a/", std::nullopt},
      {"a\\b", std::nullopt},
      {"..\\..\\x", std::nullopt},
      {std::string("a\0/../../x", 10), std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    auto joined = Files::JoinUnder("/r", c.relative, &error);
    EXPECT_EQ(joined, c.joined) << "relative \"" << c.relative << "\"";
    // The error is filled exactly when the path is refused.
    EXPECT_EQ(error.empty(), c.joined.has_value()) << c.relative << ": " << error;
  }
  // A slash already at the end of the root is not doubled.
  EXPECT_EQ(Files::JoinUnder("/r/", "a"), "/r/a");
  std::string error;
  EXPECT_EQ(Files::JoinUnder("", "a", &error), std::nullopt);
  EXPECT_NE(error.find("no root"), std::string::npos);
}

TEST_F(FilesTest, WriteAtomicCreatesFoldersReplacesWholeAndLeavesNoTemporaries) {
  // The length is given because the text holds a NUL: 6 letters and 3 more bytes make 9.
  const std::string bytes("binary\0\xff\n", 9);
  ASSERT_TRUE(Files::WriteAtomic(root / "a/b/c.bin", bytes));
  EXPECT_EQ(Files::ReadFile(root / "a/b/c.bin"), bytes);
  // Shorter than the first content, so a write over the old bytes in place would leave a tail of
  // them.
  ASSERT_TRUE(Files::WriteAtomic(root / "a/b/c.bin", "second"));
  EXPECT_EQ(Files::ReadFile(root / "a/b/c.bin"), "second");
  ASSERT_TRUE(Files::WriteAtomic(root / "a/b/c.bin", ""));
  EXPECT_EQ(Files::ReadFile(root / "a/b/c.bin"), "");
  EXPECT_EQ(Files::ListFiles(root.path()), std::vector<std::string>{"a/b/c.bin"});
}

TEST_F(FilesTest, FailedWritesAndReadsSayWhyAndLeaveNothingBehind) {
  Write("file", "keep");
  Write("folder/inner", "x");
  std::string error;
  // Here a plain file stands where a folder is needed; the next write aims at a path that is
  // itself a folder.
  EXPECT_FALSE(Files::WriteAtomic(root / "file/child", "x", &error));
  EXPECT_NE(error.find(root / "file"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(Files::WriteAtomic(root / "folder", "x", &error));
  EXPECT_NE(error.find(root / "folder"), std::string::npos) << error;
  EXPECT_EQ(Files::ListFiles(root.path()), (std::vector<std::string>{"file", "folder/inner"}));
  EXPECT_EQ(Files::ReadFile(root / "file"), "keep");

  for (const std::string& bad : {root / "missing", root / "folder"}) {
    error.clear();
    EXPECT_EQ(Files::ReadFile(bad, &error), std::nullopt);
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_EQ(Files::Md5OfFile(bad), std::nullopt);
  }
}

TEST_F(FilesTest, ExistsMakeDirsRemove) {
  EXPECT_FALSE(Files::Exists(root / "d"));
  ASSERT_TRUE(Files::MakeDirs(root / "d/e/f"));
  // Making a folder that already exists succeeds, but a plain file at the path is a failure.
  ASSERT_TRUE(Files::MakeDirs(root / "d/e/f"));
  EXPECT_TRUE(Files::Exists(root / "d/e/f"));
  Write("d/file", "x");
  EXPECT_FALSE(Files::MakeDirs(root / "d/file"));
  EXPECT_TRUE(Files::Remove(root / "d/file"));
  EXPECT_FALSE(Files::Exists(root / "d/file"));
  // Removing what is already gone counts as success, so callers need not check first.
  EXPECT_TRUE(Files::Remove(root / "d/file"));
  std::string error;
  EXPECT_FALSE(Files::Remove(root / "d/e", &error));  // not empty
  EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, Md5KnownVectors) {
  struct Case {
    std::string text, hex;
  };
  // RFC 1321, appendix A.5.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Files::Md5Hex(c.text), c.hex) << c.text;
    Write("m", c.text);
    EXPECT_EQ(Files::Md5OfFile(root / "m"), c.hex) << c.text;
  }
  // A file longer than one read chunk.
  std::string big(200000, '\0');
  // The pattern repeats every 251 bytes, which doesn't line up with 64-byte blocks, so a block
  // hashed twice or out of place changes the digest.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  Write("big", big);
  EXPECT_EQ(Files::Md5OfFile(root / "big"), Files::Md5Hex(big));

  // Fed in pieces of every size, also across the digest's 64-byte blocks, and again after Hex.
  Md5Stream stream;
  for (std::size_t piece : {1u, 63u, 64u, 65u, 4096u, 199999u}) {
    // The last piece is cut to what remains: with 199999 it is a single byte.
    for (std::size_t at = 0; at < big.size(); at += piece) stream.Update(std::string_view(big).substr(at, piece));
    EXPECT_EQ(stream.Hex(), Files::Md5Hex(big)) << piece;
  }
  // Hex also starts the stream afresh. The loop relies on that between sizes, and a second call
  // with nothing fed in gives the digest of empty input.
  EXPECT_EQ(stream.Hex(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FilesTest, APendingFileAppearsWholeAtCommitAndLeavesNothingWhenDiscarded) {
  Write("a/old", "old content");
  {
    PendingFile file(root / "a/old");
    ASSERT_TRUE(file.Write("new "));
    ASSERT_TRUE(file.Write("content"));
    EXPECT_EQ(Files::ReadFile(root / "a/old"), "old content");  // nothing at the path before the commit
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(Files::ReadFile(root / "a/old"), "new content");
  {
    PendingFile empty(root / "b/c/empty");
    // Committing without any write still creates the file, and its folders too.
    ASSERT_TRUE(empty.Commit());
  }
  EXPECT_EQ(Files::ReadFile(root / "b/c/empty"), "");
  {
    PendingFile dropped(root / "a/dropped");
    ASSERT_TRUE(dropped.Write("part"));
    dropped.Discard();
    // A second Discard must do no harm.
    dropped.Discard();
    // Neither committed nor discarded: its destructor has to remove what was written.
    PendingFile unfinished(root / "a/unfinished");
    ASSERT_TRUE(unfinished.Write("part"));
  }
  EXPECT_EQ(Files::ListFiles(root.path()), (std::vector<std::string>{"a/old", "b/c/empty"}));

  // Under a file no folder can be made: the reason names the path, nothing is left.
  std::string error;
  PendingFile blocked(root / "a/old/child");
  // The constructor has no way to report the problem, so the first Write does, and a Commit after
  // it fails as well.
  EXPECT_FALSE(blocked.Write("x", &error));
  EXPECT_NE(error.find(root / "a/old"), std::string::npos) << error;
  EXPECT_FALSE(blocked.Commit());
  EXPECT_EQ(Files::ListFiles(root.path()), (std::vector<std::string>{"a/old", "b/c/empty"}));
}

TEST_F(FilesTest, PendingFilesHashedTogetherGiveEachFilesOwnDigest) {
  // Lengths around the 56-byte padding edge, the 64-byte block and the 32 KB read-back chunk,
  // in groups of different sizes so that lanes run dry at different points, and one of more
  // files than there are lanes, so that a second pass starts over.
  const std::vector<std::vector<std::size_t>> groups = {
      {0},
      {3},
      {55, 56},
      {63, 64, 65},
      {0, 119, 120, 128},
      {65536, 65536, 65536, 65536},
      {65535, 65537, 1, 131072 + 7},
      {200003, 64, 0, 56, 70000, 65536},
      {32768, 32769, 32767, 1, 2, 64, 65, 100000, 0, 5000, 131, 64 * 1024 * 3},
  };
  // Goes into both the file names and the contents, so no group can pass on another group's files.
  int round = 0;
  for (const auto& lengths : groups) {
    std::vector<std::unique_ptr<PendingFile>> files;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      std::string bytes(lengths[i], '\0');
      // The file's index shifts the pattern, so files of equal length still differ and swapped
      // digests would show.
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 131 + i * 7 + round) % 251);
      files.push_back(std::make_unique<PendingFile>(root / ("h/" + std::to_string(round) + "-" + std::to_string(i))));
      // Written in uneven pieces; an empty file is never opened.
      for (std::size_t at = 0; at < bytes.size(); at += 1000 + i) {
        ASSERT_TRUE(files.back()->Write(std::string_view(bytes).substr(at, 1000 + i)));
      }
      contents.push_back(std::move(bytes));
    }
    // Plain pointers for the call; the files stay owned by the vector above.
    std::vector<PendingFile*> all;
    for (auto& f : files) all.push_back(f.get());
    std::vector<std::string> hex;
    std::string error;
    // Hashed before any commit, so the bytes come from the pending content and not from the final
    // path.
    ASSERT_TRUE(PendingFile::Md5Hex(all, hex, &error)) << error;
    ASSERT_EQ(hex.size(), contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
      EXPECT_EQ(hex[i], Files::Md5Hex(contents[i]))
          << "group " << round << " file " << i << " of " << contents[i].size() << " bytes";
    }
    // Reading back leaves what is committed intact.
    ASSERT_TRUE(files[0]->Commit());
    EXPECT_EQ(Files::ReadFile(files[0]->path()), contents[0]);
    ++round;
  }
}

TEST_F(FilesTest, DigestsFromTheThreadComeBackInTheOrderAddedEachForItsOwnFile) {
  // More files than lanes, added while the thread already hashes earlier ones, in lengths that
  // make batches finish unevenly, written by the caller, by the thread or by both; one that
  // cannot be written among them. Then a second round after a Stop starts the thread again.
  Write("blocked", "a file, no folder");
  for (int round = 0; round < 2; ++round) {
    PendingDigests digests;
    std::vector<std::unique_ptr<PendingFile>> files;
    std::vector<std::string> contents;
    for (int i = 0; i < 21; ++i) {
      // Every fifth file is empty and the others grow with the square of the index: file 19 in
      // round 1 has 1000 * 361 + 17 = 361017 bytes.
      std::string bytes(static_cast<std::size_t>(i % 5 == 0 ? 0 : 1000 * i * i + 17 * round), '\0');
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i + round) % 253);
      files.push_back(std::make_unique<PendingFile>(root / ("d/" + std::to_string(round) + "-" + std::to_string(i))));
      contents.push_back(std::move(bytes));
    }
    constexpr std::size_t kUnwritable = 7;
    // Its parent is a plain file, so the write fails on the thread and has to come back as a
    // result with an error and no digest, in its proper place in the order.
    files[kUnwritable] = std::make_unique<PendingFile>(root / "blocked/child");
    std::size_t taken = 0;
    // Checks a result against the next file in the order added; taken carries the position across
    // both loops that call it.
    auto expectNext = [&](const PendingDigests::Result& r) {
      ASSERT_LT(taken, files.size());
      EXPECT_EQ(r.file, files[taken].get()) << "result " << taken;
      if (taken == kUnwritable) {
        EXPECT_NE(r.error.find(root / "blocked"), std::string::npos) << r.error;
        EXPECT_EQ(r.md5, "");
      } else {
        EXPECT_EQ(r.error, "") << "file " << taken;
        EXPECT_EQ(r.md5, Files::Md5Hex(contents[taken])) << "file " << taken;
      }
      ++taken;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string_view bytes = contents[i];
      // By index modulo 3 the caller writes everything, nothing or half, and the thread gets the
      // rest. File 8 in round 0 has 64000 bytes, 32000 from each side.
      std::size_t mine = i % 3 == 0 ? bytes.size() : i % 3 == 1 ? 0 : bytes.size() / 2;
      // The caller must not write this file, since the assertion below would fail. Index 7 already
      // gives 0 here, but this keeps it so if the constant changes.
      if (i == kUnwritable) mine = 0;
      if (mine > 0) {
        ASSERT_TRUE(files[i]->Write(bytes.substr(0, mine)));
      }
      // From here until its result is taken the file belongs to the digests. Take(false) returns
      // at once if the next result isn't ready; the loop after this one waits for the rest.
      digests.Add(files[i].get(), std::string(bytes.substr(mine)));
      while (auto r = digests.Take(false)) expectNext(*r);
    }
    while (auto r = digests.Take(true)) expectNext(*r);
    EXPECT_EQ(taken, files.size());
    EXPECT_EQ(digests.waiting(), 0u);
    // With nothing outstanding, even a waiting Take returns empty instead of blocking.
    EXPECT_FALSE(digests.Take(true));
    // The files are the caller's again: they commit whole.
    ASSERT_TRUE(files[3]->Commit());
    EXPECT_EQ(Files::ReadFile(files[3]->path()), contents[3]);
    // Stopped while the files still exist: the vector is declared after the digests and so is
    // destroyed before them.
    digests.Stop();
  }
}

TEST_F(FilesTest, StoppedDigestsLetGoOfTheirFilesAndGiveNoResult) {
  // Large files so that the thread is mid-way through some when the stop comes.
  PendingDigests digests;
  std::vector<std::unique_ptr<PendingFile>> files;
  // 4 MiB for each of 12 files, 48 MiB in all.
  std::string big(4 << 20, 'x');
  for (int i = 0; i < 12; ++i) {
    files.push_back(std::make_unique<PendingFile>(root / ("s/" + std::to_string(i))));
    ASSERT_TRUE(files.back()->Write(big));
    // All the content is already written, so the thread only has to hash it.
    digests.Add(files.back().get());
  }
  EXPECT_GT(digests.waiting(), 0u);
  digests.Stop();
  EXPECT_EQ(digests.waiting(), 0u);
  // Results not taken before the stop are dropped, and a waiting Take must not hang on them.
  EXPECT_FALSE(digests.Take(true));
  // Nothing reads them any more: they are discarded at once, and nothing is left behind.
  for (auto& f : files) f->Discard();
  EXPECT_EQ(Files::ListFiles(root.path()), std::vector<std::string>{});
  // Stopping again with nothing running is allowed, and the same object takes new work afterwards.
  digests.Stop();

  // Added again after the stop, a file gets its digest.
  PendingFile again(root / "s/again");
  ASSERT_TRUE(again.Write("again"));
  digests.Add(&again);
  auto r = digests.Take(true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->md5, Files::Md5Hex("again"));
}

TEST_F(FilesTest, ACommittedPendingFileIsReadableByAllWhateverTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    // The umask belongs to the whole process, so it is put back before any assertion can leave the
    // test; that is why the outcome is first kept in a flag.
    mode_t previous = ::umask(mask);
    // The mask is written in decimal, so octal 022 gives the name m/18.
    std::string name = "m/" + std::to_string(mask);
    PendingFile file(root / name);
    bool written = file.Write("x") && file.Commit();
    ::umask(previous);
    ASSERT_TRUE(written) << mask;
    struct stat st {};
    ASSERT_EQ(::stat((root / name).c_str(), &st), 0);
    // 07777 strips the file type and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "umask " << mask;
  }
}

TEST_F(FilesTest, SyncFlushesFilesAndFoldersAndNamesAMissingFile) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(root / ("f/" + std::to_string(i)));
    PendingFile file(paths.back());
    ASSERT_TRUE(file.Write("x"));
    ASSERT_TRUE(file.Commit());
  }
  std::string error;
  EXPECT_TRUE(Files::SyncFiles(paths, &error)) << error;
  EXPECT_TRUE(Files::SyncFiles({}, &error)) << error;
  // A folder given twice and one that doesn't exist are both accepted here, unlike a missing file
  // in SyncFiles.
  EXPECT_TRUE(Files::SyncFolders({root / "f", root.path(), root / "f", root / "gone"}, &error)) << error;

  // Placed in the middle, with good paths on either side, so the failure must be found and named
  // among files that sync.
  paths.insert(paths.begin() + 20, root / "f/missing");
  EXPECT_FALSE(Files::SyncFiles(paths, &error));
  EXPECT_NE(error.find(root / "f/missing"), std::string::npos) << error;
}

// root: B.txt, a/x, a/y/z, a/link-out -> outside, a/link-file -> outside/secret, empty/
TEST_F(FilesTest, ListAndRemoveStayInsideTheRootAndNeverFollowLinks) {
  Write("a/y/z", "z");
  Write("a/x", "x");
  Write("B.txt", "b");
  ASSERT_TRUE(Files::MakeDirs(root / "empty"));
  ASSERT_TRUE(Files::WriteAtomic(outside / "secret", "s"));
  ASSERT_TRUE(Files::WriteAtomic(outside / "deep/file", "d"));
  fs::create_directory_symlink(outside.path(), root / "a/link-out");
  fs::create_symlink(outside / "secret", root / "a/link-file");
  const std::vector<std::string> outsideFiles = {"deep/file", "secret"};

  // Only regular files are listed: the empty folder and both links are left out. The order goes by
  // byte value, so the capital B comes before a.
  EXPECT_EQ(Files::ListFiles(root.path()), (std::vector<std::string>{"B.txt", "a/x", "a/y/z"}));

  struct Case {
    std::string relative;
    bool ok;
    std::vector<std::string> left;
  };
  // The cases build on each other, each starting from what the one before left. A path that climbs
  // out or passes through a link is refused. A link named as the last component is removed itself
  // while its target stays, and a path that doesn't exist counts as done. Removing a takes
  // link-out along without entering it.
  const Case cases[] = {
      {"../" + fs::path(outside.path()).filename().string(), false, {"B.txt", "a/x", "a/y/z"}},
      {"a/link-out/secret", false, {"B.txt", "a/x", "a/y/z"}},
      {"a/link-out/deep", false, {"B.txt", "a/x", "a/y/z"}},
      {"missing/thing", true, {"B.txt", "a/x", "a/y/z"}},
      {"a/link-file", true, {"B.txt", "a/x", "a/y/z"}},
      {"a/y", true, {"B.txt", "a/x"}},
      {"a", true, {"B.txt"}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Files::RemoveTree(root.path(), c.relative, &error), c.ok) << c.relative << ": " << error;
    EXPECT_EQ(Files::ListFiles(root.path()), c.left) << c.relative;
    EXPECT_EQ(Files::ListFiles(outside.path()), outsideFiles) << c.relative;
  }
  EXPECT_FALSE(Files::Exists(root / "a"));

  // Emptying the root keeps the root and what links inside it pointed to.
  fs::create_directory_symlink(outside.path(), root / "link-out");
  // An empty relative path means the contents of the root here, whereas JoinUnder refuses it.
  ASSERT_TRUE(Files::RemoveTree(root.path(), ""));
  EXPECT_TRUE(fs::is_directory(root.path()));
  EXPECT_TRUE(fs::is_empty(root.path()));
  EXPECT_EQ(Files::ListFiles(outside.path()), outsideFiles);
}

TEST_F(FilesTest, FoldersAreUnsetUntilTheProgramSetsThem) {
  EXPECT_EQ(Files::DataFolder(), "");
  Files::SetDataFolder(root.path());
  Files::SetInstallFolder(outside.path());
  EXPECT_EQ(Files::DataFolder(), root.path());
  EXPECT_EQ(Files::InstallFolder(), outside.path());
  // The reset clears both folders, so a path set by one test can't reach the next.
  RunResetHooks();
  EXPECT_EQ(Files::DataFolder(), "");
  EXPECT_EQ(Files::InstallFolder(), "");
}

}  // namespace
