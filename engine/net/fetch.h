// HTTP fetches, the phone engine's web requests: started at creation, carried by libcurl and
// polled once per frame by the frame loop, so a routine waits for one with
//
//   auto f = engine::net::Fetch::Get(url);
//   co_await engine::Until([&f] { return f->isDone(); });  // by reference (GCC 12 co_await bug)
//   if (f->error().empty()) Use(f->text());
//
// A download that goes to a file uses Stream: the body is handed over piece by piece and a
// callback runs when the transfer ends, both inside the poll, so the caller can start the next
// transfer at once; while such a fetch is in flight the App's poll keeps the transfers moving
// for the rest of the frame instead of advancing them once per frame.
//
// Nothing runs on another thread: transfers advance only when polled. A fetch created on the main
// thread while an App is current is polled at the start of each of that App's frames; any other
// (tools, server threads) by PollNow or Wait on the creating thread. A fetch is used on the thread
// that made it. A fetch still in flight when its App or thread ends fails with "Request aborted".
// Only http and https addresses are fetched; TLS peer and host are always verified; redirects are
// not followed (a 3xx is a reply outside 2xx).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/form.h"

typedef void CURL;
struct curl_slist;

namespace engine::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

class Transfers;

class Fetch {
 public:
  // timeoutSeconds: a limit on the whole transfer in real seconds; 0: none.
  static std::shared_ptr<Fetch> Get(std::string url, double timeoutSeconds = 0);
  // The form goes out application/x-www-form-urlencoded, fields in order.
  static std::shared_ptr<Fetch> PostForm(std::string url, const Form& form, double timeoutSeconds = 0);
  // The same for a body already encoded, which the fetch takes over.
  static std::shared_ptr<Fetch> PostForm(std::string url, FormBody body, double timeoutSeconds = 0);
  // The body goes out as it is; without a "Content-Type" header it is application/octet-stream.
  static std::shared_ptr<Fetch> PostRaw(std::string url, std::string body, const Headers& headers = {},
                                        double timeoutSeconds = 0);

  // A GET whose 2xx body goes to `sink` as it arrives instead of text() (a reply outside 2xx keeps
  // its body in text() as usual). A sink that returns false aborts the transfer with an error.
  // `onDone` runs once, inside the poll in which the fetch ended, whatever the outcome; never
  // after Dispose or once its App or thread has ended. The fetch may be released inside it.
  using BodySink = std::function<bool(std::string_view bytes)>;
  using DoneCallback = std::function<void(Fetch&)>;
  static std::shared_ptr<Fetch> Stream(std::string url, BodySink sink, DoneCallback onDone,
                                       double timeoutSeconds = 0);

  ~Fetch();
  Fetch(const Fetch&) = delete;
  Fetch& operator=(const Fetch&) = delete;

  const std::string& url() const { return url_; }

  // True from the poll in which the transfer ended (success or error), and after Dispose.
  bool isDone() const { return done_; }
  // Download progress 0..1: received / announced length; 0 while the length is unknown; 1 when done.
  float progress() const;
  // Empty on success. A reply outside 2xx gives its status line as received ("HTTP/1.1 404 Not
  // Found") and keeps its body readable; a failed transfer gives curl's error text.
  const std::string& error() const { return error_; }

  // The body received so far (all of it once done).
  const std::string& text() const { return body_; }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }
  std::size_t size() const { return body_.size(); }
  // Body bytes received so far, kept or handed to the sink.
  std::size_t received() const { return received_; }

  // 0 until a reply arrived.
  int statusCode() const { return statusCode_; }
  // The headers of the final reply, in order as received.
  const Headers& responseHeaders() const;
  // The first header of that name, compared without case.
  std::optional<std::string> responseHeader(std::string_view name) const;

  // Aborts a transfer in flight (error "Request aborted") and frees the body. Safe at any time,
  // also twice.
  void Dispose();
  bool disposed() const { return disposed_; }

 private:
  friend class Transfers;
  friend void Wait(Fetch& fetch);
  Fetch() = default;
  static std::shared_ptr<Fetch> Start(std::string url, std::string body, bool post, const Headers& headers,
                                      double timeoutSeconds, BodySink sink = {}, DoneCallback onDone = {});
  bool hasDoneCallback() const { return static_cast<bool>(onDone_); }
  void Finish(int curlCode);
  void Abandon();
  void ReleaseHandle();

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  std::string requestBody_;
  curl_slist* requestHeaders_ = nullptr;  // owned; a form post uses the shared form list instead
  CURL* easy_ = nullptr;
  bool formPost_ = false;      // the handle's options are those of a plain form post
  bool optionsKept_ = false;   // ended as set up: the handle may keep its options for the next
  std::weak_ptr<Transfers> transfers_;
  char errorBuffer_[256] = {};

  bool done_ = false;
  bool disposed_ = false;
  std::string error_;
  std::string body_;
  std::size_t received_ = 0;
  BodySink sink_;
  DoneCallback onDone_;
  std::int64_t expectedLength_ = -1;
  int statusCode_ = 0;
  std::string statusLine_;
  // The final reply's header lines as received, split into names and values when first asked for.
  std::string headerText_;
  mutable Headers responseHeaders_;
  mutable bool headersSplit_ = true;
};

using FetchHandle = std::shared_ptr<Fetch>;

// Advances the transfers of the current context (the current App's, else this thread's) and
// publishes those that ended. The frame loop does this by itself at the start of every frame.
void PollNow();

// Blocks until the fetch is done, polling its transfers with short sleeps. For tools and
// server-side code; the game waits in a routine instead.
void Wait(Fetch& fetch);

}  // namespace engine::net
