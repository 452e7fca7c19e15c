// The transfers of the hot update, on the main thread: WWWHelper fetches one address (version
// file, file list); DefaultWebRequestManager downloads a list of files, four at a time. Each
// agent streams its file into a temporary file beside the save path (a small file is held in
// memory instead, and the digest thread writes it); when the transfer ends (in the network poll,
// not a frame later) it checks the length against the list entry, hands the file to the digest
// thread and the next file starts. The main thread takes the digests back in
// the order the files finished (as transfers end, each frame, and by waiting for them once no
// transfer is left to run) and puts each file that matches at its save path. Saved files are not
// flushed to disk one by one: the caller makes the set durable at its commit point. The manager
// reports the bytes received (64-bit), detects a stall and, on any failure, stops everything
// (the digest thread included) and hands itself over for a retry.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/net/fetch.h"
#include "src/core/singleton.h"

namespace app {

// A transfer that can be retried (the retry button of the update-failure message box).
class WebReconnection {
 public:
  virtual ~WebReconnection() = default;
  virtual void Reconnection() = 0;
};

struct DownLoadFileUnit {
  std::string downloadUrl;
  std::string fileName;
  std::int64_t length = 0;
  std::string md5;
  std::string savePath;  // where the verified file is written
  bool exist = false;
  DownLoadFileUnit() = default;
  DownLoadFileUnit(std::string url, std::string name, std::int64_t len, std::string digest, std::string path)
      : downloadUrl(std::move(url)), fileName(std::move(name)), length(len), md5(std::move(digest)),
        savePath(std::move(path)), exist(true) {}
  std::string ToString() const { return fileName + "|" + md5 + "|" + std::to_string(length); }
};

// One fetch of one address. The fetch starts at construction on `host`'s routines; callers poll
// IsDone once per frame. A failed fetch calls `onError` with the helper, which stays not done
// until a Retry succeeds.
class WWWHelper : public WebReconnection, public std::enable_shared_from_this<WWWHelper> {
 public:
  using ErrorCallback = std::function<void(WebReconnection&)>;
  static std::shared_ptr<WWWHelper> Start(std::string url, engine::Component* host, ErrorCallback onError);

  bool IsDone() const { return isDone_; }
  const std::string& url() const { return url_; }
  std::string Text() const { return www_ ? www_->text() : std::string(); }
  const std::string& error() const { return lastError_; }
  void Retry();
  void Reconnection() override { Retry(); }
  // The answer arrived but is unusable (a malformed list): not done until a retry succeeds.
  void Invalidate() { isDone_ = false; }
  void Dispose();

 private:
  WWWHelper() = default;
  engine::Routine Run();

  std::string url_;
  engine::net::FetchHandle www_;
  bool isDone_ = false;
  engine::Component* mono_ = nullptr;
  engine::Ref<engine::Component> monoRef_;
  bool isRequest_ = false;
  ErrorCallback errorCallback_;
  std::string lastError_;
};

class DefaultWebRequestManager : public SingleInstance<DefaultWebRequestManager>, public WebReconnection {
 public:
  static constexpr int MAX_REQUEST = 4;
  static constexpr float TIME_OUT = 10.0f;
  // Finished files that may wait for their digest check while the next ones transfer.
  static constexpr int kVerifyQueue = 16;
  // Files up to this length are held in memory while they arrive (at most the agents' number of
  // them at once) and written by the digest thread.
  static constexpr std::int64_t kHoldBytes = 256 * 1024;

  ~DefaultWebRequestManager() override;

  using FinishCallback = std::function<void()>;
  using ProgressCallback = std::function<void(std::int64_t)>;
  using FailureCallback = std::function<void(WebReconnection&)>;
  using FileCallback = std::function<void(const DownLoadFileUnit&)>;

  void SetDownloadEvent(FinishCallback finish, ProgressCallback progress, FailureCallback failure,
                        FileCallback downloadSuccess = {});
  void Requests(std::vector<DownLoadFileUnit> list);
  void Reconnection() override;
  // Seconds without a sign of life before a download counts as stalled; measured in game time
  // and in real time, both of which must pass (fast mode runs game time far ahead).
  void SetStallTimeout(float seconds) { stallTimeout_ = seconds; }

  bool IsSuccess() const;
  bool IsRun() const;
  bool IsWebRequest() const { return !list_.empty(); }
  bool stopped() const { return disconnect_; }
  // Why the last failure happened (fetch error, length or digest mismatch, write error).
  const std::string& lastFailure() const { return lastFailure_; }
  std::int64_t GetCurDownloadSize() const;
  int runningAgents() const;

  void Update() override;
  std::string_view TypeName() const override { return "DefaultWebRequestManager"; }

 private:
  struct Agent {
    DownLoadFileUnit unit;
    std::unique_ptr<engine::PendingFile> file;
    bool hold = false;  // the bytes go to `held`, not to the file
    std::string held;
    std::int64_t written = 0;
    std::string writeError;
    float progress = 0;
    std::size_t received = 0;
    bool run = false;
    bool verifying = false;  // received whole, with the digest thread until its result is taken
    engine::net::FetchHandle www;
    std::int64_t DownloadSize() const;
  };

  void Check();
  int Transferring() const;
  bool Request(const DownLoadFileUnit& unit);
  Agent* FreeAgent();
  void StartAgent(Agent& agent);
  // The fetch's sink: writes a piece; false (with writeError set) stops the transfer.
  bool Receive(Agent& agent, std::string_view bytes);
  // The fetch's end: checks the length, hands the file to the digest thread, starts the next
  // transfers and takes the digests that are ready.
  void Finished(Agent& agent, engine::net::Fetch& fetch);
  // Takes the digests in the order the files were handed over, those ready now, and all of them
  // (waiting) while no transfer runs; puts each file that matches at its save path.
  void TakeDigests();
  void Place(const engine::PendingDigests::Result& result);
  void OnSuccess(Agent& agent);
  void OnFailure(std::string why);
  void Alive();
  bool Stalled() const;

  std::vector<std::unique_ptr<Agent>> agents_;
  // Reads the agents' finished files: stopped (joined) before any of them is discarded, and
  // destroyed before them.
  engine::PendingDigests digests_;
  int curReconnectionCount_ = 0;
  float lastTime_ = 0;
  std::chrono::steady_clock::time_point lastReal_{};
  std::int64_t successSize_ = 0;
  FinishCallback finish_;
  ProgressCallback progress_;
  FailureCallback failure_;
  FileCallback downloadSuccess_;
  std::vector<DownLoadFileUnit> list_;
  std::size_t next_ = 0;
  bool disconnect_ = false;
  float stallTimeout_ = TIME_OUT;
  std::string lastFailure_;
};

}  // namespace app
