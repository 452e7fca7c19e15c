// The hot update's readers of outside input: the file list, the version file and the update-state
// file. The first byte picks the reader; none may crash or loop on any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/app/update/file_list.h"
#include "src/app/update/update_state.h"
#include "src/app/update/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: (void)app::ParseFileList(text); break;
    case 1: {
      auto pick = app::PickChannel(text, "Android");
      if (pick.entry) app::ServerVersionInfo info(pick.entry, "2.0.0", "2.0.0", true, "2.0.0");
      break;
    }
    default: (void)app::ParseUpdateState(text); break;
  }
  return 0;
}
