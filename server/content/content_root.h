// The content server: static files under a versioned root, served on the game server's port
// under a mount path (default "/cdn"): "{mount}/versionInfoConfig.json", the per-version file
// lists "{mount}/Android/{M.m.r}/version.txt" and the files beside them. The query (the
// client's "?v=" stamp) is ignored. Paths are confined under the root: "..", absolute paths,
// backslashes and links are refused with 404.
//
// Tests can make chosen files misbehave: delay the answer, drop the connection half-way or
// corrupt a byte.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {
struct FrontRoutes;
}

namespace server::content {

struct Fault {
  double delaySeconds = 0;  // wait before answering (a stalled transfer)
  bool drop = false;        // send half of the body, then close the connection
  bool corrupt = false;     // flip one byte of the body
};

class ContentRoot {
 public:
  explicit ContentRoot(std::string root, std::string mount = "/cdn");

  const std::string& root() const { return root_; }
  const std::string& mount() const { return mount_; }

  struct Reply {
    int status = 404;
    std::string body;
  };
  // The file for a path below the mount ("Android/2.0.1/version.txt"), without faults.
  Reply Read(std::string_view relative) const;

  // A fault for one relative path; cleared by ClearFaults.
  void SetFault(const std::string& relative, Fault fault);
  void ClearFaults();
  // How many times the file at a relative path was sent (tests count downloads). Paths that name
  // no file are not counted, so the counts never outgrow the files under the root.
  int Served(const std::string& relative) const;

  // Adds the GET route of the paths under the mount to the HTTP front's routes, ahead of the
  // front's catch-all routes.
  void Mount(FrontRoutes& routes);
  // Ends delays in progress (the front is stopping).
  void Interrupt() { interrupted_ = true; }
  void Resume() { interrupted_ = false; }

 private:
  std::string root_;
  std::string mount_;
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, int> served_;
  std::atomic<bool> interrupted_{false};
};

}  // namespace server::content
