/*
 * Registers the `cdn` command, which changes what the embedded content server hands out while the
 * program runs. Publishing copies the install folder into a staging folder, lays the optional
 * overlay over that copy and publishes from there, so the overlay's changes land in the copy and
 * not in the installed files. The other verbs work directly on the server's content. A verb is
 * matched together with its number of words, so a known verb with too few or too many ends at the
 * usage text.
 */
#include "app/bellmeadow/content_commands.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "server/content/embedded.h"
#include "server/content/publish.h"
#include "src/app/launch_settings.h"

namespace bellmeadow {
namespace {

namespace fs = std::filesystem;
using engine::console::Args;
using engine::console::Result;

constexpr std::string_view kPackSuffix = ".pack";

// Lays OVERLAY over `tree`: a file replaces (or adds) the file of the same path, a folder named
// "NAME.pack" is packed into the bundle file NAME. False with `error` on the first failure.
bool ApplyOverlay(const fs::path& overlay, const fs::path& tree, std::string& error) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(overlay, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), overlay);
    const std::string name = it->path().filename().string();
    // The name must be longer than the suffix: a folder called just ".pack" would leave an empty
    // file name, so it is walked like any other folder.
    if (it->is_directory() && name.size() > kPackSuffix.size() && name.ends_with(kPackSuffix)) {
      fs::path out = tree / relative;
      // For the folder Android/ui.pack, 7 characters less the suffix's 5 leave "ui", so the bundle
      // becomes the file Android/ui in the tree.
      out.replace_filename(name.substr(0, name.size() - kPackSuffix.size()));
      fs::create_directories(out.parent_path(), ec);
      if (auto packed = engine::assets::PackFolder(it->path().string(), out.string()); !packed) {
        error = "cannot pack " + relative.generic_string() + ": " + packed.error();
        return false;
      }
      // Without this the walk would enter the folder and also copy its files loose into the tree.
      it.disable_recursion_pending();
      continue;
    }
    // Plain folders are created only when a file below them needs one, so an empty overlay folder
    // adds nothing.
    if (!it->is_regular_file()) continue;
    fs::create_directories((tree / relative).parent_path(), ec);
    fs::copy_file(it->path(), tree / relative, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot copy " + relative.generic_string() + ": " + ec.message();
      return false;
    }
  }
  // A listing error ends the loop through its condition and is picked up here. Success is read
  // from `error`, so the caller must pass it in empty.
  if (ec) error = "cannot list " + overlay.string() + ": " + ec.message();
  return error.empty();
}

}  // namespace

void RegisterContentCommands(engine::console::Console& console, server::content::Embedded* servers,
                             const std::string& scriptFolder) {
  console.Register(
      "cdn",
      "cdn publish VERSION [OVERLAY] | cdn served PATH [COUNT] | cdn fault PATH drop|corrupt|delay SECONDS | cdn clear "
      "— the embedded content server: publish the shipped tree with OVERLAY's files laid over it (a folder NAME.pack "
      "becomes the bundle NAME; a relative OVERLAY lies beside the script) as resource version VERSION; how many times "
      "the file at PATH (below the mount, such as Android/2.0.1/version.txt) was sent, failing unless COUNT when given; "
      "make a file misbehave; clear the faults",
      [servers, scriptFolder](const Args& a) {
        const std::string usage =
            "usage: cdn publish VERSION [OVERLAY] | cdn served PATH [COUNT] | cdn fault PATH drop|corrupt|delay SECONDS | "
            "cdn clear";
        // Tested when the command runs, not when it is registered, so `cdn` exists without the
        // server too and can say why it does nothing.
        if (!servers) return Result::Fail("cdn: needs the embedded content server (no --content-url)");
        if (a.size() < 2) return Result::Fail(usage);
        const std::string& verb = a[1];
        auto& content = servers->content();
        if (verb == "publish" && (a.size() == 3 || a.size() == 4)) {
          const auto& s = app::LaunchSettings::Current();
          const fs::path staging = fs::path(engine::Files::DataFolder()) / "cdn-staging" / a[2];
          std::error_code ec;
          // A publish that fails further down leaves its staging folder behind. Clearing it here
          // keeps those files out of the next try at the same version.
          fs::remove_all(staging, ec);
          fs::create_directories(staging, ec);
          fs::copy(engine::Files::InstallFolder(), staging, fs::copy_options::recursive, ec);
          if (ec) return Result::Fail("cdn publish: cannot copy the shipped tree: " + ec.message());
          std::string error;
          if (a.size() == 4) {
            fs::path overlay = a[3];
            // With the script in "tests", the overlay "new" becomes "tests/new". An absolute path
            // stays as it is, and without a script folder a relative one counts from the working
            // directory.
            if (overlay.is_relative() && !scriptFolder.empty()) overlay = fs::path(scriptFolder) / overlay;
            if (!fs::is_directory(overlay)) return Result::Fail("cdn publish: " + a[3] + " is not a folder");
            if (!ApplyOverlay(overlay, staging, error)) return Result::Fail("cdn publish: " + error);
          }
          server::content::PublishOptions publish;
          publish.version = a[2];
          // Channel and platform come from the running client's own launch settings, and the
          // server list names this same embedded server.
          publish.channel = s.channel;
          publish.platform = s.platformFile;
          publish.servers = {servers->requestUrl()};
          if (!server::content::Publish(staging.string(), content.root(), publish, &error))
            return Result::Fail("cdn publish: " + error);
          fs::remove_all(staging, ec);
          fs::remove(staging.parent_path(), ec);  // only when no other version is being laid out
          return Result::Ok("cdn: resource version " + a[2] + " published");
        }
        if (verb == "served" && (a.size() == 3 || a.size() == 4)) {
          const int served = content.Served(a[2]);
          const std::string said = "cdn: " + a[2] + " sent " + std::to_string(served) + " times";
          // COUNT is compared as text, so it must be written plainly: "2" matches two sends, "02"
          // does not.
          if (a.size() == 4 && std::to_string(served) != a[3]) return Result::Fail(said + ", not " + a[3]);
          return Result::Ok(said);
        }
        // Four words are enough to read a[3]; each kind then checks its own exact number, 4 for
        // drop and corrupt, 5 for delay.
        if (verb == "fault" && a.size() >= 4) {
          server::content::Fault fault;
          if (a[3] == "drop" && a.size() == 4) fault.drop = true;
          else if (a[3] == "corrupt" && a.size() == 4) fault.corrupt = true;
          else if (a[3] == "delay" && a.size() == 5) fault.delaySeconds = std::atof(a[4].c_str());
          else return Result::Fail(usage);
          content.SetFault(a[2], fault);
          return Result::Ok("cdn: " + a[2] + " will " + a[3]);
        }
        if (verb == "clear" && a.size() == 2) {
          content.ClearFaults();
          return Result::Ok("cdn: no faults");
        }
        return Result::Fail(usage);
      });
}

}  // namespace bellmeadow
