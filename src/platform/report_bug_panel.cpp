/*
 * Fills a help window and answers its clicks. InitPanel does the set-up: it writes the button
 * texts, binds the three buttons and clones one template row per help step, finding links in the
 * row texts as it goes. The links are stored in rows_, and a click on a row's detail label looks
 * them up there by row index. Web addresses from the rows and the store button go through one
 * check before the browser opens. Clicks hold a reference to the panel rather than a bare pointer
 * and do nothing once it no longer resolves.
 */
#include "src/platform/report_bug_panel.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/text/pattern.h"
#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/config/app_const.h"
#include "src/config/rizora_ziz.h"
#include "src/data/data_manager.h"
#include "src/platform/login_flow.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/ui_util.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// Matches from "http" up to the line break, so words after an address on the same line become part
// of the link. It also matches text such as "httpx"; IsWebAddress decides later whether a match
// may open.
const engine::Pattern& LinkPattern() {
  static const engine::Pattern pattern("http[^\n]*");
  return pattern;
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The one way from this panel to the browser. Configured or translated text with another scheme is
// logged and dropped here.
void OpenInBrowser(const std::string& url) {
  if (!IsWebAddress(url)) {
    engine::Log::Warning("ReportBugPanel: not opening \"" + url + "\": only http and https addresses open");
    return;
  }
  app::GameManager::Instance()->OpenUrl(url);
}

// A null object is ignored, so a layout that lacks a button still opens with the others working.
void OnClick(engine::Object* go, std::function<void()> action) {
  if (!go) return;
  engine::ui::EventListener::Get(go)->onClick.Add([action = std::move(action)](engine::Object*) { action(); });
}

// Null when either the path or the label on it is missing; callers check for both with one test.
engine::ui::Label* LabelAt(engine::Object& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? t->object().GetComponent<engine::ui::Label>() : nullptr;
}
}  // namespace

void ReportBugPanel::OpenForHelp() {
  UIModule::Instance().GetWindow(WindowName::ReportBugPanel).SetPanelMode(PanelMode::Cover, true, true).Open();
}

std::vector<std::string> ReportBugPanel::FindLinks(const std::string& text) {
  std::vector<std::string> links;
  for (const engine::Pattern::Match& m : LinkPattern().FindAll(text)) links.push_back(m.Text());
  return links;
}

std::string ReportBugPanel::Linkify(const std::string& text) {
  return LinkPattern().Replace(text, [](const engine::Pattern::Match& m) { return engine::Format(kLinkFormat, m.Text()); });
}

