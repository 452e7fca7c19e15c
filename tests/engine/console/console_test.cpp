#include <gtest/gtest.h>

#include <sstream>

#include "engine/console/console.h"
#include "engine/core/notice.h"
#include "engine/testing/world.h"

using namespace engine;
using engine::console::Console;

namespace {

TEST(SplitLine, Words) {
  struct Case { const char* line; std::vector<std::string> words; };
  std::vector<Case> cases = {
      {"tap a/b", {"tap", "a/b"}},
      {"  frames   3 ", {"frames", "3"}},
      {"type Input \"hello world\"", {"type", "Input", "hello world"}},
      {"expect L \"say \\\"hi\\\"\"", {"expect", "L", "say \"hi\""}},
      {"expect L \"\"", {"expect", "L", ""}},
      {"", {}},
  };
  for (auto& c : cases) EXPECT_EQ(console::SplitLine(c.line), c.words) << c.line;
}

struct Shower : Component {
  std::string text;
  std::string Describe() const override { return "label \"" + text + "\""; }
};

struct ConsoleTest : ::testing::Test {
  engine::testing::World world;
  std::ostringstream out;
  Console console{world.app(), out};
};

TEST_F(ConsoleTest, ScriptRunsFramesWaitsAndQuits) {
  console.QueueLines("# a comment\n\nframes 30\nwait 1\nquit\nframes 1000\n");
  EXPECT_EQ(console.Run(), 0);
  EXPECT_EQ(Time::frameCount(), 60);
}

TEST_F(ConsoleTest, UntilWaitsForPublishedEventAndEachUntilConsumesOne) {
  struct Publisher : Component {
    void Update() override {
      if (Time::frameCount() == 10 || Time::frameCount() == 20) Notices::Publish("Login.Done");
    }
  };
  Object::Create("p")->AddComponent<Publisher>();
  console.QueueLines("until Login.Done 5\nuntil Login.Done 5\n");
  EXPECT_EQ(console.Run(), 0);
  EXPECT_EQ(Time::frameCount(), 20);
}

TEST_F(ConsoleTest, UntilTimesOutAndFailsTheScript) {
  console.QueueLines("until Never 2\nframes 1\n");
  EXPECT_EQ(console.Run(), 1);
  EXPECT_NE(out.str().find("not seen within 2 s"), std::string::npos);
  EXPECT_NEAR(Time::time(), 2.0, 0.1);
}

TEST_F(ConsoleTest, ExpectAndScreen) {
  Object* root = Object::Create("UI Root");
  Object* label = Object::Create("Title", root);
  label->AddComponent<Shower>()->text = "Welcome";
  console.QueueLines("screen\nexpect \"UI Root/Title\" Welcome\nexpect \"UI Root/Title\" Goodbye\nframes 5\n");
  EXPECT_EQ(console.Run(), 1);
  EXPECT_NE(out.str().find("UI Root\n  Title [label \"Welcome\"]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("does not show \"Goodbye\""), std::string::npos);
  EXPECT_EQ(Time::frameCount(), 0);  // the script stopped at the failure
}

TEST_F(ConsoleTest, BadCommandsFailWithUsage) {
  struct Case { const char* line; const char* message; };
  std::vector<Case> cases = {
      {"nosuch", "unknown command: nosuch"},
      {"frames", "usage: frames N"},
      {"frames -1", "usage: frames N"},
      {"frames 3e36", "usage: frames N"},
      {"frames nan", "usage: frames N"},
      {"wait x", "usage: wait SECONDS"},
      {"until", "usage: until EVENT"},
  };
  for (auto& c : cases) {
    auto r = console.Execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

TEST_F(ConsoleTest, BackgroundKeepsGameTime) {
  console.QueueLines("frames 1\nbackground 30\nframes 1\n");
  EXPECT_EQ(console.Run(), 0);
  EXPECT_NEAR(Time::time(), 2.0 / 30, 1e-4);
  EXPECT_GT(Time::realtimeSinceStartup(), 30.0f);
}

}  // namespace
