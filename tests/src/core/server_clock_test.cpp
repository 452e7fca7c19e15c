// In fast mode the embedded game server keeps the client's simulated time: the program hands it a
// clock that follows the client's wall clock every frame, so waiting and going to the background
// move the server's time as well.
#include "server/clock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/testing/world.h"
#include "server/api/catalogue.h"
#include "server/content/embedded.h"
#include "server/server_client.h"

namespace {

namespace fs = std::filesystem;
using server::wire::Json;

// The client's test clock and the server clock that follows it, stepped together by frames.
struct FastModeClocks {
  engine::testing::World world;
  server::FollowingClock server{[this] { return world.clock().WallUtcMilliseconds() / 1000; }};
  FastModeClocks() {
    world.app().AddFrameHook([this] { server.Follow(); });
  }
  std::int64_t ClientSeconds() { return world.clock().WallUtcMilliseconds() / 1000; }
};

std::int64_t ServerTimeOf(server::content::Embedded& servers) {
  httplib::Client client("127.0.0.1", servers.port());
  std::string entry = Json::array({Json::array({"game.sync", Json::array()})}).dump();
  auto res = client.Post("/", server::test::Package({entry}), "application/x-www-form-urlencoded");
  if (!res) return -1;
  Json answer = Json::parse(res->body, nullptr, false);
  return answer.is_object() && answer.contains("gmt") ? answer["gmt"].get<std::int64_t>() : -1;
}

TEST(FastModeServerClock, FollowsTheClientsWallClockThroughFramesWaitsAndTheBackground) {
  FastModeClocks clocks;
  const std::int64_t start = clocks.ClientSeconds();
  EXPECT_EQ(clocks.server.NowSeconds(), start);  // the first reading at construction
  struct Step {
    const char* what;
    std::function<void(FastModeClocks&)> run;
    double seconds;  // how far the client's wall clock moves
  };
  const Step steps[] = {
      {"a wait of 90 frames at 30 fps", [](FastModeClocks& c) { c.world.app().SetTargetFrameRate(30); c.world.StepFrames(90); }, 3},
      {"an hour in the background, then a frame", [](FastModeClocks& c) { c.world.Background(3600); c.world.StepFrames(1); }, 3600},
      {"a day by hand, then a frame", [](FastModeClocks& c) { c.world.clock().Advance(86400); c.world.StepFrames(1); }, 86400},
  };
  std::int64_t before = start;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.run(clocks);
    EXPECT_EQ(clocks.server.NowSeconds(), clocks.ClientSeconds());
    EXPECT_GE(clocks.server.NowSeconds() - before, static_cast<std::int64_t>(step.seconds));
    before = clocks.server.NowSeconds();
  }
}

// A fast run that ended 12 s ahead of the machine's time: the restart resumes from its last
// second and moves on with the frames; a stored second already behind the source changes nothing.
TEST(FastModeServerClock, ARestartResumesFromTheStoredSecondNeverBeforeIt) {
  FastModeClocks clocks;
  const std::int64_t start = clocks.ClientSeconds();
  struct Case {
    std::int64_t stored, reads;
  } cases[] = {{start + 12, start + 12}, {start - 30, start}, {0, start}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored - start);
    server::FollowingClock resumed{[&clocks] { return clocks.ClientSeconds(); }};
    resumed.ResumeFrom(c.stored);
    EXPECT_EQ(resumed.NowSeconds(), c.reads + (clocks.ClientSeconds() - start));
    const std::int64_t before = resumed.NowSeconds();
    clocks.world.clock().Advance(5);
    resumed.Follow();
    EXPECT_EQ(resumed.NowSeconds(), before + 5);
  }
}

TEST(FastModeServerClock, TheEmbeddedGameServerAnswersWithTheFollowedTime) {
  fs::path dir = fs::temp_directory_path() / ("bm-fast-clock-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "cdn");
  {
    FastModeClocks clocks;
    server::content::Embedded servers((dir / "game.db").string(), (dir / "cdn").string(), server::DefaultContentFolder(),
                                      "", &clocks.server);
    const std::int64_t start = ServerTimeOf(servers);
    ASSERT_EQ(start, clocks.ClientSeconds());
    clocks.world.Background(7200);
    clocks.world.StepFrames(1);
    EXPECT_EQ(ServerTimeOf(servers), clocks.ClientSeconds());
    EXPECT_GE(ServerTimeOf(servers), start + 7200);
    // Without a clock the servers keep the machine's time, as in real-time play.
    server::content::Embedded system((dir / "game2.db").string(), (dir / "cdn").string(), server::DefaultContentFolder());
    EXPECT_NEAR(static_cast<double>(ServerTimeOf(system)), static_cast<double>(server::SystemClock().NowSeconds()), 5);
  }
  fs::remove_all(dir);
}

}  // namespace
