// Asynchronous loads: a request the caller polls (isDone, progress) that completes on a later
// frame, driven by the current App's frame hook. Without a current App (tools) a request
// completes inside the call that starts it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::assets {

class Request {
 public:
  virtual ~Request() = default;
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // Empty unless the request finished in error.
  const std::string& error() const { return error_; }
  bool ok() const { return done_ && error_.empty(); }

 protected:
  void SetProgress(float p) { progress_ = p; }
  void Finish(std::string error = {}) {
    error_ = std::move(error);
    progress_ = 1;
    done_ = true;
  }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
};

// Calls step once per frame from the next frame on until it returns true (finished).
void StepOnLaterFrames(std::function<bool()> step);

}  // namespace engine::assets
