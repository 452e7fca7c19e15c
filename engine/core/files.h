// Files: the data folder (writable, downloads and stores), the install folder (read-only, the
// shipped copy), safe path joining, atomic writes, confined listing and removal, MD5 digests.
//
// Every operation that can fail returns an empty optional or false and, when `error` is given,
// says why in a sentence naming the path. Bytes are held in std::string.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Files {
 public:
  // Empty until the program sets them (--data-dir, --install-dir); an empty root joins nothing,
  // so nothing is ever written relative to "/" by accident.
  static const std::string& DataFolder();
  static void SetDataFolder(std::string path);
  static const std::string& InstallFolder();
  static void SetInstallFolder(std::string path);

  // root + "/" + relative, for a relative path that stays under root: no leading "/", no "\",
  // no NUL, no empty, "." or ".." component.
  static std::optional<std::string> JoinUnder(std::string_view root, std::string_view relative,
                                              std::string* error = nullptr);

  static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr);
  // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
  // reader sees the old or the new content, never a part. Creates missing parent folders.
  static bool WriteAtomic(const std::string& path, std::string_view bytes,
                          std::string* error = nullptr);

  // Whether anything (file, folder, link) is at the path.
  static bool Exists(const std::string& path);
  static bool MakeDirs(const std::string& path, std::string* error = nullptr);
  // Removes a file, a link or an empty folder; a missing path is not an error.
  static bool Remove(const std::string& path, std::string* error = nullptr);

  // Regular files below root, as paths relative to it with "/", in ordinal order. Links are
  // neither listed nor followed.
  static std::vector<std::string> ListFiles(const std::string& root, std::string* error = nullptr);
  // Removes the file or folder `relative` under root (with everything below it; an empty
  // `relative` empties root itself). Refuses a path that passes through a link; a link found
  // inside is removed, never what it points to.
  static bool RemoveTree(const std::string& root, std::string_view relative,
                         std::string* error = nullptr);

  // MD5 (RFC 1321) as 32 lower-case hexadecimal digits.
  static std::string Md5Hex(std::string_view bytes);
  static std::optional<std::string> Md5OfFile(const std::string& path, std::string* error = nullptr);

  // Flushes the data of each file to disk, several at a time: one flush per file costs a disk
  // round trip, and the disk serves concurrent ones together. False at the first that fails.
  static bool SyncFiles(const std::vector<std::string>& paths, std::string* error = nullptr);
  // Flushes each folder once (each distinct path), so renames into and out of it are durable.
  // A folder that is not there (nothing was left in it to flush) is passed over.
  static bool SyncFolders(const std::vector<std::string>& folders, std::string* error = nullptr);
};

// MD5 over bytes fed in pieces; Hex gives the same digits as Files::Md5Hex of the whole.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;
  void Update(std::string_view bytes);
  // Ends the digest; the stream starts over afterwards.
  std::string Hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A file written in pieces into a temporary file beside `path` and put at `path` whole by Commit,
// so the path holds nothing or the complete file. The temporary file has no name where the
// system allows (it is linked in at the commit, and a crash leaves nothing behind); elsewhere it
// is "<path>.tmp.XXXXXX", renamed at the commit. Nothing is flushed to disk: for
// files whose content is checked again before it is relied on, with Files::SyncFiles at the
// point where it must be durable. Discarded unless committed.
class PendingFile {
 public:
  explicit PendingFile(std::string path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& path() const { return path_; }
  bool isOpen() const { return fd_ >= 0; }
  // Creates missing parent folders and the temporary file.
  bool Open(std::string* error = nullptr);
  // Opens first when not open yet.
  bool Write(std::string_view bytes, std::string* error = nullptr);
  // Puts the temporary file at `path`, replacing what is there whole, and closes it (opening it
  // first for an empty file).
  bool Commit(std::string* error = nullptr);
  // Closes and deletes the temporary file; safe at any time, also twice.
  void Discard();
  // Bytes written so far.
  std::uint64_t size() const { return size_; }

  // The MD5 of what was written to each file (before its commit), the same digits as
  // Files::Md5Hex of its bytes, read back from the temporary files. Up to eight files are hashed
  // side by side in vector lanes, at little more than the cost of one. False, with the reason,
  // when one cannot be read back.
  static bool Md5Hex(std::span<PendingFile* const> files, std::vector<std::string>& hex,
                     std::string* error = nullptr);

 private:
  friend class PendingDigests;
  // Md5Hex that gives up (false, no error text) once `stop` is set.
  static bool Md5HexUnless(std::span<PendingFile* const> files, std::vector<std::string>& hex,
                           std::string* error, const std::atomic<bool>* stop);
  std::string TempLabel() const;

  std::string path_;
  std::string temp_;  // the temporary file's name; empty while it has none
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The MD5 of finished pending files, computed on a thread of its own so that the caller's thread
// keeps working meanwhile: the files waiting when the thread turns to them are read back and
// hashed together, up to eight side by side (as PendingFile::Md5Hex). A file's last bytes may be
// handed over with it, for the thread to write first: the caller's thread then spends no time in
// the file system for it. Results are taken in the order the files were added. The thread starts
// with the first file added after a Stop (or construction) and is joined by Stop and the
// destructor. It touches the files it was given and nothing else of the caller's.
class PendingDigests {
 public:
  struct Result {
    PendingFile* file = nullptr;
    std::string md5;    // empty when the file could not be written or read back
    std::string error;  // why not
  };

  PendingDigests() = default;
  ~PendingDigests();
  PendingDigests(const PendingDigests&) = delete;
  PendingDigests& operator=(const PendingDigests&) = delete;

  // Queues a file that takes no more writes from the caller; `last`, when not empty, is written at
  // its end by the thread. Until its result is taken or Stop returns, the file stays alive and the
  // caller neither writes, commits nor discards it.
  void Add(PendingFile* file, std::string last = {});
  // The result for the oldest file not taken yet. With `wait`, blocks until it is ready; without,
  // gives it only if it is ready now. Nothing when no file waits (or, without `wait`, when the
  // oldest one is not done).
  std::optional<Result> Take(bool wait);
  // Files added and not taken.
  std::size_t waiting() const;
  // Drops every file not taken (their results are never given), returns once the thread has let
  // go of all of them and ended. Safe at any time, also twice.
  void Stop();

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the thread: a file was added, or stop
  std::condition_variable ready_;  // the caller: a result is ready
  struct Job {
    PendingFile* file;
    std::string last;
  };
  std::deque<Job> queued_;           // added, not yet taken up by the thread
  std::deque<Result> done_;          // in the order added
  std::size_t working_ = 0;          // files the thread is hashing now
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace engine
