/*
 * Activates a reconnect panel twice and checks that its title is fetched afresh each time, and
 * that a click on its button asks the host for a return to login and hides the panel. The login
 * host and the text source are installed statically, so the test takes both out again at its end.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/core/server_link_host.h"
#include "src/ui/reconnect.h"
#include "src/ui/ui_text.h"

namespace {

class LoginHost : public ServerLinkHost {
 public:
  std::vector<std::string> calls;
  void ReturnBackToLogin(const std::string& code, const std::string& msg, bool dialog) override {
    calls.push_back(code + "|" + msg + "|" + (dialog ? "dialog" : "direct"));
  }
};

TEST(ReconnectPanel, ShowsItsTextsEachTimeAndItsButtonReturnsToLogin) {
  engine::testing::World world;
  LoginHost host;
  ServerLink::SetHost(&host);
  int shown = 0;
  // Lookups of the title alone raise the counter, so "network_title#2" after the second activation
  // shows that the text was fetched again instead of kept.
  UIText::SetSource([&shown](const std::string& id) { return id + "#" + std::to_string(id == "network_title" ? ++shown : 0); });
  engine::Object* panel = engine::Object::Create("ReconnectPanel");
  panel->SetActive(false);
  auto* reconnect = panel->AddComponent<Reconnect>();
  reconnect->Title = engine::Object::Create("Title", panel)->AddComponent<engine::ui::Label>();
  reconnect->Content = engine::Object::Create("Content", panel)->AddComponent<engine::ui::Label>();
  reconnect->BtnLabel = engine::Object::Create("BtnLabel", panel)->AddComponent<engine::ui::Label>();
  engine::Object* button = engine::Object::Create("Btn", panel);
  reconnect->ReconnectBtn = engine::ui::EventListener::Get(button);

  panel->SetActive(true);
  world.StepFrames(1);
  EXPECT_EQ(reconnect->Title->text(), "network_title#1");
  EXPECT_EQ(reconnect->Content->text(), "network_describe#0");
  EXPECT_EQ(reconnect->BtnLabel->text(), "network_button#0");

  reconnect->ReconnectBtn->onClick(button);
  // An empty code, an empty message and dialog false give "||direct".
  EXPECT_EQ(host.calls, std::vector<std::string>{"||direct"});
  EXPECT_FALSE(panel->activeSelf());

  panel->SetActive(true);
  EXPECT_EQ(reconnect->Title->text(), "network_title#2");
  // The lambda holds shown by reference and host is a local, so neither may stay installed once
  // the test returns.
  UIText::SetSource(nullptr);
  ServerLink::SetHost(nullptr);
}

}  // namespace
