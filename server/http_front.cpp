#include "server/http_front.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait looks whether the server is stopping, and how often deadlines are looked at.
constexpr std::chrono::milliseconds kFrontStep{25};
// A request head longer than this, or this much of a body, is handed to a worker as it stands: the
// library refuses the head, or the worker reads the rest of the body itself.
constexpr std::size_t kMaxGatheredHead = 64 * 1024;
constexpr std::size_t kMaxGatheredRequest = 1 << 20;
// An answer beyond this much waiting in memory is sent by its worker before it writes more.
constexpr std::size_t kMaxBufferedAnswer = 1 << 20;
// A sent answer's buffer is kept for the connection's next answer up to this size; a larger one (a
// grown town's "game.init") is given back, not held by an idle kept-alive connection.
constexpr std::size_t kKeptAnswerBuffer = 64 * 1024;
// A refused connection is read and dropped for this long after its answer, so that closing it does
// not reset the answer away; at most this many linger at once.
constexpr std::chrono::milliseconds kRefusalLinger{1000};
constexpr std::size_t kMaxLingering = 256;

// Set by a handler on a worker's thread.
thread_local bool tCloseAfterAnswer = false;
// Work handed over by the handlers of a worker's thread, run once their answers went out; only on
// the workers (tOnWorker), elsewhere it runs at once.
thread_local std::vector<std::function<void()>> tAfterAnswers;
thread_local bool tOnWorker = false;
// Why the front refuses the request being served on this thread, or null; with its HTTP status.
thread_local const char* tRefusal = nullptr;
constexpr const char* kPathTooLong = "the path is too long";
constexpr const char* kRangeTooLong = "the Range header is too long";
// The longest Range field taken, name and value ("Range: bytes=0-99,200-299" is 25 bytes).
constexpr std::size_t kMaxRangeField = 256;

