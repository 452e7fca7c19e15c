// The hot update in a child process killed with SIGKILL at points spread over its whole run
// (downloads, the flush and the moves, the record): what a kill leaves is never a mixed or damaged
// set, and the next start completes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "src/app/launch_fixture.h"

namespace app::testing {
namespace {

class UpdateKillTest : public LaunchFixture {
 protected:
  // 2.0.1 changes every shipped file and adds enough files of 64 KB that a run takes a while.
  void PublishRelease() {
    release_ = tree_;
    for (auto& [name, bytes] : release_) bytes += " v2";
    for (int i = 0; i < 40; ++i) {
      std::string bytes(64 * 1024, static_cast<char>('a' + i % 26));
      bytes[0] = static_cast<char>(i);
      release_["BundleResources/extra/file" + std::to_string(i) + ".bundle"] = bytes;
    }
    Publish(release_, "2.0.1");
  }

  // Starts the program's first launch in a child; it exits 0 when the launch finished.
  pid_t StartChild() {
    world_.reset();  // the child starts its own engine; nothing in flight is shared
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    NewProcess();
    StartLaunch();
    bool ok = RunUntil([this] { return finished_ || gm()->dialog().has_value(); }, 60) && finished_;
    ::_exit(ok ? 0 : 1);
  }

  // What a kill leaves: a file in place is the new version whole or absent, and a record that
  // names 2.0.1 has every file of it in place.
  void ExpectNoMixedOrDamagedFile(const std::string& when) {
    std::string text = engine::Files::ReadFile(data_ + "/" + std::string(UpdateStateManager::kFileName)).value_or("");
    std::optional<LocalVersionInfo> record;
    if (!text.empty()) record = ParseUpdateState(text);
    ASSERT_TRUE(text.empty() || record) << when << ": a damaged record: " << text;
    bool complete = record && record->curUpdateState == EnumUpdateState::UpdateEnd &&
                    record->curResourceVersion == std::string("2.0.1");
    for (const auto& [name, bytes] : release_) {
      std::string inPlace = Downloaded(name);
      if (inPlace == "<missing>" && !complete) continue;
      EXPECT_TRUE(inPlace == bytes) << when << ": " << name << " holds " << inPlace.size() << " bytes"
                                    << (complete ? " in a set recorded complete" : "");
    }
  }

  std::map<std::string, std::string> release_;
};

TEST_F(UpdateKillTest, AKillAtAnyPointLeavesTheOldOrTheNewSetAndTheNextStartCompletesIt) {
  PublishRelease();
  // One whole run first, to spread the kills over its length.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = StartChild();
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the uninterrupted child run failed";
  NewProcess();
  ExpectNoMixedOrDamagedFile("after a whole run");

  std::mt19937 random(20261227);
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    std::error_code ignored;
    fs::remove_all(dir_ + "/data", ignored);
    // Evenly over the run, each point moved at random within its share.
    std::uniform_real_distribution<double> within(0, 1);
    double at = whole * (round + within(random)) / kRounds;
    pid = StartChild();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(at));
    ::kill(pid, SIGKILL);  // before any assertion, so no child outlives the test
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string when = "killed after " + std::to_string(at * 1000) + " ms";

    NewProcess();
    ExpectNoMixedOrDamagedFile(when);
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog()) << when;
    ASSERT_TRUE(finished_) << when << ": " << gm()->StateText();
    EXPECT_EQ(UpdateStateManager::ResourceVersion(), "2.0.1") << when;
    EXPECT_EQ(UpdateStateManager::UpdateState(), EnumUpdateState::UpdateEnd) << when;
    std::string staging = data_ + "/" + std::string(kStagingFolderName);
    EXPECT_FALSE(engine::Files::Exists(staging))
        << when << ": " << ::testing::PrintToString(engine::Files::ListFiles(staging));
    for (const auto& [name, bytes] : release_) EXPECT_TRUE(Downloaded(name) == bytes) << when << ": " << name;
  }
}

}  // namespace
}  // namespace app::testing
