#include "src/app/update/file_state.h"

#include <unordered_map>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace app {

std::string_view ToString(CheckStatus status) {
  switch (status) {
    case CheckStatus::Unknown: return "Unknown";
    case CheckStatus::NeedUpdate: return "NeedUpdate";
    case CheckStatus::StorageInReadOnly: return "StorageInReadOnly";
    case CheckStatus::StorageInReadWrite: return "StorageInReadWrite";
    case CheckStatus::Unavailable: return "Unavailable";
    case CheckStatus::Disuse: return "Disuse";
  }
  return "?";
}

void CheckInfo::RefreshStatus() {
  auto matches = [this](const LocalResourceVersionInfo& v) {
    return v.exist && v.length == version_.length && v.hashCode == version_.hashCode;
  };
  if (!version_.exist) {
    status_ = CheckStatus::Disuse;
    needRemove_ = readWrite_.exist;
  } else if (matches(readOnly_)) {
    status_ = CheckStatus::StorageInReadOnly;
    needRemove_ = readWrite_.exist;
  } else if (matches(readWrite_)) {
    status_ = CheckStatus::StorageInReadWrite;
    needRemove_ = false;
  } else {
    status_ = CheckStatus::NeedUpdate;
    needRemove_ = readWrite_.exist;
  }
}

FileStatePlan CompareFileStates(const std::vector<FileEntry>& downloaded, const std::vector<FileEntry>& shipped,
                                const std::vector<FileEntry>& server) {
  FileStatePlan plan;
  std::unordered_map<std::string, std::size_t> index;
  auto info = [&](const std::string& name) -> CheckInfo& {
    auto [it, added] = index.emplace(name, plan.infos.size());
    if (added) plan.infos.emplace_back(name);
    return plan.infos[it->second];
  };
  for (const auto& e : downloaded) info(e.name).SetReadWriteInfo(e.length, e.md5);
  for (const auto& e : shipped) info(e.name).SetReadOnlyInfo(e.length, e.md5);
  for (const auto& e : server) info(e.name).SetVersionInfo(e.length, e.md5);
  for (auto& i : plan.infos) {
    i.RefreshStatus();
    if (i.Status() == CheckStatus::NeedUpdate) plan.download.push_back({i.ResourceName(), i.HashCode(), i.Length()});
    if (i.NeedRemove()) plan.remove.push_back(i.ResourceName());
  }
  return plan;
}

std::vector<FileEntry> ScanDownloadFolder(const std::string& folder, const std::string& bundleSuffix) {
  std::vector<FileEntry> out;
  if (!engine::Files::Exists(folder)) return out;
  auto add = [&](const std::string& name) {
    std::string error;
    auto path = engine::Files::JoinUnder(folder, name, &error);
    if (!path) return;
    auto md5 = engine::Files::Md5OfFile(*path, &error);
    auto bytes = engine::Files::ReadFile(*path, &error);
    if (!md5 || !bytes) {
      engine::Log::Error("md5file() fail, error:" + error);
      return;
    }
    out.push_back({name, *md5, static_cast<std::int64_t>(bytes->size())});
  };
  for (const auto& name : engine::Files::ListFiles(folder)) {
    if (!IsSafeResourceName(name)) continue;  // the staging folder and the update-state file
    if (name == "BundleResources/BundleResources" || name == "BundleLua/BundleLua") continue;
    if (bundleSuffix.empty() || name.ends_with(bundleSuffix)) add(name);
  }
  for (const char* fixed : {"BundleResources/BundleResources", "BundleLua/BundleLua"}) {
    if (engine::Files::Exists(folder + "/" + fixed)) add(fixed);
  }
  return out;
}

}  // namespace app