// 1 when the socket is ready for `events`, 0 when the deadline passed or the server stops, -1 on
// an error.
int WaitFor(int sock, short events, SteadyClock::time_point deadline, const std::function<bool()>& stopped) {
  for (;;) {
    if (stopped && stopped()) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return 0;
    pollfd p{sock, events, 0};
    int n = poll(&p, 1, static_cast<int>(std::min(left, kFrontStep).count()));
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

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether the request at the start of `data` can be handed to a worker: it has arrived whole, or
// it is of a kind the worker reads itself (an oversized or unusual head, a body past
// kMaxGatheredRequest, a peer waiting for "100 Continue"). `headDone` tells whether its head
// has arrived.
bool RequestReady(std::string_view data, bool& headDone) {
  headDone = false;
  const std::size_t headEnd = data.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return data.size() > kMaxGatheredHead;
  headDone = true;
  const std::size_t bodyStart = headEnd + 4;
  if (data.size() >= kMaxGatheredRequest) return true;
  std::string_view head = data.substr(0, headEnd + 2);
  bool chunked = false;
  std::optional<std::size_t> length;
  for (std::size_t line = head.find("\r\n"); line != std::string_view::npos && line + 2 < head.size();) {
    const std::size_t next = head.find("\r\n", line + 2);
    std::string_view field = head.substr(line + 2, next - line - 2);
    line = next;
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = TrimSpaces(field.substr(0, colon)), value = TrimSpaces(field.substr(colon + 1));
    if (EqualsNoCase(name, "Expect")) return true;
    if (EqualsNoCase(name, "Transfer-Encoding")) chunked = true;  // only chunked is served
    if (EqualsNoCase(name, "Content-Length")) {
      std::size_t n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc() || end != value.data() + value.size()) return true;  // the library refuses it
      length = n;
    }
  }
  if (chunked) {
    // Chunk by chunk: a size line, its data and a line end, until the chunk of size 0 and the
    // empty line after its trailers.
    std::size_t at = bodyStart;
    for (;;) {
      const std::size_t eol = data.find("\r\n", at);
      if (eol == std::string_view::npos) return false;
      std::string_view sizeText = data.substr(at, eol - at);
      sizeText = sizeText.substr(0, sizeText.find(';'));
      std::size_t size = 0;
      auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
      if (ec != std::errc() || sizeText.empty()) return true;  // the library refuses it
      if (size == 0) {
        if (data.substr(eol + 2, 2) == "\r\n") return true;
        return data.find("\r\n\r\n", eol) != std::string_view::npos;
      }
      if (size > data.size()) return false;
      at = eol + 2 + size + 2;
      if (at > data.size()) return false;
    }
  }
  return !length || data.size() - bodyStart >= *length;
}

// One open connection. The poller owns it; while a worker serves it, only that worker touches it.
struct Connection {
  enum class State { kIdle, kGathering, kServing, kWriting, kLingering };
  int sock = -1;
  std::string ip;
  State state = State::kIdle;
  SteadyClock::time_point deadline;
  bool headDone = false;  // of the request being gathered
  bool expired = false;   // handed over because its body's deadline passed
  bool close = false;     // after the answer waiting in `out`
  std::size_t served = 0;
  std::string in;         // received and not yet served
  std::size_t inOffset = 0;
  std::string out;        // answered and not yet sent
  std::size_t outOffset = 0;

  // Sends what the socket takes now; false on an error.
  bool SendSome() {
    while (outOffset < out.size()) {
      ssize_t n = send(sock, out.data() + outOffset, out.size() - outOffset, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        outOffset += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    out.clear();
    if (out.capacity() > kKeptAnswerBuffer) std::string().swap(out);
    outOffset = 0;
    return true;
  }
  // Takes what has arrived; false when the peer has closed or failed.
  bool ReceiveSome() {
    char buffer[16384];
    for (;;) {
      ssize_t n = recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        in.append(buffer, static_cast<std::size_t>(n));
        // The rest waits in the socket until this much has been handed over.
        if (static_cast<std::size_t>(n) < sizeof buffer || in.size() - inOffset >= kMaxGatheredRequest) return true;
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }
  std::string_view Unserved() const { return std::string_view(in).substr(inOffset); }
  void DropServed() {
    in.erase(0, inOffset);
    inOffset = 0;
  }
};

// A connection as the library reads and writes it on a worker. Reads come from what the poller
// gathered; past it (a request it hands over unfinished) they wait at most until the deadline of
// the request's current part: its head (line and headers, up to the blank line), then its body.
// Writes go to the connection's answer buffer, which the worker and then the poller send.
class PeerStream final : public httplib::Stream {
 public:
  PeerStream(Connection& c, const ConnectionLimits& limits, std::function<bool()> stopped)
      : c_(c), limits_(limits), stopped_(std::move(stopped)) {}

  void BeginRequest() {
    inHead_ = true;
    lineStart_ = false;
    lastFour_ = 0;
    deadline_ = SteadyClock::now() + limits_.headerTimeout;
  }
  bool timedOut() const { return timedOut_; }
  bool failed() const { return failed_; }

  bool is_readable() const override {
    if (!c_.Unserved().empty()) return true;
    if (!c_.expired && WaitFor(c_.sock, POLLIN, deadline_, stopped_) == 1) return true;
    timedOut_ = true;
    return false;
  }

  bool is_writable() const override { return !failed_; }

  ssize_t read(char* ptr, size_t size) override {
    while (c_.Unserved().empty())
      if (!Receive()) return received_;
    if (inHead_ && lineStart_) {
      lineStart_ = false;
      ScreenField();
    }
    std::string_view rest = c_.Unserved();
    std::size_t n = std::min(size, rest.size());
    // Within the head, one line at a time, so that each field is screened before it is read.
    if (inHead_) n = std::min(n, std::min(rest.find('\n'), rest.size() - 1) + 1);
    std::memcpy(ptr, rest.data(), n);
    c_.inOffset += n;
    if (inHead_) FollowHead(ptr, n);
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (failed_) return -1;
    c_.out.append(ptr, size);
    if (c_.out.size() - c_.outOffset > kMaxBufferedAnswer && !Flush()) return -1;
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(c_.sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(c_.sock, false, ip, port); }
  socket_t socket() const override { return c_.sock; }

  // Sends the whole answer buffer, waiting up to the write time-out each time for room.
  bool Flush() {
    while (!failed_ && c_.outOffset < c_.out.size()) {
      if (!c_.SendSome() ||
          (c_.outOffset < c_.out.size() &&
           WaitFor(c_.sock, POLLOUT, SteadyClock::now() + limits_.writeTimeout, nullptr) != 1))
        failed_ = true;
    }
    return !failed_;
  }

 private:
  // Takes more of the request from the socket, waiting up to the current deadline; false (and
  // what read answers then in received_) when nothing more comes.
  bool Receive() {
    // A peer may wait for what was written so far (an interim "100 Continue") before it sends on.
    if (!Flush()) {
      received_ = -1;
      return false;
    }
    int ready = c_.expired ? 0 : WaitFor(c_.sock, POLLIN, deadline_, stopped_);
    if (ready != 1) {
      if (ready == 0) timedOut_ = true;
      received_ = -1;
      return false;
    }
    char buffer[4096];
    ssize_t n = recv(c_.sock, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    if (n <= 0) {
      received_ = n;
      return false;
    }
    c_.in.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  // At the start of a header line. The library's range parser matches a regular expression over
  // a Range field's value, which recurses once per byte (an 8 KB value left megabytes of stack
  // resident on a worker): a Range field longer than kMaxRangeField is renamed before the library
  // reads it, and the request refused.
  void ScreenField() {
    constexpr std::string_view kName = "range:";
    auto lineEnd = [this] { return c_.Unserved().find('\n'); };
    while (c_.Unserved().size() < kName.size() && lineEnd() == std::string_view::npos && Receive()) {}
    std::string_view line = c_.Unserved();
    if (line.size() < kName.size() || !EqualsNoCase(line.substr(0, kName.size()), kName)) return;
    while (lineEnd() == std::string_view::npos && c_.Unserved().size() <= kMaxRangeField && Receive()) {}
    const std::size_t end = lineEnd();
    if (end != std::string_view::npos && end <= kMaxRangeField) return;
    c_.in[c_.inOffset] = 'X';  // "Xange": a field the library does not know
    tRefusal = kRangeTooLong;
  }

  // The head ends with an empty line; from there the body's deadline applies.
  void FollowHead(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && inHead_; ++i) {
      lastFour_ = (lastFour_ << 8) | static_cast<unsigned char>(data[i]);
      if (data[i] == '\n') lineStart_ = true;
      if (lastFour_ == 0x0d0a0d0a) {
        inHead_ = false;
        deadline_ = SteadyClock::now() + limits_.bodyTimeout;
      }
    }
  }

  Connection& c_;
  const ConnectionLimits& limits_;
  std::function<bool()> stopped_;
  bool inHead_ = true;
  bool lineStart_ = false;  // the next byte read begins a line of the head
  std::uint32_t lastFour_ = 0;
  ssize_t received_ = -1;
  SteadyClock::time_point deadline_ = SteadyClock::now();
  mutable bool timedOut_ = false;
  bool failed_ = false;
};

// How many connections each peer address holds, and how many all of them hold.
class PeerCounts {
 public:
  PeerCounts(std::size_t total, std::size_t perPeer) : total_(total), perPeer_(perPeer) {}
  bool Take(const std::string& ip) {
    std::lock_guard lock(mutex_);
    if (all_ >= total_) return false;
    std::size_t& n = counts_[ip];
    if (n >= perPeer_) {
      if (n == 0) counts_.erase(ip);
      return false;
    }
    ++n;
    ++all_;
    return true;
  }
  void Give(const std::string& ip) {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(ip);
    if (it == counts_.end()) return;
    --all_;
    if (--it->second == 0) counts_.erase(it);
  }

 private:
  std::size_t total_, perPeer_;
  std::mutex mutex_;
  std::size_t all_ = 0;
  std::map<std::string, std::size_t> counts_;
};

// The poller and the worker pool. Connections come in from the accepting thread (Admit), are
// watched here until a request has arrived, run on a worker (`serve`), and come back.
class Poller {
 public:
  using Serve = std::function<void(Connection&)>;

  Poller(const ConnectionLimits& limits, Serve serve, std::function<std::string()> refusal)
      : limits_(limits),
        serve_(std::move(serve)),
        refusal_(std::move(refusal)),
        peers_(std::max<std::size_t>(limits.maxConnections, 1), std::max<std::size_t>(limits.maxConnectionsPerPeer, 1)),
        workerCount_(std::max<std::size_t>(limits.workers, 1)),
        epoll_(epoll_create1(EPOLL_CLOEXEC)),
        wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    loop_ = std::thread([this] { Loop(); });
    for (std::size_t i = 0; i < workerCount_; ++i)
      workers_.emplace_back([this] { Work(); });
  }
  ~Poller() { Stop(); }

  // On the accepting thread: a connection within the limits is watched for its requests; one
  // past them is answered with the refusal and closed.
  void Admit(int sock) {
    auto c = std::make_unique<Connection>();
    c->sock = sock;
    int port = 0;
    Address(sock, true, c->ip, port);
    if (peers_.Take(c->ip)) {
      c->deadline = SteadyClock::now() + limits_.idleTimeout;
    } else {
      c->ip.clear();  // holds no place
      c->out = refusal_();
      c->SendSome();
      ::shutdown(sock, SHUT_WR);
      c->state = Connection::State::kLingering;
      c->deadline = SteadyClock::now() + kRefusalLinger;
      if (lingering_.fetch_add(1) >= kMaxLingering) {
        --lingering_;
        ::close(sock);
        return;
      }
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        CloseNow(*c);
        return;
      }
      incoming_.push_back(std::move(c));
    }
    Wake();
  }

  // Closes what waits, lets the workers finish the requests they run, and ends the threads.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& w : workers_) w.join();
    Wake();
    loop_.join();
    close(epoll_);
    close(wake_);
  }

  bool stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

 private:
  void Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void CloseNow(Connection& c) {
    if (c.sock < 0) return;
    if (c.state == Connection::State::kLingering) --lingering_;
    ::shutdown(c.sock, SHUT_RDWR);
    ::close(c.sock);
    c.sock = -1;
    if (!c.ip.empty()) peers_.Give(c.ip);
  }

  void Watch(Connection& c, std::uint32_t events, int op) {
    epoll_event e{};
    e.events = events;
    e.data.fd = c.sock;
    epoll_ctl(epoll_, op, c.sock, &e);
  }

  void Close(int sock) {
    auto it = open_.find(sock);
    if (it == open_.end()) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
    CloseNow(*it->second);
    open_.erase(it);
  }

  // A connection with nothing to send: served again at once when a whole request is waiting,
  // else watched for the rest of it or for the next one.
  void Listen(Connection& c, int op) {
    const auto now = SteadyClock::now();
    if (c.Unserved().empty()) {
      c.state = Connection::State::kIdle;
      c.deadline = now + limits_.idleTimeout;
    } else {
      const bool wasHead = c.state == Connection::State::kGathering && c.headDone;
      if (c.state != Connection::State::kGathering) {
        c.state = Connection::State::kGathering;
        c.headDone = false;
        c.deadline = now + limits_.headerTimeout;
      }
      bool headDone = false;
      if (RequestReady(c.Unserved(), headDone)) {
        if (op == EPOLL_CTL_MOD) epoll_ctl(epoll_, EPOLL_CTL_DEL, c.sock, nullptr);
        Hand(c);
        return;
      }
      if (headDone && !wasHead) c.deadline = now + limits_.bodyTimeout;
      c.headDone = headDone;
    }
    Watch(c, EPOLLIN | EPOLLRDHUP, op);
  }

  void Hand(Connection& c) {
    c.state = Connection::State::kServing;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(&c);
    }
    ready_.notify_one();
  }

  void OnEvent(Connection& c, std::uint32_t events) {
    using State = Connection::State;
    if (c.state == State::kWriting) {
      if (!c.SendSome() || (events & (EPOLLERR | EPOLLHUP))) return Close(c.sock);
      if (c.outOffset < c.out.size()) {
        c.deadline = SteadyClock::now() + limits_.writeTimeout;
        return;
      }
      if (c.close) return Close(c.sock);
      return Listen(c, EPOLL_CTL_MOD);
    }
    const bool open = c.ReceiveSome();
    if (c.state == State::kLingering) {
      c.in.clear();
      if (!open) Close(c.sock);
      return;
    }
    if (!open || (events & EPOLLERR)) return Close(c.sock);
    if (c.Unserved().empty()) return;
    Listen(c, EPOLL_CTL_MOD);
  }

  // Connections whose deadline passed: an idle or lingering one and a slow head are closed; a
  // slow body goes to a worker, so that the peer learns why it is cut off; a slow reader of its
  // answer is closed.
  void Expire(SteadyClock::time_point now) {
    using State = Connection::State;
    std::vector<int> late;
    for (auto& [sock, c] : open_) {
      if (c->state == State::kServing || c->deadline > now) continue;
      if (c->state == State::kGathering && c->headDone) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
        c->expired = true;
        Hand(*c);
      } else {
        late.push_back(sock);
      }
    }
    for (int sock : late) Close(sock);
  }

  // A connection a worker has served: its answer goes out as the peer takes it.
  void Returned(Connection& c) {
    c.expired = false;
    if (c.outOffset < c.out.size()) {
      c.state = Connection::State::kWriting;
      c.deadline = SteadyClock::now() + limits_.writeTimeout;
      Watch(c, EPOLLOUT, EPOLL_CTL_ADD);
    } else if (c.close) {
      Close(c.sock);
    } else {
      Listen(c, EPOLL_CTL_ADD);
    }
  }

  void Loop() {
    std::vector<epoll_event> events(256);
    auto nextScan = SteadyClock::now() + kFrontStep;
    for (;;) {
      const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                               static_cast<int>(kFrontStep.count()));
      std::vector<std::unique_ptr<Connection>> incoming;
      std::vector<Connection*> back;
      bool stop = false;
      {
        std::lock_guard lock(mutex_);
        incoming.swap(incoming_);
        back.swap(returned_);
        stop = stopping_ && workers_done_;
      }
      for (auto& c : incoming) {
        Connection& ref = *c;
        open_.emplace(ref.sock, std::move(c));
        if (ref.state == Connection::State::kLingering)
          Watch(ref, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        else
          Listen(ref, EPOLL_CTL_ADD);
      }
      for (Connection* c : back) Returned(*c);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == wake_) {
          std::uint64_t count;
          [[maybe_unused]] ssize_t r = ::read(wake_, &count, sizeof count);
          continue;
        }
        auto it = open_.find(events[i].data.fd);
        if (it != open_.end() && it->second->state != Connection::State::kServing) OnEvent(*it->second, events[i].events);
      }
      const auto now = SteadyClock::now();
      if (now >= nextScan) {
        Expire(now);
        nextScan = now + kFrontStep;
      }
      if (stop) break;
    }
    for (auto& [sock, c] : open_) {
      // An answer that is ready goes out as far as the socket takes it now.
      c->SendSome();
      CloseNow(*c);
    }
    open_.clear();
  }

  void Work() {
    tOnWorker = true;
    for (;;) {
      Connection* c = nullptr;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
          // Requests not begun are dropped with their connections when the poller ends.
          if (++stoppedWorkers_ == workerCount_) workers_done_ = true;
          return;
        }
        c = queue_.front();
        queue_.pop_front();
      }
      serve_(*c);
      c->DropServed();
      {
        std::lock_guard lock(mutex_);
        returned_.push_back(c);
      }
      Wake();
      // The answers are out and the connection is watched again. A work may leave more work.
      while (!tAfterAnswers.empty()) {
        std::vector<std::function<void()>> works;
        works.swap(tAfterAnswers);
        for (auto& work : works) work();
      }
    }
  }

  const ConnectionLimits& limits_;
  Serve serve_;
  std::function<std::string()> refusal_;
  PeerCounts peers_;
  std::size_t workerCount_;
  int epoll_, wake_;
  std::atomic<std::size_t> lingering_{0};
  std::unordered_map<int, std::unique_ptr<Connection>> open_;  // the poller's thread only

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  bool stopping_ = false, workers_done_ = false;
  std::size_t stoppedWorkers_ = 0;
  std::vector<std::unique_ptr<Connection>> incoming_;
  std::deque<Connection*> queue_;
  std::vector<Connection*> returned_;

  std::thread loop_;
  std::vector<std::thread> workers_;
};

