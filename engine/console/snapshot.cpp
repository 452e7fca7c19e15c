/*
 * Draws the current frame, encodes it as PNG and writes it to a given or automatically numbered
 * path. The console command parses its arguments and hands them to WriteSnapshot, which settles
 * the path and checks the folder before it draws anything. Failures travel back as an empty string
 * with the reason in error, which the command turns into a failed result.
 */
#include "engine/console/snapshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/device.h"
#include "engine/core/files.h"

namespace engine::console {
namespace {

namespace fs = std::filesystem;

bool EndsWithPng(const std::string& s) {
  // At least one character must stand before the extension, so a bare ".png" is refused.
  if (s.size() < 5) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

// The next free snapshots/NNNN.png under the data folder.
std::string NextNumbered(std::string& error) {
  if (Files::DataFolder().empty()) {
    error = "no data folder";
    return {};
  }
  fs::path folder = fs::path(Files::DataFolder()) / "snapshots";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return {};
  }
  int highest = 0;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    if (name.size() < 5 || !EndsWithPng(name)) continue;
    std::string stem = name.substr(0, name.size() - 4);
    // Nine digits at most keep std::stoi within int; longer or non-numeric names are ignored.
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 9) continue;
    highest = std::max(highest, std::stoi(stem));
  }
  char buf[16];
  // Gaps are not refilled: with 0001.png and 0007.png present the next is 0008.png. The longest
  // result, 1000000000.png, still fits buf.
  std::snprintf(buf, sizeof buf, "%04d.png", highest + 1);
  return (folder / buf).string();
}

}  // namespace

std::string WriteSnapshot(const std::string& file, render::Layers layers, std::string& error) {
  std::string path = file.empty() ? NextNumbered(error) : file;
  if (path.empty()) return {};
  // The folder must be there already: a mistyped folder is reported, not created.
  fs::path parent = fs::path(path).parent_path();
  // A bare file name has an empty parent, which would fail the directory check, so it means the
  // working directory.
  if (parent.empty()) parent = ".";
  std::error_code ec;
  if (!fs::is_directory(parent, ec)) {
    error = "no folder " + parent.string();
    return {};
  }
  render::Image frame = render::DrawFrame(layers);
  if (frame.empty()) {
    error = "the screen has no size";
    return {};
  }
  std::string png = frame.EncodePng();
  std::string why;
  // When encoding yields nothing, no write is tried and why stays empty, so the message ends at
  // the path.
  if (png.empty() || !Files::WriteAtomic(path, png, &why)) {
    error = "cannot write " + path + (why.empty() ? "" : ": " + why);
    return {};
  }
  return path;
}

void RegisterSnapshotCommand(Console& console) {
  console.Register("snapshot", "snapshot [FILE.png] [ui|world|both] — writes the current frame as a picture",
                   [](const Args& a) {
                     static const char* kUsage = "usage: snapshot [FILE.png] [ui|world|both]";
                     std::string file;
                     render::Layers layers = render::Layers::Both;
                     bool sawLayers = false;
                     for (std::size_t i = 1; i < a.size(); ++i) {
                       // The layers word must come last: "a.png ui" is accepted, while "ui a.png"
                       // gets the usage text, as does a second file.
                       if (!sawLayers && render::ParseLayers(a[i], layers)) sawLayers = true;
                       else if (!sawLayers && file.empty() && EndsWithPng(a[i])) file = a[i];
                       else return Result::Fail(kUsage);
                     }
                     std::string error;
                     std::string written = WriteSnapshot(file, layers, error);
                     if (written.empty()) return Result::Fail("snapshot: " + error);
                     return Result::Ok("snapshot " + written + " (" + std::to_string(Screen::width()) + "x" +
                                       std::to_string(Screen::height()) + ")");
                   });
}

}  // namespace engine::console
