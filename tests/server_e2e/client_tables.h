// The client's side of a round trip: its tables loaded from a bundle, and the shipped TypeDefine
// settings (they name the user-info entries the profile reads) installed where the client reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "src/config/config_manager.h"
#include "tests/src/config/config_fixture.h"

// Call inside ASSERT_NO_FATAL_FAILURE: a step that fails stops the caller.
inline void InstallClientTables(const config_test::ConfigBundle& bundle, const std::string& dataRoot,
                                const std::string& installRoot) {
  std::string path = dataRoot + "/tables.ab";
  ASSERT_TRUE(engine::Files::WriteAtomic(path, bundle.Bytes()));
  auto loaded = Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(path);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  auto typeDefine = engine::Files::ReadFile(std::string(BM_SOURCE_DIR) + "/content/settings/TypeDefine.txt");
  ASSERT_TRUE(typeDefine);
  engine::assets::BundleWriter settings;
  settings.Add("TypeDefine.txt", *typeDefine);
  ASSERT_TRUE(settings.WriteTo(installRoot + "/BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab"));
}
