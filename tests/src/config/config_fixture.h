// A configuration bundle built in the test: typed tables and languages as the content tool
// writes them, stored where StartLoad looks (install tree or data folder of a temporary root).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/temp_dir.h"
#include "engine/nrbf/encoding.h"
#include "src/config/config_table.h"

namespace config_test {

class ConfigBundle {
 public:
  template <class T>
  ConfigBundle& Table(const std::vector<T>& rows) {
    std::string name = Bellmeadow::Config::FullNameOf<T>();
    writer_.Add(name + ".bytes", engine::nrbf::WriteList(rows, {name}));
    return *this;
  }
  ConfigBundle& Language(int index, const std::vector<std::pair<std::string, std::string>>& texts) {
    writer_.Add(std::to_string(index) + ".bytes", engine::nrbf::WriteDictionary(texts));
    return *this;
  }
  ConfigBundle& Raw(std::string name, std::string bytes) {
    writer_.Add(std::move(name), std::move(bytes));
    return *this;
  }
  std::string Bytes() const {
    auto bytes = writer_.Finish();
    if (!bytes) throw std::runtime_error(bytes.error());
    return *bytes;
  }
  void WriteTo(const std::string& root, const std::string& relative) const {
    auto path = engine::Files::JoinUnder(root, relative);
    engine::Files::WriteAtomic(*path, Bytes());
  }

 private:
  engine::assets::BundleWriter writer_;
};

// Fresh data and install folders under the test's temporary directory.
class TempRoots {
 public:
  TempRoots() : dir_("bm-config"), base_(dir_.path()) {
    std::filesystem::create_directories(base_ / "data");
    std::filesystem::create_directories(base_ / "install");
    engine::Files::SetDataFolder((base_ / "data").string());
    engine::Files::SetInstallFolder((base_ / "install").string());
  }
  ~TempRoots() {
    engine::Files::SetDataFolder("");
    engine::Files::SetInstallFolder("");
  }
  // Where downloaded copies are found: the data folder's subfolder AppConst::ResourcePath().
  std::string data() const { return (base_ / "data" / "luaframework").string(); }
  // The data folder itself (preferences, databases).
  std::string dataFolder() const { return (base_ / "data").string(); }
  std::string install() const { return (base_ / "install").string(); }

 private:
  engine::testing::TempDir dir_;
  std::filesystem::path base_;
};

inline const char* kDefaultBundle = "BundleResources/bundlesettinginfo/configuration/data.ab";

}  // namespace config_test
