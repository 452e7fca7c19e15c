// Small builders for bundle and template tests: bundles in memory, PNG headers, object counts.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/app.h"

namespace engine::assets::testing {

inline std::string MakeBundleBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  BundleWriter w;
  for (auto& [name, bytes] : entries) w.Add(name, bytes);
  Result<std::string> bytes = w.Finish();
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.ok() ? *bytes : std::string();
}

inline BundlePtr MakeBundle(const std::vector<std::pair<std::string, std::string>>& entries, std::string name = "test.ab") {
  Result<BundlePtr> b = Bundle::LoadFromMemory(MakeBundleBytes(entries), std::move(name));
  EXPECT_TRUE(b.ok()) << b.error();
  return b.ok() ? *b : nullptr;
}

// The signature and IHDR chunk of a PNG image; the pixels never matter.
inline std::string PngHeader(unsigned width, unsigned height) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](unsigned v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  be32(13);
  s += "IHDR";
  be32(width);
  be32(height);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // CRC, unchecked
  return s;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every object in the loaded scenes, destroyed or not.
inline int CountObjects() {
  int n = 0;
  App& app = App::Current();
  for (Scene* s : {&app.activeScene(), &app.persistentScene()})
    for (auto& root : s->roots()) root->Walk([&](Object&) { return ++n, true; });
  return n;
}

}  // namespace engine::assets::testing
