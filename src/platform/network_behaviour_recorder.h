// The developer recorder: uploads the request log and the loading screen's frame-rate samples to
// the developer upload endpoint (the Parameter setting "NetworkRecorderUrl"). The files live in the
// data folder as "Behaviours_{0}.txt" and "Framerate_{0}.txt", {0} being an MD5 of the last login
// name ("MyLoginName"), so a typed name never becomes part of a path or an uploaded file name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/net/fetch.h"
#include "src/core/singleton.h"

class NetworkBehaviourRecorder : public SingleInstance<NetworkBehaviourRecorder> {
 public:
  static constexpr const char* kNoRecordsText = "Records dont exist, plz create a new account and try again!";
  static constexpr const char* kPostedText = "Records Post Successfully!";
  static constexpr const char* kFpsPostedText = "FPS Records Post Successfully!";

  std::string phpUrl;
  std::string path;
  std::string fpsPath;

  // Every GET address of the transport before it is sent; nothing is recorded.
  static void Record(const std::string& url) { (void)url; }

  // The developer console's two post buttons. `history` is the loading screen's frame rates.
  void PostNetworkBehaviours();
  void PostFrameRate(const std::vector<float>& history);

  // How toasts are shown (the overlay by default).
  static std::function<void(const std::string&)>& Toast();
  // The file part of a form upload as a multipart body (boundary fixed by the caller).
  static std::string MultipartBody(const std::string& boundary, const std::string& fileName, const std::string& content);

  void Awake() override;
  void Update() override;
  std::string_view TypeName() const override { return "NetworkBehaviourRecorder"; }

 private:
  void Upload(const std::string& file, const std::string& doneText);
  std::shared_ptr<engine::net::Fetch> upload_;
  std::string uploadDoneText_;
};
