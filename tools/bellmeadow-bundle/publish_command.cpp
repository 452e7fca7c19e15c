// publish CONTENT ROOT --version M.m.r: builds the shipped tree of CONTENT exactly as `build`
// does, then lays it out under the content root ROOT as that resource version: the version file
// "ROOT/versionInfoConfig.json" (the entry of the channel named in the built AppConfigs) and
// "ROOT/Android/M.m.r/" with its "version.txt" and the files. Earlier versions stay in place.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/files.h"
#include "server/content/publish.h"
#include "src/config/app_engine.h"
#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;

// A build folder of its own, removed with everything in it when the command ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    std::string pattern = (ec ? fs::path("/tmp") : base).string() + "/bellmeadow-publish-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The channel the built app configuration names ([Update] Channel); "Android" when it names none.
bool ChannelOf(const std::string& tree, std::string& channel, std::string& error) {
  channel = "Android";
  auto text = engine::Files::ReadFile(tree + "/Resources/AppConfigs.txt");
  if (!text) return true;
  KavelEngine::EngineConfigs configs;
  if (!configs.Merge(*text, &error)) {
    error = "AppConfigs: " + error;
    return false;
  }
  if (auto named = configs.GetConfig("Update", "Channel"); named && !named->empty()) channel = *named;
  return true;
}

}  // namespace

int Publish(const Args& args, std::ostream& out, std::ostream& err) {
  if (args[2] != "--version") {
    err << "usage: bellmeadow-bundle publish CONTENT ROOT --version M.m.r\n";
    return 2;
  }
  server::content::PublishOptions options;
  options.version = args[3];
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    err << "bellmeadow-bundle publish: cannot create a build folder\n";
    return 1;
  }
  std::ostringstream buildOut;
  if (int status = Build({args[0], scratch.path()}, buildOut, err); status != 0) return status;

  std::string error;
  if (!ChannelOf(scratch.path(), options.channel, error) ||
      !server::content::Publish(scratch.path(), args[1], options, &error)) {
    err << "bellmeadow-bundle publish: " << error << "\n";
    return 1;
  }
  out << args[1] << ": version " << options.version << " for channel " << options.channel << "\n";
  return 0;
}

}  // namespace bundle_tool