// The library hands each accepted connection over as a job; it is admitted on the accepting
// thread. Its shutdown, once the library has stopped listening, ends the poller.
class AdmitQueue final : public httplib::TaskQueue {
 public:
  explicit AdmitQueue(std::unique_ptr<Poller>& poller) : poller_(poller) {}
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {
    if (poller_) poller_->Stop();
  }

 private:
  std::unique_ptr<Poller>& poller_;
};

class Front final : public httplib::Server {
 public:
  Front(const ConnectionLimits& limits, std::function<std::string()> refusalBody, std::string refusalType)
      : limits_(limits) {
    refusal_ = [body = std::move(refusalBody), type = std::move(refusalType)] {
      std::string text = body ? body() : std::string();
      return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: " + type +
             "\r\nRetry-After: 5\r\nConnection: close\r\nContent-Length: " + std::to_string(text.size()) +
             "\r\n\r\n" + text;
    };
    new_task_queue = [this] {
      poller_ = std::make_unique<Poller>(limits_, [this](Connection& c) { Serve(c); }, refusal_);
      return new AdmitQueue(poller_);
    };
  }
  ~Front() override { poller_.reset(); }

  void SetRoutes(FrontRoutes routes) {
    routes_ = std::make_unique<FrontRoutes>(std::move(routes));
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Route(req, res); });
    // A POST needs the library's body reader, which only its own routes hand out: each route is
    // registered under its path as a literal pattern and matched against a path Prepare has made
    // that route's (the library compares its patterns with the path, not the other way round).
    for (const auto& [path, handler] : routes_->postAt) Server::Post(Literal(path), handler);
    if (routes_->post) Server::Post("/", routes_->post);
  }

  // The library listens with a backlog of 5: a burst of connections beyond it waits for the
  // peers' SYN retransmissions (seconds). Listening again widens the queue.
  void WidenBacklog() {
    socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET)
      ::listen(sock, static_cast<int>(std::clamp<std::size_t>(limits_.maxConnections, 16, 65535)));
  }

 private:
  // Called by the library for each accepted connection, on the accepting thread.
  bool process_and_close_socket(socket_t sock) override {
    if (!poller_) {
      ::close(sock);
      return false;
    }
    poller_->Admit(sock);
    return true;
  }

  // On a worker: the requests that have arrived whole, through the library's request handling
  // on a stream that enforces the time-outs; then as much of the answers as the socket takes.
  void Serve(Connection& c) {
    auto stopped = [this] { return svr_sock_ == INVALID_SOCKET; };
    PeerStream stream(c, limits_, stopped);
    const std::function<void(httplib::Request&)> prepare = [this](httplib::Request& req) { Prepare(req); };
    const std::size_t most = std::max<std::size_t>(limits_.requestsPerConnection, 1);
    for (;;) {
      bool closed = false;
      tCloseAfterAnswer = false;
      tRefusal = nullptr;
      stream.BeginRequest();
      const bool last = c.served + 1 >= most;
      const bool ok = process_request(stream, last, closed, routes_ ? prepare : std::function<void(httplib::Request&)>());
      ++c.served;
      if (!ok || closed || last || tCloseAfterAnswer || stream.timedOut() || stream.failed()) {
        c.close = true;
        break;
      }
      bool headDone = false;
      if (c.expired || c.Unserved().empty() || !RequestReady(c.Unserved(), headDone)) break;
    }
    if (!c.SendSome()) {
      c.close = true;
      c.out.clear();
      c.outOffset = 0;
    }
  }

  // A pattern that matches exactly `path`.
  static std::string Literal(const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
      out += c;
    }
    return out;
  }

  // Before routing, with the request's head read: a path past the bound is marked for refusal,
  // and a POST's path becomes its route's.
  void Prepare(httplib::Request& req) const {
    if (!tRefusal && req.path.size() > kMaxPathBytes) tRefusal = kPathTooLong;
    if (tRefusal || req.method != "POST") return;
    for (const auto& route : routes_->postAt)
      if (req.path == route.first) return;
    req.path = "/";
  }

  // The library's first step of routing: a refused path and every GET and HEAD end here.
  HandlerResponse Route(const httplib::Request& req, httplib::Response& res) const {
    if (tRefusal) {
      res.status = tRefusal == kPathTooLong ? 414 : 416;
      res.set_header("Connection", "close");
      res.set_content(tRefusal, "text/plain");
      CloseConnectionAfterAnswer();
      return HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") return HandlerResponse::Unhandled;
    for (const auto& [prefix, handler] : routes_->getUnder)
      if (req.path.starts_with(prefix)) {
        handler(req, res);
        return HandlerResponse::Handled;
      }
    if (routes_->get) routes_->get(req, res);
    else res.status = 404;
    return HandlerResponse::Handled;
  }

  ConnectionLimits limits_;
  std::function<std::string()> refusal_;
  std::unique_ptr<Poller> poller_;
  std::unique_ptr<FrontRoutes> routes_;
};

}  // namespace

std::unique_ptr<httplib::Server> MakeHttpFront(const ConnectionLimits& limits, std::function<std::string()> refusalBody,
                                               std::string refusalType) {
  return std::make_unique<Front>(limits, std::move(refusalBody), std::move(refusalType));
}

void SetRoutes(httplib::Server& front, FrontRoutes routes) {
  if (auto* f = dynamic_cast<Front*>(&front)) f->SetRoutes(std::move(routes));
}

void CloseConnectionAfterAnswer() { tCloseAfterAnswer = true; }

const char* FrontRefusal() { return tRefusal; }

void AfterAnswer(std::function<void()> work) {
  if (tOnWorker) tAfterAnswers.push_back(std::move(work));
  else work();
}

void WidenListenBacklog(httplib::Server& front) {
  if (auto* f = dynamic_cast<Front*>(&front)) f->WidenBacklog();
}

}  // namespace server
