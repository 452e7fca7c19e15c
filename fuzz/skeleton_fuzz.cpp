// The skeleton data reader on arbitrary bytes: data or a std::runtime_error naming the asset,
// never a crash, a leak or another kind of exception; lookups on what it read stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::skeleton::SkeletonDataPtr d;
  try {
    d = engine::skeleton::ParseSkeletonData(bytes, "fuzz/input_SkeletonData.asset");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("fuzz/input_SkeletonData.asset") == std::string::npos) std::abort();
    return 0;
  }
  for (const auto& slot : d->slots)
    if (d->FindSlotIndex(slot.name) < 0) std::abort();
  for (const auto& anim : d->animations)
    if (!d->FindAnimation(anim.name)) std::abort();
  for (const auto& skin : d->skins)
    for (int i = 0; i < static_cast<int>(d->slots.size()); ++i) skin->GetAttachment(i, d->slots[i].attachment);
  (void)d->DefaultSkin();
  return 0;
}
