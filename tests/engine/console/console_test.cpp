/*
 * Drives the game through the text console, from splitting a typed line into words up to running
 * whole scripts. Most tests build objects in a test world, queue lines, call Run and then look at
 * its return code, the printed output and the game clock. Run gives 0 for a script that finished
 * or quit and 1 for one that failed, and a failing line keeps the later ones from running.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "engine/console/console.h"
#include "engine/core/notice.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"

using namespace engine;
using engine::console::Console;

namespace {

TEST(SplitLine, Words) {
  // Runs of spaces separate words, quotes hold spaces together, a backslash keeps a quote inside a
  // quoted word, and an empty pair of quotes is still a word.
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

// What `screen` prints can be typed back: a quoted word splits to itself.
TEST(SplitLine, QuotedWordsReadBackAsThemselves) {
  for (std::string word : {"a/b", "UI Root/LoginPanel/OkBtn", "say \"hi\"", "", "tab\there"}) {
    std::string quoted = console::QuoteWord(word);
    EXPECT_EQ(console::SplitLine("tap " + quoted), (console::Args{"tap", word})) << quoted;
  }
  EXPECT_EQ(console::QuoteWord("plain"), "plain");
  // Words from the given index on are joined with one space; an index at the end gives an empty
  // string.
  EXPECT_EQ(console::RestOf({"tap", "UI", "Root/OkBtn"}, 1), "UI Root/OkBtn");
  EXPECT_EQ(console::RestOf({"tap"}, 1), "");
  EXPECT_EQ(console::EscapeLineBreaks("two\nlines\r\tend"), "two\\nlines\\r\\tend");
}

// Supplies the text that the screen command prints after an object's name and that expect
// searches.
struct Shower : Component {
  std::string text;
  std::string Describe() const override { return "label \"" + text + "\""; }
};

// Member order matters: the console is built from the world's app and the output stream, so both
// must exist before it.
struct ConsoleTest : ::testing::Test {
  engine::testing::World world;
  std::ostringstream out;
  Console console{world.app(), out};
};

TEST_F(ConsoleTest, ScriptRunsFramesWaitsAndQuits) {
  console.QueueLines("# a comment\n\nframes 30\nwait 1\nquit\nframes 1000\n");
  EXPECT_EQ(console.Run(), 0);
  // 30 frames plus one second at 30 frames a second make 60. The comment and the blank line cost
  // nothing, and quit leaves the last 1000 frames unrun.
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
  // The first wait ends at frame 10. Were that event still to count for the second wait, the
  // script would end there instead of at frame 20.
  EXPECT_EQ(Time::frameCount(), 20);
}

TEST_F(ConsoleTest, UntilTimesOutAndFailsTheScript) {
  console.QueueLines("until Never 2\nframes 1\n");
  EXPECT_EQ(console.Run(), 1);
  EXPECT_NE(out.str().find("not seen within 2 s"), std::string::npos);
  // The limit is counted in game time; the tolerance allows for about three frames.
  EXPECT_NEAR(Time::time(), 2.0, 0.1);
}

// A name the game never publishes fails at once rather than waiting out the limit.
TEST_F(ConsoleTest, UntilAnEventTheGameNeverPublishesFailsAtOnce) {
  // The callback answers whether the game publishes a name at all; here it knows just one, and the
  // script misspells it.
  console.SetEventCheck([](const std::string& name) { return name == "Login.Done"; });
  console.QueueLines("until Login.Dnoe 30\nframes 1\n");
  EXPECT_EQ(console.Run(), 1);
  EXPECT_NE(out.str().find("until Login.Dnoe: the game never publishes this event"), std::string::npos) << out.str();
  EXPECT_LT(Time::time(), 0.5);
}

TEST_F(ConsoleTest, AScriptThatIsAFolderOrMissingIsRefused) {
  engine::testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(console.LoadScript(dir.path(), error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_FALSE(console.LoadScript(dir / "none.txt", error));
  EXPECT_NE(error.find("cannot read script"), std::string::npos) << error;
}

// The last argument may be typed without quotes, to the end of the line.
TEST_F(ConsoleTest, ExpectTakesTheRestOfTheLineAsTheText) {
  Object* root = Object::Create("UI Root");
  Object::Create("Title", root)->AddComponent<Shower>()->text = "Welcome home";
  console.QueueLines("expect \"UI Root/Title\" Welcome home\nexpect \"UI Root/Title\" home  Welcome\n");
  EXPECT_EQ(console.Run(), 1);
  // Two spaces were typed but one is reported: the unquoted words are split first and then joined
  // again with single spaces.
  EXPECT_NE(out.str().find("does not show \"home Welcome\""), std::string::npos) << out.str();
}

// In a terminal the console shows its prompt each time it waits for a line, not while a command runs.
TEST_F(ConsoleTest, ThePromptShowsWhileWaitingForTheNextLine) {
  // A pipe plays the terminal: the test writes to one end and the console reads the other.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Types quit from inside the frame loop, at a moment when the console has run out of input and
  // is waiting.
  struct Typist : Component {
    int fd = -1;
    void Update() override {
      if (Time::frameCount() == 5) {
        ASSERT_EQ(::write(fd, "quit\n", 5), 5);
      }
    }
  };
  Object::Create("typist")->AddComponent<Typist>()->fd = fds[1];
  // Written before Run, so the first command is there at once and needs no prompt.
  ASSERT_EQ(::write(fds[1], "frames 2\n", 9), 9);
  console.SetPrompt("> ");
  console.AttachInput(fds[0]);
  EXPECT_EQ(console.Run(), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  // Exactly one prompt: frames 2 is read and run without one, then the console waits from about
  // frame 2 until quit arrives at frame 5.
  EXPECT_EQ(out.str(), "> ");
  EXPECT_LT(Time::frameCount(), 10);
}

TEST_F(ConsoleTest, ExpectAndScreen) {
  Object* root = Object::Create("UI Root");
  Object* label = Object::Create("Title", root);
  label->AddComponent<Shower>()->text = "Welcome";
  console.QueueLines("screen\nexpect \"UI Root/Title\" Welcome\nexpect \"UI Root/Title\" Goodbye\nframes 5\n");
  EXPECT_EQ(console.Run(), 1);
  // Each level of the object tree is indented by two spaces, with the component's description in
  // brackets after the name.
  EXPECT_NE(out.str().find("UI Root\n  Title [label \"Welcome\"]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("does not show \"Goodbye\""), std::string::npos);
  EXPECT_EQ(Time::frameCount(), 0);  // the script stopped at the failure
}

TEST_F(ConsoleTest, BadCommandsFailWithUsage) {
  struct Case { const char* line; const char* message; };
  // A frame count has to be a usable number: negative, not-a-number and values far beyond an
  // integer such as 3e36 all get the usage text rather than a conversion.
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
    // Execute runs one line directly and returns its result, so no script or frame loop is
    // involved.
    auto r = console.Execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

// A command that ends in an exception (the game code it drove threw) fails the script there,
// instead of the frame loop swallowing it and the script going on as if the line had passed.
TEST_F(ConsoleTest, ACommandThatThrowsFailsTheScript) {
  // Captured by reference below; it stays 0 only if the script ends at the throwing line.
  int after = 0;
  console.Register("boom", "boom — throws", [](const console::Args&) -> console::Result {
    throw std::runtime_error("replacement failed");
  });
  console.Register("after", "after — counts", [&after](const console::Args&) {
    ++after;
    return console::Result::Ok();
  });
  console.QueueLines("frames 1\nboom\nafter\n");
  EXPECT_EQ(console.Run(), 1);
  EXPECT_EQ(after, 0);
  EXPECT_NE(out.str().find("FAILED: boom: replacement failed"), std::string::npos) << out.str();
}

TEST_F(ConsoleTest, BackgroundKeepsGameTime) {
  console.QueueLines("frames 1\nbackground 30\nframes 1\n");
  EXPECT_EQ(console.Run(), 0);
  // Game time counts the two frames, 2/30 or about 0.067 s, while the real-time clock moves on by
  // the 30 s spent in the background.
  EXPECT_NEAR(Time::time(), 2.0 / 30, 1e-4);
  EXPECT_GT(Time::realtimeSinceStartup(), 30.0f);
}

}  // namespace