void ReportBugPanel::InitPanel() {
  UIBasePanel::InitPanel();
  isReport = false;
  engine::Object& root = object();
  // The id serves both as the text key and as the button's object name. A text equal to its id is
  // taken as untranslated, and the label keeps what the layout gave it.
  for (const char* id : {Login_button_check, Login_button_clear}) {
    std::string text = LoginFlow::Text(id);
    if (text == id) continue;
    if (auto* l = LabelAt(root, std::string(id) + "/Label")) l->SetText(text);
  }
  // Clicks can come after the panel is gone, so the stored lambdas keep this reference and ask it
  // for the panel each time. The bind helper itself captures by reference, which holds only
  // because it is used inside this method.
  engine::Ref<ReportBugPanel> self(this);
  auto bind = [&](const char* path, void (ReportBugPanel::*fn)()) {
    engine::Transform* t = root.transform().Find(path);
    OnClick(t ? &t->object() : nullptr, [self, fn] {
      if (ReportBugPanel* p = self.get()) (p->*fn)();
    });
  };
  bind("btnClose", &ReportBugPanel::OnCloseClick);
  bind(Login_button_check, &ReportBugPanel::OnStoreClick);
  bind(Login_button_clear, &ReportBugPanel::OnClearClick);

  engine::Transform* content = root.transform().Find("content");
  engine::Transform* tpl = root.transform().Find("content/tplItem");
  // The template is hidden before the early return below, so it does not show even when no row can
  // be built.
  if (tpl) tpl->object().SetActive(false);
  if (!content || !tpl) return;
  for (int i = 1; i <= kRows; ++i) {
    std::string step = LoginFlow::Text("Login_error_step" + std::to_string(i));
    std::string des = LoginFlow::Text("Login_error_des" + std::to_string(i));
    engine::Object* row = UI::Util::GameObjectX::Clone(tpl->object());
    if (!row) break;
    row->SetName("row" + std::to_string(i));
    // Rows stand 120 units apart going down: row 1 at 0, row 2 at -120, row 4 at -360.
    row->transform().SetLocalPosition({0, -120.0f * static_cast<float>(i - 1), 0});
    Row r;
    auto* stepLabel = LabelAt(*row, "step");
    auto* detailLabel = LabelAt(*row, "detail");
    // A row lacking either label would fail for every later clone too, so it is destroyed and the
    // building stops.
    if (!stepLabel || !detailLabel) {
      engine::Destroy(row);
      break;
    }
    // Raw text is used where no link markup is wanted; only a detail with links goes through
    // SetText, which has to read the markup from Linkify.
    stepLabel->SetRawText(step);
    r.links = FindLinks(des);
    if (r.links.empty()) {
      detailLabel->SetRawText(des);
    } else {
      detailLabel->SetText(Linkify(des));
      // The index is taken before the push below, so it is this row's own place in rows_. As a
      // failed row ends the loop instead of being skipped, row i is stored at i - 1.
      std::size_t index = rows_.size();
      OnClick(&detailLabel->object(), [self, index] {
        if (ReportBugPanel* p = self.get()) p->OpenRowLink(index, 0);
      });
    }
    // The first row has no separator above it; rows 2 to 4 do.
    if (engine::Transform* separator = row->transform().Find("separator")) separator->object().SetActive(i > 1);
    row->SetActive(true);
    r.step = engine::Ref<engine::ui::Label>(stepLabel);
    r.detail = engine::Ref<engine::ui::Label>(detailLabel);
    rows_.push_back(std::move(r));
  }
}

// The base opening comes first. Continue is called only while the bubble reports loading, and a
// missing bubble is accepted.
void ReportBugPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (GlobalBubble::I && GlobalBubble::I->IsLoading()) GlobalBubble::I->Continue();
}

// The line is clamped to the row's links: with two links, -1 gives the first and 5 the second. An
// unknown row or one without links does nothing.
void ReportBugPanel::OpenRowLink(std::size_t row, int line) {
  if (row >= rows_.size() || rows_[row].links.empty()) return;
  const auto& links = rows_[row].links;
  std::size_t i = line < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(line), links.size() - 1);
  OpenInBrowser(links[i]);
}

void ReportBugPanel::OnCloseClick() { DataManager::Instance()->ReturnBackToLogin(); }

// The address comes from a different setting depending on UpdateMode; an empty one opens nothing
// and logs nothing.
void ReportBugPanel::OnStoreClick() {
  std::string url =
      AppConst::UpdateMode ? RizoraZiz::ParameterizeString("PackageUpdateUrl") : RizoraZiz::ConnectionString("ApkUpdateUrl");
  if (!url.empty()) OpenInBrowser(url);
}

// Deletes the download folder first and then shows the dialog, whose confirm button quits the
// game. A failed deletion is only logged, and the dialog still appears.
void ReportBugPanel::OnClearClick() {
  DialogParam p;
  p.msg = kRestartText;
  p.onConfirm = [] { app::GameManager::Instance()->QuitApp(); };
  const std::string& folder = app::LaunchSettings::Current().downloadFolder;
  // The error code form of exists reports failure as false instead of throwing, so an unreadable
  // path skips the deletion.
  std::error_code ec;
  if (!folder.empty() && std::filesystem::exists(folder, ec)) {
    std::string error;
    if (!engine::Files::RemoveTree(folder, "", &error)) engine::Log::Warning("ReportBugPanel: " + error);
  }
  if (GlobalBubble::I) GlobalBubble::I->ShowDialog(p);
}
