// The credits window ("CreditsPanel"): the text of "setting_txt17" in blocks of ten lines that
// crawl upward inside a clipped area, about 30 units a second. Holding the area stops the crawl;
// letting go resumes it where the text stands. It ends by itself after the last block.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/ui/window/ui_base_panel.h"

// The lines of the text cut at each newline (a final newline adds no line), joined in blocks of
// ten lines without a trailing newline.
std::vector<std::string> CreditsBlocks(const std::string& text);

class CreditsPanel : public UIBasePanel {
 public:
  static constexpr const char* kScrollPath = "Bkgnd/ScrollView";
  static constexpr const char* kGridPath = "Bkgnd/ScrollView/Grid";
  static constexpr const char* kTemplatePath = "Bkgnd/ScrollView/Grid/LbCredits";
  static constexpr const char* kClosePath = "Bkgnd/CloseBtn";
  bool bPress = false;
  float fInterval = 0.033f;
  float fStep = 1;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  // Moves the text up by v, the visible area staying in place.
  void AddScrollViewValue(float v);
  bool IsTweenContinue() const;
  void OnPress(bool pressed);
  bool crawling() const { return crawling_; }
  std::string_view TypeName() const override { return "CreditsPanel"; }

 private:
  void InitLabel();
  void StartCrawl();
  engine::Ref<engine::Object> lastLabel_, template_;
  bool crawling_ = false;
  float waited_ = 0;
};

void InstallCreditsPanel();
