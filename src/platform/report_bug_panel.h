// The login-trouble help window ("ReportBugPanel"): four help rows whose web addresses open in the
// browser, a store button, a cache reset that deletes the downloads and asks for a restart, and a
// close button that returns to login. Opened in cover mode with the mask, closing on a map click.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "src/ui/window/ui_base_panel.h"

class ReportBugPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "ReportBugPanel";
  static constexpr const char* Login_button_check = "Login_button_check";
  static constexpr const char* Login_button_clear = "Login_button_clear";
  static constexpr const char* kLinkFormat = "[url={0}][u][0000ff]{0}[-][/u][/url]";
  static constexpr const char* kRestartText =
      "To ensure the best playing experience, please download the latest game resources (we recommend using Wi-Fi).";
  static constexpr int kRows = 4;

  bool isReport = false;
  // The help rows' detail labels with their links, in row order.
  struct Row {
    engine::Ref<engine::ui::Label> step, detail;
    std::vector<std::string> links;
  };
  const std::vector<Row>& rows() const { return rows_; }

  static void OpenForHelp();

  // The web addresses of a help text: each runs from "http" to the end of its line.
  static std::vector<std::string> FindLinks(const std::string& text);
  // The text with every address in the link format (line breaks stay outside the links).
  static std::string Linkify(const std::string& text);

  void InitPanel() override;
  void OnOpen(const Values& param) override;

  void OnCloseClick();
  void OnStoreClick();
  void OnClearClick();
  // Opens the link of a row's detail label (the one under the touch when there are several).
  void OpenRowLink(std::size_t row, int line);

  std::string_view TypeName() const override { return "ReportBugPanel"; }

 private:
  std::vector<Row> rows_;
};
