/*
 * Answers GET requests below the mount with files read whole into memory. The route handler strips
 * the mount from the request path, has Read check and load the rest, then applies the fault set
 * for that path. Handlers and the fault and count methods share two maps under one mutex, while an
 * atomic flag cuts waits short.
 */
#include "server/content/content_root.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/http_front.h"

namespace server::content {
namespace {

// A relative path that stays under the root: no empty, "." or ".." part, no "\" or NUL.
bool SafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes path.size() so that a trailing slash is caught: for "a/" the second pass
  // starts at 2, finds an empty part and refuses the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

}  // namespace

// Trailing slashes go, so that Mount can add exactly one: "/cdn//" is kept as "/cdn".
ContentRoot::ContentRoot(std::string root, std::string mount) : root_(std::move(root)), mount_(std::move(mount)) {
  while (!mount_.empty() && mount_.back() == '/') mount_.pop_back();
}

ContentRoot::Reply ContentRoot::Read(std::string_view relative) const {
  Reply reply;
  if (!SafeRelative(relative)) return reply;
  namespace fs = std::filesystem;
  fs::path path = fs::path(root_) / std::string(relative);
  std::error_code ec;
  // No part of the path may be a link: a link could lead out of the root.
  fs::path walk = root_;
  // Each prefix is tested in turn, so a linked folder in the middle is found as well as a linked
  // file. The root itself is not tested and may be a link.
  for (const auto& part : fs::path(std::string(relative))) {
    walk /= part;
    if (fs::is_symlink(fs::symlink_status(walk, ec))) return reply;
  }
  if (!fs::is_regular_file(path, ec)) return reply;
  std::ifstream in(path, std::ios::binary);
  if (!in) return reply;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  reply.status = 200;
  reply.body = bytes.str();
  return reply;
}

void ContentRoot::SetFault(const std::string& relative, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[relative] = fault;
}

void ContentRoot::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

int ContentRoot::Served(const std::string& relative) const {
  std::lock_guard lock(mutex_);
  auto it = served_.find(relative);
  return it == served_.end() ? 0 : it->second;
}

void ContentRoot::Mount(FrontRoutes& routes) {
  const std::string under = mount_ + "/";
  // The handler keeps a pointer to this object, which must outlive the routes. With "/cdn/" skip
  // is 5, so "/cdn/Android/a" is looked up as "Android/a".
  routes.getUnder.emplace_back(under, [this, skip = under.size()](const httplib::Request& req, httplib::Response& res) {
    std::string relative = req.path.substr(skip);
    Reply reply = Read(relative);
    Fault fault;
    {
      std::lock_guard lock(mutex_);
      if (auto it = faults_.find(relative); it != faults_.end()) fault = it->second;
      // Counted before the delay and the other faults, so a dropped or corrupted answer counts
      // too.
      if (reply.status == 200) ++served_[relative];
    }
    // The wait runs after the lock is released, so a delayed file does not hold up other requests.
    // Short sleeps let Interrupt take effect within milliseconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fault.delaySeconds);
    while (!interrupted_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (reply.status != 200) {
      res.status = reply.status;
      res.set_content("not found", "text/plain");
      return;
    }
    // The library cuts a ranged answer to its range but keeps the status it is given: a part
    // sent as 200 would be taken for the whole file.
    res.status = req.ranges.empty() ? 200 : 206;
    if (fault.corrupt && !reply.body.empty()) reply.body[reply.body.size() / 2] ^= 0x5a;
    if (fault.drop) {
      auto body = std::make_shared<std::string>(std::move(reply.body));
      // The full length is announced but only half is sent. For 10 bytes the first call writes 5,
      // and the next, at offset 5, returns false, which ends the transfer. The body is shared
      // because the provider runs after this handler has returned.
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset > 0 || body->size() < 2) return false;  // close half-way
                                 sink.write(body->data(), body->size() / 2);
                                 return true;
                               });
      return;
    }
    res.set_content(reply.body, "application/octet-stream");
  });
}

}  // namespace server::content
