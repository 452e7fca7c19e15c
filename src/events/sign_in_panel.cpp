/*
 * Hosts the activity pages and shows the one that belongs to the selected tab. Templates
 * registered by name are instantiated under the centre anchor in InitPanel, so a page has to be
 * registered before the window is set up. OnOpen takes the tabs and selects the first; SwitchTab
 * then finds the page by the tab's PanelName, shows it and feeds it the tab. The window reaches
 * other code through the interfaces "SwitchTab" and "UpdatePanel", and m_select is the state that
 * both work on.
 */
#include "src/events/sign_in_panel.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/label.h"
#include "src/data/data_manager.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

namespace {

std::map<std::string, std::string>& PageTemplates() {
  // Built on first use, so RegisterPage also works from another file's static initialiser,
  // whatever order those run in.
  static std::map<std::string, std::string> pages;
  return pages;
}
const bool kSignInPagesHooked = [] {
  // A reset forgets every page, so they have to be registered again before the next window is set
  // up.
  engine::AddResetHook([] { PageTemplates().clear(); });
  return true;
}();

}  // namespace

void SignInPanel::RegisterPage(const std::string& pageName, const std::string& templatePath) {
  // Registering a name again replaces its path.
  PageTemplates()[pageName] = templatePath;
}

const std::map<std::string, std::string>& SignInPanel::RegisteredPages() { return PageTemplates(); }

bool SignInPanel::IsPage(const engine::Object& child) const {
  const std::string& n = child.name();
  // Whatever is not named here counts as a page. A new fixed child of the anchor must be added to
  // this list, or HideAllPanel will hide it at each tab switch.
  return n != "Icons" && n != "CloseBtn" && n != "Title" && n != "CommonBackground";
}

engine::Object* SignInPanel::FindPage(const std::string& pageName) const {
  engine::Object* anchor = CenterAnchor.get();
  if (!anchor) return nullptr;
  for (int i = 0; i < anchor->transform().childCount(); ++i) {
    engine::Object& child = anchor->transform().GetChild(i)->object();
    if (child.name() == pageName && IsPage(child)) return &child;
  }
  return nullptr;
}

void SignInPanel::AddRegisteredPages() {
  engine::Object* anchor = CenterAnchor.get();
  if (!anchor) return;
  for (const auto& [name, path] : PageTemplates()) {
    if (FindPage(name)) continue;
    auto loaded = UIAssets::LoadNow(path + UIAssets::BundleExt());
    if (!loaded) {
      // A page that fails to load is logged and skipped, so the remaining pages are still added.
      engine::Log::Warning("SignInPanel: page " + name + ": " + loaded.error());
      continue;
    }
    auto made = engine::assets::Instantiate(**loaded, anchor, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("SignInPanel: page " + name + ": " + made.error());
      continue;
    }
    (*made)->SetName(name);
  }
}

void SignInPanel::HideAllPanel() {
  engine::Object* anchor = CenterAnchor.get();
  if (!anchor) return;
  for (int i = 0; i < anchor->transform().childCount(); ++i) {
    engine::Object& child = anchor->transform().GetChild(i)->object();
    if (IsPage(child)) child.SetActive(false);
  }
}

void SignInPanel::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* o = RequireChild("CenterAnchor")) CenterAnchor = engine::Ref<engine::Object>(o);
  if (engine::Object* o = RequireChild("CenterAnchor/Icons")) Icons = engine::Ref<engine::Object>(o);
  if (engine::Object* o = RequireChild("CenterAnchor/CommonBackground")) CommonBackground = engine::Ref<engine::Object>(o);
  // Added before the hiding below, so that the new pages start hidden like those of the window's
  // own template.
  AddRegisteredPages();
  HideAllPanel();
  engine::Ref<SignInPanel> self(this);
  RegisterInterface("SwitchTab", [self](const Values& a) {
    if (SignInPanel* p = self.get()) p->SwitchTab(a);
  });
  RegisterInterface("UpdatePanel", [self](const Values& a) {
    if (SignInPanel* p = self.get()) p->UpdatePanel(a);
  });
}

void SignInPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Emptied first, so opening without a list shows no tabs instead of those of the last visit.
  tabs_.clear();
  if (!param.empty())
    if (const auto* list = std::any_cast<ActivityList>(&param[0])) tabs_ = *list;
  if (engine::Object* icons = Icons.get())
    if (auto* list = icons->GetComponent<DataWrapContent>()) {
      list->InitGridAttribute();
      list->SetDatas(std::make_shared<DataList<ActivityDataPtr>>(tabs_), true);
    }
  if (!tabs_.empty()) {
    m_select = tabs_.front();
    SwitchTab({m_select});
  }
}

void SignInPanel::MarkTabs() {
  if (engine::Object* icons = Icons.get())
    if (auto* list = icons->GetComponent<DataWrapContent>()) list->UpdateAttribute({m_select});
}

void SignInPanel::SwitchTab(const Values& args) {
  // Cleared first, so a missing or wrong argument leaves no tab selected. OnOpen can pass m_select
  // itself because the argument list holds its own copy.
  m_select = nullptr;
  if (!args.empty())
    if (const auto* tab = std::any_cast<ActivityDataPtr>(&args[0])) m_select = *tab;
  // Runs before the null check, so the buttons are also told when nothing is selected.
  MarkTabs();
  if (!m_select) return;
  if (auto* title = RequireChild<engine::ui::Label>("CenterAnchor/Title")) title->SetText(m_select->Title);
  HideAllPanel();
  engine::Object* page = FindPage(m_select->PanelName);
  // By now the title is set and the other pages are hidden, so a tab without a page leaves the
  // centre empty.
  if (!page) return;
  page->SetActive(true);
  if (auto* base = page->GetComponent<ActivityBase>()) {
    // The page gets its panel and its OnShow call before the data, so UpdateData can rely on both.
    base->basePanel = this;
    base->OnShow();
    base->UpdateData(m_select);
  }
}

void SignInPanel::UpdatePanel(const Values&) {
  // Redraws the selected page in place, without hiding pages or calling OnShow again. After a
  // sign-in m_select is still the tab handed over at opening; the new total shows because the
  // rebuilt tab shares its payload.
  if (!m_select) return;
  engine::Object* page = FindPage(m_select->PanelName);
  if (!page) return;
  if (auto* base = page->GetComponent<ActivityBase>()) base->UpdateData(m_select);
  MarkTabs();
}

void SignInPanel::UpdateTabButton() { MarkTabs(); }

void SignInPanel::Update() {
  // A visit shows another town: the window of the own activities closes.
  if (DataManager::Mode() == GameMode::Other && UIModule::Instance().IsOpen("SignInPanel"))
    UIModule::Instance().CloseWindow("SignInPanel");
}

void InstallSignInPanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // A second install returns here, so the component is registered once.
  if (r.Find("SignInPanel")) return;
  r.Register<SignInPanel>("SignInPanel").Member("CloseListeners", &SignInPanel::CloseListeners);
}
