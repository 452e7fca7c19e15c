// The transfers of one context: a libcurl multi handle and the fetches in it. One per App
// (polled by a frame hook for as long as the App lives) and one per thread for code without an
// App. Internal to engine/net.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace engine::net {

class Fetch;

class Transfers {
 public:
  Transfers();
  ~Transfers();
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  // The transfers new fetches join now: the current App's, else this thread's. Null when there
  // are none yet and `create` is false.
  static std::shared_ptr<Transfers> Current(bool create);

  // Takes a fetch whose easy handle is set up; it ends in a later Poll.
  void Add(Fetch* fetch);
  // Takes a fetch that failed before it could start; it ends with that code in the next Poll, so
  // callers see every outcome the same way.
  void AddFailed(Fetch* fetch, CURLcode code);
  void Remove(Fetch* fetch);

  // What a kept handle's options were last set for. A form post without sink, callback or time
  // limit (the request queue's every package) sets the same options each time but for the
  // fetch's own pointers, body and address.
  enum class HandleKind { kOther, kFormPost };
  // An easy handle for a new fetch of `kind`: one a finished fetch of that kind gave back, with
  // its options as they were (`kept` set: only what differs from fetch to fetch is to be set),
  // else another kept one with its options reset, else a new one (the connection stays in the
  // multi handle's cache either way). Null when libcurl cannot make one.
  CURL* TakeHandle(HandleKind kind, bool& kept);
  // A handle whose transfer is out of the multi handle, with what its options were set for
  // (kOther: unknown); a few are kept for the next fetches.
  void GiveBackHandle(CURL* easy, HandleKind kind);

  // Advances every transfer and ends those that completed. The transfers of an App in fast mode
  // also wait up to one frame's length for I/O while any is in flight: simulated time runs far
  // ahead of the network otherwise, and a loopback answer would take thousands of frames. Waits
  // while a connection comes up (up to a frame's length) do not count: the wait for the answer
  // follows, of a whole frame's length.
  // While a fetch with a done callback is in flight, an App's transfers keep moving (waiting for
  // I/O, ending transfers, running callbacks that start the next) until the frame's time is up:
  // in real time until the frame loop would sleep to, in fast mode for one frame's length. The
  // loop returns early when a fetch without a callback ended, so its poller sees it this frame.
  void Poll();
  // At the end of a real-time App's frame: while a fetch with a done callback is in flight, the
  // same as Poll (the frame's remaining time goes to the transfers instead of the frame loop's
  // sleep); otherwise nothing, so fetches without a callback still end at the start of a frame.
  void PollCallbacks();
  // Sleeps until a socket has activity or the time passed.
  void WaitForActivity(int milliseconds);

 private:
  // Returns whether a fetch without a done callback ended.
  bool PerformAndFinish();
  bool AnyWithCallback() const;
  // Whether a transfer has not sent its request yet (resolving, connecting, TLS).
  bool AnyConnecting() const;
  // Real seconds this App's poll may keep driving transfers this frame.
  double FrameBudgetSeconds() const;

  CURLM* multi_ = nullptr;
  bool appOwned_ = false;
  std::vector<Fetch*> active_;
  std::vector<std::pair<Fetch*, CURLcode>> failed_;
  std::vector<std::pair<CURL*, HandleKind>> idleHandles_;
};

}  // namespace engine::net
