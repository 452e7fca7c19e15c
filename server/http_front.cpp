#include "server/http_front.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace server {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait looks whether the server is stopping.
constexpr std::chrono::milliseconds kStep{25};

// Set on a connection's worker thread.
thread_local bool tServing = false;
// Set by a handler on the connection's thread.
thread_local bool tCloseAfterAnswer = false;

// 1 when the socket is ready for `events`, 0 when the deadline passed or the server stops, -1 on
// an error.
int WaitFor(int sock, short events, SteadyClock::time_point deadline, const std::function<bool()>& stopped) {
  for (;;) {
    if (stopped && stopped()) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return 0;
    pollfd p{sock, events, 0};
    int n = poll(&p, 1, static_cast<int>(std::min(left, kStep).count()));
    if (n > 0) return 1;  // an error or hang-up shows in the recv or send that follows
    if (n < 0 && errno != EINTR) return -1;
  }
}

void Address(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  int r = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &size)
               : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size);
  if (r != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// One connection's socket as the library reads and writes it. Reads are buffered (the library
// reads request heads a byte at a time) and wait at most until the deadline of the request's
// current part: its head (line and headers, up to the blank line), then its body.
class PeerStream final : public httplib::Stream {
 public:
  PeerStream(int sock, const ConnectionLimits& limits, std::function<bool()> stopped)
      : sock_(sock), limits_(limits), stopped_(std::move(stopped)) {}

  void BeginRequest() {
    inHead_ = true;
    lastFour_ = 0;
    deadline_ = SteadyClock::now() + limits_.headerTimeout;
  }
  bool timedOut() const { return timedOut_; }
  bool HasBuffered() const { return offset_ < filled_; }

  bool is_readable() const override {
    if (HasBuffered()) return true;
    if (WaitFor(sock_, POLLIN, deadline_, stopped_) == 1) return true;
    timedOut_ = true;
    return false;
  }

  bool is_writable() const override {
    return WaitFor(sock_, POLLOUT, SteadyClock::now() + limits_.writeTimeout, nullptr) == 1;
  }

  ssize_t read(char* ptr, size_t size) override {
    while (!HasBuffered()) {
      int ready = WaitFor(sock_, POLLIN, deadline_, stopped_);
      if (ready != 1) {
        if (ready == 0) timedOut_ = true;
        return -1;
      }
      ssize_t n = recv(sock_, buffer_, sizeof buffer_, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) return n;
      offset_ = 0;
      filled_ = static_cast<std::size_t>(n);
    }
    std::size_t n = std::min(size, filled_ - offset_);
    std::memcpy(ptr, buffer_ + offset_, n);
    offset_ += n;
    if (inHead_) FollowHead(ptr, n);
    return static_cast<ssize_t>(n);
  }

  // Sends what the socket takes now, waiting up to the write time-out for room.
  ssize_t write(const char* ptr, size_t size) override {
    auto deadline = SteadyClock::now() + limits_.writeTimeout;
    for (;;) {
      ssize_t n = send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
      if (WaitFor(sock_, POLLOUT, deadline, nullptr) != 1) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  // The head ends with an empty line; from there the body's deadline applies.
  void FollowHead(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && inHead_; ++i) {
      lastFour_ = (lastFour_ << 8) | static_cast<unsigned char>(data[i]);
      if (lastFour_ == 0x0d0a0d0a) {
        inHead_ = false;
        deadline_ = SteadyClock::now() + limits_.bodyTimeout;
      }
    }
  }

  int sock_;
  const ConnectionLimits& limits_;
  std::function<bool()> stopped_;
  char buffer_[4096];
  std::size_t offset_ = 0, filled_ = 0;
  bool inHead_ = true;
  std::uint32_t lastFour_ = 0;
  SteadyClock::time_point deadline_ = SteadyClock::now();
  mutable bool timedOut_ = false;
};

// One thread per connection, at most `limit` at once; the library hands each accepted
// connection over as a job that serves it.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
  ~ConnectionThreads() override { shutdown(); }

  // The library hands over each accepted connection here; it is admitted (or closed) at once on
  // the accepting thread, which then starts its worker through Start.
  void enqueue(std::function<void()> fn) override { fn(); }

  // A worker thread for an admitted connection; false when `limit` of them run already.
  bool Start(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    Reap();
    if (running_ >= limit_) return false;
    ++running_;
    Worker& worker = workers_.emplace_back();
    // The worker marks itself done under the lock, which is held until its thread is stored.
    worker.thread = std::thread([this, &worker, fn = std::move(fn)] {
      fn();
      std::lock_guard done(mutex_);
      --running_;
      worker.done = true;
    });
    return true;
  }

  // Waits for every connection to end (the server has stopped, so they end promptly).
  void shutdown() override {
    std::list<Worker> all;
    {
      std::lock_guard lock(mutex_);
      all.swap(workers_);
    }
    for (Worker& w : all)
      if (w.thread.joinable()) w.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    bool done = false;
  };

  // Joins the threads that have finished; called with the lock held.
  void Reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::size_t limit_;
  std::mutex mutex_;
  std::list<Worker> workers_;
  std::size_t running_ = 0;
};

// How many connections each peer address holds; a connection past the per-peer limit is not
// served. A slot is taken for the life of the connection.
class PeerCounts {
 public:
  explicit PeerCounts(std::size_t limit) : limit_(limit) {}
  bool Take(const std::string& ip) {
    std::lock_guard lock(mutex_);
    std::size_t& n = counts_[ip];
    if (n >= limit_) {
      if (n == 0) counts_.erase(ip);
      return false;
    }
    ++n;
    return true;
  }
  void Give(const std::string& ip) {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(ip);
    if (it != counts_.end() && --it->second == 0) counts_.erase(it);
  }

 private:
  std::size_t limit_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> counts_;
};

class Front final : public httplib::Server {
 public:
  explicit Front(const ConnectionLimits& limits)
      : limits_(limits), peers_(std::max<std::size_t>(limits.maxConnectionsPerPeer, 1)) {
    new_task_queue = [this, limit = std::max<std::size_t>(limits.maxConnections, 1)] {
      auto* threads = new ConnectionThreads(limit);
      threads_ = threads;
      return threads;
    };
  }

  // The library listens with a backlog of 5: a burst of connections beyond it waits for the
  // peers' SYN retransmissions (seconds). Listening again widens the queue.
  void WidenBacklog() {
    socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET) ::listen(sock, static_cast<int>(std::max<std::size_t>(limits_.maxConnections, 16)));
  }

 private:
  // Called by the library for each accepted connection (and again on its worker thread).
  bool process_and_close_socket(socket_t sock) override {
    if (!tServing) {
      // On the accepting thread: a connection past its address's share or past the limit is
      // closed at once, without a thread, so refused connections never hold places.
      std::string ip;
      int port = 0;
      Address(sock, true, ip, port);
      bool started = false;
      if (peers_.Take(ip)) {
        started = threads_ && threads_->Start([this, sock, ip] {
          tServing = true;
          Serve(sock);
          peers_.Give(ip);
        });
        if (!started) peers_.Give(ip);
      }
      if (!started) {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
      }
      return started;
    }
    return Serve(sock);
  }

  // Serves one connection: its requests in turn while it is kept alive, each through the
  // library's request handling on a stream that enforces the time-outs.
  bool Serve(socket_t sock) {
    bool ok = false;
    auto stopped = [this] { return svr_sock_ == INVALID_SOCKET; };
    PeerStream stream(sock, limits_, stopped);
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
      auto idleUntil = SteadyClock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
      if (!stream.HasBuffered() && WaitFor(sock, POLLIN, idleUntil, stopped) != 1) break;
      bool closed = false;
      tCloseAfterAnswer = false;
      stream.BeginRequest();
      ok = process_request(stream, left == 1, closed, nullptr);
      if (!ok || closed || tCloseAfterAnswer || stream.timedOut()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  ConnectionLimits limits_;
  PeerCounts peers_;
  ConnectionThreads* threads_ = nullptr;  // the library owns it; set when it is made
};

}  // namespace

std::unique_ptr<httplib::Server> MakeHttpFront(const ConnectionLimits& limits) { return std::make_unique<Front>(limits); }

void CloseConnectionAfterAnswer() { tCloseAfterAnswer = true; }

void WidenListenBacklog(httplib::Server& front) {
  if (auto* f = dynamic_cast<Front*>(&front)) f->WidenBacklog();
}

}  // namespace server
