// pack, list, cat: a folder into a bundle and back out.
#include <filesystem>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool {

using engine::assets::Bundle;
using engine::assets::BundlePtr;
using engine::assets::Result;

// Moves assets between a folder, a bundle file and an output stream. Pack gathers a folder into a
// writer and writes it out, while List and Cat each load the bundle afresh and print its names or
// one asset's bytes. Each returns 0 on success, or 1 after a message on err, and indexes args
// directly, so the caller must have checked the argument count.
int Pack(const Args& args, std::ostream& out, std::ostream& err) {
  Result<engine::assets::BundleWriter> writer = engine::assets::CollectFolder(args[0]);
  if (!writer) {
    err << "bellmeadow-bundle pack: " << writer.error() << "\n";
    return 1;
  }
  if (writer->size() == 0) {
    err << "bellmeadow-bundle pack: " << args[0] << " holds no files; nothing to pack\n";
    return 1;
  }
  engine::assets::Status written = writer->WriteTo(args[1]);
  if (!written) {
    err << "bellmeadow-bundle pack: " << written.error() << "\n";
    return 1;
  }
  out << args[1] << ": " << writer->size() << " assets\n";
  return 0;
}

int List(const Args& args, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // A path that is missing or not a regular file falls through, leaving the loader to report it.
  if (std::filesystem::is_regular_file(args[0], ec) && std::filesystem::file_size(args[0], ec) == 0 && !ec) {
    err << "bellmeadow-bundle list: " << args[0] << " is empty, not a bundle\n";
    return 1;
  }
  Result<BundlePtr> b = Bundle::LoadFromFile(args[0]);
  if (!b) {
    err << "bellmeadow-bundle list: " << b.error() << "\n";
    return 1;
  }
  for (auto& name : (*b)->assetNames()) out << name << "\n";
  return 0;
}

int Cat(const Args& args, std::ostream& out, std::ostream& err) {
  Result<BundlePtr> b = Bundle::LoadFromFile(args[0]);
  if (!b) {
    err << "bellmeadow-bundle cat: " << b.error() << "\n";
    return 1;
  }
  Result<std::string> bytes = (*b)->ReadBytes(args[1]);
  if (!bytes) {
    err << "bellmeadow-bundle cat: " << bytes.error() << "\n";
    return 1;
  }
  // Written unformatted by length, so zero bytes survive and no newline is added.
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  return 0;
}

}  // namespace bundle_tool
