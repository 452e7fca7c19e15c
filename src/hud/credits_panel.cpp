/*
 * Builds the credits as a column of labels and scrolls them with a timer. InitPanel cuts the text
 * into blocks and clones the template's look for each. OnOpen rewinds the area and starts the
 * crawl, and Update then moves it in fixed steps until IsTweenContinue says the end is reached. A
 * press and a release stop and restart the same crawl through crawling_ and bPress.
 */
#include "src/hud/credits_panel.h"

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"

// With 23 lines the blocks hold 10, 10 and 3 lines. Empty lines inside the text are kept and count
// towards the ten, while an empty text gives no block.
std::vector<std::string> CreditsBlocks(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  std::vector<std::string> blocks;
  std::string running;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if ((i + 1) % 10 == 0 || i + 1 == lines.size()) {
      blocks.push_back(running + lines[i]);
      running.clear();
    } else {
      running += lines[i] + "\n";
    }
  }
  return blocks;
}

void CreditsPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild(kScrollPath);
  RequireChild(kClosePath);
  if (engine::Object* t = RequireChild(kTemplatePath)) template_ = engine::Ref<engine::Object>(t);
  if (engine::Object* scroll = object().Find(kScrollPath)) {
    engine::Ref<CreditsPanel> self(this);
    // Added here rather than in OnOpen, which runs at each opening and would stack another
    // listener every time.
    engine::ui::EventListener::Get(scroll)->onPress.Add([self](engine::Object*, bool pressed) {
      if (CreditsPanel* p = self.get()) p->OnPress(pressed);
    });
  }
  InitLabel();
}

void CreditsPanel::InitLabel() {
  const std::vector<std::string> blocks = CreditsBlocks(UIText::GetTextByConfigId("setting_txt17"));
  engine::Object* grid = object().Find(kGridPath);
  if (blocks.empty() || !grid || !template_) return;
  // Walked from the back, since destroying a child shifts the indexes after it. The template is
  // itself a child of the grid and must survive.
  for (int i = grid->transform().childCount() - 1; i >= 0; --i) {
    engine::Object& child = grid->transform().GetChild(i)->object();
    if (&child != template_.get()) engine::DestroyImmediate(&child);
  }
  auto* lb = template_->GetComponent<engine::ui::Label>();
  if (lb) lb->SetText("");
  lastLabel_ = {};
  auto add = [&](const std::string& name, const std::string& text) {
    engine::Object* o = engine::Object::Create(name, grid);
    auto* label = o->AddComponent<engine::ui::Label>();
    // A copy of the template: without its width each block would wrap at the default width.
    if (lb) {
      label->SetWidth(lb->width());
      label->SetFontSize(lb->fontSize());
      label->SetOverflowMethod(lb->overflowMethod());
      label->SetDepth(lb->depth());
    }
    label->SetText(text);
    return o;
  };
  // An empty first cell, so the text starts one grid cell lower.
  add("space_label", "");
  for (std::size_t i = 0; i < blocks.size(); ++i) lastLabel_ = engine::Ref<engine::Object>(add("label" + std::to_string(i), blocks[i]));
  // The template stays as a hidden object, because IsTweenContinue still reads its label's height.
  template_->SetActive(false);
  if (auto* g = grid->GetComponent<engine::ui::Grid>()) {
    g->Reposition();
    g->SetEnabled(true);
  }
}

void CreditsPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  engine::Ref<CreditsPanel> self(this);
  if (engine::Object* close = object().Find(kClosePath))
    engine::ui::EventListener::Get(close)->onClick.Set([self](engine::Object*) {
      if (CreditsPanel* p = self.get()) p->bPress = false;
      UIModule::Instance().CloseWindow("CreditsPanel");
    });
  engine::Object* scroll = object().Find(kScrollPath);
  auto* panel = scroll ? scroll->GetComponent<engine::ui::Panel>() : nullptr;
  if (!panel || !template_) return;
  // Back to the top.
  engine::Vec3 p = scroll->transform().localPosition();
  // Each step raises the position and lowers the clip offset by the same amount, so adding the
  // offset undoes the scroll: position 50 with offset -50 returns to 0.
  p.y += panel->clipOffset().y;
  scroll->transform().SetLocalPosition(p);
  panel->SetClipOffset({0, 0});
  StartCrawl();
}

void CreditsPanel::onClose() {
  UIBasePanel::onClose();
  // If the window closes under a held finger, a leftover press would end the next crawl at its
  // first step.
  bPress = false;
  crawling_ = false;
}

void CreditsPanel::StartCrawl() {
  crawling_ = true;
  waited_ = 0;
}

void CreditsPanel::AddScrollViewValue(float v) {
  engine::Object* scroll = object().Find(kScrollPath);
  auto* panel = scroll ? scroll->GetComponent<engine::ui::Panel>() : nullptr;
  if (!panel) return;
  engine::Vec3 p = scroll->transform().localPosition();
  p.y += v;
  scroll->transform().SetLocalPosition(p);
  // The offset moves against the position, which keeps the clipped area still on screen while the
  // labels pass through it.
  panel->SetClipOffset({0, panel->clipOffset().y - v});
}

bool CreditsPanel::IsTweenContinue() const {
  if (bPress || !lastLabel_ || !template_) return false;
  const engine::Object* scroll = object().Find(kScrollPath);
  const auto* panel = scroll ? scroll->GetComponent<engine::ui::Panel>() : nullptr;
  const auto* lb = template_->GetComponent<engine::ui::Label>();
  if (!panel || !lb) return false;
  const float scrolled = -panel->clipOffset().y;
  // The last label's y falls as the column grows. With y at -900 and a height of 20 the crawl goes
  // on while no more than 1240 units are scrolled.
  return scrolled <= static_cast<float>(lb->height()) - lastLabel_->transform().localPosition().y + 320;
}

void CreditsPanel::Update() {
  if (!crawling_) return;
  waited_ += engine::Time::deltaTime();
  // A slow frame catches up in several steps: 0.1 seconds gives three and carries the rest over.
  // fInterval must stay above zero, or no time is used up and the crawl runs to its end in one
  // frame.
  while (crawling_ && waited_ >= fInterval) {
    waited_ -= fInterval;
    if (!IsTweenContinue()) {
      crawling_ = false;
      break;
    }
    AddScrollViewValue(fStep);
  }
}

void CreditsPanel::OnPress(bool pressed) {
  bPress = pressed;
  if (pressed) {
    crawling_ = false;
  } else {
    // Released after the end, the crawl starts again but stops at its first check.
    StartCrawl();
  }
}

void InstallCreditsPanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("CreditsPanel")) return;
  r.Register<CreditsPanel>("CreditsPanel").Member("CloseListeners", &CreditsPanel::CloseListeners);
}
