#include "engine/sdk/sdk_console.h"

#include <sstream>
#include <string>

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
  console.Register("expectsdk", "expectsdk TEXT [COUNT] — some recorded SDK call's line (of `sdk`) holds TEXT; COUNT: exactly that many",
                   [](const Args& a) {
                     const char* usage = "usage: expectsdk TEXT [COUNT]";
                     if (a.size() != 2 && a.size() != 3) return Result::Fail(usage);
                     // A negative value means that no COUNT was given. Zero is a real count:
                     // "expectsdk TEXT 0" passes only when no line holds TEXT.
                     int want = -1;
                     if (a.size() == 3) {
                       const std::string& n = a[2];
                       // Plain digits, six at most, keep std::stoi from throwing on text or on
                       // overflow; "-1" is refused, so it can't pass for the missing count.
                       if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos)
                         return Result::Fail(usage);
                       want = std::stoi(n);
                     }
                     const std::string dump = Recorder::Dump({});
                     int found = 0;
                     std::istringstream lines(dump);
                     // Counts lines, not occurrences: a line that holds TEXT twice adds one. The
                     // frame number and the arguments are part of the line, so a short TEXT such
                     // as "1" may match those too.
                     for (std::string line; std::getline(lines, line);)
                       if (line.find(a[1]) != std::string::npos) ++found;
                     const std::string seen = a[1] + " recorded " + std::to_string(found) + " times";
                     const bool ok = want < 0 ? found > 0 : found == want;
                     return ok ? Result::Ok(seen) : Result::Fail("expectsdk: " + seen + "\n" + dump);
                   });
  console.Register("sdkscript", "sdkscript JSON|FILE — scripts the SDK stand-ins (a file in the data folder)",
                   [](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: sdkscript JSON|FILE");
                     std::string text = a[1];
                     // Only a text whose first character is '{' is read as JSON; with a space
                     // before the brace it would be taken for a file name.
                     if (text.empty() || text.front() != '{') {
                       auto path = Files::JoinUnder(Files::DataFolder(), text);
                       if (!path) return Result::Fail("sdkscript: not a path inside the data folder: " + text);
                       std::string error;
                       auto content = Files::ReadFile(*path, &error);
                       if (!content) return Result::Fail("sdkscript: " + error);
                       text = *content;
                     }
                     std::string error;
                     // A text that fails to load leaves the previous behaviour in force; one that
                     // loads also restarts the answer arrays from their first entry.
                     if (!Behaviour::LoadText(text, &error)) return Result::Fail("sdkscript: " + error);
                     return Result::Ok("sdk behaviour replaced");
                   });
}

}  // namespace engine::sdk
