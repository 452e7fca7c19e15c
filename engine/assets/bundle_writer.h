// Writing bundles: named assets into a ZIP archive in the order they are added. Entries carry a
// fixed time stamp, so packing the same content twice gives the same bytes (and the same MD5 in
// the content server's file list).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/result.h"

namespace engine::assets {

class BundleWriter {
 public:
  // Names are relative paths with "/"; a name added twice is refused by Finish.
  void Add(std::string name, std::string bytes) { entries_.emplace_back(std::move(name), std::move(bytes)); }
  std::size_t size() const { return entries_.size(); }

  Result<std::string> Finish() const;
  Status WriteTo(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Every regular file below dir (links neither followed nor packed), named by its path relative
// to dir, in ordinal order of those names.
Result<BundleWriter> CollectFolder(const std::string& dir);
// CollectFolder written to out atomically (a reader sees the old file or the whole new one).
Status PackFolder(const std::string& dir, const std::string& out);

}  // namespace engine::assets
