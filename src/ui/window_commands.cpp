#include "src/ui/window_commands.h"

#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void RegisterWindowCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("windows", "windows — the open windows, top first: name mode depth", [](const Args&) {
    return Result::Ok(UIModule::Instance().DescribeOpenWindows());
  });
  console.Register("open", "open NAME [None|PopUp|Cover] — opens a window by name", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: open NAME [None|PopUp|Cover]");
    if (!WindowName::IsKnown(a[1])) return Result::Fail("unknown window " + a[1]);
    PanelMode mode = PanelMode::Cover;
    if (a.size() > 2) {
      if (a[2] == "None") mode = PanelMode::None;
      else if (a[2] == "PopUp") mode = PanelMode::PopUp;
      else if (a[2] != "Cover") return Result::Fail("unknown mode " + a[2]);
    }
    UIModule::Instance().GetWindow(a[1]).SetPanelMode(mode).Open();
    if (!UIModule::Instance().IsOpen(a[1])) return Result::Fail("window " + a[1] + " did not open");
    return Result::Ok();
  });
  console.Register("close", "close NAME — closes a window by name", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: close NAME");
    UIModule::Instance().CloseWindow(a[1]);
    return Result::Ok();
  });
}
