/*
 * Reads, writes, lists, removes, flushes and hashes files by path, giving failures back as a false
 * or empty result with a text in an optional error string. One-shot writes go to a temporary file
 * that is renamed over the target. Batched writes go through PendingFile, which gathers bytes in
 * an unnamed or temporarily named file and puts it at its path on Commit. PendingDigests hands
 * such files to one worker thread, which appends their last bytes and hashes up to eight together
 * with the vector MD5 below; results come back through Take. The two root folders are process-wide
 * state, emptied by a reset hook.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "engine/core/reset.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct Folders {
  std::string data;
  std::string install;
};

// Built on first use, so the reset hook and any early caller find it ready whatever the order of
// static initialisation. There is no lock around the strings: set the folders before other threads
// read them.
Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// The value serves just to run the lambda at static initialisation. The hook assigns in place, so
// references handed out by DataFolder and InstallFolder stay valid and read as empty after a
// reset.
const bool kResetRegistered = [] {
  AddResetHook([] { TheFolders() = Folders{}; });
  return true;
}();

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Reads errno, so it has to run before any close, unlink or other call that may change it. This is
// why callers build the text first and clean up afterwards.
std::string Errno(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Closes a descriptor on every road out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Close() {
    int rc = 0;
    if (fd_ >= 0) rc = ::close(fd_);
    // Forgotten whatever close returned: the number may be reused by another thread at once, and a
    // second close would hit that thread's file.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// write may take fewer bytes than offered: of 10 bytes with 4 taken, the loop offers the remaining
// 6. Empty input succeeds without a call. After a failure part of the bytes may already be in the
// file, so callers throw the file away.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads the whole file, feeding each chunk to `sink`.
template <class Sink>
bool ReadChunks(const std::string& path, Sink sink, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return Fail(error, Errno("cannot open", path));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(error, Errno("cannot stat", path));
  // Tested on the open descriptor, so the answer holds for the very file that is read below. open
  // follows links, so a link to a regular file is accepted.
  if (!S_ISREG(st.st_mode)) return Fail(error, "not a regular file: " + path);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, Errno("cannot read", path));
    }
    if (n == 0) return true;
    // The view points into buf, which the next read overwrites: a sink must copy or use up the
    // bytes before it returns. It may also have received some chunks before a later read fails.
    sink(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

std::string Hex(const unsigned char* data, unsigned len) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned i = 0; i < len; ++i) {
    // High half first: the byte 0x4f becomes "4f".
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Good for one digest: after Final the context would need a new init, which is why Md5Stream::Hex
// builds a fresh State.
struct Md5 {
  Md5() : ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free) { EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr); }
  void Update(std::string_view bytes) { EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()); }
  std::string Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
    return Hex(digest, len);
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx;
};

// lstat looks at the entry itself, so a link to a folder gives false. RemoveTree depends on this
// to stay inside its root.
bool IsRealDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveAll(const fs::path& path, std::string* error) {
  std::error_code ec;
  // remove_all does not follow links: a link is removed, its target left alone.
  fs::remove_all(path, ec);
  if (ec) return Fail(error, "cannot remove " + path.string() + ": " + ec.message());
  return true;
}

}  // namespace

const std::string& Files::DataFolder() { return TheFolders().data; }
void Files::SetDataFolder(std::string path) { TheFolders().data = std::move(path); }
const std::string& Files::InstallFolder() { return TheFolders().install; }
void Files::SetInstallFolder(std::string path) { TheFolders().install = std::move(path); }

// Checks the text alone and does not touch the disk, so links inside root are not noticed here;
// RemoveTree looks for those itself. With root "/d" or "/d/", the relative path "a/b" gives
// "/d/a/b".
std::optional<std::string> Files::JoinUnder(std::string_view root, std::string_view relative,
                                            std::string* error) {
  auto reject = [&](std::string_view why) -> std::optional<std::string> {
    Fail(error, "bad path \"" + std::string(relative) + "\": " + std::string(why));
    return std::nullopt;
  };
  if (root.empty()) return reject("no root folder set");
  if (relative.empty()) return reject("empty");
  if (relative.find('\0') != std::string_view::npos) return reject("contains NUL");
  if (relative.find('\\') != std::string_view::npos) return reject("contains a backslash");
  if (relative.front() == '/') return reject("absolute");
  std::size_t start = 0;
  // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, finds an empty part and rejects it. For "a" the next start is 2, past the size of 1, and
  // the loop ends.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part.empty()) return reject("empty component");
    if (part == "." || part == "..") return reject("\".\" or \"..\" component");
    start = end + 1;
  }
  std::string out(root);
  if (out.back() != '/') out.push_back('/');
  out.append(relative);
  return out;
}

// An empty file gives an empty string; nullopt means failure, and whatever was read before it is
// dropped.
std::optional<std::string> Files::ReadFile(const std::string& path, std::string* error) {
  std::string out;
  if (!ReadChunks(path, [&](std::string_view chunk) { out.append(chunk); }, error)) return std::nullopt;
  return out;
}

// The order is write, flush, close, rename. A failure before the rename leaves the old file
// untouched, and a reader of the path sees either the old bytes or the new ones whole.
bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  fs::path target(path);
  fs::path parent = target.parent_path();
  if (!parent.empty() && !MakeDirs(parent.string(), error)) return false;

  // Placed beside the target because rename cannot cross file systems. mkstemp fills in the six X
  // in place, so temp holds the real name from then on.
  std::string temp = path + ".tmp.XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (!fd.ok()) return Fail(error, Errno("cannot create a temporary file for", path));
  auto fail = [&](std::string text) {
    ::unlink(temp.c_str());
    return Fail(error, std::move(text));
  };
  // mkstemp creates the file with mode 0600; without this other users could not read the result.
  // Unlike a mode given to open, fchmod is not cut by the umask.
  if (::fchmod(fd.get(), 0644) != 0) return fail(Errno("cannot set the mode of", temp));
  if (!WriteAll(fd.get(), bytes)) return fail(Errno("cannot write", temp));
  // Must come before the rename: otherwise a power cut could leave the new name pointing at data
  // that never reached the disk.
  if (::fsync(fd.get()) != 0) return fail(Errno("cannot flush", temp));
  if (fd.Close() != 0) return fail(Errno("cannot close", temp));
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Errno("cannot rename over", path));
  // The rename itself is durable only once the folder is flushed.
  std::string dir = parent.empty() ? "." : parent.string();
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: the new file is already in place, so the result of this flush does not change the
  // return value.
  if (dirFd.ok()) ::fsync(dirFd.get());
  return true;
}

// Uses lstat, so a link whose target is gone still exists. A failure of any kind, not just a
// missing entry, reads as false.
bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool Files::MakeDirs(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Fail(error, "cannot create folder " + path + ": " + ec.message());
  // is_directory follows links, so a link to a folder is accepted.
  if (!fs::is_directory(path, ec)) return Fail(error, "not a folder: " + path);
  return true;
}

// A path that is not there counts as success. A folder is removed if empty and is an error
// otherwise; a link is removed itself, not its target.
bool Files::Remove(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return Fail(error, "cannot remove " + path + ": " + ec.message());
  return true;
}

// Gives paths relative to root with forward slashes, so "/d/a/x" under "/d" becomes "a/x", sorted
// so the order does not depend on the disk. If the walk fails part-way the entries found so far
// are still returned, and the error text is what tells a partial list from a whole one.
std::vector<std::string> Files::ListFiles(const std::string& root, std::string* error) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    Fail(error, "not a folder: " + root);
    return out;
  }
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, so an entry that cannot be examined is skipped instead of ending the
    // walk. symlink_status does not follow links, which leaves links out of the list.
    std::error_code statEc;
    if (it->symlink_status(statEc).type() == fs::file_type::regular) {
      out.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  if (ec) Fail(error, "cannot list " + root + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

// Removes the target below root, or with an empty relative path all that root holds, keeping root
// itself. A target that is already gone is a success. Removal stops at the first failure, so part
// of the tree may then be gone.
bool Files::RemoveTree(const std::string& root, std::string_view relative, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return Fail(error, "not a folder: " + root);
  if (relative.empty()) {
    fs::directory_iterator it(root, ec), end;
    // Collected first because deleting while iterating leaves it unspecified which entries the
    // iterator still shows.
    std::vector<fs::path> entries;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) return Fail(error, "cannot list " + root + ": " + ec.message());
    for (const auto& entry : entries) {
      if (!RemoveAll(entry, error)) return false;
    }
    return true;
  }
  auto joined = JoinUnder(root, relative, error);
  if (!joined) return false;
  // Every folder between root and the target must be a real folder: a link there could lead
  // the removal out of root.
  std::string prefix = root;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) break;
    // The dereference holds because the whole path passed JoinUnder above, and a front part that
    // ends before a slash passes the same checks. For "a/b/c" under "/d" this tests "/d/a", then
    // "/d/a/b"; "c" needs no test, as RemoveAll deletes a link without following it.
    prefix = *JoinUnder(root, relative.substr(0, slash));
    if (!Exists(prefix)) return true;
    if (!IsRealDirectory(prefix)) return Fail(error, "refusing to remove through a link or file: " + prefix);
    start = slash + 1;
  }
  if (!Exists(*joined)) return true;
  return RemoveAll(*joined, error);
}

std::string Files::Md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes);
  return md5.Final();
}

// Hashes chunk by chunk, so memory use does not grow with the file.
std::optional<std::string> Files::Md5OfFile(const std::string& path, std::string* error) {
  Md5 md5;
  if (!ReadChunks(path, [&](std::string_view chunk) { md5.Update(chunk); }, error)) return std::nullopt;
  return md5.Final();
}

namespace {

// Opens the path and flushes it; fdatasync for files, fsync for folders (their entries).
bool SyncPath(const std::string& path, bool folder, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
  if (!fd.ok()) return Fail(error, Errno("cannot open", path));
  // fdatasync writes the data and what is needed to read it back, such as the size, but may leave
  // out times, which makes it cheaper than fsync.
  if ((folder ? ::fsync(fd.get()) : ::fdatasync(fd.get())) != 0) return Fail(error, Errno("cannot flush", path));
  return true;
}

// Runs SyncPath over the paths on up to 16 threads at once; each call blocks on the disk only.
bool SyncAll(const std::vector<std::string>& paths, bool folders, std::string* error) {
  constexpr std::size_t kAtOnce = 16;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex firstErrorLock;
  std::string firstError;
  auto work = [&] {
    while (!failed) {
      // Hands out each index once, so no path is flushed by two workers. The counter may run past
      // the end by one per worker, which the next test catches.
      std::size_t i = next++;
      if (i >= paths.size()) break;
      std::string why;
      if (SyncPath(paths[i], folders, &why)) continue;
      std::lock_guard<std::mutex> lock(firstErrorLock);
      // The first failure keeps its text and later ones are dropped; with several threads, which
      // comes first depends on timing. Workers finish the path in hand and then stop, so after a
      // failure some paths may not have been flushed.
      if (!failed.exchange(true)) firstError = std::move(why);
    }
  };
  // The calling thread is one of the workers: 40 paths use 15 new threads and the caller. With no
  // paths the caller's own run ends at once and the result is true.
  std::size_t threads = std::min(kAtOnce, paths.size());
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& th : pool) th.join();
  }
  // Read without the lock, since the other workers have been joined by now.
  if (failed) return Fail(error, firstError);
  return true;
}

}  // namespace

bool Files::SyncFiles(const std::vector<std::string>& paths, std::string* error) {
  return SyncAll(paths, false, error);
}

bool Files::SyncFolders(const std::vector<std::string>& folders, std::string* error) {
  std::set<std::string> distinct;
  // Missing folders, links and plain files are passed over without an error. The set flushes a
  // folder shared by many files once: "a", "a", "b" gives two flushes.
  for (const auto& f : folders)
    if (IsRealDirectory(f)) distinct.insert(f);
  return SyncAll(std::vector<std::string>(distinct.begin(), distinct.end()), true, error);
}

namespace {

// MD5 (RFC 1321) computed here for several inputs at once: the 64 steps of a block written once
// over a word type that is either one 32-bit word or eight of them in a vector, so eight inputs
// advance together at little more than the cost of one (each step waits on the one before, and
// the vector units have room for all eight).
constexpr std::size_t kLanes = 8;
using LaneWords = std::uint32_t __attribute__((vector_size(4 * kLanes)));

#define BM_MD5_INLINE inline __attribute__((always_inline))
#if defined(__GNUC__)
// The vector helpers are always inlined: no vector crosses a call, whatever the processor. (GCC
// reports this at the end of the file, so the warning stays off to the end.)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// S must be from 1 to 31, since a shift by 32 is undefined. Rotl<7> of 0x80000001 is 0x80 | 0x40 =
// 0xc0. On a vector the shifts work on each lane by itself.
template <int S, class V>
BM_MD5_INLINE V Rotl(V x) {
  return (x << S) | (x >> (32 - S));
}
// Picks bits: where x has a 1 the result is y, where it has a 0 the result is z. Md5G does the
// same with z choosing between x and y.
template <class V> BM_MD5_INLINE V Md5F(V x, V y, V z) { return z ^ (x & (y ^ z)); }
template <class V> BM_MD5_INLINE V Md5G(V x, V y, V z) { return y ^ (z & (x ^ y)); }
template <class V> BM_MD5_INLINE V Md5H(V x, V y, V z) { return x ^ y ^ z; }
template <class V> BM_MD5_INLINE V Md5I(V x, V y, V z) { return y ^ (x | ~z); }

// A macro so that s can be a template argument. The step writes just its first argument; the calls
// below rotate the order of a, b, c, d instead of moving values. The constant is a single word,
// which the compiler spreads over all lanes for a vector type.
#define BM_MD5_STEP(f, a, b, c, d, m, k, s) a = b + Rotl<s>(a + f(b, c, d) + m + std::uint32_t{k})

// Mixes one 64-byte block, given as 16 words, into h. Each step uses the result of the one before,
// so the lines cannot be reordered.
template <class V>
BM_MD5_INLINE void Md5Block(V h[4], const V x[16]) {
  V a = h[0], b = h[1], c = h[2], d = h[3];
  BM_MD5_STEP(Md5F, a, b, c, d, x[0], 0xd76aa478u, 7);
  BM_MD5_STEP(Md5F, d, a, b, c, x[1], 0xe8c7b756u, 12);
  BM_MD5_STEP(Md5F, c, d, a, b, x[2], 0x242070dbu, 17);
  BM_MD5_STEP(Md5F, b, c, d, a, x[3], 0xc1bdceeeu, 22);
  BM_MD5_STEP(Md5F, a, b, c, d, x[4], 0xf57c0fafu, 7);
  BM_MD5_STEP(Md5F, d, a, b, c, x[5], 0x4787c62au, 12);
  BM_MD5_STEP(Md5F, c, d, a, b, x[6], 0xa8304613u, 17);
  BM_MD5_STEP(Md5F, b, c, d, a, x[7], 0xfd469501u, 22);
  BM_MD5_STEP(Md5F, a, b, c, d, x[8], 0x698098d8u, 7);
  BM_MD5_STEP(Md5F, d, a, b, c, x[9], 0x8b44f7afu, 12);
  BM_MD5_STEP(Md5F, c, d, a, b, x[10], 0xffff5bb1u, 17);
  BM_MD5_STEP(Md5F, b, c, d, a, x[11], 0x895cd7beu, 22);
  BM_MD5_STEP(Md5F, a, b, c, d, x[12], 0x6b901122u, 7);
  BM_MD5_STEP(Md5F, d, a, b, c, x[13], 0xfd987193u, 12);
  BM_MD5_STEP(Md5F, c, d, a, b, x[14], 0xa679438eu, 17);
  BM_MD5_STEP(Md5F, b, c, d, a, x[15], 0x49b40821u, 22);

  // The word index now goes up by 5 modulo 16, starting at 1: 1, 6, 11, 0. The third group starts
  // at 5 and goes up by 3, the fourth starts at 0 and goes up by 7. This helps when checking a
  // line for a slip.
  BM_MD5_STEP(Md5G, a, b, c, d, x[1], 0xf61e2562u, 5);
  BM_MD5_STEP(Md5G, d, a, b, c, x[6], 0xc040b340u, 9);
  BM_MD5_STEP(Md5G, c, d, a, b, x[11], 0x265e5a51u, 14);
  BM_MD5_STEP(Md5G, b, c, d, a, x[0], 0xe9b6c7aau, 20);
  BM_MD5_STEP(Md5G, a, b, c, d, x[5], 0xd62f105du, 5);
  BM_MD5_STEP(Md5G, d, a, b, c, x[10], 0x02441453u, 9);
  BM_MD5_STEP(Md5G, c, d, a, b, x[15], 0xd8a1e681u, 14);
  BM_MD5_STEP(Md5G, b, c, d, a, x[4], 0xe7d3fbc8u, 20);
  BM_MD5_STEP(Md5G, a, b, c, d, x[9], 0x21e1cde6u, 5);
  BM_MD5_STEP(Md5G, d, a, b, c, x[14], 0xc33707d6u, 9);
  BM_MD5_STEP(Md5G, c, d, a, b, x[3], 0xf4d50d87u, 14);
  BM_MD5_STEP(Md5G, b, c, d, a, x[8], 0x455a14edu, 20);
  BM_MD5_STEP(Md5G, a, b, c, d, x[13], 0xa9e3e905u, 5);
  BM_MD5_STEP(Md5G, d, a, b, c, x[2], 0xfcefa3f8u, 9);
  BM_MD5_STEP(Md5G, c, d, a, b, x[7], 0x676f02d9u, 14);
  BM_MD5_STEP(Md5G, b, c, d, a, x[12], 0x8d2a4c8au, 20);

  BM_MD5_STEP(Md5H, a, b, c, d, x[5], 0xfffa3942u, 4);
  BM_MD5_STEP(Md5H, d, a, b, c, x[8], 0x8771f681u, 11);
  BM_MD5_STEP(Md5H, c, d, a, b, x[11], 0x6d9d6122u, 16);
  BM_MD5_STEP(Md5H, b, c, d, a, x[14], 0xfde5380cu, 23);
  BM_MD5_STEP(Md5H, a, b, c, d, x[1], 0xa4beea44u, 4);
  BM_MD5_STEP(Md5H, d, a, b, c, x[4], 0x4bdecfa9u, 11);
  BM_MD5_STEP(Md5H, c, d, a, b, x[7], 0xf6bb4b60u, 16);
  BM_MD5_STEP(Md5H, b, c, d, a, x[10], 0xbebfbc70u, 23);
  BM_MD5_STEP(Md5H, a, b, c, d, x[13], 0x289b7ec6u, 4);
  BM_MD5_STEP(Md5H, d, a, b, c, x[0], 0xeaa127fau, 11);
  BM_MD5_STEP(Md5H, c, d, a, b, x[3], 0xd4ef3085u, 16);
  BM_MD5_STEP(Md5H, b, c, d, a, x[6], 0x04881d05u, 23);
  BM_MD5_STEP(Md5H, a, b, c, d, x[9], 0xd9d4d039u, 4);
  BM_MD5_STEP(Md5H, d, a, b, c, x[12], 0xe6db99e5u, 11);
  BM_MD5_STEP(Md5H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
  BM_MD5_STEP(Md5H, b, c, d, a, x[2], 0xc4ac5665u, 23);

  BM_MD5_STEP(Md5I, a, b, c, d, x[0], 0xf4292244u, 6);
  BM_MD5_STEP(Md5I, d, a, b, c, x[7], 0x432aff97u, 10);
  BM_MD5_STEP(Md5I, c, d, a, b, x[14], 0xab9423a7u, 15);
  BM_MD5_STEP(Md5I, b, c, d, a, x[5], 0xfc93a039u, 21);
  BM_MD5_STEP(Md5I, a, b, c, d, x[12], 0x655b59c3u, 6);
  BM_MD5_STEP(Md5I, d, a, b, c, x[3], 0x8f0ccc92u, 10);
  BM_MD5_STEP(Md5I, c, d, a, b, x[10], 0xffeff47du, 15);
  BM_MD5_STEP(Md5I, b, c, d, a, x[1], 0x85845dd1u, 21);
  BM_MD5_STEP(Md5I, a, b, c, d, x[8], 0x6fa87e4fu, 6);
  BM_MD5_STEP(Md5I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
  BM_MD5_STEP(Md5I, c, d, a, b, x[6], 0xa3014314u, 15);
  BM_MD5_STEP(Md5I, b, c, d, a, x[13], 0x4e0811a1u, 21);
  BM_MD5_STEP(Md5I, a, b, c, d, x[4], 0xf7537e82u, 6);
  BM_MD5_STEP(Md5I, d, a, b, c, x[11], 0xbd3af235u, 10);
  BM_MD5_STEP(Md5I, c, d, a, b, x[2], 0x2ad7d2bbu, 15);
  BM_MD5_STEP(Md5I, b, c, d, a, x[9], 0xeb86d391u, 21);
  // h has kept the state from before the block until here; MD5 adds it to the outcome of the
  // steps.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

#undef BM_MD5_STEP

// The little-endian word at p.
inline std::uint32_t Word(const unsigned char* p) {
  // Put together byte by byte, so neither the alignment of p nor the byte order of the machine
  // matters: 78 56 34 12 gives 0x12345678.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// One input's digest: its four words, the bytes it has taken so far and its unfinished block.
struct Md5Lane {
  std::uint32_t h[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  // Counts bytes hashed as whole blocks. The unfinished tail is not held here; the caller keeps it
  // and passes it to Finish.
  std::uint64_t length = 0;

  // Consumes whole blocks (blocks * 64 bytes at p) one lane alone.
  void Blocks(const unsigned char* p, std::size_t blocks) {
    length += blocks * 64;
    for (; blocks > 0; --blocks, p += 64) {
      std::uint32_t x[16];
      for (int i = 0; i < 16; ++i) x[i] = Word(p + 4 * i);
      Md5Block(h, x);
    }
  }
  // Ends the digest with the last bytes (fewer than 64), which follow what Blocks took.
  std::string Finish(const unsigned char* tail, std::size_t n) {
    unsigned char last[128] = {};
    std::memcpy(last, tail, n);
    last[n] = 0x80;
    // The padding needs one byte 0x80 and eight bytes of length. With n = 55 that makes exactly
    // 64; with n = 56 it would be 65, so a second block is used.
    std::size_t size = n < 56 ? 64 : 128;
    // Taken before Blocks runs, because Blocks adds the padding to length as well. One whole block
    // and 3 tail bytes give (64 + 3) * 8 = 536 bits.
    std::uint64_t bits = (length + n) * 8;
    for (int i = 0; i < 8; ++i) last[size - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    Blocks(last, size / 64);
    unsigned char digest[16];
    // Low byte of each word first: a word 0x67452301 comes out as 01 23 45 67. The state now
    // includes the padding, so the lane cannot take more input.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<unsigned char>(h[i / 4] >> (8 * (i % 4)));
    return Hex(digest, 16);
  }
};

// The lanes advance `blocks` blocks together; lane j reads from p[j] and moves on by step[j]
// bytes a block (0 for a lane that only fills the vector: its state is not kept).
BM_MD5_INLINE void Md5BlocksBody(Md5Lane* lanes[kLanes], const unsigned char* p[kLanes],
                                 const std::size_t step[kLanes], std::size_t blocks) {
  // Turned on its side for the vector unit: h[w][j] is word w of lane j, so one vector holds the
  // same word of all eight inputs.
  LaneWords h[4];
  for (std::size_t w = 0; w < 4; ++w)
    for (std::size_t j = 0; j < kLanes; ++j) h[w][j] = lanes[j]->h[w];
  const unsigned char* at[kLanes];
  for (std::size_t j = 0; j < kLanes; ++j) at[j] = p[j];
  const std::size_t count = blocks;
  for (; blocks > 0; --blocks) {
    LaneWords x[16];
    for (int i = 0; i < 16; ++i)
      for (std::size_t j = 0; j < kLanes; ++j) x[i][j] = Word(at[j] + 4 * i);
    Md5Block(h, x);
    for (std::size_t j = 0; j < kLanes; ++j) at[j] += step[j];
  }
  // Several idle entries may point at the same spare lane and overwrite each other here, which is
  // why its state means nothing. Lanes that do real work must be distinct objects.
  for (std::size_t j = 0; j < kLanes; ++j) {
    for (std::size_t w = 0; w < 4; ++w) lanes[j]->h[w] = h[w][j];
    if (step[j] != 0) lanes[j]->length += count * 64;
  }
}

void Md5BlocksBase(Md5Lane* lanes[kLanes], const unsigned char* p[kLanes], const std::size_t step[kLanes],
                   std::size_t blocks) {
  Md5BlocksBody(lanes, p, step, blocks);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same code where the processor has the 512-bit extensions: their rotate and three-input
// logic instructions shorten each step by about a third.
__attribute__((target("avx512f,avx512vl"))) void Md5BlocksWide(Md5Lane* lanes[kLanes], const unsigned char* p[kLanes],
                                                              const std::size_t step[kLanes], std::size_t blocks) {
  // The body is inlined here and so is built with this function's instruction set. It must be
  // reached through the check in Md5Blocks, as a processor without these extensions would fault on
  // it.
  Md5BlocksBody(lanes, p, step, blocks);
}
#endif

void Md5Blocks(Md5Lane* lanes[kLanes], const unsigned char* p[kLanes], const std::size_t step[kLanes],
               std::size_t blocks) {
#if defined(__x86_64__) && defined(__GNUC__)
  // The processor is asked once. Both features are tested because Md5BlocksWide is built for both.
  static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  if (wide) return Md5BlocksWide(lanes, p, step, blocks);
#endif
  Md5BlocksBase(lanes, p, step, blocks);
}

#undef BM_MD5_INLINE

}  // namespace

struct Md5Stream::State {
  Md5 md5;
};

Md5Stream::Md5Stream() : state_(std::make_unique<State>()) {}
// Defined here, after State, because unique_ptr needs the complete type to delete it.
Md5Stream::~Md5Stream() = default;
void Md5Stream::Update(std::string_view bytes) { state_->md5.Update(bytes); }
// Ends the digest and starts a new one, so the stream can be used again; a second call straight
// after gives the digest of no bytes.
std::string Md5Stream::Hex() {
  std::string hex = state_->md5.Final();
  state_ = std::make_unique<State>();
  return hex;
}

namespace {

// "<path>.tmp.XXXXXX", six random letters or digits.
std::string TempName(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One generator per thread needs no lock. The process id goes into the upper 32 bits of the
  // seed, so processes differ even if random_device gave them the same number. A clash of names is
  // still possible, and the callers handle it.
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::string temp = path + ".tmp.";
  std::uint64_t bits = random();
  for (int i = 0; i < 6; ++i, bits >>= 6) temp += kLetters[bits % (sizeof kLetters - 1)];
  return temp;
}

// Opens a new file under a temporary name beside `path` with mode 0644 (less the umask), failing
// rather than opening one that exists. -1 with errno set on failure.
int CreateTemp(const std::string& path, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = TempName(path);
    // O_EXCL makes an existing name, a link included, fail with EEXIST, and the loop then tries
    // another name. O_RDWR is needed because Md5HexUnless reads the bytes back through this
    // descriptor.
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Opens a file without a name in the folder of `path` (mode 0644 less the umask), to be linked
// in at its commit: it makes no folder entry of its own and vanishes with the process if never
// linked. Only where the open descriptor can be linked by its /proc path (no privilege needed).
// -1 with errno set on failure; EOPNOTSUPP where the system or file system cannot.
int CreateUnnamed(const std::string& path) {
#ifdef O_TMPFILE
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (linkable) {
    std::string dir = fs::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    // Older kernels and some file systems: EISDIR or EOPNOTSUPP.
    if (fd < 0 && errno == EISDIR) errno = EOPNOTSUPP;
    return fd;
  }
#endif
  // This value tells CreatePending to fall back to a named file. Other errors, such as a missing
  // folder, pass through to PendingFile::Open.
  errno = EOPNOTSUPP;
  return -1;
}

// Gives the open unnamed file `fd` the name `path`; false with errno set.
bool LinkUnnamed(int fd, const std::string& path) {
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is itself a link to the open file, so AT_SYMLINK_FOLLOW is needed to link the
  // file and not that entry. linkat does not replace an existing name; it fails with EEXIST, on
  // which Commit relies.
  return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Creates the file: unnamed where possible, else under a temporary name (`temp`).
int CreatePending(const std::string& path, std::string& temp) {
  // An empty temp afterwards means the file is unnamed; Commit and Discard choose their way by it.
  temp.clear();
  int fd = CreateUnnamed(path);
  if (fd < 0 && errno == EOPNOTSUPP) fd = CreateTemp(path, temp);
  return fd;
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {}

PendingFile::~PendingFile() { Discard(); }

// Does nothing when already open; Write and Commit call it themselves. The members are set at the
// very end, so a failed Open leaves the object closed and it can be tried again.
bool PendingFile::Open(std::string* error) {
  if (fd_ >= 0) return true;
  std::string temp;
  int fd = CreatePending(path_, temp);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // The folder is made only when missing: most files of a batch share one that exists.
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && !Files::MakeDirs(parent.string(), error)) return false;
    fd = CreatePending(path_, temp);
  }
  if (fd < 0) return Fail(error, Errno("cannot create a temporary file for", path_));
  // Created 0644 already unless the umask took bits away: the mode change (a journalled inode
  // update) is then not needed.
  struct stat st {};
  // The mask keeps the permission and special bits and drops the file type. With a umask of 022
  // the mode is already 0644; with 077 it is 0600 and fchmod is called.
  bool modeOk = ::fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0644;
  if (!modeOk && ::fchmod(fd, 0644) != 0) {
    std::string why = Errno("cannot set the mode of", temp.empty() ? path_ + " (unnamed)" : temp);
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    return Fail(error, why);
  }
  fd_ = fd;
  temp_ = std::move(temp);
  return true;
}

bool PendingFile::Write(std::string_view bytes, std::string* error) {
  if (!Open(error)) return false;
  if (!WriteAll(fd_, bytes)) {
    std::string why = Errno("cannot write", TempLabel());
    // A failed write drops the whole file, earlier writes included. A later Write would begin a
    // new, empty file, so the caller has to start again from the first byte.
    Discard();
    return Fail(error, why);
  }
  // Md5HexUnless reads back exactly this many bytes, so it must match what is in the file.
  size_ += bytes.size();
  return true;
}

// Puts the file at its path; with no Write before it, the result is an empty file. Nothing is
// flushed here: durability takes Files::SyncFiles and then Files::SyncFolders. Call it once per
// content, since after a success the descriptor is gone and another Commit would open an empty
// file and place that.
bool PendingFile::Commit(std::string* error) {
  if (!Open(error)) return false;
  if (temp_.empty()) {
    // Unnamed: linked in at the path when nothing is there (one folder entry, no rename), else
    // linked under a temporary name that then replaces the old file whole.
    bool placed = LinkUnnamed(fd_, path_);
    if (!placed && errno == EEXIST) {
      std::string temp;
      for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
        temp = TempName(path_);
        if (LinkUnnamed(fd_, temp)) placed = true;
        else if (errno != EEXIST) break;
      }
      if (placed && ::rename(temp.c_str(), path_.c_str()) != 0) {
        // The name is local and not in temp_, so Discard does not know of it and it is unlinked
        // separately.
        std::string why = Errno("cannot rename over", path_);
        ::unlink(temp.c_str());
        Discard();
        return Fail(error, why);
      }
    }
    if (!placed) {
      std::string why = Errno("cannot put in place", path_);
      Discard();
      return Fail(error, why);
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) {
      std::string why = Errno("cannot close", path_);
      ::unlink(path_.c_str());  // whole or nothing
      return Fail(error, why);
    }
    return true;
  }
  // Closed before the rename, so an error reported by close still leaves the old file in place.
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) {
    std::string why = Errno("cannot close", temp_);
    Discard();
    return Fail(error, why);
  }
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    std::string why = Errno("cannot rename over", path_);
    Discard();
    return Fail(error, why);
  }
  // The name no longer belongs to this object; were it kept, the destructor would unlink whatever
  // bears it by then.
  temp_.clear();
  return true;
}

bool PendingFile::Md5Hex(std::span<PendingFile* const> files, std::vector<std::string>& hex, std::string* error) {
  return Md5HexUnless(files, hex, error, nullptr);
}

// Hashes the files in groups of up to eight, and hex[i] belongs to files[i]. The files must be
// open; they are read back with pread, which leaves the write position alone. A stop returns false
// without setting error. After false, hex must not be used, as it may be partly filled.
bool PendingFile::Md5HexUnless(std::span<PendingFile* const> files, std::vector<std::string>& hex,
                               std::string* error, const std::atomic<bool>* stop) {
  constexpr std::size_t kChunk = 32 * 1024;
  static const unsigned char kZero[64] = {};
  // Each lane has room for a chunk and an unfinished block. Kept per thread, so the 8 * (32768 +
  // 64) = 262656 bytes are not allocated anew on each call.
  thread_local std::vector<unsigned char> buffers(kLanes * (kChunk + 64));
  hex.assign(files.size(), std::string());
  for (std::size_t first = 0; first < files.size(); first += kLanes) {
    std::size_t n = std::min(kLanes, files.size() - first);
    Md5Lane lanes[kLanes], spare;
    unsigned char* buf[kLanes];
    std::size_t have[kLanes] = {};        // bytes in buf[j] not hashed yet
    std::uint64_t offset[kLanes] = {};   // bytes read back so far
    for (std::size_t j = 0; j < kLanes; ++j) buf[j] = buffers.data() + j * (kChunk + 64);
    auto left = [&](std::size_t j) { return j < n ? files[first + j]->size_ - offset[j] : 0; };
    for (;;) {
      // Looked at once a pass, so a stop waits for at most one chunk per lane. Relaxed order is
      // enough, as the flag guards no other data here.
      if (stop && stop->load(std::memory_order_relaxed)) return false;
      bool more = false;
      for (std::size_t j = 0; j < n; ++j) {
        // A file of 70000 bytes is read as 32768, 32768 and 4464. The last piece is 69 blocks,
        // 4416 bytes, and leaves 48 for Finish.
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left(j), kChunk));
        PendingFile& f = *files[first + j];
        while (want > 0) {
          ssize_t r = ::pread(f.fd_, buf[j] + have[j], want, static_cast<off_t>(offset[j]));
          if (r < 0 && errno == EINTR) continue;
          if (r <= 0) {
            // End of file does not set errno, so it is given a value for the message.
            if (r == 0) errno = EIO;  // shorter than what was written
            return Fail(error, Errno("cannot read back", f.TempLabel()));
          }
          have[j] += static_cast<std::size_t>(r);
          offset[j] += static_cast<std::uint64_t>(r);
          want -= static_cast<std::size_t>(r);
        }
        more = more || left(j) > 0;
      }
      // Whole blocks: side by side while two or more lanes have some, one lane alone otherwise.
      std::size_t blocks[kLanes], done[kLanes] = {};
      for (std::size_t j = 0; j < kLanes; ++j) blocks[j] = have[j] / 64;
      for (;;) {
        std::size_t active = 0, only = 0, common = SIZE_MAX;
        for (std::size_t j = 0; j < kLanes; ++j) {
          if (done[j] == blocks[j]) continue;
          ++active;
          only = j;
          // The shortest remaining run sets how far the lanes go together. With 512, 512 and 100
          // blocks, all three advance 100, then two advance 412; a lane left by itself takes the
          // single path above.
          common = std::min(common, blocks[j] - done[j]);
        }
        if (active == 0) break;
        if (active == 1) {
          lanes[only].Blocks(buf[only] + done[only] * 64, blocks[only] - done[only]);
          done[only] = blocks[only];
          continue;
        }
        Md5Lane* use[kLanes];
        const unsigned char* at[kLanes];
        std::size_t step[kLanes];
        for (std::size_t j = 0; j < kLanes; ++j) {
          bool on = done[j] < blocks[j];
          use[j] = on ? &lanes[j] : &spare;
          // An idle lane reads the same zero block over and over with step 0, so it cannot run off
          // the end of its buffer.
          at[j] = on ? buf[j] + done[j] * 64 : kZero;
          step[j] = on ? 64 : 0;
        }
        Md5Blocks(use, at, step, common);
        for (std::size_t j = 0; j < kLanes; ++j)
          if (done[j] < blocks[j]) done[j] += common;
      }
      // Moves the unfinished block to the front for the next pass or Finish; memmove allows for
      // overlap. A lane whose file ended early has no whole blocks in later passes and keeps its
      // remainder unchanged.
      for (std::size_t j = 0; j < kLanes; ++j) {
        std::size_t rest = have[j] - blocks[j] * 64;
        std::memmove(buf[j], buf[j] + blocks[j] * 64, rest);
        have[j] = rest;
      }
      if (!more) break;
    }
    for (std::size_t j = 0; j < n; ++j) hex[first + j] = lanes[j].Finish(buf[j], have[j]);
  }
  return true;
}

std::string PendingFile::TempLabel() const { return temp_.empty() ? path_ + " (unnamed)" : temp_; }

// Closes and deletes what was not committed. Each member is reset, so a second call does nothing
// and the object can be opened again with a size of 0.
void PendingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

PendingDigests::~PendingDigests() { Stop(); }

// Queues a file for its last bytes and its digest, starting the worker when there is none. The
// pointer is not owned: the file must stay alive and untouched until its result is taken or Stop
// has returned, because the worker writes to it without a lock.
void PendingDigests::Add(PendingFile* file, std::string last) {
  std::lock_guard<std::mutex> lock(mutex_);
  queued_.push_back({file, std::move(last)});
  if (!thread_.joinable()) {
    // Set back so that the object can be used again after Stop. The new thread waits for mutex_
    // until Add returns, so it finds the job queued.
    stop_ = false;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the work is done here, the result the same.
      Job job = std::move(queued_.back());
      // Taken out again so that a worker started by a later Add does not do the job twice.
      queued_.pop_back();
      Result result{file, {}, {}};
      std::vector<std::string> hex;
      PendingFile* one[] = {file};
      if ((job.last.empty() || file->Write(job.last, &result.error)) && PendingFile::Md5Hex(one, hex, &result.error))
        result.md5 = std::move(hex[0]);
      done_.push_back(std::move(result));
      return;
    }
  }
  wake_.notify_one();
}

std::optional<PendingDigests::Result> PendingDigests::Take(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The second condition ends the wait when no work is left; without it a call on an empty queue
  // would block. With wait false, nullopt can also mean that a result is not ready yet.
  if (wait) ready_.wait(lock, [this] { return !done_.empty() || (queued_.empty() && working_ == 0); });
  if (done_.empty()) return std::nullopt;
  Result result = std::move(done_.front());
  done_.pop_front();
  return result;
}

std::size_t PendingDigests::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A job counts from Add until its result is taken; working_ covers the batch that has left the
  // queue but has no results yet.
  return queued_.size() + working_ + done_.size();
}

void PendingDigests::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Changed under the lock, so the worker cannot miss the wake-up between testing the condition
    // and going to sleep.
    stop_ = true;
    queued_.clear();
    wake_.notify_all();
  }
  // Joined with the lock released, since the worker needs the mutex to see the stop and leave.
  // Jobs not finished and results not taken are dropped.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  done_.clear();
  working_ = 0;
}

void PendingDigests::Run() {
  std::vector<Job> batch;
  std::vector<Result> results;
  std::vector<PendingFile*> hash;
  std::vector<std::string> hex;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
    if (stop_) return;
    // Whatever waits, up to a full set of lanes: hashing them together costs about as much as one.
    batch.clear();
    while (!queued_.empty() && batch.size() < kLanes) {
      batch.push_back(std::move(queued_.front()));
      queued_.pop_front();
    }
    // Set before unlocking, so Take and waiting do not see an empty queue as finished work. The
    // lock is then released so that Add and Take need not wait for the disk and the hashing.
    working_ = batch.size();
    lock.unlock();
    results.assign(batch.size(), Result{});
    hash.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      results[i].file = batch[i].file;
      if (batch[i].last.empty() || batch[i].file->Write(batch[i].last, &results[i].error)) hash.push_back(batch[i].file);
      // Frees the bytes now; clear would leave them in memory until the next batch.
      std::string().swap(batch[i].last);
      if (stop_.load(std::memory_order_relaxed)) break;
    }
    std::string error;
    bool ok = !stop_.load(std::memory_order_relaxed) && PendingFile::Md5HexUnless(hash, hex, &error, &stop_);
    lock.lock();
    working_ = 0;
    // A stop may have cut the batch short, so its results are incomplete and are not handed out.
    if (stop_) return;
    // h counts just the files that reached the hash list. If the second of three failed to write,
    // hex[0] goes to the first and hex[1] to the third. When the hashing itself fails, all files
    // in that list get the same error.
    for (std::size_t i = 0, h = 0; i < batch.size(); ++i) {
      Result& r = results[i];
      if (!r.error.empty()) {
        done_.push_back(std::move(r));
        continue;
      }
      if (ok) r.md5 = std::move(hex[h++]);
      else r.error = error;
      done_.push_back(std::move(r));
    }
    ready_.notify_all();
  }
}

}  // namespace engine
