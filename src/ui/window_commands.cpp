#include "src/ui/window_commands.h"

#include <string>
#include <vector>

#include "engine/core/device.h"
#include "engine/render/layout_check.h"
#include "engine/ui/root.h"
#include "src/config/config_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/ui/pickers/select_item_count_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

// A text id shows through when a label's text is an id whose lookup found no text (whatever its
// shape), a key of the text tables that has a text of its own, or looks like one (words joined by
// underscores).
bool IsRawName(std::string_view text) {
  if (engine::render::LooksLikeIdentifier(text)) return true;
  using Bellmeadow::Config::ConfigManager;
  if (!ConfigManager::Exists()) return false;
  if (ConfigManager::Instance()->ShowsMissedId(text)) return true;
  std::string key(text);
  for (const auto& [language, texts] : ConfigManager::Instance()->languageDict()) {
    auto it = texts.find(key);
    if (it != texts.end() && it->second != key) return true;
  }
  return false;
}

// `layouts defer`: every later `layout NAME` prints its findings and goes on; `layouts verdict`
// then fails naming the windows that had findings, so one run shows them all.
struct LayoutRun {
  bool defer = false;
  std::vector<std::string> failed;  // "NAME at WxH: N findings"
};
LayoutRun& Run() {
  static LayoutRun run;
  return run;
}

// The players' texts the script's windows show (see `layouttyped`).
std::vector<std::string>& TypedTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// The shared mask when it stands behind window and a tap on it closes the window (as the mask's
// click does: the window's parameters let a background click close it); else null.
const engine::Object* ClosingMask(const engine::Object& window) {
  const auto* panel = window.GetComponent<UIBasePanel>();
  const engine::Object* mask = UIBasePanel::uiMask();
  if (!panel || !mask || !mask->activeInHierarchy() || mask->parent() != &window) return nullptr;
  if (panel->myPanelParam && !panel->myPanelParam->IsBackgroundClickToClose()) return nullptr;
  return mask;
}

// Whether the window is a panel that takes the taps on it: any window of the window manager
// (opened with parameters or without) but the main screen under every other one and the
// tutorial's overlay, which passes taps on to what it points at.
bool PanelTakesTaps(const engine::Object& window) {
  const auto* panel = window.GetComponent<UIBasePanel>();
  return panel && !panel->isMainUI() && window.name() != WindowName::sMainPanel && window.name() != WindowName::Guidance;
}

}  // namespace

void RegisterWindowCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("windows", "windows — the open windows, top first: name mode depth", [](const Args&) {
    return Result::Ok(UIModule::Instance().DescribeOpenWindows());
  });
  console.Register("open", "open NAME [None|PopUp|Cover] [nomask] — opens a window by name, with the click-blocking "
                   "mask unless nomask (as the windows the game opens without it)", [](const Args& a) {
    const bool noMask = a.size() == 4 && a[3] == "nomask";
    if (a.size() < 2 || a.size() > 4 || (a.size() == 4 && !noMask)) return Result::Fail("usage: open NAME [None|PopUp|Cover] [nomask]");
    if (!WindowName::IsKnown(a[1])) return Result::Fail("unknown window " + a[1]);
    PanelMode mode = PanelMode::Cover;
    if (a.size() > 2) {
      if (a[2] == "None") mode = PanelMode::None;
      else if (a[2] == "PopUp") mode = PanelMode::PopUp;
      else if (a[2] != "Cover") return Result::Fail("unknown mode " + a[2]);
    }
    UIModule::Instance().GetWindow(a[1]).SetPanelMode(mode, !noMask).Open();
    if (!UIModule::Instance().IsOpen(a[1])) return Result::Fail("window " + a[1] + " did not open");
    return Result::Ok();
  });
  console.Register("pickcount", "pickcount ITEM — opens the count picker for a held item, 1 up to the count held",
                   [](const Args& a) {
    int item = 0;
    if (a.size() != 2 || !engine::console::ParseInt(a[1], item)) return Result::Fail("usage: pickcount ITEM");
    ItemInfo* info = ItemProxy::Instance().GetItemInfo(item);
    const int held = info ? info->itemCount() : 0;
    if (held <= 0) return Result::Fail("no item " + a[1] + " held");
    SelectItemCountUI::OpenParam p;
    p.title = ID::ItemName(item);
    p.itemInfo = info;
    p.minCount = 1;
    p.maxCount = held;
    p.btnTxt = UIText::GetTextByConfigId("common_button_ok");
    p.showBtnClose = true;
    p.selectCallback = [](int, int) { SelectItemCountUI::Close(); };
    SelectItemCountUI::Open(p);
    if (!UIModule::Instance().IsOpen(WindowName::SelectItemCountUI)) return Result::Fail("the count picker did not open");
    return Result::Ok();
  });
  console.Register("close", "close NAME — closes a window by name", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: close NAME");
    UIModule::Instance().CloseWindow(a[1]);
    return Result::Ok();
  });
  console.Register("layout", "layout NAME [report] — checks an open window's layout; fails on a finding unless report",
                   [](const Args& a) {
    if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a[2] != "report"))
      return Result::Fail("usage: layout NAME [report]");
    engine::Object* root = engine::ui::Root::FindRootObject();
    engine::Object* window = root ? root->Find(a[1]) : nullptr;
    if (!window || !window->activeInHierarchy()) return Result::Fail("no open window " + a[1]);
    engine::render::LayoutCheckOptions options;
    options.isRawName = IsRawName;
    options.typedTexts = TypedTexts();
    options.closingMask = ClosingMask(*window);
    options.panelTakesTaps = PanelTakesTaps(*window);
    auto findings = engine::render::CheckLayout(*window, options);
    std::string at = a[1] + " at " + std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
    std::string text = "layout " + at + ": " + (findings.empty() ? "ok" : std::to_string(findings.size()) + " findings");
    for (const auto& f : findings) text += "\n  " + engine::render::Describe(f);
    if (!findings.empty() && a.size() == 2) {
      if (!Run().defer) return Result::Fail(text);
      Run().failed.push_back(at + ": " + std::to_string(findings.size()) + " findings");
    }
    return Result::Ok(text);
  });
  console.Register("layouttyped", "layouttyped TEXT — a player's text the windows show as typed: later layout checks "
                   "read a {0} in it as written, not as an unfilled slot", [](const Args& a) {
    if (a.size() < 2) return Result::Fail("usage: layouttyped TEXT");
    TypedTexts().push_back(engine::console::RestOf(a, 1));
    return Result::Ok();
  });
  console.Register("layouts", "layouts defer|verdict — later layout checks go on past findings; the verdict fails on any",
                   [](const Args& a) {
    if (a.size() != 2 || (a[1] != "defer" && a[1] != "verdict")) return Result::Fail("usage: layouts defer|verdict");
    if (a[1] == "defer") {
      Run() = {true, {}};
      return Result::Ok();
    }
    std::vector<std::string> failed = std::move(Run().failed);
    Run() = {};
    if (failed.empty()) return Result::Ok("layouts: every window checked is ok");
    std::string text = "layouts: " + std::to_string(failed.size()) + " windows with findings";
    for (const auto& f : failed) text += "\n  " + f;
    return Result::Fail(text);
  });
  console.Register("screensize", "screensize W H — sets the screen's resolution in pixels", [](const Args& a) {
    int w = 0, h = 0;
    if (a.size() != 3 || !engine::console::ParseInt(a[1], w) || !engine::console::ParseInt(a[2], h) || w <= 0 || h <= 0)
      return Result::Fail("usage: screensize W H");
    engine::Screen::SetResolution(w, h, engine::Screen::fullScreen());
    return Result::Ok();
  });
}
