// Finds and parses a settings file. A logical path such as "GameConfig/Connection.txt" lives in
// the bundle "BundleResources/bundlesettinginfo/gameconfig/connection.txt" plus the bundle
// suffix, whose first asset is the text; the downloaded copy wins over the shipped one, at
// every load.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "src/config/table_file.h"

namespace KavelEngine::Modules {

class SettingModule {
 public:
  static constexpr std::string_view SettingFolderName = "BundleSettingInfo";

  // "BundleResources/bundlesettinginfo/<path lower case>" and the bundle suffix.
  static std::string BundlePathOf(std::string_view path);
  // The text of the settings file; throws std::runtime_error naming the bundle when it is
  // missing, damaged or holds no asset.
  static std::string LoadSetting(std::string_view path);
  // Parses afresh unless `useCache` and a parse is held; keeps the parse in the cache.
  static Table::TableFile<>& Get(std::string_view path, bool useCache,
                               const std::function<void(Table::TableFile<>&)>& callBack = {});
  static void ClearCacheForTests();
};

}  // namespace KavelEngine::Modules
