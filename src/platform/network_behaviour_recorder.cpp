/*
 * Posts two text files from the data folder to a configured address as form uploads and reports
 * the result by toast. Awake must run first, since it sets the address and both paths. The post
 * methods check their file and pass it to Upload, which starts the request and returns; Update
 * polls it and reports the end. There is one upload slot, so a newer upload takes the place of the
 * one being polled.
 */
#include "src/platform/network_behaviour_recorder.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/config/rizora_ziz.h"
#include "src/ui/widgets/global_bubble.h"

namespace {
// Used for both the body and the Content-Type header, which must agree or the receiver cannot
// split the form.
constexpr const char* kBoundary = "----BellmeadowRecorderBoundary";
}

// The static lives inside the function, so callers share one slot and can assign to it through the
// reference. Empty means the default.
std::function<void(const std::string&)>& NetworkBehaviourRecorder::Toast() {
  static std::function<void(const std::string&)> toast;
  return toast;
}

// Each delimiter is "--" plus the boundary, and the last one has "--" after it as well. Name and
// content go in unescaped, so the name must hold no quote and the content no delimiter line.
std::string NetworkBehaviourRecorder::MultipartBody(const std::string& boundary, const std::string& fileName,
                                                    const std::string& content) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName +
         "\"\r\nContent-Type: text/plain\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
}

void NetworkBehaviourRecorder::Awake() {
  phpUrl = RizoraZiz::ParameterizeString("NetworkRecorderUrl");
  // With the preferences closed the name is empty, and the paths are still built from its hash.
  std::string name = engine::Prefs::IsOpen() ? engine::Prefs::GetString("MyLoginName", "") : std::string();
  std::string tag = engine::Files::Md5Hex(name);
  std::string folder = engine::Files::DataFolder();
  path = (std::filesystem::path(folder) / engine::Format("Behaviours_{0}.txt", tag)).string();
  fpsPath = (std::filesystem::path(folder) / engine::Format("Framerate_{0}.txt", tag)).string();
}

// An installed function wins over the overlay; with neither, the text is dropped.
static void ShowToast(const std::string& text) {
  if (auto& t = NetworkBehaviourRecorder::Toast()) t(text);
  else if (GlobalBubble::I) GlobalBubble::I->ShowMessage(text);
}

void NetworkBehaviourRecorder::PostNetworkBehaviours() {
  if (!engine::Files::Exists(path)) {
    ShowToast(kNoRecordsText);
    return;
  }
  Upload(path, kPostedText);
}

void NetworkBehaviourRecorder::PostFrameRate(const std::vector<float>& history) {
  std::string text;
  for (float f : history) text += engine::Format("{0}", f) + "\n";
  std::string error;
  if (!engine::Files::WriteAtomic(fpsPath, text, &error)) engine::Log::Warning("NetworkBehaviourRecorder: " + error);
  if (!engine::Files::Exists(fpsPath)) {
    ShowToast(kNoRecordsText);
    return;
  }
  Upload(fpsPath, kFpsPostedText);
}

void NetworkBehaviourRecorder::Upload(const std::string& file, const std::string& doneText) {
  auto content = engine::Files::ReadFile(file);
  // Either failure ends in a log line only, without a toast.
  if (!content || phpUrl.empty()) {
    engine::Log::Warning("NetworkBehaviourRecorder: no upload address or unreadable " + file);
    return;
  }
  std::string name = std::filesystem::path(file).filename().string();
  upload_ = engine::net::Fetch::PostRaw(phpUrl, MultipartBody(kBoundary, name, *content),
                                        {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}});
  uploadDoneText_ = doneText;
}

void NetworkBehaviourRecorder::Update() {
  if (!upload_ || !upload_->isDone()) return;
  if (upload_->error().empty()) ShowToast(uploadDoneText_);
  else engine::Log::Warning("NetworkBehaviourRecorder: upload failed: " + upload_->error());
  // Cleared last, because the lines above still read the error from it; afterwards Update returns
  // early until the next Upload.
  upload_.reset();
}
