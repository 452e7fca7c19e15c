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

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

const bool kResetRegistered = [] {
  AddResetHook([] { TheFolders() = Folders{}; });
  return true;
}();

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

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
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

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
  if (!S_ISREG(st.st_mode)) return Fail(error, "not a regular file: " + path);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, Errno("cannot read", path));
    }
    if (n == 0) return true;
    sink(std::string_view(buf, static_cast<std::size_t>(n)));
  }
}

std::string Hex(const unsigned char* data, unsigned len) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned i = 0; i < len; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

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

std::optional<std::string> Files::ReadFile(const std::string& path, std::string* error) {
  std::string out;
  if (!ReadChunks(path, [&](std::string_view chunk) { out.append(chunk); }, error)) return std::nullopt;
  return out;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  fs::path target(path);
  fs::path parent = target.parent_path();
  if (!parent.empty() && !MakeDirs(parent.string(), error)) return false;

  std::string temp = path + ".tmp.XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (!fd.ok()) return Fail(error, Errno("cannot create a temporary file for", path));
  auto fail = [&](std::string text) {
    ::unlink(temp.c_str());
    return Fail(error, std::move(text));
  };
  if (::fchmod(fd.get(), 0644) != 0) return fail(Errno("cannot set the mode of", temp));
  if (!WriteAll(fd.get(), bytes)) return fail(Errno("cannot write", temp));
  if (::fsync(fd.get()) != 0) return fail(Errno("cannot flush", temp));
  if (fd.Close() != 0) return fail(Errno("cannot close", temp));
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Errno("cannot rename over", path));
  // The rename itself is durable only once the folder is flushed.
  std::string dir = parent.empty() ? "." : parent.string();
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.ok()) ::fsync(dirFd.get());
  return true;
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool Files::MakeDirs(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Fail(error, "cannot create folder " + path + ": " + ec.message());
  if (!fs::is_directory(path, ec)) return Fail(error, "not a folder: " + path);
  return true;
}

bool Files::Remove(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return Fail(error, "cannot remove " + path + ": " + ec.message());
  return true;
}

std::vector<std::string> Files::ListFiles(const std::string& root, std::string* error) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    Fail(error, "not a folder: " + root);
    return out;
  }
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code statEc;
    if (it->symlink_status(statEc).type() == fs::file_type::regular) {
      out.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  if (ec) Fail(error, "cannot list " + root + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

bool Files::RemoveTree(const std::string& root, std::string_view relative, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return Fail(error, "not a folder: " + root);
  if (relative.empty()) {
    fs::directory_iterator it(root, ec), end;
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
      std::size_t i = next++;
      if (i >= paths.size()) break;
      std::string why;
      if (SyncPath(paths[i], folders, &why)) continue;
      std::lock_guard<std::mutex> lock(firstErrorLock);
      if (!failed.exchange(true)) firstError = std::move(why);
    }
  };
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
  if (failed) return Fail(error, firstError);
  return true;
}

}  // namespace

bool Files::SyncFiles(const std::vector<std::string>& paths, std::string* error) {
  return SyncAll(paths, false, error);
}

bool Files::SyncFolders(const std::vector<std::string>& folders, std::string* error) {
  std::set<std::string> distinct;
  for (const auto& f : folders)
    if (IsRealDirectory(f)) distinct.insert(f);
  return SyncAll(std::vector<std::string>(distinct.begin(), distinct.end()), true, error);
}

struct Md5Stream::State {
  Md5 md5;
};

Md5Stream::Md5Stream() : state_(std::make_unique<State>()) {}
Md5Stream::~Md5Stream() = default;
void Md5Stream::Update(std::string_view bytes) { state_->md5.Update(bytes); }
std::string Md5Stream::Hex() {
  std::string hex = state_->md5.Final();
  state_ = std::make_unique<State>();
  return hex;
}

namespace {

// Opens a new file "<path>.tmp.XXXXXX" (six random letters or digits) with mode 0644 (less the
// umask), failing rather than opening one that exists. -1 with errno set on failure.
int CreateTemp(const std::string& path, std::string& temp) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".tmp.";
    std::uint64_t bits = random();
    for (int i = 0; i < 6; ++i, bits >>= 6) temp += kLetters[bits % (sizeof kLetters - 1)];
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {}

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open(std::string* error) {
  if (fd_ >= 0) return true;
  std::string temp;
  int fd = CreateTemp(path_, temp);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    // The folder is made only when missing: most files of a batch share one that exists.
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && !Files::MakeDirs(parent.string(), error)) return false;
    fd = CreateTemp(path_, temp);
  }
  if (fd < 0) return Fail(error, Errno("cannot create a temporary file for", path_));
  // Created 0644 already unless the umask took bits away: the mode change (a journalled inode
  // update) is then not needed.
  struct stat st {};
  bool modeOk = ::fstat(fd, &st) == 0 && (st.st_mode & 07777) == 0644;
  if (!modeOk && ::fchmod(fd, 0644) != 0) {
    std::string why = Errno("cannot set the mode of", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, why);
  }
  fd_ = fd;
  temp_ = std::move(temp);
  return true;
}

bool PendingFile::Write(std::string_view bytes, std::string* error) {
  if (!Open(error)) return false;
  if (!WriteAll(fd_, bytes)) {
    std::string why = Errno("cannot write", temp_);
    Discard();
    return Fail(error, why);
  }
  return true;
}

bool PendingFile::Commit(std::string* error) {
  if (!Open(error)) return false;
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
  temp_.clear();
  return true;
}

void PendingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace engine
