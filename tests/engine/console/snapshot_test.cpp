/*
 * Runs the snapshot command through a console and reads the written PNG files back. The fixture
 * points the data folder at a private temporary folder, fixes the screen size and registers the
 * command on its console. The tests then cover explicit file names with each layer word, automatic
 * numbering in the data folder, and failures that must leave existing files alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/console/snapshot.h"
#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/testing/world.h"

namespace engine::console {
namespace {

namespace fs = std::filesystem;

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; leftovers under the same
    // id are cleared before use.
    dir = fs::temp_directory_path() / ("bm-snapshot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    Files::SetDataFolder((dir / "data").string());
    Screen::SetResolution(320, 200, true);
    RegisterSnapshotCommand(console);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Empty when the file can't be read or doesn't decode, so a value shows that a real PNG was
  // written.
  std::optional<render::Image> Read(const fs::path& p) {
    auto bytes = Files::ReadFile(p.string());
    if (!bytes) return std::nullopt;
    return render::Image::DecodePng(*bytes);
  }

  engine::testing::World world;
  std::ostringstream out;
  Console console{world.app(), out};
  fs::path dir;
};

TEST_F(SnapshotTest, WritesTheFrameAtTheScreenSize) {
  // Each word carries its leading space, so the empty entry gives a command with no layer word at
  // all.
  for (const char* layers : {"", " ui", " world", " both"}) {
    fs::path file = dir / "shot.png";
    // Removed first, so that the image of an earlier pass can't be taken for this one.
    fs::remove(file);
    Result r = console.Execute("snapshot " + file.string() + layers);
    ASSERT_TRUE(r.ok) << r.message;
    auto img = Read(file);
    ASSERT_TRUE(img) << layers;
    EXPECT_EQ(img->width(), 320);
    EXPECT_EQ(img->height(), 200);
  }
}

TEST_F(SnapshotTest, WithoutAFileNumbersOnInTheDataFolder) {
  fs::create_directories(dir / "data" / "snapshots");
  // Numbering goes on from the highest file name, 0007 to 0008 and 0009. The content here is no
  // PNG and has no say in it.
  Files::WriteAtomic((dir / "data" / "snapshots" / "0007.png").string(), "old");
  ASSERT_TRUE(console.Execute("snapshot").ok);
  ASSERT_TRUE(console.Execute("snapshot ui").ok);
  EXPECT_TRUE(Read(dir / "data" / "snapshots" / "0008.png"));
  EXPECT_TRUE(Read(dir / "data" / "snapshots" / "0009.png"));
  EXPECT_EQ(*Files::ReadFile((dir / "data" / "snapshots" / "0007.png").string()), "old");
}

TEST_F(SnapshotTest, BadFolderOrWordsFailAndChangeNothing) {
  struct Case {
    std::string line, says;
  };
  // The file has to end in .png and come before the layer word, and nothing may follow that word.
  const Case cases[] = {
      {"snapshot " + (dir / "missing" / "a.png").string(), "no folder"},
      {"snapshot " + (dir / "a.txt").string(), "usage"},
      {"snapshot " + (dir / "a.png").string() + " everything", "usage"},
      {"snapshot ui " + (dir / "a.png").string(), "usage"},
      {"snapshot " + (dir / "a.png").string() + " ui extra", "usage"},
  };
  for (const Case& c : cases) {
    Result r = console.Execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
  // The missing folder is reported, not created.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_FALSE(fs::exists(dir / "a.png"));

  // A folder that cannot be written: the old file stays as it was.
  fs::create_directories(dir / "locked");
  Files::WriteAtomic((dir / "locked" / "a.png").string(), "old");
  // Reading and entering are still allowed but no new entry can be made, which a write through a
  // temporary file needs.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_FALSE(console.Execute("snapshot " + (dir / "locked" / "a.png").string()).ok);
    EXPECT_EQ(*Files::ReadFile((dir / "locked" / "a.png").string()), "old");
  }
  // Write access must come back, or TearDown could not delete the folder's contents.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace engine::console
