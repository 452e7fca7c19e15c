// Runs the C# table loader (TableLoader.cs with the generated Rows.cs) under mono, when mono
// and its compiler are installed: the bench's anchor and the tests' second implementation.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bm_mono {

// The program `name` on PATH, or "".
inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs argv to its end; its exit status (-1 when it could not start) and its standard output.
inline int Run(const std::vector<std::string>& argv, std::string* out) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::dup2(pipeFd[1], 1);
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) {
    if (out) out->append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Loader {
  std::string mono;   // the runtime
  std::string exe;    // the compiled loader
  std::string error;  // why there is none
  explicit operator bool() const { return !exe.empty(); }
};

// Compiles the loader from `sources` (bench/mono) into `outDir`.
inline Loader Compile(const std::string& sources, const std::string& outDir) {
  Loader l;
  l.mono = FindOnPath("mono");
  std::string mcs = FindOnPath("mcs");
  if (l.mono.empty() || mcs.empty()) {
    l.error = "mono is not installed (Debian packages mono-runtime and mono-mcs)";
    return l;
  }
  std::string exe = outDir + "/Assembly-CSharp.exe";
  std::string out;
  int rc = Run({mcs, "-optimize+", "-nowarn:649,169", "-out:" + exe, sources + "/Rows.cs", sources + "/TableLoader.cs"}, &out);
  if (rc != 0) {
    l.error = "mcs failed: " + out;
    return l;
  }
  l.exe = exe;
  return l;
}

// Reads every IN/*.bytes with the runtime's formatter and writes it back to OUT; the rows read,
// or nullopt when mono failed.
inline std::optional<long> RoundTrip(const Loader& l, const std::string& in, const std::string& out) {
  std::string printed;
  if (Run({l.mono, l.exe, "roundtrip", in, out}, &printed) != 0) return std::nullopt;
  return std::strtol(printed.c_str(), nullptr, 10);
}

// The loader in serve mode over one folder of assets; Pass() times one deserialisation of all.
class Server {
 public:
  Server(const Loader& l, const std::string& dir) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ < 0) return;
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
      ::execl(l.mono.c_str(), l.mono.c_str(), l.exe.c_str(), "serve", dir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    to_ = ::fdopen(toChild[1], "w");
    from_ = ::fdopen(fromChild[0], "r");
    std::string ready = Line();
    ok_ = ready.rfind("ready ", 0) == 0;
  }
  ~Server() {
    if (to_) {
      std::fputs("quit\n", to_);
      std::fclose(to_);
    }
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool ok() const { return ok_; }

  // Milliseconds of one pass over every asset, and the rows read; nullopt when mono failed.
  std::optional<std::pair<double, long>> Pass() {
    if (!ok_) return std::nullopt;
    std::fputs("pass\n", to_);
    std::fflush(to_);
    std::string line = Line();
    char* end = nullptr;
    double ms = std::strtod(line.c_str(), &end);
    if (end == line.c_str()) {
      ok_ = false;
      return std::nullopt;
    }
    return std::make_pair(ms, std::strtol(end, nullptr, 10));
  }

 private:
  std::string Line() {
    std::string s;
    if (!from_) return s;
    int c;
    while ((c = std::fgetc(from_)) != EOF && c != '\n') s.push_back(static_cast<char>(c));
    return s;
  }

  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool ok_ = false;
};

}  // namespace bm_mono
