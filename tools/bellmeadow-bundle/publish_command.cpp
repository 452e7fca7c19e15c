// publish CONTENT ROOT --version M.m.r [--channel NAME] [--server URL]... [--art DIR]...: builds the
// shipped tree of CONTENT exactly as `build` does (with the art of each DIR), then lays it out under
// the content root ROOT as that resource version: the version file "ROOT/versionInfoConfig.json"
// (the entry of the channel given, else the one named in the built AppConfigs, listing the game
// servers given) and "ROOT/Android/M.m.r/" with its "version.txt" and the files. Earlier versions
// stay in place.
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
  server::content::PublishOptions options;
  std::string channel;
  Args build = {args[0], ""};  // the build's arguments; the scratch folder goes in second
  bool haveVersion = false;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    const std::string& name = args[i];
    const bool known = name == "--version" || name == "--channel" || name == "--server" || name == "--art";
    const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
    if (!known || !hasValue) {
      err << "bellmeadow-bundle publish: " << (known ? name + " needs a value" : "unknown option " + name)
          << "\nusage: bellmeadow-bundle publish CONTENT ROOT --version M.m.r [--channel NAME] [--server URL]... [--art DIR]...\n";
      return 2;
    }
    const std::string& value = args[i + 1];
    if (name == "--version") {
      options.version = value;
      haveVersion = true;
    } else if (name == "--channel") {
      channel = value;
    } else if (name == "--art") {
      build.insert(build.end(), {name, value});
    } else {
      options.servers.push_back(value);
    }
  }
  if (!haveVersion) {
    err << "usage: bellmeadow-bundle publish CONTENT ROOT --version M.m.r [--channel NAME] [--server URL]...\n";
    return 2;
  }
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    err << "bellmeadow-bundle publish: cannot create a build folder\n";
    return 1;
  }
  std::ostringstream buildOut;
  build[1] = scratch.path();
  if (int status = Build(build, buildOut, err); status != 0) return status;

  std::string error;
  if (!channel.empty()) options.channel = channel;
  if ((channel.empty() && !ChannelOf(scratch.path(), options.channel, error)) ||
      !server::content::Publish(scratch.path(), args[1], options, &error)) {
    err << "bellmeadow-bundle publish: " << error << "\n";
    return 1;
  }
  const std::string files = (fs::path(args[1]) / options.platform / options.version).string();
  out << files << ": version " << options.version << " for channel " << options.channel << "\n";
  if (options.servers.empty()) {
    err << "bellmeadow-bundle publish: no --server given: the channel's entry keeps the game servers it had"
           " (none in a new version file), and clients of it cannot log in without one\n";
  } else {
    out << "game servers:";
    for (const auto& s : options.servers) out << " " << s;
    out << "\n";
  }
  return 0;
}

}  // namespace bundle_tool
