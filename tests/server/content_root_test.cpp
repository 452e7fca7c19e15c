// The content server beside the game server: files under the mount, 404 for anything else (kept
// as plain HTTP, not turned into a package envelope), and download counts only for files.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "server/api/api.h"
#include "server/clock.h"
#include "server/content/content_root.h"
#include "server/game_server.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// A content mount with one file in a fresh temporary folder, served beside a game server.
struct ContentFixture {
  explicit ContentFixture(const std::string& file, const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "bm-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    fs::create_directories(dir + "/root/Android/2.0.1");
    std::ofstream(dir + "/root/Android/2.0.1/" + file) << text;
    options.dbPath = dir + "/game.db";
    options.content = std::make_shared<content::ContentRoot>(dir + "/root");
  }
  ~ContentFixture() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  std::string dir;
  Api api;
  ManualClock clock{1};
  ServerOptions options;
};

TEST(ContentRootTest, FilesAreCountedAndMissingPathsAreNot) {
  ContentFixture f("version.txt", "list");
  ASSERT_FALSE(f.dir.empty());
  {
    GameServer game(f.options, f.api, f.clock);
    ASSERT_TRUE(game.Start());
    httplib::Client client("127.0.0.1", game.port());
    for (int i = 0; i < 2; ++i) {
      auto res = client.Get("/cdn/Android/2.0.1/version.txt?v=" + std::to_string(i));
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 200);
      EXPECT_EQ(res->body, "list");
    }
    // Many distinct paths that name nothing: each a 404, none remembered.
    for (int i = 0; i < 500; ++i) {
      std::string path = "Android/2.0.1/missing-" + std::to_string(i) + ".ab";
      auto res = client.Get("/cdn/" + path);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 404);
      EXPECT_EQ(res->body, "not found");
      EXPECT_EQ(f.options.content->Served(path), 0);
    }
    EXPECT_EQ(f.options.content->Served("Android/2.0.1/version.txt"), 2);
  }
}

// A download resumed with a Range field gets the part as a partial answer (206), so that the
// taker does not keep the part as the whole file; a plain fetch gets the whole file with 200.
TEST(ContentRootTest, ARangeIsAnsweredAsPartialContent) {
  ContentFixture f("data.ab", "0123456789");
  ASSERT_FALSE(f.dir.empty());
  {
    GameServer game(f.options, f.api, f.clock);
    ASSERT_TRUE(game.Start());
    httplib::Client client("127.0.0.1", game.port());
    struct Case {
      const char* range;  // empty: no Range field
      int status;
      const char* body;
    };
    for (const Case& c : {Case{"", 200, "0123456789"}, Case{"bytes=2-4", 206, "234"}, Case{"bytes=7-", 206, "789"},
                          Case{"bytes=20-30", 416, ""}}) {
      httplib::Headers headers;
      if (*c.range) headers.emplace("Range", c.range);
      auto res = client.Get("/cdn/Android/2.0.1/data.ab", headers);
      ASSERT_TRUE(res) << c.range;
      EXPECT_EQ(res->status, c.status) << c.range;
      EXPECT_EQ(res->body, c.body) << c.range;
    }
  }
}

}  // namespace
}  // namespace server
