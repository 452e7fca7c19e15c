#include "engine/sdk/sdk_console.h"

#include "engine/console/console.h"
#include "engine/core/files.h"
#include "engine/sdk/sdk_host.h"

namespace engine::sdk {

void RegisterConsoleCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("sdk", "sdk [NAME] — the calls the vendor SDK stand-ins received", [](const Args& a) {
    if (a.size() > 2) return Result::Fail("usage: sdk [NAME]");
    std::string dump = Recorder::Dump(a.size() == 2 ? a[1] : std::string{});
    if (!dump.empty() && dump.back() == '\n') dump.pop_back();
    return Result::Ok(dump.empty() ? "(no calls)" : dump);
  });
  console.Register("sdkscript", "sdkscript JSON|FILE — scripts the SDK stand-ins (a file in the data folder)",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: sdkscript JSON|FILE");
                     std::string text = a[1];
                     if (text.empty() || text.front() != '{') {
                       auto path = Files::JoinUnder(Files::DataFolder(), text);
                       if (!path) return Result::Fail("sdkscript: not a path inside the data folder: " + text);
                       std::string error;
                       auto content = Files::ReadFile(*path, &error);
                       if (!content) return Result::Fail("sdkscript: " + error);
                       text = *content;
                     }
                     std::string error;
                     if (!Behaviour::LoadText(text, &error)) return Result::Fail("sdkscript: " + error);
                     return Result::Ok("sdk behaviour replaced");
                   });
}

}  // namespace engine::sdk
