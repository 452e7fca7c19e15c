// The bundle reader on arbitrary bytes: open, list, and load every asset as its kind and as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bundle = engine::assets::Bundle::LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ab");
  if (!bundle) return 0;
  for (const std::string& name : (*bundle)->assetNames()) {
    (void)(*bundle)->LoadAsset(name);
    (void)(*bundle)->LoadAsset(name, engine::assets::AssetKind::Manifest);
    (void)(*bundle)->LoadAsset(name, engine::assets::AssetKind::Text);
  }
  (*bundle)->Unload(true);
  return 0;
}
